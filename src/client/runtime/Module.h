#pragma once
// A client module as the app composes it (app/Modules.cpp lists them all, bottom to top).
//   Register  adds the module's start-up steps, loop and form hooks, message owners and event
//             subscriptions. Registration order does not matter: steps and phases have fixed places,
//             and no two modules fill the same hook or own the same message.
//   Reset     puts the module's state back to its start values and drops what it registered and
//             the subscribers of the events it declares (tests reset every module with one call).

struct TClientModule {
    const char* Name;
    void (*Register)();
    void (*Reset)();
};

/// The runtime's own record: it registers nothing; Reset clears the loop state, the settings, every
/// hook and the runtime's events, and closes the chat log.
extern const TClientModule RuntimeModule;
