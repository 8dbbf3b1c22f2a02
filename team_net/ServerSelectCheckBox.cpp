/*
 * Keeps a check box in step with the room browser by polling. A click only sends the box's region
 * to the parent; the tick itself is set in Update from the browser's current region, so the boxes
 * need not know about each other.
 */
#include "team_net/ServerSelectCheckBox.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "team_net/ZarnConnectMenu.h"

TV_DEFINE_COMPONENT(ServerSelectCheckBox)
void ServerSelectCheckBox::Describe(tv::TypeBuilder<ServerSelectCheckBox>& t) {
    t.Field("mServertag", &ServerSelectCheckBox::mServertag).Method("OnClick", &ServerSelectCheckBox::OnClick);
}

namespace {
tv::GameObject* ParentOf(tv::GameObject* go) {
    tv::Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}
}  // namespace

void ServerSelectCheckBox::Update() {
    tv::GameObject* parent = ParentOf(gameObject());
    auto* menu = parent ? parent->GetComponentInParent<ZarnConnectMenu>() : nullptr;
    auto* toggle = gameObject()->GetComponent<tv::UIToggle>();
    if (!menu || !toggle) return;
    bool on = menu->tCurServer == mServertag;
    // Set only on a difference, which also takes back a tick that disagrees with the browser.
    if (toggle->value() != on) toggle->SetValue(on);
}

void ServerSelectCheckBox::OnClick() {
    if (tv::GameObject* parent = ParentOf(gameObject())) parent->SendMessage("SwitchToServer", tv::Value(mServertag));
}
