#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Widgets.h"

namespace tv {

namespace {

constexpr int kRoundSize = 64;  // the rounded rectangle's texture; corners are half of it

// Widget space to the screen as UIRoot::WorldToScreen maps it, with the root's UI camera looked up
// once a frame instead of once a corner: that search of the root's tree dominates a screen of widgets.
struct RootMapping {
    Camera* camera = nullptr;
    float scale = 1;
    Vector3 origin;
    Vector2 half;
    Vector2 Map(Vector3 world) const {
        if (camera) {
            Vector3 s = camera->WorldToScreenPoint(world);
            return {s.x, s.y};
        }
        return {half.x + (world.x - origin.x) * scale, half.y + (world.y - origin.y) * scale};
    }
};
thread_local std::map<const UIRoot*, RootMapping> tRoots;

const RootMapping* MappingOf(const UIWidget& w) {
    const UIRoot* root = w.root();
    if (!root) return nullptr;
    auto it = tRoots.find(root);
    if (it == tRoots.end()) {
        const Device& d = root->gameObject()->world().device();
        RootMapping m{root->uiCamera(),
                      root->pixelScale(),
                      root->gameObject()->transform()->position(),
                      {d.screenWidth() * 0.5f, d.screenHeight() * 0.5f}};
        it = tRoots.emplace(root, m).first;
    }
    return &it->second;
}

// The widget's screen corners in the batch's order: bottom left, bottom right, top right, top left.
void Corners(const UIWidget& w, Vector2 (&out)[4]) {
    auto c = w.WorldCorners();  // bottom left, top left, top right, bottom right
    const RootMapping* m = MappingOf(w);
    auto map = [&](Vector3 p) { return m ? m->Map(p) : Vector2{p.x, p.y}; };
    out[0] = map(c[0]);
    out[1] = map(c[3]);
    out[2] = map(c[2]);
    out[3] = map(c[1]);
}

// A point of the quad at fractions (u to the right, v upward).
Vector2 At(const Vector2 (&c)[4], float u, float v) {
    return c[0] + (c[1] - c[0]) * u + (c[3] - c[0]) * v;
}

struct Uv {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // top-down texture coordinates of the whole quad
    float U(float fx) const { return u0 + (u1 - u0) * fx; }
    float V(float fy) const { return v1 + (v0 - v1) * fy; }  // fy upward
};

// The part of the quad between fractions (x0, y0) and (x1, y1), with the matching part of the image.
void Part(QuadBatch& q, const Vector2 (&c)[4], float x0, float y0, float x1, float y1, Color col, GLuint tex,
          const Uv& uv) {
    const Vector2 p[4] = {At(c, x0, y0), At(c, x1, y0), At(c, x1, y1), At(c, x0, y1)};
    q.Corners(p, col, tex, uv.U(x0), uv.V(y1), uv.U(x1), uv.V(y0));
}

float Side(Vector2 a, Vector2 b) {
    return (b - a).Length();
}

// Nine parts: geometry cut at fractions gx, gy (upward) of the quad, the image at tx, ty of its region.
void Slices(QuadBatch& q, const Vector2 (&c)[4], const float (&gx)[4], const float (&gy)[4],
            const float (&tx)[4], const float (&ty)[4], Color col, GLuint tex, const Uv& uv) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (gx[i + 1] <= gx[i] || gy[j + 1] <= gy[j]) continue;
            const Vector2 p[4] = {At(c, gx[i], gy[j]), At(c, gx[i + 1], gy[j]), At(c, gx[i + 1], gy[j + 1]),
                                  At(c, gx[i], gy[j + 1])};
            q.Corners(p, col, tex, uv.U(tx[i]), uv.V(ty[j + 1]), uv.U(tx[i + 1]), uv.V(ty[j]));
        }
}

// Corners of `corner` screen pixels that keep their shape however the quad stretches.
void NineSlice(QuadBatch& q, const Vector2 (&c)[4], float corner, Color col,
               const std::optional<TextImage>& img) {
    if (!img) return;
    float w = Side(c[0], c[1]), h = Side(c[0], c[3]);
    if (w <= 0 || h <= 0) return;
    corner = std::min({corner, w * 0.5f, h * 0.5f});
    const float xs[4] = {0, corner / w, 1 - corner / w, 1};
    const float ys[4] = {0, corner / h, 1 - corner / h, 1};
    const float ts[4] = {0, 0.5f, 0.5f, 1};
    Slices(q, c, xs, ys, ts, ts, col, img->texture, Uv{img->u0, img->v0, img->u1, img->v1});
}

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

}  // namespace

