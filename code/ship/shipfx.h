#pragma once

// Visible side effects of ships: warp arrivals and departures with their effect styles, and the
// effect frames the ship layer drives.

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "physics/physics.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"
#include "sound/sound.h"

class object;
class model_render_params;
class shadow_render_list;

// ---- Warp parameter pool ------------------------------------------------------------------------

struct WarpParams {
	WarpDirection direction = WarpDirection::WARP_IN;
	char anim[NAME_LENGTH] = {};
	float radius = 0.0f;
	gamesnd_id snd_start;
	gamesnd_id snd_end;
	float speed = 0.0f;
	int time = 0; // milliseconds
	float accel_exp = 1.0f;
	// 0..5 index Warp_types; bit 31 set carries a fireball type in the low bits.
	int warp_type = 0;
	bool supercap_warp_physics = false;
	int warpout_engage_time = -1; // milliseconds
	float warpout_player_speed = 0.0f;
	bool operator==(const WarpParams& other) const;
	bool operator!=(const WarpParams& other) const { return !(*this == other); }
};
// Appended to only, so an index stays valid for the whole run.
extern TQX_vector<WarpParams> Warp_params;

// Warp style names; a style's index is its warp_type.
extern const char* const Warp_types[];
extern const int Num_warp_types;
constexpr int WT_DEFAULT = 0, WT_ORVATH = 1, WT_DEFAULT_THEN_ORVATH = 2, WT_IN_PLACE_ANIM = 3, WT_SWEEPER = 4,
              WT_HYPERSPACE = 5;
constexpr int WT_DEFAULT_WITH_FIREBALL = static_cast<int>(0x80000000u);
int warptype_match(const char* name);

// The index of an equal set in Warp_params, or of params appended.
int find_or_add_warp_params(const WarpParams& params);

struct debris;
class ship;
// Brings a new piece's speed and spin into the class's and ship type's limits; null does nothing.
void shipfx_debris_limit_speed(const debris* db, const ship* shipp);

// ---- Warp effects -------------------------------------------------------------------------------

// The warp of one ship in one direction. The base class is the inert effect of an unknown style;
// the styles override what they show and how they move the ship.
class WarpEffect {
  public:
	WarpEffect() = default;
	WarpEffect(int objnum, WarpDirection direction);
	virtual ~WarpEffect() = default;
	WarpEffect(const WarpEffect&) = delete;
	WarpEffect& operator=(const WarpEffect&) = delete;

	virtual void pageIn() {}
	virtual void pageOut() {}
	// 1 when the effect started.
	virtual int warpStart();
	virtual int warpFrame(float frametime);
	// 1 when a clip plane was set on the render parameters.
	virtual int warpShipClip(model_render_params* render_info);
	virtual int warpShipRender();
	// Completes the arrival or departure.
	virtual int warpEnd();
	// 1 when written; an invalid effect leaves the output untouched.
	virtual int getWarpPosition(vec3d* output) const;
	virtual int getWarpOrientation(matrix* output) const;

	bool isValid() const;
	WarpDirection direction() const { return m_direction; }
	int objnum() const { return m_objnum; }

  protected:
	const WarpParams& params() const;
	object* objp() const;
	ship* shipp() const;

	int m_objnum = -1;
	WarpDirection m_direction = WarpDirection::NONE;
	int m_shipnum = -1;
	int m_ship_info_index = -1;
	int m_warp_params_index = -1;
};

// The warp hole of the "Default", "Orvath" and "Babylon5" styles and of named fireball types.
class WE_Default : public WarpEffect {
  public:
	WE_Default(int objnum, WarpDirection direction);

	int warpStart() override;
	int warpFrame(float frametime) override;
	int warpShipClip(model_render_params* render_info) override;
	int warpShipRender() override;
	int getWarpPosition(vec3d* output) const override;
	int getWarpOrientation(matrix* output) const override;

