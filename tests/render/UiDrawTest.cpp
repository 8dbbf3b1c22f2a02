// The UI toolkit drawn over the view, and the desktop's input reaching it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/core/Console.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/DesktopInput.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderService.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Widgets.h"
#include "tests/render/Fixture.h"

namespace tv::test {

// Draws one immediate-mode label each frame.
class GuiProbe : public Component {
    TV_COMPONENT(GuiProbe)
public:
    void OnGUI() override {
        GUI::Label({10, 10, 200, 30}, "IMMEDIATE", GUIStyle{TextAnchor::UpperLeft, 24, {}});
    }
};
TV_DEFINE_COMPONENT(GuiProbe)
void GuiProbe::Describe(TypeBuilder<GuiProbe>&) {}

namespace {

// Loads the UI scene and feeds it SDL events. Push and Key only queue an event; it takes effect
// when client->Frame() or Draw runs, so each test must run frames between an input and its check.
class UiDrawTest : public WindowTest {
protected:
    void RegisterMore() override {
        RegisterUiComponents();
        RegisterComponent<GuiProbe>();
    }
    void SetUp() override {
        WindowTest::SetUp();
        Load("RenderUiTest");
        // Only a Filled sprite is cut off by its fill amount, which the tests of the empty right
        // half rely on.
        device->world().Find("Half")->GetComponent<UISprite>()->type = UISpriteType::Filled;
    }
    // Screen point of a widget-local point under the root (the root's centre is the screen's).
    Pixel AtUi(float x, float y) const { return At({kWidth / 2.0f + x, kHeight / 2.0f + y}); }
    // SDL events as the window would send them; y counts from the top.
    void Push(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(client->window().sdl());
            e.motion.x = static_cast<int>(x);
            e.motion.y = static_cast<int>(y);
            // Every motion event reports the left button as held, even in a test that never
            // pressed it. The relative motion fields stay zero, so movement has to come from
            // comparing positions.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(client->window().sdl());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(x);
            e.button.y = static_cast<int>(y);
        }
        SDL_PushEvent(&e);
    }
    // Only the keycode is filled in; scancode and modifiers stay zero.
    void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.windowID = SDL_GetWindowID(client->window().sdl());
        SDL_PushEvent(&e);
    }
};

TEST_F(UiDrawTest, LabelShowsItsTextWithMarkupColours) {
    Draw(2);
    // The tag's colour is FF3366. With a tolerance of 10, fully covered pixels count towards a
    // colour while blended letter edges mostly count towards neither.
    int tagged = 0, white = 0;
    for (int x = -100; x < 100; ++x)
        for (int y = -15; y < 15; ++y) {
            Pixel p = AtUi(static_cast<float>(x), 80.0f + y);
            if (Near(p, 0xFF, 0x33, 0x66, 10)) ++tagged;
            if (Near(p, 255, 255, 255, 10)) ++white;
        }
    // "Cop" in the tag's colour, " wins" in the label's white.
    EXPECT_GT(tagged, 20);
    EXPECT_GT(white, 20);
}

TEST_F(UiDrawTest, SpritesFromAtlasesAndTheMissingOnesPlaceholder) {
    Draw();
    // Offsets are from the centre of the screen, with y upwards. The panel row is what (255, 128,
    // 0) at half opacity leaves over black: 128, 64, 0.
    struct Case {
        const char* what;
        float x, y;
        int r, g, b;
    } cases[] = {
        {"atlas sprite", 60, 20, 255, 128, 0},
        {"filled half shows", 40, -30, 0, 255, 255},
        {"the unfilled half is empty", 80, -30, 0, 0, 0},
        {"half-transparent panel", -100, -60, 128, 64, 0},
        {"placeholder body", -130, 20, 99, 106, 118},
    };
    for (const auto& c : cases) {
        Pixel p = AtUi(c.x, c.y);
        EXPECT_TRUE(Near(p, c.r, c.g, c.b, 8)) << c.what << ": " << Show(p);
    }
    const auto& ph = client->painter().placeholders();
    EXPECT_NE(std::find(ph.begin(), ph.end(), "NoSuchArt"), ph.end());
    // The placeholder carries the sprite's name in white.
    int white = 0;
    // White within 30 means channels of at least about 225, far from the placeholder body's 99,
    // 106, 118, so only the lettering is counted.
    for (int x = -130; x < -30; ++x)
        for (int y = 10; y < 30; ++y)
            white += Near(AtUi(static_cast<float>(x), static_cast<float>(y)), 255, 255, 255, 30);
    EXPECT_GT(white, 10);
}

