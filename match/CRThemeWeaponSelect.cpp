/*
 * Start runs through the three weapons once and hides the models of the two themes not chosen. It
 * never switches a renderer on, so the chosen model has to be visible already, and a theme changed
 * later has no effect here.
 */
#include "match/CRThemeWeaponSelect.h"

#include <string>

#include "match/CRTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/RenderComponents.h"
#include "profile/Growth.h"

TV_DEFINE_COMPONENT(CRThemeWeaponSelect)
void CRThemeWeaponSelect::Describe(tv::TypeBuilder<CRThemeWeaponSelect>&) {}

namespace {
constexpr const char* kItems = "LookObject/Main Camera/Weapon Camera/WeaponManager/";
// Per item: the normal, Christmas and pirate models.
struct ItemModels {
    // The position in models is the CRThemeType value: for theme 1 the Christmas model stays, and
    // 0 and 2 are hidden.
    const char* item;
    const char* models[3];
};
constexpr ItemModels kModels[] = {{"Bow", {"bow", "bowChristmas", "bowPirate"}},
                                  {"Club", {"mugun", "mugunChristmas", "gouziPirate"}},
                                  {"Sword", {"jian", "jianChristmas", "jianPirate"}}};
}  // namespace

void CRThemeWeaponSelect::Start() {
    const int theme = GrowthManagerKit::GetCurTheme();
    // An unknown theme leaves the weapons as the scene has them, dao_L included.
    if (theme < 0 || theme > 2) return;
    for (const ItemModels& m : kModels) {
        tv::Transform* hand = transform()->Find(std::string(kItems) + m.item + "/handother1/handright1");
        if (!hand) continue;
        for (int t = 0; t < 3; ++t) {
            if (t == theme) continue;
            if (tv::Transform* model = hand->Find(m.models[t]))
                for (auto* r : model->gameObject()->GetComponentsInChildren<tv::MeshRenderer>(true)) r->SetEnabled(false);
        }
    }
    // Here the whole object is deactivated, not just its renderers as above.
    if (theme != static_cast<int>(CRThemeType::ThemePirate))
        if (tv::Transform* dao = transform()->Find(std::string(kItems) + "Sword/handother1/handright1/jianPirate/dao_L"))
            dao->gameObject()->SetActive(false);
}
