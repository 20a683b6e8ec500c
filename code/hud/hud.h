#pragma once

// The HUD's driver: set up at every mission start, updated once per simulation frame and drawn
// from the player ship class's gauge list (or the default list) on the screen and on every cockpit
// display; its global switches, colours and brightness levels, the flashing and pop-ups of built-in
// gauges by number, and the nose offset slewing gauges follow.

#include <cstddef>

#include "graphics/2d.h"
#include "hud/hudartillery.h"
#include "hud/hudets.h"
#include "math/vecmat.h"
#include "render/3d.h"
#include "sound/sound.h"

class object;
struct ship;
struct vec3d;
struct player;
struct ai_info;
struct lua_State;

// ---- Life cycle and frames -----------------------------------------------------------------------

void HUD_init();
void hud_level_close();
void hud_close();
void hud_scripting_close(lua_State* L);
void hud_page_in();
void hud_update_frame(float frametime);
void hud_render_preprocess(float frametime);
void hud_render_all(float frametime);
// cockpit_display_num -1 draws the screen pass.
void hud_render_gauges(int cockpit_display_num = -1, float frametime = 0.0f);
void update_throttle_sound();
void hud_stop_looped_engine_sounds();
void hud_maybe_popup_weapons_gauge();
void hud_show_asteroid_brackets();

// ---- Switches ------------------------------------------------------------------------------------

// 0 when the HUD is switched off.
extern int HUD_draw;
// Non-zero: only message gauges are drawn.
extern int HUD_disable_except_messages;
extern bool HUD_high_contrast;
extern bool HUD_shadows;
void hud_toggle_draw();
void hud_set_draw(int draw);
int hud_get_draw();
void hud_disable_except_messages(int disable);
bool hud_disabled();
bool hud_disabled_except_messages();
void hud_toggle_contrast();
void hud_set_contrast(bool high);
void hud_toggle_shadows();

// ---- Colours -------------------------------------------------------------------------------------

extern int HUD_color_red, HUD_color_green, HUD_color_blue;
// The player's brightness level.
extern int HUD_color_alpha;
extern color HUD_color_defaults[16];
// The colour of developer text drawn over the HUD.
extern color HUD_color_debug;
void HUD_init_colors();
void HUD_init_hud_color_array();
void saturate(int* value, int min, int max);
void hud_set_default_color();
void hud_set_bright_color();
void hud_set_dim_color();
void hud_set_iff_color(const object* objp, int is_bright = 0);
color* hud_get_iff_color(const object* objp, int is_bright = 0);
void hud_set_gauge_color(int gauge_index, int bright_index = -1);

// ---- Built-in gauges by number -------------------------------------------------------------------

bool hud_gauge_active(int gauge_index);
bool hud_gauge_is_popup(int gauge_index);
void hud_gauge_popup_start(int gauge_index, int time = 4000);
void hud_gauge_start_flash(int gauge_index);
// -1 when not flashing, else 1 bright or 0 dim.
int hud_gauge_maybe_flash(int gauge_index);
void hud_gauge_flash_init();

// ---- Nose, clip and camera -----------------------------------------------------------------------

// The nose offset that slewing gauges follow.
extern int HUD_nose_x, HUD_nose_y;
void HUD_set_offsets();
void HUD_get_nose_coordinates(int* x, int* y);
void HUD_set_clip(int x, int y, int w, int h);
void HUD_reset_clip();
void hud_save_restore_camera_data(int save);

enum class HudAlignment { NONE = 0, LEFT = 1, RIGHT = 2 };
int hud_alignment_lookup(const char* name);

// Maximum targeting distance in metres, 0 for none; set by a mission formula.
extern int Hud_max_targeting_range;
// Hull fraction of the current target ship.
extern float Pl_target_integrity;
// Extra information beside the target (the option "HUD.TargetInfo").
extern bool Extra_target_info;
// Developer switches of the target box.
extern int Show_target_debug_info;
extern int Show_target_weapons;

// ---- Other HUD parts the shell and the ship layer drive ------------------------------------------