UiPainter::UiPainter(RenderService& render) : render_(render) {
    // A white rounded square with soft edges, for placeholders and the bare joystick.
    std::vector<uint8_t>& px = roundedPixels_;
    px.assign(kRoundSize * kRoundSize * 4, 255);
    const float r = kRoundSize * 0.5f;
    for (int y = 0; y < kRoundSize; ++y)
        for (int x = 0; x < kRoundSize; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy);
            px[(y * kRoundSize + x) * 4 + 3] = static_cast<uint8_t>(std::clamp(r - d, 0.0f, 1.0f) * 255);
        }
}

UiPainter::~UiPainter() {
    SetGlyphAdvance(nullptr);
}

std::optional<TextImage> UiPainter::Rounded() {
    return render_.text().Image("rounded", roundedPixels_, kRoundSize, kRoundSize);
}

void UiPainter::InstallTextMeasure() {
    TextRaster* text = &render_.text();
    SetGlyphAdvance([text](char32_t cp, int size) { return text->Advance(cp, size); });
}

void UiPainter::LoadAtlases() {
    atlasesLoaded_ = true;
    auto dir = render_.device().scenes().assetsDir() / "textures" / "atlases";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto j = nlohmann::json::parse(text.str(), nullptr, false);
        std::string name = entry.path().stem().string();
        if (!j.is_object() || !j.contains("image") || !j["image"].is_string() || !j.contains("sprites") ||
            !j["sprites"].is_object()) {
            render_.device().log().Warning("atlas " + name +
                                           ": expected {\"image\": ..., \"sprites\": {...}}");
            continue;
        }
        Atlas a;
        a.image = (dir / j["image"].get<std::string>()).string();
        for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
            const auto& r = it.value();
            if (!r.is_array() || (r.size() != 4 && r.size() != 8) ||
                !std::all_of(r.begin(), r.end(), [](auto& v) { return v.is_number(); }))
                continue;
            SpriteRect sr{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            if (r.size() == 8)
                for (int k = 0; k < 4; ++k) sr.border[k] = std::max(0.0f, r[4 + k].get<float>());
            a.sprites[it.key()] = sr;
        }
        atlases_[name] = std::move(a);
    }
}

bool UiPainter::FindSprite(const std::string& atlas, const std::string& sprite, const GpuTexture*& tex,
                           SpriteRect& rect) {
    if (!atlasesLoaded_) LoadAtlases();
    auto look = [&](const Atlas& a) {
        auto it = a.sprites.find(sprite);
        if (it == a.sprites.end()) return false;
        tex = render_.TextureFile(a.image);
        rect = it->second;
        return tex != nullptr;
    };
    // The sprite's own atlas first, then any atlas that has the name.
    if (auto it = atlases_.find(atlas); it != atlases_.end() && look(it->second)) return true;
    for (const auto& [name, a] : atlases_)
        if (look(a)) return true;
    return false;
}

void UiPainter::Draw() {
    placeholders_.clear();
    tRoots.clear();
    struct Item {
        UIWidget* w;
        float cameraDepth;
        int panelDepth, depth;
    };
    std::vector<Item> items;
    // Hierarchy order (parents first) is the drawing order within one panel and depth.
    std::vector<GameObject*> stack;
    auto roots = render_.device().world().Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (!go->activeInHierarchy()) continue;
        for (UIWidget* w : go->GetComponents<UIWidget>())
            if (w->isVisible()) {
                UIPanel* p = w->panel();
                const RootMapping* m = MappingOf(*w);
                items.push_back({w, m && m->camera ? m->camera->depth : 0, p ? p->depth : 0, w->depth});
            }
        const auto& ch = go->transform()->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    // As the event system orders them: UI camera depth, panel depth, widget depth, then hierarchy.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.cameraDepth != b.cameraDepth) return a.cameraDepth < b.cameraDepth;
        return a.panelDepth != b.panelDepth ? a.panelDepth < b.panelDepth : a.depth < b.depth;
    });
    for (const Item& it : items) {
        UIWidget* w = it.w;
        float alpha = w->finalAlpha();
        if (alpha <= 0) continue;
        const TypeInfo& t = w->Type();
        if (IsTypeOrDerived(t, UISprite::StaticType()))
            DrawSprite(static_cast<UISprite&>(*w), alpha);
        else if (IsTypeOrDerived(t, UILabel::StaticType()))
            DrawLabel(static_cast<UILabel&>(*w), alpha);
        else if (IsTypeOrDerived(t, UITexture::StaticType()))
            DrawTexture(static_cast<UITexture&>(*w), alpha);
        else if (UIJoystick* j = w->gameObject()->GetComponent<UIJoystick>())
            DrawJoystick(*j, *w, alpha);
        // Other plain widgets are hit areas and draw nothing.
    }
}

