#pragma once
// Dresses the first-person bow, club and sword in the models of the profile's theme.
#include "platform/core/Component.h"

class CRThemeWeaponSelect : public tv::Component {
    TV_COMPONENT(CRThemeWeaponSelect)
public:
    void Start() override;
};
