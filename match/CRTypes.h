/*
 * Shared enums and one record, with the numbers written out because other code uses them as plain
 * integers. CRProp takes a prop type as a table slot, cravatar::Follow casts a received action to
 * playerActionState, and CRPropBox compares box ids with a limit. Add members at free numbers and
 * leave the existing ones where they are.
 */
#pragma once
// The vocabulary of the cops-and-robbers match: states, roles, props and the numbered objects of the
// prison maps.
#include <cstdint>
#include <string>

#include "platform/core/Fields.h"

enum class CRGameState : int32_t { InGame = 0, GamePause = 1, GameOver = 2 };
// Prop boxes reuse it: Live not yet opened, Died opened.
enum class CRLifeState : int32_t { Live = 0, Died = 1, Null = 2 };
enum class CRPlayerType : int32_t { PlayerCop = 0, PlayerRobber = 1 };
enum class CRRobberType : int32_t { RobberType1 = 0, RobberType2 = 1, RobberType3 = 2, RobberType4 = 3 };
// These values pick the model column in CRThemeWeaponSelect, which ignores themes outside 0 to 2.
enum class CRThemeType : int32_t { ThemeNormal = 0, ThemeChristmas = 1, ThemePirate = 2 };
// DecideResult treats a negative animation type as "leave it alone", so members must stay at 0 or
// above.
enum class CRGameOverAnimationType : int32_t {
    GameOverNormal = 0,
    GameOverDriveBoat = 1,
    GameOverBombExplosion = 2
};
// Open is 0 here, while crsession::EntranceDoorState uses 0 for closed and 1 for open; never cast
// one into the other.
enum class CRDoorState : int32_t { DoorOpen = 0, DoorClose = 1 };
enum class CRDoorValveState : int32_t { DoorValveDown = 0, DoorValveUp = 1 };
// A touch takes a prop in PropInGround and no other state.
enum class CRPropState : int32_t { PropInGround = 0, PropInPlayer = 1, PropInWall = 2, PropNotInUse = 255 };
// The value is also the prop's slot in a player's prop table.
enum class CRPropType : int32_t {
    PropHand = 0,
    PropClub = 1,
    PropSword = 2,
    PropBow = 3,
    PropLadder = 4,
    PropValve = 5,
    PropBomb = 6,
    // Far outside 0 to 6, so cravatar::ItemName returns null for it.
    PropGift1NotUse = 200,
};
// What an avatar does this frame; maps onto CRActionStatus member for member except beattack.
enum class playerActionState : int32_t {
    idle = 0,
    walk = 1,
    idleattack = 2,
    walkattack = 3,
    jump = 4,
    onladder = 5,
    // Follow cannot produce this value, since it skips from 5 to 7; moving it means changing the
    // shift there.
    beattack = 6,
    sitDown = 7,
    crouch = 8,
    pushup = 9,
    dance = 10,
    happy = 11,
    hug = 12,
    sitDownComplete = 13,
    crouchComplete = 14,
    pushupComplete = 15,
    hugComplete = 16,
    idleattackComplete = 17,
    // Reached from the received action 17; a member after it also needs Follow's upper limit
    // raised.
    walkattackComplete = 18,
};

