/*
 * Runs a clickable main hall screen: background art, animations, doors that open under the
 * pointer, ambient, intercom and music sound, and regions that lead to other screens.
 * main_hall_init picks a hall record and loads its art, main_hall_do handles one frame of input,
 * events and drawing per call, and main_hall_close releases the art. Regions are found through a
 * mask bitmap, and region numbers double as door numbers. main_hall_init returns at once while a
 * hall is open, so close must come first. Main_hall stays set after closing, which lets the next
 * init keep sound running for the same hall.
 */
#include <algorithm>
#include <climits>

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/version.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/keycontrol_debug.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "menuui/fishtank.h"
#include "menuui/mainhall.h"
#include "menuui/mainhallmenu.h"
#include "menuui/playertips.h"
#include "menuui/snazzyui.h"
#include "mission/missioncampaign.h"
#include "mission/missionload.h"
#include "mod_table/mod_table.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "scripting/scripting.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

main_hall_defines* Main_hall = nullptr;
bool Main_hall_poll_key = true;
TQX_string Enforced_main_hall;
// Recently typed characters, trimmed to MAIN_HALL_MAX_CHEAT_LEN in main_hall_do and searched for
// cheat words by main_hall_process_cheats.
TQX_string Main_hall_cheat;
TQX_vector<generic_anim> Main_hall_misc_anim;
TQX_vector<generic_anim> Main_hall_door_anim;
// Region under the pointer, or -1 for none. It is set as soon as the pointer arrives, before the
// door opens, so the tooltip does not wait for the linger delay.
int Main_hall_mouse_region = -1;

namespace {

int Main_hall_inited = 0;
int Main_hall_bitmap = -1;
int Main_hall_bitmap_w = -1;
int Main_hall_bitmap_h = -1;
int Main_hall_mask = -1;
bitmap* Main_hall_mask_bitmap = nullptr;
// Points into the locked mask bitmap, so it is valid just between bm_lock in main_hall_init and
// bm_unlock in main_hall_close. Null makes main_hall_do fall back to plain key polling.
ubyte* Main_hall_mask_data = nullptr;
int Main_hall_mask_w = -1;
int Main_hall_mask_h = -1;
// Handed to the animations as their background type. It is read once per init and not refreshed
// when main_hall_reload_background swaps the picture.
BM_TYPE Main_hall_bitmap_type = BM_TYPE_NONE;

menu_region Main_hall_region[MAIN_HALL_MAX_REGIONS];
int Main_hall_num_regions = 0;
// Time at which the door of Main_hall_mouse_region opens, or -1 when no opening is pending.
int Main_hall_region_linger_stamp = -1;
// Door last reached by a right click. The next right click goes to the one after it, so a start
// value of 2 leads first to door 3, or to door 0 in a hall with fewer than four doors.
int Main_hall_last_clicked_region = 2;
int Main_hall_right_click = 0;
// Set to 1 by init and cleared at the end of the first complete frame. While it is set, doors
// ignore the pointer, right clicks are skipped and the misc animations do not advance.
int Main_hall_frame_skip = 0;
int Main_hall_paused = 0;

char Main_hall_notify_text[300] = "";
UI_TIMESTAMP Main_hall_notify_stamp;

int Main_hall_overlay_id = -1;
int Main_hall_help_stamp = -1;
int Main_hall_f1_text_frame = 0;
// Nothing sets this back to 0, so once the F1 hint has finished it does not return on later
// visits.
int F1_text_done = 0;
shader Main_hall_tooltip_shader;
int Main_hall_default_tooltip_padding = 4;

// Animations and sounds of the visit.
TQX_vector<std::pair<interface_snd_id, sound_handle>> Main_hall_door_sound_handles;
TQX_vector<std::pair<interface_snd_id, sound_handle>> Main_hall_misc_sound_handles;
sound_handle Main_hall_ambient_loop;
int Main_hall_music_handle = -1;
int Main_hall_music_index = -1;
sound_handle Main_hall_intercom_sound_handle;
int Main_hall_next_intercom_sound = 0;
int Main_hall_next_intercom_sound_stamp = -1;

// The alternative door art outlives visits.
struct saved_door {
	// Position in the hall's door lists. It is checked against the list size again before
	// restoring, because the record can outlive the visit in which it was saved.
	int index;
	TQX_string anim;
	interface_snd_id open;
	interface_snd_id close;
};
bool Enable_headz = false;
// Hall that the alternative art was last switched for. Entering a hall with another name turns the
// art off.
TQX_string Headz_hall_name;
TQX_string Headz_saved_background;
TQX_vector<saved_door> Headz_saved_doors;

bool valid_region(int region)
{
	return Main_hall != nullptr && region >= 0 && region < static_cast<int>(Main_hall->regions.size());
}

bool valid_door(int door)
{
	return Main_hall != nullptr && door >= 0 && door < static_cast<int>(Main_hall_door_anim.size()) &&
	       door < Main_hall->num_door_animations;
}

// An unknown id or a missing sound gives an invalid handle instead of an error, so callers test
// isValid() before seeking in or storing the sound.
sound_handle play_iface(interface_snd_id id, float pan)
{
	if (!gamesnd_interface_sound_valid(id)) {
		return sound_handle::invalid();
	}
	game_snd* gs = gamesnd_get_interface_sound(id);
	return gs != nullptr ? snd_play(gs, pan, 1.0f, 1) : sound_handle::invalid();
}

// Minimum plus a uniform fraction of the span; table values of any size stay within int.
int random_pause(int low, int high)
{
	// Both ends are widened to double before subtracting, so extreme table values cannot overflow
	// an int. With low 1000, high 5000 and a random fraction of 0.25 the pause is 2000 ms.
	// Reversed limits also work: 5000 and 1000 with 0.25 give 4000. Negative results become 0.
	const double pause = static_cast<double>(low) + frand() * (static_cast<double>(high) - static_cast<double>(low));
	return static_cast<int>(std::clamp(pause, 0.0, static_cast<double>(INT_MAX / 2)));
}

int random_between(int low, int high)
{
	// Puts the limits in ascending order first, so a table entry with its delays reversed still
	// gives a usable range.
	if (high < low) {
		std::swap(low, high);
	}
	return util::Random::next(low, high);
}

// An animation swapped for another name keeps where it was in its run.
bool reload_anim(generic_anim& ga, const TQX_string& name)
{
	// The position must be read before the unload and init calls replace the animation's state. On
	// failure the old animation is already gone and false is returned, so callers must not expect
	// the previous art to remain.
	const int frame = ga.current_frame;
	const float time = ga.anim_time;
	const ubyte direction = ga.direction;
	generic_anim_unload(&ga);
	generic_anim_init(&ga, name);
	ga.ani.bg_type = Main_hall_bitmap_type;
	if (generic_anim_stream(&ga) != 0) {
		return false;
	}
	// The new animation may be shorter. Frame 30 of the old one becomes frame 19 in a 20-frame
	// replacement, and an animation without frames gives 0.
	ga.current_frame = std::min(frame, std::max(0, ga.num_frames - 1));
	ga.anim_time = time;
	ga.direction = direction;
	return true;
}

bool campaign_room_has_campaigns()
{
	// When no campaign list exists yet, one is built just for the count and freed again. A list
	// that is already there belongs to another user and is left in place.
	if (!Campaign_names_inited) {
		mission_campaign_build_list(false, false);
		const bool any = Num_campaigns > 0;
		mission_campaign_free_list();
		return any;
	}
	return Num_campaigns > 0;
}

bool multi_pilot()
{
	return Player != nullptr && (Player->flags & PLAYER_FLAGS_IS_MULTI);
}

// Stopped entries are first marked invalid and then erased together, so the list does not change
// while it is being walked. With only_truncatable set, sounds that may not be cut off play on and
// keep their entries.
void stop_misc_sounds(bool only_truncatable)
{
	for (auto& [snd, handle] : Main_hall_misc_sound_handles) {
		if (handle.isValid() && (!only_truncatable || main_hall_can_truncate(snd))) {
			snd_stop(handle);
			handle = sound_handle::invalid();
		}
	}
	std::erase_if(Main_hall_misc_sound_handles, [](const auto& p) { return !p.second.isValid(); });
}

// Unlike the misc list, this one is indexed by door number, so entries are marked invalid but not
// erased. Erasing one would shift the sounds of the doors after it.
void stop_door_sounds()
{
	for (auto& [snd, handle] : Main_hall_door_sound_handles) {
		if (handle.isValid() && main_hall_can_truncate(snd)) {
			snd_stop(handle);
			handle = sound_handle::invalid();
		}
	}
}

// Each press of the right button moves the pointer to the next door and wraps to door 0 after the
// last. The latch Main_hall_right_click keeps a held button from stepping again on each frame;
// letting go rearms it.
void main_hall_handle_right_clicks()
{
	if (Main_hall_frame_skip) {
		return;
	}
	if (!mouse_down(MOUSE_RIGHT_BUTTON)) {
		Main_hall_right_click = 0;
		return;
	}
	if (Main_hall_right_click) {
		return;
	}
	Main_hall_right_click = 1;
	const int doors = static_cast<int>(Main_hall->door_anim_coords.size());
	if (doors <= 0) {
		return;
	}
	int door = Main_hall_last_clicked_region + 1;
	if (door < 0 || door >= doors) {
		door = 0;
	}
	// Elements 2 and 3 of the door coordinates are the pointer target, while 0 and 1 are where the
	// door animation is drawn. The point is in menu coordinates, so it has to be resized to real
	// pixels and clamped to the screen before the mouse is moved.
	int x = Main_hall->door_anim_coords[static_cast<size_t>(door)][2];
	int y = Main_hall->door_anim_coords[static_cast<size_t>(door)][3];
	gr_resize_screen_pos(&x, &y, nullptr, nullptr, GR_RESIZE_MENU);
	x = std::clamp(x, 0, std::max(0, gr_screen.max_w - 1));
	y = std::clamp(y, 0, std::max(0, gr_screen.max_h - 1));
	mouse_set_pos(x, y);
	// Registers the hover at once instead of waiting for the mask lookup later in the frame. The
	// door itself still waits for the linger delay.
	main_hall_handle_mouse_location(door);
	Main_hall_last_clicked_region = door;
}

// Draws the hovered region's description centred on a shaded band that reaches to the bottom of
// the screen. The help overlay suppresses it.
void main_hall_maybe_blit_tooltips()
{
	if (Main_hall_mouse_region < 0 || help_overlay_active(Main_hall_overlay_id)) {
		return;
	}
	if (!valid_region(Main_hall_mouse_region)) {
		Error(LOCATION, "Missing region description for index %d!\n", Main_hall_mouse_region);
		return;
	}
	const TQX_string& text = Main_hall->regions[static_cast<size_t>(Main_hall_mouse_region)].description;
	font::set_font(Main_hall->font);
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, text.c_str());
	const int pad = Main_hall->tooltip_padding;
	int y = Main_hall->region_yval;
	if (y == -1) {
		// A region_yval of -1 asks for a position just above the lower edge of the zoomed area.
		// With an unscaled height of 768, a zoomed height of 600, padding 7 and text height 12, y
		// is 768 - 84 - 7 - 12 = 665, and the band runs from 658 to 768.
		y = gr_screen.max_h_unscaled - (gr_screen.max_h_unscaled - gr_screen.max_h_unscaled_zoomed) / 2 - pad - h;
	}
	gr_set_shader(&Main_hall_tooltip_shader);
	gr_shade(0, y - pad, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled - y + pad, GR_RESIZE_MENU);
	gr_set_color_fast(&Color_bright_white);
	gr_string((gr_screen.max_w_unscaled - w) / 2, y, text.c_str(), GR_RESIZE_MENU);
}

