#pragma once
// A menu button that loads the scene its scene data names: the main menu's mode and navigation
// buttons ("MultiplayerSelect", "StoreScene" ...).
#include <string>

#include "platform/core/Component.h"

class MenuSceneButton : public tv::Component {
    TV_COMPONENT(MenuSceneButton)
public:
    std::string sceneName;

    void OnClick();
};
