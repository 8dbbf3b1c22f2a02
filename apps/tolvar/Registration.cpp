#include "apps/tolvar/Registration.h"

#include "platform/core/Animation.h"
#include "platform/core/Camera.h"
#include "platform/core/TypeRegistry.h"

namespace tolvar {

void RegisterEverything() {
    tv::RegisterComponent<tv::Camera>();
    tv::RegisterAnimationComponents();
}

}  // namespace tolvar
