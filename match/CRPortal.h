#pragma once
// Portals of the prison, told apart by their object names. Walking into one carries the local
// player to a random point of its destination, whatever the role. The robbers' portals:
// "BoatToHallPortal" to the hall, "MazeToBoatPortalOne" and "MazeToBoatPortalTwo" to the ship.
#include <initializer_list>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {
class Collider;
class GameObject;
}  // namespace tv

class CRPortal : public tv::Component {
    TV_COMPONENT(CRPortal)
public:
    void OnTriggerEnter(tv::Collider* other) override;
    tv::Vector3 GetToHallPosition() const;
    tv::Vector3 GetToBoatPosition() const;
};

namespace crportal {
// A portal's destination points: `prefix` + 1 to `count`.
struct Route {
    const char* portal;
    const char* prefix;
    int count;
};
// The position of one point drawn uniformly; the origin when the scene lacks it.
tv::Vector3 Draw(const char* prefix, int count);
// The local player entered `portal`: off to its route's destination.
void Enter(tv::Collider* other, std::string_view portal, std::initializer_list<Route> routes);
// Moves the local player and lets go of the ship's posts it stood on.
void Teleport(tv::GameObject* player, tv::Vector3 to);
}  // namespace crportal
