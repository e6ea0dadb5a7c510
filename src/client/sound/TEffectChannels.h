#pragma once
// The ten sound-effect channels, taken in turn, and the worker that opens and starts their
// sounds. A channel is Free, Requested (the window thread left a file for the worker) or Playing
// (its device plays, until the end-of-play notification frees it). The window thread writes a
// channel's file only while the channel is Free, so the worker reads a name nobody changes.

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "client/sound/TSoundWorker.h"
#include "platform/platform.h"

namespace Sound {

enum class TChannelState : uint8_t { Free, Requested, Playing };

class TEffectChannels : public TSoundWorker {
public:
    static constexpr int kChannels = 10;

    ~TEffectChannels() override;

    /// Window thread: takes the next channel in turn (the turn advances on every request) and
    /// leaves the file for the worker; false when that channel is busy and the request dropped.
    bool Request(const std::string& file);
    /// Window thread: `device` ended playing. Frees the channel that plays it and closes the
    /// device; false when no channel plays it (a stale or foreign notification).
    bool Finished(Platform::TMediaDevice device);
    /// Closes every device and frees every channel; the worker must be stopped.
    void CloseAll();

    /// Opens and starts the oldest pending request.
    bool Step() override;

    TChannelState State(int channel) const;
    Platform::TMediaDevice Device(int channel) const;
    /// The channel the next request takes.
    int NextChannel() const;

protected:
    bool HasWork() const override { return !Queue.empty(); }

private:
    struct TChannel {
        TChannelState State = TChannelState::Free;
        std::string File;
        Platform::TMediaDevice Device = 0;
    };

    /// Lock held: puts a channel back to Free.
    void Release(int channel);

    std::array<TChannel, kChannels> Channels;
    int Next = 0;
    /// Requested channels in the order of their requests.
    std::deque<int> Queue;
};

}  // namespace Sound