// Shows the F1 hint at the top once its delay has run out and slides it up one unit per frame.
// With padding 4 and text height 10 the band is 18 high, so it is drawn for 17 frames, shrinking
// from 17 to 1, and then ends for good. Opening the help overlay ends it early.
void main_hall_process_help_stuff()
{
	if (Main_hall_help_stamp == -1) {
		return;
	}
	if (!timestamp_elapsed(Main_hall_help_stamp)) {
		return;
	}
	font::set_font(Main_hall->font);
	const char* text = XSTR("Press F1 for help", 371);
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, text);
	const int pad = Main_hall->tooltip_padding;
	const int band = 2 * pad + h;
	Main_hall_f1_text_frame++;
	if (Main_hall_f1_text_frame >= band || help_overlay_active(Main_hall_overlay_id)) {
		F1_text_done = 1;
		Main_hall_help_stamp = -1;
		return;
	}
	gr_set_shader(&Main_hall_tooltip_shader);
	gr_shade(0, 0, gr_screen.max_w_unscaled_zoomed, band - Main_hall_f1_text_frame, GR_RESIZE_MENU_ZOOMED);
	gr_set_color_fast(&Color_bright_white);
	gr_string((gr_screen.max_w_unscaled_zoomed - w) / 2, pad - Main_hall_f1_text_frame, text, GR_RESIZE_MENU_ZOOMED);
}

// An invalid stamp means there is no notice. When the time is up, both text and stamp are cleared,
// so later frames return at the first test.
void main_hall_notify_do()
{
	if (!Main_hall_notify_stamp.isValid()) {
		return;
	}
	if (ui_timestamp_elapsed(Main_hall_notify_stamp)) {
		Main_hall_notify_text[0] = '\0';
		Main_hall_notify_stamp = UI_TIMESTAMP::invalid();
		return;
	}
	font::set_font(Main_hall->font);
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, Main_hall_notify_text);
	gr_set_color_fast(&Color_bright);
	gr_string((gr_screen.max_w_unscaled_zoomed - w) / 2, gr_screen.max_h_unscaled_zoomed - 4 * h - 4,
	          Main_hall_notify_text, GR_RESIZE_MENU_ZOOMED);
}

// Draws the version and the mod title in separate places. A negative table coordinate selects the
// default on that axis alone, so x can come from the table while y is computed. By default the
// title sits one text line above the version.
void main_hall_blit_version()
{
	font::set_font(Main_hall->font);
	const int h = gr_get_font_height();
	gr_set_color_fast(&Color_bright_white);
	if (Main_hall->render_version) {
		const TQX_string version = gameversion::get_version_string();
		const int x = Main_hall->vno_version_coords[0] < 0 ? 5 : Main_hall->vno_version_coords[0];
		const int y = Main_hall->vno_version_coords[1] < 0 ? gr_screen.max_h_unscaled_zoomed - 2 * h - 6
		                                                   : Main_hall->vno_version_coords[1];
		gr_string(x, y, version.c_str(), GR_RESIZE_MENU_ZOOMED);
	}
	if (Main_hall->render_title) {
		TQX_string title = Mod_title;
		if (!Mod_version.empty()) {
			title += (title.empty() ? "" : " ") + Mod_version;
		}
		if (!title.empty()) {
			const int x = Main_hall->mod_title_coords[0] < 0 ? 5 : Main_hall->mod_title_coords[0];
			const int y = Main_hall->mod_title_coords[1] < 0 ? gr_screen.max_h_unscaled_zoomed - 3 * h - 6
			                                                 : Main_hall->mod_title_coords[1];
			gr_string(x, y, title.c_str(), GR_RESIZE_MENU_ZOOMED);
		}
	}
}

// Two small marks in the bottom left corner show green or red for the validity of the ships table
// and, to its right, the weapons table.
void main_hall_blit_table_status()
{
	const int y = gr_screen.max_h_unscaled_zoomed - 1;
	gr_set_color_fast(Game_ships_tbl_valid ? &Color_bright_green : &Color_bright_red);
	gr_rect(1, y, 2, 2, GR_RESIZE_MENU_ZOOMED);
	gr_set_color_fast(Game_weapons_tbl_valid ? &Color_bright_green : &Color_bright_red);
	gr_rect(3, y, 2, 2, GR_RESIZE_MENU_ZOOMED);
}

