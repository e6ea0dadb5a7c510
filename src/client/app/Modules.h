#pragma once
/// Lets every client module add its start-up steps and main-loop hooks (client/runtime/Hooks.h).
void RegisterClientModules();
