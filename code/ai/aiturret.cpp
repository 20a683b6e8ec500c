// Turrets: bank queries, fields of view, attack points on big hulls, target choice, aiming,
// reloads and firing, and the per-frame decision of every turret.

#include "ai/aiturret.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "asteroid/asteroid.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "model/modelcollide_internal.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/flak.h"
#include "weapon/swarm.h"

// Drives a ship's turrets: each call of ai_turret_execute_behavior aims one turret, keeps or
// replaces its enemy and fires the banks that are ready. Target choice feeds objects through
// evaluate_obj_as_target, which keeps the nearest candidate per category in a scratch record.
// Firing ends in turret_fire_weapon, which makes the shots and starts the reload. The steps share
// state on the ship_subsys: enemy number and signature, time in range, next firing point, and
// timestamps per turret and per bank. Banks use one numbering, primaries first and secondaries
// from MAX_SHIP_PRIMARY_BANKS. The gun is turned before its direction is tested.
const char* Turret_target_order_names[3] = {"Bombs", "Ships", "Asteroids"};
const char* Turret_valid_types[4] = {"Beam", "Flak", "Laser", "Missile"};

// Console toggle. When non-zero, find_turret_enemy may hand a turret the target of its own ship
// instead of searching; a random draw lets that happen on about 80% of calls.
int Use_parent_target = 0;
// Weight of lethality in the distance ranking, where a ship's distance is divided by 1 + 0.01 *
// this * lethality. At 2.0 a lethality of 100 divides by 3, so a ship 1500 away ranks like one at
// 500.
float Lethality_range_const = 2.0f;
// Extra lethality for player ships, indexed by Game_skill_level and added before the distance is
// divided. With zeros a player is ranked by the same rule as other ships.
float Player_lethality_bump[NUM_SKILL_LEVELS] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
// Divides the candidate count in aifft_find_turret_subsys, so it must stay above zero; the mf
// console command puts 5 back when given anything lower.
int aifft_max_checks = 5;

namespace {

using WIF = Weapon::Info_Flags;
using MSF = Model::Subsystem_Flags;
using SSF = Ship::Subsystem_Flags;

// Size of the two stack arrays in aifft_find_turret_subsys. Once this many subsystems qualify, the
// rest of the enemy's list is not looked at.
constexpr int Max_aifft_candidates = 60;

const ai_profile_t* profile()
{
	return The_mission.ai_profile();
}

// Turns a bank's class number into its table entry, or null when the number is negative or past
// the end. The bank walkers below rely on that null to skip a bank that holds no weapon.
const weapon_info* class_weapon(int cls)
{
	return cls >= 0 && cls < weapon_info_size() ? &Weapon_info[static_cast<size_t>(cls)] : nullptr;
}

// Accepts a null pointer, an asteroid or a weapon and answers null for them, so callers can ask
// about a target before they know its type.
const ship_info* ship_class_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
		return nullptr;
	}
	const int cls = Ships[objp->instance].ship_info_index;
	return cls >= 0 && cls < ship_info_size() ? &Ship_info[static_cast<size_t>(cls)] : nullptr;
}

// A null class, or a class whose type number is outside Ship_types, counts as not having the flag.
// Callers that want to accept ships without a type must test class_type themselves, as
// valid_turret_enemy does.
bool ship_type_has(const ship_info* sip, Ship::Type_Info_Flags flag)
{
	return sip != nullptr && sip->class_type >= 0 && sip->class_type < static_cast<int>(Ship_types.size()) &&
	       Ship_types[static_cast<size_t>(sip->class_type)].flags[flag];
}

// Calls fn(weapon_info) for every existing, loaded bank; stops when fn returns true.
template <typename Fn>
bool any_bank(const ship_weapon* swp, Fn fn)
{
	Assertion(swp != nullptr, "swp != NULL");
	// The stored bank count is capped by the array size too, so a count that is too large cannot
	// read past the arrays. Primaries come before secondaries, which matters to callbacks that
	// stop at the first match.
	for (int i = 0; i < swp->num_primary_banks && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		const weapon_info* wip = class_weapon(swp->primary_bank_weapons[i]);
		if (wip != nullptr && fn(wip)) {
			return true;
		}
	}
	for (int i = 0; i < swp->num_secondary_banks && i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		const weapon_info* wip = class_weapon(swp->secondary_bank_weapons[i]);
		if (wip != nullptr && fn(wip)) {
			return true;
		}
	}
	return false;
}

bool is_homing(const weapon_info* wip)
{
	return wip->wi_flags[WIF::Homing_heat] || wip->wi_flags[WIF::Homing_aspect] || wip->wi_flags[WIF::Homing_javelin];
}

bool in_lab()
{
	return gameseq_get_state() == GS_STATE_LAB;
}

// Decides which point stands for the gun: the firing point on the barrel, or the origin of the
// turret's submodel. The game-wide setting turns the first choice on for turrets that lack the
// flag.
bool distant_firepoints(const ship_subsys* ss)
{
	return ss->system_info->flags[MSF::Turret_distant_firepoint] || Always_use_distant_firepoints;
}

bool team_vs_team_game()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (2 | 4));
}

// Indexes both tables unchecked, so objp must be a ship with a valid class. It works for any such
// ship, and object_in_turret_fov uses it for the target rather than the turret's parent.
polymodel* parent_model(const object* objp)
{
	return model_get(Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)].model_num);
}

polymodel_instance* parent_instance(const object* objp)
{
	const int inst = Ships[objp->instance].model_instance_num;
	return inst >= 0 ? model_get_instance(inst) : nullptr;
}

int ss_index(const ship_subsys* ss)
{
	return ship_get_subsys_index(ss);
}

// Enemy fighters near turrets: rebuilt once a frame, then each query looks at the grid cells
// within reach instead of walking every ship.
class FighterGrid {
  public:
	// Counts fighters and bombers whose team is in team_mask and that lie strictly nearer than
	// range. Positions are those copied at the last rebuild, so a ship that moves later in the
	// same frame is still counted at its old place.
	int count(int team_mask, const vec3d* pos, float range)
	{
		refresh();
		const float range_sq = range * range;
		// Rounding up covers ships just over a cell border. A range of 1500 gives a reach of 1 and
		// 27 cells to look up; 1600 gives a reach of 2 and 125 cells, so the cost grows with the
		// cube of the reach.
		const int reach = static_cast<int>(std::ceil(range / Cell));
		const int cx = cell_of(pos->xyz.x);
		const int cy = cell_of(pos->xyz.y);
		const int cz = cell_of(pos->xyz.z);
		int n = 0;
		for (int x = cx - reach; x <= cx + reach; ++x) {
			for (int y = cy - reach; y <= cy + reach; ++y) {
				for (int z = cz - reach; z <= cz + reach; ++z) {
					const auto it = cells_.find(key(x, y, z));
					if (it == cells_.end()) {
						continue;
					}
					for (const int idx : it->second) {
						const entry& e = entries_[static_cast<size_t>(idx)];
						if (iff_matches_mask(e.team, team_mask) && vm_vec_dist_squared(pos, &e.pos) < range_sq) {
							++n;
						}
					}
				}
			}
		}
		return n;
	}

  private:
	static constexpr float Cell = 1500.0f;
	struct entry {
		vec3d pos;
		int team;
	};

	// Rounds down rather than towards zero, so cells keep one width across the origin: -10 falls
	// in cell -1 and 10 in cell 0. A plain cast would put both in cell 0 and make that cell twice
	// as wide.
	static int cell_of(float v) { return static_cast<int>(std::floor(v / Cell)); }
	// Packs three cell numbers of 21 bits each into one key: x from bit 42, y from bit 21, z from
	// bit 0. The mask turns cell -1 into 2097151. Cells 2097152 apart share a key, which does no
	// harm because count still tests the real distance.
	static uint64_t key(int x, int y, int z)
	{
		return (static_cast<uint64_t>(static_cast<uint32_t>(x) & 0x1fffff) << 42) |
		       (static_cast<uint64_t>(static_cast<uint32_t>(y) & 0x1fffff) << 21) |
		       (static_cast<uint64_t>(static_cast<uint32_t>(z) & 0x1fffff));
	}

	// Does nothing while the frame, the mission time and the hash of the ship list are unchanged,
	// so many turrets can ask in one frame for the price of one rebuild plus a short list walk
	// each.
	void refresh()
	{
		if (built_ && frame_ == Framecount && time_ == Missiontime && created_ == Ships_created_count()) {
			return;
		}
		built_ = true;
		frame_ = Framecount;
		time_ = Missiontime;
		created_ = Ships_created_count();
		entries_.clear();
		// Empties the lists but keeps the cells, so their memory is reused in the next frame. A
		// cell with an empty list simply adds nothing in count.
		for (auto& c : cells_) {
			c.second.clear();
		}
		for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
			const object& o = Objects[so->objnum];
			const ship_info* sip = ship_class_of(&o);
			if (o.flags[Object::Object_Flags::Should_be_dead] || sip == nullptr || !sip->is_fighter_bomber()) {
				continue;
			}
			// The size is read before the entry is added, so it is the index the entry is about to
			// get. Swapping the two statements would leave each stored index one too high.
			cells_[key(cell_of(o.pos.xyz.x), cell_of(o.pos.xyz.y), cell_of(o.pos.xyz.z))].push_back(
			    static_cast<int>(entries_.size()));
			entries_.push_back({o.pos, Ships[o.instance].team});
		}
	}

	// Ships made or removed since the last build change the answer within one frame too.
	static int Ships_created_count()
	{
		// Unsigned: the hash wraps by design once a mission holds a few dozen ships.
		unsigned n = 0;
		for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
			// Depends on order as well as on members: objects 4 then 7 give 5, then 5 * 31 + 8 =
			// 163, while 7 then 4 give 253. The + 1 makes a lone object number 0 differ from an
			// empty list.
			n = n * 31u + static_cast<unsigned>(so->objnum + 1);
		}
		return static_cast<int>(n);
	}

	bool built_ = false;
	int frame_ = -1;
	fix time_ = -1;
	int created_ = 0;
	TQX_vector<entry> entries_;
	std::unordered_map<uint64_t, TQX_vector<int>> cells_;
};

FighterGrid Turret_fighters;

bool vec_is_nan(const vec3d& v)
{
	return std::isnan(v.xyz.x) || std::isnan(v.xyz.y) || std::isnan(v.xyz.z);
}

} // namespace

// ---- Weapons of a turret ------------------------------------------------------------------------

int turret_select_best_weapon(const ship_subsys* turret, const object*)
{
	// The first bank that really holds a weapon: an empty first bank must not give a null class.
	const ship_weapon* swp = &turret->weapons;
	// The choice looks only at which banks hold a weapon; reload, ammunition and target play no
	// part. Secondary bank 0 is reported as MAX_SHIP_PRIMARY_BANKS, the numbering
	// get_turret_weapon_wip expects, and -1 means the turret has no weapon.
	for (int i = 0; i < swp->num_primary_banks && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		if (class_weapon(swp->primary_bank_weapons[i]) != nullptr) {
			return i;
		}
	}
	for (int i = 0; i < swp->num_secondary_banks && i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		if (class_weapon(swp->secondary_bank_weapons[i]) != nullptr) {
			return MAX_SHIP_PRIMARY_BANKS + i;
		}
	}
	return -1;
}

// Each loaded weapon must have at least one of the flags, not the full set: the search is for a
// weapon that shares none of them. A turret with no loaded weapon gives true, since no such weapon
// is found.
bool all_turret_weapons_have_flags(const ship_weapon* swp, const flagset<WIF>& flags)
{
	return !any_bank(swp, [&](const weapon_info* w) { return !(w->wi_flags & flags).any_set(); });
}

// Like the set form, this is true for a turret without loaded weapons, so a true result does not
// prove that a weapon exists.
bool all_turret_weapons_have_flags(const ship_weapon* swp, WIF flag)
{
	return !any_bank(swp, [&](const weapon_info* w) { return !w->wi_flags[flag]; });
}

bool turret_weapon_has_flags(const ship_weapon* swp, WIF flag)
{
	return any_bank(swp, [&](const weapon_info* w) { return w->wi_flags[flag]; });
}

flagset<WIF> turret_weapon_aggregate_flags(const ship_weapon* swp)
{
	flagset<WIF> all;
	any_bank(swp, [&](const weapon_info* w) {
		all |= w->wi_flags;
		// Returning false keeps the walk going, so that the flags of later banks are collected as
		// well.
		return false;
	});
	return all;
}

bool turret_weapon_has_subtype(const ship_weapon* swp, int subtype)
{
	return any_bank(swp, [&](const weapon_info* w) { return w->subtype == subtype; });
}

// Takes the common bank numbering and returns null for an empty bank or, where assertions are
// compiled out, for a number out of range. Callers must test the result before use.
weapon_info* get_turret_weapon_wip(const ship_weapon* swp, int weapon_num)
{
	Assertion(swp != nullptr, "swp != NULL");
	Assertion(weapon_num < MAX_SHIP_WEAPONS, "weapon_num < MAX_SHIP_WEAPONS");
	Assertion(weapon_num >= 0, "weapon_num >= 0");
	if (weapon_num < 0 || weapon_num >= MAX_SHIP_WEAPONS) {
		return nullptr;
	}
	const int cls = weapon_num < MAX_SHIP_PRIMARY_BANKS
	                    ? swp->primary_bank_weapons[weapon_num]
	                    : swp->secondary_bank_weapons[weapon_num - MAX_SHIP_PRIMARY_BANKS];
	return const_cast<weapon_info*>(class_weapon(cls));
}

int get_turret_weapon_next_fire_stamp(const ship_weapon* swp, int weapon_num)
{
	Assertion(weapon_num >= 0 && weapon_num < MAX_SHIP_WEAPONS, "weapon_num < MAX_SHIP_WEAPONS");
	return weapon_num < MAX_SHIP_PRIMARY_BANKS ? swp->next_primary_fire_stamp[weapon_num]
	                                           : swp->next_secondary_fire_stamp[weapon_num - MAX_SHIP_PRIMARY_BANKS];
}

// The delay counts from now in milliseconds and replaces any stamp still running, so a short delay
// set after a long one shortens the wait.
void set_turret_weapon_next_fire_stamp(ship_weapon* swp, int weapon_num, int delta_ms)
{
	Assertion(weapon_num >= 0 && weapon_num < MAX_SHIP_WEAPONS, "weapon_num < MAX_SHIP_WEAPONS");
	if (weapon_num < MAX_SHIP_PRIMARY_BANKS) {
		swp->next_primary_fire_stamp[weapon_num] = timestamp(delta_ms);
	} else {
		swp->next_secondary_fire_stamp[weapon_num - MAX_SHIP_PRIMARY_BANKS] = timestamp(delta_ms);
	}
}

// Distance a shot can cover, capped by the class's own range. A lifetime of 4 at speed 300 gives
// 1200, which a weapon_range of 1000 cuts to 1000. Local_ssm weapons are limited by their lock
// range instead.
float turret_weapon_reach(const weapon_info* wip)
{
	if (wip->wi_flags[WIF::Local_ssm]) {
		return wip->lssm_lock_range;
	}
	return std::min(wip->lifetime * wip->max_speed, wip->weapon_range);
}

