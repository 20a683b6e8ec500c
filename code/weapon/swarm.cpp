/*
 * Steers weaving missiles and spaces out the launches of volleys, for ships and for turrets. A
 * missile keeps a target point and a sideways offset for one leg of flight, and each frame it
 * turns towards their sum; new_leg() picks both afresh when the leg's timestamp runs out. A ship's
 * volley is a counter and a bank in the ship itself, while a turret's volley is a record in the
 * shared pool Turret_swarm_info. Turrets hold indices into that pool and the ship holds the total,
 * so the record, the turret's list and both counts have to change together.
 */
#include "weapon/swarm.h"

#include <cmath>

#include "ai/ai.h"
#include "ai/aiturret.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

turret_swarm_info Turret_swarm_info[MAX_TURRET_SWARM_INFO];
int Turret_swarm_validity_next_check_time = 0;

namespace {

// A missile covering under 2 m per leg would ask for a 90 degree offset, whose tangent puts the
// steering point practically at infinity; slow missiles weave no wider than this.
constexpr float Max_zig_angle = PI / 4.0f;

bool swarm_class(const weapon_info& wip)
{
	return wip.wi_flags[Weapon::Info_Flags::Swarm];
}

// Turns a stored class number into its entry, or nullptr for -1 and anything else out of range, so
// callers can test one pointer.
const weapon_info* class_of(int weapon_class)
{
	return weapon_class >= 0 && weapon_class < weapon_info_size() ? &Weapon_info[static_cast<size_t>(weapon_class)]
	                                                             : nullptr;
}

// Clears the flags too, so SWARM_INFO_USED has to be set after this call, not before. Only
// weapon_num outlives the reset.
void reset_record(turret_swarm_info& tsi)
{
	const int weapon_num = tsi.weapon_num;
	tsi = turret_swarm_info{};
	tsi.weapon_num = weapon_num;
}

// Moves the used entries of a turret's volley list to the front, keeping their order.
void compact_turret_entries(ship_subsys* ss)
{
	// The list must have no gaps, because turret_swarm_num doubles as the place where the next
	// volley is appended. Entries 4, -1, 7 become 4, 7, -1.
	int* e = ss->turret_swarm_info_index;
	int k = 0;
	for (int j = 0; j < MAX_TURRET_SWARM_PER_TURRET; ++j) {
		if (e[j] != -1) {
			e[k++] = e[j];
		}
	}
	for (; k < MAX_TURRET_SWARM_PER_TURRET; ++k) {
		e[k] = -1;
	}
}

// Chooses how long the next leg lasts, what it aims at and how far to the side. Without a homing
// object, or while the missile is too young, current_target stays as it was, which for a fresh
// missile is the point far ahead set by swarm_create().
void new_leg(object* objp, swarm_info* swarmp, const weapon& wp, const weapon_info& wip, const object* hobjp)
{
	// With frand() between 0 and 1 a leg lasts 300 to 500 ms.
	const int zig_zag_time = static_cast<int>(400.0f + 2.0f * 100.0f * (frand() - 0.5f));
	swarmp->change_timestamp = timestamp(zig_zag_time);
	// Mission time is 16.16 fixed point, so dividing by 65536 gives seconds.
	const float missile_age = static_cast<float>(Missiontime - wp.creation_time) / 65536.0f;

	if (hobjp != nullptr && missile_age > 0.5f && missile_age > wip.free_flight_time) {
		if (Swarmers_lead_targets) {
			vec3d target_pos = wp.homing_pos;
			vec3d vec_to_goal;
			const float dist_to_target = vm_vec_normalized_dir(&vec_to_goal, &target_pos, &objp->pos);
			// Without a top speed the time is 0, which fails the 0.1 s test below and so gives no
			// lead.
			const float time_to_target = wip.max_speed > 0.0f ? dist_to_target / wip.max_speed : 0.0f;
			vec3d vel_dir = objp->phys_info.vel;
			vm_vec_normalize_safe(&vel_dir);
			const float old_dot = vm_vec_dot(&vel_dir, &vec_to_goal);
			// Lead is added only while the missile already flies roughly towards the target; a dot
			// product of 0.1 is about 84 degrees off.
			if (old_dot > 0.1f && time_to_target > 0.1f) {
				if (wip.wi_flags[Weapon::Info_Flags::Variable_lead_homing]) {
					// The lead time is capped at 6 s and then cut to a third. At 1200 m and 200
					// m/s, with a scaler of 1, the aim moves 0.33 * 6 = 1.98 s ahead of the
					// target.
					vm_vec_scale_add2(&target_pos, &hobjp->phys_info.vel,
					                  wip.target_lead_scaler * 0.33f * std::min(time_to_target, 6.0f));
				} else if (wip.is_locked_homing()) {
					vm_vec_scale_add2(&target_pos, &hobjp->phys_info.vel, std::min(time_to_target, 2.0f));
				}
			}
			swarmp->current_target = target_pos;
		} else {
			swarmp->current_target = wp.homing_pos;
		}
	}

	const float target_dist = vm_vec_dist(&objp->pos, &swarmp->current_target);
	const float speed = objp->phys_info.speed;
	// Within four legs of the target the missile flies straight in.
	if (4.0f * static_cast<float>(zig_zag_time) / 1000.0f * speed >= target_dist) {
		swarmp->offset = vmd_zero_vector;
		return;
	}
	// The angle is the one that carries the missile 2 m off its line within one leg, and the
	// radius is that same angle projected out to the target's distance. At 100 m/s and 400 ms the
	// leg is 40 m, the angle asin(2/40), about 2.9 degrees, and a target 1000 m away gets an
	// offset of about 50 m. The lower bound of 2 keeps the asin argument at 1 or less.
	const float missile_dist = std::max(speed * static_cast<float>(zig_zag_time) / 1000.0f, 2.0f);
	const float angle_offset = std::min(asinf_safe(2.0f / missile_dist), Max_zig_angle);
	Assertion(!std::isnan(angle_offset), "!fl_is_nan(angle_offset)");
	const float radius = std::tan(angle_offset) * target_dist;
	// Roughly the number of legs flown, at 400 ms each.
	const int zigs_zagged = static_cast<int>(2.5f * missile_age);
	const int sig = (Game_mode & GM_MULTIPLAYER) ? static_cast<int>(objp->net_signature) : objp->signature;
	// The second modulo keeps the result in 0 to 2 even for a negative signature. It gives
	// missiles of one volley different rhythms: signature 7 yields 1, so that missile swings to
	// the opposite side when the leg count divides by 4, and takes a random direction on the other
	// legs.
	const int mod_signature = ((sig % 3) + 3) % 3;
	if (zigs_zagged % (mod_signature + 3) != 0) {
		swarmp->zig_direction = golden_ratio_rand() * PI2;
	} else {
		swarmp->zig_direction += PI;
	}
	// Turning the scaled up vector around the nose direction keeps the offset at right angles to
	// the way the missile points.
	vec3d up;
	vm_vec_copy_scale(&up, &objp->orient.vec.uvec, radius);
	vm_rot_point_around_line(&swarmp->offset, &up, swarmp->zig_direction, &vmd_zero_vector,
	                         &objp->orient.vec.fvec);
}

} // namespace

