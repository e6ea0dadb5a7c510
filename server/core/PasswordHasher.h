#pragma once
// Argon2id password hashing (libsodium's crypto_pwhash_str) off the event loop. A hash costs
// tens of milliseconds and tens of megabytes by design; done on the loop thread, every login
// would stall every other client. Jobs run on worker threads and their results are handed back
// on the loop thread by DeliverResults(), which the loop calls when WakeFd() becomes readable.
// With no workers, jobs run at once on the caller's thread (tests, the fuzz target).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TarnelServer {

class TPasswordHasher {
public:
    /// ok: the job ran (a hash was made, or a verification matched). hash: the new hash string.
    using Done = std::function<void(bool ok, const std::string& hash)>;

    TPasswordHasher(int workers, uint64_t opsLimit, uint64_t memLimitBytes);
    ~TPasswordHasher();
    TPasswordHasher(const TPasswordHasher&) = delete;
    TPasswordHasher& operator=(const TPasswordHasher&) = delete;

    /// The password is wiped from memory once the job has used it.
    void Hash(std::string password, Done done);
    /// Verifies against a stored hash. An empty hash verifies against a dummy hash of the same
    /// cost and always fails, so an unknown account costs as much time as a known one.
    void Verify(std::string hash, std::string password, Done done);

    /// Readable while results wait for DeliverResults(); -1 without workers.
    int WakeFd() const { return WakeDescriptor; }
    /// Runs the callbacks of finished jobs on the calling (loop) thread.
    void DeliverResults();
    /// Jobs queued, running, or finished and not yet delivered.
    size_t Pending() const;
    /// While held, jobs wait in the queue (tests use it to have many in flight at once). Letting
    /// go runs them: on the workers, or at once on this thread when there are none.
    void Hold(bool held);

private:
    struct Job {
        bool IsVerify = false;
        std::string Hash;
        std::string Password;
        Done Callback;
        bool Ok = false;
        std::string Result;
    };
    void Run(Job& job);
    /// Runs the job at once without workers, else queues it for them.
    void Submit(Job job);
    void Worker();

    uint64_t OpsLimit;
    size_t MemLimit;
    std::string DummyHash;
    int WakeDescriptor = -1;

    mutable std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<Job> Queue;
    std::vector<Job> Finished;
    size_t Running = 0;
    bool Stopping = false;
    bool Held = false;
    std::vector<std::thread> Threads;
};

}  // namespace TarnelServer
