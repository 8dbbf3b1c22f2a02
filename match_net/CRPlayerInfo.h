#pragma once
// One player of a cops-and-robbers match, and the one-line text every device sends of its own
// player five times a second.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

enum class CRConnectStatus : int32_t {
    Nil = 1,
    ConnectedToServer = 2,
    Ready = 3,
    WaitForOtherPlayers = 4,
    InGame = 5,
    EndGame = 6,
    DisconnectedToServer = 7,
};
enum class CRServerOrClient : int32_t { Server = 0, Client = 1 };
enum class CRTeamType : int32_t { Nil = 0, Cop = 1, Robber = 2 };
enum class CRSurvivalStatus : int32_t { Alive = 1, Dead = 2 };
enum class CRHandheldStatus : int32_t {
    Hand = 0,
    Club = 1,
    Sword = 2,
    Bow = 3,
    Ladder = 4,
    Valve = 5,
    Bomb = 6
};
enum class CRMultiMode : int32_t { LocalWiFi = 0, CloudOnline = 1 };
enum class CRActionStatus : int32_t {
    Idle = 0,
    Walk = 1,
    IdleAttack = 2,
    WalkAttack = 3,
    Jump = 4,
    Onladder = 5,
    SitDown = 6,
    Crouch = 7,
    PushUp = 8,
    Dance = 9,
    Happy = 10,
    Hug = 11,
    SitDownComplete = 12,
    CrouchComplete = 13,
    PushupComplete = 14,
    HugComplete = 15,
    IdleAttackComplete = 16,
    WalkAttackComplete = 17,
};

// The fields as a copyable value: free slots of the session manager, received texts and the
// component below all share it.
struct CRPlayerInfoRecord {
    int32_t mHp = 0;
    int32_t mWeaponType = 0;
    int32_t mStatus = 1;
    tv::Vector3 mPosition;
    tv::Quaternion mBodyRotation{0, 0, 0, 0};
    tv::Quaternion mGunRotation{0, 0, 0, 0};
    std::string mId = "null";
    int32_t mTeam = 0;
    int32_t mConnnectStatus = 1;
    std::string mNickName = "PlayerX";
    tv::Vector3 mFirePointPos;
    int32_t mKillNum = 0;
    int32_t mDeadNum = 0;
    float mGameRoundTime = 0;
    int32_t mActionStatus = 0;
    int32_t mServerOrClient = 1;
    int32_t mWinOrLose = 255;
    int32_t mThemeType = 0;
    std::string mSkinName = "Skin_1";
    bool mCaptainReady = false;
    bool mPilotReady = false;
    int32_t mGameOverAnimationtType = 0;

    CRPlayerInfoRecord() = default;
    explicit CRPlayerInfoRecord(std::string id) : mId(std::move(id)) {}
    CRPlayerInfoRecord(std::string id, std::string nickName)
        : mId(std::move(id)), mNickName(std::move(nickName)) {}

    std::string ParsePlayerInfoToString() const;
    // Appends the text to `out`, so a sender can reuse one buffer.
    void AppendPlayerInfoString(std::string& out) const;
    // All or nothing: on any malformed field the record keeps what it had and the answer is false.
    bool ParseStringToPlayerInfo(std::string_view str);
    // Field 7 alone; empty when the text has fewer than 7 fields.
    static std::string ParsePlayerIdFromString(std::string_view str);
    void UpdateMySelf(const CRPlayerInfoRecord& newInfo) { *this = newInfo; }

    bool operator==(const CRPlayerInfoRecord&) const = default;
};

// The record on the local player object and on each remote avatar.
class CRPlayerInfo : public tv::Component, public CRPlayerInfoRecord {
    TV_COMPONENT(CRPlayerInfo)
public:
    CRPlayerInfo() = default;
    explicit CRPlayerInfo(std::string id) : CRPlayerInfoRecord(std::move(id)) {}
    CRPlayerInfo(std::string id, std::string nickName)
        : CRPlayerInfoRecord(std::move(id), std::move(nickName)) {}
};
