// The per-frame key processing with a full queue: every queued key is tested against every
// action of the key set.

#include <benchmark/benchmark.h>

#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "globalincs/systemvars.h"
#include "io/key.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "ai/ai.h"
#include "gamesnd/gamesnd.h"
#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "ship/ship.h"
#include "io/keycontrol.h"
#include "playerman/player.h"

namespace {

void BM_GameProcessKeysTenQueued(benchmark::State& state)
{
	timer_init();
	// No window has the focus here: the shell's pause for an unfocused game would sleep in each poll.
	const bool saved_no_pause = Cmdline_no_unfocus_pause;
	const bool saved_in_game_options = Using_in_game_options;
	Cmdline_no_unfocus_pause = true;
	Using_in_game_options = false;
	key_init();
	control_config_common_init_bindings();
	// Every action gets a key and a stick button, so no test stops early on an empty binding.
	for (size_t i = 0; i < Control_config.size(); ++i) {
		if (Control_config[i].first.empty()) {
			Control_config[i].first = CC_bind(CID_KEYBOARD, static_cast<short>(KEY_SHIFTED | KEY_ALTED | KEY_F1));
		}
		const CC_type type = Control_config[i].type;
		if (Control_config[i].second.empty() && (type == CC_TYPE_TRIGGER || type == CC_TYPE_CONTINUOUS)) {
			Control_config[i].second = CC_bind(CID_JOY0, 31);
		}
	}
	player pilot;
	player* saved = Player;
	Player = &pilot;
	// Targeting keys ask who attacks the player's ship: one alone in space, on team 0.
	obj_init();
	ship_obj_list_init();
	object* const saved_obj = Player_obj;
	// Keys that fail play the fail sound: entries with nothing loaded play nothing.
	const bool had_sounds = !Snds.empty();
	if (!had_sounds) {
		Snds.resize(512);
	}
	const bool had_teams = !Iff_info.empty();
	if (!had_teams) {
		Iff_info.emplace_back();
	}
	Ships[0] = ship();
	Ships[0].team = 0;
	Ships[0].objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {}, false);
	Player_obj = &Objects[Ships[0].objnum];
	Ships[0].ai_index = 0;
	Ai_info[0] = ai_info();
	Ai_info[0].shipnum = 0;
	Ai_info[0].target_objnum = -1;
	ship* const saved_ship = Player_ship;
	ai_info* const saved_ai = Player_ai;
	Player_ship = &Ships[0];
	Player_ai = &Ai_info[0];
	const int saved_mode = Viewer_mode;
	static const int keys[] = {KEY_PADMULTIPLY, KEY_A, KEY_Z, KEY_Q, KEY_W, KEY_E, KEY_R, KEY_Y, KEY_U, KEY_PADMULTIPLY};
	for (auto _ : state) {
		for (const int k : keys) {
			key_mark(static_cast<unsigned>(k), 1, 0);
			key_mark(static_cast<unsigned>(k), 0, 0);
		}
		control_config_clear_used_status();
		game_process_keys();
		benchmark::DoNotOptimize(pilot.bi.status[0]);
	}
	Viewer_mode = saved_mode;
	Player = saved;
	Player_obj = saved_obj;
	Player_ship = saved_ship;
	Player_ai = saved_ai;
	obj_delete_all();
	if (!had_teams) {
		Iff_info.clear();
	}
	if (!had_sounds) {
		Snds.clear();
	}
	Cmdline_no_unfocus_pause = saved_no_pause;
	Using_in_game_options = saved_in_game_options;
	key_flush();
	control_config_common_init_bindings();
}
BENCHMARK(BM_GameProcessKeysTenQueued);

} // namespace
