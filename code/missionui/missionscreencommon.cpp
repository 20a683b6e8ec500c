/*
 * Holds the loadout and runs the frame that the briefing, ship selection and weapon selection
 * screens share, and draws turning model previews and still model icons. common_select_init points
 * the shared slot and pool pointers at one team and may put back a saved loadout;
 * common_select_close undoes this. In between, common_select_do runs once a frame: it passes keys
 * through the chat box and the active window, starts delayed music, and turns a difference between
 * Next_screen and Current_screen into a game event. Buttons and keys therefore only make requests.
 * The preview functions stand apart from that state and take their timing from anim_timer_start.
 */
#include "missionui/missionscreencommon.h"
#include "scripting/global_hooks.h"
#include "missionui/missionbrief.h"

#include "anim/animplay.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "cutscene/movie.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "io/key.h"
#include "lighting/lighting.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "missionui/chatbox.h"
#include "network/multi.h"
#include "parse/sexp.h"
#include "parse/string_utils.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "sound/audiostr.h"
#include "starfield/starfield.h"
#include "graphics/material/batching.h"
#include "graphics/matrix.h"
#include "graphics/shadows.h"
#include "lighting/lighting_profiles.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

// ---- Loadout state ----

wss_unit Wss_slots_teams[MAX_TVT_TEAMS][MAX_WSS_SLOTS];
loadout_pool Ss_pool_teams[MAX_TVT_TEAMS];
loadout_pool Wl_pool_teams[MAX_TVT_TEAMS];
int Wss_num_wings_teams[MAX_TVT_TEAMS];
// These three point into the per-team arrays above and own nothing. They are null before
// common_set_team_pointers and after common_reset_team_pointers, so code using them must run
// between the two calls.
wss_unit* Wss_slots = nullptr;
loadout_pool* Ss_pool = nullptr;
loadout_pool* Wl_pool = nullptr;
int Wss_num_wings = 0;

// The saved loadout. It goes back into the slots only if its filename matches the current mission
// and its last_modified matches that mission's stamp.
loadout_data Player_loadout;

namespace {

bool valid_ship_class(int c)
{
	return c >= 0 && c < ship_info_size();
}

bool valid_weapon_class(int c)
{
	return c >= 0 && c < weapon_info_size();
}

// The callers repeat this test and return, so a null pointer is not followed even where the
// assertion does not stop the program.
void assert_team_pointers()
{
	Assertion((Ss_pool != nullptr) && (Wl_pool != nullptr) && (Wss_slots != nullptr),
	          "(Ss_pool != NULL) && (Wl_pool != NULL) && (Wss_slots != NULL)");
}

// Ships and weapon amounts the slots use, per class.
void count_slots(const wss_unit* slots, std::vector<int>& ships, std::vector<int>& weapons)
{
	// Adds to the vectors without clearing them. The caller must size them to ship_info_size() and
	// weapon_info_size(), the bounds the class checks use.
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		// A slot without a valid ship is skipped along with its weapons. The restore loop spends
		// by the same rule, so the two tallies agree.
		if (!valid_ship_class(slots[s].ship_class)) {
			continue;
		}
		++ships[static_cast<size_t>(slots[s].ship_class)];
		for (int b = 0; b < MAX_WSS_BANKS; ++b) {
			if (valid_weapon_class(slots[s].wep[b])) {
				weapons[static_cast<size_t>(slots[s].wep[b])] += slots[s].wep_count[b];
			}
		}
	}
}

// Adds the pool to counts that may already hold the slots' use, giving the total owned. Entries
// below 1 are ignored, so a negative amount cannot lower a total.
void add_pool(const loadout_pool& pool, std::vector<int>& counts)
{
	for (const auto& [cls, n] : pool) {
		if (n >= 1 && cls >= 0 && static_cast<size_t>(cls) < counts.size()) {
			counts[static_cast<size_t>(cls)] += n;
		}
	}
}

// Writes the leftovers back in two passes. Existing entries are overwritten and stay even at 0;
// then classes the pool lacked are added if something is left. With pool {2: 5}, left[2] = 0 and
// left[4] = 3, the result is {2: 0, 4: 3}.
void rebuild_pool(loadout_pool& pool, const std::vector<int>& left)
{
	for (auto& [cls, n] : pool) {
		n = cls >= 0 && static_cast<size_t>(cls) < left.size() ? left[static_cast<size_t>(cls)] : 0;
	}
	for (size_t c = 0; c < left.size(); ++c) {
		if (left[c] > 0 && pool.find(static_cast<int>(c)) == pool.end()) {
			pool[static_cast<int>(c)] = left[c];
		}
	}
}

} // namespace

// An out-of-range team returns before anything is assigned, so the pointers keep their earlier
// values.
void common_set_team_pointers(int team)
{
	Assertion((team >= 0) && (team < MAX_TVT_TEAMS), "(team >= 0) && (team < MAX_TVT_TEAMS)");
	if (team < 0 || team >= MAX_TVT_TEAMS) {
		return;
	}
	Wss_slots = Wss_slots_teams[team];
	Ss_pool = &Ss_pool_teams[team];
	Wl_pool = &Wl_pool_teams[team];
	ss_set_team_pointers(team);
	wl_set_team_pointers(team);
}

// Runs in the reverse order of setting, so the shared pointers still stand while the ship and
// weapon sides reset theirs.
void common_reset_team_pointers()
{
	ss_reset_team_pointers();
	wl_reset_team_pointers();
	Wss_slots = nullptr;
	Ss_pool = nullptr;
	Wl_pool = nullptr;
}

// Missing slots count as empty, which makes the weapon screen refuse to open instead of reading
// through null.
int wss_slots_all_empty()
{
	Assertion(Wss_slots != nullptr, "Wss_slots != NULL");
	if (Wss_slots == nullptr) {
		return 1;
	}
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		if (Wss_slots[s].ship_class >= 0) {
			return 0;
		}
	}
	return 1;
}

