#pragma once
// What a bot's navigation mesh is made of, shared by the autopilot and the check of the baked tiles.
#include "platform/nav/NavMesh.h"

namespace tvbots {

// The walls, floors and doors of the current world's map as the mesh wants them: no avatars (one
// standing in a doorway when the mesh is made would wall it up) and no loose props.
tv::nav::NavGeometry NavGround();

}  // namespace tvbots
