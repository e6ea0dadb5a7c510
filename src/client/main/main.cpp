// The tarnel executable: the SDL platform, the client's modules, the application. With --record
// the session goes into a file as well; with --replay a recorded session runs again without a
// display and its frames become pictures (Replay.cpp).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Replay.h"
#include "client/app/Modules.h"
#include "client/runtime/ProgramFolder.h"
#include "client/shell/Recording.h"
#include "client/shell/TForm1.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

// Every malformed command line ends here, with status 2 and both accepted forms printed on stderr.
int Usage() {
    std::fputs(
        "usage: tarnel [--record FILE]\n"
        "       tarnel --replay FILE --out DIR [--every N] [--memory] [--music]\n",
        stderr);
    return 2;
}

// The host is installed before the program folder and modules are set up, and it is uninstalled on
// both exits after that point, including a failed recording start. Recording begins only after the
// modules are registered, and it is stopped once RunApplication returns.
int Play(const std::string& recordTo) {
    std::string error;
    auto platform = Platform::CreateSdlPlatform(error);
    if (!platform) {
        std::fprintf(stderr, "%s: cannot open the display: %s\n", kApplicationTitle, error.c_str());
        return 1;
    }
    Platform::InstallHost(platform.get());
    InitProgramFolder();
    RegisterClientModules();
    // An empty recordTo means --record was not given. If the recording cannot start, the
    // application never runs and the status is 1.
    if (!recordTo.empty() && !Recording::StartRecording(recordTo)) {
        std::fprintf(stderr, "%s: cannot write the recording %s\n", kApplicationTitle, recordTo.c_str());
        Platform::InstallHost(nullptr);
        return 1;
    }
    const int status = RunApplication();
    Recording::StopRecording();
    Platform::InstallHost(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string record, replay, out;
    TReplayOptions options;
    // A flag that takes a value needs another argument after it. For example, "tarnel --every" has
    // i=1 and hasValue false, so it goes to Usage. A repeated flag keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // atoi gives 0 for a non-numeric --every, so "--every x" is rejected later because Every <
        // 1.
        if (arg == "--record" && hasValue)
            record = argv[++i];
        else if (arg == "--replay" && hasValue)
            replay = argv[++i];
        else if (arg == "--out" && hasValue)
            out = argv[++i];
        else if (arg == "--every" && hasValue)
            options.Every = std::atoi(argv[++i]);
        else if (arg == "--memory")
            options.Memory = true;
        else if (arg == "--music")
            options.Music = true;
        else
            return Usage();
    }
    if (!replay.empty()) {
        // A replay needs --out and an Every of at least 1, and it cannot be combined with
        // --record.
        if (out.empty() || options.Every < 1 || !record.empty()) return Usage();
        return RunReplay(replay, out, options);
    }
    // Without --replay, the flags --out, --memory and --music are rejected. --every is not checked
    // here, so it is accepted and has no effect.
    if (!out.empty() || options.Memory || options.Music) return Usage();
    return Play(record);
}
