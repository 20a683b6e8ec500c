#include "gamesnd/gamesnd.h"

#include <random>

TQX_vector<game_snd> Snds;
TQX_vector<game_snd> Snds_iface;

game_snd_entry* gamesnd_choose_entry(game_snd* gs)
{
	if (gs->sound_entries.empty()) {
		os::dialogs::Error(LOCATION, "No sound entries found in game sound %s! This may not happen!",
		                   gs->name.c_str());
		gs->sound_entries.emplace_back();
	}
	const size_t count = gs->sound_entries.size();
	size_t index = 0;
	if (gs->cycle_type == GameSoundCycleType::RandomCycle) {
		if (count > 1) {
			static std::minstd_rand generator(0x5eed);
			index = std::uniform_int_distribution<size_t>(0, count - 1)(generator);
		}
	} else if (gs->last_entry_index != std::numeric_limits<size_t>::max()) {
		index = (gs->last_entry_index + 1) % count;
	}
	gs->last_entry_index = index;
	return &gs->sound_entries[index];
}
