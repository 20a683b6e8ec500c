// Engine, subsystem and firing loop sounds of ships, attached to their objects.

#include "ship/ship_sounds.h"

#include "model/model.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

#include <cctype>

namespace {
bool name_begins_with_engine(const char* name)
{
	return strnicmp(name, "engine", 6) == 0;
}

// Skips unset sounds, so callers need not test them first.
void attach(int objnum, gamesnd_id snd, const vec3d* pos, int flags, ship_subsys* ss)
{
	if (snd.isValid()) {
		obj_snd_assign(objnum, snd, pos, flags, ss);
	}
}
} // namespace

// Rebuilds a ship's loops from scratch and records in subsys_snd_flags what was attached.
// ship_update_subsys_sounds later relies on those flags to add or remove just what changed.
void ship_assign_sound(ship* sp)
{
	Assertion(sp->objnum >= 0, "sp->objnum >= 0");
	if (sp->objnum < 0) {
		return;
	}
	object* objp = &Objects[sp->objnum];
	const ship_info* sip = &Ship_info[static_cast<size_t>(sp->ship_info_index)];
	// Clears the old loops first; without this a second call would stack duplicates on the same
	// object.
	obj_snd_delete_type(sp->objnum);
	bool has_engine = false;
	for (ship_subsys& ss : sp->subsys_list) {
		model_subsystem* ms = ss.system_info;
		if (ms == nullptr) {
			continue;
		}
		has_engine = has_engine || name_begins_with_engine(ms->subobj_name);
		const vec3d pos = subsys_local_pos(sp, ms);
		if (strstr(ms->subobj_name, "enginelarge") != nullptr) {
			obj_snd_assign(sp->objnum, gamesnd_of(GameSounds::ENGINE_LOOP_LARGE), &pos, 0, &ss);
		} else if (strstr(ms->subobj_name, "enginehuge") != nullptr) {
			obj_snd_assign(sp->objnum, gamesnd_of(GameSounds::ENGINE_LOOP_HUGE), &pos, 0, &ss);
		}
		// Reset to match the cleared sounds, since a stale flag would stop the update from
		// attaching a loop again.
		ss.subsys_snd_flags.reset();
		if (ss.current_hits > 0.0f) {
			if (ms->alive_snd.isValid()) {
				attach(sp->objnum, ms->alive_snd, &pos, OBJSND_WHILE_ALIVE, &ss);
				ss.subsys_snd_flags.set(Ship::Subsys_Sound_Flags::Alive);
			}
			if (ms->turret_base_rotation_snd.isValid()) {
				attach(sp->objnum, ms->turret_base_rotation_snd, &pos, OBJSND_TURRET_BASE_ROTATION, &ss);
				ss.subsys_snd_flags.set(Ship::Subsys_Sound_Flags::Turret_rotation);
			}
			if (ms->turret_gun_rotation_snd.isValid()) {
				// Base and gun rotation share one flag, so they are added and removed as a pair.
				attach(sp->objnum, ms->turret_gun_rotation_snd, &pos, OBJSND_TURRET_GUN_ROTATION, &ss);
				ss.subsys_snd_flags.set(Ship::Subsys_Sound_Flags::Turret_rotation);
			}
			if (ss.flags[Ship::Subsystem_Flags::Rotates] && ms->rotation_snd.isValid()) {
				attach(sp->objnum, ms->rotation_snd, &pos, OBJSND_SUBSYS_ROTATION, &ss);
				ss.subsys_snd_flags.set(Ship::Subsys_Sound_Flags::Rotate);
			}
		} else if (ms->dead_snd.isValid()) {
			attach(sp->objnum, ms->dead_snd, &pos, OBJSND_WHILE_DEAD, &ss);
			ss.subsys_snd_flags.set(Ship::Subsys_Sound_Flags::Dead);
		}
	}
	if (sip->engine_snd.isValid()) {
		vec3d offset = vmd_zero_vector;
		// With an engine subsystem the hum sits halfway back to the stern: a radius of 40 gives z
		// = -20. Otherwise it comes from the centre.
		if (has_engine) {
			offset.xyz.z = -objp->radius * 0.5f;
		}
		obj_snd_assign(sp->objnum, sip->engine_snd, &offset, OBJSND_FROM_SURFACE | OBJSND_ENGINE);
	}
}

void ship_assign_sound_all()
{
	if (!Sound_enabled) {
		return;
	}
	// The null test covers a list head that has not been linked yet.
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		object* objp = &Objects[so->objnum];
		if (objp == Player_obj || objp->instance < 0) {
			continue;
		}
		bool has_sound = false;
		// One used slot is enough to leave the ship alone, so its running loops are not cut and
		// restarted.
		for (const int idx : objp->objsnd_num) {
			has_sound = has_sound || idx >= 0;
		}
		if (!has_sound) {
			ship_assign_sound(&Ships[objp->instance]);
		}
	}
}

