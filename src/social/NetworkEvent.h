#pragma once
// A multicast list of callbacks with no arguments, called in the order they were subscribed. A
// raise goes over the list as it stood when the raise began, so a callback may unsubscribe itself
// or others.

#include <functional>
#include <utility>
#include <vector>

namespace social {

using NetworkEvents = std::function<void()>;

class NetworkEvent {
public:
    using Id = int;

    Id subscribe(NetworkEvents callback) {
        entries_.emplace_back(++lastId_, std::move(callback));
        return lastId_;
    }
    void unsubscribe(Id id) { std::erase_if(entries_, [id](const auto& e) { return e.first == id; }); }
    bool hasSubscribers() const { return !entries_.empty(); }
    std::size_t subscribers() const { return entries_.size(); }

    void raise() const {
        const auto snapshot = entries_;
        for (const auto& [id, callback] : snapshot)
            if (callback) callback();
    }

private:
    std::vector<std::pair<Id, NetworkEvents>> entries_;
    Id lastId_ = 0;
};

}  // namespace social
