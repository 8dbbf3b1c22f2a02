/*
 * Loads the configured scene on a tap; a disabled button or an empty scene name makes the tap do
 * nothing.
 */
#include "frontend/MenuSceneButton.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(MenuSceneButton)
void MenuSceneButton::Describe(tv::TypeBuilder<MenuSceneButton>& t) {
    t.Field("sceneName", &MenuSceneButton::sceneName).Method("OnClick", &MenuSceneButton::OnClick);
}

void MenuSceneButton::OnClick() {
    if (enabled() && !sceneName.empty()) tv::LoadScene(sceneName);
}