// Gives the cut-off for target search, so a target may pass it and still be out of reach of the
// shorter-ranged banks. ai_turret_execute_behavior therefore checks range again for each bank.
// Without a loaded weapon the result is 0.
float longest_turret_weapon_range(const ship_weapon* swp)
{
	float longest = 0.0f;
	any_bank(swp, [&](const weapon_info* w) {
		longest = std::max(longest, turret_weapon_reach(w));
		return false;
	});
	return longest;
}

// Uses the way the bomb's nose points, not its velocity. Any angle under 90 degrees from the line
// to the ship's centre counts, so a bomb that will pass wide of the ship still qualifies.
bool bomb_headed_towards_ship(const object* bomb_objp, const object* ship_objp)
{
	vec3d to;
	vm_vec_normalized_dir(&to, &ship_objp->pos, &bomb_objp->pos);
	return vm_vec_dot(&bomb_objp->orient.vec.fvec, &to) > 0.0f;
}

// ---- Field of view ------------------------------------------------------------------------------

bool turret_std_fov_test(const ship_subsys* ss, const vec3d* gvec, const vec3d* v2e, float size_mod)
{
	const model_subsystem* tp = ss->system_info;
	const float dot = vm_vec_dot(v2e, gvec);
	// The limits are cosines of the angle from the gun's normal, so a larger number is a narrower
	// cone. With a turret_fov of 0.5 (60 degrees), a dot of 0.45 fails for a point but passes with
	// a size_mod of 0.1. turret_max_fov works the other way and cuts out a cone around the normal.
	return dot + size_mod >= tp->turret_fov && dot - size_mod <= tp->turret_max_fov;
}

void turret_instance_find_world_orient(matrix* out_mat, int model_instance_num, int submodel_num,
                                       const matrix* objorient)
{
	// Without a usable model or submodel the ship's own orientation is returned, so the caller
	// gets a valid matrix in each case.
	const polymodel_instance* pmi = model_get_instance(model_instance_num);
	const polymodel* pm = pmi != nullptr ? model_get(pmi->model_num) : nullptr;
	if (pm == nullptr || submodel_num < 0 || submodel_num >= pm->n_models) {
		*out_mat = *objorient;
		return;
	}
	const matrix& fr = pm->submodel[submodel_num].frame_of_reference;
	vec3d fvec;
	vec3d uvec;
	// Carries the submodel's own forward and up axes to world space, then rebuilds a matrix from
	// them. The heading test in turret_adv_fov_test measures directions against that matrix.
	model_instance_local_to_global_dir(&fvec, &fr.vec.fvec, model_instance_num, submodel_num, objorient, true);
	model_instance_local_to_global_dir(&uvec, &fr.vec.uvec, model_instance_num, submodel_num, objorient, true);
	vm_vector_2_matrix_norm(out_mat, &fvec, &uvec, nullptr);
}

// Adds a limit on heading to the plain cone test, for turret bases that cannot swing full circle.
// The cheap cone test comes first, so the base's world orientation is worked out only for
// directions that pass it. A turret whose parent is not a ship has no model instance to ask, and
// the cone alone decides.
bool turret_adv_fov_test(const ship_subsys* ss, const vec3d* gvec, const vec3d* v2e, float size_mod)
{
	if (!turret_std_fov_test(ss, gvec, v2e, size_mod)) {
		return false;
	}
	const model_subsystem* tp = ss->system_info;
	matrix base;
	const object* parent = ss->parent_objnum >= 0 ? &Objects[ss->parent_objnum] : nullptr;
	if (parent == nullptr || parent->type != OBJ_SHIP) {
		return true;
	}
	turret_instance_find_world_orient(&base, Ships[parent->instance].model_instance_num, tp->subobj_num,
	                                  &parent->orient);
	vec3d local;
	vm_vec_rotate(&local, v2e, &base);
	if (local.xyz.x == 0.0f && local.xyz.z == 0.0f) {
		return true;
	}
	// Dropping the height leaves the heading only, so how far the gun must rise does not affect
	// the test of the base.
	local.xyz.y = 0.0f;
	if (fl_near_zero(local.xyz.x) && fl_near_zero(local.xyz.z)) {
		return false;
	}
	vm_vec_normalize(&local);
	// After normalizing, z is the cosine of the heading away from the base's forward axis. With a
	// turret_base_fov of 0 the base covers the front half: a target 80 degrees to the side gives
	// 0.17 and passes, one at 100 degrees gives -0.17 and fails unless size_mod makes up for it.
	return local.xyz.z + size_mod >= tp->turret_base_fov;
}

bool turret_fov_test(const ship_subsys* ss, const vec3d* gvec, const vec3d* v2e, float size_mod)
{
	// No cosine is below -1, so a turret_base_fov of -1 sets no limit on heading and the costlier
	// test can be left out.
	if (ss->system_info->turret_base_fov > -1.0f) {
		return turret_adv_fov_test(ss, gvec, v2e, size_mod);
	}
	return turret_std_fov_test(ss, gvec, v2e, size_mod);
}

// tvec is the gun's normal and tpos its position. dist should be the distance to the target's
// centre, since the radius is added to it below; evaluate_obj_as_target takes the radius off its
// distance and so adds it back before calling.
bool object_in_turret_fov(const object* objp, const ship_subsys* ss, const vec3d* tvec, const vec3d* tpos, float dist)
{
	if (ss->flags[SSF::FOV_edge_check] && (objp->type == OBJ_SHIP || objp->type == OBJ_ASTEROID)) {
		const polymodel* pm = nullptr;
		if (objp->type == OBJ_SHIP) {
			pm = parent_model(objp);
		} else {
			const asteroid& a = Asteroids[objp->instance];
			if (a.asteroid_type >= 0 && a.asteroid_type < static_cast<int>(Asteroid_info.size())) {
				const asteroid_info& info = Asteroid_info[static_cast<size_t>(a.asteroid_type)];
				if (a.asteroid_subtype >= 0 && a.asteroid_subtype < static_cast<int>(info.subtypes.size())) {
					pm = model_get(info.subtypes[static_cast<size_t>(a.asteroid_subtype)].model_number);
				}
			}
		}
		if (pm != nullptr) {
			// A big hull can have its centre out of view while part of it is in view. Taking each
			// corner of the bounding box to world space lets one visible corner accept the target;
			// if none passes, the centre test below still decides.
			for (const vec3d& corner : pm->bounding_box) {
				vec3d world;
				vm_vec_unrotate(&world, &corner, &objp->orient);
				vm_vec_add2(&world, &objp->pos);
				vec3d v2e;
				vm_vec_normalized_dir(&v2e, &world, tpos);
				if (turret_fov_test(ss, tvec, &v2e, -0.2f)) {
					return true;
				}
			}
		}
	}
	vec3d v2e;
	vm_vec_normalized_dir(&v2e, &objp->pos, tpos);
	// Widens the view by a share that grows as the target gets nearer. A radius of 100 at a centre
	// distance of 900 gives 0.1, and at a distance of 100 it gives 0.5.
	return turret_fov_test(ss, tvec, &v2e, objp->radius / (dist + objp->radius));
}

// ---- Attack points on large ships ---------------------------------------------------------------

void ai_bpap(const object* objp, const vec3d* attacker_objp_pos, const vec3d* attacker_objp_fvec, vec3d* attack_point,
             vec3d* local_attack_point, float fov, float weapon_travel_dist, vec3d* surface_normal,
             const ship_subsys* ss)
{
	*attack_point = objp->pos;
	*local_attack_point = vmd_zero_vector;
	// Doubles as the range limit and the best distance so far: points at or beyond
	// weapon_travel_dist fail the comparison, and each hit tightens it. If no point passes,
	// attack_point keeps the ship's centre set above.
	float best = weapon_travel_dist;
	const ship& s = Ships[objp->instance];
	const polymodel* pm = model_get(Ship_info[static_cast<size_t>(s.ship_info_index)].model_num);
	const TQX_vector<vec3d>* centers = nullptr;
	if (pm != nullptr && pm->n_detail_levels > 0) {
		// The sample points are the polygon centres of the first detail level's hull submodel. A
		// model without detail levels or without a collision tree leaves no points, and the centre
		// is used.
		const int top = pm->detail[0];
		if (top >= 0 && top < pm->n_models) {
			const bsp_collision_tree* tree = model_get_bsp_collision_tree(pm->submodel[top].collision_tree_index);
			if (tree != nullptr) {
				centers = &tree->poly_centers;
			}
		}
	}
	const int num_points = centers != nullptr ? static_cast<int>(centers->size()) : 0;
	if (num_points > 0) {
		// Distance in whole hull radii. The max guards the division against a radius of zero.
		const int d = static_cast<int>(vm_vec_dist(attacker_objp_pos, &objp->pos) / std::max(objp->radius, 0.001f));
		// The closer the attacker, the more the choice of point matters, so more samples are
		// drawn: 16 under one radius, then 12, 8 and 4, and a single one from four radii on. An
		// attacker at 250 from a hull of radius 100 has d = 2 and gets 8.
		int tries = d < 4 ? (4 - d) * 4 : 1;
		tries = std::min(tries, num_points);
		for (int i = 0; i < tries; ++i) {
			// The min keeps the index valid if the product rounds up to num_points. Draws are
			// independent, so one point may be tested twice.
			const int idx = std::min(static_cast<int>(frand() * static_cast<float>(num_points)), num_points - 1);
			const vec3d& local = (*centers)[static_cast<size_t>(idx)];
			vec3d world;
			vm_vec_unrotate(&world, &local, &objp->orient);
			vm_vec_add2(&world, &objp->pos);
			vec3d dir;
			const float dist = vm_vec_normalized_dir(&dir, &world, attacker_objp_pos);
			const float dot = vm_vec_dot(&dir, attacker_objp_fvec);
			// A turret brings its own limits, including the heading of its base; without one, a
			// plain cone around the attacker's forward vector is used.
			const bool in_view = ss != nullptr ? turret_fov_test(ss, attacker_objp_fvec, &dir, 0.0f) : dot > fov;
			if (in_view && dist < best) {
				best = dist;
				*attack_point = world;
				*local_attack_point = local;
				Assertion(!vec_is_nan(*local_attack_point), "!vm_is_vec_nan(local_attack_point)");
				// Stops sampling once a point lies well inside the cone: for a fov of 0.5 the bar
				// is 0.75. Such a point is taken even if a later draw might be nearer.
				if (dot > (1.0f + fov) / 2.0f) {
					break;
				}
			}
		}
	}

	// The ray test below costs a collision check against the model. It can be switched off for
	// callers that want only a point, but a caller that asks for the normal needs it, since the
	// normal comes from the hit.
	if (surface_normal == nullptr && Disable_expensive_turret_target_check) {
		return;
	}
	vec3d dir = *attacker_objp_fvec;
	// An attacker sitting on the point has no direction to it, so the forward vector is kept for
	// the ray.
	if (vm_vec_dist(attacker_objp_pos, attack_point) > 0.1f) {
		vm_vec_normalized_dir(&dir, attack_point, attacker_objp_pos);
	}
	vec3d end;
	// Runs the ray 30 units past the point, so that rounding does not end it just short of the
	// surface. Whatever part of the hull the ray meets first becomes the attack point, as the
	// chosen polygon may face away from the attacker.
	vm_vec_scale_add(&end, attack_point, &dir, 30.0f);
	mc_info mc;
	mc.model_instance_num = s.model_instance_num;
	mc.model_num = Ship_info[static_cast<size_t>(s.ship_info_index)].model_num;
	mc.orient = &objp->orient;
	mc.pos = &objp->pos;
	mc.p0 = attacker_objp_pos;
	mc.p1 = &end;
	mc.flags = MC_TEST_MODEL;
	if (model_collide(&mc) != 0) {
		*attack_point = mc.hit_point_world;
		vec3d rel;
		// The hit is stored relative to the ship and turned into its frame, so callers can cache
		// it and follow the hull as it moves and turns.
		vm_vec_sub(&rel, &mc.hit_point_world, &objp->pos);
		vm_vec_rotate(local_attack_point, &rel, &objp->orient);
		if (surface_normal != nullptr) {
			// The hit normal is in the hit submodel's frame; take it to the ship's frame through the world.
			vec3d world_normal;
			model_instance_local_to_global_dir(&world_normal, &mc.hit_normal, s.model_instance_num, mc.hit_submodel,
			                                   &objp->orient);
			vm_vec_rotate(surface_normal, &world_normal, &objp->orient);
		}
	} else {
		*attack_point = objp->pos;
		*local_attack_point = vmd_zero_vector;
		if (surface_normal != nullptr) {
			*surface_normal = vmd_zero_vector;
		}
	}
}

// Gives a world-space attack point on a ship for an attacking ship or weapon. The point is cached
// in the target's frame and reused until a timer runs out, so the attacker aims at one spot
// instead of jumping about. An attacker of another type has no cache and gets a new point on each
// call.
void ai_big_pick_attack_point(const object* objp, object* attacker_objp, vec3d* attack_point, float fov)
{
	Assertion(objp->instance > -1, "objp->instance > -1");
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	const auto to_world = [&](const vec3d& local) {
		vm_vec_unrotate(attack_point, &local, &objp->orient);
		vm_vec_add2(attack_point, &objp->pos);
	};
	ai_info* aip = attacker_objp->type == OBJ_SHIP ? &Ai_info[Ships[attacker_objp->instance].ai_index] : nullptr;
	weapon* wp = attacker_objp->type == OBJ_WEAPON ? &Weapons[attacker_objp->instance] : nullptr;
	if (aip != nullptr && !timestamp_elapsed(aip->pick_big_attack_point_timestamp)) {
		to_world(aip->big_attack_point);
		return;
	}
	if (wp != nullptr && !timestamp_elapsed(wp->pick_big_attack_point_timestamp)) {
		to_world(wp->big_attack_point);
		return;
	}
	// Keeps the point for 2000 to 2500 ms. The random part spreads the costly picks of many
	// attackers over different frames.
	const int stamp = timestamp(static_cast<int>(frand() * 500.0f) + 2000);
	vec3d local;
	vec3d normal;
	ai_bpap(objp, &attacker_objp->pos, &attacker_objp->orient.vec.fvec, attack_point, &local, fov, 99999.9f, &normal,
	        nullptr);
	if (aip != nullptr) {
		aip->pick_big_attack_point_timestamp = stamp;
		// A point within one unit of the centre is what a missed ray leaves behind. The ship then
		// keeps its earlier point and normal but still restarts the timer, so the pick is not
		// repeated on the next call.
		if (vm_vec_mag_squared(&local) >= 1.0f) {
			aip->big_attack_point = local;
			aip->big_attack_surface_normal = normal;
		}
	} else if (wp != nullptr) {
		wp->pick_big_attack_point_timestamp = stamp;
		wp->big_attack_point = local;
		Assertion(!vec_is_nan(wp->big_attack_point), "!vm_is_vec_nan(&wp->big_attack_point)");
	}
}

