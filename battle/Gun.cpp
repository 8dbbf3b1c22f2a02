/*
 * Looks up the weapon model by name at each shot and hides it, then starts a coroutine to show it
 * again if another round remains.
 */
#include "battle/Gun.h"

#include "battle/BattleUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(Gun)
void Gun::Describe(tv::TypeBuilder<Gun>& t) {
    t.Field("qiang_5_1", &Gun::qiang_5_1)
        .Field("qiang_6", &Gun::qiang_6)
        .Method("RPGLanucherEffect", &Gun::RPGLanucherEffect)
        .Method("GrenadeEffect", &Gun::GrenadeEffect);
}

// The reference is taken by value, so the coroutine keeps its own copy across the wait.
tv::Routine Gun::showLater(tv::Ref<tv::GameObject> model, float seconds) {
    co_await tv::WaitSeconds{seconds};
    battle::ShowRenderer(model.get(), true);
}

void Gun::RPGLanucherEffect(int32_t i) {
    qiang_5_1 = tv::Find("qiang_5_1");
    battle::ShowRenderer(qiang_5_1.get(), false);
    // The count includes the round just fired: 2 brings the model back after 2 s, 1 leaves it
    // hidden.
    if (i > 1) StartCoroutine(showLater(qiang_5_1, 2));
}

void Gun::GrenadeEffect(int32_t i) {
    qiang_6 = tv::Find("qiang_6");
    battle::ShowRenderer(qiang_6.get(), false);
    if (i > 1) StartCoroutine(showLater(qiang_6, 0.5f));
}
