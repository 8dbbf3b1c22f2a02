#pragma once
// The battle controller: the mode from the scene's name, bots spawned at the numbered points and
// topped up, kill counters, the freeze while paused, and the kill records when the scene closes.
#include <array>
#include <string>

#include "battle/BattleTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

class Game : public tv::Component {
    TV_COMPONENT(Game)
public:
    static inline thread_local tv::Ref<Game> mInstance;

    // Bot templates: clones are "Enemy1(Clone)".."Enemy4(Clone)" and "Friend(Clone)".
    tv::TemplateRef enemyBot1, enemyBot2, enemyBot3, enemyBot4;
    tv::TemplateRef enemyBot;  // the last random pick
    tv::TemplateRef friendBot;
    // Enemies kept in kill mode (team mode keeps 1.5 times as many enemies and this many friends).
    int32_t enemyBotNum = 5;
    BattleMode gameMode = BattleMode::Kill;
    int32_t IKillEnemyNum = 0;
    int32_t WeKillEnemyNumInTeamMode = 0;
    int32_t EnemyKillWeNumInTeamMode = 0;
    // "IsPause": shown while the battle runs.
    tv::Ref<tv::GameObject> goPause;
    // True while the battle is frozen: bots, bullets and the soldier's movement stand still.
    bool PauseState = false;
    // Kill-mode spawn points used in the current round robin.
    std::array<bool, 8> bRandomFlag{};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnModSelect(int32_t sTag);
    void OnGamePaused();
    void OnGameResume();
    void OnGameRestart();
    void OnGameMenu();
    void OnSendMsg(const std::string& sendmsg);

    void RandomEnemyBot();
    // Spawns; false when the spawn point or the template is missing.
    bool SpawnKillModeEnemy();
    bool SpawnTeamModeEnemy();
    bool SpawnFriend();
    // Counters grow through these so they stop at the largest 32-bit value.
    void AddIKill() { IKillEnemyNum = battle::SaturatingAdd(IKillEnemyNum, 1); }
    void AddWeKill() { WeKillEnemyNumInTeamMode = battle::SaturatingAdd(WeKillEnemyNumInTeamMode, 1); }
    void AddEnemyKill() { EnemyKillWeNumInTeamMode = battle::SaturatingAdd(EnemyKillWeNumInTeamMode, 1); }

private:
    void FollowUIEvents(bool on);
    void ShowPause(bool shown);
    bool SpawnAt(const tv::TemplateRef& t, int position);
    void StoreKills();
    bool stored_ = false;
};
