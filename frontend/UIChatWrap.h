#pragma once
// Chat lines cut to a fixed width counted in 16-bit text units (a character outside the basic plane
// counts two). A cut never splits a character: it moves back to the character's start.
#include <string>
#include <vector>

namespace chatwrap {
// The message in chunks of at most `units` units each, in order; none for the empty text.
std::vector<std::string> Chunks(const std::string& utf8, int units);
// Length in 16-bit units; a byte that starts no valid sequence counts one.
int Utf16Length(const std::string& utf8);
}  // namespace chatwrap