	// Warp-out: how long the ship needs to reach the hole, and where the hole opens.
	void compute_warpout_stuff(float* ship_move_time, vec3d* warp_pos);

	float get_warping_time() const { return warping_time; }
	float get_warping_speed() const { return warping_speed; }
	int get_stage_duration(int stage) const { return stage_duration[stage]; }
	int get_portal_objnum() const { return m_portal_objnum; }
	float get_radius() const { return radius; }

  private:
	int m_portal_objnum = -1;
	vec3d actual_local_center = vmd_zero_vector;
	float half_length = 0.0f;
	float warping_dist = 0.0f;
	float warping_time = 0.0f;
	float warping_speed = 0.0f;
	int total_time_start = 0;
	int total_time_end = 0;
	int stage_time_start = 0;
	int stage_time_end = 0;
	int stage_duration[3] = {0, 0, 0};
	vec3d pos = vmd_zero_vector;
	vec3d fvec = vmd_zero_vector;
	float radius = 0.0f;
};

// "Galactica": a flash along the ship, then an expanding shockwave; the ship pops in or out.
class WE_BSG : public WarpEffect {
  public:
	WE_BSG(int objnum, WarpDirection direction);
	~WE_BSG() override;

	void pageIn() override;
	int warpStart() override;
	int warpFrame(float frametime) override;
	int warpShipClip(model_render_params* render_info) override;
	int warpShipRender() override;
	int warpEnd() override;
	int getWarpPosition(vec3d* output) const override;
	int getWarpOrientation(matrix* output) const override;

	int get_stage() const { return stage; }
	int get_stage_duration(int i) const { return stage_duration[i]; }
	int get_anim_total_time() const { return anim_total_time; }
	int get_shockwave_total_time() const { return shockwave_total_time; }
	float get_shockwave_radius() const { return shockwave_radius; }

  private:
	int total_time_start = 0, total_time_end = 0;
	int stage = -1;
	int stage_time_start = 0, stage_time_end = 0;
	int stage_duration[2] = {0, 0};
	int anim = -1, anim_nframes = 0, anim_fps = 0, anim_total_time = 0;
	int shockwave = -1, shockwave_nframes = 0, shockwave_fps = 0, shockwave_total_time = 0;
	vec3d autocenter = vmd_zero_vector;
	float z_offset_max = 0.0f, z_offset_min = 0.0f;
	float tube_radius = 0.0f;
	float shockwave_radius = 0.0f;
	vec3d pos = vmd_zero_vector;
	float snd_range_factor = 1.0f;
	sound_handle snd_start = sound_handle::invalid();
	game_snd* snd_start_gs = nullptr;
	sound_handle snd_end = sound_handle::invalid();
	game_snd* snd_end_gs = nullptr;
};

// "Homeworld": a gate unfolds, sweeps the ship from nose to tail and folds again.
class WE_Homeworld : public WarpEffect {
  public:
	WE_Homeworld(int objnum, WarpDirection direction);
	~WE_Homeworld() override;

	int warpStart() override;
	int warpFrame(float frametime) override;
	int warpShipClip(model_render_params* render_info) override;
	int warpShipRender() override;
	int warpEnd() override;
	int getWarpPosition(vec3d* output) const override;
	int getWarpOrientation(matrix* output) const override;

	int get_stage() const { return stage; }
	int get_total_duration() const { return total_time_end; }
	float get_width() const { return width; }
	float get_height() const { return height; }
	float get_height_full() const { return height_full; }
	float get_z_offset_min() const { return z_offset_min; }
	float get_z_offset_max() const { return z_offset_max; }

