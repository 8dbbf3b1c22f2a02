/*
 * Runs one battle scene. Awake publishes mInstance, reads the mode from the scene's name and
 * subscribes to the menu events; Start places the first bots, and Update tops them up by counting
 * tagged objects. Pausing is a flag, PauseState, which the bots, bullets and soldier read through
 * mInstance in their own updates. Kills gathered during the round are written to the preferences
 * when the object is destroyed.
 */
#include "battle/Game.h"

#include "battle/BattleNetLink.h"
#include "battle/BattleUtil.h"
#include "battle/PlayerLogic.h"
#include "frontend/UIMenuDirector.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"
#include "profile/WordFilter.h"

TV_DEFINE_COMPONENT(Game)
void Game::Describe(tv::TypeBuilder<Game>& t) {
    t.Field("enemyBot1", &Game::enemyBot1)
        .Field("enemyBot2", &Game::enemyBot2)
        .Field("enemyBot3", &Game::enemyBot3)
        .Field("enemyBot4", &Game::enemyBot4)
        .Field("enemyBot", &Game::enemyBot)
        .Field("friendBot", &Game::friendBot)
        .Field("enemyBotNum", &Game::enemyBotNum)
        .Field("gameMode", &Game::gameMode)
        .Field("IKillEnemyNum", &Game::IKillEnemyNum)
        .Field("WeKillEnemyNumInTeamMode", &Game::WeKillEnemyNumInTeamMode)
        .Field("EnemyKillWeNumInTeamMode", &Game::EnemyKillWeNumInTeamMode)
        .Field("goPause", &Game::goPause)
        .Field("PauseState", &Game::PauseState)
        .Field("bRandomFlag", &Game::bRandomFlag)
        .Method("OnModSelect", &Game::OnModSelect)
        .Method("OnGamePaused", &Game::OnGamePaused)
        .Method("OnGameResume", &Game::OnGameResume)
        .Method("OnGameRestart", &Game::OnGameRestart)
        .Method("OnGameMenu", &Game::OnGameMenu)
        .Method("OnSendMsg", &Game::OnSendMsg);
}

namespace {
constexpr const char* kSpawnPath = "EnemyPositionBloodMap/EnemyPosition";
}

void Game::Awake() {
    mInstance = this;
    goPause = tv::Find("IsPause");
    ShowPause(true);
    PauseState = false;
    enemyBotNum = 6;
    // Set before Start, which chooses the opening bots by it.
    gameMode = battle::ModeFromSceneName(tv::CurrentSceneName());
    FollowUIEvents(true);
    bRandomFlag.fill(false);
}

// One list serves both subscribing and unsubscribing, so an event added here is also released in
// OnDisable.
void Game::FollowUIEvents(bool on) {
    UIMenuDirector::OnModSelect.Follow(on, this, &Game::OnModSelect);
    UIMenuDirector::OnGamePaused.Follow(on, this, &Game::OnGamePaused);
    UIMenuDirector::OnGameResume.Follow(on, this, &Game::OnGameResume);
    UIMenuDirector::OnGameRestart.Follow(on, this, &Game::OnGameRestart);
    UIMenuDirector::OnGameMenu.Follow(on, this, &Game::OnGameMenu);
    UIMenuDirector::OnSendMsg.Follow(on, this, &Game::OnSendMsg);
}

void Game::OnDisable() {
    FollowUIEvents(false);
}

void Game::OnDestroy() {
    // The counters and the mode are still this round's here, and StoreKills needs both.
    StoreKills();
    // Cleared only if it still points here, so a newer Game that has already taken the place is
    // kept.
    if (mInstance == this) mInstance = nullptr;
}

void Game::StoreKills() {
    // The total is added to, so a second run would count the same kills twice.
    if (stored_) return;
    stored_ = true;
    const char* best = nullptr;
    const char* total = nullptr;
    if (gameMode == BattleMode::Kill) {
        best = "KillModeSingleRoundKilling";
        total = "KillModeTotalKilling";
    } else if (gameMode == BattleMode::Team) {
        best = "TeamModeSingleRoundKilling";
        total = "TeamModeTotalKilling";
    } else {
        // Modes other than Kill and Team keep no records.
        return;
    }
    tv::Prefs& prefs = tv::Device::Current().prefs();
    // The best only rises while the total adds up: with a best of 12 and a total of 100, a round
    // of 9 kills leaves 12 and makes 109.
    if (prefs.GetInt(best, 0) < IKillEnemyNum) prefs.SetInt(best, IKillEnemyNum);
    prefs.SetInt(total, battle::SaturatingAdd(prefs.GetInt(total, 0), IKillEnemyNum));
}

void Game::ShowPause(bool shown) {
    battle::ShowRenderer(goPause.get(), shown);
}

// Leaves its pick in enemyBot, which the callers pass on to SpawnAt; calling SpawnAt without it
// repeats the last type.
void Game::RandomEnemyBot() {
    switch (tv::GameRandom().RangeInclusive(1, 4)) {
        case 1:
            enemyBot = enemyBot1;
            break;
        case 2:
            enemyBot = enemyBot2;
            break;
        case 3:
            enemyBot = enemyBot3;
            break;
        default:
            enemyBot = enemyBot4;
            break;
    }
}

