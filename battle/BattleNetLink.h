#pragma once
// What the team battle's session manager offers the battle scenes. Single-player scenes have none:
// chat lines then stay on this device and no kill credit leaves it. The manager sets `Attach` while
// it exists; the link reads as absent once its owner is gone.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class BattleNetLink {
public:
    virtual ~BattleNetLink() = default;
    virtual std::string GetMyNickName() = 0;
    virtual void BroadcastMessageOnline(const std::string& msg) = 0;
    virtual int32_t MyTeam() = 0;
    virtual std::string MyId() = 0;
    // 0 local network, 1 worldwide.
    virtual int32_t MultiplayerMode() = 0;
    virtual bool CheckIfInOneTeam(const std::string& targetId) = 0;
    virtual void SendMessageToPeer(const std::string& peerId, const std::string& targetObjectName,
                                   const std::string& method, const std::string& param, bool reliably) = 0;
    virtual void BroadcastKillEventMessageOnline(const std::string& killTargetId) = 0;
    virtual void LocalMultiplayerKillDataAdd(int n) = 0;
    virtual void WorldwideMultiplayerKillDataAdd(int n) = 0;
    // The round clock of an online battle has run out while this soldier plays: the battle is over.
    virtual bool RoundOver() { return false; }
    // A networked soldier below `holder` (a health bar's parent): its team, nickname and health.
    virtual bool ReadSoldier(tv::GameObject* holder, int32_t& team, std::string& nick, int32_t& hp) = 0;

    static void Attach(tv::Component* owner, BattleNetLink* link) {
        owner_ = owner;
        link_ = link;
    }
    static void Detach(tv::Component* owner) {
        if (owner_.get() == owner) Attach(nullptr, nullptr);
    }
    static BattleNetLink* Current() { return owner_ ? link_ : nullptr; }

private:
    static inline thread_local tv::Ref<tv::Component> owner_;
    static inline thread_local BattleNetLink* link_ = nullptr;
};