// Sorts a drag by where it starts and ends; a negative index means that end is not in use. A drag
// from list entry 3 (from_slot -1) to slot 1 is a grab if the slot is empty and a swap if it is
// filled. A slot as source wins over a list as source.
int wss_get_mode(int from_slot, int from_list, int to_slot, int to_list, int wl_ship_slot)
{
	bool target_empty = false;
	if (to_slot >= 0 && Wss_slots != nullptr) {
		// Without a ship slot the target is a ship slot, empty when its class is -1. With one, the
		// target is a bank of that ship, empty when its count is 0, whatever weapon class it still
		// names.
		if (wl_ship_slot < 0) {
			target_empty = to_slot < MAX_WSS_SLOTS && Wss_slots[to_slot].ship_class == -1;
		} else if (wl_ship_slot < MAX_WSS_SLOTS && to_slot < MAX_WSS_BANKS) {
			target_empty = Wss_slots[wl_ship_slot].wep_count[to_slot] == 0;
		}
	}
	if (from_slot >= 0 && to_slot >= 0) {
		return WSS_MODE_SWAP_SLOTS;
	}
	if (from_slot >= 0 && to_list >= 0) {
		return WSS_MODE_DUMP_TO_LIST;
	}
	if (from_list >= 0 && to_slot >= 0) {
		return target_empty ? WSS_MODE_GRAB_FROM_LIST : WSS_MODE_SWAP_LIST_SLOT;
	}
	return WSS_MODE_NONE;
}

// Copies the pools and all the slots by value, so later changes on the screens do not reach the
// saved loadout. The filename and modified stamp are not touched here.
void wss_save_loadout()
{
	assert_team_pointers();
	if (Ss_pool == nullptr || Wl_pool == nullptr || Wss_slots == nullptr) {
		return;
	}
	Player_loadout.ship_pool = *Ss_pool;
	Player_loadout.weapon_pool = *Wl_pool;
	std::copy(Wss_slots, Wss_slots + MAX_WSS_SLOTS, Player_loadout.unit_data);
}

// Restores everything or nothing. What the team owns per class is slots plus pool, and the saved
// slots must fit in it. With 2 ships of a class in slots and 3 in the pool the total is 5: a saved
// use of 4 leaves 1 for the pool, while a saved use of 6 returns with nothing changed.
void wss_maybe_restore_loadout()
{
	assert_team_pointers();
	if (Ss_pool == nullptr || Wl_pool == nullptr || Wss_slots == nullptr) {
		return;
	}
	// A mission saved again since then may offer other ships or weapons, so a different stamp
	// drops the restore.
	if (stricmp(Player_loadout.last_modified, The_mission.modified) != 0) {
		return;
	}
	const size_t nships = static_cast<size_t>(ship_info_size());
	const size_t nweapons = static_cast<size_t>(weapon_info_size());
	std::vector<int> stored_ships(nships), stored_weapons(nweapons);
	count_slots(Player_loadout.unit_data, stored_ships, stored_weapons);
	std::vector<int> ships(nships), weapons(nweapons);
	count_slots(Wss_slots, ships, weapons);
	add_pool(*Ss_pool, ships);
	add_pool(*Wl_pool, weapons);
	// Both checks finish before the first slot is written, so a shortage cannot leave the loadout
	// half restored.
	for (size_t c = 0; c < nships; ++c) {
		if (ships[c] < stored_ships[c]) {
			return;
		}
	}
	for (size_t c = 0; c < nweapons; ++c) {
		if (weapons[c] < stored_weapons[c]) {
			return;
		}
	}
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		const wss_unit& from = Player_loadout.unit_data[s];
		wss_unit& to = Wss_slots[s];
		const bool ship_ok = valid_ship_class(from.ship_class);
		if (ship_ok) {
			int& left = ships[static_cast<size_t>(from.ship_class)];
			--left;
			Assertion(left >= 0, "Attempting to restore the previous missions loadout has resulted in an invalid number of ships available");
		}
		// The class is copied even when it is invalid, so a slot saved as empty becomes empty
		// again; it just takes nothing from the totals.
		to.ship_class = from.ship_class;
		for (int b = 0; b < MAX_WSS_BANKS; ++b) {
			if (ship_ok && valid_weapon_class(from.wep[b])) {
				int& left = weapons[static_cast<size_t>(from.wep[b])];
				left -= from.wep_count[b];
				Assertion(left >= 0, "Attempting to restore the previous missions loadout has resulted in an invalid number of weapons available");
			}
			to.wep[b] = from.wep[b];
			to.wep_count[b] = from.wep_count[b];
		}
	}
	// By now the totals have been reduced by what the restored slots use, so the remainder is
	// exactly what belongs in the pools.
	rebuild_pool(*Ss_pool, ships);
	rebuild_pool(*Wl_pool, weapons);
}

// ---- The frame ----

int Common_select_inited = 0;
// Current_screen is the screen on show and Next_screen the one asked for. While they differ,
// common_select_do posts the change event on each frame, so whoever completes or drops the change
// must make them equal.
int Current_screen = 0;
int Next_screen = 0;
int Commit_pressed = 0;
int Common_team = 0;
UI_WINDOW* Active_ui_window = nullptr;
int Drop_icon_mflag = 0;
int Drop_on_wing_mflag = 0;
int Mouse_down_last_frame = 0;
int Brief_mouse_up_flag = 0;
color Icon_colors[NUM_ICON_FRAMES];
shader Icon_shaders[NUM_ICON_FRAMES];
int Wing_slot_disabled_bitmap = -1;
int Wing_slot_empty_bitmap = -1;
UI_TIMESTAMP Common_music_start;

