// World events and match-state texts reach a device from its peers: on a server player with a
// small prison, any bytes given to any world-event handler or to the match-state reader must be
// applied or dropped without a crash, and the world must stay within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "frontend/Register.h"
#include "match/CRGameInfo.h"
#include "match/CRProp.h"
#include "match/CRWorldState.h"
#include "match/Register.h"
#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRGameInfoText.h"
#include "match_net/Register.h"
#include "platform/core/Device.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "profile/Profile.h"

namespace {

constexpr const char* kHandlers[] = {
    "OnBombInstallProcessStr",  "OnValveEnableProcessStr", "OnValveKnockProcessStr", "OnLadderEnableProcessStr",
    "OnPropBoxOpenProcessStr",  "OnPropCreateProcessStr",  "OnPropDestroyRequestStr",
};

// One valve, socket, ladder, box and door; the local player is the server with number 1.
constexpr const char* kWorld = R"({"objects": [
  {"name": "Skookum-house1", "children": [
     {"name": "Valve1", "components": [{"type": "CRValve", "m_ValveID": 0, "m_DoorID": 0}]},
     {"name": "doors", "children": [{"name": "Door1", "components": [{"type": "CRDoor", "m_DoorID": 0}]}]}]},
  {"name": "ValveStaticBox", "children": [{"name": "Valve2", "components": [{"type": "CRValve", "m_ValveID": 50}]}]},
  {"name": "LadderStaticBox", "children": [{"name": "Ladder1", "components": [{"type": "CRLadder"}]}]},
  {"name": "PropBoxs", "children": [{"name": "Box1", "components": [{"type": "CRPropBox"}]}]},
  {"name": "Bomb", "children": [{"name": "TNT", "components": [{"type": "MeshRenderer"}]}]},
  {"name": "GameInfo", "components": [{"type": "CRWorldState"},
     {"type": "CRGameInfo", "goPropClub": {"template": "Loose"}, "goPropSword": {"template": "Loose"},
      "goPropBomb1": {"template": "Loose"}}]},
  {"name": "CRMultiplayerManager", "components": [{"type": "CRMultiplayerManager", "multiplayerMode": 0,
     "myGameInfo": {"ref": "GameInfo"}}]}
]})";

struct Fixture {
    Fixture() : dev(tv::DeviceOptions{}) {
        tv::RegisterPhysicsComponents();
        tv::RegisterRenderComponents();
        RegisterProfileComponents();
        RegisterFrontendComponents();
        RegisterMatchNetComponents();
        RegisterMatchComponents();
        dev.scenes().AddTemplate("Loose", {{"name", "Loose"}, {"components", {{{"type", "CRProp"}}}}});
        if (!dev.scenes().LoadSceneFromJson("CRScene1", nlohmann::json::parse(kWorld), "fuzz").ok()) std::abort();
        dev.Step();
        CRPlayerInfo& me = *CRMultiplayerManager::mInstance->myPlayerInfo;
        me.mId = "1";
        me.mServerOrClient = static_cast<int32_t>(CRServerOrClient::Server);
    }
    tv::Device dev;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* f = new Fixture();
    if (size == 0) return 0;
    const std::string param(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t which = data[0] % (std::size(kHandlers) + 1);
    if (which == std::size(kHandlers))
        CRGameInfo::mInstance->ParseStringToGameInfo(param);
    else
        CRMultiplayerManager::mInstance->CallMethod(kHandlers[which], tv::Value(param));
    f->dev.Step();  // destructions and the objects' own updates
    CRWorldState& w = *CRWorldState::mInstance;
    if (w.props.size() > CRGameInfoState::kMaxLooseProps) std::abort();
    // A loose prop must be a clone of a template, never a stray object.
    for (const auto& p : w.props)
        if (p && p->gameObject()->name() != "Loose(Clone)") std::abort();
    return 0;
}
