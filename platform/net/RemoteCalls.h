#pragma once
// Remote calls reach the game only through an allow-list of (object name, method) pairs that the
// receiving subsystem registers. A call names a view id; the view registered under that id names
// the object. Everything else is dropped and logged. Every call carries the sender's player number,
// stamped by the relay, against which handlers check any id a message claims.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/net/protocol/Protocol.h"

namespace tv::net {

struct RemoteCall {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    std::string object;  // filled in from the view
    std::string method;
    Args args;
};

using CallHandler = std::function<void(const RemoteCall&)>;

class RemoteCalls {
public:
    // A later view with the same id replaces the earlier one (a reloaded scene's manager claims
    // the id its predecessor had). `owner` tells views of the same object name apart.
    void RegisterView(std::int32_t viewId, std::string objectName, const void* owner = nullptr);
    // Only removes the entry if this owner still holds it.
    void UnregisterView(std::int32_t viewId, const void* owner = nullptr);
    bool HasView(std::int32_t viewId) const { return views_.count(viewId) != 0; }

    void Allow(std::string objectName, std::string method, CallHandler handler);
    void Disallow(const std::string& objectName, const std::string& method);

    // False when the call was dropped.
    bool Dispatch(RemoteCall call);
    std::uint64_t Dropped() const { return dropped_; }

private:
    struct View {
        std::string object;
        const void* owner = nullptr;
    };
    std::map<std::int32_t, View> views_;
    std::map<std::pair<std::string, std::string>, CallHandler> allowed_;
    std::uint64_t dropped_ = 0;
};

// Argument helpers for handlers: the value or nullptr when the argument is missing or of another type.
template <class T>
const T* Arg(const RemoteCall& call, std::size_t index) {
    return index < call.args.size() ? std::get_if<T>(&call.args[index]) : nullptr;
}

}  // namespace tv::net