namespace {

// Flash_timer runs out after the idle time and allows flashing; Flash_toggle then times the single
// phases.
UI_TIMESTAMP Flash_timer;
UI_TIMESTAMP Flash_toggle;
int Flash_bright = 0;

int Wing_icons_anim = -1;
int Common_music_stream = -1;

char Interface_palette_name[MAX_FILENAME_LEN] = {};
int InterfacePaletteBitmap = -1;

constexpr int Flash_idle_ms = 60000;
constexpr int Flash_phase_ms = 200;
constexpr int Music_delay_ms = 2500;

// Must hold before Spooled_music[0] is used as the fallback track.
bool briefing_music_known()
{
	return !Spooled_music.empty();
}

void set_icon_colors()
{
	const int rgb[NUM_ICON_FRAMES][3] = {{32, 128, 128}, {48, 160, 160}, {64, 192, 192},
	                                     {192, 128, 64}, {175, 175, 175}, {100, 100, 100}};
	// A frame's colour and shader come from the same row, so text and tinted icons match.
	for (int i = 0; i < NUM_ICON_FRAMES; ++i) {
		gr_init_alphacolor(&Icon_colors[i], rgb[i][0], rgb[i][1], rgb[i][2], 255, AC_TYPE_HUD);
		gr_create_shader(&Icon_shaders[i], static_cast<ubyte>(rgb[i][0]), static_cast<ubyte>(rgb[i][1]),
		                 static_cast<ubyte>(rgb[i][2]), 255);
	}
}

// Asks for the screen unless it is on show; weapon selection needs a ship in some slot.
void go_to_screen(int screen)
{
	if (Current_screen == screen) {
		return;
	}
	// Tested before the sound and the request, so a refusal shows only the popup and leaves
	// Next_screen alone.
	if (screen == LOADOUT_SCREEN_WEAPON_SELECT && wss_slots_all_empty()) {
		common_show_no_ship_error();
		return;
	}
	gamesnd_play_iface(InterfaceSounds::SCREEN_MODE_PRESSED);
	Next_screen = screen;
}

} // namespace

// Sets up the shared state once; further calls return until common_select_close clears the flag.
// The team pointers must be set before the saved loadout is put back, because the restore works
// through them. A scripted caller skips the button flash, the selected ship and the drop flags.
void common_select_init(bool scripted)
{
	if (Common_select_inited) {
		mprintf(("common_select_init() returning without doing anything\n"));
		return;
	}
	mprintf(("entering common_select_init()\n"));

	// Both are set alike so that the first common_select_do does not post a screen change.
	Current_screen = Next_screen = LOADOUT_SCREEN_BRIEFING;
	load_wing_icons("iconwing01");
	Commit_pressed = 0;
	Common_select_inited = 1;

	if (!(Game_mode & GM_MULTIPLAYER)) {
		chatbox_close();
	}

	// Team 0 serves all but team-versus-team multiplayer. The clamp keeps a player's team number
	// inside the per-team arrays.
	Common_team = 0;
	if ((Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) && Net_player != nullptr) {
		Common_team = std::clamp(Net_player->p_info.team, 0, MAX_TVT_TEAMS - 1);
	}
	common_set_team_pointers(Common_team);

	ship_select_common_init(scripted);
	weapon_select_common_init(scripted);

	if (!scripted) {
		common_flash_button_init();
	}

	if (!(Game_mode & GM_MULTIPLAYER) && Player_loadout.filename[0] != '\0' &&
	    stricmp(Player_loadout.filename, Game_current_mission_filename) == 0) {
		// The restore reports no result, so both screens are synchronised whether or not it
		// changed the slots.
		wss_maybe_restore_loadout();
		ss_synch_interface();
		wl_synch_interface();
	}

	if (!scripted) {
		ss_reset_selected_ship();
		Drop_icon_mflag = 0;
		Drop_on_wing_mflag = 0;
	}

	set_icon_colors();
}

// Runs one frame and returns the key left over from the active window, or 0 if the key went into
// closing a help overlay. The chat box is served first, and what it returns is passed on to the
// window.
int common_select_do(float /*frametime*/)
{
	// The help overlays of the three screens, when this build knows them.
	static const char* const Overlays[] = {"briefing", "ship", "weapon"};
	bool help_up = false;
	for (const char* name : Overlays) {
		const int id = help_overlay_get_index(name);
		help_up = help_up || (id >= 0 && help_overlay_active(id));
	}
	// Set before the window is processed, so a click meant to close the overlay does not press a
	// button beneath it.
	if (Active_ui_window != nullptr) {
		Active_ui_window->set_ignore_gadgets(help_up ? 1 : 0);
	}

	int k = chatbox_process(-1);
	int new_k = 0;
	if (Active_ui_window != nullptr) {
		// The chat window refreshes the mouse when it exists; without one the screen's window must.
		const int own_mouse = !(Game_mode & GM_MULTIPLAYER) || !chatbox_exists();
		new_k = Active_ui_window->process(k, own_mouse);
	}

	// A key or a mouse release closes the overlay and is used up by it: zeroing both keys keeps
	// the caller from acting on it and the flash timer from restarting.
	if ((k > 0 || new_k > 0 || (ui_mouse.b1_status & UI_MOUSE_JUST_RELEASED)) && help_up) {
		help_overlay_reset_all();
		if (Active_ui_window != nullptr) {
			Active_ui_window->set_ignore_gadgets(0);
		}
		k = new_k = 0;
	}

	// The drop flags are 1 on each frame with the button up, not just on the frame of its release.
	const bool down = (ui_mouse.b1_status & UI_MOUSE_DOWN) != 0;
	Drop_icon_mflag = Drop_on_wing_mflag = down ? 0 : 1;
	Mouse_down_last_frame = down ? 1 : 0;
	Brief_mouse_up_flag = (ui_mouse.b1_status & UI_MOUSE_JUST_PRESSED) ? 1 : 0;

	// A key press restarts the idle wait, so buttons flash only after a spell without keys.
	if (k > 0 || new_k > 0) {
		common_flash_button_init();
	}

	common_music_do();

	if (Next_screen != Current_screen) {
		switch (Next_screen) {
		case LOADOUT_SCREEN_BRIEFING:
			gameseq_post_event(GS_EVENT_START_BRIEFING);
			break;
		case LOADOUT_SCREEN_SHIP_SELECT:
			gameseq_post_event((Game_mode & GM_MULTIPLAYER) ? GS_EVENT_TEAM_SELECT : GS_EVENT_SHIP_SELECTION);
			break;
		case LOADOUT_SCREEN_WEAPON_SELECT:
			// Next_screen is a global and can be set without go_to_screen, and the slots may have
			// been emptied since the request, so the test is made again here.
			if (wss_slots_all_empty()) {
				// Asking again every frame would show the popup forever.
				Next_screen = Current_screen;
				common_show_no_ship_error();
			} else {
				gameseq_post_event(GS_EVENT_WEAPON_SELECTION);
			}
			break;
		default:
			break;
		}
	}
	return new_k;
}

