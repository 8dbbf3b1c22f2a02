#include "apps/tolvar/Registration.h"

#include "platform/core/Camera.h"
#include "platform/core/TypeRegistry.h"

namespace tolvar {

void RegisterEverything() {
    tv::RegisterComponent<tv::Camera>();
}

}  // namespace tolvar
