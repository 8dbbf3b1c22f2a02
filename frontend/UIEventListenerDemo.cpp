/*
 * Logs one line for each of six menu events. Start attaches the handlers to the events of
 * UIMenuDirector and OnDisable detaches them, both through Follow.
 */
#include "frontend/UIEventListenerDemo.h"

#include "frontend/UIMenuDirector.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(UIEventListenerDemo)
void UIEventListenerDemo::Describe(tv::TypeBuilder<UIEventListenerDemo>&) {}

void UIEventListenerDemo::Start() {
    Follow(true);
}
void UIEventListenerDemo::OnDisable() {
    Follow(false);
}

// One list serves both directions, so an event added here is attached and detached alike. The
// events belong to the UIMenuDirector class rather than to an instance, so no director has to
// exist when this runs.
void UIEventListenerDemo::Follow(bool on) {
    using D = UIEventListenerDemo;
    UIMenuDirector::OnGamePaused.Follow(on, this, &D::OnGamePaused);
    UIMenuDirector::OnGameMenu.Follow(on, this, &D::OnGameMenu);
    UIMenuDirector::OnGamePlay.Follow(on, this, &D::OnGamePlay);
    UIMenuDirector::OnGameRestart.Follow(on, this, &D::OnGameRestart);
    UIMenuDirector::OnGameResume.Follow(on, this, &D::OnGameResume);
    UIMenuDirector::OnModSelect.Follow(on, this, &D::OnModSelect);
}

void UIEventListenerDemo::OnGamePaused() {
    tv::LogInfo("Receive a game pause event.");
}
void UIEventListenerDemo::OnGameMenu() {
    tv::LogInfo("Receive a game menu event.");
}
void UIEventListenerDemo::OnGamePlay() {
    tv::LogInfo("Receive a Play event.");
}
void UIEventListenerDemo::OnGameRestart() {
    tv::LogInfo("Receive a game Restart event.");
}
void UIEventListenerDemo::OnGameResume() {
    tv::LogInfo("Receive a Resume event.");
}
// The handler must accept the event's argument to match its signature, though the log line leaves
// it out.
void UIEventListenerDemo::OnModSelect(int32_t) {
    tv::LogInfo("Receive a game Mod Select event.");
}
