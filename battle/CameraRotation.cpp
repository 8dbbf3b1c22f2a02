/*
 * Scales the turn by the frame time, so rotateSpeed 2 means 2 degrees each second at any frame
 * rate.
 */
#include "battle/CameraRotation.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CameraRotation)
void CameraRotation::Describe(tv::TypeBuilder<CameraRotation>& t) {
    t.Field("rotateSpeed", &CameraRotation::rotateSpeed);
}

void CameraRotation::Update() {
    transform()->Rotate(tv::Vector3::Up(), rotateSpeed * tv::GameTime().deltaTime());
}
