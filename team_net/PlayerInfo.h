#pragma once
// One soldier of a team battle, and the one-line text every device sends of its own soldier five
// times a second: 18 fields joined by "_", numbers written and read without the locale.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace tv {
template <class S>
class RecordBuilder;
}

struct PlayerInfo {
    int32_t mHp = 0;
    int32_t mWeaponType = 1;  // a WeaponType of the soldier
    int32_t mStatus = 1;      // a PlayerStatus: idle 1, walk 2, fire 3, dead 4, knifeFire 5
    tv::Vector3 mPosition;
    tv::Quaternion mBodyRotation{0, 0, 0, 0};
    tv::Quaternion mGunRotation{0, 0, 0, 0};
    // The relay's player number as decimal text; "null" marks a free slot.
    std::string mId = "null";
    int32_t mTeam = 0;            // TeamType
    int32_t mConnnectStatus = 1;  // ConnectStatus
    std::string mNickName = "PlayerX";
    tv::Vector3 mFirePointPos;
    int32_t mKillNum = 0;
    int32_t mDeadNum = 0;
    // Seconds of the round elapsed as that device counts them.
    float mGameRoundTime = 0;
    // Wire positions 15 to 18 carry the stored levels "AK", "M4", "Deagle", "Rifle" in this order.
    int32_t mGunLv_MP5KA4 = 1;
    int32_t mGunLv_STW25 = 1;
    int32_t mGunLv_Deagle = 1;
    int32_t mGunLv_M87T = 1;

    PlayerInfo() = default;
    explicit PlayerInfo(std::string id) : mId(std::move(id)) {}
    PlayerInfo(std::string id, std::string nickName) : mId(std::move(id)), mNickName(std::move(nickName)) {}

    std::string ParsePlayerInfoToString() const;
    // Appends the text to `out`, so the sending loop reuses one buffer.
    void AppendPlayerInfoString(std::string& out) const;
    // All or nothing: on a wrong field count or any unreadable number the record is unchanged and
    // the answer is false. `why`, when given, names the unreadable field; a wrong count leaves it
    // empty (that failure is silent).
    bool ParseStringToPlayerInfo(std::string_view str, std::string* why = nullptr);
    bool free() const { return mId == "null"; }

    bool operator==(const PlayerInfo&) const = default;
    static void DescribeRecord(tv::RecordBuilder<PlayerInfo>& r);
};
