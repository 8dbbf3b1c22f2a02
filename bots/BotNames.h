#pragma once
// Names for bots that fill a room: short, plain, within the nickname rules, so the roster shows
// them whole. The roster marks bots with an icon of its own; the name carries no marker.
#include <string>

namespace tvbots {

// The name for the n-th bot of a room (n from 0); the list repeats with a number after a lap.
std::string BotName(int n);

}  // namespace tvbots
