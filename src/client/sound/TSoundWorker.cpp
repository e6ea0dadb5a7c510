#include "client/sound/TSoundWorker.h"

#include <system_error>

#include "platform/platform.h"

namespace Sound {

TSoundWorker::~TSoundWorker() {
    // A derived class stops its thread in its own destructor, before its members go; this is a
    // last guard against a thread outliving its object.
    Stop();
}

void TSoundWorker::Start() {
    if (Running()) return;
    if (RefuseThreads) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    {
        std::lock_guard guard(Lock);
        StopAsked = false;
    }
    Thread = std::thread([this] { Run(); });
}

void TSoundWorker::Stop() {
    if (!Running()) return;
    {
        std::lock_guard guard(Lock);
        StopAsked = true;
    }
    Woken.notify_all();
    Thread.join();
    // Stepped by hand from now on (shutdown, tests): the work runs to its end again.
    std::lock_guard guard(Lock);
    StopAsked = false;
}

void TSoundWorker::Run() {
    for (;;) {
        {
            std::unique_lock lock(Lock);
            Woken.wait(lock, [this] { return StopAsked || HasWork(); });
            if (StopAsked) break;
        }
        Step();
    }
    Platform::Host().ThreadEnding();
}

}  // namespace Sound
