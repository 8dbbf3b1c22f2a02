/*
 * Keeps this view's entry in the client's remote-call table in step with the component: Awake
 * claims it, a new id moves it, destruction gives it up.
 */
#include "platform/net/NetworkView.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/NetService.h"

namespace tv::net {

TV_DEFINE_COMPONENT(NetworkView)

void NetworkView::Describe(tv::TypeBuilder<NetworkView>& t) {
    t.Property<std::int32_t>(
        "viewID", [](const NetworkView& v) { return v.viewId_; },
        [](NetworkView& v, const std::int32_t& id) { v.SetViewId(id); });
}

void NetworkView::SetViewId(std::int32_t id) {
    // Release finds the entry through viewId_, so it must run before the id changes.
    if (claimed_) Release();
    viewId_ = id;
    if (awake_) Claim();
}

void NetworkView::Awake() {
    awake_ = true;
    Claim();
}

void NetworkView::OnDestroy() {
    Release();
}

void NetworkView::Claim() {
    // Id 0 is never registered, and claimed_ stays false.
    if (viewId_ == 0 || !gameObject()) return;
    NetClient().Calls().RegisterView(viewId_, gameObject()->name(), this);
    claimed_ = true;
}

void NetworkView::Release() {
    if (!claimed_) return;
    // A later view may have taken the id; passing this leaves its entry alone.
    NetClient().Calls().UnregisterView(viewId_, this);
    claimed_ = false;
}

tv::Result<void> NetworkView::RPC(const std::string& method, Args args, Target target,
                                  std::vector<std::int32_t> players, bool reliable) {
    return NetClient().Call(viewId_, method, std::move(args), target, std::move(players), reliable);
}

}  // namespace tv::net
