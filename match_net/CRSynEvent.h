#pragma once
// The world event hub of a cops-and-robbers match: gameplay objects report changes to the shared
// world here and the session manager decides whether they apply locally or go to the server player.
#include <cstdint>

#include "platform/core/Event.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CRProp;

class CRSynEvent : public tv::Component {
    TV_COMPONENT(CRSynEvent)
public:
    using BombInstallEventHandler = tv::Event<bool>::Callback;
    using ValveEnableEventHandler = tv::Event<int32_t>::Callback;
    using ValveKnockEventHandler = tv::Event<int32_t>::Callback;
    using LadderEnableEventHandler = tv::Event<int32_t>::Callback;
    using PropBoxOpenEventHandler = tv::Event<int32_t>::Callback;
    using PropCreateEventHandler = tv::Event<CRProp*>::Callback;
    using PropDestroyEventHandler = tv::Event<CRProp*>::Callback;

    static inline thread_local tv::Ref<CRSynEvent> mInstance;

    static inline thread_local tv::Event<bool> OnBombInstall;
    static inline thread_local tv::Event<int32_t> OnValveEnable;
    static inline thread_local tv::Event<int32_t> OnValveKnock;
    static inline thread_local tv::Event<int32_t> OnLadderEnable;
    static inline thread_local tv::Event<int32_t> OnPropBoxOpen;
    static inline thread_local tv::Event<CRProp*> OnPropCreate;
    static inline thread_local tv::Event<CRProp*> OnPropDestroy;

    // Raising goes through the live hub: while the scene tears down (no hub) nothing is raised.
    static void GenBombInstall(bool bInstall);
    static void GenValveEnableEvent(int32_t vId);
    static void GenValveKnockEvent(int32_t vId);
    static void GenLadderEnableEvent(int32_t lId);
    static void GenProbBoxOpenEvent(int32_t pbId);
    static void GenPropCreateEvent(CRProp* prop);
    static void GenPropDestroyEvent(CRProp* prop);

    void Awake() override;
    void OnDestroy() override;
    void Disable();

    // The working handlers of these names are the session manager's; the hub's do nothing.
    void OnValveEnableProcess(int32_t) {}
    void OnValveKnockProcess(int32_t) {}
    void OnLadderEnableProcess(int32_t) {}
    void OnPropBoxOpenProcess(int32_t) {}
    void OnPropCreateProcess(CRProp*) {}
    void OnPropDestroyRequest(CRProp*) {}
};