void swarm_level_init()
{
	for (auto& tsi : Turret_swarm_info) {
		tsi = turret_swarm_info{};
	}
	// The first sweep for orphaned volleys comes 5 s into the level.
	Turret_swarm_validity_next_check_time = timestamp(5000);
}

// ---- Missiles ----------------------------------------------------------------------------------

void swarm_create(const object* objp, swarm_info* swarmp)
{
	// A stamp of 1 already counts as elapsed, so the first update starts a leg at once.
	swarmp->change_timestamp = 1;
	swarmp->homing_objnum = -1;
	swarmp->zig_direction = golden_ratio_rand() * PI2;
	swarmp->offset = vmd_zero_vector;
	swarm_set_default_target_pos(objp, swarmp);
}

void swarm_set_default_target_pos(const object* objp, swarm_info* swarmp)
{
	// A point 10000 units ahead of the nose makes an unguided missile weave around a straight
	// course.
	vm_vec_scale_add(&swarmp->current_target, &objp->pos, &objp->orient.vec.fvec, 10000.0f);
}

// The target point moves only when a leg begins, so between legs the missile flies at where the
// target was, not at where it is.
void swarm_update_direction(object* objp, swarm_info* swarmp)
{
	if (objp == nullptr || objp->type != OBJ_WEAPON || swarmp == nullptr) {
		return;
	}
	const weapon& wp = Weapons[objp->instance];
	const weapon_info* wip = class_of(wp.weapon_info_index);
	if (wip == nullptr) {
		return;
	}
	const object* hobjp = weapon_has_homing_object(&wp) ? wp.homing_object : nullptr;
	// The homing object was there on an earlier frame and is gone now. Dropping the old aim point
	// and ending the leg keeps the missile from circling the place where the target was last seen.
	if (swarmp->homing_objnum != -1 && hobjp == nullptr) {
		swarmp->change_timestamp = 1;
		swarmp->homing_objnum = -1;
		swarm_set_default_target_pos(objp, swarmp);
	}
	if (hobjp != nullptr) {
		swarmp->homing_objnum = OBJ_INDEX(hobjp);
	}
	if (timestamp_elapsed(swarmp->change_timestamp)) {
		new_leg(objp, swarmp, wp, *wip, hobjp);
	}
	vec3d goal;
	vm_vec_add(&goal, &swarmp->current_target, &swarmp->offset);
	ai_turn_towards_vector(&goal, objp, nullptr, nullptr, 0.0f, 0);
	// Velocity is forced along the nose at the present speed, so the missile follows its turns
	// without sliding sideways.
	vm_vec_copy_scale(&objp->phys_info.desired_vel, &objp->orient.vec.fvec, objp->phys_info.speed);
	objp->phys_info.vel = objp->phys_info.desired_vel;
}

