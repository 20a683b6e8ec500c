#pragma once

// The player's targeting.

class object;
class ship;
class ship_subsys;
struct color;
struct vec3d;
struct vertex;

// Estimated seconds until the ship docks with its goal object; 0 without one or once docked, -1
// when it cannot be told.
int hud_get_dock_time(object* docker_objp);

// ---- Target selection and cycling ---------------------------------------------------------------

// Drops the player's current target; deliberate when the player asked for it.
void hud_cease_targeting(bool deliberate);
// From a point to a target: for a ship the closest point of its model, for anything else its
// centre less its radius, never below 0.
float hud_find_target_distance(const object* targetp, const vec3d* from);
// The world position of a ship's subsystem.
void get_subsystem_world_pos(const object* parent_obj, const ship_subsys* subsys, vec3d* world_pos);
// Re-selects the subsystem last targeted on that ship. Least version: nothing is remembered yet.
void hud_restore_subsystem_target(ship* shipp);
void hud_target_next(int team_mask = -1);
void hud_target_prev(int team_mask = -1);
int hud_target_next_list(int hostile, int next_flag, int team_mask, int attacked_objnum, int play_fail_sound,
                         int filter, int get_closest_turret_attacking_player);
int hud_target_closest(int team_mask, int attacked_objnum, int play_fail_snd, int filter,
                       int get_closest_turret_attacking_player);
void hud_target_next_subobject();
void hud_target_prev_subobject();
void hud_target_targets_target();
void hud_cease_subsystem_targeting(bool deliberate);
void hud_target_uninspected_object(int next_flag);
void hud_target_newest_ship();
void hud_target_live_turret(int next_flag, int auto_advance, int turret_attacking_target);
int hud_target_closest_repair_ship(int goal_objnum = -1);
void hud_target_hostile_bomb_or_bomber(object* player_obj, int next_flag, bool target_bombs, bool target_bombers,
                                       bool closest);
// Whether the ship's sensors allow targeting; with show_message the player is told when not.
bool hud_sensors_ok(ship* sp, bool show_message = true);
void hud_target_auto_target_next();
void hud_update_closest_turret();
void hud_target_change_check();

// ---- Reticle target picking ---------------------------------------------------------------------

void hud_target_in_reticle_new();
void hud_target_subsystem_in_reticle();
void hud_check_reticle_list();

// ---- Target hotkey sets and last transmitters ---------------------------------------------------

// Entries shared by all eight sets.
#define MAX_HOTKEY_TARGET_ITEMS 150

// Empties the eight sets and gives every entry back to the free list (mission start).
void hud_keyed_targets_clear();
// Adds the ship to set k, or removes it when it is there already. A mission-file add never goes
// into a set holding a player's choice; non-ships, the player and dying ships are never added.
void hud_target_hotkey_add_remove(int k, object* ctarget, int how_to_add);
void hud_target_hotkey_clear(int k);
// Flips whether targeting passes over ships hidden from sensors (a debug key).
void hud_target_toggle_hidden_from_sensors();
// Drops dead and departed ships from every set.
void hud_prune_hotkeys();
void hud_target_hotkey_select(int k);
// Records the newest message sender.
void hud_target_last_transmit_add(int shipnum);
void hud_target_last_transmit();
void hud_target_last_transmit_level_init();
void hud_show_message_sender();
void hud_show_selection_set();

// ---- Lead computation and missile warnings ------------------------------------------------------

#include "sound/sound.h"

struct weapon_info;

// The warning beep of missiles homing on the player: the nearer the missile, the shorter the
// interval, from min_cycle_time at min_cycle_dist; none at max_cycle_dist or farther.
struct homing_beep_info {
	sound_handle snd_handle;
	fix last_time_played = 0; // mission time
	int min_cycle_time = 150; // ms
	int max_cycle_time = 1000;
	float min_cycle_dist = 30.0f;
	float max_cycle_dist = 1500.0f;
	float precalced_interp = (1500.0f - 30.0f) / (1000.0f - 150.0f); // ms per metre
};
extern homing_beep_info Homing_beep;

// Where to aim the weapon to meet the moving target; rel_pos (may be null) is added, as the
// lead of a subsystem. False when a ballistic weapon has no solution under gravity: the point
// is then the straight-line lead.
bool hud_calculate_lead_pos(const vec3d* shooter_pos, vec3d* lead_target_pos, const vec3d* target_pos,
                            const object* targetp, const weapon_info* wip, float dist_to_target,
                            const vec3d* rel_pos = nullptr);
// Refines predicted_enemy_pos in place by num_polish_steps steps of time-of-flight correction
// from the shooter reference_object; last_delta_vec receives the last correction. A weapon
// without speed leaves the prediction at enemy_pos.
void polish_predicted_target_pos(const weapon_info* wip, const object* targetp, const vec3d* enemy_pos,
                                 vec3d* predicted_enemy_pos, float dist_to_enemy, vec3d* last_delta_vec,
                                 int num_polish_steps, const object* reference_object);
// The primary bank of the player's ship that reaches farthest (-1 for none); range receives its
// range (0 for none). Linked banks are all tried; a ballistic bank counts only with ammunition.
int hud_get_best_primary_bank(float* range);
// Brackets the player's own remotely detonated missiles.
void hud_process_remote_detonate_missile();
void hud_process_homing_missiles();

