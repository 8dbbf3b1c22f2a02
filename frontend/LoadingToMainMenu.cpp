/*
 * Adds up frame time from zero and asks for the main menu when the sum reaches the limit.
 */
#include "frontend/LoadingToMainMenu.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace {
void UnloadUnused() {
    tv::LogInfo("menu: unloading unused assets");
}
}  // namespace

TV_DEFINE_COMPONENT(LoadingToMainMenu)
void LoadingToMainMenu::Describe(tv::TypeBuilder<LoadingToMainMenu>& t) {
    t.Field("count", &LoadingToMainMenu::count).Field("timeCount", &LoadingToMainMenu::timeCount);
}

void LoadingToMainMenu::Start() {
    UnloadUnused();
}
void LoadingToMainMenu::OnDestroy() {
    UnloadUnused();
}

void LoadingToMainMenu::Update() {
    // Time decides, not the number of frames: steps of 0.5 s reach the limit on the fourth frame.
    timeCount += tv::GameTime().deltaTime();
    ++count;
    // Asked again each frame until it happens; repeated requests are harmless.
    if (timeCount >= 2) tv::LoadScene("MainMenu");
}