  private:
	int total_time_start = 0, total_time_end = 0;
	int stage = 0;
	int stage_time_start = 0, stage_time_end = 0;
	int stage_duration[6] = {0, 0, 0, 0, 0, 0};
	int anim = -1, anim_nframes = 0, anim_fps = 0;
	sound_handle snd = sound_handle::invalid();
	float snd_range_factor = 1.0f;
	game_snd* snd_gs = nullptr;
	vec3d pos = vmd_zero_vector;
	vec3d fvec = vmd_zero_vector;
	float width = 0.0f, width_full = 0.0f;
	float height = 0.0f, height_full = 0.0f;
	float z_offset_min = 0.0f, z_offset_max = 0.0f;
};

// "Hyperspace": the ship streaks in from far behind, or away ahead, along its heading.
class WE_Hyperspace : public WarpEffect {
  public:
	WE_Hyperspace(int objnum, WarpDirection direction);
	~WE_Hyperspace() override = default;

	int warpStart() override;
	int warpFrame(float frametime) override;
	int warpEnd() override;

	int get_total_duration() const { return total_duration; }

  private:
	int total_time_start = 0;
	int total_duration = 0;
	int total_time_end = 0;
	float accel_or_decel_exp = 1.0f;
	float initial_velocity = 1.0f;
	vec3d pos_final = vmd_zero_vector;
	float scale_factor = 0.0f;
	float snd_range_factor = 1.0f;
	sound_handle snd_start = sound_handle::invalid();
	game_snd* snd_start_gs = nullptr;
	sound_handle snd_end = sound_handle::invalid();
	game_snd* snd_end_gs = nullptr;
};

// Gives the ship of objp its warp-in and warp-out effects from its warp parameters.
void ship_set_warp_effects(object* objp);

// ---- Warp sequence ------------------------------------------------------------------------------

float shipfx_calculate_warp_time(object* objp, WarpDirection warp_dir, float half_length, float warping_dist);
float shipfx_calculate_arrival_warp_distance(object* objp);
float shipfx_calculate_effect_radius(object* objp, WarpDirection warp_dir);
int shipfx_special_warp_objnum_valid(int objnum);

void shipfx_warpin_start(object* objp);
void shipfx_warpin_frame(object* objp, float frametime);
void shipfx_actually_warpin(ship* shipp, object* objp);
void shipfx_warpout_start(object* objp);
void shipfx_warpout_frame(object* objp, float frametime);
void shipfx_actually_warpout(ship* shipp, object* objp);

namespace scripting {
namespace hooks {
struct ShipSourceConditions {
	const ship* source_shipp;

	static const ConditionMap conditions;
};
extern const std::shared_ptr<OverridableHook<ShipSourceConditions>> OnWarpIn;
extern const std::shared_ptr<OverridableHook<ShipSourceConditions>> OnWarpOut;
extern const std::shared_ptr<OverridableHook<ShipSourceConditions>> OnWarpOutComplete;
} // namespace hooks
} // namespace scripting

// ---- Hit side effects ---------------------------------------------------------------------------

// A ship's strengths before one damage application, for the damage hook.
struct ship_damage_snapshot {
	float hull_strength = 0.0f;
	float shield_strength = 0.0f;
	TQX_vector<std::pair<ship_subsys*, float>> subsystem_hits;
};
void ship_take_damage_snapshot(object* ship_objp, ship_damage_snapshot& snapshot);
// Runs "On Ship Damage" with what the ship lost since the snapshot; nothing when it lost nothing.
void ship_run_damage_hook(object* ship_objp, object* other_obj, int weapon_info_index, int damage_type_idx,
                          int quadrant, DamageSource source, bool wash_damage, const ship_damage_snapshot& before);

namespace scripting {
namespace hooks {
struct ShipDamageConditions {
	const ship* target_shipp;
	int weapon_info_index;

	static const ConditionMap conditions;
};
extern const std::shared_ptr<Hook<ShipDamageConditions>> OnShipDamage;
extern const std::shared_ptr<Hook<>> OnPainFlash;
} // namespace hooks
} // namespace scripting

// Tags of level 1 and 2 last tag_time seconds; level 3 calls an artillery strike.
void ship_apply_tag(ship* shipp, int tag_level, float tag_time, object* target, const vec3d* start, int ssm_index,
                    int ssm_team);