TEST_F(UiDrawTest, SlicedSpriteKeepsItsBordersAndStretchesItsMiddle) {
    World& w = device->world();
    GameObject* go = w.CreateObject("Frame", w.Find("UI Root")->transform());
    go->transform()->SetLocalPosition({-100, -103, 0});
    auto* s = go->AddComponent<UISprite>();
    s->SetSpriteName("frame");
    s->width = 100;
    s->height = 30;
    // Sliced is what keeps the border at its own width; a plain stretch to 100 by 30 would widen
    // it along with the middle.
    s->type = UISpriteType::Sliced;
    Draw();
    // The widget spans x -150..-50 and y -118..-88 around the root; its border stays 2 pixels wide.
    struct Case {
        const char* what;
        float x, y;
        int r, g, b;
    } cases[] = {
        {"left border", -149.5f, -103, 255, 0, 0}, {"inside the left border", -140, -103, 0, 0, 255},
        {"top border", -100, -88.5f, 255, 0, 0},   {"middle", -100, -103, 0, 0, 255},
        {"outside", -100, -86, 0, 0, 0},
    };
    // The border samples lie half a pixel inside the edge: -149.5 against an edge at -150, and
    // -88.5 against a top at -88. The point at -140 is 10 pixels in, well past the 2-pixel border.
    for (const auto& c : cases) {
        Pixel p = AtUi(c.x, c.y);
        EXPECT_TRUE(Near(p, c.r, c.g, c.b, 40)) << c.what << ": " << Show(p);
    }
}

TEST_F(UiDrawTest, TextureWidgetShowsItsImageRegion) {
    World& w = device->world();
    GameObject* go = w.CreateObject("Picture", w.Find("UI Root")->transform());
    go->transform()->SetLocalPosition({-100, -100, 0});
    auto* tex = go->AddComponent<UITexture>();
    tex->width = tex->height = 40;
    tex->SetMainTexture("render_test_checker");
    // The right half of the image's bottom row: white, stretched over the widget.
    tex->uvOffset = {0.5f, 0};
    // Regions are measured from the image's bottom left. Offset (0.5, 0) with size 0.5 picks the
    // bottom right quarter, and moving only the offset to (0, 0.5) picks the top left one, which
    // is red.
    tex->uvSize = {0.5f, 0.5f};
    Draw();
    EXPECT_TRUE(Near(AtUi(-100, -100), 255, 255, 255)) << Show(AtUi(-100, -100));
    tex->uvOffset = {0, 0.5f};
    Draw();
    EXPECT_TRUE(Near(AtUi(-100, -100), 255, 0, 0)) << Show(AtUi(-100, -100));
}

