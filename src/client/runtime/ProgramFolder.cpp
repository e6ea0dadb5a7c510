/*
 * Chooses the folder that all program files are found in. A non-empty TARNEL_HOME wins; otherwise
 * it is the executable's folder read from /proc/self/exe, or "." when that fails. ProgramPath
 * joins names onto it.
 */
#include "client/runtime/ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>

std::string ProgramFolder = ".";

namespace {

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string ExecutableFolder() {
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // An executable directly under the root gives "/", which ProgramPath joins without doubling
    // the slash.
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void InitProgramFolder() {
    const char* home = std::getenv(kHomeEnvironment);
    ProgramFolder = home != nullptr && home[0] != '\0' ? WithoutTrailingSlash(home) : ExecutableFolder();
}

std::string ProgramPath(const std::string& name) {
    return ProgramFolder == "/" ? "/" + name : ProgramFolder + "/" + name;
}