// Turret form of the same cache, kept on the subsystem. It passes itself to ai_bpap so that its
// real field of view applies, and asks for no normal, so the ray test can be skipped by the game
// setting.
void ai_big_pick_attack_point_turret(const object* objp, ship_subsys* ssp, const vec3d* gpos, const vec3d* gvec,
                                     vec3d* attack_point, float fov, float weapon_travel_dist)
{
	if (!timestamp_elapsed(ssp->turret_pick_big_attack_point_timestamp)) {
		vm_vec_unrotate(attack_point, &ssp->turret_big_attack_point, &objp->orient);
		vm_vec_add2(attack_point, &objp->pos);
		return;
	}
	ssp->turret_pick_big_attack_point_timestamp = timestamp(static_cast<int>(frand() * 500.0f) + 2000);
	vec3d local;
	ai_bpap(objp, gpos, gvec, attack_point, &local, fov, weapon_travel_dist, nullptr, ssp);
	ssp->turret_big_attack_point = local;
}

// ---- Target choice ------------------------------------------------------------------------------

bool valid_turret_enemy(const object* objp, const object* turret_parent)
{
	// Answers whether the object may be shot at in principle; range, view and team of ships are
	// left to evaluate_obj_as_target. For weapon objects the parent must be a ship, since its AI
	// and team are looked up.
	if (objp == turret_parent) {
		return false;
	}
	if (objp->type == OBJ_ASTEROID) {
		return true;
	}
	if (objp->type == OBJ_SHIP) {
		const ship* shipp = &Ships[objp->instance];
		if (objp->flags[Object::Object_Flags::Protected]) {
			return false;
		}
		// A ship that does not collide cannot be hit, so it is refused unless it is marked as
		// attackable all the same.
		if (!objp->flags[Object::Object_Flags::Collides] &&
		    !objp->flags[Object::Object_Flags::Attackable_if_no_collide]) {
			return false;
		}
		if (ship_is_arriving(shipp, ship_arrival_stage::BOTH, false)) {
			return false;
		}
		const ship_info* sip = ship_class_of(objp);
		// Ships whose class has no type are accepted; otherwise the type must allow turrets to
		// attack it.
		return sip != nullptr && (sip->class_type < 0 || ship_type_has(sip, Ship::Type_Info_Flags::AI_turrets_attack));
	}
	if (objp->type == OBJ_WEAPON) {
		const weapon& w = Weapons[objp->instance];
		const weapon_info* wip = class_weapon(w.weapon_info_index);
		if (wip == nullptr) {
			return false;
		}
		// Laser shots are targets only when their class says they can be intercepted, even when
		// the profile lets turrets target weapons freely.
		if (wip->subtype == WP_LASER && !wip->wi_flags[WIF::Turret_Interceptable]) {
			return false;
		}
		const ai_info* paip = &Ai_info[Ships[turret_parent->instance].ai_index];
		if (!wip->wi_flags[WIF::Bomb] && !wip->wi_flags[WIF::Turret_Interceptable] &&
		    !paip->ai_profile_flags[AI::Profile_Flags::Allow_turrets_target_weapons_freely]) {
			return false;
		}
		if (wip->wi_flags[WIF::Local_ssm] && w.lssm_stage == 3) {
			return false;
		}
		if (!iff_x_attacks_y(Ships[turret_parent->instance].team, w.team)) {
			return false;
		}
		// A mine counts as a target only within its class's own distance, measured from the centre
		// of the parent ship and not from the turret.
		if (wip->is_mine() && vm_vec_dist(&objp->pos, &turret_parent->pos) > wip->mine_targetable_range) {
			return false;
		}
		return true;
	}
	return false;
}

// Filters one object, turns its distance into a score where lower is better, and writes it into
// the record if it beats the best of its category. It returns nothing: callers run it over many
// objects with one eeo and then read the nearest fields.
void evaluate_obj_as_target(object* objp, eval_enemy_obj_struct* eeo)
{
	const object* parent = &Objects[eeo->turret_parent_objnum];
	const ship_subsys* ss = eeo->turret_subsys;
	if (objp->type == OBJ_WEAPON && !eeo->weapon_system_ok) {
		return;
	}
	if (!valid_turret_enemy(objp, parent)) {
		return;
	}
	if (objp == Player_obj && !Player_attacking_enabled) {
		return;
	}
	const ship_info* sip = ship_class_of(objp);
	if (objp->type == OBJ_SHIP) {
		const ship* shipp = &Ships[objp->instance];
		if (!iff_matches_mask(shipp->team, eeo->enemy_team_mask) || objp->flags[Object::Object_Flags::Protected]) {
			return;
		}
		if ((objp->flags[Object::Object_Flags::Beam_protected] && (eeo->eeo_flags & EEOF_BEAM)) ||
		    (objp->flags[Object::Object_Flags::Flak_protected] && (eeo->eeo_flags & EEOF_FLAK)) ||
		    (objp->flags[Object::Object_Flags::Laser_protected] && (eeo->eeo_flags & EEOF_LASER)) ||
		    (objp->flags[Object::Object_Flags::Missile_protected] && (eeo->eeo_flags & EEOF_MISSILE))) {
			return;
		}
		const bool huge_type = ship_type_has(sip, Ship::Type_Info_Flags::Targeted_by_huge_Ignored_by_small_only);
		if ((eeo->eeo_flags & EEOF_BIG_ONLY) && !huge_type) {
			return;
		}
		if ((eeo->eeo_flags & EEOF_SMALL_ONLY) && huge_type) {
			return;
		}
		if ((eeo->eeo_flags & EEOF_TAGGED_ONLY) && !ship_is_tagged(objp) &&
		    !(!profile()->flags[AI::Profile_Flags::Strict_turret_tagged_only_targeting] &&
		      turret_weapon_has_flags(&ss->weapons, WIF::Spawn))) {
			return;
		}
		if (!object_is_targetable(objp, &Ships[parent->instance])) {
			if (!is_object_stealth_ship(objp) || frand() <= 0.5f + (objp->phys_info.speed / 70.0f - 0.1f)) {
				return;
			}
		}
	}

	// Distance to the target's surface, taken as a sphere, and never below zero. The raw value is
	// kept for range checks, while dist_comp gathers the weights.
	const float dist = std::max(vm_vec_dist(eeo->tpos, &objp->pos) - objp->radius, 0.0f);
	float dist_comp = dist;
	if (ss->optimum_range > 0.0f && dist < ss->optimum_range) {
		// Mirrors distances inside the optimum range to the far side of it. With an optimum of
		// 1000, a target at 400 scores 1600 and one at 900 scores 1100, so the one nearer to the
		// optimum wins.
		dist_comp = 2.0f * ss->optimum_range - dist;
	}
	if (ss->favor_current_facing >= 1.0f) {
		vec3d to;
		vm_vec_normalized_dir(&to, &objp->pos, eeo->tpos);
		// Favours targets near the last direction of fire. With a setting of 2, a target dead
		// ahead has its distance halved and one directly behind gets 1.5 times. The lower bound of
		// 1 keeps the factor from turning negative.
		dist_comp *= 1.0f - vm_vec_dot(&ss->turret_last_fire_direction, &to) / ss->favor_current_facing;
	}
	// Put off in a lambda because it is the dearest test: callers below run it only for an object
	// that already beats the best score. A turret without FOV_Required and without an enemy skips
	// it, so its first target may lie outside its view.
	const auto fov_ok = [&]() {
		if (!ss->flags[SSF::FOV_Required] && eeo->current_enemy == -1) {
			return true;
		}
		return object_in_turret_fov(objp, ss, eeo->tvec, eeo->tpos, dist + objp->radius);
	};

	if (objp->type == OBJ_WEAPON) {
		const ai_info* paip = &Ai_info[Ships[parent->instance].ai_index];
		if (paip->ai_profile_flags[AI::Profile_Flags::Prevent_targeting_bombs_beyond_range] &&
		    dist > eeo->weapon_travel_dist) {
			return;
		}
		if (ss->turret_max_bomb_ownage != -1 &&
		    num_turrets_attacking(parent, OBJ_INDEX(objp)) > ss->system_info->turret_max_bomb_ownage) {
			return;
		}
		const weapon& w = Weapons[objp->instance];
		// Bombs homing on this ship are ranked apart from those merely pointing towards it. The
		// bomb pass of get_nearest_turret_objnum returns the first kind even when one of the
		// second is nearer.
		if (w.homing_object == parent) {
			if (dist_comp < eeo->nearest_homing_bomb_dist && fov_ok()) {
				eeo->nearest_homing_bomb_dist = dist_comp;
				eeo->nearest_homing_bomb_objnum = OBJ_INDEX(objp);
			}
		} else if (bomb_headed_towards_ship(objp, parent) && dist_comp < eeo->nearest_bomb_dist && fov_ok()) {
			eeo->nearest_bomb_dist = dist_comp;
			eeo->nearest_bomb_objnum = OBJ_INDEX(objp);
		}
		return;
	}
	if (objp->type == OBJ_SHIP) {
		if (dist >= eeo->weapon_travel_dist) {
			return;
		}
		const int n = num_turrets_attacking(parent, OBJ_INDEX(objp));
		// Each turret already on this target adds 10%, which spreads the fire: three of them make
		// a distance of 1000 count as 1300.
		dist_comp *= 1.0f + 0.1f * static_cast<float>(n);
		const bool player = objp->flags[Object::Object_Flags::Player_ship];
		int limit = player ? profile()->max_turret_ownage_player[Game_skill_level]
		                   : profile()->max_turret_ownage_target[Game_skill_level];
		if (ss->turret_max_target_ownage != -1 && sip != nullptr && sip->is_small_ship()) {
			limit = std::min(limit, ss->system_info->turret_max_target_ownage);
		}
		// A count equal to the limit still passes; only a greater one rules the target out.
		if (n > limit) {
			return;
		}
		const ship* shipp = &Ships[objp->instance];
		float lethality = shipp->ai_index >= 0 ? Ai_info[shipp->ai_index].lethality : 0.0f;
		if (player) {
			lethality += Player_lethality_bump[Game_skill_level];
		}
		// With the default constant of 2, a lethality of 50 divides by 2, so a dangerous ship at
		// 1000 ranks level with a harmless one at 500.
		dist_comp /= 1.0f + 0.01f * Lethality_range_const * lethality;
		if (shipp->level2_tag_left > 0.0f) {
			dist_comp *= 0.3f;
		}
		if (shipp->ai_index >= 0) {
			const ai_info& eaip = Ai_info[shipp->ai_index];
			// A ship that is after this very turret, and that targets or last hit the parent,
			// counts as half as far away, so the turret tends to defend itself.
			if ((eaip.target_objnum == eeo->turret_parent_objnum || eaip.last_objsig_hit == parent->signature) &&
			    eaip.targeted_subsys == ss) {
				dist_comp *= 0.5f;
			}
		}
		if (dist_comp < eeo->nearest_attacker_dist && fov_ok()) {
			eeo->nearest_attacker_dist = dist_comp;
			eeo->nearest_attacker_objnum = OBJ_INDEX(objp);
		}
		return;
	}
	// Only asteroids on a collision course with the parent ship are considered. The sooner the
	// impact the better the score: 0 seconds gives a factor of 0.9, 10 seconds 1.0 and 60 seconds
	// 1.5.
	if (objp->type == OBJ_ASTEROID && asteroid_collide_objnum(objp) == eeo->turret_parent_objnum) {
		dist_comp *= 0.9f + 0.01f * asteroid_time_to_impact(objp);
		if (dist_comp < eeo->nearest_dist && fov_ok()) {
			eeo->nearest_dist = dist_comp;
			eeo->nearest_objnum = OBJ_INDEX(objp);
		}
	}
}

namespace {

bool priority_matches(const ai_target_priority& tp, const object* objp)
{
	// The criteria are alternatives: the first that fits accepts the object. Within a flag
	// criterion the rule is stricter, as the ship, weapon or object must have each flag the
	// priority names.
	if (tp.obj_type >= 0 && tp.obj_type == objp->type) {
		return true;
	}
	const ship_info* sip = ship_class_of(objp);
	if (sip != nullptr) {
		if (std::find(tp.ship_type.begin(), tp.ship_type.end(), sip->class_type) != tp.ship_type.end()) {
			return true;
		}
		const int cls = Ships[objp->instance].ship_info_index;
		if (std::find(tp.ship_class.begin(), tp.ship_class.end(), cls) != tp.ship_class.end()) {
			return true;
		}
		if (tp.sif_flags.any_set() && (sip->flags & tp.sif_flags) == tp.sif_flags) {
			return true;
		}
	}
	if (objp->type == OBJ_WEAPON) {
		const int cls = Weapons[objp->instance].weapon_info_index;
		if (std::find(tp.weapon_class.begin(), tp.weapon_class.end(), cls) != tp.weapon_class.end()) {
			return true;
		}
		const weapon_info* wip = class_weapon(cls);
		if (!tp.wif_flags.empty() && wip != nullptr &&
		    std::all_of(tp.wif_flags.begin(), tp.wif_flags.end(),
		                [&](int f) { return wip->wi_flags[static_cast<WIF>(f)]; })) {
			return true;
		}
	}
	// A priority that names no object flags must end here, because the loop below would find
	// nothing missing and accept any object.
	if (tp.obj_flags == 0) {
		return false;
	}
	for (int b = 0; b < static_cast<int>(Object::Object_Flags::NUM_VALUES) && b < 64; ++b) {
		if (((tp.obj_flags >> b) & 1) != 0 && !objp->flags[static_cast<Object::Object_Flags>(b)]) {
			return false;
		}
	}
	return true;
}

int best_of_categories(const eval_enemy_obj_struct& eeo)
{
	int best = -1;
	float best_dist = FLT_MAX;
	// The listing order settles ties, since a later entry must be strictly nearer to win: a homing
	// bomb and a ship with equal scores yield the bomb. Categories without an object are skipped
	// by their negative number.
	const std::pair<int, float> order[] = {{eeo.nearest_homing_bomb_objnum, eeo.nearest_homing_bomb_dist},
	                                       {eeo.nearest_bomb_objnum, eeo.nearest_bomb_dist},
	                                       {eeo.nearest_attacker_objnum, eeo.nearest_attacker_dist},
	                                       {eeo.nearest_objnum, eeo.nearest_dist}};
	for (const auto& [objnum, dist] : order) {
		if (objnum >= 0 && dist < best_dist) {
			best = objnum;
			best_dist = dist;
		}
	}
	return best;
}

} // namespace