bool Game::SpawnAt(const tv::TemplateRef& t, int position) {
    // The number completes the object's name, so position 3 looks for "EnemyPosition3" under the
    // map object.
    tv::GameObject* at = tv::Find(kSpawnPath + std::to_string(position));
    if (!at || !t) return false;
    return tv::Instantiate(t, at->transform()->position(), tv::Quaternion::Identity()) != nullptr;
}

bool Game::SpawnKillModeEnemy() {
    // Takes the lowest unused point, so calls go through points 1 to 8 in order. When all eight
    // are used the flags are cleared and point 1 comes next.
    int i = 0;
    while (i < 8 && bRandomFlag[i]) ++i;
    if (i == 8) {
        bRandomFlag.fill(false);
        i = 0;
    }
    // Marked before spawning, so a missing point is passed over on the next call instead of being
    // tried forever.
    bRandomFlag[i] = true;
    RandomEnemyBot();
    return SpawnAt(enemyBot, i + 1);
}

bool Game::SpawnTeamModeEnemy() {
    int n = tv::GameRandom().RangeInclusive(1, 4);
    RandomEnemyBot();
    // Turns 1 to 4 into points 5 to 8, the enemies' side; friends use points 1 to 4.
    return SpawnAt(enemyBot, n + 4);
}

bool Game::SpawnFriend() {
    return SpawnAt(friendBot, tv::GameRandom().RangeInclusive(1, 4));
}

void Game::Start() {
    if (gameMode == BattleMode::Team) {
        // Four enemies and four friends open the round; Update brings them up to their full
        // numbers one at a time.
        for (int p = 5; p <= 8; ++p) {
            RandomEnemyBot();
            SpawnAt(enemyBot, p);
        }
        for (int p = 1; p <= 4; ++p) SpawnAt(friendBot, p);
    } else if (gameMode == BattleMode::Kill) {
        for (int p = 1; p <= 2; ++p) {
            RandomEnemyBot();
            SpawnAt(enemyBot, p);
        }
    }
}

void Game::Update() {
    if (gameMode == BattleMode::LocalOnline) return;
    int64_t frame = tv::GameTime().frameCount();
    // The scene is searched for blood on every 30th frame only, and what it finds goes 2 s later.
    if (frame % 30 == 0)
        for (tv::GameObject* blood : tv::FindGameObjectsWithTag("BloodTag"))
            if (!blood->destroyRequested()) tv::Destroy(blood, 2);

    if (PlayerLogic* p = PlayerLogic::mInstance.get(); p && p->PeopleNum < 0) {
        // Back to 0 so this branch runs once; left below zero, it would freeze the battle again
        // right after a resume.
        p->PeopleNum = 0;
        ShowPause(false);
        PauseState = true;
        return;
    }
    if (gameMode == BattleMode::Kill && frame % 50 == 0) {
        // At most one bot arrives per 50 frames, so losses are refilled gradually.
        if (static_cast<int>(tv::FindGameObjectsWithTag("EnemyTag").size()) < enemyBotNum)
            SpawnKillModeEnemy();
    } else if (gameMode == BattleMode::Team && frame % 10 == 0) {
        // Multiplied before dividing to get 1.5 times in whole numbers: 6 gives 9, and 5 would
        // give 7.
        if (static_cast<int>(tv::FindGameObjectsWithTag("EnemyTag").size()) < enemyBotNum * 3 / 2)
            SpawnTeamModeEnemy();
        if (static_cast<int>(tv::FindGameObjectsWithTag("FriendTag").size()) < enemyBotNum) SpawnFriend();
    }
}

// Changes the mode of the running battle without touching the bots present. Update's top-up and
// the record chosen by StoreKills follow the new mode; a number not listed leaves it as it was.
void Game::OnModSelect(int32_t sTag) {
    switch (sTag) {
        case 1:
            gameMode = BattleMode::Kill;
            break;
        case 2:
            gameMode = BattleMode::Team;
            break;
        case 4:
            gameMode = BattleMode::LocalOnline;
            break;
        case 5:
            gameMode = BattleMode::SinglePlayer;
            break;
        case 6:
            gameMode = BattleMode::Zarn;
            break;
        default:
            break;
    }
}

void Game::OnGamePaused() {
    ShowPause(false);
    // Nothing here stops the clock, so a component that should freeze has to test this flag
    // itself.
    PauseState = true;
}

void Game::OnGameResume() {
    ShowPause(true);
    PauseState = false;
}

void Game::OnGameRestart() {
    tv::LoadScene(tv::CurrentSceneName());
}

void Game::OnGameMenu() {}

void Game::OnSendMsg(const std::string& sendmsg) {
    // Filtered before the branch, so the sent and the local line both carry the filtered text.
    std::string filtered = WordFilter::FilterIfPresent(sendmsg);
    if (BattleNetLink* link = BattleNetLink::Current()) {
        link->BroadcastMessageOnline(link->GetMyNickName() + " : " + filtered);
        return;
    }
    // No session in this scene: the line shows here only.
    std::string line = UserDataKit::GetMyNickName() + " : " + filtered;
    if (tv::GameObject* chat = tv::Find("ChatText"))
        if (auto* label = chat->GetComponent<tv::UILabel>())
            label->SetText(label->text().empty() ? line : label->text() + "\n" + line);
    tv::LogInfo("chat: " + line);
}
