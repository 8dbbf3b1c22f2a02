#include "battle/BattleUtil.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Widgets.h"

namespace battle {

namespace {
tv::Component* DrawerOf(const tv::GameObject* go) {
    if (!go) return nullptr;
    if (auto* r = go->GetComponent<tv::MeshRenderer>()) return r;
    if (auto* t = go->GetComponent<tv::TextMesh>()) return t;
    if (auto* s = go->GetComponent<tv::ScreenImage>()) return s;
    if (auto* w = go->GetComponent<tv::UIWidget>()) return w;
    return nullptr;
}
}  // namespace

void ShowRenderer(tv::GameObject* go, bool shown) {
    if (tv::Component* c = DrawerOf(go)) c->SetEnabled(shown);
}

bool RendererShown(const tv::GameObject* go) {
    tv::Component* c = DrawerOf(go);
    return c && c->enabled();
}

tv::Transform* Child(const tv::Component* c, std::string_view path) {
    return c ? c->transform()->Find(path) : nullptr;
}

void PlaySource(tv::GameObject* go) {
    if (!go) return;
    if (auto* s = go->GetComponent<tv::AudioSource>()) s->Play();
}

}  // namespace battle
