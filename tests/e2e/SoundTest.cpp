// Music and sound effects between the real server and the whole client on the headless platform,
// whose media layer lists the files it opened and those playing: the town's music on entering,
// the stop on a map without music with the warp's arrival sound, and a staff member's "$sound".

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "client/net/Net.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "protocol/action_messages.h"
#include "protocol/catalogue.h"
#include "protocol/chat_messages.h"

namespace E2e {
namespace {

namespace fs = std::filesystem;
using Protocol::ServerType;
using Protocol::TypeByte;

/// Whether a file named name (its path ends with it) is in the list.
bool Lists(const std::vector<std::string>& files, const std::string& name) {
    return std::any_of(files.begin(), files.end(), [&name](const std::string& file) {
        return file.size() >= name.size() && file.compare(file.size() - name.size(), name.size(), name) == 0;
    });
}

class SoundPlayThrough : public E2eFixture {
protected:
    void SetUp() override {
        ClientConfig = "Screenmode=window\r\nMusic=on\r\nSfx=on\r\nSoftpad=off\r\n";
        // The game's maps, but new characters start beside the town's road warp, and Greenwood
        // behind it plays no music.
        MapsFolder = Root + "/maps";
        fs::create_directories(MapsFolder);
        const std::string from = std::string(TARNEL_GAME_DIR) + "/maps/";
        std::ofstream(MapsFolder + "/town.map")
            << std::regex_replace(ReadText(from + "town.map"), std::regex("\nstart [0-9 ]+"), "\nstart 46 10 1");
        std::ofstream(MapsFolder + "/greenwood.map")
            << std::regex_replace(ReadText(from + "greenwood.map"), std::regex("\nmusic [0-9 ]+"), "\n");
        E2eFixture::SetUp();
    }
};

TSteps MusicEvening(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host, const std::string& data) {
    TSteps steps;
    p.Describe = [screen = p.Describe, &host] {
        std::string text = screen() + "; map " + (CurrentMap ? std::to_string(CurrentMap->MapNumber) : "none") +
                           (ArrivalPending ? ", arriving" : "") + "; opened";
        for (const std::string& file : host.OpenedMedia()) text += " " + fs::path(file).filename().string();
        text += "; playing";
        for (const std::string& file : host.PlayingMedia()) text += " " + fs::path(file).filename().string();
        return text;
    };
    NewAccount(p, steps, TAccount{});
    // The operator marks the new account as staff while the server runs, before it logs in.
    for (TPlayer::TStep& step : steps)
        if (step.Name == "the account accepted notice")
            step.Act = [act = step.Act, data, &report] {
                report["staff"] = MarkStaff(data, "Annabel") ? "marked" : "refused";
                act();
            };
    CreateCharacter(p, steps, "cello");
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back({"the town's music", [&host] { return Lists(host.PlayingMedia(), "/mfx/mfx001.mid"); },
                     [] {
                         // The road's warp, one tile east; what walking into it would send.
                         SendToServer(Protocol::Client::UseTile{1, 47, 10});
                     }});
    steps.push_back({"Greenwood without music",
                     [&host] {
                         // The second map exchange (44 to 46) is done and the client arrived.
                         return Seen(TypeByte(ServerType::MapCheck)) == 2 &&
                                Seen(TypeByte(ServerType::MapComplete)) == 2 && !ArrivalPending &&
                                Lists(host.OpenedMedia(), "/sfx/sfx044.wav") && !Lists(host.PlayingMedia(), ".mid");
                     },
                     [] {
                         // What the chat's entry line sends for the typed text.
                         SendToServer(Protocol::Client::ChatText{"$sound 24"});
                     }});
    steps.push_back({"the staff's sound", [&host] { return Lists(host.OpenedMedia(), "/sfx/sfx024.wav"); },
                     [&report, &host] {
                         for (const std::string& file : host.OpenedMedia()) {
                             std::string& list = report[file.ends_with(".mid") ? "music" : "sounds"];
                             list += (list.empty() ? "" : ",") + fs::path(file).filename().string();
                         }
                     }});
    return steps;
}

TEST_P(SoundPlayThrough, TownMusicThenSilenceBehindTheWarpThenAStaffSound) {
    const TReport run = PlayClient([data = Data](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        return MusicEvening(p, report, host, data);
    });
    ASSERT_TRUE(Completed(run));
    EXPECT_EQ(run.at("staff"), "marked");
    EXPECT_EQ(run.at("name"), "Cello");
    // The title's piece, then the town's once; Greenwood opened none.
    EXPECT_EQ(run.at("music"), "mfx041.mid,mfx001.mid");
    // The warp's arrival sound before the staff's (the login's sounds come first).
    const std::string& sounds = run.at("sounds");
    ASSERT_NE(sounds.find("sfx044.wav"), std::string::npos) << sounds;
    EXPECT_LT(sounds.find("sfx044.wav"), sounds.find("sfx024.wav")) << sounds;
}

E2E_ON_BOTH_ENGINES(SoundPlayThrough);

}  // namespace
}  // namespace E2e