// Launches at most one missile per call, however late the call comes. The volley is dropped when
// the bank is unset or no longer holds a swarm weapon, which is checked again on each call.
void swarm_maybe_fire_missile(int shipnum)
{
	Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
	if (shipnum < 0 || shipnum >= MAX_SHIPS) {
		return;
	}
	ship* sp = &Ships[shipnum];
	if (sp->num_swarm_missiles_to_fire <= 0) {
		sp->swarm_missile_bank = -1;
		return;
	}
	if (sp->swarm_missile_bank == -1) {
		sp->num_swarm_missiles_to_fire = 0;
		return;
	}
	const int bank = sp->swarm_missile_bank;
	const int cls = bank >= 0 && bank < MAX_SHIP_SECONDARY_BANKS ? sp->weapons.secondary_bank_weapons[bank] : -1;
	const weapon_info* wip = class_of(cls);
	if (wip == nullptr || !swarm_class(*wip)) {
		sp->num_swarm_missiles_to_fire = 0;
		sp->swarm_missile_bank = -1;
		return;
	}
	if (timestamp_elapsed(sp->next_swarm_fire)) {
		sp->next_swarm_fire = timestamp(wip->SwarmWait);
		ship_fire_secondary(&Objects[sp->objnum], 1, false);
		// Counted down whether or not the shot came off, so a volley that can't fire still ends.
		--sp->num_swarm_missiles_to_fire;
	}
}

// ---- Turret volleys ----------------------------------------------------------------------------

int turret_swarm_create()
{
	for (int i = 0; i < MAX_TURRET_SWARM_INFO; ++i) {
		turret_swarm_info& tsi = Turret_swarm_info[i];
		if (!(tsi.flags & SWARM_INFO_USED)) {
			reset_record(tsi);
			tsi.flags |= SWARM_INFO_USED;
			return i;
		}
	}
	nprintf(("Warning", "No more turret swarm info slots are available\n"));
	return -1;
}

// Only frees the pool record. The caller has to clear the turret's list entry and lower both
// counts.
void turret_swarm_delete(int i)
{
	Assertion(i >= 0 && i < MAX_TURRET_SWARM_INFO, "i >= 0 && i < MAX_TURRET_SWARM_INFO");
	if (i < 0 || i >= MAX_TURRET_SWARM_INFO) {
		return;
	}
	if (!(Turret_swarm_info[i].flags & SWARM_INFO_USED)) {
		Int3();
	}
	Turret_swarm_info[i].flags = 0;
}

