// The per-frame key processing with a full queue: every queued key is tested against every
// action of the key set.

#include <benchmark/benchmark.h>

#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "globalincs/systemvars.h"
#include "io/key.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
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
	Cmdline_no_unfocus_pause = saved_no_pause;
	Using_in_game_options = saved_in_game_options;
	key_flush();
	control_config_common_init_bindings();
}
BENCHMARK(BM_GameProcessKeysTenQueued);

} // namespace
