/*
 * Two pauses share one window here: the game's own, run by pause_init, pause_do and pause_close,
 * and a debug one with check boxes for engine switches. A normal pause keeps redrawing a saved
 * picture of the screen under the word "Paused", while the viewable kind lets the player change
 * the view and puts it back on leaving. Leaving only posts a state event; pause_close then undoes
 * what pause_init did. The Paused flag ties the pair together, so a second pause_init or an
 * unmatched pause_close returns at once.
 */
#include "missionui/missionpause.h"

#include "bmpman/bmpman.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "io/cursor.h"
#include "io/key.h"
#include "io/keycontrol.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "object/object.h"
#include "playerman/playercontrol.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "ai/ai.h"
#include "sound/audiostr.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon_frame.h"

int Pause_external_view_mode = 0;

namespace {

constexpr int PAUSE_NUM_RESOLUTIONS = 2;

// Chosen through pause_set_type, but pause_do switches it to the viewable type when no screen
// could be saved.
int Pause_type = PAUSE_TYPE_NORMAL;
bool Paused = false;
UI_WINDOW Pause_win;
int Pause_saved_screen = -1;
int Pause_background_bitmap = -1;
// -1 means not recorded yet; pause_do fills both in on the first viewable frame.
int previous_Viewer_mode = -1;
int previous_hud_state = -1;

UI_CHECKBOX Pause_single_step;
UI_CHECKBOX Pause_physics;
UI_CHECKBOX Pause_ai;
UI_CHECKBOX Pause_ai_render;
UI_CHECKBOX Pause_firing;
UI_CHECKBOX Pause_external_view_mode_check;
UI_BUTTON Pause_continue;

const char* const Pause_bmp_name[PAUSE_NUM_RESOLUTIONS] = {"PleaseWait", "2_PleaseWait"};
// x, y, w, h of the panel behind "Paused".
const int Please_wait_coords[PAUSE_NUM_RESOLUTIONS][4] = {{152, 217, 316, 26}, {247, 346, 510, 36}};

int res()
{
	// The result indexes the two-row tables above, so anything other than GR_1024 falls back to
	// GR_640.
	return gr_screen.res == GR_1024 ? GR_1024 : GR_640;
}

void check_single_player()
{
	Assertion(!(Game_mode & GM_MULTIPLAYER), "!(Game_mode & GM_MULTIPLAYER)");
}

// The viewable pause hands back the view and HUD it found.
void leave_pause()
{
	if (Pause_type == PAUSE_TYPE_VIEWER) {
		if (previous_Viewer_mode >= 0) {
			Viewer_mode = previous_Viewer_mode;
		}
		// The saved value is 1 when the HUD was disabled, the opposite sense of hud_set_draw's
		// argument, hence the swap. The call is made only if the state has changed since.
		if (previous_hud_state >= 0 && previous_hud_state != (hud_disabled() ? 1 : 0)) {
			hud_set_draw(previous_hud_state ? 0 : 1);
		}
	}
	gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
}

void draw_paused_text()
{
	const int r = res();
	gr_set_bitmap(Pause_background_bitmap);
	gr_bitmap(Please_wait_coords[r][0], Please_wait_coords[r][1], GR_RESIZE_MENU);
	gr_set_color_fast(&Color_normal);
	// Font 1 is used if it is loaded, font 0 otherwise; font 0 is set again at the end so later
	// drawing does not inherit the choice.
	font::set_font(font::FontManager::isFontNumberValid(1) ? 1 : 0);
	const char* text = XSTR("Paused", 767);
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, text);
	// The position comes from the real screen size and the measured text, so it must not be scaled
	// again. The panel uses menu coordinates and is scaled.
	gr_string((gr_screen.max_w - w) / 2, (gr_screen.max_h - h) / 2, text, GR_RESIZE_NONE);
	font::set_font(0);
}

} // namespace

int pause_get_type()
{
	return Pause_type;
}

void pause_set_type(int type)
{
	Pause_type = type;
}

bool pause_is_paused()
{
	return Paused;
}