// The screens close before the team pointers are cleared, so they can still reach the slots and
// pools. Clearing Common_select_inited last lets the next common_select_init do its work.
void common_select_close()
{
	if (!Common_select_inited) {
		mprintf(("common_select_close() returning without doing anything\n"));
		return;
	}
	mprintf(("entering common_select_close()\n"));
	weapon_select_close();
	ship_select_close();
	common_select_level_close();
	brief_close(false);
	common_free_interface_palette();
	unload_wing_icons();
	anim_release_all_instances(0);
	common_music_close();
	common_reset_team_pointers();
	Common_select_inited = 0;
}

// Scripts count stages from 1, so the change from stage 0 to 1 arrives as OldStage 1 and NewStage
// 2.
void common_fire_stage_script_hook(int old_stage, int new_stage)
{
	if (scripting::hooks::OnBriefStage->isActive()) {
		scripting::hooks::OnBriefStage->run(scripting::hook_param_list(
			scripting::hook_param("OldStage", 'i', old_stage + 1), scripting::hook_param("NewStage", 'i', new_stage + 1)));
	}
}

void common_select_level_close()
{
	weapon_select_common_close();
	ship_select_common_close();
}

// Keeps the bare pointer, which common_select_do follows on each frame. Pass null before the
// window goes away.
void set_active_ui(UI_WINDOW* ui_window)
{
	Active_ui_window = ui_window;
}

// Buttons 0 to 2 ask for a screen, 3 raises Commit_pressed and leaves acting on it to its readers,
// 4 opens the help and 5 the options. Other numbers do nothing.
void common_button_do(int index)
{
	switch (index) {
	case 0:
		go_to_screen(LOADOUT_SCREEN_BRIEFING);
		break;
	case 1:
		go_to_screen(LOADOUT_SCREEN_SHIP_SELECT);
		break;
	case 2:
		go_to_screen(LOADOUT_SCREEN_WEAPON_SELECT);
		break;
	case 3:
		Commit_pressed = 1;
		break;
	case 4:
		gamesnd_play_iface(InterfaceSounds::HELP_PRESSED);
		launch_context_help();
		break;
	case 5:
		gamesnd_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	default:
		break;
	}
}

void common_check_keys(int key)
{
	// Indexed by Current_screen, which runs from 1 to 3; entry 0 only fills the gap. The order
	// depends on briefing, ship and weapon selection being numbered 1, 2 and 3, so renumbering
	// them means reordering both tables. Tab on weapon selection wraps round to the briefing.
	static const int Next_of[4] = {0, LOADOUT_SCREEN_SHIP_SELECT, LOADOUT_SCREEN_WEAPON_SELECT, LOADOUT_SCREEN_BRIEFING};
	static const int Prev_of[4] = {0, LOADOUT_SCREEN_WEAPON_SELECT, LOADOUT_SCREEN_BRIEFING, LOADOUT_SCREEN_SHIP_SELECT};
	switch (key) {
	case KEY_ESC:
		// An open close-up takes the first Escape; leaving the briefing then needs a second one.
		if (Current_screen == LOADOUT_SCREEN_BRIEFING && brief_get_closeup_icon() != nullptr) {
			brief_turn_off_closeup_icon(false);
		} else if (Game_mode & GM_MULTIPLAYER) {
			multi_quit_game(true);
		} else {
			gameseq_post_event(GS_EVENT_MAIN_MENU);
		}
		break;
	case KEY_TAB:
	case KEY_SHIFTED | KEY_TAB:
		Assertion(Current_screen >= 1 && Current_screen <= 3, "Current_screen %d is no loadout screen", Current_screen);
		if (Current_screen >= 1 && Current_screen <= 3) {
			go_to_screen(key == KEY_TAB ? Next_of[Current_screen] : Prev_of[Current_screen]);
		}
		break;
	case KEY_W:
		go_to_screen(LOADOUT_SCREEN_WEAPON_SELECT);
		break;
	case KEY_S:
		go_to_screen(LOADOUT_SCREEN_SHIP_SELECT);
		break;
	case KEY_B:
		go_to_screen(LOADOUT_SCREEN_BRIEFING);
		break;
	case KEY_P:
		Anim_paused = !Anim_paused;
		break;
	case KEY_CTRLED | KEY_ENTER:
		Commit_pressed = 1;
		break;
	default:
		break;
	}
}

void common_show_no_ship_error()
{
	popup(POPUP_FLAG_POSITIVE_ICON, 1, XSTR("&Ok", 503), "%s",
	      XSTR("At least one ship must be selected before proceeding to weapons loadout", 460));
}

// Gives an empty string, not null, when there is nothing to play, so callers test the first
// character.
const char* common_music_get_filename(int score_index)
{
	Assertion(score_index >= 0 && score_index < NUM_SCORES, "Invalid score index %d.", score_index);
	if (Cmdline_vantor_no_music || score_index < 0 || score_index >= NUM_SCORES) {
		return "";
	}
	if (Mission_music[score_index] < 0) {
		if (!briefing_music_known()) {
			return "";
		}
		// The fallback is stored, so later calls for this score find track 0 already chosen.
		Mission_music[score_index] = 0;
		nprintf(("Sound", "No briefing music is selected, so play first briefing track: %s\n", Spooled_music[0].name));
	}
	const size_t track = static_cast<size_t>(Mission_music[score_index]);
	return track < Spooled_music.size() ? Spooled_music[track].filename : "";
}

// Opens the track but does not start it: common_music_do plays it once 2500 ms have passed.
// Without a track name it returns early and leaves a stream that is already open as it is.
void common_music_init(int score_index)
{
	const char* name = common_music_get_filename(score_index);
	if (name[0] == '\0') {
		return;
	}
	// Closed first, since the handle is about to be overwritten and could not be closed
	// afterwards.
	if (Common_music_stream >= 0) {
		audiostream_close_file(Common_music_stream, false);
	}
	Common_music_stream = audiostream_open(name, STREAM_TYPE_MENU_MUSIC);
	Common_music_start = ui_timestamp(Music_delay_ms);
}

