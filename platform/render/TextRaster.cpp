#include "platform/render/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace tv {

namespace {
constexpr int kMinSize = 4;
constexpr int kMaxSize = 256;
constexpr int64_t kKeepFrames = 120;
int ClampSize(int size) {
    return std::clamp(size, kMinSize, kMaxSize);
}
}  // namespace

TextRaster::TextRaster(const std::filesystem::path& assetsDir) {
    if (TTF_Init() != 0) return;
    for (const std::filesystem::path& p :
         {assetsDir / "fonts" / "DejaVuSans.ttf",
          std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            fontFile_ = p.string();
            break;
        }
    }
}

TextRaster::~TextRaster() {
    for (auto& [key, e] : cache_) FreeTexture(e.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    TTF_Quit();
}

TTF_Font* TextRaster::Font(int size) {
    size = ClampSize(size);
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    TTF_Font* f = fontFile_.empty() ? nullptr : TTF_OpenFont(fontFile_.c_str(), size);
    fonts_[size] = f;
    return f;
}

int TextRaster::Width(int size, const std::string& utf8) {
    TTF_Font* f = Font(size);
    int w = 0, h = 0;
    if (!f || utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

float TextRaster::Advance(char32_t cp, int size) {
    TTF_Font* f = Font(size);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (!f || TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0)
        return size * 0.5f;
    return static_cast<float>(advance);
}

int TextRaster::LineHeight(int size) {
    TTF_Font* f = Font(size);
    return f ? TTF_FontLineSkip(f) : ClampSize(size);
}

const GpuTexture* TextRaster::Get(int size, const std::string& utf8) {
    if (utf8.empty()) return nullptr;
    size = ClampSize(size);
    auto key = std::make_pair(size, utf8);
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.texture;
    }
    TTF_Font* f = Font(size);
    if (!f) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4, pixels.data() + static_cast<size_t>(y) * rgba->w * 4);
    SDL_UnlockSurface(rgba);
    Entry e{UploadTexture(pixels.data(), rgba->w, rgba->h), frame_};
    SDL_FreeSurface(rgba);
    return &cache_.emplace(key, e).first->second.texture;
}

void TextRaster::EndFrame() {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            FreeTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tv
