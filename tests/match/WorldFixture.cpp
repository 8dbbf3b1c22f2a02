/*
 * Sets up the prison-world scene and stands in for the server's handling of world events. SetUp
 * loads the scene, subscribes hub_ and makes the player a robber on the server. Each event then
 * goes through hub_ to a handler that counts it and, if ServerApplies agrees, passes it to the
 * matching Apply call of the world state. The destructor ends the subscriptions.
 */
#include "tests/match/WorldFixture.h"

#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Ui.h"

namespace matchtest {

WorldSceneTest::WorldSceneTest() {
    tv::RegisterPhysicsComponents();
    tv::RegisterRenderComponents();
    tv::RegisterUiComponents();
    // Set before Follow(true), because hub_ forwards its events through this pointer.
    hub_.test = this;
}

// The body runs before hub_ is destroyed, so no event is left pointing at it.
WorldSceneTest::~WorldSceneTest() {
    Follow(false);
}

// Does not call the base SetUp, so CRTest is not loaded. Following starts before the first frame,
// so events raised in that frame count too.
void WorldSceneTest::SetUp() {
    auto r = dev.scenes().LoadSceneNow("CRWorldTest");
    ASSERT_TRUE(r.ok()) << r.error();
    Follow(true);
    dev.Step();  // the manager takes the local player's record on its first frame
    BeServer(true);
    BeCop(false);
}

void WorldSceneTest::Follow(bool on) {
    CRSynEvent::OnBombInstall.Follow(on, &hub_, &Hub::Bomb);
    CRSynEvent::OnValveEnable.Follow(on, &hub_, &Hub::Enable);
    CRSynEvent::OnValveKnock.Follow(on, &hub_, &Hub::Knock);
    CRSynEvent::OnLadderEnable.Follow(on, &hub_, &Hub::Ladder);
    CRSynEvent::OnPropBoxOpen.Follow(on, &hub_, &Hub::Box);
    CRSynEvent::OnPropCreate.Follow(on, &hub_, &Hub::Create);
    CRSynEvent::OnPropDestroy.Follow(on, &hub_, &Hub::Destroy);
}

void WorldSceneTest::BeServer(bool server) {
    info().mServerOrClient = static_cast<int32_t>(server ? CRServerOrClient::Server : CRServerOrClient::Client);
    // A client that knows its server; tests of an unknown server say so.
    static const std::string kServer = "1", kOther = "2";
    manager().serverPeerId = server ? kServer : kOther;
}

bool WorldSceneTest::ServerApplies() const {
    // Where the match-state holder is in the scene, the session manager applies the events itself.
    tv::GameObject* holder = tv::Find("GameInfo");
    // Applying here as well would apply an event twice. The role set by BeServer plays no part in
    // this check.
    return applyOnServer && !(holder && holder->GetComponent("CRGameInfo"));
}
void WorldSceneTest::BeCop(bool cop) {
    player().m_Playertype = cop ? CRPlayerType::PlayerCop : CRPlayerType::PlayerRobber;
}

void WorldSceneTest::Walk(tv::Vector3 to, int frames) {
    player().transform()->SetPosition(to);
    dev.StepFrames(frames);
}

std::vector<CRProp*> WorldSceneTest::LooseProps() const {
    std::vector<CRProp*> out;
    for (CRProp* p : tv::CurrentWorld().FindObjectsOfType<CRProp>())
        if (p->m_Propstate == CRPropState::PropInGround) out.push_back(p);
    return out;
}

// Counts before checking, as the other handlers do, so raised grows even when nothing is applied.
void WorldSceneTest::OnBomb(bool b) {
    ++raised;
    if (ServerApplies()) world().ApplyBombInstall(b);
}
void WorldSceneTest::OnValveEnable(int32_t id) {
    ++raised;
    if (ServerApplies()) world().ApplyValveEnable(id);
}
void WorldSceneTest::OnValveKnock(int32_t id) {
    ++raised;
    if (ServerApplies()) world().ApplyValveKnock(id);
}
void WorldSceneTest::OnLadder(int32_t id) {
    ++raised;
    if (ServerApplies()) world().ApplyLadderEnable(id);
}
void WorldSceneTest::OnBox(int32_t id) {
    ++raised;
    if (ServerApplies()) world().ApplyPropBoxOpen(id);
}
void WorldSceneTest::OnCreate(CRProp* p) {
    ++raised;
    created.push_back(p->m_Proptype);
    // The type is already noted, so created keeps it after the prop goes. This branch comes before
    // applying, even with applyOnServer true.
    if (destroyCreated)
        tv::Destroy(p->gameObject());
    else if (ServerApplies())
        world().ApplyPropCreate(p);
}
void WorldSceneTest::OnDestroy(CRProp* p) {
    ++raised;
    if (ServerApplies()) world().ApplyPropDestroy(p);
}

}  // namespace matchtest
