#pragma once
// Draws the UI toolkit's widgets over the 3D view: sprites from atlases, labels with their colour
// markup, textures, the joystick, with panel alpha and fill amounts.
//
// An atlas is assets/textures/atlases/NAME.json: {"image": "NAME.png", "sprites": {"name": [x, y, w, h]}}
// with rectangles in image pixels from the top left; a sliced sprite may add its borders
// [x, y, w, h, left, bottom, right, top]. A sprite missing from every atlas draws as a
// neutral rounded rectangle with its name, so that a screen stays usable before its art exists.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gpu.h"
#include "platform/render/TextRaster.h"

namespace tv {

class RenderService;
class UISprite;
class UILabel;
class UITexture;
class UIWidget;
class UIJoystick;

class UiPainter {
public:
    explicit UiPainter(RenderService& render);
    ~UiPainter();
    void Draw();
    // Installs the font's advances as the toolkit's text measure on this thread.
    void InstallTextMeasure();
    // Sprite names the last frame drew as placeholders.
    const std::vector<std::string>& placeholders() const { return placeholders_; }

private:
    struct SpriteRect {
        float x = 0, y = 0, w = 0, h = 0;
        float border[4] = {0, 0, 0, 0};  // left, bottom, right, top, for sliced sprites
    };
    struct Atlas {
        std::string image;
        std::map<std::string, SpriteRect> sprites;
    };
    void LoadAtlases();
    bool FindSprite(const std::string& atlas, const std::string& sprite, const GpuTexture*& tex,
                    SpriteRect& rect);
    void DrawSprite(UISprite& s, float alpha);
    void DrawLabel(UILabel& l, float alpha);
    void DrawTexture(UITexture& t, float alpha);
    void DrawJoystick(UIJoystick& j, UIWidget& area, float alpha);
    void DrawPlaceholder(const std::string& name, const Vector2 (&c)[4], float alpha, float scale);
    std::optional<TextImage> Rounded();

    RenderService& render_;
    std::map<std::string, Atlas> atlases_;
    bool atlasesLoaded_ = false;
    std::vector<uint8_t> roundedPixels_;
    std::vector<std::string> placeholders_;
};

}  // namespace tv
