#pragma once
// Components: behaviour attached to a game object. A component runs only while it is enabled and
// its object is active in the hierarchy. Hooks run in the order of the device's frame.
//
// A component type declares itself with TV_COMPONENT(Type) in its class and defines, in its .cpp,
//   TV_DEFINE_COMPONENT(Type)
//   void Type::Describe(tv::TypeBuilder<Type>& t) { t.Field("speed", &Type::speed); t.Method(...); }
// and is registered once at start-up with tv::RegisterComponent<Type>().
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace tv {

class GameObject;
class Transform;
class Collider;
struct TypeInfo;
template <class T>
class TypeBuilder;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual const TypeInfo& Type() const = 0;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    // Pressed (touch or click) on this object's collider.
    virtual void OnMouseDown() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Waiting routines owned by this component. They end with the component, with the
    // deactivation of its object and with a scene load.
    void StartCoroutine(Routine routine, std::string_view name = {});
    // Starts a routine registered on the type by name, with one argument. False if unknown.
    bool StartCoroutine(std::string_view name, const Value& arg);
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    // Calls by name on this component after a delay, or first after `time` then every `repeatRate`.
    void Invoke(std::string_view method, float time);
    void InvokeRepeating(std::string_view method, float time, float repeatRate);
    void CancelInvoke(std::string_view method = {});
    bool IsInvoking(std::string_view method = {}) const;

    // Calls a registered method of this component by name. False if the type has no such method
    // or the argument does not fit.
    bool CallMethod(std::string_view method, const Value& arg = {});

private:
    friend class GameObject;
    friend class World;
    friend class SceneManager;
    friend class Device;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    int32_t slots_[4] = {-1, -1, -1, -1};  // positions in the device's hook lists
};

}  // namespace tv

#define TV_COMPONENT(T)                                                 \
public:                                                                 \
    static const ::tv::TypeInfo& StaticType();                          \
    const ::tv::TypeInfo& Type() const override { return StaticType(); } \
    static void Describe(::tv::TypeBuilder<T>& t);                      \
                                                                        \
private:

#define TV_DEFINE_COMPONENT(T)                                              \
    const ::tv::TypeInfo& T::StaticType() {                                 \
        static const ::tv::TypeInfo info = ::tv::BuildComponentType<T>(#T); \
        return info;                                                        \
    }