TEST_F(UiDrawTest, FullTextAtlasStartsOverWithoutPullingTheOldOneFromUnderQueuedText) {
    TextRaster& text = client->render().text();
    auto first = text.Get(64, "first");
    ASSERT_TRUE(first);
    GLuint old = first->texture;
    std::optional<TextImage> last;
    // Each string is new, so each takes fresh room in the atlas until a second texture has to be
    // started. The cap of 4000 ends the loop if that never happens, and the assertions below then
    // fail.
    for (int i = 0; i < 4000 && (!last || last->texture == old); ++i)
        last = text.Get(64, "line of text " + std::to_string(i));
    ASSERT_TRUE(last);
    ASSERT_NE(last->texture, old);
    // Text queued earlier in the frame may still refer to the old texture, so it has to live until
    // EndFrame and be released there.
    EXPECT_TRUE(glIsTexture(old));
    text.EndFrame();
    EXPECT_FALSE(glIsTexture(old));
    // What was dropped comes back on demand.
    auto again = text.Get(64, "first");
    ASSERT_TRUE(again);
    // The dropped string is rasterised again into the current atlas, not into another new one.
    EXPECT_EQ(again->texture, last->texture);
}

TEST_F(UiDrawTest, ImmediateGuiRecordIsDrawn) {
    device->world().CreateObject("Probe")->AddComponent<GuiProbe>();
    Draw(2);
    // GUI rectangles count y from the top while At counts from the bottom, so the row is flipped:
    // y = 10 reads row kHeight - 11. Summing the comparison counts the bright pixels.
    int lit = 0;
    for (int x = 10; x < 200; ++x)
        for (int y = 10; y < 40; ++y) lit += At({static_cast<float>(x), kHeight - 1.0f - y}).r > 128;
    EXPECT_GT(lit, 20);
}

TEST_F(UiDrawTest, MouseClickOnAButtonRunsItsHandler) {
    int clicks = 0;
    device->world().Find("Button")->GetComponent<UIButton>()->clickListeners.push_back([&] { ++clicks; });
    client->Frame();
    // The button's centre in window coordinates (from the top).
    float x = kWidth / 2.0f + 40, y = kHeight / 2.0f + 80;
    // Press and release go into separate frames, so the UI sees the button held before it is let
    // go.
    Push(SDL_MOUSEBUTTONDOWN, x, y);
    client->Frame();
    Push(SDL_MOUSEBUTTONUP, x, y);
    client->Frame();
    client->Frame();
    // The count is exact after an additional frame, so a handler that ran again for the same click
    // would fail here.
    EXPECT_EQ(clicks, 1);
    // A press beside it clicks nothing.
    Push(SDL_MOUSEBUTTONDOWN, x + 100, y - 100);
    client->Frame();
    Push(SDL_MOUSEBUTTONUP, x + 100, y - 100);
    client->Frame();
    client->Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiDrawTest, MouseIsFingerZeroAndDragsLookAround) {
    Push(SDL_MOUSEBUTTONDOWN, 250, 100);
    client->Frame();
    Push(SDL_MOUSEMOTION, 280, 90);
    client->Frame();
    // The mouse shows up as an ordinary touch under a fixed finger id. Window y is flipped on the
    // way: moving from 100 to 90 is a move of +10 upwards, and the position becomes kHeight - 90.
    const Touch* t = Input::Of(*device).FindTouch(DesktopInput::kMouseFinger);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_NEAR(t->position.x, 280, 1e-3);
    EXPECT_NEAR(t->position.y, kHeight - 90.0f, 1e-3);
    EXPECT_NEAR(t->deltaPosition.x, 30, 1e-3);
    EXPECT_NEAR(t->deltaPosition.y, 10, 1e-3);
    Push(SDL_MOUSEBUTTONUP, 280, 90);
    client->Frame();
    // The touch has to be gone only after a second frame, which leaves the first one for reporting
    // its end.
    client->Frame();
    EXPECT_EQ(Input::Of(*device).touchCount(), 0);
}

