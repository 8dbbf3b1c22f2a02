#pragma once
// Dresses a remote avatar: a robber in the body material of the skin its player wears, the cop in
// the cop material of the map once the door is open.
#include <string>
#include <vector>

#include "match_net/CRPlayerInfo.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class CRCharacterSkin : public tv::Component {
    TV_COMPONENT(CRCharacterSkin)
public:
    // Material names; the first 28 are the robber skins.
    std::vector<std::string> robberBodySkin;
    // Entry 0 for maps 1 and 2, entry 1 for map 3.
    std::vector<std::string> copBodySkin;
    tv::Ref<tv::GameObject> handleft, handright, head, trunk, legleft, legright, hat;
    tv::Ref<CRPlayerInfo> pInfo;
    int32_t cachCount = 0;
    // The cop skin has been applied.
    bool characterChoose = false;

    void Start() override;
    void Update() override;

private:
    void Dress(const std::string& material);
};