// Starts the battle music when an enemy hits the ship.
void ship_hit_music(object* ship_objp, object* other_obj);
// Flashes the player's screen for a hit; quadrant -1 for the hull.
void ship_hit_pain(float damage, int quadrant);

// ---- Damage sparks ------------------------------------------------------------------------------

struct spark_pair {
	int index1 = -1;
	int index2 = -1;
	float dist = 0.0f; // squared
};
int get_max_sparks(const object* ship_objp);
bool spark_compare(const spark_pair& pair1, const spark_pair& pair2);
// The slot a big ship with all slots in use gives a new spark at hitpos.
int choose_next_spark(const object* ship_objp, const vec3d* hitpos);
void ship_hit_create_sparks(const object* ship_objp, const vec3d* hitpos, int submodel_num);
// A spark at a point already in the ship's frame, for ships that arrive damaged.
void ship_hit_sparks_no_rotate(object* ship_objp, vec3d* hitpos);
// One spray of ship n from spark slot sn, or from a random slot with sn -1.
void shipfx_emit_spark(int n, int sn);

// ---- Other effects ------------------------------------------------------------------------------

// Engine wash is simulated (console "engine_wash").
extern int Wash_on;
// Every 250 ms: the wash of the engines of larger ships on a fighter or bomber, its shake axis,
// damage and sound.
void engine_wash_ship_process(ship* shipp);
void shipfx_engine_wash_level_init();
void shipfx_stop_engine_wash_sound();

void shipfx_flash_init();
void shipfx_flash_do_frame(float frametime);
// Starts the weapon class's muzzle effect at a gun (position and direction in the firer's model
// frame), riding on the firing object.
void shipfx_flash_create(object* objp, int model_num, vec3d* gun_pos, vec3d* gun_dir, int is_primary,
                         int weapon_info_index, int weapon_objnum);

// Damage and EMP arcs over a ship's hull: bursts, expiry and wandering ends.
void shipfx_do_lightning_arcs_frame(ship* shipp);
void shipfx_do_lightning_frame(ship* shipp);
// A slot whose arc has ended, or a new one unless no_create; null when none.
ship_electrical_arc* ship_find_or_create_electrical_arc_slot(ship* shipp, bool no_create);

// Whether anything blocks sun sun_n at eye_pos; src_obj is ignored among ships and props.
bool shipfx_eye_in_shadow(const vec3d* eye_pos, const object* src_obj, int sun_n);

// ---- Healing ------------------------------------------------------------------------------------

class ship_subsys;
// A hit of a healing weapon, beam or shockwave: restores shield, nearby subsystems and hull.
void ship_do_healing(object* ship_objp, const object* other_obj, const vec3d* hitpos, float healing, int quadrant,
                     int submodel_num, int damage_type_idx, const vec3d* hit_normal, const vec3d* local_hitpos);
// The first subsystem healed, and the hull healing (healing unchanged).
std::pair<std::optional<ConditionData>, float> do_subobj_heal_stuff(const object* ship_objp, const object* other_obj,
                                                                    const vec3d* hitpos, int submodel_num,
                                                                    float healing);

// ---- Subsystem destruction ----------------------------------------------------------------------

// The subsystem's current_hits is already 0; hitpos may be null. no_explosion keeps the log, flags,
// hook and sounds but shows no effects and throws no debris.
void do_subobj_destroyed_stuff(ship* ship_p, ship_subsys* subsys, const vec3d* hitpos, bool no_explosion = false);
void shipfx_blow_off_subsystem(object* ship_objp, ship* ship_p, const ship_subsys* subsys, const vec3d* exp_center,
                               bool no_explosion, bool no_fireballs);