void common_music_do()
{
	if (Cmdline_vantor_no_music || !Common_music_start.isValid() || !ui_timestamp_elapsed(Common_music_start)) {
		return;
	}
	// An invalid stamp means nothing is waiting. It is cleared before playing so that the track
	// starts once and not on each later frame.
	Common_music_start = UI_TIMESTAMP::invalid();
	if (Common_music_stream >= 0) {
		audiostream_play(Common_music_stream, Master_event_music_volume, 1);
	}
}

void common_music_close()
{
	// Cancelled ahead of the early return, so a pending start cannot fire after the close.
	Common_music_start = UI_TIMESTAMP::invalid();
	if (Cmdline_vantor_no_music || !briefing_music_known()) {
		return;
	}
	if (Common_music_stream >= 0) {
		audiostream_close_file(Common_music_stream, true);
		Common_music_stream = -1;
	}
}

// Counts by kind and condition only. Entries without a filename are included here, though
// common_maybe_play_cutscene skips them.
int common_num_cutscenes_valid(int type)
{
	int n = 0;
	for (const auto& cs : The_mission.cutscenes) {
		if (cs.type == type && eval_sexp(cs.formula)) {
			++n;
		}
	}
	return n;
}

// Plays each cutscene of the kind whose condition holds, in list order, not just the first.
void common_maybe_play_cutscene(int type, bool restart_music, int score_index)
{
	mprintf(("Playing the mission's cutscenes of kind %d\n", type));
	bool played = false;
	for (const auto& cs : The_mission.cutscenes) {
		if (cs.type != type || cs.filename[0] == '\0' || !eval_sexp(cs.formula)) {
			continue;
		}
		common_music_close();
		movie::play(cs.filename);
		played = true;
	}
	// If no movie ran, the music was not stopped, and restarting it would only set it back to the
	// beginning.
	if (played && restart_music) {
		common_music_init(score_index);
	}
}

void common_play_cutscene(const char* filename, bool restart_music, int score_index)
{
	common_music_close();
	movie::play(filename);
	if (restart_music) {
		common_music_init(score_index);
	}
}

// A custom background that fails to load is logged and replaced by the standard one. Multiplayer
// also uses the single-player name when it has none of its own. The result is negative if nothing
// could be loaded.
int mission_ui_background_load(const char* custom_background, const char* single_background,
                               const char* multi_background)
{
	if (custom_background != nullptr && custom_background[0] != '\0') {
		const int handle = bm_load(custom_background);
		if (handle >= 0) {
			return handle;
		}
		mprintf(("Failed to load custom background bitmap %s!\n", custom_background));
	}
	const char* name = (Game_mode & GM_MULTIPLAYER) && multi_background != nullptr ? multi_background : single_background;
	return name != nullptr ? bm_load(name) : -1;
}

void common_set_interface_palette(const char* filename)
{
	if (filename == nullptr) {
		filename = "palette01";
	}
	Assertion(strlen(filename) < MAX_FILENAME_LEN, "Interface palette name '%s' is too long", filename);
	if (InterfacePaletteBitmap >= 0 && stricmp(filename, Interface_palette_name) == 0) {
		return;
	}
	strncpy(Interface_palette_name, filename, MAX_FILENAME_LEN - 1);
	Interface_palette_name[MAX_FILENAME_LEN - 1] = '\0';
	common_free_interface_palette();
}

void common_free_interface_palette()
{
	if (InterfacePaletteBitmap >= 0) {
		bm_release(InterfacePaletteBitmap);
		InterfacePaletteBitmap = -1;
	}
}

// Starts the idle minute over with the buttons dark. The toggle is due at once, so the first
// bright phase begins as soon as the minute is up.
void common_flash_button_init()
{
	Flash_timer = ui_timestamp(Flash_idle_ms);
	Flash_toggle = UI_TIMESTAMP::immediate();
	Flash_bright = 0;
}

// The phase advances only when this is called: the first call after 60 s returns 1, and it flips
// again after 200 ms or more. Several calls in one frame share the phase, so the buttons flash
// together.
int common_flash_bright()
{
	if (ui_timestamp_elapsed(Flash_timer) && ui_timestamp_elapsed(Flash_toggle)) {
		Flash_toggle = ui_timestamp(Flash_phase_ms);
		Flash_bright = !Flash_bright;
	}
	return Flash_bright;
}

// Moves the first visible entry forward and returns 1 if it moved. With 10 entries and 4 shown,
// start can reach 6, where the last entry is in view.
int common_scroll_up_pressed(int* start, int size, int max_show)
{
	if (size > max_show && size - *start > max_show) {
		++*start;
		return 1;
	}
	return 0;
}

// Moves the first visible entry back by one. If the whole list now fits, it jumps to 0, which
// recovers from a list that shrank while scrolled.
int common_scroll_down_pressed(int* start, int size, int max_show)
{
	if (*start <= 0) {
		return 0;
	}
	if (size > max_show) {
		--*start;
	} else {
		*start = 0;
	}
	return 1;
}

void load_wing_icons(const char* filename)
{
	int frames = 0;
	Wing_icons_anim = bm_load_animation(filename, &frames);
	// Two frames are needed because the empty-slot picture is the handle after the first one.
	if (Wing_icons_anim < 0 || frames < 2) {
		Error(LOCATION, "Could not load icons from %s\n", filename);
		return;
	}
	Wing_slot_disabled_bitmap = Wing_icons_anim;
	Wing_slot_empty_bitmap = Wing_icons_anim + 1;
}

// Both slot bitmaps are frames of this one animation, so they are forgotten, not released on their
// own.
void unload_wing_icons()
{
	if (Wing_icons_anim >= 0) {
		bm_release(Wing_icons_anim);
	}
	Wing_icons_anim = Wing_slot_disabled_bitmap = Wing_slot_empty_bitmap = -1;
}

