#pragma once
// For a test program that links only part of the client: its modules back to their start values
// through their own records (the whole client resets with ResetClientModules, app/Modules.h).

#include <initializer_list>
#include <iterator>

#include "client/runtime/Module.h"

/// Resets the modules, the last first: list them bottom to top, as app/Modules.cpp does.
inline void ResetModules(std::initializer_list<const TClientModule*> modules) {
    for (auto module = std::rbegin(modules); module != std::rend(modules); ++module) (*module)->Reset();
}
