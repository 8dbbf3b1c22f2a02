#pragma once
// Small scene helpers of the battle components.
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace battle {

// Shows or hides what draws the object: its mesh renderer, 3D text, screen image or widget.
void ShowRenderer(tv::GameObject* go, bool shown);
// Whether ShowRenderer would report it drawn (false for a missing object).
bool RendererShown(const tv::GameObject* go);
// A child's transform by relative path, or null.
tv::Transform* Child(const tv::Component* c, std::string_view path);
// Plays a one-shot sound on the source of a scene object, if it has one.
void PlaySource(tv::GameObject* go);
// A floating health bar: the unit-wide `bar` shrinks toward its left end to blood / total, and its
// holder turns to face the view object tagged "LookObject" (found once into `lookTarget`).
void ShowFloatingBar(tv::Transform* bar, tv::Transform* holder, tv::Ref<tv::Transform>& lookTarget,
                     float blood, float total);

}  // namespace battle