void UiPainter::DrawSprite(UISprite& s, float alpha) {
    Vector2 c[4];
    Corners(s, c);
    const GpuTexture* tex = nullptr;
    SpriteRect r{};
    if (s.spriteName().empty()) return;
    if (!FindSprite(s.atlas, s.spriteName(), tex, r)) {
        UIRoot* root = s.root();
        DrawPlaceholder(s.spriteName(), c, alpha, root ? root->pixelScale() : 1);
        return;
    }
    // Half a texel in from each edge, so that filtering never reaches the neighbouring sprite.
    float inset = 0.5f;
    Uv uv{(r.x + inset) / tex->width, (r.y + inset) / tex->height, (r.x + r.w - inset) / tex->width,
          (r.y + r.h - inset) / tex->height};
    Color col = WithAlpha(s.color, alpha);
    auto& q = render_.quads();
    float f = Clamp01(s.fillAmount());
    if (s.type == UISpriteType::Sliced && r.w > 0 && r.h > 0) {
        // Borders keep their size in screen pixels at the root's scale; the middle stretches.
        const RootMapping* m = MappingOf(s);
        float scale = m ? m->scale : 1;
        float w = Side(c[0], c[1]), h = Side(c[0], c[3]);
        if (w <= 0 || h <= 0) return;
        float l = std::min(r.border[0] * scale / w, 0.5f), b = std::min(r.border[1] * scale / h, 0.5f);
        float rr = std::min(r.border[2] * scale / w, 0.5f), t = std::min(r.border[3] * scale / h, 0.5f);
        const float gx[4] = {0, l, 1 - rr, 1}, gy[4] = {0, b, 1 - t, 1};
        const float tx[4] = {0, r.border[0] / r.w, 1 - r.border[2] / r.w, 1};
        const float ty[4] = {0, r.border[1] / r.h, 1 - r.border[3] / r.h, 1};
        Slices(q, c, gx, gy, tx, ty, col, tex->id, uv);
        return;
    }
    if (s.type != UISpriteType::Filled || f >= 1) {
        Part(q, c, 0, 0, 1, 1, col, tex->id, uv);
        return;
    }
    if (f <= 0) return;
    switch (s.fillDirection) {
        case UIFillDirection::Horizontal:
            if (s.invert)
                Part(q, c, 1 - f, 0, 1, 1, col, tex->id, uv);
            else
                Part(q, c, 0, 0, f, 1, col, tex->id, uv);
            break;
        case UIFillDirection::Vertical:
            if (s.invert)
                Part(q, c, 0, 1 - f, 1, 1, col, tex->id, uv);
            else
                Part(q, c, 0, 0, 1, f, col, tex->id, uv);
            break;
        default: {
            // Radial fills sweep clockwise from the top (counter-clockwise when inverted), as a fan
            // of thin triangles around the centre.
            constexpr int kSteps = 48;
            int n = std::max(1, static_cast<int>(std::ceil(f * kSteps)));
            auto point = [&](float a) {
                float fx = 0.5f + 0.5f * std::sin(a), fy = 0.5f + 0.5f * std::cos(a);
                // Out to the rectangle's edge rather than a circle.
                float m = std::max(std::fabs(fx - 0.5f), std::fabs(fy - 0.5f)) * 2;
                if (m > 0) fx = 0.5f + (fx - 0.5f) / m, fy = 0.5f + (fy - 0.5f) / m;
                return std::pair<float, float>(fx, fy);
            };
            float dir = s.invert ? -1.0f : 1.0f;
            for (int i = 0; i < n; ++i) {
                float a0 = dir * 2 * kPi * f * i / n, a1 = dir * 2 * kPi * f * (i + 1) / n;
                auto [x0, y0] = point(a0);
                auto [x1, y1] = point(a1);
                const Vector2 p[4] = {At(c, 0.5f, 0.5f), At(c, x0, y0), At(c, x1, y1), At(c, x1, y1)};
                // One texel near the centre tints the fan: good enough for the bars and timers it serves.
                q.Corners(p, col, tex->id, uv.U(0.5f), uv.V(0.5f), uv.U(0.5f), uv.V(0.5f));
            }
        }
    }
}