// ---- Targeting frame, colours and ship names ----------------------------------------------------

#include "globalincs/vmallocator.h"
#include "graphics/2d.h"
#include "render/3d.h"

// What a display list entry's brackets show.
#define TARGET_DISPLAY_DIST (1 << 0)
#define TARGET_DISPLAY_DOTS (1 << 1)
#define TARGET_DISPLAY_LEAD (1 << 2)
#define TARGET_DISPLAY_SUBSYS (1 << 3)
#define TARGET_DISPLAY_NAME (1 << 4)
#define TARGET_DISPLAY_CLASS (1 << 5)

// One object or point bracketed this frame. A colour with a zero channel means the object's IFF
// colour.
struct target_display_info {
	object* objp = nullptr; // null for a point without object
	vertex target_point;
	vec3d target_pos = vmd_zero_vector;
	color bracket_clr;
	int correction = 0; // extra bracket size in pixels
	int flags = 0;      // TARGET_DISPLAY_*
	char name[32] = {};
};
// Emptied at the start of each frame's HUD preparation, then filled; its storage is kept.
extern TQX_vector<target_display_info> target_display_list;
// name (may be null) is cut to 31 characters; a null colour means the IFF colour.
void hud_target_add_display_list(object* objp, const vertex* target_point, const vec3d* target_pos, int correction,
                                 const color* bracket_clr, const char* name, int flags);
void hud_target_clear_display_list();

// The weapon gauge lines that flash: primary banks first, then secondary banks.
#define MAX_WEAPON_FLASH_LINES 7
struct weapon_flash {
	int flash_duration[MAX_WEAPON_FLASH_LINES] = {}; // timestamp until which the line flashes
	int flash_next[MAX_WEAPON_FLASH_LINES] = {};     // timestamp of its next bright/dim toggle
	bool flash_energy[MAX_WEAPON_FLASH_LINES] = {};  // the energy gauge flashes with it
	int is_bright = 0;                               // bit n: line n in its bright phase
};
extern weapon_flash Weapon_flash_info;
void hud_weapons_init();
void hud_update_weapon_flash();

// 0 the normal weapon gauge layout, 1 the ballistic one (ammunition instead of energy).
extern int ballistic_hud_index;
// Chooses the weapon gauges' ballistic layout for the player's ship.
void hud_init_ballistic_index();
// The default of the option "HUD.BallisticGauge" from the default-settings table.
extern bool ballistic_gauge_default;

extern color HUD_color_homing_indicator;
extern shader Training_msg_glass;
// Over these distances the missile warning triangles grow their tails.
extern float Min_warning_missile_dist, Max_warning_missile_dist;
// A grey shade of r at the player's HUD brightness; g and b are not used.
void hud_make_shader(shader* sh, ubyte r, ubyte g, ubyte b, float dimmer);
void hud_init_targeting_colors();
void hud_init_homing_beep();

// The name, callsign and class of a ship as the HUD shows them; empty when hidden or none.
TQX_string hud_get_ship_name(const ship* shipp);
TQX_string hud_get_ship_callsign(const ship* shipp);
TQX_string hud_get_ship_class(const ship* shipp);
// The same into out, cut to fit out_size bytes.
void hud_stuff_ship_name(char* out, size_t out_size, const ship* shipp);
void hud_stuff_ship_callsign(char* out, size_t out_size, const ship* shipp);
void hud_stuff_ship_class(char* out, size_t out_size, const ship* shipp);

// Alpha of toggled HUD text: 160, or 127 in a full nebula.
extern int Toggle_text_alpha;
// Mission-start reset of the targeting.
void hud_init_targeting();
// The per-frame targeting overlays: lock indicators, the target's display list entries, the
// cargo scan and the artillery.
void hud_show_targeting_gauges(float frametime);

// ---- Direction triangles, orientation tee and offscreen indicator -------------------------------

// Picks the attacker the hostile triangle points at this frame; the gauges themselves are in
// hud/hudtarget_triangles.h.
void hud_show_hostile_triangle();

// ---- Target monitor, extra target data and target static ----------------------------------------
// Least versions until the target monitor lands: hull strength only, every subsystem is in view,
// and the target box has no flash to stop.

// The hull integrity 0..1 of an object, its shield strength into *shields when given.
float hud_get_target_strength(const object* objp, float* shields, float* integrity);
// Shortens a subsystem name in place for the target box ("navigation" reads "nav").
void hud_targetbox_truncate_subsys_name(char* outstr);
void hud_targetbox_switch_wireframe_mode();
extern bool Lock_targetbox_mode;
// Whether the targeted subsystem of the target is visible in the target box.
bool hud_targetbox_subsystem_in_view(object* target_objp, int* sx, int* sy);
// Stops a target box flash (1: the cargo line).
void hud_targetbox_end_flash(int which);
void hud_targetbox_init_flash();
// Flashes an element of the target monitor for duration ms.
void hud_targetbox_start_flash(int index, int duration = 1400);
void hud_init_target_static();
void hud_update_cargo_scan_sound();
// Advances the player's scan of the target's cargo.
void hud_cargo_scan_update(object* targetp, float frametime);
void hud_update_target_static();
void hud_update_ship_status(object* targetp);
