#pragma once
// Chat lines wrapped to the width of the label that shows them, as its font measures the text. A
// line breaks at a blank where the next word would run over, and inside a word only when the word
// alone is wider than a line. No line ends inside a character or between a character and the marks
// drawn onto it (accents, variation selectors, joined emoji), and colour markup carries over from
// one line to the next.
#include <string>
#include <string_view>
#include <vector>

namespace chatwrap {
// The lines of `text` at most `maxWidth` virtual pixels wide at `fontSize`; none for a text of
// blanks. Line breaks, tabs and other control characters count as blanks.
std::vector<std::string> Wrap(std::string_view text, float maxWidth, int fontSize);
}  // namespace chatwrap
