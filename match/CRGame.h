#pragma once
// The match controller of a prison map: the match state, the entrance portal, placing the local
// player when the entrance opens, the end of the round, restarts, respawns and chat lines.
#include <string>
#include <vector>

#include "match/CRTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class CRGame : public tv::Component {
    TV_COMPONENT(CRGame)
public:
    static inline thread_local tv::Ref<CRGame> mInstance;

    CRGameState m_Gamestate = CRGameState::InGame;
    std::vector<tv::Ref<tv::GameObject>> goDoors;
    tv::Ref<tv::GameObject> goEntranceDoor;
    tv::Vector3 entranceDoorPosition;
    bool bDisplayEdoor = false;
    bool bColliderDoor = false;
    tv::Vector3 m_InitCopPosition;
    std::string m_WinAudio;
    std::string m_LoseAudio;
    std::string m_BoatSailAudio;
    std::string m_JailOnfireAudio;
    // True until this device has pressed the lobby's start button.
    bool bStartButton = true;
    // The end-of-round pause; the restart button's loading screen follows it too.
    float m_WaitTime = 4.5f;

    void Awake() override { Init(); }
    void Update() override;
    void OnDisable() override;

    void Init();
    void InitUIEvent();

    void OnGameOver();
    void OnGamePaused();
    void OnGamePlay();
    void OnGameRestart();
    void OnGameResume();
    void OnCRStart();
    void OnCRRestart();
    void OnRespawn();
    void OnSendMsg(const std::string& sendmsg);

    tv::Routine displayWinOrLose();
    tv::Routine reStart();
    void RestartWithNoWaitation();
    void stopSynData();
    void playWinAudio();
    void playLoseAudio();
    void playBoatSailAudio();
    void playJailOnfire();

private:
    void FollowUIEvents(bool on);
    void PlayOnce(const std::string& clip);
    // The end sequence runs once per scene load, whatever the hub's events do to the state after.
    bool endSequenceStarted_ = false;
};
