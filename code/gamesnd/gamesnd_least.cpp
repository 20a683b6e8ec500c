/*
 * Holds the table of game sounds in Snds and turns handles, names and parsed text into entries of
 * it. A handle is an index into Snds, so reordering the table changes what existing handles mean.
 */
#include "gamesnd/gamesnd.h"

#include <cstdlib>

#include "parse/parselo.h"

TQX_vector<game_snd> Snds;

game_snd* gamesnd_get_game_sound(gamesnd_id handle)
{
	Assertion(handle.isValid() && handle.value < static_cast<int>(Snds.size()), "Invalid game sound %d",
	          handle.value);
	if (!handle.isValid() || handle.value >= static_cast<int>(Snds.size())) {
		return nullptr;
	}
	return &Snds[handle.value];
}

void gamesnd_parse_soundstbl(bool) {}
void gamesnd_close() {}

gamesnd_id gamesnd_get_by_name(const char* name)
{
	for (size_t i = 0; i < Snds.size(); ++i) {
		if (!stricmp(Snds[i].name.c_str(), name)) {
			return gamesnd_id{static_cast<int>(i)};
		}
	}
	return gamesnd_id{};
}

bool parse_game_sound(const char* key, gamesnd_id* idx_dest)
{
	if (!optional_string(key)) {
		return false;
	}
	TQX_string name;
	stuff_string(name, STRING_TYPE_NAME);
	char* end = nullptr;
	const long number = std::strtol(name.c_str(), &end, 10);
	// The empty check matters because strtol also stops at the terminator for "", which would
	// select sound 0. "12" becomes index 12, "-3" becomes -1, and "12abc" is looked up as a name.
	if (!name.empty() && end != nullptr && *end == '\0') {
		*idx_dest = gamesnd_id{number >= 0 ? static_cast<int>(number) : -1};
	} else {
		*idx_dest = gamesnd_get_by_name(name.c_str());
	}
	return true;
}
