#include "Replay.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "client/app/Modules.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/ProgramFolder.h"
#include "client/shell/Recording.h"
#include "client/shell/TForm1.h"
#include "client/world/Tarn_MapCache.h"
#include "platform/headless/THeadlessPlatform.h"
#include "platform/sdl/SdlMedia.h"
#include "png/RgbPng.h"

namespace fs = std::filesystem;

namespace {

/// Time after the last record for what it started (a walk, a window opening) to be drawn.
constexpr uint32_t kSettleMs = 1000;
/// The settings a replay runs with: a window at its first size, no sound (music when asked for).
constexpr const char* kReplayConfig = "Screenmode=window\r\nMusic=off\r\nSfx=off\r\nSoftpad=off\r\n";
constexpr const char* kReplayConfigWithMusic = "Screenmode=window\r\nMusic=on\r\nSfx=off\r\nSoftpad=off\r\n";

/// The headless platform with SDL_mixer's media devices, so music loads and plays (and holds its
/// SoundFont) as in the game. Its ends of play are not reported: nothing pumps SDL's events.
class TSoundingPlatform : public Platform::THeadlessPlatform {
public:
    TSoundingPlatform() : Media(Platform::RegisterMediaFinishedEvent()) {}
    ~TSoundingPlatform() override { Media.CloseAll(); }

    bool OpenAudio(std::string& note) override { return Media.OpenAudio(note); }
    Platform::TMediaDevice MediaOpen(Platform::TMediaType type, const std::string& file) override {
        return Media.Open(type, file);
    }
    bool MediaPlay(Platform::TMediaDevice device, bool notify) override { return Media.Play(device, notify); }
    void MediaStop(Platform::TMediaDevice device) override { Media.Stop(device); }
    Platform::TMediaStatus MediaStatus(Platform::TMediaDevice device) override { return Media.Status(device); }
    void MediaClose(Platform::TMediaDevice device) override { Media.Close(device); }

private:
    Platform::TSdlMedia Media;
};

/// The process's resident set and its peak so far, in kB, from /proc.
struct TResident {
    long Now = 0, Peak = 0;
};
TResident ReadResident() {
    TResident r;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) r.Now = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) r.Peak = std::atol(line.c_str() + 6);
    }
    return r;
}

