#include "platform/ads/AdPainter.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/ads/AdService.h"
#include "platform/render/Client.h"
#include "platform/render/RenderService.h"

namespace tv::ads {

// At 1280 x 720 the scale is 1, so the card is 900 x 520 at (190, 100) and the banner 480 x 75 at
// x = 400. On a 720 x 1280 screen the 86% limit wins and the card is 619.2 wide.
AdLayout LayoutAdverts(int width, int height) {
    float w = static_cast<float>(width), h = static_cast<float>(height);
    // Design pixels of a 720-line screen, as the UI toolkit's roots use.
    float s = h / 720.0f;
    AdLayout l;
    l.card.w = std::min(w * 0.86f, 900 * s);
    l.card.h = std::min(h * 0.8f, 520 * s);
    l.card.x = (w - l.card.w) * 0.5f;
    l.card.y = (h - l.card.h) * 0.5f;
    float c = 64 * s;
    // Y grows upwards, so adding the card's height puts the button in the upper right corner, 14
    // design pixels from both edges.
    l.close = {l.card.x + l.card.w - c - 14 * s, l.card.y + l.card.h - c - 14 * s, c, c};
    // The standard banner is 320 x 50 at phone density: half again as large on a 720-line screen.
    l.banner.w = std::min(w, 480 * s);
    l.banner.h = 75 * s;
    l.banner.x = (w - l.banner.w) * 0.5f;
    l.banner.y = 0;
    return l;
}

namespace {

void Text(RenderService& r, const std::string& text, int size, float cx, float cy, Color color) {
    auto t = r.text().Get(std::max(6, size), text);
    if (!t) return;
    // The text is centred on (cx, cy), and its corner is rounded to whole pixels to keep the
    // glyphs from being smeared between neighbours.
    r.quads().Quad(std::round(cx - t->width * 0.5f), std::round(cy - t->height * 0.5f), static_cast<float>(t->width),
                   static_cast<float>(t->height), color, t->texture, t->u0, t->v0, t->u1, t->v1);
}

void Frame(QuadBatch& q, const AdRect& r, float border, Color edge, Color fill) {
    q.Quad(r.x, r.y, r.w, r.h, edge);
    // The border is what remains visible of the first quad, so the fill has to come second.
    q.Quad(r.x + border, r.y + border, r.w - 2 * border, r.h - 2 * border, fill);
}

void DrawFullScreen(RenderService& r, const AdService& ads, const Showing& s, const AdLayout& l) {
    auto& q = r.quads();
    float sc = static_cast<float>(r.height()) / 720.0f;
    // The advert's since and closableAt are compared with this value and so have to be on the same
    // unscaled clock.
    double now = r.device().time().unscaledTime();
    bool video = s.kind == AdKind::RewardedVideo;
    q.Quad(0, 0, static_cast<float>(r.width()), static_cast<float>(r.height()), {0.03f, 0.04f, 0.07f, 0.94f});
    Color accent = video ? Color{0.36f, 0.78f, 0.52f} : Color{0.98f, 0.74f, 0.2f};
    Frame(q, l.card, 4 * sc, accent, {0.12f, 0.14f, 0.2f, 1});
    const AdRect& c = l.card;
    // A striped band says "not a real advert" before any word is read.
    float band = 46 * sc, bandY = c.y + c.h - band - 4 * sc;
    q.Quad(c.x + 4 * sc, bandY, c.w - 8 * sc, band, {accent.r * 0.35f, accent.g * 0.35f, accent.b * 0.35f, 1});
    Text(r, video ? "TEST MODE · REWARDED VIDEO" : "TEST MODE · INTERSTITIAL", static_cast<int>(22 * sc),
         c.x + c.w * 0.45f, bandY + band * 0.5f, accent);
    float mid = c.y + c.h * 0.56f;
    Text(r, "Test advert", static_cast<int>(64 * sc), c.x + c.w * 0.5f, mid, {1, 1, 1, 1});
    Text(r, "No advert network is connected: this is where an advert would show.", static_cast<int>(22 * sc),
         c.x + c.w * 0.5f, mid - 64 * sc, {0.78f, 0.8f, 0.86f, 1});
    double left = s.closableAt - now;
    if (video) {
        // The floor keeps a configured length of zero from dividing by zero; the bar then fills
        // almost at once.
        float len = static_cast<float>(std::max(0.001, ads.config().videoLength));
        float done = std::clamp(static_cast<float>(now - s.since) / len, 0.0f, 1.0f);
        AdRect bar{c.x + c.w * 0.12f, c.y + 70 * sc, c.w * 0.76f, 16 * sc};
        q.Quad(bar.x, bar.y, bar.w, bar.h, {0.25f, 0.28f, 0.36f, 1});
        q.Quad(bar.x, bar.y, bar.w * done, bar.h, accent);
        Text(r, fmt::format("Reward: {} x{}", ads.config().rewardPlacement, ads.config().rewardAmount),
             static_cast<int>(20 * sc), c.x + c.w * 0.5f, c.y + 118 * sc, {0.78f, 0.8f, 0.86f, 1});
    }
    if (left > 0) {
        // Rounding up shows "3" for 2.1 seconds left and never "0", since the button replaces the
        // number when the time is up.
        Text(r, fmt::format("{}", static_cast<int>(std::ceil(left))), static_cast<int>(30 * sc),
             l.close.x + l.close.w * 0.5f, l.close.y + l.close.h * 0.5f, {0.6f, 0.62f, 0.7f, 1});
    } else {
        Frame(q, l.close, 3 * sc, {1, 1, 1, 1}, {0.78f, 0.22f, 0.22f, 1});
        Text(r, "X", static_cast<int>(34 * sc), l.close.x + l.close.w * 0.5f, l.close.y + l.close.h * 0.5f,
             {1, 1, 1, 1});
        Text(r, "Close", static_cast<int>(18 * sc), l.close.x + l.close.w * 0.5f, l.close.y - 16 * sc,
             {0.9f, 0.9f, 0.9f, 1});
    }
}

void DrawBanner(RenderService& r, const AdLayout& l) {
    float sc = static_cast<float>(r.height()) / 720.0f;
    Frame(r.quads(), l.banner, 3 * sc, {0.98f, 0.74f, 0.2f, 1}, {0.14f, 0.15f, 0.2f, 1});
    Text(r, "TEST BANNER · no advert network", static_cast<int>(20 * sc), l.banner.x + l.banner.w * 0.5f,
         l.banner.y + l.banner.h * 0.5f, {0.98f, 0.74f, 0.2f, 1});
}

// Window coordinates (top left) to frame pixels (bottom left).
bool ToPixels(const SDL_Event& e, const Device& d, float& px, float& py) {
    float fx = 0, fy = 0;
    // SDL gives finger positions as fractions of the window but mouse positions in window units,
    // so the latter are divided by the window's size. A click at (320, 90) in a 1280 x 720 window
    // with a 2560 x 1440 frame becomes (0.25, 0.125), then pixel (640, 1260).
    if (e.type == SDL_FINGERDOWN) {
        fx = e.tfinger.x;
        fy = e.tfinger.y;
    } else {
        int w = 0, h = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(e.button.windowID), &w, &h);
        if (w <= 0 || h <= 0) return false;
        fx = static_cast<float>(e.button.x) / w;
        fy = static_cast<float>(e.button.y) / h;
    }
    px = fx * d.screenWidth();
    py = (1 - fy) * d.screenHeight();
    return true;
}

}  // namespace

