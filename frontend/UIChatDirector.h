#pragma once
// The chat screen of a match: quick phrases and shouts go out as chat lines through the front
// end's hub; the action buttons make the player's own character act and send no text.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class UIChatDirector : public tv::Component {
    TV_COMPONENT(UIChatDirector)
public:
    // Called with a player action (dance 9, sit down 6, crouch 7, push-ups 8, cheer 10, hug 11).
    using GetCommandEventHandler = tv::Event<int32_t>::Callback;
    static inline thread_local tv::Event<int32_t> OnGetCommand;
    static inline thread_local tv::Ref<UIChatDirector> mInstance;

    tv::Ref<tv::GameObject> commandBar;     // the sliding bar of action buttons
    tv::Ref<tv::GameObject> popCommandBtn;  // brings the bar back

    void Awake() override;
    void OnDestroy() override;

    // 1..6: one of the ready-made phrases; other values send nothing.
    void QuickPhraseBtnPressed(int32_t iTemp);
    // The shout for an action; other actions send nothing.
    void QuickCommandBtnPressed(int32_t statu);
    void GenGetCommandEvent(int32_t statu);
    void ExecuteCommandBtnPressed(int32_t statu) { GenGetCommandEvent(statu); }
    void PopCommandBtnPressed();
    void PushCommandBtnPressed();
    tv::Routine showPopCommandBtn();

    static std::string QuickPhrase(int32_t iTemp);
    static std::string QuickCommand(int32_t statu);
};
