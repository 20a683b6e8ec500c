#pragma once

// The HUD: the least the game shell calls until the HUD lands.

void hud_update_frame(float frametime);

class object;
// Flashes a HUD text for duration ms, switching every interval ms. Least version: logged.
void hud_start_text_flash(const char* txt, int duration, int interval);
// Lights the shield gauge section of a hit quadrant (-1: the hull). Least version: nothing is drawn.
void hud_shield_quadrant_hit(object* objp, int quadrant);
// Flashes a wingman's entry on the wingman status gauge. Least version: noted only.
void hud_wingman_status_start_flash(int wing_index, int wing_pos);
void HUD_init();
#include <cstddef>
class object;
struct vec3d;
#include "hud/hudartillery.h"
void hud_stop_looped_locking_sounds();
// True when the player's sensors do not see the object, so it cannot be targeted. Least version:
// every object is seen.
bool hud_target_invalid_awacs(object* objp);

// Developer switches of the target box.
extern int Show_target_debug_info;
extern int Show_target_weapons;
// Extra information beside the target.
extern bool Extra_target_info;

#include "hud/hudets.h"
#include "graphics/2d.h"

// The colour of developer text drawn over the HUD.
extern color HUD_color_debug;

void hud_close();

class object;
// Flashes the hit quadrant on the shield gauge; -1 for none.
void hud_shield_quadrant_hit(object* objp, int quadrant);
// Flashes text on the HUD for duration_ms, blinking every interval_ms.
void hud_start_text_flash(const char* text, int duration_ms, int interval_ms);
void hud_positions_init();
void hud_vr_init();

#include "sound/sound.h"

// Per-level close and page-in of the HUD, the escort list and the HUD's looping sounds.
void hud_level_close();
void hud_page_in();
void hud_setup_escort_list(int level);
void hud_escort_clear_all(bool clear_flags);
void hud_stop_looped_engine_sounds();
extern sound_handle Radar_static_looping;
extern sound_handle Target_static_looping;
// ---- Drawing the HUD in the render frame ------------------------------------------------------

#include "math/vecmat.h"
#include "render/3d.h"

class object;

void hud_render_preprocess(float frametime);
void hud_render_all(float frametime);
void HUD_set_offsets();
void HUD_reset_clip();
void hud_set_default_color();
// The HUD drawn for contrast against a bright full nebula.
extern bool HUD_high_contrast;
void hud_set_iff_color(const object* objp, int is_bright = 0);
[[gnu::format(printf, 3, 4)]] void HUD_fixed_printf(float duration, color col, const char* format, ...);

// Head-mounted HUD panel: 0 outside a stereo frame, 1 after opening the panel layer, 2 for the
// second eye of a stereo frame (the panel is drawn once per frame).
int hud_vr_begin_maybe(const vec3d* anchor_pos, const matrix* anchor_orient);
void hud_vr_end();
void hud_vr_set_view();
bool hud_vr_drawing_panel();
void hud_vr_draw_panel(const fov& zoom);

// Whether the HUD is drawn.
extern int HUD_draw;
// Tells the HUD that the player's warp-out was called off.
void hud_subspace_notify_abort();
// Builds the player's gauge list for the current ship class.
void set_current_hud();

// ---- Energy transfer and status gauges the ship layer drives ----------------------------------
// Least version until the HUD gauges land (energy transfer: hud/hudets.h).

// Maximum targeting distance in metres, 0 for none.
extern int Hud_max_targeting_range;
// Entries of the player order table.
extern int Num_player_orders;
void hud_start_flash_weapon(int index, bool flash_energy = false);
void hud_gauge_popup_start(int gauge_index, int time = 4000);
void hud_set_wingman_status_dead(int wing_index, int wing_pos);
void hud_set_wingman_status_departed(int wing_index, int wing_pos);
void hud_set_wingman_status_none(int wing_index, int wing_pos);

// Communications states of a ship, worst first.
#define COMM_DESTROYED 0
#define COMM_DAMAGED 1
#define COMM_SCRAMBLED 2
#define COMM_OK 3
class ship;
// How well the ship can talk; least version: always working.
int hud_communications_state(ship* sp, bool for_death_scream = false);
// Goal messages and gauge switches the mission runtime asks for. Least version until the HUD
// lands: the objective message is noted, the HUD is on and every gauge active.
void hud_add_objective_messsage(int type, int status);
bool hud_disabled();
bool hud_disabled_except_messages();
bool hud_gauge_active(int gauge);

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

struct player;
// ---- HUD keys ----------------------------------------------------------------------------------------
void hud_toggle_draw();
void hud_toggle_contrast();
void hud_toggle_shadows();
void HUD_init_colors();
// Shield keys: evens out the quadrants, or feeds one quadrant from the others.
void hud_shield_equalize(object* objp, player* pl);
void hud_augment_shield_quadrant(object* objp, int direction);