// Switches to single player before anything else, and that stays so even if the popup is
// cancelled. If the active campaign is missing but others exist, the player chooses the campaign
// room or the pilot screen; any other answer posts no event and leaves the hall open.
void main_hall_readyroom()
{
	if (Player != nullptr) {
		Player->flags &= ~PLAYER_FLAGS_IS_MULTI;
	}
	Game_mode = GM_NORMAL;
	if (Campaign_file_missing && campaign_room_has_campaigns()) {
		const int choice = popup(0, 3, XSTR("Go to Campaign Room", 1607), XSTR("Select another pilot", 1608),
		                         XSTR("Cancel", 641), "%s",
		                         XSTR("The currently active campaign cannot be found.  Please select another...",
		                              1600));
		if (choice == 0) {
			gameseq_post_event(GS_EVENT_CAMPAIGN_ROOM);
		} else if (choice == 1) {
			gameseq_post_event(GS_EVENT_BARRACKS_MENU);
		}
		return;
	}
	gameseq_post_event(GS_EVENT_NEW_CAMPAIGN);
	gamesnd_play_iface(InterfaceSounds::IFACE_MOUSE_CLICK);
}

// Starts the most recent mission, or the first mission of the campaign when there is no recent
// one.
void main_hall_quickstart()
{
	if (Num_recent_missions > 0) {
		strcpy_s(Game_current_mission_filename, Recent_missions[0]);
	} else {
		if (mission_load_up_campaign() != 0 || Campaign.num_missions <= 0 || Campaign.missions.empty()) {
			// Nothing to start: the stale first mission of no campaign must not be flown.
			main_hall_set_notify_string(XSTR("Campaign file is currently unavailable", 1606));
			return;
		}
		strcpy_s(Game_current_mission_filename, Campaign.missions[0].name.c_str());
	}
	// The mission is flown on its own, so no campaign mission is marked as current.
	Campaign.current_mission = -1;
	gameseq_post_event(GS_EVENT_START_GAME_QUICK);
}

void main_hall_run_script(const TQX_string& text, const char* failure)
{
	if (!Script_system.EvalString(text.c_str(), text.c_str())) {
		Warning(LOCATION, failure, text.c_str());
	}
}

// Carries out a region's action, mostly by posting an event that the game sequence handles later,
// so the rest of the current frame still runs. The region argument matters just for SCRIPT_REGION,
// where it selects the script text.
void main_hall_perform_action(int action, int region)
{
	switch (action) {
	case EXIT_REGION:
		gamesnd_play_iface(InterfaceSounds::IFACE_MOUSE_CLICK);
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		break;
	case BARRACKS_REGION:
		gamesnd_play_iface(InterfaceSounds::IFACE_MOUSE_CLICK);
		gameseq_post_event(GS_EVENT_BARRACKS_MENU);
		break;
	case READY_ROOM_REGION:
		main_hall_readyroom();
		break;
	case TECH_ROOM_REGION:
		gamesnd_play_iface(InterfaceSounds::IFACE_MOUSE_CLICK);
		gameseq_post_event(GS_EVENT_TECH_MENU);
		break;
	case OPTIONS_REGION:
		gamesnd_play_iface(InterfaceSounds::IFACE_MOUSE_CLICK);
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	case CAMPAIGN_ROOM_REGION:
		gamesnd_play_iface(InterfaceSounds::IFACE_MOUSE_CLICK);
		gameseq_post_event(GS_EVENT_CAMPAIGN_ROOM);
		break;
	case MULTIPLAYER_REGION:
		if (Player != nullptr) {
			// The flag is set before the network check and stays set if that check fails. Entering
			// the ready room clears it again.
			Player->flags |= PLAYER_FLAGS_IS_MULTI;
		}
		main_hall_do_multi_ready();
		break;
	case LOAD_MISSION_REGION:
		break;
	case QUICK_START_REGION:
		main_hall_quickstart();
		break;
	case SKILL_LEVEL_REGION: {
		// Wraps around, so a click at the highest level returns to level 0.
		Game_skill_level = (Game_skill_level + 1) % NUM_SKILL_LEVELS;
		char text[300];
		snprintf(text, sizeof(text), XSTR("Skill level set to %s.", 370), Skill_level_names(Game_skill_level));
		main_hall_set_notify_string(text);
		break;
	}
	case SCRIPT_REGION:
		main_hall_run_script(Main_hall->regions[static_cast<size_t>(region)].lua_action,
		                     "mainhall '+Door Action / $Script' failed to evaluate \"%s\"; check your syntax");
		break;
	default:
		break;
	}
}

// The first Escape closes an open help overlay. Otherwise the hall's own script runs if it has
// one, and it replaces the normal quit completely.
void main_hall_escape()
{
	if (help_overlay_active(Main_hall_overlay_id)) {
		main_hall_toggle_help(false);
		return;
	}
	if (Main_hall->esc_action.empty()) {
		gamesnd_play_iface(InterfaceSounds::IFACE_MOUSE_CLICK);
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		return;
	}
	main_hall_run_script(Main_hall->esc_action,
	                     "mainhall '+Escape Key Action' script failed to evaluate \"%s\"; check your syntax");
}

