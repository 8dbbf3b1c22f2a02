/*
 * Registers the crosshair settings as fields and fills two of them at creation: the line style and
 * the weapon manager.
 */
#include "match/CRCrossHair.h"

#include "match/CRWeaponManager.h"
#include "match/CRWeaponScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRCrossHair)
void CRCrossHair::Describe(tv::TypeBuilder<CRCrossHair>& t) {
    t.Field("crosshairTexture", &CRCrossHair::crosshairTexture)
        .Field("length", &CRCrossHair::length)
        .Field("width", &CRCrossHair::width)
        .Field("dynamicCrosshair", &CRCrossHair::dynamicCrosshair)
        .Field("crosshairResponce", &CRCrossHair::crosshairResponce)
        .Field("defaultDistance", &CRCrossHair::defaultDistance)
        .Field("smooth", &CRCrossHair::smooth)
        .Field("crosshair", &CRCrossHair::crosshair)
        .Field("textu", &CRCrossHair::textu)
        .Field("lineStyle", &CRCrossHair::lineStyle)
        .Field("distance", &CRCrossHair::distance)
        .Field("currentDistance", &CRCrossHair::currentDistance)
        .Field("weaponManager", &CRCrossHair::weaponManager)
        .Field("weaponScript", &CRCrossHair::weaponScript)
        .Field("CrosshairSprite", &CRCrossHair::CrosshairSprite);
}

void CRCrossHair::Awake() {
    // A one-time copy; a later change to crosshairTexture doesn't reach lineStyle.
    lineStyle = crosshairTexture;
    // Without an object tagged "WeaponManager" the reference keeps its earlier value. Nothing here
    // sets weaponScript or CrosshairSprite, which are only exposed as fields.
    if (tv::GameObject* go = tv::FindWithTag("WeaponManager")) weaponManager = go->GetComponent<CRWeaponManager>();
}
