/*
 * Opens the experience details window for each server report, replacing an open window at its
 * position. A reset deletes any open window.
 */
#include "client/features/experience/Experience.h"

#include "client/features/experience/Tarn_DetailExpWindow.h"
#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/ui/Tarn_Window.h"

namespace experience {

void HandleExperienceDetails(const Protocol::Server::ExperienceDetails& m) {
    double x = 0, y = 0;
    const bool replacing = DetailExpWindow != nullptr;
    if (replacing) {
        // The old position is read before deletion, and the new window, which its constructor
        // centres, is moved there.
        x = DetailExpWindow->Frame->X();
        y = DetailExpWindow->Frame->Y();
        delete DetailExpWindow;
    }
    auto* window = new Tarn_DetailExpWindow(m.Values);
    if (replacing) window->Frame->MoveTo(x, y);
    JoinGameWindows(window);
}

void RegisterExperience() { OnServer<Protocol::Server::ExperienceDetails>(HandleExperienceDetails); }

void ResetExperience() {
    delete DetailExpWindow;
    // The destructor already clears the pointer when it names that window; this line also covers
    // the case where nothing was open.
    DetailExpWindow = nullptr;
}

const TClientModule ExperienceFeature{"experience", RegisterExperience, ResetExperience};

}  // namespace experience
