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

class TIMESTAMP;

// Restart windows of the cycling actions; set to immediate at mission start.
extern TIMESTAMP Tl_hostile_reset_timestamp;
extern TIMESTAMP Tl_friendly_reset_timestamp;
extern TIMESTAMP Target_next_uninspected_object_timestamp;
extern TIMESTAMP Target_newest_ship_timestamp;
extern TIMESTAMP Target_next_turret_timestamp;

// The closest-target evaluation of one ship.
struct esct {
	int team_mask = -1;
	int filter = 0;
	ship* shipp = nullptr;
	float min_distance = 0.0f; // out: largest float when none
	int check_nearest_turret = 0; // out: 1 when min_distance is to a turret
	int attacked_objnum = -1;
	int check_all_turrets = 0; // every live turret counts, not only those aimed at attacked_objnum
	int turret_attacking_target = 0; // measure only to turrets aimed at attacked_objnum
};
// True when the ship is a candidate; its distance is left in min_distance.
bool evaluate_ship_as_closest_target(esct* esct_p);

// Drops the player's current target; deliberate when the player asked for it.
void hud_cease_targeting(bool deliberate);
void hud_cease_subsystem_targeting(bool print_message);
// From a point to a target: for a ship the closest point of its model, for anything else its
// centre less its radius, never below 0.
float hud_find_target_distance(const object* targetp, const vec3d* from);
float hud_find_target_distance(const object* targetp, const object* targeter);
// The world position of a ship's subsystem (the ship's centre without one).
vec3d* get_subsystem_world_pos(const object* parent_obj, const ship_subsys* subsys, vec3d* world_pos);
// Re-selects the subsystem the player last targeted on that ship.
void hud_restore_subsystem_target(ship* shipp);
// With turret preselection on, a big or huge target without a remembered subsystem gets its
// first turret in kind order.
void hud_maybe_set_sorted_turret_subsys(ship* shipp);
// Every object in used-list order; ships only of the mask's teams.
void hud_target_common(int team_mask, int next_flag);
void hud_target_next(int team_mask = -1);
void hud_target_prev(int team_mask = -1);
// Next or previous ship by distance within 1.5 s of the last press, else the closest.
int hud_target_next_list(int hostile, int next_flag, int team_mask, int attacked_objnum, int play_fail_sound,
                         int filter, int get_closest_turret_attacking_player);
// 1 when a target was chosen.
int hud_target_closest(int team_mask, int attacked_objnum, int play_fail_snd, int filter,
                       int get_closest_turret_attacking_player);
void hud_target_subobject_common(int next_flag);
void hud_target_next_subobject();
void hud_target_prev_subobject();
void hud_target_targets_target();
void hud_target_random_ship();
bool hud_target_ship_can_be_scanned(const ship* shipp);
void hud_target_uninspected_object(int next_flag);
void hud_target_closest_uninspected_object();
void hud_target_newest_ship();
// Turrets of the target in kind order (beams, flak, missiles, lasers; in sight first), nearer
// first; within 1 s of the last press the next one.
void hud_target_live_turret(int next_flag, int auto_advance, int only_player_target);
// 1 when a support ship was targeted; with goal_objnum only the one serving that object.
int hud_target_closest_repair_ship(int goal_objnum = -1);
void hud_target_hostile_bomb_or_bomber(object* source_obj, int next_flag, bool target_bombs, bool target_bombers,
                                       bool use_distance_sort);
// Whether the ship's sensors allow targeting; with show_message the player is told when not.
bool hud_sensors_ok(ship* sp, bool show_message = true);
// Mines within their targetable range; other weapons when their class may be targeted or is a bomb.
bool weapon_is_targetable_from(const object* source_objp, const object* objp);
void hud_target_auto_target_next();
void hud_update_closest_turret();
void hud_target_change_check();

// ---- Reticle target picking ---------------------------------------------------------------------

// Candidates under the reticle share a pool of 50 entries; presses within 750 ms walk through
// them, nearest model hit first, then by angle inside the cone.
#define RETICLE_LIST_SIZE 50

// Mission start: every entry free, both lists empty.
void hud_reticle_list_init();
// Targets what the line of sight hits (model tests), else what lies inside the cone.
void hud_target_in_reticle_new();
// The cone search alone; what an earlier full search left in the candidates stays.
void hud_target_in_reticle_old();
// Selects the target's subsystem nearest the centre of view.
void hud_target_subsystem_in_reticle();
// 1 when the object's kind may be picked from the reticle.
int object_targetable_in_reticle(object* objp);
// Per frame: drops dead candidates and forgets what was handed out once 750 ms have passed.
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
// Targets the next visible ship of set k after the current target and makes k the active set;
// a set that holds the target but is not active is only activated.
void hud_target_hotkey_select(int k);
// Records the sender of a message by ship index; the last ten are kept.
void hud_target_last_transmit_add(int shipnum);
// Targets the newest sender, then older ones on presses within 1.5 s.
void hud_target_last_transmit();
void hud_target_last_transmit_level_init();
// Brackets the ship whose message is on screen.
void hud_show_message_sender();
// Brackets the ships of the active set.
void hud_show_selection_set();
// 1 when this frame's selection brackets included the current target.
extern int HUD_drew_selection_bracket_on_target;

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
// The gauges and the shared state of the target monitor, its flashes, status and static are in
// hud/hudtargetbox.h.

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