// Brings the loops in line with the subsystem's current hits. The flags make repeated calls
// harmless: a loop is attached when its flag is clear and removed when it is set, so a repaired
// subsystem swaps its dead sound for the living ones and a destroyed one does the reverse.
void ship_update_subsys_sounds(ship* shipp, ship_subsys* ss)
{
	const model_subsystem* ms = ss->system_info;
	if (ms == nullptr || shipp->objnum < 0) {
		return;
	}
	using F = Ship::Subsys_Sound_Flags;
	const int objnum = shipp->objnum;
	const vec3d pos = subsys_local_pos(shipp, ms);
	auto& f = ss->subsys_snd_flags;
	if (ss->current_hits > 0.0f) {
		if (f[F::Dead]) {
			obj_snd_delete_type(objnum, ms->dead_snd, ss);
			f.remove(F::Dead);
		}
		if (ms->alive_snd.isValid() && !f[F::Alive]) {
			attach(objnum, ms->alive_snd, &pos, OBJSND_WHILE_ALIVE, ss);
			f.set(F::Alive);
		}
		if (!f[F::Turret_rotation]) {
			attach(objnum, ms->turret_base_rotation_snd, &pos, OBJSND_TURRET_BASE_ROTATION, ss);
			attach(objnum, ms->turret_gun_rotation_snd, &pos, OBJSND_TURRET_GUN_ROTATION, ss);
			// Set even when the turret has no rotation sounds, so the attempt is not repeated on
			// each call.
			f.set(F::Turret_rotation);
		}
		if (ss->flags[Ship::Subsystem_Flags::Rotates]) {
			if (ms->rotation_snd.isValid() && !f[F::Rotate]) {
				attach(objnum, ms->rotation_snd, &pos, OBJSND_SUBSYS_ROTATION, ss);
			}
			f.set(F::Rotate);
		}
		return;
	}
	if (f[F::Alive]) {
		obj_snd_delete_type(objnum, ms->alive_snd, ss);
		f.remove(F::Alive);
	}
	if (f[F::Turret_rotation]) {
		// The flag does not tell which of the two sounds exists, so validity is tested for each
		// before deleting.
		if (ms->turret_base_rotation_snd.isValid()) {
			obj_snd_delete_type(objnum, ms->turret_base_rotation_snd, ss);
		}
		if (ms->turret_gun_rotation_snd.isValid()) {
			obj_snd_delete_type(objnum, ms->turret_gun_rotation_snd, ss);
		}
		f.remove(F::Turret_rotation);
	}
	if (f[F::Rotate]) {
		if (ms->rotation_snd.isValid()) {
			obj_snd_delete_type(objnum, ms->rotation_snd, ss);
		}
		f.remove(F::Rotate);
	}
	if (ms->dead_snd.isValid() && !f[F::Dead]) {
		attach(objnum, ms->dead_snd, &pos, OBJSND_WHILE_DEAD, ss);
		f.set(F::Dead);
	}
}

game_snd* ship_sound_entry(gamesnd_id id)
{
	// A sound missing from the table plays as silence rather than tripping the mixer.
	static game_snd silent = [] {
		game_snd gs;
		gs.flags = SND_FLAG_UNUSABLE;
		return gs;
	}();
	return gamesnd_game_sound_valid(id) ? gamesnd_get_game_sound(id) : &silent;
}

// A sound the ship's class overrides wins over the general one. Observers, ghosts and objects
// without a ship class fall back to the general sound.
gamesnd_id ship_get_sound(const object* objp, GameSounds id)
{
	Assertion(objp != nullptr, "objp != nullptr");
	if (objp == nullptr || objp->type == OBJ_OBSERVER || objp->type == OBJ_GHOST) {
		return gamesnd_of(id);
	}
	const ship_info* sip = ship_info_of(objp);
	if (sip != nullptr) {
		const auto it = sip->ship_sounds.find(id);
		if (it != sip->ship_sounds.end()) {
			return it->second;
		}
	}
	return gamesnd_of(id);
}

// Tells whether the class has its own entry for this sound; the general fallback used by
// ship_get_sound does not count.
bool ship_has_sound(const object* objp, GameSounds id)
{
	if (objp == nullptr || objp->type == OBJ_OBSERVER || objp->type == OBJ_GHOST) {
		return false;
	}
	const ship_info* sip = ship_info_of(objp);
	return sip != nullptr && sip->ship_sounds.count(id) > 0;
}

// Classes carry no manoeuvring thrusters until their thruster keys are read, so the activity
// list stays empty and nothing sounds.
void ship_do_thruster_sounds(object* objp)
{
	if (ship* shipp = ship_of(objp)) {
		shipp->rcs_activity.clear();
	}
}

