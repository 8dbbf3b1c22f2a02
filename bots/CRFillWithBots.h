#pragma once
// The lobby's "Fill with bots" button. Shown to the room's creator of a match over the relay only
// (a local network match cannot take bots); a click starts bot devices until the room holds
// `targetPlayers` (0: the room's maximum). The bots announce themselves (`CRBotRoster`), so every
// player's roster marks them beside the name.
#include <memory>
#include <string>
#include <vector>

#include "bots/BotDevice.h"
#include "platform/core/Component.h"

class CRFillWithBots : public tv::Component {
    TV_COMPONENT(CRFillWithBots)
public:
    int32_t targetPlayers = 0;
    CRBotSkill skill = CRBotSkill::Normal;

    void Start() override;
    void Update() override;
    // Adds bots up to the target; how many it started.
    int Fill();
    // The same, by name (the console, tests).
    void OnFillWithBots();

    // The bots this device has started; they play on until the device goes.
    static inline thread_local std::vector<std::unique_ptr<tvbots::BotDevice>> mSeats;
    static int StartBots(int count, CRBotSkill skill);

private:
    // Bots play over the relay: a local network match would never see them.
    static bool OverRelay();
    void ShowButton(bool show);
    bool shown_ = true;
};
