/*
 * Runs a prison round by polling. Update reads the multiplayer manager each frame:
 * mEDoorOpenOrClose at 0 moves the portal into place, at 1 places the local player by role, and
 * mAllIsGameEnd starts the end sequence. Flags latch these steps so that they do not repeat, and
 * the scene reload that ends a round brings a new controller with the flags down. Menu hub events,
 * followed from Init until OnDisable, arrive beside this and change the match state, respawn the
 * player, send chat or schedule the reload.
 */
#include "match/CRGame.h"

#include "frontend/UIMenuDirector.h"
#include "frontend/UIMenuDirectorExt.h"
#include "match/CRExampleSkin.h"
#include "match/CRPlayer.h"
#include "match/CRSpwan.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "profile/UserData.h"
#include "profile/WordFilter.h"

template <>
struct tv::EnumNames<CRGameState> {
    static constexpr std::array<const char*, 3> names = {"InGame", "GamePause", "GameOver"};
};

TV_DEFINE_COMPONENT(CRGame)
void CRGame::Describe(tv::TypeBuilder<CRGame>& t) {
    // The two routine names are the same strings that StartCoroutine is given further down, so a
    // rename has to change both places.
    t.Field("m_Gamestate", &CRGame::m_Gamestate)
        .Field("goDoors", &CRGame::goDoors)
        .Field("goEntranceDoor", &CRGame::goEntranceDoor)
        .Field("entranceDoorPosition", &CRGame::entranceDoorPosition)
        .Field("bDisplayEdoor", &CRGame::bDisplayEdoor)
        .Field("bColliderDoor", &CRGame::bColliderDoor)
        .Field("m_InitCopPosition", &CRGame::m_InitCopPosition)
        .Field("m_WinAudio", &CRGame::m_WinAudio)
        .Field("m_LoseAudio", &CRGame::m_LoseAudio)
        .Field("m_BoatSailAudio", &CRGame::m_BoatSailAudio)
        .Field("m_JailOnfireAudio", &CRGame::m_JailOnfireAudio)
        .Field("bStartButton", &CRGame::bStartButton)
        .Field("m_WaitTime", &CRGame::m_WaitTime)
        .Method("OnGameOver", &CRGame::OnGameOver)
        .Method("OnGamePaused", &CRGame::OnGamePaused)
        .Method("OnGamePlay", &CRGame::OnGamePlay)
        .Method("OnGameRestart", &CRGame::OnGameRestart)
        .Method("OnGameResume", &CRGame::OnGameResume)
        .Method("OnCRStart", &CRGame::OnCRStart)
        .Method("OnCRRestart", &CRGame::OnCRRestart)
        .Method("OnRespawn", &CRGame::OnRespawn)
        .Method("OnSendMsg", &CRGame::OnSendMsg)
        .Routine("displayWinOrLose", &CRGame::displayWinOrLose)
        .Routine("reStart", &CRGame::reStart);
}

namespace {
CRPlayerInfo* MyPlayerInfo() {
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    return mgr ? mgr->myPlayerInfo.get() : nullptr;
}

// A missing object gives a default vector instead of an error, so a map without the marker still
// loads.
tv::Vector3 PositionOf(const char* path) {
    tv::GameObject* go = tv::Find(path);
    return go ? go->transform()->position() : tv::Vector3{};
}
}  // namespace

// Runs from Awake. The two spawn markers are read once as plain positions, so moving them later in
// the round has no effect on the portal or the cop.
void CRGame::Init() {
    mInstance = this;
    m_Gamestate = CRGameState::InGame;
    goDoors.clear();
    for (tv::GameObject* door : tv::FindGameObjectsWithTag("Door")) goDoors.emplace_back(door);
    goEntranceDoor = tv::Find("Portal/Entrance");
    entranceDoorPosition = PositionOf("SpawnPosition/EntrancePosition");
    m_InitCopPosition = PositionOf("SpawnPosition/PositionCop");
    bDisplayEdoor = false;
    bColliderDoor = false;
    bStartButton = true;
    m_WaitTime = 4.5f;
    InitUIEvent();
}

