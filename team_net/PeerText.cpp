/*
 * Strips characters that would upset labels or records from names and chat lines.
 */
#include "team_net/PeerText.h"

#include "platform/ui/Markup.h"

std::string CleanPeerText(std::string_view text, size_t maxCodePoints) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            // "[ff0000]Bob[-]" becomes "Bob", while "a[b" keeps its bracket.
            size_t close = text.find(']', i + 1);
            if (close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        }
        out += text[i++];
    }
    // Cut last, so removed tags do not use up the limit.
    return tv::TruncateCodePoints(out, maxCodePoints);
}

std::string WithoutUnderscores(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '_') out += c;
    return out;
}
