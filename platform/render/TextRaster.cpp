/*
 * Turns strings and small RGBA buffers into regions of one GL texture and remembers where each one
 * landed. Get resolves a font name to a file, opens it at a clamped size, renders the string and
 * hands the pixels to Place, which packs them on shelves; Image goes straight to Place. Both look
 * in their map first, so repeated requests cost a lookup. EndFrame has to run each frame, because
 * it frees outgrown atlases and ages the text entries. Creating, filling and freeing textures
 * needs the GL context to be current.
 */
#include "platform/render/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/ui/Markup.h"

namespace tv {

namespace {
constexpr int kMinSize = 4;
constexpr int kMaxSize = 256;
// Counted in EndFrame calls, so the time depends on the frame rate: two seconds at 60 frames a
// second.
constexpr int64_t kKeepFrames = 120;
int ClampSize(int size) {
    return std::clamp(size, kMinSize, kMaxSize);
}

// Debian's packaged icon font, for the HUD's buttons.
const char* kIconFontFile = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// Code points of UTF-8 text; a malformed byte reads as itself.
std::vector<char32_t> CodePoints(const std::string& utf8) {
    std::vector<char32_t> out;
    for (const std::string& piece : SplitCodePoints(utf8)) {
        auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(piece[k])); };
        size_t n = piece.size();
        // The mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9, 0xC3 gives 3, then (3 << 6) | 0x29 gives 0xE9.
        char32_t cp = n == 1 ? byte(0) : byte(0) & (0x7Fu >> n);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(k) & 0x3F);
        out.push_back(cp);
    }
    return out;
}
}  // namespace

TextRaster::TextRaster(const std::filesystem::path& assetsDir) : assetsDir_(assetsDir) {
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
    FreeTexture(atlas_);
    for (auto& t : retired_) FreeTexture(t);
    // Fonts must be closed while SDL_ttf is still initialised, so this comes before TTF_Quit.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    TTF_Quit();
}

const std::string& TextRaster::FontFile(const std::string& name) {
    if (name.empty() || name == "DejaVuSans") return fontFile_;
    if (auto it = fontFiles_.find(name); it != fontFiles_.end()) return it->second.empty() ? fontFile_ : it->second;
    // The empty entry goes in before the search, so a name without a file is remembered and the
    // disk is not asked again. Clear keeps this map.
    std::string& file = fontFiles_[name];
    // Only a plain name is looked up, so a scene cannot point the raster at another folder.
    bool plain = name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
    if (plain && IsFile(assetsDir_ / "fonts" / (name + ".ttf")))
        file = (assetsDir_ / "fonts" / (name + ".ttf")).string();
    else if (name == "FontAwesome" && IsFile(kIconFontFile))
        file = kIconFontFile;
    return file.empty() ? fontFile_ : file;
}

TTF_Font* TextRaster::Font(int size, const std::string& name) {
    size = ClampSize(size);
    const std::string& file = FontFile(name);
    // Keyed by the resolved file, not the name, so names that fall back to DejaVu share its
    // handle.
    auto key = std::make_pair(file, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
    // A failed open is stored as null too, and is not retried until Clear.
    fonts_[key] = f;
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
    // Without metrics, half the font size stands in: 10 pixels at size 20.
    if (!f || TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0)
        return size * 0.5f;
    return static_cast<float>(advance);
}

int TextRaster::LineHeight(int size) {
    TTF_Font* f = Font(size);
    return f ? TTF_FontLineSkip(f) : ClampSize(size);
}

std::optional<TextImage> TextRaster::Place(const uint8_t* rgba, int w, int h) {
    constexpr int kPad = 1;  // keeps filtering from reaching the neighbours
    // This check also ends the recursion below: whatever passes it fits an empty atlas. The
    // largest side accepted is 2047.
    if (w + kPad > kAtlasSize || h + kPad > kAtlasSize) return std::nullopt;
    if (!atlas_.id) {
        std::vector<uint8_t> clear(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4, 0);
        atlas_ = UploadTexture(clear.data(), kAtlasSize, kAtlasSize);
    }
    // The row is full, so a new shelf opens below the tallest item of this one. At shelfX_ 2000 a
    // 60 pixel image needs 2061 and moves down.
    if (shelfX_ + w + kPad > kAtlasSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPad > kAtlasSize) {
        // Full: start over in a fresh texture. What is still on screen is rasterised again as it is
        // asked for; quads already queued this frame keep the old texture until the frame ends.
        cache_.clear();
        // These regions lie in the retired texture as well, so callers of Image must be ready to
        // supply their pixels again.
        images_.clear();
        shelfX_ = shelfY_ = shelfHeight_ = 0;
        retired_.push_back(atlas_);
        atlas_ = {};
        return Place(rgba, w, h);
    }
    int x = shelfX_, y = shelfY_;
    glBindTexture(GL_TEXTURE_2D, atlas_.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    shelfX_ += w + kPad;
    shelfHeight_ = std::max(shelfHeight_, h + kPad);
    const float k = 1.0f / kAtlasSize;
    return TextImage{atlas_.id, w, h, x * k, y * k, (x + w) * k, (y + h) * k};
}

std::optional<TextImage> TextRaster::Get(int size, const std::string& utf8, const std::string& font) {
    if (utf8.empty()) return std::nullopt;
    // Clamped before the key is built, so sizes 256 and 300 share one entry.
    size = ClampSize(size);
    auto key = std::make_tuple(font, size, utf8);
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    TTF_Font* f = Font(size, font);
    if (f && !font.empty()) {
        // Icon fonts have no letters: text they cannot show is set in DejaVu instead of boxes.
        for (char32_t cp : CodePoints(utf8))
            if (cp != ' ' && !TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) {
                f = Font(size);
                break;
            }
    }
    if (!f) return std::nullopt;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    // Surface rows may be padded to a pitch wider than the pixels, while Place expects them
    // tightly packed, hence the copy row by row.
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4, pixels.data() + static_cast<size_t>(y) * rgba->w * 4);
    SDL_UnlockSurface(rgba);
    auto placed = Place(pixels.data(), rgba->w, rgba->h);
    SDL_FreeSurface(rgba);
    // Stored under the requested font name even when DejaVu drew it, so the next call skips the
    // glyph check. Failures are not stored and are tried again.
    if (placed) cache_[key] = Entry{*placed, frame_};
    return placed;
}

std::optional<TextImage> TextRaster::Image(const std::string& key, const std::vector<uint8_t>& rgba, int w,
                                           int h) {
    // A known key wins without a look at `rgba`; changed pixels need a new key.
    if (auto it = images_.find(key); it != images_.end()) return it->second;
    if (rgba.size() != static_cast<size_t>(w) * h * 4) return std::nullopt;
    auto placed = Place(rgba.data(), w, h);
    if (placed) images_[key] = *placed;
    return placed;
}

// Frees textures at once instead of retiring them, so a TextImage obtained earlier must not be
// drawn afterwards.
void TextRaster::Clear() {
    cache_.clear();
    images_.clear();
    FreeTexture(atlas_);
    for (auto& t : retired_) FreeTexture(t);
    retired_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
}

void TextRaster::EndFrame() {
    ++frame_;
    for (auto& t : retired_) FreeTexture(t);
    retired_.clear();
    // Text last used in frame 10 goes when the counter reaches 131. Only the map entry is dropped;
    // its atlas space returns when the atlas starts over or is cleared. Entries of images_ do not
    // age.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? cache_.erase(it) : std::next(it);
}

}  // namespace tv
