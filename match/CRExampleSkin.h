#pragma once
// Dresses the local player's first-person hands: the worn robber skin at the start, the cop's hands
// of the map once the door is open and the player is the cop. A respawn clears characterChoose.
#include <string>
#include <string_view>
#include <vector>

#include "match_net/CRPlayerInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CRExampleSkin : public tv::Component {
    TV_COMPONENT(CRExampleSkin)
public:
    // The robber skin tables: only their first entries are skins.
    static constexpr size_t kSkinCount = 28;
    static inline thread_local tv::Ref<CRExampleSkin> mInstance;
    // The cop hand texture has been applied; cleared to choose the hands again.
    bool characterChoose = false;
    // The shared material of the first-person hands, by name.
    std::string handmaterial = "FirstPersonHands";
    // Entry 0 for maps 1 and 2, entry 1 for map 3 (texture names).
    std::vector<std::string> copHands;
    std::string copHand;
    std::vector<std::string> robberHandSkin;
    tv::Ref<CRPlayerInfo> pInfo;

    void Awake() override { mInstance = this; }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The cop skin entry of a map scene: 0 for maps 1 and 2, 1 for map 3, -1 elsewhere.
    static int CopSkinIndex(std::string_view sceneName);
    // The first of the skin entries (at most kSkinCount) with that name, or -1.
    static int FindSkin(const std::vector<std::string>& table, std::string_view name);

private:
    void SetHandTexture(const std::string& texture);
    std::string originalTexture_;
    bool changed_ = false;
};
