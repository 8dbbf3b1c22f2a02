#include "frontend/UIChatWrap.h"

#include "platform/ui/Markup.h"

namespace chatwrap {
namespace {

// What untagged text is parsed with: no tag gives a negative alpha.
constexpr tv::Color kUntagged{0, 0, 0, -1};

// Drawn onto the character before it rather than beside it.
bool Joins(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE01EF);
}

// What a line may not be cut inside: a character with its marks, in the colour of its run.
struct Cluster {
    std::string text;
    tv::Color color;
    float width = 0;
    bool blank = false;
};

std::vector<Cluster> Clusters(std::string_view text, int fontSize) {
    std::vector<Cluster> out;
    bool joinNext = false;  // after a zero-width joiner, the next character belongs to it too
    for (const tv::TextRun& run : tv::ParseMarkup(text, kUntagged)) {
        for (std::string& cp : tv::SplitCodePoints(run.text)) {
            const char32_t c = tv::DecodeCodePoint(cp);
            const bool blank = c < 0x20 || c == ' ' || c == 0x7F;
            if (!blank && !out.empty() && !out.back().blank && (Joins(c) || joinNext) &&
                out.back().color == run.color) {
                out.back().text += cp;
            } else {
                out.push_back({blank ? std::string(" ") : std::move(cp), run.color, 0, blank});
            }
            joinNext = c == 0x200D;
        }
    }
    for (Cluster& c : out) c.width = tv::MeasureText(c.text, fontSize);
    return out;
}

std::string Render(const std::vector<Cluster>& line) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        const tv::Color color = line[i].color;
        std::string piece;
        for (; i < line.size() && line[i].color == color; ++i) piece += line[i].text;
        out += color == kUntagged ? piece : tv::ColorTag(color) + piece + "[-]";
    }
    return out;
}

}  // namespace

std::vector<std::string> Wrap(std::string_view text, float maxWidth, int fontSize) {
    std::vector<std::vector<Cluster>> lines(1);
    float width = 0;
    size_t afterBlank = 0;  // clusters of the line up to its last blank; 0 while it has none
    for (Cluster& c : Clusters(text, fontSize)) {
        if (c.blank) {
            if (lines.back().empty()) continue;  // a wrapped line starts on its word
            if (width + c.width > maxWidth) {
                lines.emplace_back();
                width = 0;
                afterBlank = 0;
                continue;
            }
        } else if (width + c.width > maxWidth && !lines.back().empty()) {
            // The word under way moves down whole; one wider than a line breaks where it must.
            std::vector<Cluster> word;
            if (afterBlank > 0) {
                word.assign(lines.back().begin() + static_cast<std::ptrdiff_t>(afterBlank),
                            lines.back().end());
                lines.back().resize(afterBlank);
            }
            lines.push_back(std::move(word));
            width = 0;
            for (const Cluster& w : lines.back()) width += w.width;
            afterBlank = 0;
            if (width + c.width > maxWidth && !lines.back().empty()) {
                lines.emplace_back();
                width = 0;
            }
        }
        lines.back().push_back(std::move(c));
        width += lines.back().back().width;
        if (lines.back().back().blank) afterBlank = lines.back().size();
    }
    std::vector<std::string> out;
    for (auto& line : lines) {
        while (!line.empty() && line.back().blank) line.pop_back();
        if (!line.empty()) out.push_back(Render(line));
    }
    return out;
}

}  // namespace chatwrap
