#pragma once
// The text of a name field: the value of the input the label belongs to (without its caret), or the
// label's own text when it stands alone.
#include <string>

namespace tv {
class UILabel;
}

std::string ReadNameField(tv::UILabel* label);
void WriteNameField(tv::UILabel* label, const std::string& text);
