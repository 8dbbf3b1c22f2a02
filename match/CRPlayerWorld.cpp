// The local player's part in the prison world: the bomb, the end-of-round cameras and the cop's
// portal button.
#include "match/CRGame.h"
#include "match/CRPlayer.h"
#include "match/CRPortal.h"
#include "match/CRSession.h"
#include "match/CRWorldState.h"
#include "match_net/CRPlayerInfo.h"
#include "match_net/CRSynEvent.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"

namespace {
using Color = UtilityClass::ColorType;
constexpr int32_t kPropBomb = static_cast<int32_t>(CRPropType::PropBomb);
constexpr float kBombSeconds = 15;

// A path that is not in the scene, or an object without a camera, is skipped silently.
void SwitchCamera(const char* path, bool on) {
    if (tv::GameObject* go = tv::Find(path))
        if (auto* cam = go->GetComponent<tv::Camera>()) cam->SetEnabled(on);
}

// The HUD director's object: the one carrying it, found by its type name.
tv::GameObject* FindWithComponent(std::string_view type) {
    // Walks all objects with a stack instead of recursion and takes the last child first, so with
    // several matches the one returned need not be the first in scene order. An object that is not
    // active in the hierarchy is never returned.
    std::vector<tv::GameObject*> todo = tv::CurrentWorld().Roots();
    while (!todo.empty()) {
        tv::GameObject* go = todo.back();
        todo.pop_back();
        if (go->activeInHierarchy() && go->GetComponent(type)) return go;
        for (tv::Transform* c : go->transform()->children()) todo.push_back(c->gameObject());
    }
    return nullptr;
}
}  // namespace

void CRPlayer::HandleBomb(int32_t proptype) {
    // Every role other than cop takes the install branch.
    if (m_Playertype == CRPlayerType::PlayerCop)
        UninstallBomb(proptype);
    else
        InstallBomb(proptype);
}

void CRPlayer::InstallBomb(int32_t proptype) {
    if (proptype != kPropBomb) return;
    // A second bomb on an armed one would only waste it and restart nobody's clock.
    if (CRWorldState::IsBombInstalled()) return;
    CRSTProp& slot = m_STProps[kPropBomb];
    // The count is checked and lowered before the event is raised, so each install costs one bomb
    // and an empty slot does nothing.
    if (slot.PropNum <= 0) return;
    slot.PropNum -= 1;
    CRSynEvent::GenBombInstall(true);
    crsession::Broadcast("Bomb is ready, it will explode in 15 seconds!", Color::Red);
}

void CRPlayer::UninstallBomb(int32_t proptype) {
    if (proptype != kPropBomb) return;
    // Whether a bomb is installed is read before the event is raised, so only a real removal is
    // announced; the event itself goes out either way.
    if (CRWorldState::IsBombInstalled()) crsession::Broadcast("Cop uninstall the bomb!", Color::Red);
    CRSynEvent::GenBombInstall(false);
}

void CRPlayer::BombCountDown() {
    CRGame* game = CRGame::mInstance.get();
    if (!game || game->m_Gamestate != CRGameState::InGame) return;
    if (!CRWorldState::IsBombInstalled()) {
        // Removing the bomb resets the clock, so a bomb installed later gets the full 15 seconds.
        m_BombTimeCount = 0;
        return;
    }
    // True only on the frame that crosses the limit, as when 14.99 grows by 0.02 to 15.01. The
    // result is requested on every later frame as well, but the message goes out once.
    const bool wasBelow = m_BombTimeCount < kBombSeconds;
    m_BombTimeCount += tv::GameTime().deltaTime();
    if (m_BombTimeCount < kBombSeconds) return;
    const bool cop = m_Playertype == CRPlayerType::PlayerCop;
    // The cop gets 1 and the robbers 0, the reverse of the time-out in Update.
    crsession::DecideResult(cop ? 1 : 0, static_cast<int>(CRGameOverAnimationType::GameOverBombExplosion));
    if (cop && wasBelow) crsession::Broadcast("Jail is on fire! Jail break successfully!", Color::Red);
}

void CRPlayer::UpdateCamera() {
    if (m_ChangeCamera) return;
    const CRPlayerInfo* info = crsession::MyInfo();
    if (!info) return;
    // Reads the recorded ending instead of being called by whatever caused it; while the type is
    // neither boat nor bomb, the check simply repeats next frame.
    const auto type = static_cast<CRGameOverAnimationType>(info->mGameOverAnimationtType);
    if (type == CRGameOverAnimationType::GameOverDriveBoat) DisplayDriveBoatAnimation();
    if (type == CRGameOverAnimationType::GameOverBombExplosion) DisplayJailDestoryAnimation();
}

namespace {
// Turns off both player cameras before the ending's camera goes on, so they do not keep drawing
// alongside it.
void ShowEndCamera(const char* camera) {
    SwitchCamera("ExampleCharacter/LookObject/Main Camera/Weapon Camera", false);
    SwitchCamera("ExampleCharacter/LookObject/Main Camera", false);
    SwitchCamera(camera, true);
}
}  // namespace

void CRPlayer::DisplayDriveBoatAnimation() {
    ShowEndCamera("AnimationCamera/BoatCamera");
    // Stops UpdateCamera from switching the cameras again on later frames.
    m_ChangeCamera = true;
}

void CRPlayer::DisplayJailDestoryAnimation() {
    ShowEndCamera("AnimationCamera/BombCamera");
    m_ChangeCamera = true;
}

void CRPlayer::DisplayCopPortalButton() {
    if (m_DisplayCopPortalButton || crsession::EntranceDoorState() != 1) return;
    if (m_Playertype == CRPlayerType::PlayerCop)
        if (tv::GameObject* hud = FindWithComponent("UICRSceneDirector")) hud->SendMessage("ShowTransmitBtnEvent", true);
    // Set for robbers too, and even if no HUD was found, so the walk through the whole world
    // happens at most once.
    m_DisplayCopPortalButton = true;
}

void CRPlayer::GotoPortalHouse() {
    // If the house cannot be found now, the position stored by Init is used.
    if (tv::GameObject* house = tv::Find("SpawnPosition/CopPortalPosition/CopPortalHousePosition"))
        m_CopPortalPosition = house->transform()->position();
    crportal::Teleport(gameObject(), m_CopPortalPosition);
}