// Works in one of two modes. With target priorities, they are tried in turn and the first that
// yields a target ends the search. Without them, the turret's order of bombs, ships and asteroids
// is followed in the same way. One record serves the whole search, which works because each pass
// that fills a category returns at once. The result is an object number or -1.
int get_nearest_turret_objnum(int turret_parent_objnum, ship_subsys* turret_subsys, int enemy_team_mask,
                              const vec3d* tpos, const vec3d* tvec, int current_enemy, bool big_only_flag,
                              bool small_only_flag, bool tagged_only_flag, bool beam_flag, bool flak_flag,
                              bool laser_flag, bool missile_flag)
{
	const object* parent = &Objects[turret_parent_objnum];
	eval_enemy_obj_struct eeo;
	eeo.turret_parent_objnum = turret_parent_objnum;
	// Worked out once for the whole search. When the ship's weapon subsystems are gone, its
	// turrets no longer consider bombs or other weapon objects.
	eeo.weapon_system_ok = !ship_subsystems_blown(&Ships[parent->instance], SUBSYSTEM_WEAPONS);
	eeo.weapon_travel_dist = longest_turret_weapon_range(&turret_subsys->weapons);
	eeo.eeo_flags = (big_only_flag ? EEOF_BIG_ONLY : 0) | (small_only_flag ? EEOF_SMALL_ONLY : 0) |
	                (tagged_only_flag ? EEOF_TAGGED_ONLY : 0) | (beam_flag ? EEOF_BEAM : 0) |
	                (flak_flag ? EEOF_FLAK : 0) | (laser_flag ? EEOF_LASER : 0) | (missile_flag ? EEOF_MISSILE : 0);
	eeo.enemy_team_mask = enemy_team_mask;
	eeo.tpos = tpos;
	eeo.tvec = tvec;
	eeo.turret_subsys = turret_subsys;
	eeo.current_enemy = current_enemy;

	// Priorities of the turret itself, else of the weapon in its first bank.
	const int* priorities = turret_subsys->target_priority;
	int num_priorities = turret_subsys->num_target_priorities;
	if (num_priorities <= 0) {
		const ship_weapon& swp = turret_subsys->weapons;
		const weapon_info* wip = swp.num_primary_banks > 0 ? class_weapon(swp.primary_bank_weapons[0])
		                                                   : (swp.num_secondary_banks > 0
		                                                          ? class_weapon(swp.secondary_bank_weapons[0])
		                                                          : nullptr);
		if (wip != nullptr) {
			priorities = wip->targeting_priorities;
			num_priorities = wip->num_targeting_priorities;
		}
	}
	if (num_priorities > 0) {
		for (int p = 0; p < num_priorities && p < MAX_TARGET_PRIORITIES; ++p) {
			const int idx = priorities[p];
			if (idx < 0 || idx >= static_cast<int>(Ai_tp_list.size())) {
				continue;
			}
			const ai_target_priority& tp = Ai_tp_list[static_cast<size_t>(idx)];
			for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list);
			     objp = GET_NEXT(objp)) {
				if (!objp->flags[Object::Object_Flags::Should_be_dead] && priority_matches(tp, objp)) {
					evaluate_obj_as_target(objp, &eeo);
				}
			}
			const int best = best_of_categories(eeo);
			if (best >= 0) {
				return best;
			}
		}
		// Priorities replace the targeting order rather than come before it: when none of them
		// matches a target, the turret has no enemy.
		return -1;
	}

	for (const int order : turret_subsys->turret_targeting_order) {
		switch (order) {
		// An unused slot in the order; it is passed over and later slots still count.
		case -1:
			break;
		case TURRET_TARGET_BOMBS:
			if (Ai_info[Ships[parent->instance].ai_index]
			        .ai_profile_flags[AI::Profile_Flags::Huge_turret_weapons_ignore_bombs] &&
			    big_only_flag) {
				// Leaves only the switch, so with this profile flag a turret of huge weapons moves
				// on to the next kind of target.
				break;
			}
			for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != nullptr && mo != END_OF_LIST(&Missile_obj_list);
			     mo = GET_NEXT(mo)) {
				object* objp = &Objects[mo->objnum];
				const weapon_info* wip =
				    objp->type == OBJ_WEAPON ? class_weapon(Weapons[objp->instance].weapon_info_index) : nullptr;
				if (wip != nullptr && !objp->flags[Object::Object_Flags::Should_be_dead] &&
				    (wip->wi_flags[WIF::Bomb] || wip->wi_flags[WIF::Turret_Interceptable])) {
					evaluate_obj_as_target(objp, &eeo);
				}
			}
			if (eeo.nearest_homing_bomb_objnum != -1) {
				return eeo.nearest_homing_bomb_objnum;
			}
			if (eeo.nearest_bomb_objnum != -1) {
				return eeo.nearest_bomb_objnum;
			}
			break;
		case TURRET_TARGET_SHIPS:
			for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
				object* objp = &Objects[so->objnum];
				if (!objp->flags[Object::Object_Flags::Should_be_dead]) {
					evaluate_obj_as_target(objp, &eeo);
				}
			}
			if (eeo.nearest_attacker_objnum != -1) {
				return eeo.nearest_attacker_objnum;
			}
			break;
		case TURRET_TARGET_ASTEROIDS:
			// Asteroids are skipped when each loaded weapon has at least one of these flags. One
			// bank without any of them is enough to let the turret look.
			if (all_turret_weapons_have_flags(&turret_subsys->weapons,
			                                  flagset<WIF>{WIF::Huge, WIF::Flak, WIF::Homing_aspect, WIF::Homing_heat,
			                                               WIF::Homing_javelin, WIF::Spawn})) {
				break;
			}
			for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list);
			     objp = GET_NEXT(objp)) {
				if (objp->type == OBJ_ASTEROID && !objp->flags[Object::Object_Flags::Should_be_dead]) {
					evaluate_obj_as_target(objp, &eeo);
				}
			}
			if (eeo.nearest_objnum != -1) {
				return eeo.nearest_objnum;
			}
			break;
		default:
			Error(LOCATION, "Invalid target type of %d sent to get_nearest_turret_objnum.  Please report to the TQX!",
			      order);
		}
	}
	return -1;
}

// Gathers what the turret's weapons allow and then either borrows the parent ship's target or
// searches. The flags big_only, small_only and tagged_only need each loaded weapon to agree,
// whereas beam, flak, laser and missile are set by a single bank, so one protected kind rules a
// target out for a mixed turret.
int find_turret_enemy(ship_subsys* turret_subsys, int objnum, const vec3d* tpos, const vec3d* tvec, int current_enemy)
{
	object* parent = &Objects[objnum];
	ship* pshipp = &Ships[parent->instance];
	ai_info* aip = &Ai_info[pshipp->ai_index];
	const int enemy_team_mask = iff_get_attackee_mask(obj_team(parent));
	const ship_weapon* swp = &turret_subsys->weapons;
	const bool big_only = all_turret_weapons_have_flags(swp, WIF::Huge);
	const bool small_only = all_turret_weapons_have_flags(swp, WIF::Small_only);
	const bool tagged_only = all_turret_weapons_have_flags(swp, WIF::Tagged_only) ||
	                         swp->flags[Ship::Weapon_Flags::Tagged_Only];
	const bool beam = turret_weapon_has_flags(swp, WIF::Beam);
	const bool flak = turret_weapon_has_flags(swp, WIF::Flak);
	const bool laser = turret_weapon_has_subtype(swp, WP_LASER);
	const bool missile = turret_weapon_has_subtype(swp, WP_MISSILE);
	const ship_info* psip = ship_class_of(parent);

	bool search = true;
	if (ship_type_has(psip, Ship::Type_Info_Flags::Turret_tgt_ship_tgt) && aip->target_objnum >= 0) {
		const object* target = &Objects[aip->target_objnum];
		// An object slot can be reused after its object dies. A differing signature shows that the
		// ship's target is gone, and it is then cleared before the normal search.
		if (target->signature == aip->target_signature) {
			if (target->type == OBJ_SHIP && iff_matches_mask(Ships[target->instance].team, enemy_team_mask) &&
			    !target->flags[Object::Object_Flags::Protected]) {
				return aip->target_objnum;
			}
		} else {
			aip->target_objnum = -1;
			aip->target_signature = -1;
		}
	} else if (frand() < 0.8f && aip->target_objnum >= 0 && Use_parent_target) {
		object* target = &Objects[aip->target_objnum];
		if (target->flags[Object::Object_Flags::Protected]) {
			set_target_objnum(aip, -1);
			return -1;
		}
		const bool protected_kind = (target->flags[Object::Object_Flags::Beam_protected] && beam) ||
		                            (target->flags[Object::Object_Flags::Flak_protected] && flak) ||
		                            (target->flags[Object::Object_Flags::Laser_protected] && laser) ||
		                            (target->flags[Object::Object_Flags::Missile_protected] && missile);
		if (!protected_kind && target->type == OBJ_SHIP) {
			const ship_info* tsip = ship_class_of(target);
			vec3d v2e;
			vm_vec_normalized_dir(&v2e, &target->pos, tpos);
			if ((!big_only || ship_type_has(tsip, Ship::Type_Info_Flags::Targeted_by_huge_Ignored_by_small_only)) &&
			    (!tagged_only || ship_is_tagged(target)) && turret_fov_test(turret_subsys, tvec, &v2e, 0.0f)) {
				return aip->target_objnum;
			}
		}
	}
	(void)search;
	const int found = get_nearest_turret_objnum(objnum, turret_subsys, enemy_team_mask, tpos, tvec, current_enemy,
	                                            big_only, small_only, tagged_only, beam, flak, laser, missile);
	if (found >= 0 && Objects[found].flags[Object::Object_Flags::Protected]) {
		return aip->target_objnum;
	}
	return found;
}

// Cosine between the gun's normal and the direction to one enemy subsystem, or -1 when it is
// hidden. With the smart targeting flag, a subsystem outside the turret's cone also gives -1, so
// aifft_find_turret_subsys does not choose it.
float aifft_compute_turret_dot(const object* objp, const object* enemy_objp, const vec3d* abs_gunposp,
                               const ship_subsys* turret_subsysp, ship_subsys* enemy_subsysp)
{
	vec3d pos;
	vm_vec_unrotate(&pos, &enemy_subsysp->system_info->pnt, &enemy_objp->orient);
	vm_vec_add2(&pos, &enemy_objp->pos);
	vec3d dir;
	if (!ship_subsystem_in_sight(enemy_objp, enemy_subsysp, abs_gunposp, &pos, true, nullptr, &dir)) {
		return -1.0f;
	}
	vec3d gvec;
	ship_get_global_turret_info(objp, turret_subsysp->system_info, nullptr, &gvec);
	const float dot = vm_vec_dot(&dir, &gvec);
	if (Ai_info[Ships[objp->instance].ai_index].ai_profile_flags[AI::Profile_Flags::Smart_subsystem_targeting_for_turrets] &&
	    dot <= turret_subsysp->system_info->turret_fov) {
		return -1.0f;
	}
	return dot;
}

// Picks a subsystem of a big or huge enemy for the turret to aim at, by testing a random sample of
// the live ones and not the whole list. Other enemies give null and a dot_out of 0, which the
// caller uses to set its recheck delay.
ship_subsys* aifft_find_turret_subsys(const object* objp, const ship_subsys* ssp, const vec3d* global_gun_pos,
                                      const object* enemy_objp, float* dot_out)
{
	*dot_out = 0.0f;
	Assertion(enemy_objp->type == OBJ_SHIP, "enemy_objp->type == OBJ_SHIP");
	const ship_info* esip = ship_class_of(enemy_objp);
	if (esip == nullptr || !esip->is_big_or_huge() || esip->n_subsystems <= 0) {
		return nullptr;
	}
	ship_subsys* list[Max_aifft_candidates];
	float rank[Max_aifft_candidates];
	int size = 0;
	for (ship_subsys& ss : Ships[enemy_objp->instance].subsys_list) {
		if (size >= Max_aifft_candidates) {
			break;
		}
		if (ss.current_hits <= 0.0f || ss.system_info == nullptr) {
			continue;
		}
		float r;
		switch (ss.system_info->type) {
		case SUBSYSTEM_ENGINE:
		case SUBSYSTEM_SENSORS:
			r = 1.0f;
			break;
		case SUBSYSTEM_TURRET:
			r = 1.2f;
			break;
		case SUBSYSTEM_WEAPONS:
			r = 1.4f;
			break;
		default:
			continue;
		}
		list[size] = &ss;
		rank[size] = r;
		++size;
	}
	if (size == 0) {
		return nullptr;
	}
	// Spreads the tests over the list. With 23 candidates and a limit of 5 the stride is 23 / 5 =
	// 4, and a walk from index 0 tests 0, 4, 8, 12, 16 and 20. The random start lets other
	// subsystems have a turn on later calls.
	const int stride = std::max(size > aifft_max_checks ? size / aifft_max_checks : 1, 1);
	const int offset = util::Random::next(size % stride + 1);
	// A turret that sees more than a half sphere has a negative turret_fov, and a subsystem it can
	// hit may have a negative dot. Subtracting the limit lifts it above zero: a dot of -0.2 with a
	// limit of -0.5 scores 0.3. A refused subsystem scores -0.5 and still loses.
	const float fov_mod = Ai_info[Ships[objp->instance].ai_index]
	                              .ai_profile_flags[AI::Profile_Flags::Smart_subsystem_targeting_for_turrets] &&
	                              ssp->system_info->turret_fov < 0.0f
	                          ? ssp->system_info->turret_fov
	                          : 0.0f;
	ship_subsys* best = nullptr;
	float best_score = 0.0f;
	for (int i = offset; i < size; i += stride) {
		// The rank weighs the kind of subsystem. A weapons subsystem at 0.6 scores 0.84 and beats
		// an engine at 0.8, while scores of zero or less are dropped because best_score starts at
		// 0.
		const float score = (aifft_compute_turret_dot(objp, enemy_objp, global_gun_pos, ssp, list[i]) - fov_mod) * rank[i];
		if (score > best_score) {
			best_score = score;
			best = list[i];
		}
	}
	*dot_out = best_score;
	return best;
}

// ---- Aiming -------------------------------------------------------------------------------------

void ship_get_global_turret_info(const object* objp, const model_subsystem* tp, vec3d* gpos, vec3d* gvec)
{
	// Position and normal of the turret's base submodel; either output may be null. Without a
	// model or instance the ship's centre and the normal turned by the ship stand in.
	const polymodel* pm = parent_model(objp);
	const polymodel_instance* pmi = parent_instance(objp);
	if (pm == nullptr || pmi == nullptr) {
		if (gpos != nullptr) {
			*gpos = objp->pos;
		}
		if (gvec != nullptr) {
			vm_vec_unrotate(gvec, &tp->turret_norm, &objp->orient);
		}
		return;
	}
	if (gpos != nullptr) {
		model_instance_local_to_global_point(gpos, &vmd_zero_vector, pm, pmi, tp->subobj_num, &objp->orient,
		                                     &objp->pos);
	}
	if (gvec != nullptr) {
		model_instance_local_to_global_dir(gvec, &tp->turret_norm, pm, pmi, tp->subobj_num, &objp->orient);
	}
}

