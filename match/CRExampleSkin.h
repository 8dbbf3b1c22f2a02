#pragma once
// Dresses the local player's first-person hands.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CRExampleSkin : public tv::Component {
    TV_COMPONENT(CRExampleSkin)
public:
    static inline thread_local tv::Ref<CRExampleSkin> mInstance;
    // The cop hand texture has been applied; cleared to choose the hands again.
    bool characterChoose = false;

    void Awake() override { mInstance = this; }
    void OnDestroy() override {
        if (mInstance == this) mInstance = nullptr;
    }
};
