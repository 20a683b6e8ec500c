// The shell's developer console commands. Each is a static record, so the registry holds all of
// them before the start function runs.

#include "ai/ai.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "hud/hud.h"
#include "io/mouse.h"
#include "mission/missiongoals.h"
#include "object/object.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"

// Holds the developer console's switches and values, and the commands that change them or similar
// globals owned by other modules. Each command pulls its arguments from the typed line through the
// dc_ parser calls. Plain on/off switches go through boolean_value, which leaves the parsing to
// dc_boolean_command. Others look for help and status themselves, clear a local process flag when
// either was given, and change state only if it is still set. Some then store the new value in the
// configuration or reset related state, so the change has to come first.
int Show_framerate = 1;
int Show_player_pos = 0;
// Has to be an int, because the show_cpu command hands its address to set_or_toggle, which takes
// an int pointer.
int Show_cpu = 0;
int Show_mem = 0;
int Show_shield_mesh = 0;
int Show_area_effect = 0;
int Show_net_stats = 0;
int Interface_framerate = 0;
int Use_palette_flash = 1;
// The sn_glare help text quotes this default, so change the two together.
float sn_glare_scale = 1.7f;
int game_zbuffer = 1;
// The view command keeps this within 5 to 100 by rejecting anything outside that range.
int View_percent = 100;
int Game_subspace_effect = 0;
int Time_models = 0;

namespace {

// The console's own bound on the cap; 0 removes it.
constexpr int Max_console_framerate_cap = 120;

// Int flags convert to bool on the way in, so any nonzero value prints as TRUE.
const char* truth(bool value)
{
	return value ? "TRUE" : "FALSE";
}

// A template so that the address of each flag reaches dc_boolean_command with the flag's own type,
// without a cast.
template <typename T>
void boolean_value(const char* command, const char* value_name, T* value)
{
	dc_boolean_command(command, value_name, value);
}

// Set or toggle, for the guarded commands: help and status may both be given and then suppress it.
void set_or_toggle(int* value)
{
	// The parser's return value is what separates a typed argument from a missing one; given
	// cannot, since it starts out false. Either path stores 0 or 1: an argument of true stores 1,
	// while a toggle turns 0 into 1 and any nonzero value, say 5, into 0.
	bool given = false;
	if (dc_maybe_stuff_boolean(&given)) {
		*value = given ? 1 : 0;
	} else {
		*value = !*value;
	}
}

// Opens the table by name on every call and sums what the file holds at that moment, so the result
// describes the file and not the data already parsed from it. When the file cannot be opened, a
// message is printed in place of a checksum.
void table_checksum(const char* filename)
{
	CFILE* file = cfopen(filename, "rb");
	if (file == nullptr) {
		dc_printf("Unable to open %s\n", filename);
		return;
	}
	uint chksum = 0;
	cf_chksum_long(file, &chksum);
	cfclose(file);
	// Printed as a signed number, so a checksum with the top bit set shows as negative: 0xFFFFFFFF
	// appears as -1. Keep the format if the output is compared with values noted earlier.
	dc_printf("%d", static_cast<int>(chksum));
}

} // namespace

DCF(sn_glare, "Sets the sun glare scale (Default is 1.7)")
{
	dc_stuff_float(&sn_glare_scale);
}

DCF(mouse_control, "Sets or toggles the boolean: Use_mouse_to_fly")
{
	boolean_value("mouse_control", "Use_mouse_to_fly", &Use_mouse_to_fly);
}

DCF(show_framerate, "Sets or toggles the boolean: Show_framerate")
{
	boolean_value("show_framerate", "Show_framerate", &Show_framerate);
}

DCF(show_target_debug_info, "Sets or toggles the boolean: Show_target_debug_info")
{
	boolean_value("show_target_debug_info", "Show_target_debug_info", &Show_target_debug_info);
}

DCF(show_target_weapons, "Sets or toggles the boolean: Show_target_weapons")
{
	boolean_value("show_target_weapons", "Show_target_weapons", &Show_target_weapons);
}

DCF(lead_target_cheat, "Sets or toggles the boolean: Players[Player_num].lead_target_cheat")
{
	// This must come before the call below, which takes the address of a member through Player.
	if (Player == nullptr) {
		dc_printf("No player is active.\n");
		return;
	}
	boolean_value("lead_target_cheat", "Players[Player_num].lead_target_cheat", &Player->lead_target_cheat);
}

DCF(sound, "Sets or toggles the boolean: Sound_enabled")
{
	boolean_value("sound", "Sound_enabled", &Sound_enabled);
}

