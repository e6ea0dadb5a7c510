#include "client/app/Modules.h"

#include <vector>

#include "client/app/FeatureTable.h"
#include "client/shell/Composition.h"

std::span<const TClientModule* const> ClientModules() {
    static const std::vector<const TClientModule*> modules = ClientModulesWith(kFeatureModules);
    return modules;
}

void RegisterClientModules() { RegisterComposition(ClientModules()); }

void ResetClientModules() { ResetComposition(ClientModules()); }
