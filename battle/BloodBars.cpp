/*
 * Draws health in two ways. The floating bars fetch a health value in Update, from a bot or from
 * the net link, and pass it to one shared routine that scales, shifts and turns scene objects. The
 * on-screen bar copies the player's blood in Update and paints it later in OnGUI. Both ways get
 * their fill from BarFraction, so health outside the range never overdraws a bar.
 */
#include "battle/BloodBars.h"

#include "battle/BattleNetLink.h"
#include "battle/BattleTypes.h"
#include "battle/PlayerLogic.h"
#include "battle/enemyLogic.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Gui.h"

// Changes only the x parts of the bar's position and scale, leaving the scene's height, depth and
// thickness alone. The holder is turned separately, and the caller owns the cached view reference.
void ShowFloatingBar(tv::Transform* bar, tv::Transform* holder, tv::Ref<tv::Transform>& look, float blood,
                     float total) {
    if (!bar) return;
    float f = battle::BarFraction(blood, total);
    tv::Vector3 p = bar->localPosition();
    // Keeps the left end fixed while the width shrinks: at a fraction of 0.5 the centre moves to
    // -0.25 and the bar spans -0.5 to 0.
    bar->SetLocalPosition({(1 - f) * -0.5f, p.y, p.z});
    tv::Vector3 s = bar->localScale();
    bar->SetLocalScale({f, s.y, s.z});
    // Searched again on each call until a tagged object turns up, so the view object may appear
    // after the bar.
    if (!look)
        if (tv::GameObject* l = tv::FindWithTag("LookObject")) look = l->transform();
    if (holder && look) {
        tv::Vector3 away = holder->position() - look->position();
        // Only the horizontal direction counts, so the bar does not tilt when the viewer is higher
        // or lower.
        away.y = 0;
        // Below about a thousandth of a unit the direction is meaningless, and the previous
        // rotation is kept.
        if (away.SqrMagnitude() > 1e-6f) holder->SetRotation(tv::Quaternion::LookRotation(away));
    }
}

TV_DEFINE_COMPONENT(BloodBarSingle)
void BloodBarSingle::Describe(tv::TypeBuilder<BloodBarSingle>& t) {
    t.Field("m_totalNum", &BloodBarSingle::m_totalNum)
        .Field("m_blood", &BloodBarSingle::m_blood)
        .Field("looktTarget", &BloodBarSingle::looktTarget)
        .Field("mBloodTransform", &BloodBarSingle::mBloodTransform)
        .Field("myEnemyLogic", &BloodBarSingle::myEnemyLogic);
}
void BloodBarSingle::Awake() {
    // With several bars alive, this names the one that woke last.
    mInstance = this;
    m_totalNum = m_blood = 100;
}
void BloodBarSingle::Start() {
    // The bar must be a direct child of the bot; the lookup goes no further up and is not
    // repeated.
    if (tv::Transform* parent = transform()->parent())
        myEnemyLogic = parent->gameObject()->GetComponent<enemyLogic>();
}
void BloodBarSingle::Update() {
    // The clamp keeps m_blood itself at 0 or more, besides the limit applied when drawing.
    if (enemyLogic* bot = myEnemyLogic.get()) m_blood = static_cast<float>(std::max(bot->blood, 0));
    ShowFloatingBar(mBloodTransform.get(), transform(), looktTarget, m_blood, m_totalNum);
}
void BloodBarSingle::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

TV_DEFINE_COMPONENT(BloodBar)
void BloodBar::Describe(tv::TypeBuilder<BloodBar>& t) {
    t.Field("m_totalNum", &BloodBar::m_totalNum)
        .Field("m_blood", &BloodBar::m_blood)
        .Field("looktTarget", &BloodBar::looktTarget)
        .Field("mBloodTransform", &BloodBar::mBloodTransform)
        .Field("mNameTransform", &BloodBar::mNameTransform);
}
void BloodBar::Awake() {
    mInstance = this;
    m_totalNum = m_blood = 100;
}
// Numbers other than 1 and 2 read as "Nil", so an unexpected team still gives a printable name.
const char* BloodBar::TeamName(int32_t team) {
    switch (team) {
        case 1: return "Cop";
        case 2: return "Robber";
        default: return "Nil";
    }
}
void BloodBar::Update() {
    int32_t team = 0, hp = 0;
    std::string nick;
    BattleNetLink* link = BattleNetLink::Current();
    tv::Transform* parent = transform()->parent();
    // The checks run left to right, so the link is asked only when both it and a parent exist.
    // When it reports no soldier, health and name keep their earlier values.
    if (link && parent && link->ReadSoldier(parent->gameObject(), team, nick, hp)) {
        m_blood = static_cast<float>(hp);
        // The name is optional: without a name object or a 3D text on it, the health still
        // updates.
        if (tv::Transform* n = mNameTransform.get())
            if (auto* text = n->gameObject()->GetComponent<tv::TextMesh>())
                text->text = std::string(TeamName(team)) + "-" + nick;
    }
    ShowFloatingBar(mBloodTransform.get(), transform(), looktTarget, m_blood, m_totalNum);
}
void BloodBar::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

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
    // Copied each frame while a player is registered; otherwise the last value remains on screen.
    if (PlayerLogic* p = PlayerLogic::mInstance.get()) HP = p->blood;
}
void BloodScript::OnGUI() {
    float w = textureWidth, h = textureHeight;
    // The full-width background goes first so that the red part lies over it. With the defaults it
    // is 256 * 0.8 = 204.8 wide.
    tv::GUI::DrawTexture({rec_x, rec_y, w * xishu, h}, blood_black);
    float f = battle::BarFraction(static_cast<float>(HP), static_cast<float>(TotalHP));
    // Same left edge and height as the background, only narrower: 25 of 100 HP gives 51.2 of the
    // 204.8.
    tv::GUI::DrawTexture({rec_x, rec_y, xishu * w * f, h}, blood_red);
    if (!name.empty()) {
        tv::GUIStyle style;
        style.fontSize = 18;
        // The GUI colour outlasts this call, so it is saved here and put back after the label;
        // otherwise later drawing would be tinted yellow.
        tv::Color saved = tv::GUI::color();
        tv::GUI::SetColor({1, 0.92156863f, 0.015686275f, 1});
        // Starts 24 above the bar and is 22 high, leaving a gap of 2.
        tv::GUI::Label({rec_x, rec_y - 24, w * xishu, 22}, name, style);
        tv::GUI::SetColor(saved);
    }
}
