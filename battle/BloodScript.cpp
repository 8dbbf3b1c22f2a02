/*
 * Paints the player's health as two stacked textures with an optional name above. Update copies
 * the blood from the registered PlayerLogic, and OnGUI only reads the stored numbers, so drawing
 * works without a player too.
 */
#include "battle/BloodScript.h"

#include "battle/BattleTypes.h"
#include "battle/PlayerLogic.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Gui.h"

TV_DEFINE_COMPONENT(BloodScript)
void BloodScript::Describe(tv::TypeBuilder<BloodScript>& t) {
    t.Field("name", &BloodScript::name)
        .Field("hero", &BloodScript::hero)
        .Field("npcHeight", &BloodScript::npcHeight)
        .Field("blood_red", &BloodScript::blood_red)
        .Field("blood_black", &BloodScript::blood_black)
        .Field("HP", &BloodScript::HP)
        .Field("TotalHP", &BloodScript::TotalHP)
        .Field("rec_x", &BloodScript::rec_x)
        .Field("rec_y", &BloodScript::rec_y)
        .Field("xishu", &BloodScript::xishu)
        .Field("textureWidth", &BloodScript::textureWidth)
        .Field("textureHeight", &BloodScript::textureHeight);
}
void BloodScript::Start() {
    hero = tv::FindWithTag("Player");
}
void BloodScript::Update() {
    // With no player registered, HP holds its last value, at first the default of 100.
    if (PlayerLogic* p = PlayerLogic::mInstance.get()) HP = p->blood;
}
void BloodScript::OnGUI() {
    float w = textureWidth, h = textureHeight;
    // Drawn before the red fill, which would otherwise be covered.
    tv::GUI::DrawTexture({rec_x, rec_y, w * xishu, h}, blood_black);
    // Limited to 0..1, so negative HP gives no width and HP above the total stops at the
    // background's right edge.
    float f = battle::BarFraction(static_cast<float>(HP), static_cast<float>(TotalHP));
    tv::GUI::DrawTexture({rec_x, rec_y, xishu * w * f, h}, blood_red);
    // An empty name skips the label and leaves the GUI colour untouched.
    if (!name.empty()) {
        tv::GUIStyle style;
        style.fontSize = 18;
        tv::Color saved = tv::GUI::color();
        tv::GUI::SetColor({1, 0.92156863f, 0.015686275f, 1});
        tv::GUI::Label({rec_x, rec_y - 24, w * xishu, 22}, name, style);
        // Restores the shared colour so that whatever is drawn next is not yellow.
        tv::GUI::SetColor(saved);
    }
}
