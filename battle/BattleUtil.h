#pragma once
// Small scene helpers of the battle components.
#include <string_view>

#include "platform/core/GameObject.h"

namespace battle {

// Shows or hides what draws the object: its mesh renderer, 3D text, screen image or widget.
void ShowRenderer(tv::GameObject* go, bool shown);
// Whether ShowRenderer would report it drawn (false for a missing object).
bool RendererShown(const tv::GameObject* go);
// A child's transform by relative path, or null.
tv::Transform* Child(const tv::Component* c, std::string_view path);
// Plays a one-shot sound on the source of a scene object, if it has one.
void PlaySource(tv::GameObject* go);

}  // namespace battle
