#include "frontend/Register.h"

#include "frontend/UIEventListenerDemo.h"
#include "frontend/UIMenuDirector.h"
#include "frontend/UIMenuDirectorExt.h"
#include "platform/core/TypeRegistry.h"

void RegisterFrontendComponents() {
    tv::RegisterComponent<UIMenuDirector>();
    tv::RegisterComponent<UIMenuDirectorExt>();
    tv::RegisterComponent<UIEventListenerDemo>();
}
