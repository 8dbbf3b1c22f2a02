#pragma once
// Match-net tests: a small match scene (manager, local player, lobby panel, match-state holder and
// avatar templates) on one device, and rooms of several such devices in lockstep over the
// in-process relay.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match_net/CRMatchStateText.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Lockstep.h"
#include "platform/net/InProcessRelay.h"

namespace match_nettest {

// The match-state holder's stand-in: writes a fixed text and records what it applied.
class FakeGameInfo : public tv::Component, public CRMatchStateText {
    TV_COMPONENT(FakeGameInfo)
public:
    std::vector<std::string> applied;
    std::string ParseGameInfoToString() override { return "world"; }
    void ParseStringToGameInfo(const std::string& str) override { applied.push_back(str); }
};

// Sits on the manager's and the player's objects and records routed messages with their sender.
class RoutedProbe : public tv::Component {
    TV_COMPONENT(RoutedProbe)
public:
    std::vector<std::string> heard;
    void OnValveEnableProcessStr(const std::string& p) { Hear("OnValveEnableProcessStr", p); }
    void OnBombInstallProcessStr(const std::string& p) { Hear("OnBombInstallProcessStr", p); }
    void SetRobberWinOrLose(const std::string& p) { Hear("SetRobberWinOrLose", p); }
    void DamageToPlayerStrOnline(const std::string& p) { Hear("DamageToPlayerStrOnline", p); }
    void PickUpOneProp(const std::string& p) { Hear("PickUpOneProp", p); }
    void Hear(const std::string& method, const std::string& param);
};

void RegisterTestComponents();
// The match scene; `online` picks the mode.
std::string MatchSceneJson(bool online);
void LoadMatchScene(tv::Device& d, bool online);

inline CRMultiplayerManager& Manager() { return *CRMultiplayerManager::mInstance; }
inline CRPlayerInfo& Me() { return *Manager().myPlayerInfo; }
RoutedProbe& ManagerProbe();
RoutedProbe& PlayerProbe();

// One device with the scene, not connected to anything.
class MatchNetSceneTest : public ::testing::Test {
protected:
    explicit MatchNetSceneTest(bool online = true);
    tv::Device dev;
};

// N devices joined to one room (device i has player number i + 1), the scene loaded on each: the
// small match scene, or what `loadScene` loads.
class MatchRoom {
public:
    using SceneLoader = std::function<void(tv::Device&)>;
    explicit MatchRoom(int devices, int roundMinutes = 15, std::uint32_t latencyFrames = 2,
                       SceneLoader loadScene = {});
    ~MatchRoom();
    size_t size() const { return ls_.size(); }
    // Runs `f` on device i's thread.
    void On(size_t i, const std::function<void(tv::Device&)>& f) { ls_[i].Run(f); }
    void Each(const std::function<void(size_t, tv::Device&)>& f);
    void Step(int64_t frames = 1) { ls_.StepFrames(frames); }
    // Steps until `done` holds on every device; false after `maxFrames`.
    bool StepUntil(const std::function<bool(size_t)>& done, int maxFrames);
    // Presses start on every device (the lobby's start button).
    void StartAll();
    int64_t frame() const { return ls_.frame(); }

private:
    void Join(int devices, int roundMinutes, std::uint32_t latencyFrames, const SceneLoader& loadScene);
    tv::Lockstep ls_;
    std::unique_ptr<tv::net::InProcessRelay> relay_;
};

}  // namespace match_nettest