void pause_set_paused()
{
	// Sets the flag alone; a pause_init that follows takes the game as already paused and does
	// nothing.
	Paused = true;
}

void pause_release_saved_screen()
{
	if (Pause_saved_screen >= 0 && gr_screen.gf_free_screen) {
		gr_screen.gf_free_screen(Pause_saved_screen);
	}
	// Clearing the handle keeps pause_close from freeing the same screen twice.
	Pause_saved_screen = -1;
	Paused = false;
}

void pause_init()
{
	// A repeated call would save the screen again over the first handle and push a second cursor
	// status that pause_close pops only once.
	if (Paused) {
		return;
	}
	check_single_player();
	weapon_pause_sounds();
	if (Pause_type == PAUSE_TYPE_NORMAL) {
		// Only the normal pause needs a still picture. A graphics back end without the function
		// gives -1, which pause_do handles.
		Pause_saved_screen = gr_screen.gf_save_screen ? gr_screen.gf_save_screen() : -1;
	}
	audiostream_pause_all();
	message_pause_all();
	Pause_win.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Pause_background_bitmap = bm_load(Pause_bmp_name[res()]);
	// Each viewable pause hands back the view it found, not the first pause's.
	previous_Viewer_mode = -1;
	previous_hud_state = -1;
	if (auto* cm = io::mouse::CursorManager::get()) {
		// Saves the cursor state before showing the cursor; popStatus in pause_close restores it.
		cm->pushStatus();
		cm->showCursor(true);
	}
	Paused = true;
}

void pause_do()
{
	check_single_player();
	if (Pause_type == PAUSE_TYPE_NORMAL) {
		// With no saved picture to redraw, the pause carries on as a viewable one.
		if (Pause_saved_screen < 0) {
			Pause_type = PAUSE_TYPE_VIEWER;
		} else if (gr_screen.gf_restore_screen) {
			gr_screen.gf_restore_screen(Pause_saved_screen);
		}
	}
	if (Pause_type == PAUSE_TYPE_NORMAL && Pause_background_bitmap >= 0) {
		draw_paused_text();
	}
	if (Pause_type == PAUSE_TYPE_VIEWER) {
		// Recorded here and not in pause_init, because the type may have changed just above. It
		// must come before the key handling below, which can change the view or the HUD.
		if (previous_Viewer_mode < 0) {
			previous_Viewer_mode = Viewer_mode;
		}
		if (previous_hud_state < 0) {
			previous_hud_state = hud_disabled() ? 1 : 0;
		}
	}

	const int k = Pause_win.process() & ~KEY_DEBUGGED;
	switch (k) {
	case KEY_ESC:
	case KEY_PAUSE:
	case KEY_ALTED | KEY_PAUSE:
		leave_pause();
		break;
	case KEY_TAB:
		hud_toggle_draw();
		break;
	case KEY_ENTER:
		// View and target keys work only in the viewable pause; the normal one shows a fixed
		// picture.
		if (Pause_type == PAUSE_TYPE_VIEWER) {
			button_function_demo_valid(VIEW_EXTERNAL);
		}
		break;
	case KEY_PADDIVIDE:
		if (Pause_type == PAUSE_TYPE_VIEWER) {
			button_function_demo_valid(VIEW_OTHER_SHIP);
		}
		break;
	case KEY_PADMULTIPLY:
		if (Pause_type == PAUSE_TYPE_VIEWER) {
			button_function(TARGET_NEXT);
		}
		break;
	default:
		break;
	}

	Pause_win.draw();
	// No popup is expected during this pause, so one triggers a debug break. The buffer is flipped
	// here only for the normal type.
	if (popup_active()) {
		Int3();
	} else if (Pause_type == PAUSE_TYPE_NORMAL) {
		gr_flip();
	}
}