// Both callbacks hold references to the service and the device, which therefore have to outlive
// the client's use of them.
void InstallWindowedAdverts(WindowedClient& client) {
    Device& device = client.device();
    AdService& ads = AdService::Of(device);
    ads.SetInteractive(true);
    client.render().AddLayer("ads", [&ads](RenderService& r) {
        AdLayout l = LayoutAdverts(r.width(), r.height());
        // The banner gives way to a full-screen advert, and the event handler follows the same
        // order by testing the showing advert first.
        if (ads.bannerVisible() && !ads.showing()) DrawBanner(r, l);
        if (const auto& s = ads.showing()) DrawFullScreen(r, ads, *s, l);
    });
    client.AddEventHandlerFirst([&ads, &device](const SDL_Event& e) {
        // SDL also reports a touch as a mouse press under SDL_TOUCH_MOUSEID; leaving that one out
        // keeps a single tap from counting twice.
        bool press = e.type == SDL_FINGERDOWN ||
                     (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID);
        const auto& s = ads.showing();
        if (s && e.type == SDL_KEYDOWN) {
            if (e.key.keysym.sym == SDLK_ESCAPE) ads.CloseShowing();
            return true;  // the game waits behind the advert
        }
        if (!press) return false;
        float px = 0, py = 0;
        if (!ToPixels(e, device, px, py)) return false;
        AdLayout l = LayoutAdverts(device.screenWidth(), device.screenHeight());
        if (s) {
            // The close box lies inside the card, so it is tested first; otherwise closing would
            // count as a click on the advert.
            if (l.close.Contains(px, py)) ads.CloseShowing();
            else if (l.card.Contains(px, py)) ads.ClickAdvert();
            // Presses beside the card are swallowed too, so they do not reach the game underneath.
            return true;
        }
        if (ads.bannerVisible() && l.banner.Contains(px, py)) {
            ads.ClickAdvert();
            return true;
        }
        return false;
    });
}

}  // namespace tv::ads
