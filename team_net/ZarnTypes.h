#pragma once
// The team battle's shared vocabulary: the states a soldier's record carries and the two modes of
// the session manager.
#include <cstdint>

enum class ConnectStatus : int32_t {
    Nil = 1,
    ConnectedToServer = 2,
    Ready = 3,
    WaitForOtherPlayers = 4,
    InGame = 5,
    EndGame = 6,
    DisconnectedToServer = 7,
};
enum class TeamType : int32_t { Nil = 0, Cop = 1, Robber = 2 };
// LocalWiFi sends nothing; CloudOnline plays through the relay.
enum class MultiMode : int32_t { LocalWiFi = 0, CloudOnline = 1 };

// "Nil", "Cop" or "Robber": avatars carry their team's name in their object name.
inline const char* TeamName(int32_t team) {
    switch (team) {
        case 1: return "Cop";
        case 2: return "Robber";
        default: return "Nil";
    }
}
