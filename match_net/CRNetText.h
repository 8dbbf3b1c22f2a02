#pragma once
// Texts that come from other players (nicknames, room names, chat lines) as this device keeps and
// shows them: lengths capped on receipt, colour tags removed where they would be shown.
#include <cstddef>
#include <string>
#include <string_view>

namespace crnet {

constexpr size_t kMaxNickName = 16;
constexpr size_t kMaxRoomName = 27;
constexpr size_t kMaxChatLine = 100;

std::string WithoutUnderscores(std::string_view s);
// Cuts to `n` code points, never inside one.
void CapCodePoints(std::string& s, size_t n);
// Cuts to `n` UTF-16 units, never inside a code point.
void CapUtf16Units(std::string& s, size_t n);
// A nickname or room name from a peer as labels show it: no colour tags.
std::string ShownName(std::string_view name, size_t maxCodePoints = kMaxNickName);
// A line from a peer for the message list: the game's own coloured notices keep their colour,
// anything else loses its tags and is cut to a chat line's length.
std::string ShownPeerMessage(std::string_view msg);

}  // namespace crnet