void common_setup_room_lights()
{
	struct room_light {
		float x, y, z;
		float r, g, b, intensity;
	};
	static const room_light Lights[3] = {
	    {-1.0f, 0.3f, -1.0f, 1.0f, 0.95f, 0.9f, 1.5f},
	    {-0.4f, 0.4f, 1.1f, 0.788f, 0.886f, 1.0f, 1.5f},
	    {0.4f, 0.1f, 0.4f, 1.0f, 1.0f, 1.0f, 0.4f},
	};
	// Old lights go first; otherwise each preview drawn would add three more.
	light_reset();
	const float radius = sun_disc_tangent_from_diameter(0.53f);
	for (const auto& l : Lights) {
		vec3d dir = vm_vec_new(l.x, l.y, l.z);
		// The table gives directions of any length, for instance about 1.45 for the first, so they
		// are made unit vectors here.
		vm_vec_normalize(&dir);
		light_add_directional(&dir, -1, false, l.intensity, l.r, l.g, l.b, radius);
	}
	gr_set_ambient_light(53, 53, 53);
}

// ---- Interface model previews ----

int anim_timer_start = 0;

namespace {

// The camera of a preview: the class's close-up position, or behind the model when none is set.
vec3d preview_eye(const vec3d* closeup_pos, float radius)
{
	// A position of all zeros counts as not set. For a radius of 20 the eye then sits at z = -30.
	if (closeup_pos == nullptr || (std::fabs(closeup_pos->xyz.x) < FLT_EPSILON &&
	                               std::fabs(closeup_pos->xyz.y) < FLT_EPSILON &&
	                               std::fabs(closeup_pos->xyz.z) < FLT_EPSILON)) {
		return vm_vec_new(0.0f, 0.0f, -1.5f * radius);
	}
	return *closeup_pos;
}

// Renders the model into the shadow cascades, if shadows are enabled for this kind of preview. It
// reads Eye_matrix, Eye_position and Proj_fov, so g3_set_view_matrix must have run for this
// preview. The first cascade ends at d, the depth of the model's far side: radius 20 and eye z -30
// give 50, and for a ship 250, 2050 and 10050 follow.
void preview_shadow_pass(int model_id, int instance, const matrix& orient, uint64 flags, bool weapon, float d)
{
	const bool disable = weapon ? Shadow_disable_overrides.disable_mission_select_weapons
	                            : Shadow_disable_overrides.disable_mission_select_ships;
	if (!shadow_maybe_start_frame(disable)) {
		return;
	}
	const TQX_vector<float> cascades = weapon ? TQX_vector<float>{d, d + 20.0f, d + 200.0f, d + 1000.0f}
	                                          : TQX_vector<float>{d, d + 200.0f, d + 2000.0f, d + 10000.0f};
	shadows_start_render(&Eye_matrix, &Eye_position, Proj_fov, Proj_fov, gr_screen.clip_aspect, &cascades);
	model_render_params shadow_info;
	// Detail level and position match the visible pass, so the shadow has the shape of the model
	// that casts it.
	shadow_info.set_detail_level_lock(0);
	shadow_info.set_flags(flags | MR_NO_LIGHTING | MR_NO_TEXTURING);
	model_render_immediate(&shadow_info, model_id, instance, &orient, &vmd_zero_vector);
	shadows_end_render();
}

void advance_heading(float* rotation_buffer, float rev_rate)
{
	// rev_rate is the seconds for a full turn: at 4, a frame of 0.02 s adds about 0.031 radians.
	// Zero or less holds the heading and avoids the division.
	if (rev_rate > 0.0f) {
		*rotation_buffer += flFrametime * PI2 / rev_rate;
	}
	while (*rotation_buffer > PI2) {
		*rotation_buffer -= PI2;
	}
}

} // namespace

// Gives the pose for t seconds into the scan effect on a model of radius r. The pitch stays at
// -PI_2 for 3 s, then eases to -0.6 within 0.6 s, the factor 1.66667 being 1 / 0.6; at 3.3 s it is
// halfway, about -1.09. The heading is held until that tilt is over.
preview_phase preview_phase_at(float t, float r)
{
	preview_phase p{};
	p.heading_held = t < 3.6f;
	if (t < 3.0f) {
		p.pitch = -PI_2;
	} else if (t < 3.6f) {
		p.pitch = (t - 3.0f) * (PI_2 - 0.6f) * 1.66667f - PI_2;
	} else {
		p.pitch = -0.6f;
	}
	// The scan position rests at -0.7r, climbs to 0.7r by 1.5 s and falls back to -0.7r by 2.5 s.
	// The pieces meet at 0.5 s and 1.5 s, so nothing jumps. It goes on falling afterwards, to
	// -1.4r at 3 s.
	if (t < 0.5f) {
		p.clip = -0.7f * r;
	} else if (t < 1.5f) {
		p.clip = 1.4f * r * (t - 1.0f);
	} else {
		p.clip = -1.4f * r * (t - 2.0f);
	}
	return p;
}