void pause_close()
{
	if (!Paused) {
		return;
	}
	check_single_player();
	weapon_unpause_sounds();
	const bool photo_mode = game_is_photo_mode_active();
	// While photo mode is active, messages and audio streams stay paused; weapon sounds resume
	// either way.
	if (!photo_mode) {
		message_resume_all();
	}
	if (Pause_saved_screen >= 0 && gr_screen.gf_free_screen) {
		gr_screen.gf_free_screen(Pause_saved_screen);
	}
	Pause_saved_screen = -1;
	if (Pause_background_bitmap >= 0) {
		bm_release(Pause_background_bitmap);
	}
	Pause_background_bitmap = -1;
	// The window is shared with the debug pause, so it has to be gone before either one creates it
	// again.
	Pause_win.destroy();
	game_flush();
	if (auto* cm = io::mouse::CursorManager::get()) {
		cm->popStatus();
	}
	if (!photo_mode) {
		audiostream_unpause_all();
	}
	previous_Viewer_mode = -1;
	previous_hud_state = -1;
	Paused = false;
}

// ---- The debug pause -------------------------------------------------------------------------------

void pause_debug_init()
{
	Pause_win.create(100, 100, 400, 300, 7);
	// Each box starts from the current value of its switch, so opening the debug pause changes
	// nothing by itself.
	Pause_physics.create(&Pause_win, "Physics Pause <P>", 200, 150, physics_paused);
	Pause_ai.create(&Pause_win, "AI Pause <A>", 200, 175, ai_paused);
	Pause_ai_render.create(&Pause_win, "AI Render Stuff <R>", 200, 200, Ai_render_debug_flag);
	Pause_firing.create(&Pause_win, "AI firing <F>", 200, 225, Ai_firing_enabled);
	Pause_external_view_mode_check.create(&Pause_win, "External View <E>", 200, 250, Pause_external_view_mode);
	Pause_single_step.create(&Pause_win, "Single Step <S>", 200, 290, game_single_step);
	Pause_continue.create(&Pause_win, "Leave Pause", 200, 350, 200, 40);

	Pause_physics.set_hotkey(KEY_P);
	Pause_ai.set_hotkey(KEY_A);
	Pause_ai_render.set_hotkey(KEY_R);
	Pause_firing.set_hotkey(KEY_F);
	Pause_external_view_mode_check.set_hotkey(KEY_E);
	Pause_single_step.set_hotkey(KEY_S);
	// Escape reaches the exit through this button's hotkey; pause_debug_do checks only the Pause
	// key directly.
	Pause_continue.set_hotkey(KEY_ESC);
	Pause_continue.set_focus();
}

void pause_debug_do()
{
	const int key = Pause_win.process();
	// Only boxes changed this frame are copied: switches set elsewhere meanwhile keep their values.
	if (Pause_single_step.changed()) {
		game_single_step = Pause_single_step.checked();
	}
	if (Pause_physics.changed()) {
		physics_paused = Pause_physics.checked();
	}
	if (Pause_ai.changed()) {
		ai_paused = Pause_ai.checked();
		// Ship physics are reinitialised only at the moment AI is switched to paused, not when it
		// is switched back on or on later frames.
		if (ai_paused) {
			obj_init_all_ships_physics();
		}
	}
	if (Pause_ai_render.changed()) {
		Ai_render_debug_flag = Pause_ai_render.checked();
	}
	if (Pause_firing.changed()) {
		Ai_firing_enabled = Pause_firing.checked();
	}
	if (Pause_external_view_mode_check.changed()) {
		Pause_external_view_mode = Pause_external_view_mode_check.checked();
		if (Pause_external_view_mode) {
			HUD_sourced_printf(2, "%s", XSTR("External view of player ship.", 182));
		} else {
			HUD_sourced_printf(2, "%s", XSTR("View from inside player ship.", 183));
		}
	}
	// As in the game's pause, this only requests the change of state; the frame is still drawn,
	// and pause_debug_close removes the window.
	if (Pause_continue.pressed() || key == KEY_PAUSE) {
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
	}
	gr_clear();
	Pause_win.draw();
	gr_flip();
}

void pause_debug_close()
{
	last_single_step = 0;
	Pause_win.destroy();
	game_flush();
}