void turret_swarm_set_up_info(int parent_objnum, ship_subsys* turret, const weapon_info* wip, int weapon_num,
                              int swp_pbank, int swp_sbank, bool no_tracking_object)
{
	Assertion(parent_objnum >= 0 && parent_objnum < MAX_OBJECTS, "(parent_objnum >= 0) && (parent_objnum < MAX_OBJECTS)");
	if (parent_objnum < 0 || parent_objnum >= MAX_OBJECTS || turret == nullptr || wip == nullptr) {
		return;
	}
	object* parent = &Objects[parent_objnum];
	Assertion(parent->type == OBJ_SHIP, "parent_objp->type == OBJ_SHIP");
	Assertion(turret->turret_enemy_objnum < MAX_OBJECTS, "turret->turret_enemy_objnum < MAX_OBJECTS");
	if (parent->type != OBJ_SHIP || turret->turret_enemy_objnum >= MAX_OBJECTS) {
		return;
	}
	// A turret without an enemy may start a volley only if the caller allows untracked fire.
	if (turret->turret_enemy_objnum < 0 && !no_tracking_object) {
		return;
	}
	const bool swarm = swarm_class(*wip) && wip->swarm_count > 0;
	const bool cscrew = wip->wi_flags[Weapon::Info_Flags::Corkscrew] && wip->cs_num_fired > 0;
	Assertion(swarm || cscrew, "A turret volley needs a swarm count or a corkscrew count");
	if (!swarm && !cscrew) {
		return;
	}
	// Taken after all the refusals above, so a rejected call leaves no record in use, and before
	// the eviction below, so a full pool costs the turret none of its running volleys.
	const int index = turret_swarm_create();
	if (index < 0) {
		return;
	}
	ship* shipp = &Ships[parent->instance];
	if (turret->turret_swarm_num >= MAX_TURRET_SWARM_PER_TURRET) {
		nprintf(("Warning", "Overlapping turret swarm firing intervals\n"));
		// The list is in order of age, so entry 0 is the oldest volley. It is given up along with
		// its unfired missiles to make room.
		turret_swarm_delete(turret->turret_swarm_info_index[0]);
		for (int k = 1; k < MAX_TURRET_SWARM_PER_TURRET; ++k) {
			turret->turret_swarm_info_index[k - 1] = turret->turret_swarm_info_index[k];
		}
		turret->turret_swarm_info_index[MAX_TURRET_SWARM_PER_TURRET - 1] = -1;
		--turret->turret_swarm_num;
		--shipp->num_turret_swarm_info;
	}
	turret->turret_swarm_info_index[turret->turret_swarm_num++] = index;
	++shipp->num_turret_swarm_info;

	turret_swarm_info& tsi = Turret_swarm_info[index];
	// The index comes from pointer distance, so wip must point into Weapon_info itself and not at
	// a copy.
	tsi.weapon_class = static_cast<int>(wip - &Weapon_info[0]);
	tsi.num_to_launch = swarm ? wip->swarm_count : wip->cs_num_fired;
	ship_weapon& swp = turret->weapons;
	if (turret->system_info->flags[Model::Subsystem_Flags::Turret_use_ammo]) {
		const int bank = swp.current_secondary_bank;
		const weapon_info* bank_wip =
		    bank >= 0 && bank < MAX_SHIP_SECONDARY_BANKS ? class_of(swp.secondary_bank_weapons[bank]) : nullptr;
		if (bank_wip != nullptr && !bank_wip->wi_flags[Weapon::Info_Flags::SecondaryNoAmmo]) {
			// The whole volley is charged here, not missile by missile.
			swp.secondary_bank_ammo[bank] -= tsi.num_to_launch;
		}
	}
	tsi.parent_objnum = parent_objnum;
	// Object slots are reused, so the signatures stored for parent and target are what later tells
	// the same object from a newcomer in its slot.
	tsi.parent_sig = parent->signature;
	tsi.target_objnum = turret->turret_enemy_objnum;
	tsi.target_sig = tsi.target_objnum >= 0 ? Objects[tsi.target_objnum].signature : 0;
	tsi.turret = turret;
	tsi.target_subsys = turret->targeted_subsys;
	tsi.time_to_fire = 1;
	tsi.weapon_num = weapon_num;
	tsi.swp_pbank = swp_pbank;
	tsi.swp_sbank = swp_sbank;
}

