#pragma once
// Texts that other devices send us and that we show: names and chat lines lose their "[...]" tags
// (so a peer cannot colour or hide text on our labels) and are cut to a length our labels hold.
#include <cstddef>
#include <string>
#include <string_view>

constexpr size_t kPeerNickNameLength = 16;  // code points
constexpr size_t kPeerChatLength = 100;

// Every "[...]" span removed; an unclosed "[" stays as text. Then cut to `maxCodePoints`.
std::string CleanPeerText(std::string_view text, size_t maxCodePoints);
// Every "_" removed: "_" separates the fields of a record.
std::string WithoutUnderscores(std::string_view text);
