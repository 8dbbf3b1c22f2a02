#pragma once
// The number forms of the wire texts: decimal integers, fixed decimals with "." whatever the
// device's language, vectors "(x, y, z)" and rotations "(x, y, z, w)". Readers refuse anything else
// (non-finite numbers, a wrong count of components) and never throw.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace crwire {

void AppendInt(std::string& out, int32_t v);
// Exactly `decimals` digits (0 to 5) after the point; a negative value keeps its minus sign.
void AppendFixed(std::string& out, float v, int decimals);
// Two decimals per component.
void AppendVector(std::string& out, const tv::Vector3& v);
// Five decimals per component.
void AppendRotation(std::string& out, const tv::Quaternion& q);

// The whole text must be the number (one sign at most); blanks are not trimmed here.
bool ReadInt(std::string_view s, int32_t& v);
bool ReadFloat(std::string_view s, float& v);
// "(a, b, c)" with blanks allowed around each component.
bool ReadVector(std::string_view s, tv::Vector3& v);
bool ReadRotation(std::string_view s, tv::Quaternion& q);

}  // namespace crwire