void CRGame::InitUIEvent() {
    FollowUIEvents(true);
}

void CRGame::OnDisable() {
    FollowUIEvents(false);
}

// Both following and unfollowing go through this one list, so a handler added here is also
// released in OnDisable.
void CRGame::FollowUIEvents(bool on) {
    UIMenuDirector::OnGameOver.Follow(on, this, &CRGame::OnGameOver);
    UIMenuDirector::OnGamePaused.Follow(on, this, &CRGame::OnGamePaused);
    UIMenuDirector::OnGamePlay.Follow(on, this, &CRGame::OnGamePlay);
    UIMenuDirector::OnGameRestart.Follow(on, this, &CRGame::OnGameRestart);
    UIMenuDirector::OnGameResume.Follow(on, this, &CRGame::OnGameResume);
    UIMenuDirector::OnCRRestart.Follow(on, this, &CRGame::OnCRRestart);
    UIMenuDirector::OnRespawn.Follow(on, this, &CRGame::OnRespawn);
    UIMenuDirector::OnSendMsg.Follow(on, this, &CRGame::OnSendMsg);
    UIMenuDirector::OnCRStart.Follow(on, this, &CRGame::OnCRStart);
}

void CRGame::Update() {
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    if (!mgr) return;

    // The portal shows once the server player is chosen and never moves back.
    if (!bDisplayEdoor && mgr->mEDoorOpenOrClose == 0) {
        // The flag goes up even if the map has no portal object, so this block does not run again
        // every frame.
        if (auto* door = goEntranceDoor.get()) door->transform()->SetPosition(entranceDoorPosition);
        bDisplayEdoor = true;
    }

    // Someone went through the portal: place the local player once.
    if (!bColliderDoor && mgr->mEDoorOpenOrClose == 1) {
        // The flag is raised only inside the two role branches. While the player does not exist
        // yet, or is neither robber nor cop, the block is tried again on the next frame, so a role
        // that arrives late still gets its placement.
        CRPlayer* player = CRPlayer::mInstance.get();
        tv::GameObject* body = mgr->myPlayerObj.get();
        if (player && player->m_Playertype == CRPlayerType::PlayerRobber) {
            player->InitProp();
            if (body && CRSpwan::mInstance) CRSpwan::mInstance->PlaceRobber(*body->transform());
            bColliderDoor = true;
        } else if (player && player->m_Playertype == CRPlayerType::PlayerCop) {
            player->InitProp();
            if (body) body->transform()->SetPosition(m_InitCopPosition);
            bColliderDoor = true;
        }
    }

    // Requires InGame, so an end reported while the match is paused waits until the state returns
    // to InGame. The private flag is needed as well, because a later resume or play event sets
    // InGame again while mAllIsGameEnd may still be true.
    if (m_Gamestate == CRGameState::InGame && mgr->mAllIsGameEnd && !endSequenceStarted_) {
        endSequenceStarted_ = true;
        StartCoroutine(displayWinOrLose(), "displayWinOrLose");
        m_Gamestate = CRGameState::GameOver;
    }
}

void CRGame::OnGameOver() {
    m_Gamestate = CRGameState::GameOver;
}
void CRGame::OnGamePaused() {
    m_Gamestate = CRGameState::GamePause;
}
void CRGame::OnGamePlay() {
    m_Gamestate = CRGameState::InGame;
}
void CRGame::OnGameRestart() {
    m_Gamestate = CRGameState::InGame;
}
void CRGame::OnGameResume() {
    m_Gamestate = CRGameState::InGame;
}
void CRGame::OnCRStart() {
    bStartButton = false;
}
void CRGame::OnCRRestart() {
    StartCoroutine(reStart(), "reStart");
}

// Moves the player first, then resets life state, health and fall time. Clearing characterChoose
// makes the skin component choose the hands again.
void CRGame::OnRespawn() {
    CRPlayer* player = CRPlayer::mInstance.get();
    if (!player) return;
    // Always a robber's spawn point, whatever the role.
    if (CRSpwan::mInstance) CRSpwan::mInstance->PlaceRobber(*player->transform());
    player->m_Lifestate = CRLifeState::Live;
    player->m_Blood = 100;
    player->lastFallTime = -1;
    if (CRExampleSkin::mInstance) CRExampleSkin::mInstance->characterChoose = false;
}