/// Where the client connects during a replay: a loopback listener that takes every connection and
/// reads whatever the client sends, so the client's own flow (connecting on Play) runs as it did.
/// The server's side of the session comes from the recording.
class TSilentServer {
public:
    TSilentServer() {
        Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (Fd < 0 || ::bind(Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(Fd, 8) != 0 ||
            ::getsockname(Fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        Port = ntohs(address.sin_port);
        Worker = std::thread([this] { Serve(); });
    }
    ~TSilentServer() {
        Stopping = true;
        if (Fd >= 0) ::shutdown(Fd, SHUT_RDWR);
        if (Worker.joinable()) Worker.join();
        if (Fd >= 0) ::close(Fd);
    }
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    int Port = 0;

private:
    void Serve() {
        std::vector<std::thread> readers;
        while (!Stopping) {
            const int client = ::accept4(Fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) break;
            readers.emplace_back([client] {
                char buffer[4096];
                while (::recv(client, buffer, sizeof buffer, 0) > 0) {
                }
                ::close(client);
            });
        }
        for (std::thread& reader : readers) reader.detach();
    }

    int Fd = -1;
    std::atomic<bool> Stopping{false};
    std::thread Worker;
};

/// A program folder of its own: the game's files linked from beside the executable, the replay's
/// settings and empty map and friend caches, so a replay neither reads nor changes the player's.
/// A memory report starts from a copy of the game's map cache instead, so the maps are drawn as
/// a player who has them sees them.
bool MakeReplayFolder(const fs::path& folder, const fs::path& game, const TReplayOptions& options) {
    std::error_code error;
    for (const char* name : {"gfx.dat", "gfx2.dat", "sfx", "mfx"})
        if (fs::exists(game / name)) fs::create_symlink(game / name, folder / name, error);
    std::ofstream(folder / "config.ini", std::ios::binary) << (options.Music ? kReplayConfigWithMusic : kReplayConfig);
    std::ofstream(folder / "filcache.dat", std::ios::binary);  // an empty file is an empty cache
    const fs::path cache = game / Tarn_MapCache::kFileName;
    if (options.Memory && fs::exists(cache)) return fs::copy_file(cache, folder / Tarn_MapCache::kFileName, error);
    return Tarn_MapCache().SaveCache((folder / Tarn_MapCache::kFileName).string());
}

bool WriteFrame(const Platform::THeadlessPlatform& host, const fs::path& path) {
    TRgbImage image;
    image.Width = host.FrameWidth;
    image.Height = host.FrameHeight;
    image.Rgb.reserve(host.Frame.size() * 3);
    for (uint32_t pixel : host.Frame) {
        image.Rgb.push_back(static_cast<uint8_t>(pixel >> 16));
        image.Rgb.push_back(static_cast<uint8_t>(pixel >> 8));
        image.Rgb.push_back(static_cast<uint8_t>(pixel));
    }
    return WriteRgbPng(path.string(), image);
}

}  // namespace

int RunReplay(const std::string& recording, const std::string& outDir, const TReplayOptions& options) {
    const int every = options.Every;
    std::ifstream in(recording, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tarnel: cannot read %s\n", recording.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Recording::TDecoded decoded = Recording::Decode(bytes);
    if (!decoded.Error.empty()) {
        std::fprintf(stderr, "tarnel: %s: %s\n", recording.c_str(), decoded.Error.c_str());
        return 1;
    }
    if (decoded.CutBytes > 0)
        std::fprintf(stderr,
                     "tarnel: %s is cut short: %zu bytes after record %zu are no whole record; replaying "
                     "the records before them\n",
                     recording.c_str(), decoded.CutBytes, decoded.Records.size());

    std::error_code error;
    fs::create_directories(outDir, error);
    InitProgramFolder();
    const fs::path game = ProgramFolder;
    char folderTemplate[] = "/tmp/tarnel-replay-XXXXXX";
    if (!::mkdtemp(folderTemplate)) {
        std::fprintf(stderr, "tarnel: cannot make a folder for the replay\n");
        return 1;
    }
    const fs::path folder = folderTemplate;
    TSilentServer server;
    if (server.Port == 0 || !MakeReplayFolder(folder, game, options)) {
        std::fprintf(stderr, "tarnel: cannot prepare the replay\n");
        fs::remove_all(folder, error);
        return 1;
    }
    ::setenv(kHomeEnvironment, folder.c_str(), 1);
    ::setenv("TARNEL_SERVER", ("127.0.0.1:" + std::to_string(server.Port)).c_str(), 1);

    std::unique_ptr<Platform::THeadlessPlatform> sounding;
    if (options.Music) sounding = std::make_unique<TSoundingPlatform>();
    Platform::THeadlessPlatform quiet;
    Platform::THeadlessPlatform& host = sounding ? *sounding : quiet;
    host.SetWallClock(decoded.WallStart);
    Platform::InstallHost(&host);
    InitProgramFolder();
    RegisterClientModules();
    Recording::StartReplay(std::move(decoded.Records), kSettleMs);
    int presented = 0, written = 0;
    bool writeFailed = false;
    TResident first, last;
    const auto present = LoopHooks.Present;
    LoopHooks.Present = [&] {
        if (present) present();
        if (options.Memory) (presented == 0 ? first : last) = ReadResident();
        if (++presented % every != 0 || host.Frame.empty()) return;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", presented);
        if (WriteFrame(host, fs::path(outDir) / name))
            ++written;
        else
            writeFailed = true;
    };
    const int status = RunApplication();
    if (options.Memory) {
        std::printf("memory first %ld\nmemory last %ld\nmemory peak %ld\n", first.Now, last.Now,
                    std::max(last.Peak, ReadResident().Peak));
        std::fflush(stdout);
    }
    Platform::InstallHost(nullptr);
    fs::remove_all(folder, error);
    if (writeFailed) {
        std::fprintf(stderr, "tarnel: cannot write the frames into %s\n", outDir.c_str());
        return 1;
    }
    std::fprintf(stderr, "tarnel: %d frames presented, %d written to %s\n", presented, written, outDir.c_str());
    return status;
}
