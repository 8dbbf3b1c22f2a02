#pragma once
// Text as textures, rasterised with SDL2_ttf in DejaVu Sans: white glyphs on a clear background,
// tinted when drawn. Textures are cached by size and text, and freed once unused for a while.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/render/Gpu.h"

typedef struct _TTF_Font TTF_Font;

namespace tv {

class TextRaster {
public:
    // Looks for assets/fonts/DejaVuSans.ttf first, then the system's DejaVu (fonts-dejavu-core).
    explicit TextRaster(const std::filesystem::path& assetsDir);
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    bool ok() const { return !fontFile_.empty(); }
    // Width in pixels of one line of text.
    int Width(int size, const std::string& utf8);
    int LineHeight(int size);
    // Advance of one code point in pixels at a font size.
    float Advance(char32_t codePoint, int size);
    // The text's texture, or null for empty text or without a font.
    const GpuTexture* Get(int size, const std::string& utf8);
    // Called once a frame: textures unused for some frames are freed.
    void EndFrame();
    size_t cachedCount() const { return cache_.size(); }

private:
    TTF_Font* Font(int size);
    struct Entry {
        GpuTexture texture;
        int64_t lastUsed = 0;
    };
    std::string fontFile_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::pair<int, std::string>, Entry> cache_;
    int64_t frame_ = 0;
};

}  // namespace tv