// Compares, bank by bank, whether the weapon should be firing now with the state kept in
// firing_loop_sounds, and acts only on a change. A start plays the opening sound and begins the
// loop; a stop plays the closing sound and deletes it.
void update_firing_sounds(object* objp, ship* shipp)
{
	ship_weapon& swp = shipp->weapons;
	const polymodel* pm = ship_class_model(&Ship_info[static_cast<size_t>(shipp->ship_info_index)]);
	// Sounds already played in this call, so linked banks with the same weapon do not play the
	// same start or end sound on top of each other.
	int started[MAX_SHIP_PRIMARY_BANKS] = {-1, -1, -1};
	int ended[MAX_SHIP_PRIMARY_BANKS] = {-1, -1, -1};
	for (int bank = 0; bank < swp.num_primary_banks; ++bank) {
		const int w = swp.primary_bank_weapons[bank];
		if (w < 0 || w >= static_cast<int>(Weapon_info.size())) {
			continue;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(w)];
		// With linked primaries all banks count as selected, except weapons marked Nolink, which
		// must be the current bank.
		const bool selected = bank == swp.current_primary_bank ||
		                      (shipp->flags[Ship::Ship_Flags::Primary_linked] && !wip.wi_flags[Weapon::Info_Flags::Nolink]);
		// Energy is required of every weapon, ammunition of ballistic ones alone.
		const bool resources = shipp->weapon_energy >= wip.energy_consumed &&
		                       (!wip.wi_flags[Weapon::Info_Flags::Ballistic] || swp.primary_bank_ammo[bank] > 0);
		const bool burst_ok = !wip.burst_flags[Weapon::Burst_Flags::Burst_only_loop_sounds] || swp.burst_counter[bank] > 0;
		const bool firing = swp.flags[Ship::Weapon_Flags::Primary_trigger_down] &&
		                    !shipp->flags[Ship::Ship_Flags::Primaries_locked] && selected && resources && burst_ok &&
		                    !shipp->flags[Ship::Ship_Flags::Dying];
		// The sound sits at the average of the bank's gun points: two guns at x = -3 and x = 5
		// give x = 1. Without gun points it stays at the ship's centre.
		vec3d gun_pos = vmd_zero_vector;
		if (pm != nullptr && bank < pm->n_guns && pm->gun_banks[static_cast<size_t>(bank)].num_slots > 0) {
			const w_bank& gb = pm->gun_banks[static_cast<size_t>(bank)];
			for (int s = 0; s < gb.num_slots; ++s) {
				vm_vec_add2(&gun_pos, &gb.pnt[s]);
			}
			vm_vec_scale(&gun_pos, 1.0f / static_cast<float>(gb.num_slots));
		}
		// -1 means the bank is silent, -2 that it is firing without a loop, and 0 or more is the
		// loop's sound slot.
		int& loop = swp.firing_loop_sounds[bank];
		if (loop == -1 && firing) {
			bool repeat = false;
			for (const int s : started) {
				repeat = repeat || (wip.start_firing_snd.isValid() && s == wip.start_firing_snd.value);
			}
			if (wip.start_firing_snd.isValid() && !repeat) {
				obj_snd_assign(shipp->objnum, wip.start_firing_snd, &gun_pos, OBJSND_ON_PLAYER_SHIP | OBJSND_PLAY_ONCE);
				started[bank] = wip.start_firing_snd.value;
			}
			const gamesnd_id loop_snd = wip.linked_loop_firing_snd.isValid() && shipp->flags[Ship::Ship_Flags::Primary_linked]
			                                ? wip.linked_loop_firing_snd
			                                : wip.loop_firing_snd;
			loop = loop_snd.isValid() ? obj_snd_assign(shipp->objnum, loop_snd, &gun_pos, OBJSND_ON_PLAYER_SHIP) : -2;
			// A failed assignment also returns -1, which would look like silence and replay the
			// start sound on the next call.
			if (loop == -1) {
				loop = -2;
			}
		} else if (loop != -1 && !firing) {
			bool repeat = false;
			for (const int s : ended) {
				repeat = repeat || (wip.end_firing_snd.isValid() && s == wip.end_firing_snd.value);
			}
			if (wip.end_firing_snd.isValid() && !repeat) {
				obj_snd_assign(shipp->objnum, wip.end_firing_snd, &gun_pos, OBJSND_ON_PLAYER_SHIP | OBJSND_PLAY_ONCE);
				ended[bank] = wip.end_firing_snd.value;
			}
			// A bank at -2 has no loop to delete, though it has still played its end sound.
			if (loop >= 0) {
				obj_snd_delete(objp, loop);
			}
			loop = -1;
		}
	}
}
