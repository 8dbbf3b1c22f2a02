/*
 * Registers the component with an empty description, exposing no fields or methods.
 */
#include "frontend/UIMoreGameDirector.h"

#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(UIMoreGameDirector)
void UIMoreGameDirector::Describe(tv::TypeBuilder<UIMoreGameDirector>&) {}
