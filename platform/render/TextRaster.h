#pragma once
// Text as images, rasterised with SDL2_ttf: white glyphs on a clear background, tinted when drawn.
// Fonts go by name: "" is DejaVu Sans, "FontAwesome" the icon font of fonts-font-awesome (a label
// whose text is an icon's code point shows the icon), any other NAME assets/fonts/NAME.ttf. A name
// that finds no file, or a text with a code point its font lacks, falls back to DejaVu. Every text and the few small images the UI needs share one atlas texture, so
// that a screen of labels draws in one call. Entries unused for a while are dropped; when the atlas
// is full it starts over, and what is still shown is rasterised again.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/Gpu.h"

typedef struct _TTF_Font TTF_Font;

namespace tv {

struct TextImage {
    GLuint texture = 0;
    int width = 0, height = 0;             // pixels
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // its region of the texture, top-down
};

class TextRaster {
public:
    static constexpr int kAtlasSize = 2048;

    // Looks for assets/fonts/DejaVuSans.ttf first, then the system's DejaVu (fonts-dejavu-core).
    explicit TextRaster(const std::filesystem::path& assetsDir);
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    bool ok() const { return !fontFile_.empty(); }
    int Width(int size, const std::string& utf8);
    int LineHeight(int size);
    // Advance of one code point in pixels at a font size.
    float Advance(char32_t codePoint, int size);
    // The text's image; none for empty text, without a font, or for a line wider than the atlas.
    std::optional<TextImage> Get(int size, const std::string& utf8, const std::string& font = {});
    // A small RGBA image kept in the atlas under `key`, added from `rgba` when missing.
    std::optional<TextImage> Image(const std::string& key, const std::vector<uint8_t>& rgba, int width,
                                   int height);
    // Called once a frame.
    void EndFrame();
    // Drops every cached text and image, the atlas texture and the open fonts (a scene load);
    // what is still shown is rasterised again when asked for.
    void Clear();
    size_t cachedCount() const { return cache_.size() + images_.size(); }
    size_t openFonts() const { return fonts_.size(); }

private:
    TTF_Font* Font(int size, const std::string& name = {});
    const std::string& FontFile(const std::string& name);
    std::optional<TextImage> Place(const uint8_t* rgba, int width, int height);
    struct Entry {
        TextImage image;
        int64_t lastUsed = 0;
    };
    std::filesystem::path assetsDir_;
    std::string fontFile_;
    std::map<std::string, std::string> fontFiles_;  // by name; empty where no file was found
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, std::string>, Entry> cache_;
    std::map<std::string, TextImage> images_;
    GpuTexture atlas_;
    std::vector<GpuTexture> retired_;  // full atlases still used by this frame's queued quads
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int64_t frame_ = 0;
};

}  // namespace tv
