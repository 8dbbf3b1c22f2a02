/*
 * Routes an incoming call in two lookups: view id to object name, then object name and method to a
 * handler. Both tables are filled by registration, and a miss in either drops the call.
 */
#include "platform/net/RemoteCalls.h"

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace tv::net {

void RemoteCalls::RegisterView(std::int32_t viewId, std::string objectName, const void* owner) {
    views_[viewId] = {std::move(objectName), owner};
}

void RemoteCalls::UnregisterView(std::int32_t viewId, const void* owner) {
    auto it = views_.find(viewId);
    // A view that was replaced under this id must not remove its successor's entry.
    if (it != views_.end() && it->second.owner == owner) views_.erase(it);
}

void RemoteCalls::Allow(std::string objectName, std::string method, CallHandler handler) {
    allowed_[{std::move(objectName), std::move(method)}] = std::move(handler);
}

void RemoteCalls::Disallow(const std::string& objectName, const std::string& method) {
    allowed_.erase({objectName, method});
}

bool RemoteCalls::Dispatch(RemoteCall call) {
    auto view = views_.find(call.viewId);
    if (view == views_.end()) {
        ++dropped_;
        LogWarning(fmt::format("remote call dropped: no view {} for \"{}\" from player {}", call.viewId,
                               call.method, call.sender));
        return false;
    }
    // Any object name already in the call is overwritten, so the allow-list is checked against the
    // registered view only.
    call.object = view->second.object;
    auto it = allowed_.find({call.object, call.method});
    // An empty handler counts as not allowed, since calling it would throw.
    if (it == allowed_.end() || !it->second) {
        ++dropped_;
        LogWarning(fmt::format("remote call dropped: \"{}\" on \"{}\" is not allowed (from player {})",
                               call.method, call.object, call.sender));
        return false;
    }
    CallHandler handler = it->second;  // the handler may change the list
    handler(call);
    return true;
}

}  // namespace tv::net
