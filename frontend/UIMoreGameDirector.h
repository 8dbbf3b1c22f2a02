#pragma once
// The more-games scene's controller; its buttons do the work.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class UIMoreGameDirector : public tv::Component {
    TV_COMPONENT(UIMoreGameDirector)
public:
    static inline thread_local tv::Ref<UIMoreGameDirector> mInstance;
    void Awake() override { mInstance = this; }
    void OnDestroy() override {
        if (mInstance == this) mInstance = nullptr;
    }
};
