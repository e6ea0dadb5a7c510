// The tarnel executable: the SDL platform, the client's modules, the application.

#include <cstdio>
#include <string>

#include "client/app/Modules.h"
#include "client/runtime/ProgramFolder.h"
#include "client/shell/TForm1.h"
#include "platform/sdl/SdlPlatform.h"

int main() {
    std::string error;
    auto platform = Platform::CreateSdlPlatform(error);
    if (!platform) {
        std::fprintf(stderr, "%s: cannot open the display: %s\n", kApplicationTitle, error.c_str());
        return 1;
    }
    Platform::InstallHost(platform.get());
    InitProgramFolder();
    RegisterClientModules();
    const int status = RunApplication();
    Platform::InstallHost(nullptr);
    return status;
}