// World position of the next firing point, or the average of them, and the direction of fire. With
// use_angles the direction is where the barrel really points and targetp may be null; without it
// the direction runs straight to targetp, which is then required.
void ship_get_global_turret_gun_info(const object* objp, const ship_subsys* ssp, vec3d* gpos, bool avg_origin,
                                     vec3d* gvec, bool use_angles, const vec3d* targetp)
{
	const model_subsystem* tp = ssp->system_info;
	vec3d local = vmd_zero_vector;
	const int n = tp->turret_num_firing_points;
	if (n > 0 && !tp->turret_firing_point.empty()) {
		if (avg_origin) {
			for (int i = 0; i < n && i < static_cast<int>(tp->turret_firing_point.size()); ++i) {
				vm_vec_add2(&local, &tp->turret_firing_point[static_cast<size_t>(i)]);
			}
			vm_vec_scale(&local, 1.0f / static_cast<float>(n));
		} else {
			// Wraps the running position into 0 to n - 1, and the second step repairs negative
			// values: with four points, 5 becomes 1 and -1 becomes 3.
			const int idx = ((ssp->turret_next_fire_pos % n) + n) % n;
			local = tp->turret_firing_point[static_cast<size_t>(std::min(idx, static_cast<int>(tp->turret_firing_point.size()) - 1))];
		}
	}
	const polymodel* pm = parent_model(objp);
	const polymodel_instance* pmi = parent_instance(objp);
	// A turret without a separate barrel submodel uses its base, so one-part turrets work through
	// the same code.
	const int gun_sobj = tp->turret_gun_sobj >= 0 ? tp->turret_gun_sobj : tp->subobj_num;
	vec3d world;
	if (pm != nullptr && pmi != nullptr) {
		model_instance_local_to_global_point(&world, &local, pm, pmi, gun_sobj, &objp->orient, &objp->pos);
	} else {
		vm_vec_unrotate(&world, &local, &objp->orient);
		vm_vec_add2(&world, &objp->pos);
	}
	if (gpos != nullptr) {
		*gpos = world;
	}
	if (gvec == nullptr) {
		return;
	}
	if (use_angles) {
		if (pm != nullptr && pmi != nullptr) {
			model_instance_local_to_global_dir(gvec, &tp->turret_norm, pm, pmi, gun_sobj, &objp->orient);
		} else {
			vm_vec_unrotate(gvec, &tp->turret_norm, &objp->orient);
		}
		vm_vec_normalize_safe(gvec);
		return;
	}
	Assertion(targetp != nullptr, "The targetp parameter must not be null here!");
	if (targetp == nullptr) {
		*gvec = objp->orient.vec.fvec;
		return;
	}
	vm_vec_normalized_dir(gvec, targetp, &world);
}

void turret_ai_update_aim(const ai_info* aip, const object* En_Objp, ship_subsys* ss)
{
	// Between samples the enemy is assumed to fly straight on at its last known velocity, so a
	// target that turns sharply is aimed at wrongly until the next sample.
	if (Missiontime < ss->next_aim_pos_time) {
		vm_vec_scale_add2(&ss->last_aim_enemy_pos, &ss->last_aim_enemy_vel, flFrametime);
		return;
	}
	ss->last_aim_enemy_pos = En_Objp->pos;
	ss->last_aim_enemy_vel = En_Objp->phys_info.vel;
	// The next sample falls at a random moment up to the AI's maximum delay. Mission time counts
	// 65536 to the second, so a maximum of 0.5 gives at most 32768. A maximum of 0 samples again
	// as soon as mission time allows.
	ss->next_aim_pos_time =
	    Missiontime + static_cast<fix>(frand_range(0.0f, aip->ai_turret_max_aim_update_delay) * 65536.0f);
}

// Works out where to shoot: a point on the enemy, then the lead for its motion, then an error for
// a damaged weapon system. With no enemy or no weapon it leaves predicted_enemy_pos untouched.
void aifft_update_predicted_enemy_pos(const object* objp, const ship* shipp, ship_subsys* ss,
                                      const vec3d* global_gun_pos, const vec3d* global_gun_vec, const object* lep,
                                      vec3d* predicted_enemy_pos)
{
	if (lep == nullptr) {
		return;
	}
	// The max keeps a result of -1 from reaching the assertions in get_turret_weapon_wip; the test
	// below then catches the turret without a weapon.
	const weapon_info* wip = get_turret_weapon_wip(&ss->weapons, std::max(turret_select_best_weapon(ss, lep), 0));
	if (turret_select_best_weapon(ss, lep) < 0 || wip == nullptr) {
		return;
	}
	const float strength = ship_get_subsystem_strength(shipp, SUBSYSTEM_WEAPONS);
	const ai_info* aip = &Ai_info[shipp->ai_index];
	turret_ai_update_aim(aip, lep, ss);

	vec3d enemy_point;
	// A chosen subsystem comes first, then a surface point on a big hull, then the plain centre.
	// Subsystem and centre build on the smoothed position from turret_ai_update_aim, so slow AI
	// reactions carry over to them.
	if (ss->targeted_subsys != nullptr && !ss->flags[SSF::No_SS_targeting] && ss->targeted_subsys->system_info != nullptr) {
		vm_vec_unrotate(&enemy_point, &ss->targeted_subsys->system_info->pnt, &lep->orient);
		vm_vec_add2(&enemy_point, &ss->last_aim_enemy_pos);
	} else if (const ship_info* esip = ship_class_of(lep); esip != nullptr && esip->is_big_or_huge()) {
		ai_big_pick_attack_point_turret(lep, ss, global_gun_pos, global_gun_vec, &enemy_point,
		                                ss->system_info->turret_fov,
		                                std::min(wip->max_speed * wip->lifetime, wip->weapon_range));
	} else {
		enemy_point = ss->last_aim_enemy_pos;
	}
	vec3d target_vel = ss->last_aim_enemy_vel;
	if (profile()->flags[AI::Profile_Flags::Use_additive_weapon_velocity]) {
		// Shots that inherit the shooter's motion need less or more lead, so that share of its
		// velocity is taken off the target's and the prediction works with relative motion.
		vm_vec_scale_add2(&target_vel, &objp->phys_info.vel, -wip->vel_inherit_amount);
	}
	const vec3d& g = The_mission.gravity;
	const bool gravity = !fl_near_zero(g.xyz.x) || !fl_near_zero(g.xyz.y) || !fl_near_zero(g.xyz.z);
	if (!gravity || wip->gravity_const == 0.0f) {
		// The skill term grows with the time the enemy has been in range and shrinks with damage:
		// 4 seconds at a strength of 0.5 give 4 * 1.5 / 2 = 3.
		set_predicted_enemy_pos_turret(predicted_enemy_pos, global_gun_pos, objp, &enemy_point, &target_vel,
		                               wip->max_speed, ss->turret_time_enemy_in_range * (1.0f + strength) / 2.0f);
	} else {
		vec3d grav;
		vm_vec_copy_scale(&grav, &g, wip->gravity_const);
		vec3d shoot;
		if (physics_lead_ballistic_trajectory(global_gun_pos, &enemy_point, &target_vel, wip->max_speed, &grav,
		                                      &shoot)) {
			// Here the result marks a direction along the launch vector, not a place the enemy
			// will reach. If no trajectory is found, the caller's start value remains, and
			// ai_turret_execute_behavior compares it with the zero vector before firing.
			vm_vec_scale_add(predicted_enemy_pos, global_gun_pos, &shoot, 1000.0f);
		}
	}
	if (strength < Weapon_SS_Threshold_Turret_Inaccuracy) {
		vec3d r;
		// The seed changes once in 2^18 ticks, which is 4 seconds, so the error is a steady offset
		// and not a jitter from frame to frame. At a strength of 0.5 against a radius of 20 its
		// factor is 0.5 * 1.5 * 20 = 15.
		static_randvec(static_cast<int>(Missiontime >> 18), &r);
		vm_vec_scale_add2(predicted_enemy_pos, &r, (1.0f - strength) * 1.5f * lep->radius);
	}
}

// Turns the gun towards the aim point if the turret may point there. An enemy outside the field of
// view is treated like no enemy. The result does not report success: it tells the caller whether
// shots must leave along the barrel's normal.
bool aifft_rotate_turret(object* objp, ship* shipp, ship_subsys* ss, const vec3d* global_gun_pos,
                         const vec3d* global_gun_vec, const vec3d* predicted_enemy_pos)
{
	polymodel* pm = parent_model(objp);
	polymodel_instance* pmi = parent_instance(objp);
	const bool has_enemy = ss->turret_enemy_objnum >= 0;
	if (pm != nullptr && pmi != nullptr) {
		const auto rest = [&]() {
			// Only turrets with the idle flag go back by themselves, and only after their rotation
			// timestamp runs out; others stay where they last pointed.
			if (ss->system_info->flags[MSF::Turret_reset_idle] && timestamp_elapsed(ss->rotation_timestamp)) {
				model_rotate_gun(objp, pm, pmi, ss, nullptr);
			}
		};
		if (in_lab()) {
			model_rotate_gun(objp, pm, pmi, ss, vm_vec_same(predicted_enemy_pos, &vmd_zero_vector) ? nullptr
			                                                                                        : predicted_enemy_pos);
		} else if (has_enemy) {
			vec3d v2e;
			vm_vec_normalized_dir(&v2e, predicted_enemy_pos, global_gun_pos);
			if (turret_fov_test(ss, global_gun_vec, &v2e, 0.0f)) {
				model_rotate_gun(objp, pm, pmi, ss, predicted_enemy_pos);
			} else {
				rest();
			}
		} else {
			rest();
		}
	}
	(void)shipp;
	return ss->system_info->flags[MSF::Fire_on_normal];
}

// Resolves special settings of rof_scaler and stores the result. A negative value becomes 1, and 0
// becomes the number of firing points, or 1 if there are none. The result is above zero, so
// callers can divide by it.
float get_adjusted_turret_rof(ship_subsys* ss)
{
	if (ss->rof_scaler < 0.0f) {
		ss->rof_scaler = 1.0f;
	} else if (ss->rof_scaler == 0.0f) {
		const int n = ss->system_info->turret_num_firing_points;
		ss->rof_scaler = n > 0 ? static_cast<float>(n) : 1.0f;
	}
	return ss->rof_scaler;
}

// Starts the wait before one bank may fire again, and moves the bank's burst on. It changes
// burst_counter and burst_seed, so turret_fire_weapon copies both before calling it.
void turret_set_next_fire_timestamp(int weapon_num, const weapon_info* wip, ship_subsys* turret, const ai_info* aip,
                                    const WeaponLaunchCurveData& launch_curve_data)
{
	Assertion(weapon_num < MAX_SHIP_WEAPONS, "weapon_num < MAX_SHIP_WEAPONS");
	if (weapon_num < 0 || weapon_num >= MAX_SHIP_WEAPONS) {
		return;
	}
	using LC = weapon_info::WeaponLaunchCurveOutputs;
	const auto curve = [&](LC out) { return wip->weapon_launch_curves.get_output(out, launch_curve_data); };
	ship_weapon* swp = &turret->weapons;
	float wait = 1000.0f;
	const int base_burst = wip->burst_flags[Weapon::Burst_Flags::Num_firepoints_burst_shots]
	                           ? turret->system_info->turret_num_firing_points
	                           : wip->burst_shots + 1;
	// Counts the shots that follow the first. For burst_shots = 2 the base is 3, and a curve
	// factor of 1.5 makes it 4 after truncation, leaving 3. The max turns a factor near zero into
	// no burst.
	const int burst_shots =
	    std::max(static_cast<int>(static_cast<float>(base_burst) * curve(LC::BURST_SHOTS_MULT)) - 1, 0);
	// With two follow-up shots, the counter goes 0, 1, 2: the first two calls set the short burst
	// delay, the third finds the burst used up, sets the full wait and goes back to 0. That makes
	// three shots per burst.
	const bool in_burst = swp->burst_counter[weapon_num] < burst_shots;
	if (in_burst) {
		wait *= wip->burst_delay * curve(LC::BURST_DELAY_MULT);
		++swp->burst_counter[weapon_num];
	} else {
		wait *= wip->min_delay != 0.0f && wip->max_delay != 0.0f ? frand_range(wip->min_delay, wip->max_delay)
		                                                          : wip->fire_wait;
		wait *= curve(LC::FIRE_WAIT_MULT);
		// Starting the counter above zero shortens the next burst, which is how random length
		// works. A new seed is drawn at the same time, so the shots of one burst share a seed.
		swp->burst_counter[weapon_num] = burst_shots > 0 && wip->burst_flags[Weapon::Burst_Flags::Random_length]
		                                     ? util::Random::next(burst_shots)
		                                     : 0;
		swp->burst_seed[weapon_num] = static_cast<int>(util::Random::next());
	}

	const bool fast_burst = wip->burst_flags[Weapon::Burst_Flags::Fast_firing] && burst_shots > 0;
	// Difficulty scaling and jitter apply to the wait between bursts. Fast-firing bursts skip it
	// inside a burst, and weapons with Same_turret_cooldown skip it throughout.
	if (!wip->wi_flags[WIF::Same_turret_cooldown] && !(fast_burst && in_burst)) {
		const bool flak = wip->wi_flags[WIF::Flak];
		const ship* pshipp = &Ships[Objects[turret->parent_objnum].instance];
		const bool player_team = Player_ship != nullptr && pshipp->team == Player_ship->team;
		if (team_vs_team_game()) {
			wait *= (flak ? 0.5f : 1.0f) * aip->ai_ship_fire_delay_scale_friendly;
		} else if (flak) {
			wait *= 0.5f * (player_team ? aip->ai_ship_fire_delay_scale_friendly : aip->ai_ship_fire_delay_scale_hostile);
		} else if (wip->wi_flags[WIF::Huge]) {
			wait *= aip->ai_ship_fire_delay_scale_friendly;
		} else {
			wait *= player_team ? aip->ai_ship_fire_delay_scale_friendly : aip->ai_ship_fire_delay_scale_hostile;
		}
		if (aip->ai_class_autoscale) {
			int n = Num_ai_classes;
			int c = aip->ai_class;
			if (profile()->flags[AI::Profile_Flags::Adjusted_AI_class_autoscale]) {
				n = ai_get_autoscale_index(Num_ai_classes);
				c = ai_get_autoscale_index(aip->ai_class);
			}
			// Weaker AI classes wait longer, in milliseconds. With 5 classes, class 2 adds (5 - 2
			// - 1) * 100 = 200, or 80 for flak, and the top class adds nothing.
			wait += static_cast<float>(n - c - 1) * (flak ? 40.0f : 100.0f);
		}
		// Up to 10% either way keeps turrets that began together from firing in step.
		wait *= frand_range(0.9f, 1.1f);
	}
	// The wait is divided, so a scaler of 2 halves it. The test reads the raw field, and a special
	// value of 0 therefore reaches get_adjusted_turret_rof and is replaced before the division.
	if (turret->rof_scaler != 1.0f && !(in_burst && turret->system_info->flags[MSF::Burst_ignores_RoF_Mult])) {
		wait /= get_adjusted_turret_rof(turret);
	}
	set_turret_weapon_next_fire_stamp(swp, weapon_num, static_cast<int>(wait));
}

// ---- Firing -------------------------------------------------------------------------------------