// Draws one frame of a preview. Effect 2 plays the timed scan; other values show the model turning
// at once, with effect 1 adding an animated effect. The caller keeps rotation_buffer between
// frames and restarts the timed effects through anim_timer_start.
void draw_model_rotating(model_render_params* render_info, int ship_class, int model_id, int x1, int y1, int x2,
                         int y2, float* rotation_buffer, const vec3d* closeup_pos, float closeup_zoom, float rev_rate,
                         uint64 flags, int resize_mode, const select_effect_params& effect_params)
{
	if (model_id < 0 || render_info == nullptr || rotation_buffer == nullptr) {
		return;
	}
	polymodel* pm = model_get(model_id);
	if (pm == nullptr) {
		return;
	}
	const bool weapon = (flags & PREVIEW_FLAG_WEAPON) != 0;
	// Only selects the weapon handling here, so it is removed before the flags reach the renderer.
	flags &= ~PREVIEW_FLAG_WEAPON;
	int instance = -1;
	if (model_get_cached_ui_render_instance(model_id, &instance, 0) == 1 && !weapon && ship_class >= 0 &&
	    ship_class < ship_info_size()) {
		model_set_up_techroom_instance(&Ship_info[static_cast<size_t>(ship_class)], instance);
	}
	lighting_profiles::set_non_mission_profile scoped_profile;
	const float t = static_cast<float>(timer_get_milliseconds() - anim_timer_start) / 1000.0f;
	const float r = pm->rad;
	const vec3d eye = preview_eye(closeup_pos, r);
	const float shadow_d = r - eye.xyz.z;

	if (effect_params.effect == 2) {
		const preview_phase phase = preview_phase_at(t, r);
		if (phase.heading_held) {
			*rotation_buffer = PI;
		} else {
			advance_heading(rotation_buffer, rev_rate);
		}
		while (*rotation_buffer > PI2) {
			*rotation_buffer -= PI2;
		}
		const angles view = {phase.pitch, 0.0f, 0.0f};
		matrix orient;
		vm_angles_2_matrix(&orient, &view);
		// The turn is kept out of view. The scan line and grid are drawn with view alone, so they
		// tilt with the model but do not spin with it.
		const angles turn = {0.0f, 0.0f, *rotation_buffer};
		vm_rotate_matrix_by_angles(&orient, &turn);

		gr_set_clip(x1, y1, x2, y2, resize_mode);
		g3_start_frame(1);
		g3_set_view_matrix(&eye, &vmd_identity_matrix, closeup_zoom);
		gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
		gr_set_view_matrix(&Eye_position, &Eye_matrix);

		const float size = 0.7f * r;
		// The opening line widens until it reaches 1.25 times size at 0.5 s, the width at which
		// the later scan line takes over.
		const float start_scale = std::min(t, 0.5f) * 2.5f;
		// Lowers the grid as the view tilts: zero until 3 s, half of size from 3.6 s on.
		const float offset = size * 0.5f * std::min(std::max(t - 3.0f, 0.0f), 0.6f) * 1.66667f;
		const float clip = phase.clip;
		color scan = effect_params.vt2_scanline_color;
		color grid = effect_params.vt2_grid_color;

		g3_start_instance_angles(&vmd_zero_vector, &view);
		if (t < 0.5f) {
			const vec3d a = vm_vec_new(size * start_scale, 0.0f, -clip);
			const vec3d b = vm_vec_new(-size * start_scale, 0.0f, -clip);
			g3_render_line_3d(&scan, true, &a, &b);
		}
		g3_done_instance(true);
		gr_zbuffer_set(GR_ZBUFF_NONE);
		Glowpoint_use_depth_buffer = false;

		if (t >= 0.5f) {
			// At least 3 lines, so the division by n - 1 is sound. A density of 5 gives a step of
			// half of size.
			const int n = std::max(3, effect_params.vt2_grid_density);
			const float step = 2.0f * size / static_cast<float>(n - 1);
			const float z_far = size + offset / 2.0f;
			// Up to 1.5 s the grid reaches only as far as the scan line, which appears to draw it.
			// At 1 s clip is 0, so the far half is there.
			const float z_near = t < 1.5f ? -clip : offset / 2.0f - size;
			g3_start_instance_angles(&vmd_zero_vector, &view);
			for (int i = 0; i < n; ++i) {
				const float x = -size + static_cast<float>(i) * step;
				const vec3d a = vm_vec_new(x, -offset, z_far);
				const vec3d b = vm_vec_new(x, -offset, z_near);
				g3_render_line_3d(&grid, false, &a, &b);
			}
			for (int i = 0; i < n; ++i) {
				const float z = size + offset / 2.0f - static_cast<float>(i) * step;
				// Rows run from the far edge to the near one, so the first that the scan line has
				// not passed ends the loop.
				if (t < 1.5f && z <= -clip) {
					break;
				}
				const vec3d a = vm_vec_new(size, -offset, z);
				const vec3d b = vm_vec_new(-size, -offset, z);
				g3_render_line_3d(&grid, false, &a, &b);
			}
			g3_done_instance(true);

			common_setup_room_lights();
			model_clear_instance(model_id);
			render_info->set_detail_level_lock(0);
			gr_zbuffer_set(GR_ZBUFF_WRITE);
			preview_shadow_pass(model_id, instance, orient, flags, weapon, shadow_d);
			gr_set_clip(x1, y1, x2, y2, resize_mode);
			// The grid above set the matrices already; they are set once, not stacked.
			gr_end_view_matrix();
			gr_end_proj_matrix();
			gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
			gr_set_view_matrix(&Eye_position, &Eye_matrix);

			gr_zbuffer_set(GR_ZBUFF_NONE);
			render_info->set_color(effect_params.vt2_wireframe_color);
			render_info->set_animated_effect(1, -clip);
			// Wireframe and solid model are cut at the same point with opposite normals, so each
			// shows the part the other leaves out. From 1.5 s to 2.5 s both are drawn and the
			// sweep turns one into the other. Afterwards only the solid is left, and the cut moves
			// on beyond the model's radius.
			const vec3d cut = vm_vec_new(0.0f, -clip, 0.0f);
			if (t < 2.5f) {
				render_info->set_clip_plane(cut, vm_vec_new(0.0f, 1.0f, 0.0f));
				render_info->set_flags(flags | MR_SHOW_OUTLINE_WIREFRAME | MR_SHOW_OUTLINE | MR_NO_LIGHTING |
				                       MR_NO_TEXTURING);
				model_render_immediate(render_info, model_id, instance, &orient, &vmd_zero_vector);
			}
			if (t >= 1.5f) {
				render_info->set_clip_plane(cut, vm_vec_new(0.0f, -1.0f, 0.0f));
				render_info->set_flags(flags);
				model_render_immediate(render_info, model_id, instance, &orient, &vmd_zero_vector);
			}
			if (t < 2.5f) {
				g3_start_instance_angles(&vmd_zero_vector, &view);
				const vec3d a = vm_vec_new(1.25f * size, 0.0f, -clip);
				const vec3d b = vm_vec_new(-1.25f * size, 0.0f, -clip);
				g3_render_line_3d(&scan, false, &a, &b);
				g3_done_instance(true);
			}
		}
		// Depth testing has to be back on before the batched effects are drawn, and the glow point
		// switch is put back for whatever is drawn next.
		gr_zbuffer_set(GR_ZBUFF_FULL);
		batching_render_all(false);
		Glowpoint_use_depth_buffer = true;
		gr_end_view_matrix();
		gr_end_proj_matrix();
		g3_end_frame();
		gr_reset_clip();
	} else {
		advance_heading(rotation_buffer, rev_rate);
		// The same tilt at which the scan effect comes to rest.
		const angles view = {-0.6f, 0.0f, 0.0f};
		matrix orient;
		vm_angles_2_matrix(&orient, &view);
		const angles turn = {0.0f, 0.0f, *rotation_buffer};
		vm_rotate_matrix_by_angles(&orient, &turn);

		g3_start_frame(1);
		g3_set_view_matrix(&eye, &vmd_identity_matrix, closeup_zoom);
		common_setup_room_lights();
		model_clear_instance(model_id);
		render_info->set_detail_level_lock(0);
		preview_shadow_pass(model_id, instance, orient, flags, weapon, shadow_d);
		gr_set_clip(x1, y1, x2, y2, resize_mode);
		// These matrices are set for the first time after the shadow pass, so unlike in the scan
		// branch there is no earlier pair to end.
		gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
		gr_set_view_matrix(&Eye_position, &Eye_matrix);
		if (effect_params.effect == 1) {
			// Rises by 0.5 a second and stays at 2 from the fourth second on.
			render_info->set_animated_effect(0, std::min(t * 0.5f, 2.0f));
		}
		render_info->set_flags(flags);
		model_render_immediate(render_info, model_id, instance, &orient, &vmd_zero_vector);
		batching_render_all(false);
		gr_end_view_matrix();
		gr_end_proj_matrix();
		g3_end_frame();
		gr_reset_clip();
	}
	// Reached from both branches, also when the shadow pass returned without drawing.
	shadow_end_frame();
}