void shipfx_remove_submodel_ship_sparks(ship* shipp, int submodel_num);
void blow_off_subsystem_submodels(const ship* shipp, const ship_subsys* subsys);
void restore_subsystem_submodels(const ship* shipp, const ship_subsys* subsys);
bool subsystem_submodels_blown_off(const ship* shipp, const ship_subsys* subsys);
// A special-point subsystem's "-destroyed" submodel shows exactly while it is destroyed.
void check_subsystem_submodel_link(const ship* shipp, const ship_subsys* subsys, bool was_destroyed);

namespace scripting {
namespace hooks {
struct SubsystemDeathConditions {
	const ship* affected_shipp;
	const ship_subsys* destroyed_subsys;

	static const ConditionMap conditions;
};
extern const std::shared_ptr<Hook<SubsystemDeathConditions>> OnSubsystemDestroyed;
} // namespace hooks
} // namespace scripting

// ---- Ship debris --------------------------------------------------------------------------------

// Submodel 0: hull pieces plus ndebris pieces of the generic debris model; another submodel:
// ndebris small pieces of it.
void shipfx_blow_up_model(object* obj, int submodel, int ndebris, const vec3d* exp_center,
                          const ship_subsys* subsys = nullptr);
void shipfx_blow_up_hull(object* obj, const polymodel* pm, const polymodel_instance* pmi, const vec3d* exp_center);
void shipfx_subsystem_maybe_create_live_debris(object* ship_objp, const ship* ship_p, const ship_subsys* subsys,
                                               const vec3d* exp_center, float exp_mag, bool no_fireballs);
void shipfx_maybe_create_live_debris_at_ship_death(object* ship_objp);

// ---- Ship break-up ------------------------------------------------------------------------------

// One half of a breaking ship, burning away from its cut.
struct clip_ship {
	object* parent_obj = nullptr;
	float length_left = 0.0f;
	matrix orient = vmd_identity_matrix;
	physics_info phys_info;
	vec3d local_pivot = vmd_zero_vector;
	vec3d model_center_disp_to_orig_center = vmd_zero_vector;
	vec3d clip_plane_norm = vmd_zero_vector;
	float cur_clip_plane_pt = 0.0f;
	float explosion_vel = 0.0f;
	// Per debris submodel: 0 not this half's, 1 attached, 2 thrown.
	ubyte draw_debris[MAX_DEBRIS_OBJECTS] = {};
	int next_fireball = 0;
};
struct split_ship {
	int used = 0;
	clip_ship front_ship;
	clip_ship back_ship;
	int explosion_flash_timestamp = 0;
	int explosion_flash_started = 0;
	sound_handle sound_handles[2] = {sound_handle::invalid(), sound_handle::invalid()};
};
extern TQX_vector<split_ship> Split_ships;
extern int Bs_exp_fire_low;
extern float Bs_exp_fire_time_mult;

void shipfx_large_blowup_level_init();
void shipfx_large_blowup_init(ship* shipp);
int get_split_ship();
void split_ship_init(ship* shipp, split_ship* split_shipp);
// True, with the record freed, once both halves have burnt away.
bool shipfx_large_blowup_do_frame(ship* shipp, float frametime);
void maybe_fireball_wipe(clip_ship* half_ship, sound_handle* handle_array);
void do_sub_expl_sound(float radius, vec3d* sound_pos, sound_handle* handle_array);
int get_sound_time_played(sound_load_id snd_id, sound_handle handle);
float get_model_cross_section_at_z(float z, polymodel* pm);

class model_draw_list;
void shipfx_large_blowup_queue_render(model_draw_list* scene, ship* shipp);
// Queues the pieces of the ship's large explosion as shadow casters.
void shipfx_shadow_render_blowup(shadow_render_list* shadow_list, ship* shipp);
void shipfx_queue_render_ship_halves_and_debris(model_draw_list* scene, clip_ship* half_ship, ship* shipp);
// Turns the shield hits recorded this frame into shield effects.
void create_shield_explosion_all(object* objp);
