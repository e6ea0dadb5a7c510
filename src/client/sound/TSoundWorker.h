#pragma once
// A sound worker: one thread that waits on a condition variable for requests the window thread
// leaves, and does the slow part (opening a file loads it) so the window thread never waits.
// Without Start() nothing runs by itself, and a test steps the work on its own thread with Step().

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Sound {

class TSoundWorker {
public:
    TSoundWorker() = default;
    TSoundWorker(const TSoundWorker&) = delete;
    TSoundWorker& operator=(const TSoundWorker&) = delete;
    virtual ~TSoundWorker();

    /// Creates the thread; throws std::system_error when it cannot be created.
    void Start();
    /// Asks the thread to end and joins it; work in progress (a load) finishes first.
    void Stop();
    bool Running() const { return Thread.joinable(); }
    /// Tests: Start() fails as when the system refuses a thread.
    static inline bool RefuseThreads = false;

    /// Does one piece of pending work on the calling thread; false when there was none.
    virtual bool Step() = 0;

protected:
    /// Lock held: whether Step has something to do.
    virtual bool HasWork() const = 0;
    /// Tells the thread to look for work; call after leaving Lock.
    void Wake() { Woken.notify_one(); }
    /// Lock held: whether Stop was asked for.
    bool Stopping() const { return StopAsked; }

    mutable std::mutex Lock;

private:
    void Run();

    std::condition_variable Woken;
    std::thread Thread;
    bool StopAsked = false;
};

}  // namespace Sound