DCF(zbuffer, "Sets or toggles the boolean: game_zbuffer")
{
	boolean_value("zbuffer", "game_zbuffer", &game_zbuffer);
}

DCF(show_shield_mesh, "Sets or toggles the boolean: Show_shield_mesh")
{
	boolean_value("show_shield_mesh", "Show_shield_mesh", &Show_shield_mesh);
}

DCF(player_attacking, "Sets or toggles the boolean: Player_attacking_enabled")
{
	boolean_value("player_attacking", "Player_attacking_enabled", &Player_attacking_enabled);
}

DCF(show_waypoints, "Sets or toggles the boolean: Show_waypoints")
{
	boolean_value("show_waypoints", "Show_waypoints", &Show_waypoints);
}

DCF(show_area_effect, "Sets or toggles the boolean: Show_area_effect")
{
	boolean_value("show_area_effect", "Show_area_effect", &Show_area_effect);
}

DCF(show_net_stats, "Sets or toggles the boolean: Show_net_stats")
{
	boolean_value("show_net_stats", "Show_net_stats", &Show_net_stats);
}

DCF(log, "Sets or toggles the boolean: Log_debug_output_to_file")
{
	boolean_value("log", "Log_debug_output_to_file", &Log_debug_output_to_file);
}

DCF(training_msg_method, "Sets or toggles the boolean: Training_message_method")
{
	boolean_value("training_msg_method", "Training_message_method", &Training_message_method);
}

DCF(show_player_pos, "Sets or toggles the boolean: Show_player_pos")
{
	boolean_value("show_player_pos", "Show_player_pos", &Show_player_pos);
}

DCF(i_framerate, "Sets or toggles the boolean: Interface_framerate")
{
	boolean_value("i_framerate", "Interface_framerate", &Interface_framerate);
}

DCF(show_bmpman_usage, "Sets or toggles the boolean: Cmdline_bmpman_usage")
{
	boolean_value("show_bmpman_usage", "Cmdline_bmpman_usage", &Cmdline_bmpman_usage);
}

DCF(warp, "Tests warpin effect")
{
	// Help ends the command at once, before the direction is parsed, so asking for it starts no
	// effect.
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Params: bool warpin, string Target = \n  Warps in if true, out if false. Player is target unless "
		          "specific ship is specified\n");
		return;
	}
	bool warpin = false;
	dc_stuff_boolean(&warpin);

	object* target = nullptr;
	// Room for 32 characters and the terminator. The parser is given sizeof(name), so its limit
	// follows the array if the size changes.
	char name[32 + 1] = {};
	if (dc_maybe_stuff_string_white(name, sizeof(name))) {
		const int shipnum = ship_name_lookup(name);
		// Both indexes need checking: the lookup can return a negative number for an unknown name,
		// and a ship entry can hold a negative objnum. Either one would index outside its array.
		if (shipnum >= 0 && Ships[shipnum].objnum >= 0) {
			target = &Objects[Ships[shipnum].objnum];
		}
	}
	// Reached with no target both when the name was left out and when it did not resolve. The
	// fallback is the object that Player_ai currently has targeted.
	if (target == nullptr && Player_ai != nullptr && Player_ai->target_objnum >= 0) {
		target = &Objects[Player_ai->target_objnum];
	}
	// With neither a named ship nor a current target, the command ends without a message.
	if (target == nullptr) {
		return;
	}
	if (warpin) {
		shipfx_warpin_start(target);
	} else {
		shipfx_warpout_start(target);
	}
}

DCF(show_cpu, "Toggles showing cpu usage")
{
	// Help and status are both tested, one after the other, so a single line can print both texts.
	// Either one clears the flag and leaves the setting as it was.
	bool process = true;
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: (optional) bool Show_cpu\n If true, Show_cpu is set and Show_mem is cleared.  If false, "
		          "then Show_cpu is cleared.  If nothing passed, then toggle.\n");
		process = false;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("Show_cpu is %s\n", truth(Show_cpu));
		process = false;
	}
	if (process) {
		set_or_toggle(&Show_cpu);
	}
}

DCF(use_joy_mouse, "Makes joystick move mouse cursor")
{
	bool process = true;
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: use_joy_mouse [bool]\nSets use_joy_mouse to true or false.  If nothing passed, then toggles "
		          "it.\n");
		process = false;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("use_joy_mouse is %s\n", truth(Use_joy_mouse));
		process = false;
	}
	if (process) {
		set_or_toggle(&Use_joy_mouse);
		// Has to follow set_or_toggle, so that the value stored is the new one. Help and status
		// skip the write along with the change.
		os_config_write_uint(nullptr, "JoystickMovesCursor", static_cast<unsigned int>(Use_joy_mouse));
	}
}