// Only the typed text passes the word filter, then the nickname is put in front: nickname Ann and
// text hi give "Ann : hi".
void CRGame::OnSendMsg(const std::string& sendmsg) {
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    if (!mgr) return;
    mgr->BroadcastMessageOnline(mgr->GetMyNickName() + " : " + WordFilter::FilterIfPresent(sendmsg));
}

// Waits out the closing shot, then either reloads at once or shows the result. The length depends
// on how the round ended: 4.5 seconds normally, 7.5 for the bomb, 12.5 for the boat. It is kept in
// m_WaitTime because reStart reads it too.
tv::Routine CRGame::displayWinOrLose() {
    m_WaitTime = 4.5f;
    if (CRPlayerInfo* info = MyPlayerInfo()) {
        auto type = static_cast<CRGameOverAnimationType>(info->mGameOverAnimationtType);
        if (type == CRGameOverAnimationType::GameOverBombExplosion) {
            m_WaitTime = 7.5f;
            playJailOnfire();
        } else if (type == CRGameOverAnimationType::GameOverDriveBoat) {
            m_WaitTime = 12.5f;
            playBoatSailAudio();
        }
    }
    co_await tv::WaitSeconds{m_WaitTime};

    // Still true means that start was not pressed on this device, so the result panel is skipped
    // and the scene reloads directly.
    if (bStartButton) {
        RestartWithNoWaitation();
        co_return;
    }
    if (UIMenuDirectorExt::mInstance) UIMenuDirectorExt::mInstance->CRDiePanelPushEvent();
    // Fetched again instead of kept from before the wait, since the player info can disappear
    // while the routine is suspended.
    CRPlayerInfo* info = MyPlayerInfo();
    if (!info) co_return;
    // Here 1 is a loss and 0 a win. Any other value shows no result, although the die panel event
    // has already gone out.
    int result = info->mWinOrLose;
    if (result == 1) {
        stopSynData();
        if (UIMenuDirectorExt::mInstance) UIMenuDirectorExt::mInstance->CRGameOverEvent(1);
        // Set again because hub events may have changed the state during the wait.
        m_Gamestate = CRGameState::GameOver;
        playLoseAudio();
    } else if (result == 0) {
        UserDataController::AddOneVictoryRoundNum();
        stopSynData();
        if (UIMenuDirectorExt::mInstance) UIMenuDirectorExt::mInstance->CRGameOverEvent(0);
        m_Gamestate = CRGameState::GameOver;
        playWinAudio();
    }
}

// Adds half a second to the current m_WaitTime, so a restart comes after 5 seconds normally, 8
// after the bomb and 13 after the boat.
tv::Routine CRGame::reStart() {
    co_await tv::WaitSeconds{m_WaitTime + 0.5f};
    RestartWithNoWaitation();
}

void CRGame::RestartWithNoWaitation() {
    // Marked before the load is requested, so the manager already knows that the coming scene is a
    // new round.
    if (CRMultiplayerManager::mInstance) CRMultiplayerManager::mInstance->isRestartNewRound = true;
    tv::LoadScene(tv::CurrentSceneIndex());
}

void CRGame::stopSynData() {
    if (CRMultiplayerManager::mInstance) CRMultiplayerManager::mInstance->StopSynAction();
}

// Without an audio source on this object the clip is skipped silently.
void CRGame::PlayOnce(const std::string& clip) {
    if (auto* source = gameObject()->GetComponent<tv::AudioSource>()) source->PlayOneShot(clip);
}
void CRGame::playWinAudio() {
    PlayOnce(m_WinAudio);
}
void CRGame::playLoseAudio() {
    PlayOnce(m_LoseAudio);
}
void CRGame::playBoatSailAudio() {
    PlayOnce(m_BoatSailAudio);
}
void CRGame::playJailOnfire() {
    PlayOnce(m_JailOnfireAudio);
}
