#pragma once
#include <string>

/// Development override of the program's folder, for tests and tools.
inline constexpr const char* kHomeEnvironment = "TARNEL_HOME";

/// The folder every file of the program lies in, without a trailing slash: TARNEL_HOME when set
/// (development and tests), else the executable's folder.
extern std::string ProgramFolder;

/// Sets ProgramFolder from the environment or the executable's location.
void InitProgramFolder();

/// ProgramFolder + "/" + name.
std::string ProgramPath(const std::string& name);
