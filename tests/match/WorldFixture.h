#pragma once
// The prison-world scene on a device that is the server player unless a test says otherwise. World
// events raised here are applied at once, as the session manager does on the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/CRPlayer.h"
#include "match/CRProp.h"
#include "match/CRWorldState.h"
#include "match_net/CRPlayerInfo.h"
#include "match_net/CRSynEvent.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "tests/match/Fixture.h"

namespace matchtest {

class WorldSceneTest : public MatchSceneTest {
protected:
    WorldSceneTest();
    ~WorldSceneTest() override;
    void SetUp() override;

    CRWorldState& world() { return *CRWorldState::mInstance; }
    CRPlayerInfo& info() { return *manager().myPlayerInfo; }
    tv::GameObject* Obj(const std::string& path) { return tv::Find(path); }
    template <class T>
    T* Get(const std::string& path) {
        tv::GameObject* go = tv::Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool RendererOn(const std::string& path) { return Get<tv::MeshRenderer>(path)->enabled(); }
    void BeServer(bool server);
    void BeCop(bool cop);
    // Puts the local player there and lets the physics step report the contacts.
    void Walk(tv::Vector3 to, int frames = 2);
    std::vector<std::string>& Messages() { return manager().mMessageList; }
    // Loose props in the scene, by type.
    std::vector<CRProp*> LooseProps() const;

    // World events raised, and whether this stand-in for the server's handlers applies them.
    int raised = 0;
    bool applyOnServer = true;
    bool ServerApplies() const;
    // Created props by type; with destroyCreated they go again at once, for long runs.
    std::vector<CRPropType> created;
    bool destroyCreated = false;

private:
    void OnBomb(bool b);
    void OnValveEnable(int32_t id);
    void OnValveKnock(int32_t id);
    void OnLadder(int32_t id);
    void OnBox(int32_t id);
    void OnCreate(CRProp* p);
    void OnDestroy(CRProp* p);
    void Follow(bool on);
    // Stands in for the session manager as a subscriber.
    struct Hub : tv::Object {
        WorldSceneTest* test = nullptr;
        void Bomb(bool b) { test->OnBomb(b); }
        void Enable(int32_t i) { test->OnValveEnable(i); }
        void Knock(int32_t i) { test->OnValveKnock(i); }
        void Ladder(int32_t i) { test->OnLadder(i); }
        void Box(int32_t i) { test->OnBox(i); }
        void Create(CRProp* p) { test->OnCreate(p); }
        void Destroy(CRProp* p) { test->OnDestroy(p); }
    } hub_;
};

}  // namespace matchtest