namespace {

void play_launch_sound(const weapon_info* wip, const ship_subsys* turret, const object* parent, const vec3d* pos)
{
	if (!wip->launch_snd.isValid()) {
		return;
	}
	// The player's own turrets stay silent unless the subsystem is flagged to be heard.
	if (parent == Player_obj && !turret->flags[SSF::Play_sound_for_player]) {
		return;
	}
	game_snd* gs = gamesnd_get_game_sound(wip->launch_snd);
	if (gs != nullptr) {
		snd_play_3d(gs, pos, &View_position);
	}
}

void run_turret_hook(const object* parent, const object* target, int weapon_class, bool primary, object* shot,
                     const char* shot_name = "Weapon")
{
	// Skips building the parameter list for each shot when no script listens.
	if (!scripting::hooks::OnTurretFired->isActive()) {
		return;
	}
	scripting::hooks::OnTurretFired->run(
	    scripting::hooks::WeaponUsedConditions{&Ships[parent->instance], target, {weapon_class}, primary},
	    scripting::hook_param_list(scripting::hook_param("Ship", 'o', const_cast<object*>(parent)),
	                               scripting::hook_param(shot_name, 'o', shot),
	                               scripting::hook_param("Target", 'o', const_cast<object*>(target))));
}

// The class's muzzle effect rides on the turret's gun at the firing point that fired.
void start_turret_muzzle_effect(const object* parent, const ship_subsys* turret, const weapon_info* wip,
                                const object* wobj, int fire_pnt, bool use_radius_curve)
{
	if (!wip->muzzle_effect.isValid()) {
		return;
	}
	particle::ParticleSource* source = particle::ParticleManager::get()->createSource(wip->muzzle_effect);
	if (source == nullptr) {
		return;
	}
	const model_subsystem* tp = turret->system_info;
	// At least 1, because the wrap below divides by it.
	const int n = std::max(tp->turret_num_firing_points, 1);
	const int gun_sobj = tp->turret_gun_sobj >= 0 ? tp->turret_gun_sobj : tp->subobj_num;
	source->setHost(std::make_unique<EffectHostTurret>(parent, gun_sobj, ((fire_pnt % n) + n) % n));
	const weapon& wp = Weapons[wobj->instance];
	float mult = 1.0f;
	if (use_radius_curve && wip->render_type == WRT_LASER) {
		mult = wip->weapon_curves.get_output(weapon_info::WeaponCurveOutputs::LASER_RADIUS_MULT, wp,
		                                     &wp.modular_curves_instance);
	}
	// Radius and velocity are read from the weapon object, so the effect can start only after
	// weapon_create has succeeded.
	source->setTriggerRadius(wobj->radius * mult);
	source->setTriggerVelocity(vm_vec_mag(&wobj->phys_info.vel));
	source->finishCreation();
}

// The ship class's animations of one trigger for this turret: those bound to its submodel and
// those named after the subsystem.
animation::ModelAnimationSet::AnimationList turret_animations(const ship* shipp, const ship_subsys* ss,
                                                              animation::ModelAnimationTriggerType type)
{
	polymodel_instance* pmi = object_get_model_instance(&Objects[shipp->objnum]);
	if (pmi == nullptr || shipp->ship_info_index < 0) {
		return {};
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const model_subsystem* psub = ss->system_info;
	auto anims = sip->animations.getAll(pmi, type, psub->subobj_num);
	anims += sip->animations.get(pmi, type, animation::anim_name_from_subsys(psub));
	return anims;
}

float weapons_strength(const ship* shipp)
{
	return ship_get_subsystem_strength(shipp, SUBSYSTEM_WEAPONS);
}

// Fires the bank's beams and records the turret as the last to fire for each one that starts. A
// beam that cannot start is skipped without ending the rest.
int fire_turret_beams(const weapon_info* wip, ship_subsys* turret, object* parent, object* enemy, int pbank,
                      int burst_seed, int burst_counter, bool lab)
{
	ship* pshipp = &Ships[parent->instance];
	const int weapon_class = static_cast<int>(wip - &Weapon_info[0]);
	int fired = 0;
	for (int shot = 0; shot < wip->shots; ++shot) {
		beam_fire_info fire_info;
		fire_info.accuracy = 1.0f;
		fire_info.beam_info_index = weapon_class;
		fire_info.shooter = parent;
		fire_info.target = enemy;
		fire_info.target_subsys = wip->wi_flags[WIF::Antisubsysbeam] ? turret->targeted_subsys : nullptr;
		fire_info.turret = turret;
		fire_info.bank = pbank;
		fire_info.burst_seed = burst_seed;
		// Numbers beams through the whole burst: with 3 shots per firing, the second beam of the
		// third firing gets 2 * 3 + 1 = 7. It depends on the counter as it stood before the reload
		// was set.
		fire_info.burst_index = burst_counter * wip->shots + shot;
		fire_info.per_burst_rotation = turret->weapons.per_burst_rot;
		fire_info.fire_method = BEAM_FIRE_TURRET;
		// The lab has no enemy, so the beam is sent to the stored aim coordinates instead.
		if (lab) {
			fire_info.fire_method = BEAM_FIRE_TURRET_ORDERED;
			fire_info.bfi_flags |= BFI_FLAG_AT_COORDS;
			fire_info.target_pos1 = turret->last_aim_enemy_pos;
		}
		const int beam_objnum = beam_fire(&fire_info);
		if (beam_objnum < 0) {
			continue;
		}
		++fired;
		pshipp->last_fired_turret = turret;
		turret->last_fired_weapon_info_index = weapon_class;
		turret->turret_last_fired = _timestamp();
		run_turret_hook(parent, enemy, weapon_class, true, &Objects[beam_objnum], "Beam");
	}
	return fired;
}

// Last check of the protection flags before a shot. It covers an enemy that became protected after
// it was chosen; without an enemy there is nothing to refuse.
bool refuse_protected(const object* enemy, const weapon_info* wip, const char* shipname)
{
	if (enemy == nullptr) {
		return false;
	}
	const auto& f = enemy->flags;
	if (wip->is_beam() && f[Object::Object_Flags::Beam_protected]) {
		nprintf(("Warning", "Ship %s is trying to fire beam turret at beam protected ship\n", shipname));
		return true;
	}
	if (wip->wi_flags[WIF::Flak] && f[Object::Object_Flags::Flak_protected]) {
		nprintf(("Warning", "Ship %s is trying to fire flak turret at flak protected ship\n", shipname));
		return true;
	}
	if (wip->subtype == WP_LASER && f[Object::Object_Flags::Laser_protected]) {
		nprintf(("Warning", "Ship %s is trying to fire laser turret at laser protected ship\n", shipname));
		return true;
	}
	if (wip->subtype == WP_MISSILE && f[Object::Object_Flags::Missile_protected]) {
		nprintf(("Warning", "Ship %s is trying to fire missile turret at missile protected ship\n", shipname));
		return true;
	}
	return false;
}

} // namespace

// Fires one bank of one turret at the enemy held on the subsystem. Beams go to fire_turret_beams,
// swarm and corkscrew weapons are queued, and the rest are created here. orig_firing_vec is the
// wanted direction before spread; predicted_pos may be null, in which case flak uses
// flak_range_override.
bool turret_fire_weapon(int weapon_num, ship_subsys* turret, int parent_objnum,
                        const WeaponLaunchCurveData& launch_curve_data, const vec3d* orig_firing_pos,
                        const vec3d* orig_firing_vec, const vec3d* predicted_pos, float flak_range_override,
                        bool play_sound)
{
	weapon_info* wip = get_turret_weapon_wip(&turret->weapons, weapon_num);
	if (wip == nullptr) {
		return false;
	}
	const bool lab = in_lab();
	if (lab) {
		predicted_pos = nullptr;
	}
	object* parent = &Objects[parent_objnum];
	ship* pshipp = &Ships[parent->instance];
	ship_weapon* swp = &turret->weapons;
	const int pbank = weapon_num < MAX_SHIP_PRIMARY_BANKS ? weapon_num : -1;
	const int sbank = weapon_num < MAX_SHIP_PRIMARY_BANKS ? -1 : weapon_num - MAX_SHIP_PRIMARY_BANKS;
	const model_subsystem* tp = turret->system_info;
	const bool salvo = tp->flags[MSF::Turret_salvo];
	// In a salvo the bank's reload is started, and its stamp tested, only at the final firing
	// point. Starting it at the first shot would block the final one.
	const bool last_shot = !salvo || turret->turret_next_fire_pos + 1 == tp->turret_num_firing_points;
	if (!timestamp_elapsed(get_turret_weapon_next_fire_stamp(swp, weapon_num)) && last_shot) {
		return false;
	}
	object* enemy = turret->turret_enemy_objnum >= 0 ? &Objects[turret->turret_enemy_objnum] : nullptr;
	if (refuse_protected(enemy, wip, pshipp->ship_name)) {
		return false;
	}
	const ai_info* paip = &Ai_info[pshipp->ai_index];

	if (check_ok_to_fire(parent_objnum, turret->turret_enemy_objnum, wip, -1, orig_firing_pos)) {
		// Stored before the random spread is added. turret_swarm_fire_from_turret and the facing
		// preference in evaluate_obj_as_target read this intended direction later.
		turret->turret_last_fire_direction = *orig_firing_vec;
		vec3d shot_dir = *orig_firing_vec;
		if (turret->turret_inaccuracy > 0.0f) {
			vm_vec_random_cone(&shot_dir, orig_firing_vec, turret->turret_inaccuracy);
		}
		matrix firing_orient;
		vm_vector_2_matrix_norm(&firing_orient, &shot_dir, nullptr, nullptr);
		// Copied before turret_set_next_fire_timestamp moves the burst on; the beams below need
		// the values that belong to this shot.
		const int burst_seed = swp->burst_seed[weapon_num];
		const int burst_counter = swp->burst_counter[weapon_num];
		if (burst_counter == 0) {
			swp->per_burst_rot += wip->b_info.t5info.per_burst_rot;
			// Takes off one full turn to keep the sum within plus or minus two pi, so precision is
			// not lost over a long mission. One step is enough as long as a single addition is no
			// more than a full turn.
			if (swp->per_burst_rot > PI2) {
				swp->per_burst_rot -= PI2;
			} else if (swp->per_burst_rot < -PI2) {
				swp->per_burst_rot += PI2;
			}
		}
		if (last_shot) {
			turret_set_next_fire_timestamp(weapon_num, wip, turret, paip, launch_curve_data);
		}

		if (wip->is_beam()) {
			if (!lab && !swp->flags[Ship::Weapon_Flags::Beam_Free]) {
				return false;
			}
			fire_turret_beams(wip, turret, parent, enemy, pbank, burst_seed, burst_counter, lab);
			turret->flags.set(SSF::Has_fired);
			return true;
		}
		if (wip->wi_flags[WIF::Swarm] || wip->wi_flags[WIF::Corkscrew]) {
			if (!lab && tp->flags[MSF::Turret_use_ammo]) {
				const bool has = pbank >= 0 ? swp->primary_bank_ammo[pbank] > 0 : ship_secondary_has_ammo(swp, sbank);
				if (!has) {
					return false;
				}
			}
			// Only queues the volley. The missiles themselves are created in
			// turret_swarm_fire_from_turret, so no weapon object exists yet when this returns.
			turret_swarm_set_up_info(parent_objnum, turret, wip, turret->turret_next_fire_pos, pbank, sbank, lab);
			turret->flags.set(SSF::Has_fired);
			return true;
		}

		using LC = weapon_info::WeaponLaunchCurveOutputs;
		// Truncated, so 3 shots with a factor of 0.5 become 1, and a small enough factor gives
		// none.
		const int shots = static_cast<int>(static_cast<float>(wip->shots) *
		                                   wip->weapon_launch_curves.get_output(LC::SHOTS_MULT, launch_curve_data));
		for (int shot = 0; shot < shots; ++shot) {
			if (!lab && tp->flags[MSF::Turret_use_ammo]) {
				const bool no_negative = profile()->flags[AI::Profile_Flags::Prevent_negative_turret_ammo];
				if (pbank >= 0) {
					const int use = salvo ? tp->turret_num_firing_points : 1;
					int& ammo = swp->primary_bank_ammo[pbank];
					if (ammo >= use || (ammo >= 0 && !no_negative)) {
						ammo -= use;
					} else {
						return false;
					}
				} else if (!wip->wi_flags[WIF::SecondaryNoAmmo]) {
					int& ammo = swp->secondary_bank_ammo[sbank];
					// With one round per shot, a count of 0 still allows a shot unless the profile
					// forbids negative ammunition: it drops to -1 and the next try is refused.
					if (ammo > 0 || (ammo == 0 && !no_negative)) {
						--ammo;
					} else {
						return false;
					}
				}
			}
			vec3d firing_pos;
			// Asked again for each shot, because the firing point moves on at the end of the loop
			// and a turret with several barrels alternates.
			ship_get_global_turret_gun_info(parent, turret, &firing_pos, false, nullptr, true, nullptr);
			const int weapon_objnum = weapon_create(&firing_pos, &firing_orient, static_cast<int>(wip - &Weapon_info[0]),
			                                        parent_objnum, -1, true, false, swp, pbank, sbank,
			                                        launch_curve_data);
			if (weapon_objnum >= 0) {
				weapon_set_tracking_info(weapon_objnum, parent_objnum, turret->turret_enemy_objnum, 1,
				                         turret->targeted_subsys);
				object* wobj = &Objects[weapon_objnum];
				weapon& w = Weapons[wobj->instance];
				pshipp->last_fired_turret = turret;
				turret->last_fired_weapon_info_index = w.weapon_info_index;
				turret->turret_last_fired = _timestamp();
				w.target_num = turret->turret_enemy_objnum;
				w.turret_subsys = turret;
				run_turret_hook(parent, enemy, w.weapon_info_index, wip->subtype == WP_LASER, wobj);
				start_turret_muzzle_effect(parent, turret, &Weapon_info[static_cast<size_t>(w.weapon_info_index)], wobj,
				                           turret->turret_next_fire_pos, true);
				if (wip->wi_flags[WIF::Flak]) {
					// The fuse range follows the predicted point, less exactly when the weapon
					// system is damaged. In the lab predicted_pos was cleared above, so the
					// override applies.
					if (predicted_pos != nullptr) {
						flak_pick_range(wobj, &firing_pos, predicted_pos, weapons_strength(pshipp));
					} else {
						flak_set_range(wobj, flak_range_override);
					}
				}
				if (MULTIPLAYER_MASTER) {
					const int idx = ss_index(turret);
					Assertion(idx != -1, "subsys_index != -1");
					if (wip->wi_flags[WIF::Flak]) {
						send_flak_fired_packet(parent_objnum, idx, weapon_objnum, flak_get_range(wobj),
						                       launch_curve_data.distance_to_target, launch_curve_data.target_radius,
						                       launch_curve_data.target_forward_speed);
					} else {
						send_turret_fired_packet(parent_objnum, idx, weapon_objnum,
						                         launch_curve_data.distance_to_target,
						                         launch_curve_data.target_radius,
						                         launch_curve_data.target_forward_speed);
					}
				}
				if (play_sound) {
					play_launch_sound(wip, turret, parent, &firing_pos);
				}
			}
			++turret->turret_next_fire_pos;
		}
		// The loop has moved past the last point used, and the firing loop in
		// ai_turret_execute_behavior adds one after each pass. Taking one off here avoids counting
		// that step twice: two shots from point 0 leave 1, and the caller makes it 2.
		--turret->turret_next_fire_pos;
		if (turret->turret_animation_position == MA_POS_READY) {
			// Extends the ready state by 100 ms with each shot.
			turret->turret_animation_done_time = timestamp(100);
		}
	} else if (!paip->ai_profile_flags[AI::Profile_Flags::Dont_insert_random_turret_fire_delay] && last_shot) {
		// When the shot is not allowed, the whole turret waits 900 to 1100 ms before it tries
		// again, unless the profile turns this delay off.
		turret->turret_next_fire_stamp = timestamp(static_cast<int>(1000.0f * frand_range(0.9f, 1.1f)));
	}
	turret->flags.set(SSF::Has_fired);
	turret_animations(pshipp, turret, animation::ModelAnimationTriggerType::TurretFired)
	    .start(animation::ModelAnimationDirection::FWD, true);
	return true;
}

// Launches one missile of a queued volley. The ship or turret may have changed since it was
// queued, so the parent is checked first and the gun's position and direction are read anew.
void turret_swarm_fire_from_turret(turret_swarm_info* tsi)
{
	if (tsi == nullptr || tsi->parent_objnum < 0 || tsi->parent_objnum >= MAX_OBJECTS ||
	    Objects[tsi->parent_objnum].type != OBJ_SHIP || tsi->turret == nullptr) {
		return;
	}
	object* parent = &Objects[tsi->parent_objnum];
	ship* pshipp = &Ships[parent->instance];
	ship_subsys* turret = tsi->turret;
	if (turret->system_info->flags[MSF::Turret_fixed_fp]) {
		// With fixed firing points the weapon number picks the point, not the running position.
		turret->turret_next_fire_pos = tsi->weapon_num;
	}
	vec3d pos;
	vec3d dir;
	ship_get_global_turret_gun_info(parent, turret, &pos, false, &dir, true, nullptr);
	++turret->turret_next_fire_pos;
	const weapon_info* wip = tsi->weapon_class >= 0 && tsi->weapon_class < weapon_info_size()
	                             ? &Weapon_info[static_cast<size_t>(tsi->weapon_class)]
	                             : nullptr;
	Assertion(wip != nullptr && (wip->wi_flags[WIF::Swarm] || wip->wi_flags[WIF::Corkscrew]),
	          "(Weapon_info[tsi->weapon_class].wi_flags[Weapon::Info_Flags::Swarm]) || "
	          "(Weapon_info[tsi->weapon_class].wi_flags[Weapon::Info_Flags::Corkscrew])");
	if (wip == nullptr) {
		return;
	}
	// Lasers fly along the direction stored when the volley was ordered, and so do non-homing
	// weapons if the profile asks for it. Others leave along the barrel, as homing can correct
	// their course.
	if (wip->subtype == WP_LASER ||
	    (profile()->flags[AI::Profile_Flags::Hack_improve_non_homing_swarm_turret_fire_accuracy] && !is_homing(wip))) {
		dir = turret->turret_last_fire_direction;
	}
	matrix orient;
	vm_vector_2_matrix_norm(&orient, &dir, nullptr, nullptr);
	WeaponLaunchCurveData launch{};
	launch.num_firepoints = turret->system_info->turret_num_firing_points;
	const int weapon_objnum = weapon_create(&pos, &orient, tsi->weapon_class, tsi->parent_objnum, -1, true, false,
	                                        &turret->weapons, tsi->swp_pbank, tsi->swp_sbank, launch);
	if (weapon_objnum < 0) {
		return;
	}
	weapon_set_tracking_info(weapon_objnum, tsi->parent_objnum, tsi->target_objnum, 1, tsi->target_subsys);
	object* wobj = &Objects[weapon_objnum];
	weapon& w = Weapons[wobj->instance];
	w.turret_subsys = turret;
	w.target_num = turret->turret_enemy_objnum;
	pshipp->last_fired_turret = turret;
	turret->last_fired_weapon_info_index = w.weapon_info_index;
	turret->turret_last_fired = _timestamp();
	const object* enemy = turret->turret_enemy_objnum >= 0 ? &Objects[turret->turret_enemy_objnum] : nullptr;
	run_turret_hook(parent, enemy, w.weapon_info_index, wip->subtype == WP_LASER, wobj);
	// The firing position was advanced above, so one is taken off to put the effect at the point
	// that fired.
	start_turret_muzzle_effect(parent, turret, &Weapon_info[static_cast<size_t>(w.weapon_info_index)], wobj,
	                           turret->turret_next_fire_pos - 1, false);
	play_launch_sound(wip, turret, parent, &pos);
	if (MULTIPLAYER_MASTER) {
		const int idx = ss_index(turret);
		Assertion(idx != -1, "subsys_index != -1");
		// Target distance, radius and speed go out as zero, matching the values this function gave
		// to weapon_create.
		send_turret_fired_packet(tsi->parent_objnum, idx, weapon_objnum, 0.0f, 0.0f, 0.0f);
	}
}

// ---- Per frame ----------------------------------------------------------------------------------

bool turret_should_pick_new_target(const ship_subsys* turret)
{
	return timestamp_elapsed(turret->turret_next_enemy_check_stamp);
}

void turret_update_enemy_in_range(ship_subsys* turret, float seconds)
{
	// Kept between 0 and 5 seconds, so a long engagement cannot build up credit that takes ages to
	// lose. It serves as lock time for aspect weapons and as skill in the aim prediction.
	turret->turret_time_enemy_in_range = std::clamp(turret->turret_time_enemy_in_range + seconds, 0.0f, 5.0f);
}

bool turret_should_fire_aspect(const ship_subsys* turret, const weapon_info* wip, bool in_sight)
{
	// The lock time is capped at 5 because the counter stops there; a weapon asking for 8 seconds
	// could otherwise not reach its lock.
	return in_sight && turret->turret_time_enemy_in_range >= std::min(wip->min_lock_time, 5.0f);
}

namespace {

// Leaves the signature alone; users test for a negative number before they look at it.
void drop_enemy(ship_subsys* ss)
{
	ss->turret_enemy_objnum = -1;
}

bool bank_exists(const ship_weapon* swp, int weapon_num)
{
	return weapon_num < MAX_SHIP_PRIMARY_BANKS ? weapon_num < swp->num_primary_banks
	                                           : weapon_num - MAX_SHIP_PRIMARY_BANKS < swp->num_secondary_banks;
}

} // namespace

// One turret's decision for this frame: check that it works, validate the enemy, aim and turn,
// list the banks that could fire, look for a better enemy when the timer says so, then fire.
// Returning early is the normal way to wait. Turning happens before the fire timers are tested, so
// a reloading turret keeps tracking.
void ai_turret_execute_behavior(ship* shipp, ship_subsys* ss)
{
	const bool lab = in_lab();
	if (lab) {
		drop_enemy(ss);
	}
	// Reset before turning. Later a value above 0.01 holds fire for Fire_on_target turrets, while
	// the negative one, meaning not measured, lets them through.
	ss->points_to_target = -1.0f;
	ss->base_rotation_rate_pct = 0.0f;
	ss->gun_rotation_rate_pct = 0.0f;
	ship_weapon* swp = &ss->weapons;
	if ((!lab && !Ai_firing_enabled) || ss->current_hits <= 0.0f || ship_subsys_disrupted(ss) ||
	    (!lab && swp->flags[Ship::Weapon_Flags::Turret_Lock])) {
		return;
	}
	if (turret_select_best_weapon(ss, nullptr) < 0) {
		return;
	}
	if (ss->turret_animation_position == MA_POS_SET) {
		// Waits for the opening animation to finish; only then does the turret count as ready.
		if (!timestamp_elapsed(ss->turret_animation_done_time)) {
			return;
		}
		ss->turret_animation_position = MA_POS_READY;
		ss->turret_animation_done_time = timestamp(200);
	}

	object* lep = nullptr;
	// The signature shows whether the slot still holds the same object. When it does not, the
	// orders to keep that target go too, or the turret would stay tied to an enemy that is gone.
	if (ss->turret_enemy_objnum < 0 || ss->turret_enemy_objnum >= MAX_OBJECTS ||
	    Objects[ss->turret_enemy_objnum].signature != ss->turret_enemy_sig) {
		drop_enemy(ss);
		ss->flags.remove(SSF::Forced_target);
		ss->flags.remove(SSF::Forced_subsys_target);
	} else {
		lep = &Objects[ss->turret_enemy_objnum];
	}
	Assertion((shipp->objnum >= 0) && (shipp->objnum < MAX_OBJECTS), "(shipp->objnum >= 0) && (shipp->objnum < MAX_OBJECTS)");
	object* objp = &Objects[shipp->objnum];
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	const int parent_objnum = shipp->objnum;
	const model_subsystem* tp = ss->system_info;
	const ai_info* paip = &Ai_info[shipp->ai_index];

	vec3d global_gun_pos;
	vec3d global_gun_vec;
	const bool distant = distant_firepoints(ss);
	if (distant) {
		ship_get_global_turret_gun_info(objp, ss, &global_gun_pos, false, &global_gun_vec, true, nullptr);
	} else {
		ship_get_global_turret_info(objp, tp, &global_gun_pos, &global_gun_vec);
	}
	// Zero stands for no aim point. Both the lab rotation and the fire test below compare with it.
	vec3d predicted_enemy_pos = vmd_zero_vector;
	if (lab) {
		predicted_enemy_pos = ss->last_aim_enemy_pos;
	} else {
		aifft_update_predicted_enemy_pos(objp, shipp, ss, &global_gun_pos, &global_gun_vec, lep, &predicted_enemy_pos);
	}
	const bool use_angles = aifft_rotate_turret(objp, shipp, ss, &global_gun_pos, &global_gun_vec, &predicted_enemy_pos);

	// Clients turn their turrets; only the master decides to fire.
	if ((Game_mode & GM_MULTIPLAYER) && !MULTIPLAYER_MASTER) {
		return;
	}
	if (tp->flags[MSF::Fire_on_target] && ss->points_to_target >= 0.0f && ss->points_to_target > 0.01f) {
		return;
	}
	// Stops the whole turret, while the stamps tested in the loop below stop single banks.
	if (!timestamp_elapsed(ss->turret_next_fire_stamp)) {
		return;
	}

	// Used when there is no enemy, so the launch curves still get a plausible distance.
	float base_dist_to_enemy = 500.0f;
	float dist_to_enemy = 500.0f;
	vec3d v2e;
	vm_vec_normalized_dir(&v2e, &predicted_enemy_pos, &global_gun_pos);
	if (lep != nullptr) {
		base_dist_to_enemy = std::max(vm_vec_normalized_dir(&v2e, &predicted_enemy_pos, &global_gun_pos), 0.0f);
		dist_to_enemy = base_dist_to_enemy;
		if (!profile()->flags[AI::Profile_Flags::Turrets_ignore_target_radius]) {
			// Range is measured to the surface: a hull of radius 400 with its aim point at 1000
			// counts as 600 away. The launch curves get the unreduced distance.
			dist_to_enemy = std::max(dist_to_enemy - lep->radius, 0.0f);
		}
	}
	const int num_ships_nearby =
	    Turret_fighters.count(iff_get_attackee_mask(obj_team(objp)), &global_gun_pos, 1500.0f);
	WeaponLaunchCurveData launch;
	launch.num_firepoints = tp->turret_num_firing_points;
	launch.distance_to_target = base_dist_to_enemy;
	launch.target_radius = lep != nullptr ? lep->radius : 0.0f;
	launch.target_forward_speed = lep != nullptr ? lep->phys_info.fspeed : 0.0f;

	int valid_weapons[MAX_SHIP_WEAPONS];
	int num_valid = 0;
	bool we_did_non_spawning_logic = false;
	bool tentative_return = false;
	float barrel_length = -1.0f;
	const bool tagged_turret = swp->flags[Ship::Weapon_Flags::Tagged_Only];
	for (int i = 0; i < MAX_SHIP_WEAPONS; ++i) {
		// Without Use_multiple_guns the first bank that passes wins, so lower bank numbers have
		// priority.
		if (num_valid > 0 && !tp->flags[MSF::Use_multiple_guns]) {
			break;
		}
		if (!bank_exists(swp, i)) {
			continue;
		}
		const weapon_info* wip = get_turret_weapon_wip(swp, i);
		if (wip == nullptr || !timestamp_elapsed(get_turret_weapon_next_fire_stamp(swp, i))) {
			continue;
		}
		if (wip->wi_flags[WIF::Spawn] && !wip->wi_flags[WIF::Smart_spawn] && !lab) {
			// Plain spawn weapons need no target. They fire when three hostile fighters or bombers
			// are within 1500, and with two on one frame in ten; otherwise the bank or turret
			// waits a second before it looks again.
			if (num_ships_nearby >= 3 || (num_ships_nearby == 2 && frand() < 0.1f)) {
				turret_fire_weapon(i, ss, parent_objnum, launch, &global_gun_pos, &ss->turret_last_fire_direction,
				                   nullptr, 100.0f, true);
			} else if (tp->flags[MSF::Use_multiple_guns]) {
				set_turret_weapon_next_fire_stamp(swp, i, 1000);
			} else {
				ss->turret_next_fire_stamp = timestamp(1000);
			}
			continue;
		}
		// Marks that a normal bank was ready this frame, even if it is turned down below. Without
		// it the function ends before it drops or seeks an enemy, so a turret that is merely
		// reloading keeps its target.
		we_did_non_spawning_logic = true;
		if (wip->is_beam() && !lab && !swp->flags[Ship::Weapon_Flags::Beam_Free]) {
			// Means that the bank was turned down by a rule and not by distance. If no bank is
			// left, the function then ends without a search in this frame.
			tentative_return = true;
			continue;
		}
		if (!lab && lep == nullptr) {
			continue;
		}
		float range;
		float min_range;
		if (wip->wi_flags[WIF::Local_ssm]) {
			range = wip->lssm_lock_range;
			min_range = 0.0f;
		} else {
			range = std::min(wip->lifetime * wip->max_speed, wip->weapon_range);
			min_range = wip->weapon_min_range;
		}
		if (wip->is_beam() && Nebula_sec_range && shipp->tag_left <= 0.0f && shipp->level2_tag_left <= 0.0f) {
			// In a nebula, beams reach 80% as far, so 1000 becomes 800, unless the firing ship
			// itself is tagged.
			range *= 0.8f;
		}
		// Negative means not worked out yet, so the model is looked up at most once per call. Only
		// turrets that aim from their firing point get a length, as the muzzle may already be
		// beyond a very close enemy.
		if (barrel_length < 0.0f) {
			barrel_length = 0.0f;
			const polymodel* pm = parent_model(objp);
			if (distant && pm != nullptr && tp->turret_gun_sobj >= 0 && tp->turret_gun_sobj < pm->n_models) {
				barrel_length = 2.0f * pm->submodel[tp->turret_gun_sobj].rad;
			}
		}
		if (dist_to_enemy < barrel_length) {
			continue;
		}
		if (!lab && (dist_to_enemy < min_range || dist_to_enemy > range)) {
			continue;
		}
		if (lep != nullptr) {
			const ship_info* esip = ship_class_of(lep);
			const bool huge_type = ship_type_has(esip, Ship::Type_Info_Flags::Targeted_by_huge_Ignored_by_small_only);
			// Huge weapons need a ship of a huge type or one without a type. Asteroids and weapons
			// have no ship class and are refused here.
			if (wip->wi_flags[WIF::Huge] && !(esip != nullptr && (esip->class_type < 0 || huge_type))) {
				tentative_return = true;
				continue;
			}
			if (wip->wi_flags[WIF::Small_only] && huge_type) {
				tentative_return = true;
				continue;
			}
			const bool tagged_only = wip->wi_flags[WIF::Tagged_only] || tagged_turret;
			if (lep->type == OBJ_SHIP) {
				if (lep->flags[Object::Object_Flags::Protected]) {
					tentative_return = true;
					// Full protection holds for any bank, so there is no point in trying the
					// others; the checks below depend on the weapon and only skip one.
					break;
				}
				const auto& f = lep->flags;
				if ((f[Object::Object_Flags::Beam_protected] && wip->is_beam()) ||
				    (f[Object::Object_Flags::Flak_protected] && wip->wi_flags[WIF::Flak]) ||
				    (f[Object::Object_Flags::Laser_protected] && wip->subtype == WP_LASER) ||
				    (f[Object::Object_Flags::Missile_protected] && wip->subtype == WP_MISSILE) ||
				    (tagged_only && !ship_is_tagged(lep)) || !weapon_target_satisfies_lock_restrictions(wip, lep)) {
					tentative_return = true;
					continue;
				}
			} else if (tagged_only &&
			           (lep->type != OBJ_WEAPON || profile()->flags[AI::Profile_Flags::Strict_turret_tagged_only_targeting])) {
				tentative_return = true;
				continue;
			}
		}
		valid_weapons[num_valid++] = i;
	}

	if (!we_did_non_spawning_logic) {
		return;
	}
	if (num_valid == 0) {
		// No bank can reach the enemy, so it is let go and a new one can be found. A forced target
		// is kept however long it stays out of reach.
		if (!ss->flags[SSF::Forced_target]) {
			drop_enemy(ss);
			ss->turret_time_enemy_in_range = 0.0f;
		}
		if (tentative_return) {
			return;
		}
	}
	// A destroyed subsystem ends both orders, so the turret is free to choose for itself again.
	if (ss->flags[SSF::Forced_subsys_target] && ss->targeted_subsys != nullptr && ss->targeted_subsys->current_hits <= 0.0f) {
		ss->flags.remove(SSF::Forced_subsys_target);
		ss->flags.remove(SSF::Forced_target);
	}

	if (turret_should_pick_new_target(ss) && !ss->scripting_target_override && !ss->flags[SSF::Forced_target]) {
		const int objnum = find_turret_enemy(ss, parent_objnum, &global_gun_pos, &global_gun_vec, ss->turret_enemy_objnum);
		if (objnum >= 0) {
			const bool had_enemy = ss->turret_enemy_objnum >= 0;
			ss->turret_enemy_objnum = objnum;
			ss->turret_enemy_sig = Objects[objnum].signature;
			ss->targeted_subsys = nullptr;
			if (!had_enemy) {
				// The check timer stays due, so the next frame searches again and sets it.
				return;
			}
		} else {
			drop_enemy(ss);
		}
		const float recheck = profile()->turret_target_recheck_time;
		float delay;
		if (ss->turret_enemy_objnum >= 0) {
			float dot = 1.0f;
			const object* enemy = &Objects[ss->turret_enemy_objnum];
			if (enemy->type == OBJ_SHIP && !ss->flags[SSF::No_SS_targeting]) {
				ss->targeted_subsys = aifft_find_turret_subsys(objp, ss, &global_gun_pos, enemy, &dot);
			}
			// Good aim means a longer stay. With a recheck time of 2000, a dot of 0.5 or less
			// gives 1000 + 1000 = 2000 ms and a dot of 1 gives 3000. Small ships get a dot of 0
			// from aifft_find_turret_subsys and so the shorter time.
			delay = std::max(dot, 0.5f) * recheck + recheck / 2.0f;
		} else {
			delay = recheck * frand_range(0.9f, 1.1f);
		}
		ss->turret_next_enemy_check_stamp = timestamp(static_cast<int>(delay));
	}

	if (ss->turret_enemy_objnum >= 0) {
		object* enemy = &Objects[ss->turret_enemy_objnum];
		const bool dock_goal = paip->mode == AIM_DOCK && paip->goal_objnum == ss->turret_enemy_objnum;
		// Docked ships, the ship it is about to dock with and protected objects must not be shot,
		// even if they were chosen by order.
		if (dock_check_find_docked_object(objp, enemy) || dock_goal || enemy->flags[Object::Object_Flags::Protected]) {
			drop_enemy(ss);
			return;
		}
		lep = enemy;
	} else if (!lab) {
		// An idle turret checks its weapons about twice a second, which saves the bank loop on the
		// frames between.
		if (timestamp_until(ss->turret_next_fire_stamp) < 500) {
			ss->turret_next_fire_stamp = timestamp(500);
		}
		return;
	}

	const bool in_fov = turret_fov_test(ss, &global_gun_vec, &v2e, 0.0f);
	if (!lab && !(in_fov && num_valid > 0 && !vm_vec_same(&predicted_enemy_pos, &vmd_zero_vector))) {
		if (!ss->flags[SSF::Forced_target]) {
			drop_enemy(ss);
			ss->turret_time_enemy_in_range = 0.0f;
		}
		return;
	}

	bool something_was_ok_to_fire = false;
	const bool salvo = tp->flags[MSF::Turret_salvo];
	// A salvo fires the first valid bank once per firing point; otherwise each valid bank fires
	// once.
	const int passes = salvo ? tp->turret_num_firing_points : num_valid;
	if (salvo) {
		ss->turret_next_fire_pos = 0;
	}
	gamesnd_id last_sound;
	bool first_pass = true;
	for (int pass = 0; pass < passes && num_valid > 0; ++pass) {
		const int weapon_num = salvo ? valid_weapons[0] : valid_weapons[pass];
		const weapon_info* wip = get_turret_weapon_wip(swp, weapon_num);
		// Plays a sound on the first pass and whenever it differs from the one before, so a salvo
		// does not stack the same sound many times over.
		const bool play_sound = first_pass || wip->launch_snd.value != last_sound.value;
		first_pass = false;
		last_sound = wip->launch_snd;
		if (tp->flags[MSF::Turret_fixed_fp]) {
			// Gives each bank its own barrel, primaries first: with 2 primary banks, secondary
			// bank 1 uses point 1 + 2 = 3.
			ss->turret_next_fire_pos = weapon_num < MAX_SHIP_PRIMARY_BANKS
			                               ? weapon_num
			                               : weapon_num - MAX_SHIP_PRIMARY_BANKS + swp->num_primary_banks;
		}
		// Read again on each pass, since the firing point has moved. Without use_angles the
		// direction returned runs to the target itself, so the dot below is about 1 and the sight
		// test passes.
		ship_get_global_turret_gun_info(objp, ss, &global_gun_pos, false, &global_gun_vec, use_angles,
		                                &predicted_enemy_pos);
		const float dist = vm_vec_normalized_dir(&v2e, &predicted_enemy_pos, &global_gun_pos);
		const float dot = vm_vec_dot(&v2e, &global_gun_vec);
		const bool heat = wip->wi_flags[WIF::Homing_heat];
		const bool in_sight = profile()->flags[AI::Profile_Flags::Use_only_single_fov_for_turrets] ||
		                      (heat ? dot > 0.7f : dot > 0.8f);

		bool ok_to_fire = false;
		if (!is_homing(wip)) {
			// At very short range the sight test is waived, because small offsets there make large
			// angles.
			if (dist < 75.0f || in_sight) {
				turret_update_enemy_in_range(ss, 2.0f * wip->fire_wait);
				ok_to_fire = true;
			}
		} else if (heat) {
			if (dist < 50.0f || in_sight) {
				turret_update_enemy_in_range(ss, 2.0f * wip->fire_wait);
				ok_to_fire = true;
			}
		} else if (wip->wi_flags[WIF::Homing_aspect] || wip->wi_flags[WIF::Homing_javelin]) {
			if (dist < 50.0f || in_sight) {
				turret_update_enemy_in_range(ss, 2.0f * wip->fire_wait);
			}
			// Firing needs both a current view and enough time in range, so being within 50 builds
			// up time but does not launch by itself. Each pass in view adds twice fire_wait.
			ok_to_fire = turret_should_fire_aspect(ss, wip, in_sight);
			if (ok_to_fire && wip->wi_flags[WIF::Homing_javelin]) {
				ok_to_fire = lep != nullptr && lep->type == OBJ_SHIP &&
				             ship_get_closest_subsys_in_sight(&Ships[lep->instance], SUBSYSTEM_ENGINE,
				                                              &global_gun_pos) != nullptr;
			}
		}

		if (ok_to_fire && tp->flags[MSF::Turret_hull_check]) {
			vec3d end;
			// Checks the line of fire from the muzzle over one ship radius against the parent's
			// own model, so the turret does not shoot through its hull.
			vm_vec_scale_add(&end, &global_gun_pos, &global_gun_vec, objp->radius);
			mc_info mc;
			mc.model_instance_num = shipp->model_instance_num;
			mc.model_num = Ship_info[static_cast<size_t>(shipp->ship_info_index)].model_num;
			mc.orient = &objp->orient;
			mc.pos = &objp->pos;
			mc.p0 = &global_gun_pos;
			mc.p1 = &end;
			mc.flags = MC_TEST_MODEL | MC_RAY;
			if (model_collide(&mc) != 0) {
				ok_to_fire = false;
			}
		}
		// The first chance to fire starts the animation. Turrets with Turret_anim_wait hold fire
		// until it is done; others shoot while it plays.
		if (ok_to_fire && ss->turret_animation_position == MA_POS_NOT_SET) {
			const auto anims = turret_animations(shipp, ss, animation::ModelAnimationTriggerType::TurretFiring);
			if (anims.start(animation::ModelAnimationDirection::FWD)) {
				ss->turret_animation_done_time = timestamp(anims.getTime());
				ss->turret_animation_position = MA_POS_SET;
			}
		}
		if (ok_to_fire && tp->flags[MSF::Turret_anim_wait] && ss->turret_animation_position != MA_POS_READY) {
			ok_to_fire = false;
		}

		if (ok_to_fire) {
			something_was_ok_to_fire = true;
			// use_angles means that the shot leaves along the barrel; otherwise it goes straight
			// at the aim point, even if the barrel has not caught up.
			vec3d dir = lab || use_angles ? global_gun_vec : v2e;
			if (lab && tp->turret_gun_sobj != tp->subobj_num) {
				ship_get_global_turret_gun_info(objp, ss, &global_gun_pos, false, &dir, true, nullptr);
				vm_vec_scale_add(&predicted_enemy_pos, &global_gun_pos, &dir, 500.0f);
			}
			if (wip->wi_flags[WIF::Flak]) {
				flak_jitter_aim(&dir, dist, weapons_strength(shipp), wip);
			}
			turret_fire_weapon(weapon_num, ss, parent_objnum, launch, &global_gun_pos, &dir, &predicted_enemy_pos,
			                   100.0f, play_sound);
		} else {
			// Time in range falls twice as fast as it rises: with a fire_wait of 0.5, a good pass
			// adds 1 second and a bad one takes 2, so a lock is soon lost.
			turret_update_enemy_in_range(ss, -4.0f * wip->fire_wait);
			if (tp->flags[MSF::Use_multiple_guns]) {
				set_turret_weapon_next_fire_stamp(swp, weapon_num, 500);
			} else {
				ss->turret_next_fire_stamp = timestamp(500);
			}
			if (salvo && pass == passes - 1) {
				// A salvo's reload is started by its final shot. If that shot is held back, it is
				// started here, or the bank would be ready again too soon.
				turret_set_next_fire_timestamp(weapon_num, wip, ss, paip, launch);
			}
		}
		++ss->turret_next_fire_pos;
	}

	if (something_was_ok_to_fire) {
		// Tested first because turret_fire_weapon may have set a longer wait, which must stand.
		if (timestamp_elapsed(ss->turret_next_fire_stamp)) {
			int soonest = 0;
			for (int i = 0; i < MAX_SHIP_WEAPONS; ++i) {
				const int stamp = get_turret_weapon_next_fire_stamp(swp, i);
				// Stamps of 1 or less and those already past do not count. With banks due in 800
				// and 300 ms the turret sleeps for 300; if none is pending it looks again in 100.
				if (stamp <= 1 || timestamp_elapsed(stamp)) {
					continue;
				}
				if (soonest == 0 || timestamp_until(stamp) < timestamp_until(soonest)) {
					soonest = stamp;
				}
			}
			ss->turret_next_fire_stamp = soonest != 0 ? soonest : timestamp(100);
		}
	} else if (tp->flags[MSF::Turret_only_target_if_can_fire]) {
		// Lets go of an enemy that no bank could shoot at, so the turret is free to pick one it
		// can hit.
		if (!ss->flags[SSF::Forced_target]) {
			drop_enemy(ss);
		}
		ss->turret_time_enemy_in_range = 0.0f;
	}
}

// ---- Console ------------------------------------------------------------------------------------

DCF(lethality_range, "N for modifying range: 1 / (1+N) at 100")
{
	// Changes how strongly lethality pulls fire in evaluate_obj_as_target; 0 switches the effect
	// off.
	dc_stuff_float(&Lethality_range_const);
}

DCF(use_parent_target, "Sets or toggles the boolean: Use_parent_target")
{
	dc_boolean_command("use_parent_target", "Use_parent_target", &Use_parent_target);
}

DCF(mf, "Adjusts the maximum number of tries an AI may do when trying to pick a subsystem to attack (Default is 5)")
{
	dc_stuff_int(&aifft_max_checks);
	// Zero would divide by zero in the stride of aifft_find_turret_subsys, so anything below 1 is
	// replaced by the default.
	if (aifft_max_checks <= 0) {
		dc_printf("Value must be a non-negative, non-zero integer\n");
		dc_printf("aifft_max_checks set to default value of 5\n");
		aifft_max_checks = 5;
	}
}

DCF(nebula_sec_range, "Sets or toggles the boolean: Nebula_sec_range")
{
	// Switches the shorter beam range applied in ai_turret_execute_behavior.
	dc_boolean_command("nebula_sec_range", "Nebula_sec_range", &Nebula_sec_range);
}
