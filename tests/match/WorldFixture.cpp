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
    hub_.test = this;
}

WorldSceneTest::~WorldSceneTest() {
    Follow(false);
}

void WorldSceneTest::SetUp() {
    auto r = dev.scenes().LoadSceneNow("CRWorldTest");
    ASSERT_TRUE(r.ok()) << r.error();
    Follow(true);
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

void WorldSceneTest::OnBomb(bool b) {
    ++raised;
    if (applyOnServer) world().ApplyBombInstall(b);
}
void WorldSceneTest::OnValveEnable(int32_t id) {
    ++raised;
    if (applyOnServer) world().ApplyValveEnable(id);
}
void WorldSceneTest::OnValveKnock(int32_t id) {
    ++raised;
    if (applyOnServer) world().ApplyValveKnock(id);
}
void WorldSceneTest::OnLadder(int32_t id) {
    ++raised;
    if (applyOnServer) world().ApplyLadderEnable(id);
}
void WorldSceneTest::OnBox(int32_t id) {
    ++raised;
    if (applyOnServer) world().ApplyPropBoxOpen(id);
}
void WorldSceneTest::OnCreate(CRProp* p) {
    ++raised;
    created.push_back(p->m_Proptype);
    if (destroyCreated)
        tv::Destroy(p->gameObject());
    else if (applyOnServer)
        world().ApplyPropCreate(p);
}
void WorldSceneTest::OnDestroy(CRProp* p) {
    ++raised;
    if (applyOnServer) world().ApplyPropDestroy(p);
}

}  // namespace matchtest