// Turns a mask value into an index of the hall's region list. If two regions share a value the
// first one wins; -1 means that no region uses it.
int region_of_mask(int mask)
{
	for (size_t i = 0; i < Main_hall->regions.size(); ++i) {
		if (Main_hall->regions[i].mask == mask) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

} // namespace

// ---- Ambient loop, intercom and music ----

void main_hall_start_ambient()
{
	// main_hall_do calls this on each frame, so a loop that is already playing must be left alone.
	// The same call brings the loop back if it has stopped, except while the hall is paused.
	if (Main_hall_paused || (Main_hall_ambient_loop.isValid() && snd_is_playing(Main_hall_ambient_loop))) {
		return;
	}
	const interface_snd_id id = Main_hall != nullptr ? Main_hall->ambient_sound
	                                                 : interface_snd_id(InterfaceSounds::MAIN_HALL_AMBIENT);
	if (!gamesnd_interface_sound_valid(id)) {
		return;
	}
	game_snd* gs = gamesnd_get_interface_sound(id);
	if (gs != nullptr) {
		Main_hall_ambient_loop = snd_play_looping(gs, 0.0f, -1, -1, 1.0f, 1);
	}
}

// Stops the ambient loop and the intercom outright, but door and misc sounds just where
// main_hall_can_truncate permits it. The others play to their end.
void main_hall_stop_ambient()
{
	if (Main_hall_ambient_loop.isValid()) {
		snd_stop(Main_hall_ambient_loop);
		Main_hall_ambient_loop = sound_handle::invalid();
	}
	if (Main_hall_intercom_sound_handle.isValid()) {
		snd_stop(Main_hall_intercom_sound_handle);
		Main_hall_intercom_sound_handle = sound_handle::invalid();
	}
	stop_door_sounds();
	stop_misc_sounds(true);
}

// Draws a new volume from the sound's range and applies it to the running loop without restarting
// it.
void main_hall_reset_ambient_vol()
{
	if (!Main_hall_ambient_loop.isValid() || Main_hall == nullptr ||
	    !gamesnd_interface_sound_valid(Main_hall->ambient_sound)) {
		return;
	}
	game_snd* gs = gamesnd_get_interface_sound(Main_hall->ambient_sound);
	if (gs != nullptr) {
		snd_set_volume(Main_hall_ambient_loop, gs->volume_range.next());
	}
}

void main_hall_start_music()
{
	main_hall_start_ambient();
	// An open stream is kept. This lets music run on between two halls that use the same track,
	// because main_hall_init closes the stream just when the music index differs.
	if (Cmdline_vantor_no_music || Main_hall_music_handle >= 0) {
		return;
	}
	// Remembered for that comparison in the next main_hall_init, so it is kept even after the
	// stream is closed.
	Main_hall_music_index = main_hall_get_music_index(main_hall_id());
	if (Main_hall_music_index >= 0) {
		const menu_music& music = Spooled_music[static_cast<size_t>(Main_hall_music_index)];
		Main_hall_music_handle = audiostream_open(music.filename, STREAM_TYPE_MENU_MUSIC);
	}
	if (Main_hall_music_handle < 0) {
		nprintf(("Warning", "No music file exists to play music at the main menu!\n"));
		return;
	}
	audiostream_play(Main_hall_music_handle, Master_event_music_volume, 1);
}

void main_hall_stop_music(bool fade)
{
	if (Main_hall_music_handle >= 0) {
		audiostream_close_file(Main_hall_music_handle, fade);
		Main_hall_music_handle = -1;
	}
}

void main_hall_pause()
{
	if (Main_hall_paused) {
		return;
	}
	// The flag goes up before the sounds stop, so main_hall_start_ambient cannot restart the loop
	// until main_hall_unpause.
	Main_hall_paused = 1;
	if (Main_hall_music_handle >= 0) {
		audiostream_pause(Main_hall_music_handle);
	}
	main_hall_stop_ambient();
}

void main_hall_unpause()
{
	if (!Main_hall_paused) {
		return;
	}
	// Must be cleared before main_hall_start_ambient is called, since that function returns at
	// once while the hall is paused.
	Main_hall_paused = 0;
	if (Main_hall_music_handle >= 0) {
		audiostream_unpause(Main_hall_music_handle);
	}
	main_hall_start_ambient();
}

// Plays the intercom sounds in turn with a random pause before each one. The stamp holds the end
// of the pause and the handle holds the running sound; when both are unset, a new pause is drawn.
// With three sounds the order is 0, 1, 2, 0.
void main_hall_handle_random_intercom_sounds()
{
	if (Main_hall == nullptr || Main_hall->num_random_intercom_sounds <= 0 || Main_hall->intercom_sounds.empty()) {
		return;
	}
	// The table's count may be larger than the list that was loaded, so the smaller one limits the
	// index.
	const int count =
		std::min(Main_hall->num_random_intercom_sounds, static_cast<int>(Main_hall->intercom_sounds.size()));
	if (Main_hall_next_intercom_sound < 0 || Main_hall_next_intercom_sound >= count) {
		Main_hall_next_intercom_sound = 0;
	}
	const auto draw_pause = [] {
		const TQX_vector<int>& delay = Main_hall->intercom_delay[static_cast<size_t>(Main_hall_next_intercom_sound)];
		Main_hall_next_intercom_sound_stamp = timestamp(random_between(delay[0], delay[1]));
	};
	if (Main_hall_next_intercom_sound_stamp == -1 && !Main_hall_intercom_sound_handle.isValid()) {
		draw_pause();
	}
	if (Main_hall_intercom_sound_handle.isValid()) {
		if (snd_is_playing(Main_hall_intercom_sound_handle)) {
			return;
		}
		// The index moves on just after a sound has ended by itself. If main_hall_stop_ambient cut
		// it off, or it could not start, the handle is invalid, and the same sound is tried again
		// after a new pause.
		Main_hall_next_intercom_sound = (Main_hall_next_intercom_sound + 1) % count;
		draw_pause();
		Main_hall_intercom_sound_handle = sound_handle::invalid();
		return;
	}
	if (!Main_hall_paused && timestamp_elapsed(Main_hall_next_intercom_sound_stamp)) {
		Main_hall_intercom_sound_handle =
			play_iface(Main_hall->intercom_sounds[static_cast<size_t>(Main_hall_next_intercom_sound)], 0.0f);
		Main_hall_next_intercom_sound_stamp = -1;
	}
}

// Forgets sounds that have finished. Door entries keep their slot because they are indexed by door
// number, while finished misc entries are removed so that the list does not grow during a long
// stay.
void main_hall_cull_door_sounds()
{
	for (auto& [snd, handle] : Main_hall_door_sound_handles) {
		if (handle.isValid() && !snd_is_playing(handle)) {
			handle = sound_handle::invalid();
		}
	}
	std::erase_if(Main_hall_misc_sound_handles,
	              [](const auto& p) { return !p.second.isValid() || !snd_is_playing(p.second); });
}

// ---- Animations and doors ----

void main_hall_render_misc_anims(float frametime, bool over_doors)
{
	// Called twice per frame, before and after the doors are drawn, and each call handles the
	// animations of its own layer. In the first slot of an animation's delay list stands the time
	// when its pause ends, or -1 if none is set; the next two slots hold the pause limits.
	if (Main_hall == nullptr) {
		return;
	}
	main_hall_defines& m = *Main_hall;
	const size_t n = std::min(Main_hall_misc_anim.size(), static_cast<size_t>(std::max(0, m.num_misc_animations)));
	TQX_vector<bool> group_visited(n, false);
	for (size_t i = 0; i < n; ++i) {
		generic_anim& ga = Main_hall_misc_anim[i];
		if (ga.num_frames <= 0 || m.misc_anim_over_doors[i] != over_doors) {
			continue;
		}
		TQX_vector<int>& delay = m.misc_anim_delay[i];
		if (m.misc_anim_paused[i] && delay[0] == -1) {
			const int group = m.misc_anim_group[i];
			if (group < 0) {
				// An animation outside a group draws its own pause and does not depend on the
				// others.
				delay[0] = timestamp(random_pause(delay[1], delay[2]));
			} else if (!group_visited[i]) {
				TQX_vector<size_t> members;
				bool all_waiting = true;
				// Looks at the whole group, including members on the other layer. One running or
				// already scheduled member is enough to hold the rest back, so the members take
				// turns. In a group of three waiting members, one random member gets a pause and
				// the other two stay at -1 until it has finished.
				for (size_t j = 0; j < n; ++j) {
					if (m.misc_anim_group[j] == group) {
						group_visited[j] = true;
						members.push_back(j);
						if (!m.misc_anim_paused[j] || m.misc_anim_delay[j][0] != -1) {
							all_waiting = false;
						}
					}
				}
				if (all_waiting && !members.empty()) {
					const size_t j = members[static_cast<size_t>(util::Random::next(static_cast<int>(members.size())))];
					TQX_vector<int>& d = m.misc_anim_delay[j];
					d[0] = timestamp(random_pause(d[1], d[2]));
				}
			}
		}
		if (m.misc_anim_paused[i]) {
			if (delay[0] != -1 && timestamp_elapsed(delay[0])) {
				m.misc_anim_paused[i] = 0;
				// The run starts again from its beginning with cleared sound flags, so each
				// triggered sound can be heard once more.
				generic_anim_reset(&ga);
				delay[0] = -1;
				std::fill(m.misc_anim_sound_flag[i].begin(), m.misc_anim_sound_flag[i].end(), 0);
			} else {
				// A waiting animation is not drawn at all; the background shows in its place.
				continue;
			}
		}
		// At most one sound starts per animation and frame; a sound without a trigger frame never plays.
		TQX_vector<interface_snd_id>& sounds = m.misc_anim_special_sounds[i];
		TQX_vector<int>& triggers = m.misc_anim_special_trigger[i];
		TQX_vector<int>& flags = m.misc_anim_sound_flag[i];
		flags.resize(sounds.size(), 0);
		for (size_t s = 0; s < sounds.size() && s < triggers.size(); ++s) {
			// The test is "at or past" because a slow frame can jump over the exact trigger, and
			// the flag stops a repeat. With two triggers at frame 10, the first sound starts in
			// this call and the second in the next.
			if (ga.current_frame >= triggers[s] && flags[s] == 0) {
				flags[s] = 1;
				const sound_handle h = play_iface(sounds[s], m.misc_anim_sound_pan[i]);
				if (h.isValid()) {
					Main_hall_misc_sound_handles.emplace_back(sounds[s], h);
				}
				break;
			}
		}
		if (ga.current_frame == ga.num_frames - 1) {
			delay[0] = -1;
			if (m.misc_anim_modes[i] == MISC_ANIM_MODE_TIMED) {
				m.misc_anim_paused[i] = 1;
			}
			// An animation in hold mode stays on its last frame, where its triggers remain passed.
			// Clearing its flags there would start the sounds again and again.
			if (m.misc_anim_modes[i] != MISC_ANIM_MODE_HOLD) {
				std::fill(flags.begin(), flags.end(), 0);
			}
		}
		const float step = (Main_hall_frame_skip || Main_hall_paused) ? 0.0f : frametime;
		generic_anim_render(&ga, step, m.misc_anim_coords[i][0], m.misc_anim_coords[i][1], true);
	}
}

void main_hall_render_door_anims(float frametime)
{
	if (Main_hall == nullptr) {
		return;
	}
	const size_t n = std::min(Main_hall_door_anim.size(), Main_hall->door_anim_coords.size());
	for (size_t i = 0; i < n; ++i) {
		generic_anim& ga = Main_hall_door_anim[i];
		if (ga.num_frames > 0) {
			generic_anim_render(&ga, frametime, Main_hall->door_anim_coords[i][0], Main_hall->door_anim_coords[i][1],
			                    true);
		}
	}
}

// Opens a door. The animation runs forward from wherever it stands, so a door caught while closing
// turns round without a jump. Without a keyframe it stops at its last frame.
void main_hall_mouse_grab_region(int region)
{
	if (Main_hall_frame_skip || !valid_door(region)) {
		return;
	}
	generic_anim& ga = Main_hall_door_anim[static_cast<size_t>(region)];
	ga.direction = 0;
	if (ga.keyframe <= 0) {
		ga.direction |= GENERIC_ANIM_DIRECTION_NOLOOP;
	}
	auto& [snd, handle] = Main_hall_door_sound_handles[static_cast<size_t>(region)];
	if (handle.isValid()) {
		snd_stop(handle);
		handle = sound_handle::invalid();
	}
	const interface_snd_id open = Main_hall->door_sounds[static_cast<size_t>(region)][0];
	handle = play_iface(open, Main_hall->door_sound_pan[static_cast<size_t>(region)]);
	snd = open;
	if (handle.isValid() && ga.num_frames > 0 && ga.current_frame > 0) {
		// Starts the sound at the point that matches a partly open door: at frame 5 of 20 it
		// begins a quarter of the way in.
		snd_set_pos(handle, static_cast<float>(ga.current_frame) / static_cast<float>(ga.num_frames), true);
	}
}

// Closes a door by running its animation backwards until it stops at the start. Regions without a
// door fall out at valid_door, so callers may pass any region number.
void main_hall_mouse_release_region(int region)
{
	if (Main_hall_frame_skip || !valid_door(region)) {
		return;
	}
	generic_anim& ga = Main_hall_door_anim[static_cast<size_t>(region)];
	ga.direction = GENERIC_ANIM_DIRECTION_BACKWARDS | GENERIC_ANIM_DIRECTION_NOLOOP;
	if (ga.num_frames <= 0) {
		return;
	}
	auto& [snd, handle] = Main_hall_door_sound_handles[static_cast<size_t>(region)];
	if (handle.isValid()) {
		snd_stop(handle);
		handle = sound_handle::invalid();
	}
	const interface_snd_id close = Main_hall->door_sounds[static_cast<size_t>(region)][1];
	handle = play_iface(close, Main_hall->door_sound_pan[static_cast<size_t>(region)]);
	snd = close;
	if (handle.isValid() && ga.current_frame > 0) {
		// The closing sound skips the part that the door has no need to travel. Without a
		// keyframe, a door at frame 15 of 20 has five frames missing, so the sound starts at 5/20,
		// or 0.25. With a keyframe, that frame sets the starting point instead.
		const int from = ga.keyframe > 0 ? ga.keyframe : ga.num_frames - ga.current_frame;
		snd_set_pos(handle, static_cast<float>(from) / static_cast<float>(ga.num_frames), true);
	}
}

// Takes the region under the pointer, or a negative number for none, and drives the doors from it.
// Arriving in a region just starts the linger timer; the door opens on a later call, once the
// pointer has rested there for the full delay.
void main_hall_handle_mouse_location(int cur_region)
{
	if (Main_hall_frame_skip || Main_hall == nullptr || cur_region >= static_cast<int>(Main_hall->regions.size())) {
		return;
	}
	if (cur_region < 0) {
		if (Main_hall_mouse_region >= 0) {
			main_hall_mouse_release_region(Main_hall_mouse_region);
			Main_hall_mouse_region = -1;
			Main_hall_region_linger_stamp = -1;
		}
		return;
	}
	if (cur_region == Main_hall_mouse_region) {
		if (Main_hall_region_linger_stamp != -1 && timestamp_elapsed(Main_hall_region_linger_stamp)) {
			main_hall_mouse_grab_region(cur_region);
			// Back to -1 so that the door is not grabbed again, and its sound not restarted, on
			// each frame the pointer stays.
			Main_hall_region_linger_stamp = -1;
		}
		return;
	}
	if (Main_hall_mouse_region >= 0) {
		main_hall_mouse_release_region(Main_hall_mouse_region);
	}
	if (Main_hall_region_linger_stamp == -1) {
		Main_hall_mouse_region = cur_region;
		Main_hall_region_linger_stamp = timestamp(Main_hallregion_linger_delay);
	}
}

void main_hall_reload_background()
{
	if (Main_hall_bitmap >= 0) {
		bm_release(Main_hall_bitmap);
	}
	Main_hall_bitmap = bm_load(Main_hall->bitmap);
	if (Main_hall_bitmap < 0) {
		nprintf(("General", "WARNING! Couldn't load main hall background bitmap %s\n", Main_hall->bitmap.c_str()));
	} else {
		bm_get_info(Main_hall_bitmap, &Main_hall_bitmap_w, &Main_hall_bitmap_h);
	}
}

// Used when the door's name in the hall record has changed. reload_anim sets the background type
// from the hall's bitmap, so the door's own value is saved first and put back after a successful
// load.
void main_hall_reload_door(int region)
{
	if (!valid_door(region)) {
		return;
	}
	generic_anim& ga = Main_hall_door_anim[static_cast<size_t>(region)];
	const BM_TYPE type = ga.ani.bg_type;
	if (!reload_anim(ga, Main_hall->door_anim_name[static_cast<size_t>(region)])) {
		nprintf(("General", "WARNING!, Could not load door anim %s in main hall\n",
		         Main_hall->door_anim_name[static_cast<size_t>(region)].c_str()));
		return;
	}
	ga.ani.bg_type = type;
}

// With init false this toggles the alternative door art; with init true it reapplies art that was
// already on when its hall is entered again. The changes go into the hall record itself, so they
// last after the visit, and the saved copies are what brings the first art back.
void main_hall_set_door_headz(bool init)
{
	if (Main_hall == nullptr) {
		return;
	}
	if (init) {
		// The saved art belongs to one hall. Entering another must not apply it there, so the
		// switch is dropped.
		if (Headz_hall_name != Main_hall->name) {
			Enable_headz = false;
			return;
		}
		if (!Enable_headz) {
			return;
		}
	} else {
		Enable_headz = !Enable_headz;
	}
	const int door = Main_hall->headz_index;
	const bool has_door = door >= 0 && door < static_cast<int>(Main_hall->door_anim_name.size()) &&
	                      !Main_hall->headz_anim.empty();
	if (Enable_headz) {
		if (!has_door) {
			// Nothing to put the art on: the hall stays as it is.
			Enable_headz = false;
			return;
		}
		// Saved just when toggling on. On init the record may already hold the alternative art,
		// and saving then would overwrite the real names.
		if (!init) {
			Headz_saved_background = Main_hall->bitmap;
			Headz_saved_doors = {{door, Main_hall->door_anim_name[static_cast<size_t>(door)],
			                      Main_hall->door_sounds[static_cast<size_t>(door)][0],
			                      Main_hall->door_sounds[static_cast<size_t>(door)][1]}};
		}
		Main_hall->door_sounds[static_cast<size_t>(door)] = {Main_hall->headz_sound_index,
		                                                     Main_hall->headz_sound_index};
		Main_hall->door_anim_name[static_cast<size_t>(door)] = Main_hall->headz_anim;
		// The background is optional: without one, the door changes and the picture stays.
		if (!Main_hall->headz_background.empty()) {
			Main_hall->bitmap = Main_hall->headz_background;
		}
	} else {
		if (!Headz_saved_background.empty()) {
			Main_hall->bitmap = Headz_saved_background;
		}
		for (const saved_door& d : Headz_saved_doors) {
			if (d.index >= 0 && d.index < static_cast<int>(Main_hall->door_anim_name.size())) {
				Main_hall->door_anim_name[static_cast<size_t>(d.index)] = d.anim;
				Main_hall->door_sounds[static_cast<size_t>(d.index)] = {d.open, d.close};
			}
		}
	}
	Headz_hall_name = Main_hall->name;
	if (Main_hall_inited) {
		main_hall_reload_background();
		for (const saved_door& d : Headz_saved_doors) {
			main_hall_reload_door(d.index);
		}
	}
}

bool main_hall_allows_headz()
{
	return Main_hall != nullptr && Main_hall->headz_index >= 0 && !Main_hall->headz_anim.empty();
}

// Looks for each of the hall's cheat words anywhere in the recently typed text and swaps the
// matching animation. Misc animations are searched before doors, and just the first one with the
// name is replaced. The new name is written to the hall record, so later visits load it too.
void main_hall_process_cheats()
{
	if (Main_hall == nullptr) {
		return;
	}
	bool any = false;
	for (size_t c = 0; c < Main_hall->cheat.size(); ++c) {
		const TQX_string& cheat = Main_hall->cheat[c];
		if (cheat.empty() || Main_hall_cheat.find(cheat) == TQX_string::npos) {
			continue;
		}
		any = true;
		const TQX_string& from = Main_hall->cheat_anim_from[c];
		const TQX_string& to = Main_hall->cheat_anim_to[c];
		bool found = false;
		for (size_t i = 0; i < Main_hall->misc_anim_name.size() && i < Main_hall_misc_anim.size(); ++i) {
			if (Main_hall->misc_anim_name[i] != from) {
				continue;
			}
			found = true;
			Main_hall->misc_anim_name[i] = to;
			if (!reload_anim(Main_hall_misc_anim[i], to)) {
				nprintf(("General", "WARNING! Could not load misc %s anim in main hall\n", to.c_str()));
			} else if (Main_hall->misc_anim_modes[i] == MISC_ANIM_MODE_HOLD) {
				// reload_anim carries over the old direction, so hold mode is enforced again here,
				// as in main_hall_init.
				Main_hall_misc_anim[i].direction |= GENERIC_ANIM_DIRECTION_NOLOOP;
			}
			Main_hall->misc_anim_delay[i][0] = -1;
			break;
		}
		if (!found) {
			for (size_t i = 0; i < Main_hall->door_anim_name.size() && i < Main_hall_door_anim.size(); ++i) {
				if (Main_hall->door_anim_name[i] != from) {
					continue;
				}
				found = true;
				Main_hall->door_anim_name[i] = to;
				if (!reload_anim(Main_hall_door_anim[i], to)) {
					nprintf(("General", "WARNING! Could not load door anim %s in main hall\n", to.c_str()));
				} else {
					Main_hall_door_anim[i].direction = GENERIC_ANIM_DIRECTION_BACKWARDS | GENERIC_ANIM_DIRECTION_NOLOOP;
				}
				break;
			}
		}
		if (!found) {
			nprintf(("General", "Could not find animation '%s' for cheat '%s'!", from.c_str(), cheat.c_str()));
		}
	}
	// Cleared after the loop so that several cheats can match the same text. Left in place, the
	// word would be found again at the next key press.
	if (any) {
		Main_hall_cheat.clear();
	}
}

// ---- The screen ----

void main_hall_init(const TQX_string& main_hall_name)
{
	// Nothing is loaded twice: the flag is set near the end, after the art is in place. A missing
	// mask leaves it at 0, and main_hall_do then ignores the hall.
	if (Main_hall_inited) {
		return;
	}
	// An enforced hall wins over the caller's choice, including one typed at the console.
	TQX_string name = Enforced_main_hall.empty() ? main_hall_name : Enforced_main_hall;
	if (!multi_pilot() && Campaign_file_missing && campaign_room_has_campaigns()) {
		nprintf(("General", "No valid campaign is currently selected for the active player!\n"));
	}
	const bool had_hall = Main_hall != nullptr;
	// Copied before the tables may be read again, because the comparison further down needs the
	// name of the hall shown before this call.
	const TQX_string current = had_hall ? Main_hall->name : TQX_string();
	if (Cmdline_reparse_mainhall) {
		main_hall_table_init();
	}
	if (Main_hall_defines.empty()) {
		Error(LOCATION, "No main halls were loaded to initialize.");
		return;
	}
	if (name.empty()) {
		main_hall_get_name(name, 0);
	} else if (main_hall_get_index(name) < 0) {
		Warning(LOCATION,
		        "Tried to load a main hall called '%s', but it does not exist; loading first available main hall.",
		        name.c_str());
		main_hall_get_name(name, 0);
	}
	// Looks the name up by its index, so that what is compared and loaded is the name held in the
	// hall list.
	main_hall_get_name(name, static_cast<unsigned int>(main_hall_get_index(name)));
	// Returning to the same hall lets its ambient sound run on without a break.
	if (!had_hall || current != name) {
		main_hall_stop_ambient();
	}
	if (main_hall_get_music_index(main_hall_get_index(name)) != Main_hall_music_index) {
		main_hall_stop_music(true);
	}

	snazzy_menu_init();
	Main_hall = main_hall_get_pointer(name);
	Assertion(Main_hall != nullptr, "Failed to obtain pointer to main hall '%s'; get a coder!\n", name.c_str());
	if (Main_hall == nullptr) {
		return;
	}
	// This region serves both kinds of pilot, so its text is chosen on each entry from the current
	// player.
	if (Main_hall->default_readyroom && Main_hall->regions.size() > READY_ROOM_REGION) {
		Main_hall->regions[READY_ROOM_REGION].description =
			multi_pilot() ? XSTR("Multiplayer - Start or join a multiplayer game", 359)
			              : XSTR("Ready room - Start or continue a campaign", 355);
	}
	// A table may define more regions than the fixed array holds; the extra ones are not
	// registered with the menu.
	Main_hall_num_regions = std::min(static_cast<int>(Main_hall->regions.size()), MAIN_HALL_MAX_REGIONS);
	for (int i = 0; i < Main_hall_num_regions; ++i) {
		const main_hall_region& r = Main_hall->regions[static_cast<size_t>(i)];
		snazzy_menu_add_region(&Main_hall_region[i], r.description.c_str(), r.mask, r.key, interface_snd_id());
	}
	gr_create_shader(&Main_hall_tooltip_shader, 5, 5, 5, 168);

	Main_hall_bitmap_w = Main_hall_bitmap_h = -1;
	Main_hall_bitmap = bm_load(Main_hall->bitmap);
	if (Main_hall_bitmap < 0) {
		nprintf(("General", "WARNING! Couldn't load main hall background bitmap %s\n", Main_hall->bitmap.c_str()));
	} else {
		bm_get_info(Main_hall_bitmap, &Main_hall_bitmap_w, &Main_hall_bitmap_h);
	}
	Main_hall_bitmap_type = Main_hall_bitmap >= 0 ? bm_get_type(Main_hall_bitmap) : BM_TYPE_NONE;

	Main_hall_mask = bm_load(Main_hall->mask);
	if (Main_hall_mask < 0) {
		mprintf(("WARNING! Couldn't load main hall background mask %s\n", Main_hall->mask.c_str()));
		if (gr_screen.res == GR_1024) {
			Error(LOCATION,
			      "Could not load in main hall mask '%s'!\n\n(This error most likely means that you are missing "
			      "required 1024x768 interface art.)",
			      Main_hall->mask.c_str());
		} else {
			Error(LOCATION,
			      "Could not load in main hall mask '%s'!\n\n(This error most likely means that you are missing "
			      "required 640x480 interface art.)",
			      Main_hall->mask.c_str());
		}
		snazzy_menu_close();
		return;
	}
	// The mask is locked as 8-bit data because its pixel values are read directly to find the
	// region under the pointer. It stays locked until main_hall_close.
	Main_hall_mask_bitmap = bm_lock(Main_hall_mask, 8, BMP_AABITMAP | BMP_MASK_BITMAP);
	Main_hall_mask_data = Main_hall_mask_bitmap != nullptr ? reinterpret_cast<ubyte*>(Main_hall_mask_bitmap->data)
	                                                       : nullptr;
	bm_get_info(Main_hall_mask, &Main_hall_mask_w, &Main_hall_mask_h);

	if (Main_hall_bitmap >= 0) {
		// A negative or oversized zoom area becomes the whole background. For a 1024-wide picture,
		// both -1 and 2000 end up as 1024.
		if (Main_hall->zoom_area_width < 0 || Main_hall->zoom_area_width > Main_hall_bitmap_w) {
			Main_hall->zoom_area_width = Main_hall_bitmap_w;
		}
		if (Main_hall->zoom_area_height < 0 || Main_hall->zoom_area_height > Main_hall_bitmap_h) {
			Main_hall->zoom_area_height = Main_hall_bitmap_h;
		}
	}
	// Needs both dimensions, so a 1024x500 picture still gets the small padding of 4. A background
	// that failed to load has size -1 and also gets 4.
	const bool hi_res = Main_hall_bitmap_w >= 1024 && Main_hall_bitmap_h >= 600;
	Main_hall_default_tooltip_padding = hi_res ? 7 : 4;
	if (Main_hall->tooltip_padding == -1) {
		Main_hall->tooltip_padding = Main_hall_default_tooltip_padding;
	}

	// A negative count is raised to 0 before the cast, since it would otherwise turn into a huge
	// unsigned size.
	const size_t misc = static_cast<size_t>(std::max(0, Main_hall->num_misc_animations));
	Main_hall_misc_anim.assign(misc, generic_anim());
	for (size_t i = 0; i < misc; ++i) {
		generic_anim& ga = Main_hall_misc_anim[i];
		generic_anim_init(&ga, Main_hall->misc_anim_name[i]);
		ga.ani.bg_type = Main_hall_bitmap_type;
		if (generic_anim_stream(&ga) != 0) {
			nprintf(("General", "WARNING!, Could not load misc %s anim in main hall\n",
			         Main_hall->misc_anim_name[i].c_str()));
		} else if (Main_hall->misc_anim_modes[i] == MISC_ANIM_MODE_HOLD) {
			ga.direction |= GENERIC_ANIM_DIRECTION_NOLOOP;
		}
		// An initial delay of -1 leaves the stamp unset, so main_hall_render_misc_anims draws a
		// random pause instead. Either way the animation starts out paused.
		Main_hall->misc_anim_delay[i][0] =
			Main_hall->misc_anim_initial_delay[i] == -1 ? -1 : timestamp(Main_hall->misc_anim_initial_delay[i]);
		Main_hall->misc_anim_paused[i] = 1;
	}
	const size_t doors = static_cast<size_t>(std::max(0, Main_hall->num_door_animations));
	Main_hall_door_anim.assign(doors, generic_anim());
	for (size_t i = 0; i < doors; ++i) {
		generic_anim& ga = Main_hall_door_anim[i];
		generic_anim_init(&ga, Main_hall->door_anim_name[i]);
		ga.ani.bg_type = Main_hall_bitmap_type;
		if (generic_anim_stream(&ga) != 0) {
			nprintf(("General", "WARNING!, Could not load door anim %s in main hall\n",
			         Main_hall->door_anim_name[i].c_str()));
		} else {
			// Doors begin in the closing direction, so they rest at their first frame until the
			// pointer opens them.
			ga.direction = GENERIC_ANIM_DIRECTION_BACKWARDS | GENERIC_ANIM_DIRECTION_NOLOOP;
		}
	}

	TQX_string overlay = Main_hall->help_overlay_name;
	if (overlay.empty()) {
		overlay = main_hall_id() == 0 ? "main" : "main2";
	}
	Main_hall_overlay_id = help_overlay_get_index(overlay.c_str());
	help_overlay_set_state(Main_hall_overlay_id, gr_screen.res, 0);

	if (!F1_text_done) {
		// A hint that had begun to slide when an earlier visit ended counts as seen. One that had
		// not started gets a new delay of five seconds.
		if (Main_hall_f1_text_frame > 0) {
			F1_text_done = 1;
		} else {
			Main_hall_help_stamp = timestamp(5000);
		}
	}

	Main_hall_region_linger_stamp = -1;
	// One slot for each door, because the grab and release functions index this list by door
	// number without a further check.
	Main_hall_door_sound_handles.assign(doors, {interface_snd_id(), sound_handle::invalid()});
	main_hall_set_door_headz(true);

	Main_hall_frame_skip = 1;
	main_hall_start_music();
	Main_hall_notify_stamp = UI_TIMESTAMP::immediate();
	Main_hall_next_intercom_sound = 0;
	Main_hall_next_intercom_sound_stamp = -1;
	Main_hall_intercom_sound_handle = sound_handle::invalid();
	Main_hall_mouse_region = -1;
	Main_hall_last_clicked_region = 2;
	Main_hall_inited = 1;
	// A right button still held from the previous screen counts as already handled, so the pointer
	// does not jump on entry.
	Main_hall_right_click = mouse_down(MOUSE_RIGHT_BUTTON) ? 1 : 0;
}

void main_hall_do(float frametime)
{
	// A headless run has nobody to pick the next thing from the hall: a benchmark is over when it
	// gets here; a non-interactive run goes on with its campaign through the ready room, or quits.
	if (Cmdline_benchmark_mode) {
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		return;
	}
	if (Cmdline_noninteractive) {
		gameseq_post_event(Campaign.num_missions > 0 ? GS_EVENT_NEW_CAMPAIGN : GS_EVENT_QUIT_GAME);
		return;
	}
	if (!Main_hall_inited || Main_hall == nullptr) {
		return;
	}

	// Scales drawing to the background's size, or to the screen's when it did not load. Each way
	// out below this point has to undo it with gr_reset_screen_scale.
	gr_set_screen_scale(Main_hall_bitmap_w > 0 ? Main_hall_bitmap_w : gr_screen.max_w_unscaled,
	                    Main_hall_bitmap_h > 0 ? Main_hall_bitmap_h : gr_screen.max_h_unscaled,
	                    Main_hall->zoom_area_width, Main_hall->zoom_area_height);

	main_hall_start_ambient();
	main_hall_handle_random_intercom_sounds();
	main_hall_handle_right_clicks();
	main_hall_cull_door_sounds();
	if (Campaign_load_failure != 0) {
		mission_campaign_load_failure_popup();
	}

	int action = -1;
	int key = 0;
	int code = -1;
	if (Main_hall_mask_data != nullptr && Main_hall_num_regions > 0) {
		// code comes back as the mask value of a region, ESC_PRESSED or -1, and action says
		// whether it was hovered or clicked. Key polling can be switched off through
		// Main_hall_poll_key.
		code = snazzy_menu_do(Main_hall_mask_data, Main_hall_mask_w, Main_hall_mask_h, Main_hall_num_regions,
		                      Main_hall_region, &action, Main_hall_poll_key ? 1 : 0, &key);
	} else if (Main_hall_poll_key) {
		// A hall without regions still hears Escape.
		key = game_check_key();
		if (key == KEY_ESC) {
			code = ESC_PRESSED;
			action = SNAZZY_CLICKED;
		}
	}
	if (key != 0) {
		game_process_cheats(key);
		const int ascii = key_to_ascii(key);
		if (ascii > 0 && ascii < 256) {
			Main_hall_cheat += static_cast<char>(ascii);
			// Drops the oldest characters, so the buffer slides along with the typing and a cheat
			// word is found whatever was typed before it.
			if (Main_hall_cheat.size() > MAIN_HALL_MAX_CHEAT_LEN) {
				Main_hall_cheat.erase(0, Main_hall_cheat.size() - MAIN_HALL_MAX_CHEAT_LEN);
			}
		}
		main_hall_process_cheats();
		if (key == KEY_ENTER) {
			// Enter acts as a click on the region under the pointer. With no region there, code is
			// -1 and nothing happens.
			action = SNAZZY_CLICKED;
		} else if (key == KEY_F3) {
			gamesnd_play_iface(InterfaceSounds::IFACE_MOUSE_CLICK);
			gameseq_post_event(GS_EVENT_LAB);
		}
	}

	if (action == SNAZZY_OVER) {
		const int region = region_of_mask(code);
		if (region >= 0) {
			main_hall_handle_mouse_location(region);
		}
	} else if (action == SNAZZY_CLICKED) {
		if (code == ESC_PRESSED) {
			main_hall_escape();
		} else if (code != -1) {
			const int region = region_of_mask(code);
			if (region < 0) {
				Error(LOCATION, "Region %d doesn't have an action!", code);
			} else {
				int region_action = Main_hall->regions[static_cast<size_t>(region)].action;
				// A start region has no fixed target; it leads to multiplayer or the ready room
				// depending on the pilot.
				if (region_action == START_REGION) {
					region_action = multi_pilot() ? MULTIPLAYER_REGION : READY_ROOM_REGION;
				}
				main_hall_perform_action(region_action, region);
				// The action may have run a script that closed the hall, so this is tested before
				// the hover state is touched.
				if (Main_hall != nullptr && Main_hall_inited) {
					main_hall_handle_mouse_location(region);
				}
			}
		}
	} else {
		main_hall_handle_mouse_location(-1);
	}
	// A script or popup may have closed the hall.
	if (!Main_hall_inited || Main_hall == nullptr) {
		gr_reset_screen_scale();
		return;
	}

	if (mouse_down(MOUSE_LEFT_BUTTON)) {
		main_hall_toggle_help(false);
	}

	gr_reset_clip();
	// When the picture does not match the screen size, parts of the screen may not be painted over
	// and would keep the last frame, so it is cleared first.
	if (Main_hall_bitmap < 0 || Main_hall_bitmap_w != gr_screen.max_w || Main_hall_bitmap_h != gr_screen.max_h) {
		gr_clear();
	}
	if (Main_hall_bitmap >= 0) {
		gr_set_bitmap(Main_hall_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	// The order of the calls is the order of the layers: misc animations, doors, the misc
	// animations meant to lie over doors, then text and the help overlay on top.
	main_hall_render_misc_anims(frametime, false);
	main_hall_render_door_anims(frametime);
	main_hall_render_misc_anims(frametime, true);
	main_hall_maybe_blit_tooltips();
	fishtank_process();
	main_hall_notify_do();
	if (!F1_text_done) {
		main_hall_process_help_stuff();
	}
	help_overlay_maybe_blit(Main_hall_overlay_id, Main_hall->help_overlay_resolution_index);
	main_hall_blit_version();
	main_hall_blit_table_status();
	gr_flip();
	gr_reset_screen_scale();

	if (!player_tips_controls()) {
		player_tips_popup();
	}
	// The first frame is done, so animations and pointer handling run normally from the next call
	// on.
	Main_hall_frame_skip = 0;
}

// Releases the art and the menu but leaves the music and the ambient loop playing, and Main_hall
// set. main_hall_init decides from the next hall whether those sounds go on. A second call does
// nothing.
void main_hall_close()
{
	if (!Main_hall_inited) {
		return;
	}
	if (Main_hall_bitmap >= 0) {
		bm_release(Main_hall_bitmap);
		Main_hall_bitmap = -1;
	}
	if (Main_hall_mask >= 0) {
		// The lock must be given back before the bitmap is released, and the pointers into it are
		// cleared right after.
		bm_unlock(Main_hall_mask);
		bm_release(Main_hall_mask);
		Main_hall_mask = -1;
	}
	Main_hall_mask_bitmap = nullptr;
	Main_hall_mask_data = nullptr;
	for (generic_anim& ga : Main_hall_misc_anim) {
		// Animations that failed to load have no frames and are not unloaded.
		if (ga.num_frames > 0) {
			generic_anim_unload(&ga);
		}
	}
	for (generic_anim& ga : Main_hall_door_anim) {
		if (ga.num_frames > 0) {
			generic_anim_unload(&ga);
		}
	}
	Main_hall_misc_anim.clear();
	Main_hall_door_anim.clear();
	stop_door_sounds();
	snazzy_menu_close();
	fishtank_stop();
	Main_hall_paused = 0;
	Main_hall_inited = 0;
}

// ---- Help, notices, queries ----

void main_hall_toggle_help(bool enable)
{
	if (Main_hall == nullptr) {
		return;
	}
	help_overlay_set_state(Main_hall_overlay_id, Main_hall->help_overlay_resolution_index, enable ? 1 : 0);
}

int main_hall_get_overlay_id()
{
	return Main_hall == nullptr ? -1 : Main_hall_overlay_id;
}

int main_hall_get_overlay_resolution_index()
{
	return Main_hall == nullptr ? -1 : Main_hall->help_overlay_resolution_index;
}

int main_hall_id()
{
	return Main_hall == nullptr ? -1 : main_hall_get_index(Main_hall->name);
}

// Replaces any notice still on screen and shows the new one for 3.5 seconds.
void main_hall_set_notify_string(const char* str)
{
	strcpy_s(Main_hall_notify_text, str);
	Main_hall_notify_stamp = ui_timestamp(3500);
}

void main_hall_exit_game()
{
	gameseq_post_event(GS_EVENT_QUIT_GAME);
}

bool main_hall_allows_fish()
{
	return Main_hall != nullptr && Main_hall->allow_fish;
}

void main_hall_start_fishies()
{
	if (Main_hall != nullptr) {
		fishtank_start(Main_hall->l_fish_anim.c_str(), Main_hall->r_fish_anim.c_str());
	}
}

// Returns true just when the network is ready and the event for the next multiplayer screen was
// posted. Otherwise the player stays in the hall.
bool main_hall_do_multi_ready()
{
	const int flags = POPUP_FLAG_POSITIVE_ICON | POPUP_FLAG_NO_NETWORK;
	const int status = cvnet_get_network_status();
	if (status == -2) {
		popup(flags, 1, XSTR("&Ok", 503), "%s",
		      XSTR("Winsock is not installed.  You must have TCP/IP and Winsock installed to play multiplayer Vantor.",
		           361));
	} else if (status == -3) {
		popup(flags, 1, XSTR("&Ok", 503), "%s",
		      XSTR("TCP/IP protocol not found.  This protocol is required for multiplayer Vantor.", 1602));
	}
	if (!cvnet_is_active()) {
		// This code picks the message about a port already in use, which tells the player how to
		// choose another one.
		if (Cvnet_failure_code == 98) {
			popup(flags, 1, XSTR("&Ok", 503), "%s",
			      XSTR("You have selected TCP/IP for multiplayer Vantor, but the TCP socket is already in use.  Check "
			           "for another instance and/or use the \"-port <port_num>\" command line option to select an "
			           "available port.",
			           1604));
		} else {
			popup(flags, 1, XSTR("&Ok", 503), "%s",
			      XSTR("You have selected TCP/IP for multiplayer Vantor, but the TCP/IP protocol was not detected on "
			           "your machine.",
			           362));
		}
		return false;
	}
	if (status != 0) {
		return false;
	}
	Game_mode = GM_MULTIPLAYER;
	gameseq_post_event(Multi_options_g.kvn ? GS_EVENT_KVN : GS_EVENT_MULTI_JOIN_GAME);
	return true;
}

// Asks for a mission and jumps to it in the current campaign. A null name means there was no
// input, so nothing changes; an unknown mission just gives a message.
void main_hall_campaign_cheat()
{
	const char* name = popup_input(0,
	                               XSTR("Enter mission filename.\n\n* This will destroy all legitimate progress in "
	                                    "this campaign. *",
	                                    1605),
	                               -1, "", "_.- ");
	if (name == nullptr) {
		return;
	}
	if (!mission_campaign_jump_to_mission(name)) {
		popup(0, 1, XSTR("&Ok", 503), "%s",
		      XSTR("Could not find the mission filename in the current campaign.", 1877));
	}
}

namespace {

// The format needs three %s: quote, name, quote. A name made of digits is printed bare, as 2, and
// others in quotes, as 'main'.
void print_hall(const char* format, const TQX_string& name)
{
	const bool number = !name.empty() && name.find_first_not_of("0123456789") == TQX_string::npos;
	const char* quote = number ? "" : "'";
	dc_printf(format, quote, name.c_str(), quote);
}

} // namespace

// The help and status words are tested before the hall name is read, so they cannot be used as
// hall names here.
DCF(mainhall, "Temporarily sets the player to be on any main hall.  Can be used in the main hall screen.")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: mainhall [index or name]\n");
		dc_printf("       mainhall status | ?\n");
		dc_printf("       mainhall --status | --?\n");
		dc_printf("[index or name] -- optional main hall identifier; if not supplied, defaults to the first main "
		          "hall\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		if (Main_hall_inited && Main_hall != nullptr) {
			print_hall("Player is on main hall %s%s%s\n", Main_hall->name);
		} else {
			dc_printf("Main hall not currently initialized!\n");
		}
		return;
	}
	TQX_string name;
	dc_maybe_stuff_string_white(name);
	if (Main_hall_inited) {
		// The hall has to be closed first, since main_hall_init returns at once while one is open.
		// An empty name selects the first hall unless one is enforced, and the message then names
		// the hall that was really loaded.
		main_hall_close();
		main_hall_init(name);
		print_hall("Player is now on main hall %s%s%s\n", Main_hall != nullptr ? Main_hall->name : name);
	} else {
		print_hall("Main hall not currently initialized.  Setting player select override main hall to %s%s%s.\n",
		           name.empty() ? TQX_string("0") : name);
	}
}
