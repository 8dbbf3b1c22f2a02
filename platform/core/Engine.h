/*
 * Each function passes its call straight on: finding and destroying go to CurrentWorld(),
 * instantiating and scene loading to the scenes() of Device::Current(). Nothing is cached here, so
 * the target is looked up anew on every call and follows whichever device is current at that
 * moment.
 */
#pragma once
// Everything game code needs from the core, with short forms that act on the current device.
#include "platform/core/Animation.h"
#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

namespace tv {

inline GameObject* Find(std::string_view nameOrPath) { return CurrentWorld().Find(nameOrPath); }
inline GameObject* FindWithTag(std::string_view tag) { return CurrentWorld().FindWithTag(tag); }
inline std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    return CurrentWorld().FindGameObjectsWithTag(tag);
}
inline void Destroy(GameObject* go, float delay = 0) { CurrentWorld().Destroy(go, delay); }
inline void Destroy(Component* c, float delay = 0) { CurrentWorld().Destroy(c, delay); }
inline void DestroyImmediate(GameObject* go) { CurrentWorld().DestroyImmediate(go); }
inline void DontDestroyOnLoad(GameObject* go) { CurrentWorld().DontDestroyOnLoad(go); }
inline GameObject* Instantiate(const TemplateRef& t, Vector3 p, const Quaternion& r, Transform* parent = nullptr) {
    return Device::Current().scenes().Instantiate(t, p, r, parent);
}
inline GameObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr) {
    return Device::Current().scenes().Instantiate(t, parent);
}
// Takes a GameObject rather than a TemplateRef as the source, and has no parent parameter; a
// caller that wants the copy under another object sets the parent afterwards.
inline GameObject* Instantiate(GameObject* original, Vector3 p, const Quaternion& r) {
    return Device::Current().scenes().Instantiate(original, p, r);
}
// A template from the resources by name ("Joystick").
inline TemplateRef LoadResource(const std::string& name) {
    // A failed load turns into a null TemplateRef and the failure itself is dropped, so callers
    // test the result before they use it.
    auto t = Device::Current().scenes().LoadTemplate(name);
    return t ? *t : nullptr;
}
inline void LoadScene(std::string_view name) { Device::Current().scenes().LoadScene(name); }
inline void LoadScene(int index) { Device::Current().scenes().LoadScene(index); }
// Passes on a reference, not a copy; copy the string if the name must outlast a scene change.
inline const std::string& CurrentSceneName() { return Device::Current().scenes().currentName(); }
inline int CurrentSceneIndex() { return Device::Current().scenes().currentIndex(); }

}  // namespace tv