void hud_stop_looped_locking_sounds();
// True when the player's sensors do not see the object, so it cannot be targeted.
bool hud_target_invalid_awacs(object* objp);
// Flashes the hit quadrant on the shield gauge; -1 for none.
void hud_shield_quadrant_hit(object* objp, int quadrant);
// Flashes text on the HUD for duration_ms, blinking every interval_ms.
void hud_start_text_flash(const char* text, int duration_ms, int interval_ms);
// Flashes a wingman's entry on the wingman status gauge.
void hud_wingman_status_start_flash(int wing_index, int wing_pos);
void hud_vr_init();
void hud_setup_escort_list(int level);
void hud_escort_clear_all(bool clear_flags);
extern sound_handle Radar_static_looping;
extern sound_handle Target_static_looping;
[[gnu::format(printf, 3, 4)]] void HUD_fixed_printf(float duration, color col, const char* format, ...);

// Head-mounted HUD panel: 0 outside a stereo frame, 1 after opening the panel layer, 2 for the
// second eye of a stereo frame (the panel is drawn once per frame).
int hud_vr_begin_maybe(const vec3d* anchor_pos, const matrix* anchor_orient);
void hud_vr_end();
void hud_vr_set_view();
bool hud_vr_drawing_panel();
void hud_vr_draw_panel(const fov& zoom);

// Tells the HUD that the player's warp-out was called off.
void hud_subspace_notify_abort();
// Builds the player's gauge list for the current ship class.
void set_current_hud();

// Entries of the player order table.
extern int Num_player_orders;
void hud_start_flash_weapon(int index, bool flash_energy = false);
void hud_set_wingman_status_dead(int wing_index, int wing_pos);
void hud_set_wingman_status_departed(int wing_index, int wing_pos);
void hud_set_wingman_status_none(int wing_index, int wing_pos);

// Communications states of a ship, worst first.
#define COMM_DESTROYED 0
#define COMM_DAMAGED 1
#define COMM_SCRAMBLED 2
#define COMM_OK 3
// How well the ship can talk.
int hud_communications_state(ship* sp, bool for_death_scream = false);
// Goal messages the mission runtime asks for.
void hud_add_objective_messsage(int type, int status);

// The support gauge: shown while a rearm of the player is on; stop_now hides it without its fade.
void hud_support_view_start();
void hud_support_view_stop(int stop_now = 0);
void hud_support_view_abort();

#include "globalincs/vmallocator.h"

// An animation a HUD gauge draws by elapsed time; nothing is loaded until it is first drawn.
struct hud_anim {
	char filename[32] = {};
	int first_frame = -1;
	int num_frames = 0;
	int sx = 0, sy = 0;
	float total_time = 0.0f;
	float time_elapsed = 0.0f;
};
// Sets the position and file name and clears the frames and times; loads nothing.
void hud_anim_init(hud_anim* ha, int sx, int sy, const char* filename);

struct ship_info;
// The shield icon file names in order of first use; a class points into it by position.
extern TQX_vector<TQX_string> Hud_shield_filenames;
// Gives the class the position of the icon name, adding the name when it is new.
void hud_shield_assign_info(ship_info* sip, const char* filename);

// Shield keys: evens out the quadrants, or feeds one quadrant from the others.
void hud_shield_equalize(object* objp, player* pl);
void hud_augment_shield_quadrant(object* objp, int direction);

// ---- Parts of the HUD the frame calls that other HUD modules own ----------------------------------

void hud_init_reticle();
void hud_update_reticle(player* pp);
void hud_reticle_set_flight_cursor_offset();
void hud_shield_level_init();
void hud_shield_hit_update();
void hud_init_squadmsg();
// True when the open comm menu was used this frame (a key taken or the target changed).
bool hud_squadmsg_do_frame();
void hud_init_wingman_status_gauge();
void hud_wingman_status_update();
void hud_draw_navigation();
void hud_observer_init(ship* shipp, ai_info* aif);
void hud_escort_init();
void hud_escort_cull_list();
void hud_escort_update_list();
void hud_damage_popup_init();
void hud_support_view_init();
void hud_support_view_update();
void hud_objective_message_init();
void hud_update_objective_message();
void hud_init_text_flash_gauge();
void hud_stop_subspace_notify();
void hud_stop_objective_notify();
void hud_start_subspace_notify();
void hud_init_msg_window();
// The messages received this frame have been taken by the message gauge.
void hud_clear_msg_buffer();
// A scripted gauge drops its render function of the closing script state.
class HudGauge;
void hud_scripting_gauge_release(HudGauge* gauge);