// The value is the number in the name less one, so DoorID7 is 6. DoorID2_3 comes after them at 25,
// and 255 stands for no door.
enum class CRDoorID : int32_t {
    DoorID1 = 0,
    DoorID2 = 1,
    DoorID3 = 2,
    DoorID4 = 3,
    DoorID5 = 4,
    DoorID6 = 5,
    DoorID7 = 6,
    DoorID8 = 7,
    DoorID9 = 8,
    DoorID10 = 9,
    DoorID11 = 10,
    DoorID12 = 11,
    DoorID13 = 12,
    DoorID14 = 13,
    DoorID15 = 14,
    DoorID16 = 15,
    DoorID17 = 16,
    DoorID18 = 17,
    DoorID19 = 18,
    DoorID20 = 19,
    DoorID21 = 20,
    DoorID22 = 21,
    DoorID23 = 22,
    DoorID24 = 23,
    DoorID25 = 24,
    DoorID2_3 = 25,
    DoorIDNULL = 255,
};
// Numbered like the doors, with a second range 50 higher: ValveID7 is 6 and ValvePropID7 is 56,
// ValveID2_3 is 25 and ValvePropID2_3 is 75. Values from 26 to 49 are unused, and a new pair
// should keep the distance of 50.
enum class CRValveID : int32_t {
    ValveID1 = 0,
    ValveID2 = 1,
    ValveID3 = 2,
    ValveID4 = 3,
    ValveID5 = 4,
    ValveID6 = 5,
    ValveID7 = 6,
    ValveID8 = 7,
    ValveID9 = 8,
    ValveID10 = 9,
    ValveID11 = 10,
    ValveID12 = 11,
    ValveID13 = 12,
    ValveID14 = 13,
    ValveID15 = 14,
    ValveID16 = 15,
    ValveID17 = 16,
    ValveID18 = 17,
    ValveID19 = 18,
    ValveID20 = 19,
    ValveID21 = 20,
    ValveID22 = 21,
    ValveID23 = 22,
    ValveID24 = 23,
    ValveID25 = 24,
    ValveID2_3 = 25,
    ValvePropID1 = 50,
    ValvePropID2 = 51,
    ValvePropID3 = 52,
    ValvePropID4 = 53,
    ValvePropID5 = 54,
    ValvePropID6 = 55,
    ValvePropID7 = 56,
    ValvePropID8 = 57,
    ValvePropID9 = 58,
    ValvePropID10 = 59,
    ValvePropID11 = 60,
    ValvePropID12 = 61,
    ValvePropID13 = 62,
    ValvePropID14 = 63,
    ValvePropID15 = 64,
    ValvePropID16 = 65,
    ValvePropID17 = 66,
    ValvePropID18 = 67,
    ValvePropID19 = 68,
    ValvePropID20 = 69,
    ValvePropID21 = 70,
    ValvePropID22 = 71,
    ValvePropID23 = 72,
    ValvePropID24 = 73,
    ValvePropID25 = 74,
    ValvePropID2_3 = 75,
    ValveIDNULL = 255,
};
// Counted from zero like the doors, but with no value for "none".
enum class CRLadderID : int32_t {
    LadderID1 = 0,
    LadderID2 = 1,
    LadderID3 = 2,
    LadderID4 = 3,
    LadderID5 = 4,
    LadderID6 = 5,
    LadderID7 = 6,
    LadderID8 = 7,
    LadderID9 = 8,
    LadderID10 = 9,
};
enum class CRPropBoxID : int32_t {
    PropBoxID1 = 0,
    PropBoxID2 = 1,
    PropBoxID3 = 2,
    PropBoxID4 = 3,
    PropBoxID5 = 4,
    PropBoxID6 = 5,
    PropBoxID7 = 6,
    PropBoxID8 = 7,
    PropBoxID9 = 8,
    PropBoxID10 = 9,
    PropBoxID11 = 10,
    PropBoxID12 = 11,
    PropBoxID13 = 12,
    PropBoxID14 = 13,
    PropBoxID15 = 14,
    PropBoxID16 = 15,
    // Must equal CRPropBox::kFirstChestBoxID, as IsChestBox counts ids from there up as chest
    // boxes. Chest box n has the id n + 15, so number 8 is 23.
    PropChestBoxID1 = 16,
    PropChestBoxID2 = 17,
    PropChestBoxID3 = 18,
    PropChestBoxID4 = 19,
    PropChestBoxID5 = 20,
    PropChestBoxID6 = 21,
    PropChestBoxID7 = 22,
    PropChestBoxID8 = 23,
};

// One slot of a player's prop table.
struct CRSTProp {
    int32_t proptype = 0;
    // Goes up by one in CRProp::OnTriggerEnter for each prop taken, with no upper limit there.
    int32_t PropNum = 0;
    std::string PropIconName;
    bool PropSelected = false;

    // The defaulted comparison takes in a new field by itself, but DescribeRecord below needs it
    // added by hand.
    bool operator==(const CRSTProp&) const = default;
    static void DescribeRecord(tv::RecordBuilder<CRSTProp>& b) {
        b.Field("proptype", &CRSTProp::proptype)
            .Field("PropNum", &CRSTProp::PropNum)
            .Field("PropIconName", &CRSTProp::PropIconName)
            .Field("PropSelected", &CRSTProp::PropSelected);
    }
};