void turret_swarm_maybe_fire_missile(int shipnum)
{
	Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
	if (shipnum < 0 || shipnum >= MAX_SHIPS) {
		return;
	}
	ship* shipp = &Ships[shipnum];
	Assertion(shipp->num_turret_swarm_info >= 0, "shipp->num_turret_swarm_info >= 0");
	if (shipp->num_turret_swarm_info <= 0) {
		return;
	}
	const object* ship_obj = &Objects[shipp->objnum];
	// Runs down by one per list entry and should end at 0, which checks that the ship's total
	// equals the sum over its turrets.
	int remaining = shipp->num_turret_swarm_info;
	for (ship_subsys& ss : shipp->subsys_list) {
		// A copy, because turret_swarm_num drops inside the loop when volleys end. Their entries
		// become -1 and are closed up only after the loop, so k keeps pointing at the right entry.
		const int count = ss.turret_swarm_num;
		if (count <= 0) {
			continue;
		}
		for (int k = 0; k < count; ++k) {
			--remaining;
			Assertion(remaining >= 0, "num_turret_swarm_info_left >= 0");
			const int index = ss.turret_swarm_info_index[k];
			Assertion(index >= 0 && index < MAX_TURRET_SWARM_INFO,
			          "turret_swarm_info_index >= 0 && turret_swarm_info_index < MAX_TURRET_SWARM_INFO");
			if (index < 0 || index >= MAX_TURRET_SWARM_INFO) {
				continue;
			}
			turret_swarm_info& tsi = Turret_swarm_info[index];
			if (tsi.parent_sig != ship_obj->signature) {
				Warning(LOCATION, "Found turret swarm info on ship: %s with turret: %s, but signature does not match.",
				        shipp->ship_name, ss.system_info->subobj_name);
				--shipp->num_turret_swarm_info;
				--ss.turret_swarm_num;
				turret_swarm_delete(index);
				ss.turret_swarm_info_index[k] = -1;
				continue;
			}
			Assertion(tsi.turret == &ss, "tsi->turret == subsys");
			if (!timestamp_elapsed(tsi.time_to_fire)) {
				continue;
			}
			Assertion(tsi.num_to_launch > 0, "tsi->num_to_launch > 0");
			// The target's slot now holds a different object; the rest of the volley goes on
			// without a target.
			if (tsi.target_objnum >= 0 && Objects[tsi.target_objnum].signature != tsi.target_sig) {
				tsi.target_objnum = -1;
			}
			// A destroyed turret loses its shots but its volley runs out on time.
			if (ss.current_hits > 0.0f) {
				turret_swarm_fire_from_turret(&tsi);
			}
			const weapon_info* wip = class_of(tsi.weapon_class);
			const bool swarm = wip != nullptr && swarm_class(*wip);
			tsi.time_to_fire = timestamp(wip == nullptr ? 0 : (swarm ? wip->SwarmWait : wip->cs_delay));
			// With four missiles and a SwarmWait of 150, launches fall due at about 0, 150, 300
			// and 450 ms, and the fourth one releases the record.
			if (--tsi.num_to_launch <= 0) {
				if (ss.turret_animation_position == MA_POS_READY && wip != nullptr) {
					ss.turret_animation_done_time = timestamp(3 * wip->SwarmWait);
				}
				--shipp->num_turret_swarm_info;
				--ss.turret_swarm_num;
				turret_swarm_delete(index);
				ss.turret_swarm_info_index[k] = -1;
			}
		}
		compact_turret_entries(&ss);
	}
	Assertion(remaining == 0, "num_turret_swarm_info_left == 0");
}

void turret_swarm_check_validity()
{
	if (!timestamp_elapsed(Turret_swarm_validity_next_check_time)) {
		return;
	}
	Turret_swarm_validity_next_check_time = timestamp(5000);
	for (int i = 0; i < MAX_TURRET_SWARM_INFO; ++i) {
		const turret_swarm_info& tsi = Turret_swarm_info[i];
		if (!(tsi.flags & SWARM_INFO_USED)) {
			continue;
		}
		// The range test has to come first, as the later tests index Objects. A ship of another
		// signature in the same slot also counts as gone.
		const bool gone = tsi.parent_objnum < 0 || tsi.parent_objnum >= MAX_OBJECTS ||
		                  Objects[tsi.parent_objnum].type != OBJ_SHIP ||
		                  Objects[tsi.parent_objnum].signature != tsi.parent_sig;
		if (gone) {
			turret_swarm_delete(i);
		}
	}
}
