#pragma once
// TEvent: one thing that happens, with an ordered list of subscribers. Emit calls them in the order
// they subscribed. Subscribers of one event must not rely on each other's order: the app may
// register the modules in any order. An event is cleared by the Reset of the module that declares
// it; a subscriber that leaves earlier (a window that closes) keeps the handle Subscribe returned.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

using TSubscription = uint64_t;

template <typename... Args>
class TEvent {
public:
    using THandler = std::function<void(Args...)>;

    TSubscription Subscribe(THandler handler) {
        Subscribers.push_back({++LastId, std::move(handler)});
        return LastId;
    }

    void Unsubscribe(TSubscription id) {
        std::erase_if(Subscribers, [id](const TEntry& entry) { return entry.Id == id; });
    }

    /// Calls every subscriber; returns whether there was any. A subscriber added while the event is
    /// being emitted hears the next emit; one removed meanwhile is not called any more.
    bool Emit(Args... args) {
        const std::vector<TEntry> snapshot = Subscribers;
        for (const TEntry& entry : snapshot)
            if (Subscribed(entry.Id)) entry.Handler(args...);
        return !snapshot.empty();
    }

    void Clear() { Subscribers.clear(); }
    size_t Count() const { return Subscribers.size(); }

private:
    struct TEntry {
        TSubscription Id;
        THandler Handler;
    };

    bool Subscribed(TSubscription id) const {
        return std::any_of(Subscribers.begin(), Subscribers.end(),
                           [id](const TEntry& entry) { return entry.Id == id; });
    }

    std::vector<TEntry> Subscribers;
    TSubscription LastId = 0;
};
