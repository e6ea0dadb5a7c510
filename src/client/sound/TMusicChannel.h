#pragma once
// The one music channel and its worker. A request replaces the pending one, so the newest wins;
// the worker takes the file and the request together, so a request that arrives during a load is
// acted on by the next step instead of being lost. A piece plays once.
//
// FluidSynth loads the SoundFont for every piece, but shares one that another piece still holds:
// the worker keeps the previous piece loaded, halted, until the next has loaded (measured about
// three times faster than loading from nothing), and an ended piece stays loaded until the next
// request. Stopping (an empty name) closes it.

#include <string>

#include "client/sound/TSoundWorker.h"
#include "platform/platform.h"

namespace Sound {

class TMusicChannel : public TSoundWorker {
public:
    ~TMusicChannel() override;

    /// Window thread: plays `file` from its beginning after whatever plays now; empty stops.
    void Request(const std::string& file);
    /// Closes the piece; the worker must be stopped.
    void CloseAll();

    /// Acts on the pending request.
    bool Step() override;

    /// The piece loaded now (playing, ended or halted), 0 for none.
    Platform::TMediaDevice Device() const;

protected:
    bool HasWork() const override { return Requested; }

private:
    std::string Pending;
    bool Requested = false;
    /// Written by the worker only, read by others under the lock.
    Platform::TMediaDevice Current = 0;
};

}  // namespace Sound
