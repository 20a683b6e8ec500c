// Child weapons and beams released when a weapon detonates, or periodically while it flies.

#include <algorithm>
#include <unordered_map>

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "ship/ship.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

namespace {
// Signatures each parent has handed to its children so far: periodic spawns go on from there.
std::unordered_map<int, int> Children_spawned;
} // namespace

// A negative spawn_index_override means detonation: the spawn types without an interval release
// their children. A value of 0 or more is a periodic spawn that starts at that slot.
void spawn_child_weapons(object* objp, int spawn_index_override)
{
	Assertion(objp->type == OBJ_WEAPON || objp->type == OBJ_BEAM,
	          "spawn_child_weapons() doesn't make sense for non-weapon non-beam objects; get a coder!\n");
	if (objp->type != OBJ_WEAPON && objp->type != OBJ_BEAM) {
		return;
	}
	if (objp->instance < 0 || (objp->type == OBJ_WEAPON && objp->instance >= MAX_WEAPONS) ||
	    (objp->type == OBJ_BEAM && objp->instance >= MAX_BEAMS)) {
		UNREACHABLE("spawn_child_weapons() called with an object with an instance of %d; get a coder!\n",
		            objp->instance);
		return;
	}
	weapon* wp = objp->type == OBJ_WEAPON ? &Weapons[objp->instance] : nullptr;
	const int parent_class = wp != nullptr ? wp->weapon_info_index : Beams[objp->instance].weapon_info_index;
	if (parent_class < 0 || parent_class >= weapon_info_size()) {
		UNREACHABLE("Invalid weapon_info_index of %d; get a coder!\n", parent_class);
		return;
	}
	const weapon_info& pwip = Weapon_info[parent_class];
	const int parent_num = objp->parent;
	ship* parent_shipp = nullptr;
	if (parent_num >= 0) {
		// A differing signature means the parent's object slot now belongs to another object, so
		// nothing is spawned. A parent number below 0 passes, and the children are then released
		// without a parent ship.
		if (Objects[parent_num].signature != objp->parent_sig) {
			mprintf(("Warning: Parent of spawn weapon does not exist.  Not spawning.\n"));
			return;
		}
		if (Objects[parent_num].type == OBJ_SHIP && Objects[parent_num].instance >= 0) {
			parent_shipp = &Ships[Objects[parent_num].instance];
		}
	}

	// Children take the signatures behind their parent's, the block weapon creation kept free:
	// they start after the parent's own and never run past the block, so no child shares a
	// signature with its parent or with another object.
	const bool network = (Game_mode & GM_MULTIPLAYER) != 0;
	const int saved_signature = Object_next_signature;
	const int block = std::max(pwip.maximum_children_spawned, 0);
	// The map gains an entry for each new parent signature, so it is emptied once it passes 4096
	// entries.
	if (Children_spawned.size() > 4096) {
		Children_spawned.clear();
	}
	int& handed_out = Children_spawned[objp->signature];
	if (network) {
		// A parent with signature 100 that has handed out 2 gives its next child 103. With a block
		// of 5 the children use 101 to 105.
		Object_next_signature = objp->signature + 1 + handed_out;
	}

	const bool detonation = spawn_index_override < 0;
	const int start = detonation ? 0 : spawn_index_override;
	const float count_mult =
	    wp != nullptr
	        ? pwip.weapon_curves.get_output(weapon_info::WeaponCurveOutputs::SPAWN_COUNT_MULT, *wp, &wp->modular_curves_instance)
	        : 1.0f;
	for (int slot = start; slot < pwip.num_spawn_weapons_defined && slot < MAX_SPAWN_TYPES_PER_WEAPON; ++slot) {
		const auto& si = pwip.spawn_info[slot];
		// Types with an interval of at least 0.1 release their children in flight, so a detonation
		// passes over them.
		if (detonation && si.spawn_interval >= 0.1f) {
			continue;
		}
		int count = si.spawn_count;
		// With a chance below 1, each child is rolled on its own: a count of 5 at 0.5 can give
		// anything from 0 to 5.
		if (si.spawn_chance < 1.0f) {
			count = 0;
			for (int i = 0; i < si.spawn_count; ++i) {
				count += frand() < si.spawn_chance ? 1 : 0;
			}
		}
		// The curve factor is applied after the rolls and the fraction is dropped: 3 children at
		// 1.5 make 4.
		count = static_cast<int>(static_cast<float>(count) * count_mult);
		const int child_class = si.spawn_wep_index;
		if (child_class < 0 || child_class >= weapon_info_size()) {
			continue;
		}
		const weapon_info& cwip = Weapon_info[child_class];
		for (int j = 0; j < count; ++j) {
			if (network && block > 0 && handed_out >= block) {
				break;
			}
			const vec3d& fvec = objp->orient.vec.fvec;
			vec3d dir;
			// In multiplayer the direction is seeded with the parent's signature and the child's
			// number, so machines that agree on both compute the same cone direction. Single
			// player uses ordinary random numbers.
			if (network) {
				if (si.spawn_min_angle > 0.0f) {
					static_rand_cone(objp->signature + j, &dir, &fvec, si.spawn_min_angle, si.spawn_angle);
				} else {
					static_rand_cone(objp->signature + j, &dir, &fvec, si.spawn_angle);
				}
			} else if (si.spawn_min_angle > 0.0f) {
				vm_vec_random_cone(&dir, &fvec, si.spawn_min_angle, si.spawn_angle);
			} else {
				vm_vec_random_cone(&dir, &fvec, si.spawn_angle);
			}
			vec3d pos;
			// Children start on the parent's bounding sphere, pushed out along their own
			// direction.
			vm_vec_scale_add(&pos, &objp->pos, &dir, objp->radius);
			int child = -1;
			if (cwip.wi_flags[Weapon::Info_Flags::Beam]) {
				beam_fire_info fi;
				fi.beam_info_index = child_class;
				fi.accuracy = 0.000001f;
				fi.shooter = objp;
				fi.turret = nullptr;
				if (cwip.wi_flags[Weapon::Info_Flags::Inherit_parent_target] && wp != nullptr &&
				    wp->homing_object != nullptr && wp->homing_object != &obj_used_list) {
					fi.target = wp->homing_object;
				}
				fi.target_pos1 = fi.target_pos2 = pos;
				fi.bfi_flags = BFI_FLAG_AT_COORDS | BFI_FLAG_FLOATING;
				fi.starting_pos = objp->pos;
				fi.team = static_cast<char>(wp != nullptr ? wp->team : Beams[objp->instance].team);
				fi.fire_method = BEAM_FIRE_SPAWNED;
				fi.burst_index = j;
				fi.per_burst_rotation = cwip.b_info.t5info.per_burst_rot;
				beam_fire(&fi);
				++handed_out;
				continue;
			}
			matrix orient;
			vm_vector_2_matrix(&orient, &dir, &objp->orient.vec.uvec, &objp->orient.vec.rvec);
			const bool locked = wp != nullptr && wp->weapon_flags[Weapon::Weapon_Flags::Locked_when_fired];
			child = weapon_create(&pos, &orient, child_class, OBJ_INDEX(objp), -1, locked, true);
			// Counted before the result is checked, so a child that could not be created still
			// uses up a place in the block.
			++handed_out;
			if (child < 0) {
				continue;
			}
			if (cwip.wi_flags[Weapon::Info_Flags::Inherit_parent_target] && wp != nullptr &&
			    wp->homing_object != nullptr && wp->homing_object != &obj_used_list) {
				weapon_set_tracking_info(child, OBJ_INDEX(objp), wp->target_num, 1, wp->homing_subsys);
			}
			// Spreads the lifetime evenly around its normal value. With v at 0.3 the factor runs
			// from 0.7 at r = 0 to 1.3 at r = 1; the floor of 0.01 keeps a large v from giving a
			// zero or negative life.
			const float r = network ? static_randf(objp->signature + j) : frand();
			const float v = cwip.lifetime_variation_factor_when_child;
			Weapons[Objects[child].instance].lifeleft *= std::max(0.01f, r * 2.0f * v + (1.0f - v));
			// A remote child without a parent ship has no one to detonate it: no bookkeeping.
			if (cwip.wi_flags[Weapon::Info_Flags::Remote] && parent_shipp != nullptr) {
				parent_shipp->weapons.detonate_weapon_time = timestamp(500);
				++parent_shipp->weapons.remote_detonaters_active;
			}
		}
		if (!detonation) {
			break;
		}
	}
	if (network) {
		// Puts the global counter back, so objects created afterwards continue the normal
		// numbering instead of the parent's block.
		Object_next_signature = saved_signature;
	}
}