// Draws a model once as a still icon in the given rectangle. A ship class takes precedence if both
// classes are passed.
void draw_model_icon(int model_id, uint64 flags, int x, int y, int w, int h, ship_info* sip, weapon_info* wip,
                     float zoom_multiplier, int resize_mode)
{
	if (model_id < 0) {
		return;
	}
	Assertion(sip != nullptr || wip != nullptr, "Weapon is null, get a coder!");
	if (sip == nullptr && wip == nullptr) {
		return;
	}
	polymodel* pm = model_get(model_id);
	if (pm == nullptr) {
		return;
	}
	lighting_profiles::set_non_mission_profile scoped_profile;
	flags &= ~PREVIEW_FLAG_WEAPON;
	angles view = {0.0f, 0.0f, 0.0f};
	if (sip != nullptr) {
		const angles& a = sip->model_icon_angles;
		// Angles of exactly zero mean none were set, and a default is picked: small ships are
		// pitched by a quarter turn, other ships that can move and cargo are turned side on, and
		// the rest are turned by half.
		if (a.p == 0.0f && a.b == 0.0f && a.h == 0.0f) {
			if (sip->is_small_ship()) {
				view.p = -PI_2;
			} else if (sip->max_vel.xyz.z > 0.0f || sip->flags[Ship::Info_Flags::Cargo]) {
				view.h = PI_2;
			} else {
				view.h = PI;
			}
		} else {
			view = a;
		}
	} else {
		// A quarter turn lays the weapon's length across the icon. The framing below depends on
		// it: the model's z extent becomes the width and its x extent the depth.
		view.h = -PI_2;
	}
	matrix orient;
	vm_angles_2_matrix(&orient, &view);

	gr_set_clip(x, y, w, h, resize_mode);
	g3_start_frame(1);
	model_render_params render_info;
	if (sip != nullptr) {
		// Icon-specific camera values win; the class's ordinary close-up fills in for those not
		// set.
		const vec3d eye = sip->icon_closeup_pos.value_or(sip->closeup_pos);
		const float zoom = sip->icon_closeup_zoom.value_or(sip->closeup_zoom) * zoom_multiplier * 2.5f;
		g3_set_view_matrix(&eye, &vmd_identity_matrix, zoom);
		gr_set_proj_matrix(Proj_fov * 0.5f, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
	} else {
		const float zoom = wip->icon_closeup_zoom.value_or(wip->closeup_zoom) * zoom_multiplier;
		vec3d eye;
		if (wip->icon_closeup_pos.has_value()) {
			eye = *wip->icon_closeup_pos;
		} else {
			// Framed from the first part that is not a thruster.
			int sub = 0;
			for (int i = 0; i < pm->n_models; ++i) {
				if (stristr(pm->submodel[i].name, "thruster") == nullptr) {
					sub = i;
					break;
				}
			}
			const bsp_info& sm = pm->submodel[sub];
			// Centres the part by the middle of its extents. If z runs from -1 to 3 the middle is
			// 1, so the eye moves to x = -1.
			eye.xyz.x = -(sm.min.xyz.z + (sm.max.xyz.z - sm.min.xyz.z) / 2.0f);
			eye.xyz.y = -(sm.min.xyz.y + (sm.max.xyz.y - sm.min.xyz.y) / 2.0f);
			const float half = std::tan(zoom / 2.0f);
			// Backs away until the part's radius fits the zoom angle: radius 1 and zoom 1 give
			// about -1.83. The two minimums after it can only move the eye further back, for a
			// part that sits off centre or reaches out towards the viewer.
			eye.xyz.z = -(sm.rad / half);
			eye.xyz.z = std::min(eye.xyz.z, -(eye.xyz.y / half));
			eye.xyz.z = std::min(eye.xyz.z, sm.min.xyz.x);
		}
		g3_set_view_matrix(&eye, &vmd_identity_matrix, zoom);
		gr_set_proj_matrix(Proj_fov * 0.5f, gr_screen.clip_aspect, 0.05f, 1000.0f);
	}
	render_info.set_detail_level_lock(0);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	if (!(flags & MR_NO_LIGHTING)) {
		common_setup_room_lights();
	}
	// Global, so it must be cleared again after the render or it would carry over into later
	// drawing. Keep early returns out of the lines between.
	Glowpoint_override = true;
	int instance = -1;
	if (model_get_cached_ui_render_instance(model_id, &instance, 0) == 1 && sip != nullptr) {
		model_set_up_techroom_instance(sip, instance);
	}
	render_info.set_flags(flags);
	model_render_immediate(&render_info, model_id, instance, &orient, &vmd_zero_vector, RENDER_PASS_ALL, true);
	Glowpoint_override = false;
	gr_end_view_matrix();
	gr_end_proj_matrix();
	g3_end_frame();
	gr_reset_clip();
}
