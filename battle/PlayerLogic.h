#pragma once
// The player's soldier on "ExampleCharacter": health, lives, the 5 s respawn with its countdown,
// damage from bots, blasts and (local-network battle) other soldiers, and its kill count.
// A battle grants 11 deaths: the 11th ends it and freezes the battle. An online battle also ends
// when its round clock runs out.
#include <string>

#include "battle/BattleTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class PlayerLogic : public tv::Component {
    TV_COMPONENT(PlayerLogic)
public:
    static inline thread_local tv::Ref<PlayerLogic> mInstance;

    int32_t PeopleNum = 10;   // lives left; held at 10 in the local-network battle
    int32_t blood = 100;      // health; never below -1000
    double lastDateTime = 0;  // game time of the last death, in seconds
    int32_t killedNum = 0;
    int32_t deadNum = 0;
    tv::Ref<tv::GameObject> go;  // the "Seconds" label of the countdown
    bool bDied = false;
    tv::Ref<tv::GameObject> goDied;  // "IsDied"
    PlayerStatus mStatus = PlayerStatus::idle;
    tv::Ref<tv::GameObject> audioEnemyDie, audioBulletHit;
    WeaponType mWeaponType = WeaponType::Deagle;
    tv::Vector3 mFirePointPos;

    // The largest damage one hit may carry; anything outside 0..kMaxDamage is refused.
    static constexpr int32_t kMaxDamage = 1000;
    static constexpr int32_t kMinBlood = -1000;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PlayerDamage(int32_t damage);
    void PlayerDamageOnline(const std::string& damageS);
    // "attackerId@damage", from a networked soldier of the local-network battle.
    void PlayerDamageStrOnline(const std::string& damageInfo);
    void AddOneKill(const std::string& killTargetId);
    void addKilledNum();
    void GetMyFirePointPosOnline(tv::Vector3 pos);
    void RandomPosition();

    tv::Routine respawn(float seconds);
    tv::Routine bloodFlash();

private:
    void UpdateCountdown();
    void SetCountdownText(const std::string& text);
    void MoveToSpawn(int n);
    void Hurt(int32_t damage);
    // Freezes the battle behind the game-over panel, once.
    void EndBattle(const std::string& why);
    void HideRestart();
    bool over_ = false;
};