void UiPainter::DrawPlaceholder(const std::string& name, const Vector2 (&c)[4], float alpha, float scale) {
    auto& q = render_.quads();
    NineSlice(q, c, 10 * scale, {0.42f, 0.45f, 0.5f, 0.92f * alpha}, Rounded());
    placeholders_.push_back(name);
    float w = Side(c[0], c[1]), h = Side(c[0], c[3]);
    int size = static_cast<int>(std::clamp(std::min(h * 0.4f, 16 * scale), 6.0f, 48.0f));
    auto t = render_.text().Get(size, name);
    if (!t) return;
    float tw = std::min(static_cast<float>(t->width), w - 4);
    if (tw <= 0) return;
    Vector2 mid = At(c, 0.5f, 0.5f);
    // A name wider than the placeholder is cut at its right edge.
    q.Quad(mid.x - tw * 0.5f, mid.y - t->height * 0.5f, tw, static_cast<float>(t->height), {1, 1, 1, alpha},
           t->texture, t->u0, t->v0, t->u0 + (t->u1 - t->u0) * tw / t->width, t->v1);
}

void UiPainter::DrawLabel(UILabel& l, float alpha) {
    UIRoot* root = l.root();
    float scale = root ? root->pixelScale() : 1;
    int size = std::max(1, l.printedFontSize());
    int px = std::max(4, static_cast<int>(std::lround(size * scale)));
    Vector2 corners[4];
    Corners(l, corners);
    float left = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    float right = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    float bottom = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    float top = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});

    // Runs split into lines; each line a list of coloured pieces.
    std::vector<std::vector<TextRun>> lines(1);
    for (const TextRun& r : l.runs()) {
        size_t start = 0;
        while (true) {
            size_t nl = r.text.find('\n', start);
            std::string piece =
                r.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!piece.empty()) lines.back().push_back({piece, r.color});
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }
    float lineStep = (size + l.spacingY) * scale;
    float block = l.printedSize().y * scale;
    // The text block sits in the middle of the label's rectangle.
    float y = (top + bottom) * 0.5f + block * 0.5f;
    auto& text = render_.text();
    auto& q = render_.quads();
    for (const auto& line : lines) {
        std::vector<std::optional<TextImage>> images;
        float width = 0;
        for (const auto& r : line) {
            images.push_back(text.Get(px, r.text, l.font));
            width += images.back() ? static_cast<float>(images.back()->width) : 0;
        }
        float x = left;
        if (l.alignment == UITextAlignment::Center)
            x = (left + right - width) * 0.5f;
        else if (l.alignment == UITextAlignment::Right)
            x = right - width;
        float lineTop = y;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto& t = images[i];
            if (!t) continue;
            q.Quad(x, lineTop - t->height, static_cast<float>(t->width), static_cast<float>(t->height),
                   WithAlpha(line[i].color, alpha), t->texture, t->u0, t->v0, t->u1, t->v1);
            x += t->width;
        }
        y -= lineStep;
    }
}

void UiPainter::DrawTexture(UITexture& t, float alpha) {
    const GpuTexture* tex = render_.Texture(t.mainTexture());
    if (!tex) return;
    Vector2 c[4];
    Corners(t, c);
    // uvOffset and uvSize run bottom-up, as the widget's fields are authored.
    Uv uv{t.uvOffset.x, 1 - (t.uvOffset.y + t.uvSize.y), t.uvOffset.x + t.uvSize.x, 1 - t.uvOffset.y};
    Part(render_.quads(), c, 0, 0, 1, 1, WithAlpha(t.color, alpha), tex->id, uv);
}

void UiPainter::DrawJoystick(UIJoystick& j, UIWidget& area, float alpha) {
    // A joystick without art of its own: a faint disc and a knob at the stick's position.
    Vector2 c[4];
    Corners(area, c);
    auto& q = render_.quads();
    NineSlice(q, c, 1e6f, {1, 1, 1, 0.18f * alpha}, Rounded());
    float w = Side(c[0], c[1]), h = Side(c[0], c[3]);
    float knob = std::min(w, h) * 0.4f;
    Vector2 mid = At(c, 0.5f + j.x() * 0.5f * (1 - knob / w), 0.5f + j.y() * 0.5f * (1 - knob / h));
    const Vector2 k[4] = {{mid.x - knob / 2, mid.y - knob / 2},
                          {mid.x + knob / 2, mid.y - knob / 2},
                          {mid.x + knob / 2, mid.y + knob / 2},
                          {mid.x - knob / 2, mid.y + knob / 2}};
    NineSlice(q, k, 1e6f, {1, 1, 1, 0.55f * alpha}, Rounded());
}

}  // namespace tv
