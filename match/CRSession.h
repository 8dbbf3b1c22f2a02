#pragma once
// What the prison's objects read from and tell the session manager, in one place: the local
// record, who the server player is, the other players' posts and the message line. Every answer
// has a safe default while the scene has no manager.
#include <string>

#include "profile/UserData.h"

class CRMultiplayerManager;
class CRPlayerInfo;

namespace crsession {

CRMultiplayerManager* Manager();
CRPlayerInfo* MyInfo();
// The local record says Server.
bool IsServer();
// A client knows whom to send world events to; the server always does.
bool ServerKnown();
// Another player's record holds the captain's (pilot's) post; the local flag does not count.
bool RemoteCaptainReady();
bool RemotePilotReady();
// 255 waiting, 0 closed, 1 open.
int EntranceDoorState();
void OpenEntranceDoor();
// Seconds left in the round (900 before the manager knows better).
float RoundTimeRest();
// Here and on every other device; here only.
void Broadcast(const std::string& text, UtilityClass::ColorType color);
void Local(const std::string& text, UtilityClass::ColorType color);
// Writes the round's result and animation only while it is undecided: the first decision wins.
// A negative animation type leaves it alone. False when it was decided already.
bool DecideResult(int winOrLose, int animationType);

}  // namespace crsession