DCF(palette_flash, "Sets or toggles the boolean: Use_palette_flash")
{
	boolean_value("palette_flash", "Use_palette_flash", &Use_palette_flash);
}

DCF(low_mem, "Uses low memory settings regardless of RAM")
{
	bool process = true;
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: low_mem [bool]\nSets low_mem to true or false.  If nothing passed, then toggles it.\n");
		process = false;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("low_mem is %s\n", truth(Use_low_mem));
		process = false;
	}
	if (process) {
		set_or_toggle(&Use_low_mem);
		// Written after the change for the same reason as in use_joy_mouse; set_or_toggle leaves 0
		// or 1, so the cast to unsigned loses nothing.
		os_config_write_uint(nullptr, "LowMem", static_cast<unsigned int>(Use_low_mem));
	}
}

DCF(force_fullscreen, "Forces game to startup in fullscreen mode")
{
	bool process = true;
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: force_fullscreen [bool]\nSets force_fullscreen to true or false.  If nothing passed, then "
		          "toggles it.\n");
		process = false;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("force_fullscreen is %s\n", truth(Use_fullscreen_at_startup));
		process = false;
	}
	if (process) {
		set_or_toggle(&Use_fullscreen_at_startup);
		// Only the flag and the stored setting change here; nothing in this command switches the
		// display mode.
		os_config_write_uint(nullptr, "ForceFullscreen", static_cast<unsigned int>(Use_fullscreen_at_startup));
	}
}

namespace {
// Shared body of ai_pause and its shortcut a, which keeps the two identical.
void ai_pause_command()
{
	bool process = true;
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: ai_paused [bool]\nSets ai_paused to true or false.  If nothing passed, then toggles it.\n");
		process = false;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("ai_paused is %s\n", truth(ai_paused));
		process = false;
	}
	if (process) {
		set_or_toggle(&ai_paused);
		// Tests the state after the change, so ship physics is reinitialised on pausing but not on
		// resuming. Passing true while already paused runs it again.
		if (ai_paused) {
			obj_init_all_ships_physics();
		}
	}
}

// Shared by single_step and s. Its status text reads ON or OFF where the other guarded commands
// print TRUE or FALSE.
void single_step_command()
{
	bool process = true;
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: game_single_step [bool]\nEnables or disables single-step mode.  If nothing passed, then "
		          "toggles it.\nSingle-step mode will freeze the game, and will advance frame by frame with each key "
		          "press\n");
		process = false;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("Single-step mode is %s\n", game_single_step ? "ON" : "OFF");
		process = false;
	}
	if (process) {
		set_or_toggle(&game_single_step);
		// The first frame after the command runs without waiting for a key.
		last_single_step = 0;
	}
}

// Passes the long command name even when the shortcut p was typed, so dc_boolean_command gets the
// same text for both. The rendering and firing helpers below work the same way.
void physics_pause_command()
{
	boolean_value("physics_pause", "physics_paused", &physics_paused);
}

void ai_rendering_command()
{
	boolean_value("ai_rendering", "Ai_render_debug_flag", &Ai_render_debug_flag);
}

void ai_firing_command()
{
	boolean_value("ai_firing", "Ai_firing_enabled", &Ai_firing_enabled);
}
} // namespace

DCF(ai_pause, "Pauses ai")
{
	ai_pause_command();
}

DCF(single_step, "Enables single step mode.")
{
	single_step_command();
}

DCF(physics_pause, "Sets or toggles the boolean: physics_paused")
{
	physics_pause_command();
}

DCF(ai_rendering, "Sets or toggles the boolean: Ai_render_debug_flag")
{
	ai_rendering_command();
}

DCF(ai_firing, "Sets or toggles the boolean: Ai_firing_enabled")
{
	ai_firing_command();
}

// The one-letter commands call the same helpers as the long names, so a change to a helper reaches
// both forms.
DCF(s, "shortcut for single_step")
{
	single_step_command();
}

DCF(p, "shortcut for physics_pause")
{
	physics_pause_command();
}

DCF(r, "shortcut for ai_rendering")
{
	ai_rendering_command();
}

DCF(f, "shortcut for ai_firing")
{
	ai_firing_command();
}

DCF(a, "shortcut for ai_pause")
{
	ai_pause_command();
}

