/*
 * Carries out music requests on the worker thread. Request stores the newest file under the lock
 * and wakes the worker. Step takes that file, halts the current piece, opens the new one before
 * closing the old, and then plays it unless another request or a stop came in meanwhile. Current
 * is the device this channel holds, and CloseAll and Device read or clear it under the lock.
 */
#include "client/sound/TMusicChannel.h"

#include <utility>

namespace Sound {

TMusicChannel::~TMusicChannel() { Stop(); }

void TMusicChannel::Request(const std::string& file) {
    {
        std::lock_guard guard(Lock);
        Pending = file;
        Requested = true;
    }
    Wake();
}

bool TMusicChannel::Step() {
    std::string file;
    Platform::TMediaDevice previous;
    {
        std::lock_guard guard(Lock);
        if (!Requested) return false;
        // The name is taken and the flag cleared in one locked step, so a request arriving after
        // this sets Requested again and gets its own step.
        file = std::exchange(Pending, {});
        Requested = false;
        previous = Current;
    }
    Platform::TPlatform& host = Platform::Host();
    if (previous != 0) host.MediaStop(previous);
    const Platform::TMediaDevice device = file.empty() ? 0 : host.MediaOpen(Platform::TMediaType::Sequencer, file);
    if (previous != 0) host.MediaClose(previous);
    bool play;
    {
        std::lock_guard guard(Lock);
        Current = device;
        // A newer request came during the load: it wins, and this piece stays loaded only to
        // share its SoundFont with the next.
        play = device != 0 && !Requested && !Stopping();
    }
    // When play fails, Current is cleared before the close, so Device() never reports a closed
    // device.
    if (play && !host.MediaPlay(device, false)) {
        {
            std::lock_guard guard(Lock);
            Current = 0;
        }
        host.MediaClose(device);
    }
    return true;
}

void TMusicChannel::CloseAll() {
    Platform::TMediaDevice device;
    {
        std::lock_guard guard(Lock);
        device = std::exchange(Current, 0);
        Pending.clear();
        Requested = false;
    }
    if (device != 0) Platform::Host().MediaClose(device);
}

Platform::TMediaDevice TMusicChannel::Device() const {
    std::lock_guard guard(Lock);
    return Current;
}

}  // namespace Sound
