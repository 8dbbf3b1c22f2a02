#pragma once
// Opens one of the game's pages by its build link name ("Facebook", "MoreGame1" ...), with an
// optional query. Addresses come only from the build, never from stored settings; a name the build
// leaves empty opens nothing and says so in the log.
#include <string_view>

bool OpenMenuLink(std::string_view name, std::string_view query = {});
