/*
 * Changes the texture of the hand material shared by the local player's hand models. Start applies
 * the player's chosen skin, and Update replaces it once with the map's cop hands when the player
 * is a cop and the door value is 1. OnDestroy puts the first texture back.
 */
#include "match/CRExampleSkin.h"

#include <algorithm>

#include "match/CRPlayer.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/RenderComponents.h"
#include "profile/Growth.h"

TV_DEFINE_COMPONENT(CRExampleSkin)
void CRExampleSkin::Describe(tv::TypeBuilder<CRExampleSkin>& t) {
    t.Field("characterChoose", &CRExampleSkin::characterChoose)
        .Field("handmaterial", &CRExampleSkin::handmaterial)
        .Field("copHands", &CRExampleSkin::copHands)
        .Field("copHand", &CRExampleSkin::copHand)
        .Field("robberHandSkin", &CRExampleSkin::robberHandSkin)
        .Field("pInfo", &CRExampleSkin::pInfo);
}

// Gives -1 for an unlisted scene, so callers must check before indexing.
int CRExampleSkin::CopSkinIndex(std::string_view scene) {
    if (scene == "CRScene1" || scene == "CRScene1_1" || scene == "CRScene2" || scene == "CRScene2_1") return 0;
    if (scene == "CRScene3" || scene == "CRScene3_1") return 1;
    return -1;
}

int CRExampleSkin::FindSkin(const std::vector<std::string>& table, std::string_view name) {
    // Entries past kSkinCount are never matched, and a shorter table is searched to its end.
    const size_t n = std::min(kSkinCount, table.size());
    for (size_t i = 0; i < n; ++i)
        if (table[i] == name) return static_cast<int>(i);
    return -1;
}

void CRExampleSkin::SetHandTexture(const std::string& texture) {
    // The hands share one material, so every hand model changes together.
    tv::MaterialPtr m = tv::MaterialLibrary::Of(tv::Device::Current()).Get(handmaterial);
    // Saves the texture on the first change only; saving again for the cop hands would keep the
    // skin's texture as the original.
    if (!changed_) originalTexture_ = m->texture, changed_ = true;
    m->texture = texture;
}

void CRExampleSkin::Start() {
    characterChoose = false;
    const int cop = CopSkinIndex(tv::CurrentSceneName());
    // Otherwise copHand keeps its value, and if that is empty Update leaves the hands alone.
    if (cop >= 0 && cop < static_cast<int>(copHands.size())) copHand = copHands[cop];
    if (auto skin = GrowthManagerKit::GetCurSettedSkinInfo()) {
        const int i = FindSkin(robberHandSkin, skin->mHeadMaterialName);
        if (i >= 0) SetHandTexture(robberHandSkin[i]);
    }
}

void CRExampleSkin::Update() {
    if (characterChoose) return;
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    CRPlayer* player = CRPlayer::mInstance.get();
    if (!mgr || mgr->mEDoorOpenOrClose != 1 || !player || player->m_Playertype != CRPlayerType::PlayerCop) return;
    if (!copHand.empty()) SetHandTexture(copHand);
    // Ends the polling, even when there was no cop texture to apply.
    characterChoose = true;
}

void CRExampleSkin::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
    // The material outlives the scene; the next one starts from the template's hands.
    if (changed_ && tv::Device::CurrentOrNull())
        tv::MaterialLibrary::Of(tv::Device::Current()).Get(handmaterial)->texture = originalTexture_;
}
