/*
 * Finds the avatar's body parts in Start and dresses a robber there at once. A cop waits in Update
 * until the session's door value is 1, then is dressed a single time. Both ways end in Dress,
 * which sets one material on the parts found.
 */
#include "match/CRCharacterSkin.h"

#include "match/CRExampleSkin.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/RenderComponents.h"
#include "profile/Growth.h"

TV_DEFINE_COMPONENT(CRCharacterSkin)
void CRCharacterSkin::Describe(tv::TypeBuilder<CRCharacterSkin>& t) {
    t.Field("robberBodySkin", &CRCharacterSkin::robberBodySkin)
        .Field("copBodySkin", &CRCharacterSkin::copBodySkin)
        .Field("handleft", &CRCharacterSkin::handleft)
        .Field("handright", &CRCharacterSkin::handright)
        .Field("head", &CRCharacterSkin::head)
        .Field("trunk", &CRCharacterSkin::trunk)
        .Field("legleft", &CRCharacterSkin::legleft)
        .Field("legright", &CRCharacterSkin::legright)
        .Field("hat", &CRCharacterSkin::hat)
        .Field("pInfo", &CRCharacterSkin::pInfo)
        .Field("cachCount", &CRCharacterSkin::cachCount)
        .Field("characterChoose", &CRCharacterSkin::characterChoose);
}

namespace {
tv::GameObject* Part(tv::Transform* avatar, const char* path) {
    tv::Transform* t = avatar->Find(path);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

void CRCharacterSkin::Start() {
    // A record assigned beforehand is kept.
    if (!pInfo) pInfo = gameObject()->GetComponent<CRPlayerInfo>();
    const CRPlayerInfo* info = pInfo.get();
    tv::Transform* me = transform();
    handleft = Part(me, "handleft/handleft_new");
    const int theme = info ? info->mThemeType : 0;
    // The theme picks the right-hand model; a value other than 0, 1 or 2 leaves handright as it
    // was. Without a record the theme counts as 0.
    if (theme == 2) handright = Part(me, "handrightThemePirate/handrightThemePirate_new");
    else if (theme == 1) handright = Part(me, "handrightThemeChristmas/handrightThemeChristmas_new");
    else if (theme == 0) handright = Part(me, "handright/handright_new");
    head = Part(me, "head/head_new");
    trunk = Part(me, "trunk/trunk_new");
    legleft = Part(me, "legleft/legleft_new");
    legright = Part(me, "legright/legright_new");
    if (!info || info->mTeam != static_cast<int32_t>(CRTeamType::Robber)) return;
    // An unknown skin keeps the template's materials.
    auto skin = GrowthManagerKit::GetSkinItemInfoByName(info->mSkinName);
    if (!skin) return;
    // Gives -1 when the material isn't among the searched entries, and the avatar then stays as it
    // is.
    const int i = CRExampleSkin::FindSkin(robberBodySkin, skin->mBodyMaterialName);
    if (i >= 0) Dress(robberBodySkin[i]);
}

void CRCharacterSkin::Dress(const std::string& material) {
    // Parts that weren't found or have no renderer are skipped; the hat isn't dressed.
    for (auto* part : {&handleft, &handright, &head, &trunk, &legleft, &legright})
        if (tv::GameObject* go = part->get())
            if (auto* r = go->GetComponent<tv::MeshRenderer>()) r->SetMaterialName(material);
}

void CRCharacterSkin::Update() {
    if (characterChoose) return;
    const CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    const CRPlayerInfo* info = pInfo.get();
    // A robber returns here every frame, as characterChoose is set only for a cop.
    if (!mgr || mgr->mEDoorOpenOrClose != 1 || !info || info->mTeam != static_cast<int32_t>(CRTeamType::Cop)) return;
    const int i = CRExampleSkin::CopSkinIndex(tv::CurrentSceneName());
    if (i >= 0 && i < static_cast<int>(copBodySkin.size())) Dress(copBodySkin[i]);
    // Set even when no material fitted, so the scene lookup isn't repeated each frame.
    characterChoose = true;
}
