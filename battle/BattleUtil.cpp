/*
 * Helpers that look up a component on a scene object and act on it, doing nothing when the object
 * or component is missing. Showing and querying visibility go through the same lookup, so both
 * refer to the same component.
 */
#include "battle/BattleUtil.h"

#include "battle/BattleTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Widgets.h"

namespace battle {

namespace {
// The first match wins: on an object with both a mesh renderer and a 3D text, only the mesh is
// switched.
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

void ShowFloatingBar(tv::Transform* bar, tv::Transform* holder, tv::Ref<tv::Transform>& look, float blood,
                     float total) {
    // Without a bar the holder is not turned either.
    if (!bar) return;
    float f = BarFraction(blood, total);
    tv::Vector3 p = bar->localPosition();
    // Scaling works about the bar's centre, so the shift holds the left end at -0.5: a fraction of
    // 0.6 gives x = -0.2 and a span from -0.5 to 0.1.
    bar->SetLocalPosition({(1 - f) * -0.5f, p.y, p.z});
    tv::Vector3 s = bar->localScale();
    bar->SetLocalScale({f, s.y, s.z});
    // The caller keeps the reference, so the tag search runs only while it is empty.
    if (!look)
        if (tv::GameObject* l = tv::FindWithTag("LookObject")) look = l->transform();
    if (holder && look) {
        tv::Vector3 away = holder->position() - look->position();
        // Dropping the height difference keeps the bar upright.
        away.y = 0;
        // Almost directly above or below the view object there is no usable direction, so the last
        // rotation stays.
        if (away.SqrMagnitude() > 1e-6f) holder->SetRotation(tv::Quaternion::LookRotation(away));
    }
}

}  // namespace battle
