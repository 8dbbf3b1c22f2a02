#pragma once
// The cop's portals out of the portal house, told apart by their object names: "CopToHallPortal",
// "CopToMazePortal" and "CopToBoatPortal". A robber who walks into one is carried too.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {
class Collider;
}

class CRCopPortal : public tv::Component {
    TV_COMPONENT(CRCopPortal)
public:
    void OnTriggerEnter(tv::Collider* other) override;
    tv::Vector3 GetCopToHallPosition() const;
    tv::Vector3 GetCopToMazePosition() const;
    tv::Vector3 GetCopToBoatPosition() const;
};
