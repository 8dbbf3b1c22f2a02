/*
 * Prepares devices for the map tests and translates between objects and slash-separated paths.
 */
#include "tests/maps/Fixture.h"

#include "frontend/Register.h"
#include "match/Register.h"
#include "match_net/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animation.h"
#include "platform/core/Camera.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"

namespace mapstest {

void RegisterMapComponents() {
    RegisterPrisonSceneComponents();
}

tv::DeviceOptions MapDeviceOptions(uint64_t seed) {
    tv::DeviceOptions o;
    o.seed = seed;
    o.name = "device" + std::to_string(seed);
    return o;
}

// Only the first segment goes through the global lookup; the rest is resolved by its transform.
// "UIRoot/Panel(Lobby)" finds "UIRoot", then its child "Panel(Lobby)".
tv::GameObject* FindAny(const std::string& path) {
    const auto slash = path.find('/');
    tv::GameObject* root = tv::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    tv::Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

// Walks up the parents and puts each name in front, giving a full path that FindAny can take back.
std::string PathOf(const tv::GameObject* go) {
    std::string out = go->name();
    for (tv::Transform* t = go->transform()->parent(); t; t = t->parent()) out = t->gameObject()->name() + "/" + out;
    return out;
}

}  // namespace mapstest
