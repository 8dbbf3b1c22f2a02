/*
 * Draws a name and health bar over a character and keeps it facing the object tagged "Player".
 * Start finds that object and measures the collider, whose height lifts the bar; OnGUI draws from
 * HP, which OnMouseDown lowers.
 */
#include "battle/NPC.h"

#include "battle/BattleTypes.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Gui.h"

TV_DEFINE_COMPONENT(NPC)
void NPC::Describe(tv::TypeBuilder<NPC>& t) {
    t.Field("name", &NPC::name)
        .Field("hero", &NPC::hero)
        .Field("npcHeight", &NPC::npcHeight)
        .Field("blood_red", &NPC::blood_red)
        .Field("blood_black", &NPC::blood_black)
        .Field("HP", &NPC::HP)
        .Field("TotalHP", &NPC::TotalHP);
}

void NPC::Start() {
    hero = tv::FindWithTag("Player");
    if (auto* c = gameObject()->GetComponent<tv::Collider>()) npcHeight = c->bounds().size.y;
}

void NPC::Update() {
    if (tv::GameObject* h = hero.get()) {
        tv::Vector3 p = h->transform()->position();
        // Taking its own height for the look point keeps the turn level when the player stands
        // higher or lower.
        p.y = transform()->position().y;
        transform()->LookAt(p);
    }
}

void NPC::OnGUI() {
    tv::Camera* cam = tv::Camera::main();
    if (!cam) return;
    tv::Vector3 s = cam->WorldToScreenPoint(transform()->position() + tv::Vector3{0, npcHeight, 0});
    // A point behind the camera still yields screen coordinates, so depth decides whether to draw.
    if (s.z <= 0) return;
    tv::Vector2 g = tv::GUI::ScreenToGUIPoint({s.x, s.y});
    float w = textureWidth, h = textureHeight;
    tv::GUI::DrawTexture({g.x - w / 2, g.y - h, w, h}, blood_black);
    float fill = w * battle::BarFraction(static_cast<float>(HP), static_cast<float>(TotalHP));
    tv::GUI::DrawTexture({g.x - w / 2, g.y - h, fill, h}, blood_red);
    // The GUI colour is shared, so it is put back after the label.
    tv::Color saved = tv::GUI::color();
    tv::GUI::SetColor({1, 0.92156863f, 0.015686275f, 1});
    tv::GUI::Label({g.x - w, g.y - h - 22, w * 2, 20}, name, {tv::TextAnchor::MiddleCenter, 14, {}});
    tv::GUI::SetColor(saved);
}

void NPC::OnMouseDown() {
    if (HP > 0) HP -= 5;
}
