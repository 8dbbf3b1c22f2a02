/*
 * Passes a trigger entry by an object tagged "Player" on to the session; a null or other collider
 * is ignored.
 */
#include "match/CREntranceDoor.h"

#include "match/CRSession.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

TV_DEFINE_COMPONENT(CREntranceDoor)
void CREntranceDoor::Describe(tv::TypeBuilder<CREntranceDoor>&) {}

void CREntranceDoor::OnTriggerEnter(tv::Collider* other) {
    if (other && other->gameObject()->CompareTag("Player")) crsession::OpenEntranceDoor();
}
