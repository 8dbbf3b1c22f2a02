/*
 * Turns its object a little each frame, scaled by frame time so that the speed does not depend on
 * frame rate.
 */
#include "battle/PropsRotation.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(PropsRotation)
void PropsRotation::Describe(tv::TypeBuilder<PropsRotation>& t) {
    t.Field("rotateSpeed", &PropsRotation::rotateSpeed);
}

void PropsRotation::Update() {
    transform()->Rotate(tv::Vector3::Up(), rotateSpeed * tv::GameTime().deltaTime());
}
