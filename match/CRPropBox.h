#pragma once
// A prop box under "PropBoxs": ids 0 to 15 stand in the prison, 16 to 23 are the chest boxes that
// stay hidden until the timer reveals them. Struck open on the server, a box leaves a prop one
// time in four and stays open on every device.
#include "match/CRTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

class CRPropBox : public tv::Component {
    TV_COMPONENT(CRPropBox)
public:
    static constexpr int kFirstChestBoxID = 16;
    static inline thread_local tv::Ref<CRPropBox> mInstance;

    tv::TemplateRef goPropClub;
    tv::TemplateRef goPropSword;
    tv::TemplateRef goPropBow;
    tv::TemplateRef goPropLadder;
    tv::TemplateRef goPropValve;
    tv::TemplateRef goPropGift1NotUse;
    CRPropBoxID PropBoxID = CRPropBoxID::PropBoxID1;
    // Live: not yet opened; Died: opened.
    CRLifeState PropBoxLifeState = CRLifeState::Live;

    void Awake() override { mInstance = this; }
    void Start() override { PropBoxLifeState = CRLifeState::Live; }
    void Update() override;
    void OnDestroy() override;

    // Opens the box on the server; an open box gives nothing more.
    void GenProp();
    bool IsChestBox() const { return static_cast<int>(PropBoxID) >= kFirstChestBoxID; }
    // Shows a chest box's closed look and lets it be struck.
    void Reveal();
};
