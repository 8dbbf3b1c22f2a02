#pragma once
// What the session manager's world-event handlers need of the prison: the server player's effects
// of each event, loose props made, found and removed, and what a prop is. The match-state holder
// implements it beside the prison's objects; the manager finds it on its `myGameInfo` object.
#include <cstdint>

#include "platform/core/Math.h"

class CRProp;

struct CRPropFacts {
    int32_t m_DynamicIndex = 0;
    int32_t m_Proptype = 0;
    tv::Vector3 position;
};

class CRWorldEventTarget {
public:
    virtual void ApplyBombInstall(bool install) = 0;
    virtual void ApplyValveEnable(int32_t vId) = 0;
    virtual void ApplyValveKnock(int32_t vId) = 0;
    virtual void ApplyLadderEnable(int32_t lId) = 0;
    // A box that is already open gives nothing more.
    virtual void ApplyPropBoxOpen(int32_t pbId) = 0;
    // A new loose prop of a type with a template, unrotated; null for any other type.
    virtual CRProp* CreateAPropObj(int32_t type, tv::Vector3 pos) = 0;
    // The server gives the prop the next dynamic index and lists it.
    virtual void ApplyPropCreate(CRProp* prop) = 0;
    // Unlists and destroys a listed prop; false when it was not listed.
    virtual bool ApplyPropDestroy(CRProp* prop) = 0;
    virtual CRProp* FindProp(int32_t dynamicIndex) const = 0;
    virtual CRPropFacts FactsOf(const CRProp& prop) const = 0;
    // A client's own new prop goes at once: the server makes the one everybody sees.
    virtual void DestroyPropObject(CRProp* prop) = 0;

protected:
    ~CRWorldEventTarget() = default;
};
