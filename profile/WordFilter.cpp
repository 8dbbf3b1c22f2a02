/*
 * Masks listed words in a text without regard to letter case and keeps the other bytes as they
 * were. Start cuts the word string into a list, and FilterString passes the text through MyReplace
 * once per word. MyReplace compares case-folded characters from Decode but copies bytes from the
 * original by offset. The live filter is held per thread, so FilterIfPresent finds only one that
 * woke on the calling thread.
 */
#include "profile/WordFilter.h"

#include <cstdint>

#include "platform/core/Fields.h"
#include "platform/core/Text.h"

namespace {

// One decoded character and where its bytes start in the source text.
struct Char {
    char32_t folded;
    size_t offset;
};

// Bytes that are not valid UTF-8 stand for themselves, outside the range of real characters, so
// that they only ever match the same byte.
constexpr char32_t kRawByte = 0x110000;

char32_t FoldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    // These small letters lie 80 further on: U+0401 becomes U+0451, where adding 32 would give
    // U+0421, another capital.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    // U+0130 and U+0131 (dotted capital I, dotless small i) are no case pair of each other.
    if (c == 0x130 || c == 0x131) return c;
    // Here the even code is the capital, so U+0100 and U+0101 both give U+0101. The ranges after
    // this start on an odd capital, which is why they add 1 to odd codes instead.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    return c;
}

std::vector<Char> Decode(const std::string& s) {
    std::vector<Char> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + k]);
            ok = (cb & 0xC0) == 0x80;
            cp = (cp << 6) | (cb & 0x3F);
        }
        // Only one byte is skipped after a bad sequence, so a character right behind a stray lead
        // byte is still read: C3 41 gives a raw C3, then a folded A.
        if (!ok) {
            out.push_back({kRawByte + b, i});
            ++i;
            continue;
        }
        out.push_back({FoldCase(cp), i});
        i += len;
    }
    return out;
}

}  // namespace

thread_local tv::Ref<WordFilter> WordFilter::mInstance;

TV_DEFINE_COMPONENT(WordFilter)

void WordFilter::Describe(tv::TypeBuilder<WordFilter>& t) {
    t.Field("WF_DirtyWordStr", &WordFilter::WF_DirtyWordStr)
        .Field("WF_DirtyWordList", &WordFilter::WF_DirtyWordList);
}

void WordFilter::Awake() {
    mInstance = this;
}

void WordFilter::Start() {
    WF_DirtyWordList.clear();
    for (auto piece : tv::Split(WF_DirtyWordStr, '@')) WF_DirtyWordList.emplace_back(piece);
}

void WordFilter::OnDestroy() {
    // A newer filter may have taken the place since, and must then stay registered.
    if (mInstance == this) mInstance.reset();
}

std::string WordFilter::FilterString(std::string orStr) const {
    // Each word works on the result of the one before, so list order matters: with "ab" ahead of
    // "abc", the text "abc" becomes "***c" and the second word no longer matches.
    for (const auto& word : WF_DirtyWordList)
        if (!word.empty()) orStr = MyReplace(orStr, word, "***");
    return orStr;
}

std::string WordFilter::MyReplace(const std::string& strSource, const std::string& strRe,
                                  const std::string& strTo) {
    const std::vector<Char> src = Decode(strSource);
    const std::vector<Char> re = Decode(strRe);
    if (re.empty()) return strSource;
    std::string out;
    size_t kept = 0;  // byte offset of the first source byte not yet copied
    size_t i = 0;
    while (i + re.size() <= src.size()) {
        size_t k = 0;
        while (k < re.size() && src[i + k].folded == re[k].folded) ++k;
        if (k < re.size()) {
            ++i;
            continue;
        }
        out.append(strSource, kept, src[i].offset - kept);
        out += strTo;
        // Jumping past the whole match keeps matches from overlapping: "aa" in "aaa" gives "***a".
        i += re.size();
        kept = i < src.size() ? src[i].offset : strSource.size();
    }
    out.append(strSource, kept, std::string::npos);
    return out;
}

std::string WordFilter::FilterIfPresent(const std::string& text) {
    const WordFilter* f = mInstance.get();
    return f ? f->FilterString(text) : text;
}
