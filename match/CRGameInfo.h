#pragma once
// The match-state holder of a prison map: it writes the state of the prison's shared objects as the
// match-state text on the server player's device, applies received texts everywhere else, clones
// loose props by type and theme, and carries out the server's effects of the world events. The
// positional lists live on the prison's CRWorldState; loose props go by their dynamic index.
#include <cstdint>
#include <string>
#include <string_view>

#include "match_net/CRGameInfoText.h"
#include "match_net/CRMatchStateText.h"
#include "match_net/CRWorldEventTarget.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderComponents.h"

class CRProp;
class CRWorldState;

class CRGameInfo : public tv::Component, public CRMatchStateText, public CRWorldEventTarget {
    TV_COMPONENT(CRGameInfo)
public:
    static inline thread_local tv::Ref<CRGameInfo> mInstance;

    tv::TemplateRef goPropClub, goPropSword, goPropBow, goPropLadder, goPropValve, goPropGift1, goPropBomb1;
    tv::TemplateRef goChritmasPropClub, goChritmasPropSword, goChritmasPropBow;
    tv::TemplateRef goPiratePropClub, goPiratePropSword, goPiratePropBow;
    // The bomb model "Bomb/TNT"; enabled is the bomb's state on the server.
    tv::Ref<tv::MeshRenderer> mrBombOne;

    void Awake() override;
    void OnDestroy() override;

    // The club, sword and bow templates of the current theme replace the normal ones.
    void Init();
    std::string ParseGameInfoToString() override;
    void AppendGameInfoString(std::string& out);
    // Drops a text without eight sections; otherwise see CRGameInfoState for what each part takes.
    void ParseStringToGameInfo(const std::string& str) override;
    bool ApplyGameInfoText(std::string_view str);
    // A loose prop of a type with a template (1 to 6, 200) at `pos`, unrotated; null otherwise. It
    // has no dynamic index and is not listed yet: the caller does both.
    CRProp* CreateAPropObj(int32_t type, tv::Vector3 pos) override;
    static int32_t BoolToInt(bool b) { return ::BoolToInt(b); }
    static bool IntToBool(int32_t i) { return ::IntToBool(i); }
    // The template of a prop type after the theme swap; null when the type has none.
    const tv::TemplateRef* TemplateFor(int32_t type) const;

    // The server's effects, through the prison's lists.
    void ApplyBombInstall(bool install) override;
    void ApplyValveEnable(int32_t vId) override;
    void ApplyValveKnock(int32_t vId) override;
    void ApplyLadderEnable(int32_t lId) override;
    void ApplyPropBoxOpen(int32_t pbId) override;
    void ApplyPropCreate(CRProp* prop) override;
    bool ApplyPropDestroy(CRProp* prop) override;
    CRProp* FindProp(int32_t dynamicIndex) const override;
    CRPropFacts FactsOf(const CRProp& prop) const override;
    void DestroyPropObject(CRProp* prop) override;

private:
    CRWorldState* World() const;
    void GatherState(CRWorldState& w, bool withProps);
    void WriteBack(CRWorldState& w);
    void ApplyProps(CRWorldState& w);
    CRGameInfoState state_;
};
