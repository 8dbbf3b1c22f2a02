#pragma once
// The weapon level marks of the in-match upgrade panel, and the handler that takes the coins and
// raises the level once the confirmation is accepted. Holds the upgrade flow's own price table.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class UIStoreFrontSprite : public tv::Component {
    TV_COMPONENT(UIStoreFrontSprite)
public:
    // Three marks per weapon; mark k is covered ("PanelBack") while the level is below k.
    tv::Ref<tv::GameObject> Sprite_AK_1, Sprite_AK_2, Sprite_AK_3;
    tv::Ref<tv::GameObject> Sprite_M4_1, Sprite_M4_2, Sprite_M4_3;
    tv::Ref<tv::GameObject> Sprite_Deagle_1, Sprite_Deagle_2, Sprite_Deagle_3;
    tv::Ref<tv::GameObject> Sprite_Rifle_1, Sprite_Rifle_2, Sprite_Rifle_3;
    // Weapon type of the pending upgrade (1 Deagle, 2 AK, 3 M4, 4 Rifle); 0 before any.
    int32_t wType = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void UpdateShow();
    void OnUpgrade(int32_t mtag);
    void OnVerifyOK();
    void OnCancel() {}
    void OnTipsOK() {}

    // Stored level of a weapon type (1 to 3; 1 when never set); 0 for another type.
    static int Level(int32_t type);
    // Coins shown and required to go from `level` to the next; 0 when there is no such step.
    static int UpgradePrice(int32_t type, int level);
    // Coins taken for that step; not always the price shown.
    static int UpgradeCost(int32_t type, int level);

private:
    void FollowEvents(bool on);
};
