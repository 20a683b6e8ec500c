#include "gamesnd/gamesnd.h"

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
