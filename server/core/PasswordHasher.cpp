/*
 * Runs libsodium's Argon2id hashing and verification on worker threads, or inline when there are
 * none. Hash and Verify wrap a Job; Submit queues it under Mutex, and a worker takes it, runs it,
 * moves it to Finished and bumps the eventfd. DeliverResults, called on the loop thread, swaps
 * Finished out and runs the callbacks there. Held stops workers from taking jobs. Passwords are
 * zeroed once used, and again for jobs left in the queue at destruction.
 */
#include "server/core/PasswordHasher.h"

#include <sodium.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <stdexcept>

namespace TarnelServer {

namespace {

void Wipe(std::string& secret) {
    // sodium_memzero is not removed by the optimiser the way a plain overwrite of memory about to
    // be freed can be.
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace

TPasswordHasher::TPasswordHasher(int workers, uint64_t opsLimit, uint64_t memLimitBytes)
    : OpsLimit(opsLimit), MemLimit(static_cast<size_t>(memLimitBytes)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
    char dummy[crypto_pwhash_STRBYTES];
    static const char kDummySecret[] = "not a password";
    // Hashing once at construction makes the dummy hash with the real limits, and a limit the
    // machine cannot meet fails here rather than at the first login.
    if (crypto_pwhash_str(dummy, kDummySecret, sizeof kDummySecret - 1, OpsLimit, MemLimit) != 0)
        throw std::runtime_error("password hashing failed: not enough memory for its settings");
    DummyHash = dummy;
    if (workers > 0) {
        WakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (WakeDescriptor < 0) throw std::runtime_error("eventfd failed");
        for (int i = 0; i < workers; ++i) Threads.emplace_back([this] { Worker(); });
    }
}

TPasswordHasher::~TPasswordHasher() {
    {
        std::lock_guard lock(Mutex);
        // Set under the lock, so a worker waiting on Wake sees it. Queued jobs are then abandoned
        // without their callbacks.
        Stopping = true;
    }
    Wake.notify_all();
    for (auto& t : Threads) t.join();
    for (auto& job : Queue) Wipe(job.Password);
    if (WakeDescriptor >= 0) close(WakeDescriptor);
}

void TPasswordHasher::Run(Job& job) {
    if (job.IsVerify) {
        bool known = !job.Hash.empty();
        // An unknown account still runs a full verification against the dummy hash; known makes
        // the result false whatever the match.
        const std::string& stored = known ? job.Hash : DummyHash;
        bool match =
            crypto_pwhash_str_verify(stored.c_str(), job.Password.data(), job.Password.size()) == 0;
        job.Ok = known && match;
    } else {
        char out[crypto_pwhash_STRBYTES];
        job.Ok = crypto_pwhash_str(out, job.Password.data(), job.Password.size(), OpsLimit,
                                   MemLimit) == 0;
        if (job.Ok) job.Result = out;
    }
    Wipe(job.Password);
}

void TPasswordHasher::Hash(std::string password, Done done) {
    Job job;
    job.Password = std::move(password);
    job.Callback = std::move(done);
    Submit(std::move(job));
}

void TPasswordHasher::Verify(std::string hash, std::string password, Done done) {
    Job job;
    job.IsVerify = true;
    job.Hash = std::move(hash);
    job.Password = std::move(password);
    job.Callback = std::move(done);
    Submit(std::move(job));
}

void TPasswordHasher::Submit(Job job) {
    // A held hasher without workers queues the job too; Hold(false) runs it later.
    if (Threads.empty() && !Held) {
        Run(job);
        job.Callback(job.Ok, job.Result);
        return;
    }
    {
        std::lock_guard lock(Mutex);
        Queue.push_back(std::move(job));
    }
    Wake.notify_one();
}

void TPasswordHasher::Worker() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(Mutex);
            Wake.wait(lock, [this] { return Stopping || (!Held && !Queue.empty()); });
            if (Stopping) return;
            job = std::move(Queue.front());
            Queue.pop_front();
            // Running makes Pending count a job while it is being hashed outside the lock.
            ++Running;
        }
        Run(job);
        {
            std::lock_guard lock(Mutex);
            --Running;
            Finished.push_back(std::move(job));
        }
        uint64_t one = 1;
        // Each finished job adds one to the eventfd counter; DeliverResults reads the counter,
        // which resets it to zero.
        ssize_t written = write(WakeDescriptor, &one, sizeof one);
        (void)written;  // a full counter still wakes the loop
    }
}

void TPasswordHasher::DeliverResults() {
    if (WakeDescriptor >= 0) {
        uint64_t count = 0;
        ssize_t got = read(WakeDescriptor, &count, sizeof count);
        (void)got;
    }
    std::vector<Job> done;
    {
        std::lock_guard lock(Mutex);
        // The callbacks run after the lock is released, so a callback may call Hash or Verify,
        // whose Submit takes Mutex, without deadlock.
        done.swap(Finished);
    }
    for (auto& job : done) job.Callback(job.Ok, job.Result);
}

void TPasswordHasher::Hold(bool held) {
    {
        std::lock_guard lock(Mutex);
        Held = held;
    }
    if (held) return;
    if (!Threads.empty()) {
        Wake.notify_all();
        return;
    }
    // No workers: the callbacks may submit further jobs, which then run at once.
    while (!Queue.empty()) {
        Job job = std::move(Queue.front());
        Queue.pop_front();
        Run(job);
        job.Callback(job.Ok, job.Result);
    }
}

size_t TPasswordHasher::Pending() const {
    std::lock_guard lock(Mutex);
    // Each job is counted exactly once: it moves from Queue to Running to Finished under the same
    // mutex.
    return Queue.size() + Running + Finished.size();
}

}  // namespace TarnelServer