DCF(view, "Sets the percent of the 3d view to render.")
{
	bool process = true;
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: view [n]\nwhere n is percent of view to show (5-100).\n");
		process = false;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("View is set to %d%%\n", View_percent);
		process = false;
	}
	if (!process) {
		return;
	}
	// Starts at 0, which lies outside the legal range, so a value the parser did not fill in is
	// rejected below.
	int value = 0;
	dc_stuff_int(&value);
	// Both ends are legal: 5 and 100 are accepted, 4 and 101 are refused. A refused value leaves
	// View_percent as it was.
	if (value < 5 || value > 100) {
		dc_printf("Error: Outside legal range [5 - 100]");
	} else {
		View_percent = value;
	}
}

DCF(fov, "Change the field of view of the main camera")
{
	// Fetched before the arguments are parsed because both the status report and the change need
	// it. It may be null, and each use below is guarded for that.
	camera* cam = Main_camera.getCamera();
	bool process = true;
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: fov [factor]\nFactor is the zoom factor btwn .25 and 1.25\nNo parameter resets it to "
		          "default.\n");
		process = false;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		if (cam == nullptr) {
			dc_printf("Camera unavailable.\n");
		} else {
			const fov current = cam->get_fov();
			dc_printf("Field of view is %.3f (references: 0.5, 0.75)\n", g3_get_hfov(current));
		}
		process = false;
	}
	// Without a camera there is nothing to set, and the command ends here; only a status request
	// reports that the camera is unavailable.
	if (!process || cam == nullptr) {
		return;
	}
	float value = 0.0f;
	// A missing argument means reset, so the default is applied without going through the range
	// check or printing a message.
	if (!dc_maybe_stuff_float(&value)) {
		value = VIEWER_ZOOM_DEFAULT;
	} else {
		// Out-of-range factors are pulled to the nearest limit and still applied, unlike in view:
		// 0.1 becomes 0.25 and 2.0 becomes 1.25. The limits themselves count as in range.
		if (value < 0.25f) {
			value = 0.25f;
			dc_printf("Zoom factor clamped to 0.25\n");
		} else if (value > 1.25f) {
			value = 1.25f;
			dc_printf("Zoom factor clamped to 1.25\n");
		} else {
			dc_printf("Zoom factor set to %6.3f\n", value);
		}
	}
	cam->set_fov(value, 0.0f);
}

DCF(framerate_cap, "Sets the framerate cap")
{
	bool process = true;
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: framerate_cap [n]\nwhere n is the frames per second to cap framerate at.\n");
		dc_printf("If n is 0 or omitted, then the framerate cap is removed\n");
		dc_printf("[n] must be from 1 to %d.\n", Max_console_framerate_cap);
		process = false;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		// Zero stands for no cap, here and in the report at the end of the command.
		if (Framerate_cap) {
			dc_printf("Framerate cap is set to %d fps\n", Framerate_cap);
		} else {
			dc_printf("There is no framerate cap currently active.\n");
		}
		process = false;
	}
	if (!process) {
		return;
	}
	int cap = 0;
	if (!dc_maybe_stuff_int(&cap)) {
		cap = 0;
	}
	// An illegal number removes the cap instead of keeping the old one. With 60 active, entering
	// 200 prints this message, sets the cap to 0 and then reports it as disabled. A typed 0 passes
	// the test and also removes the cap, while 120 is the highest value accepted.
	if (cap < 0 || cap > Max_console_framerate_cap) {
		dc_printf("Illegal value for framerate cap. (Must be from 1-%d) \n", Max_console_framerate_cap);
		cap = 0;
	}
	// The single point where the cap changes; the omitted, illegal and legal cases all arrive here
	// with cap between 0 and the maximum.
	Framerate_cap = cap;
	if (Framerate_cap) {
		dc_printf("Framerate cap is set to %d fps\n", Framerate_cap);
	} else {
		dc_printf("Framerate cap disabled");
	}
}

DCF(subspace, "Sets or toggles the boolean: Game_subspace_effect")
{
	boolean_value("subspace", "Game_subspace_effect", &Game_subspace_effect);
}

DCF(qmfspew, "Spews QMF info without shutting down the game")
{
	game_spew_qmf_info();
}

DCF(time_models, "Sets or toggles the boolean: Time_models")
{
	boolean_value("time_models", "Time_models", &Time_models);
}

DCF(shipspew, "display the checksum for the current ships.tbl")
{
	table_checksum("ships.tbl");
}

DCF(wepspew, "display the checksum for the current weapons.tbl")
{
	table_checksum("weapons.tbl");
}