TEST_F(UiDrawTest, ArrowKeysAndWasdDriveTheJoystick) {
    UIJoystick* stick = device->world().Find("Stick")->GetComponent<UIJoystick>();
    // Two keys together must not push the stick past its rim: the direction (1, 1) is scaled to
    // length 1, which gives 0.7071 on each axis.
    struct Case {
        std::vector<SDL_Keycode> keys;
        float x, y;
    } cases[] = {
        {{SDLK_w}, 0, 1},
        {{SDLK_a}, -1, 0},
        {{SDLK_DOWN}, 0, -1},
        {{SDLK_d, SDLK_w}, 0.7071f, 0.7071f},
    };
    for (const auto& c : cases) {
        for (SDL_Keycode k : c.keys) Key(k, true);
        for (int i = 0; i < 3; ++i) client->Frame();
        EXPECT_NEAR(stick->x(), c.x, 0.02f) << SDL_GetKeyName(c.keys[0]);
        EXPECT_NEAR(stick->y(), c.y, 0.02f) << SDL_GetKeyName(c.keys[0]);
        // All keys of a row are released before the next one, otherwise they would add to its
        // direction. The stick must then return to exactly zero.
        for (SDL_Keycode k : c.keys) Key(k, false);
        for (int i = 0; i < 3; ++i) client->Frame();
        EXPECT_EQ(stick->value(), Vector2(0, 0));
    }
}

TEST_F(UiDrawTest, TextInputTakesTypedTextAndSubmitsOnReturn) {
    World& w = device->world();
    GameObject* field = w.CreateObject("Name", w.Find("UI Root")->transform());
    field->transform()->SetLocalPosition({-80, -100, 0});
    // The widget gives the field an area to click: 120 by 30 around (-80, -100), whose centre is
    // the window point used for the press below.
    field->AddComponent<UIWidget>()->width = 120;
    field->GetComponent<UIWidget>()->height = 30;
    GameObject* text = w.CreateObject("Text", field->transform());
    text->AddComponent<UILabel>();
    auto* input = field->AddComponent<UIInput>();
    input->maxChars = 4;
    std::string submitted;
    input->submitListeners.push_back([&](const std::string& t) { submitted = t; });
    client->Frame();
    float x = kWidth / 2.0f - 80, y = kHeight / 2.0f + 100;
    Push(SDL_MOUSEBUTTONDOWN, x, y);
    client->Frame();
    Push(SDL_MOUSEBUTTONUP, x, y);
    client->Frame();
    // Typed text goes to the selected field, so without this selection the later checks would have
    // no meaning.
    ASSERT_TRUE(input->selected());
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The limit of 4 counts characters, not bytes. "Zoë12" is cut to "Zoë1", which is five bytes
    // in UTF-8, and the backspace then leaves "Zoë". A limit in bytes would have stopped at "Zoë"
    // and left "Zo".
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "Zoë12");
    SDL_PushEvent(&e);
    // Backspace is queued behind the text in the same frame, so the two have to be handled in the
    // order they arrived.
    Key(SDLK_BACKSPACE, true);
    Key(SDLK_BACKSPACE, false);
    client->Frame();
    client->Frame();
    EXPECT_EQ(input->value(), "Zoë");
    // WASD types into a selected field instead of moving the joystick.
    Key(SDLK_w, true);
    for (int i = 0; i < 3; ++i) client->Frame();
    EXPECT_EQ(w.Find("Stick")->GetComponent<UIJoystick>()->value(), Vector2(0, 0));
    Key(SDLK_w, false);
    Key(SDLK_RETURN, true);
    Key(SDLK_RETURN, false);
    client->Frame();
    client->Frame();
    // The W press added no letter because characters come from text input events, not from key
    // events, so the submitted text is unchanged.
    EXPECT_EQ(submitted, "Zoë");
}

