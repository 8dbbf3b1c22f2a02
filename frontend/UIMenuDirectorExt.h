#pragma once
// The in-match buttons' operations; the match code also calls it to open the result panels.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class UIMenuDirectorExt : public tv::Component {
    TV_COMPONENT(UIMenuDirectorExt)
public:
    static inline thread_local tv::Ref<UIMenuDirectorExt> mInstance;

    void Awake() override { mInstance = this; }
    void OnDestroy() override {
        if (mInstance == this) mInstance = nullptr;
    }

    // 0 shows the win panel, 1 the lose panel, 2 the you-die panel; other values nothing.
    void CRGameOverEvent(int32_t iTag);
    void CRDiePanelPushEvent();
};
