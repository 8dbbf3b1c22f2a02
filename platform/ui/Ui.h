#pragma once
// The UI toolkit in one include, and its start-up registration.
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widgets.h"

namespace tv {

// Every widget, tween and layout component type. Call once at start-up.
void RegisterUiComponents();
// tap, touch, key, axis, type and ui for the developer console.
void RegisterUiConsoleCommands();
// One line per object below `root` (every root when null) that carries a toolkit component:
// path, component types, text, enabled and active flags.
std::vector<std::string> DescribeUi(Device& device, GameObject* root);

}  // namespace tv