TEST_F(UiDrawTest, TouchesArriveAsTouchesAndTheKeyboardStopsDrivingTheStick) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    // SDL finger ids can be any number. This one is expected as touch 1, since 0 belongs to the
    // mouse.
    e.tfinger.fingerId = 4242;
    e.tfinger.x = 0.5f;
    // SDL gives finger positions as fractions of the window from the top, so 0.25 becomes 0.75 of
    // the height when counted from the bottom.
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    client->Frame();
    const Touch* t = Input::Of(*device).FindTouch(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    EXPECT_NEAR(t->position.x, kWidth * 0.5f, 1e-3);
    EXPECT_NEAR(t->position.y, kHeight * 0.75f, 1e-3);
    // The event is reused with the same finger id, so the release ends the touch that began above.
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    client->Frame();
    client->Frame();
    EXPECT_EQ(Input::Of(*device).touchCount(), 0);
    // A device with a touch screen has its own joystick under the player's thumb.
    EXPECT_TRUE(client->desktopInput().touchScreenSeen());
    // The finger is already lifted here, so it is having seen a touch screen at all, not a current
    // touch, that keeps W away from the stick.
    Key(SDLK_w, true);
    for (int i = 0; i < 3; ++i) client->Frame();
    EXPECT_EQ(device->world().Find("Stick")->GetComponent<UIJoystick>()->value(), Vector2(0, 0));
}

TEST_F(UiDrawTest, KeysReachTheKeyMap) {
    Key(SDLK_SPACE, true);
    client->Frame();
    EXPECT_TRUE(Input::Of(*device).GetButton("Jump"));
    Key(SDLK_SPACE, false);
    client->Frame();
    EXPECT_FALSE(Input::Of(*device).GetButton("Jump"));
    // The first motion only sets a starting point; the axis value comes from the second, which
    // moves from 100 to 80 and so 20 pixels up.
    Push(SDL_MOUSEMOTION, 100, 100);
    client->Frame();
    Push(SDL_MOUSEMOTION, 100, 80);
    client->Frame();
    // Up the screen is up the axis.
    EXPECT_GT(Input::Of(*device).GetAxis("Mouse Y"), 0);
}

TEST_F(UiDrawTest, OverlayTogglesRunsTheConsoleAndEditsFields) {
    DevOverlay* o = client->overlay();
    ASSERT_NE(o, nullptr);
    // Draw's result is kept for comparison with the frame that has the overlay on it.
    auto before = Draw();
    Key(SDLK_F1, true);
    auto shown = Draw();
    EXPECT_TRUE(o->visible());
    EXPECT_NE(before, shown);
    o->RunCommand("get Title:UILabel.text");
    ASSERT_FALSE(o->history().empty());
    // The field is printed as stored, with its colour markup, not as it looks on screen.
    EXPECT_EQ(o->history().back(), "[FF3366]Cop[-] wins");
    o->RunCommand("find Nobody");
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(o->history().back().rfind("error: ", 0), 0u) << o->history().back();
    // The inspector's writes go through the field registry, references by path.
    GameObject* half = device->world().Find("Half");
    auto* sprite = half->GetComponent<UISprite>();
    auto* toggle = half->AddComponent<UIToggle>();
    const TypeInfo& st = sprite->Type();
    ASSERT_TRUE(o->WriteField(*sprite, *st.FindField("fillAmount"), 1.0));
    // The reference names an object, and the field receives that object's widget component, as the
    // next check shows.
    ASSERT_TRUE(o->WriteField(*toggle, *toggle->Type().FindField("activeSprite"), json{{"ref", "Orange"}}));
    EXPECT_EQ(toggle->activeSprite.get(), device->world().Find("Orange")->GetComponent<UIWidget>());
    // A value of the wrong type is refused, and the fill amount must stay at the 1.0 written above
    // for the last pixel check to hold.
    EXPECT_FALSE(o->WriteField(*sprite, *st.FindField("fillAmount"), "full"));
    // F1 is still down from the first toggle, so it is released before the press that hides the
    // overlay.
    Key(SDLK_F1, false);
    Key(SDLK_F1, true);
    Draw();
    EXPECT_FALSE(o->visible());
    // This point was in the empty half of the sprite before; cyan here shows that the written fill
    // amount reached the drawing and that the overlay no longer covers it.
    EXPECT_TRUE(Near(AtUi(80, -30), 0, 255, 255)) << Show(AtUi(80, -30));
}

}  // namespace
}  // namespace tv::test
