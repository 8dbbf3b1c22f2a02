#pragma once
// Turns the store's character model about the vertical axis under a finger drag.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/EventSystem.h"

class UIStoreFingerEvent : public tv::Component {
    TV_COMPONENT(UIStoreFingerEvent)
public:
    tv::Vector2 prePos;  // the last finger position, screen pixels

    void OnEnable() override;
    void OnDisable() override;
    void OnFinger(const tv::FingerEvent& e);

private:
    int subscription_ = 0;
};
