#pragma once
// The prison's shared objects, listed the same way on every device so that the match-state text
// can name them by position, and what the server player's device does to them when a world event
// reaches it. Only the server applies events; the other devices take the results from the text.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CRValve;
class CRLadder;
class CRPropBox;
class CRDoor;
class CRProp;

class CRWorldState : public tv::Component {
    TV_COMPONENT(CRWorldState)
public:
    static inline thread_local tv::Ref<CRWorldState> mInstance;

    // Under "Skookum-house1" but not under "ValveStaticBox"; shown from the start.
    std::vector<tv::Ref<CRValve>> staticValves;
    // Under "ValveStaticBox"; hidden until a wheel is fitted.
    std::vector<tv::Ref<CRValve>> dynamicValves;
    std::vector<tv::Ref<CRLadder>> dynamicLadders;
    std::vector<tv::Ref<CRPropBox>> probBoxs;
    std::vector<tv::Ref<CRDoor>> doors;
    // Loose props in the world, matched across devices by their dynamic index.
    std::vector<tv::Ref<CRProp>> props;
    int32_t PropDynamicIndexCount = 0;
    bool BombOne = false;

    void Awake() override;
    void OnDestroy() override;

    // Walks the scene in hierarchy order; at creation.
    void BuildLists();
    // The bomb as the last server word has it; false without a world.
    static bool IsBombInstalled();

    // The server player's effects of the world events. Ids that match nothing change nothing; the
    // first match ends each search.
    void ApplyBombInstall(bool install);
    void ApplyValveEnable(int32_t vId);
    void ApplyValveKnock(int32_t vId);
    void ApplyLadderEnable(int32_t lId);
    void ApplyPropBoxOpen(int32_t pbId);
    // Gives the prop the next dynamic index and lists it.
    void ApplyPropCreate(CRProp* prop);
    // Unlists and destroys the prop; false when it was not listed (someone else got it first).
    bool ApplyPropDestroy(CRProp* prop);
    // The listed loose prop of that index, or none.
    CRProp* FindProp(int32_t dynamicIndex) const;
};
