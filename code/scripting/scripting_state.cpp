/*
 * Clears and flips an empty screen each frame and can turn Escape into a return to the main menu.
 * Init must run first, since a frame does nothing until scripting_state_inited is set. Close
 * flushes and resets that flag.
 */
#include "scripting/scripting_state.h"

#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "vantor2/vantor2.h"

int scripting_state_inited = 0;

void scripting_state_init()
{
	if (scripting_state_inited) {
		return;
	}
	if (gr_screen.gf_set_clear_color) {
		gr_screen.gf_set_clear_color(0, 0, 0);
	}
	gr_init_color(&gr_screen.current_clear_color, 0, 0, 0);
	scripting_state_inited = 1;
}

void scripting_state_do_frame(float /*frametime*/, bool read_keys)
{
	if (!scripting_state_inited) {
		return;
	}
	gr_reset_clip();
	gr_clear();
	// The flip runs "On Frame": that is where the scripts draw.
	gr_flip(true);
	// KEY_DEBUGGED is masked out, so Escape also counts with that flag set.
	if (read_keys && (game_check_key() & ~KEY_DEBUGGED) == KEY_ESC) {
		gameseq_post_event(GS_EVENT_MAIN_MENU);
	}
}

void scripting_state_close()
{
	if (scripting_state_inited) {
		game_flush();
		scripting_state_inited = 0;
	}
}
