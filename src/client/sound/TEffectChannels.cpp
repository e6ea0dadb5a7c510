/*
 * Hands sound effects to a fixed ring of channels and plays each from a worker. Request, on the
 * caller's thread, takes the channel whose turn it is and queues it; Step, on the worker, opens
 * and plays the file; Finished, on the window thread, frees the channel whose device has ended.
 * Lock guards every channel, the queue and Next, and is released around each platform media call,
 * so a slow open never holds up the window thread.
 */
#include "client/sound/TEffectChannels.h"

namespace Sound {

TEffectChannels::~TEffectChannels() { Stop(); }

bool TEffectChannels::Request(const std::string& file) {
    {
        std::lock_guard guard(Lock);
        const int channel = Next;
        // The turn advances even when the request is dropped: with Next at the last channel, the
        // next request tries channel 0.
        Next = (Next + 1) % kChannels;
        TChannel& c = Channels[channel];
        // A channel still requested or playing drops the new sound rather than cutting the old one
        // short.
        if (c.State != TChannelState::Free) return false;
        c.State = TChannelState::Requested;
        c.File = file;
        Queue.push_back(channel);
    }
    Wake();
    return true;
}

// False only when nothing was queued; an open or play that fails still counts as a handled
// request.
bool TEffectChannels::Step() {
    int channel;
    std::string file;
    {
        std::lock_guard guard(Lock);
        if (Queue.empty()) return false;
        channel = Queue.front();
        Queue.pop_front();
        file = Channels[channel].File;
    }
    Platform::TPlatform& host = Platform::Host();
    // Opened outside the lock; a failed open just frees the channel.
    const Platform::TMediaDevice device = host.MediaOpen(Platform::TMediaType::WaveAudio, file);
    {
        std::lock_guard guard(Lock);
        if (device == 0) {
            Release(channel);
            return true;
        }
        // Recorded before the play starts: a short sound may end, and its notification reach the
        // window thread, before MediaPlay has even returned here.
        Channels[channel].State = TChannelState::Playing;
        Channels[channel].Device = device;
    }
    if (host.MediaPlay(device, true)) return true;
    {
        std::lock_guard guard(Lock);
        // Released only if the channel still holds this device, since Finished or CloseAll may
        // have freed it during the play call.
        if (Channels[channel].Device == device) Release(channel);
    }
    host.MediaClose(device);
    return true;
}

bool TEffectChannels::Finished(Platform::TMediaDevice device) {
    if (device == 0) return false;
    {
        std::lock_guard guard(Lock);
        int channel = 0;
        // Searches only playing channels; a device with no match, such as one CloseAll already
        // closed, returns false.
        while (channel < kChannels &&
               !(Channels[channel].State == TChannelState::Playing && Channels[channel].Device == device))
            ++channel;
        if (channel == kChannels) return false;
        Release(channel);
    }
    Platform::Host().MediaClose(device);
    return true;
}

void TEffectChannels::CloseAll() {
    // The devices are gathered under the lock and closed after it, so no media call is made while
    // holding it.
    std::array<Platform::TMediaDevice, kChannels> devices{};
    {
        std::lock_guard guard(Lock);
        for (int channel = 0; channel < kChannels; ++channel) {
            devices[channel] = Channels[channel].Device;
            Release(channel);
        }
        Queue.clear();
        Next = 0;
    }
    for (Platform::TMediaDevice device : devices) {
        if (device != 0) Platform::Host().MediaClose(device);
    }
}

// The caller holds Lock; the device is only forgotten here, and closing it is the caller's task.
void TEffectChannels::Release(int channel) {
    Channels[channel].State = TChannelState::Free;
    Channels[channel].Device = 0;
    Channels[channel].File.clear();
}

TChannelState TEffectChannels::State(int channel) const {
    std::lock_guard guard(Lock);
    return Channels[channel].State;
}

Platform::TMediaDevice TEffectChannels::Device(int channel) const {
    std::lock_guard guard(Lock);
    return Channels[channel].Device;
}

int TEffectChannels::NextChannel() const {
    std::lock_guard guard(Lock);
    return Next;
}

}  // namespace Sound
