// What follows a subsystem reaching zero strength: the subsystems mounted on it go too, the spot
// explodes, the log and HUD hear of it, and its submodel breaks off; plus the submodel visibility
// that destruction and repair keep in step.

#include <cstring>

#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "mission/missionlog.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_sounds.h"
#include "ship/shipfx.h"
#include "sound/sound.h"

namespace scripting {
namespace hooks {
const std::shared_ptr<Hook<SubsystemDeathConditions>> OnSubsystemDestroyed =
	Hook<SubsystemDeathConditions>::Factory(
		"On Subsystem Destroyed", "Called when a subsystem is destroyed.",
		{{"Ship", "ship", "The ship that held the subsystem."},
		 {"Subsystem", "subsystem", "The subsystem that has been destroyed."}});
} // namespace hooks
} // namespace scripting

namespace {

bool is_special_point(const model_subsystem* psub)
{
	// A negative number means the subsystem is a bare point on the ship, with no submodel of its
	// own.
	return psub->subobj_num < 0;
}

int explosion_type_of(const ship_info& sip)
{
	const int type = fireball_ship_explosion_type(&sip);
	return type >= 0 ? type : 0;
}

void medium_fireball(const vec3d* pos, const ship_info& sip, int parent_objnum, float size, const vec3d* vel)
{
	fireball_create(pos, explosion_type_of(sip), FIREBALL_MEDIUM_EXPLOSION, parent_objnum, size, false, vel);
}

// The effect or ring of fireballs that marks a destroyed subsystem.
void subsys_explosion_effects(ship* ship_p, const ship_subsys* subsys, const vec3d* hitpos, const vec3d& subsys_pos)
{
	object* ship_objp = &Objects[ship_p->objnum];
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_p->ship_info_index)];
	const model_subsystem* psub = subsys->system_info;
	vec3d center_to_subsys;
	vm_vec_sub(&center_to_subsys, &subsys_pos, &ship_objp->pos);
	// The subsystem's own effect wins over the class default. Once either is valid the fireballs
	// below are not used, even if the particle manager is not running and nothing is shown.
	const ParticleEffectHandle effect = psub->death_effect.isValid() ? psub->death_effect
	                                                                 : sip.default_subsys_death_effect;
	if (effect.isValid()) {
		if (!particle::ParticleManager::initialized()) {
			return;
		}
		// A special point already has its place in the model's frame. For a submodel its origin is
		// carried there through the model instance, so the effect follows the submodel's present
		// pose.
		vec3d local = psub->pnt;
		if (!is_special_point(psub)) {
			model_instance_local_to_global_point(&local, &vmd_zero_vector, ship_p->model_instance_num,
			                                     psub->subobj_num);
		}
		if (particle::ParticleSource* source = particle::ParticleManager::get()->createSource(effect)) {
			source->setHost(std::make_unique<EffectHostObject>(ship_objp, local, vmd_identity_matrix));
			source->setTriggerRadius(psub->radius);
			// Points from the ship's centre out through the subsystem. The safe form copes with a
			// subsystem that sits exactly at the centre.
			vec3d normal = center_to_subsys;
			vm_vec_normalize_safe(&normal);
			source->setNormal(normal);
			source->finishCreation();
		}
		return;
	}
	if (ship_objp->radius <= 100.0f) {
		return;
	}
	const int n = psub->radius < 3.0f ? 1 : 5;
	const float len2 = vm_vec_mag_squared(&center_to_subsys);
	vec3d world_rotvel, vel;
	// The fireballs should move with the spot on the hull. Its velocity is the ship's own plus the
	// spin crossed with the offset from the centre, and the spin has to be turned from ship axes
	// to world axes first.
	vm_vec_unrotate(&world_rotvel, &ship_objp->phys_info.rotvel, &ship_objp->orient);
	vm_vec_cross(&vel, &world_rotvel, &center_to_subsys);
	vm_vec_add2(&vel, &ship_objp->phys_info.vel);
	// A subsystem of radius 80 gets fireballs of size 16; one of radius 20 would get 4 and is
	// raised to 10.
	const float size = std::max(10.0f, 0.2f * psub->radius);
	for (int i = 0; i < n; ++i) {
		vec3d pos;
		if (i == 0) {
			// The first fireball marks the hit itself, or the subsystem when no hit point is
			// given; the others scatter around the subsystem.
			pos = hitpos != nullptr ? *hitpos : subsys_pos;
		} else {
			vec3d rand_vec;
			vm_vec_rand_vec(&rand_vec);
			// Spread across the face the subsystem shows, not along the line to the centre.
			if (len2 > 0.0f) {
				vm_vec_scale_add2(&rand_vec, &center_to_subsys, -vm_vec_dot(&rand_vec, &center_to_subsys) / len2);
			}
			vm_vec_scale_add(&pos, &subsys_pos, &rand_vec, 0.5f * psub->radius);
		}
		medium_fireball(&pos, sip, ship_p->objnum, size, &vel);
	}
}

void swap_subsystem_sounds(ship* ship_p, ship_subsys* subsys)
{
	const model_subsystem* psub = subsys->system_info;
	auto& flags = subsys->subsys_snd_flags;
	// The flags record which loops are attached to the ship object, so a sound is deleted once and
	// its flag cleared with it. The Dead flag likewise keeps a second call from attaching the dead
	// sound twice.
	if (flags[Ship::Subsys_Sound_Flags::Alive]) {
		obj_snd_delete_type(ship_p->objnum, psub->alive_snd, subsys);
		flags.remove(Ship::Subsys_Sound_Flags::Alive);
	}
	if (flags[Ship::Subsys_Sound_Flags::Turret_rotation]) {
		obj_snd_delete_type(ship_p->objnum, psub->turret_base_rotation_snd, subsys);
		obj_snd_delete_type(ship_p->objnum, psub->turret_gun_rotation_snd, subsys);
		flags.remove(Ship::Subsys_Sound_Flags::Turret_rotation);
	}
	if (flags[Ship::Subsys_Sound_Flags::Rotate]) {
		obj_snd_delete_type(ship_p->objnum, psub->rotation_snd, subsys);
		flags.remove(Ship::Subsys_Sound_Flags::Rotate);
	}
	if (psub->dead_snd.isValid() && !flags[Ship::Subsys_Sound_Flags::Dead]) {
		obj_snd_assign(ship_p->objnum, psub->dead_snd, &psub->pnt, OBJSND_WHILE_DEAD, subsys);
		flags.set(Ship::Subsys_Sound_Flags::Dead);
	}
}

} // namespace

// Runs once a subsystem is out of strength. The caller must already have set its current_hits to
// 0, because the type total below is summed from those values. Subsystems mounted on it are
// handled first, by recursion, so their explosions, packets and log entries come before its own.
// The submodel is hidden near the end, after the code that needs its position.
void do_subobj_destroyed_stuff(ship* ship_p, ship_subsys* subsys, const vec3d* hitpos, bool no_explosion)
{
	Assertion(ship_p != nullptr && subsys != nullptr, "ship_p && subsys");
	if (ship_p == nullptr || subsys == nullptr || subsys->system_info == nullptr || ship_p->objnum < 0) {
		return;
	}
	object* ship_objp = &Objects[ship_p->objnum];
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_p->ship_info_index)];
	const model_subsystem* psub = subsys->system_info;
	const int type = psub->type;

	if (!is_special_point(psub)) {
		const polymodel* pm = model_get(sip.model_num);
		for (ship_subsys& child : ship_p->subsys_list) {
			if (&child == subsys || child.system_info == nullptr || child.system_info->subobj_num < 0 ||
			    pm == nullptr || child.system_info->subobj_num >= pm->n_models) {
				continue;
			}
			// Matches direct children only; deeper ones are reached when the child's own call
			// looks for its children.
			if (pm->submodel[child.system_info->subobj_num].parent != psub->subobj_num) {
				continue;
			}
			// A child already blown off has been through this once and must not explode or be
			// logged again.
			if (child.submodel_instance_1 != nullptr && child.submodel_instance_1->blown_off) {
				continue;
			}
			// Set before the call so that the child's strength no longer counts in the total for
			// its type.
			child.current_hits = 0.0f;
			do_subobj_destroyed_stuff(ship_p, &child, nullptr, no_explosion);
		}
	}

	vec3d subsys_pos;
	get_subsystem_pos(&subsys_pos, ship_objp, subsys);
	if (!subsys->flags[Ship::Subsystem_Flags::Vanished] && !subsys->flags[Ship::Subsystem_Flags::No_disappear] &&
	    !no_explosion) {
		subsys_explosion_effects(ship_p, subsys, hitpos, subsys_pos);
	}

	if (MULTIPLAYER_MASTER) {
		// The packet names the subsystem by its position in the ship's list, so the list must have
		// the same order on the receiving side.
		int index = 0;
		for (const ship_subsys& ss : ship_p->subsys_list) {
			if (&ss == subsys) {
				break;
			}
			++index;
		}
		send_subsystem_destroyed_packet(ship_p, index, hitpos != nullptr ? *hitpos : subsys_pos);
	}

	if (type >= 0 && type < SUBSYSTEM_MAX) {
		ship_subsys_info& info = ship_p->subsys_info[type];
		// The total is rebuilt rather than reduced. With two engines at 0 and 40 it stays 40 and
		// the ship keeps flying; when the second reaches 0 the total is 0 and the ship is marked
		// disabled below. Subsystems flagged No_aggregate are left out of the sum.
		if (info.type_count == 1) {
			info.aggregate_current_hits = 0.0f;
		} else {
			info.aggregate_current_hits = 0.0f;
			for (const ship_subsys& ss : ship_p->subsys_list) {
				if (ss.system_info != nullptr && ss.system_info->type == type &&
				    !ss.flags[Ship::Subsystem_Flags::No_aggregate]) {
					info.aggregate_current_hits += ss.current_hits;
				}
			}
		}
	}

	int subsystem_index = 0;
	while (subsystem_index < sip.n_subsystems && &sip.subsystems[static_cast<size_t>(subsystem_index)] != psub) {
		++subsystem_index;
	}
	Assertion(ship_p->ship_info_index < 65535, "ship_p->ship_info_index < 65535");
	Assertion(subsystem_index < sip.n_subsystems, "subsystem_index < sip->n_subsystems");
	Assertion(subsystem_index < 65535, "subsystem_index < 65535");
	// Packs two numbers into one: the ship class in the upper 16 bits, the subsystem's place in
	// the class table in the lower 16. Class 3 and subsystem 5 give 3 * 65536 + 5 = 196613. The
	// assertions above keep both within their halves.
	const int log_index = (ship_p->ship_info_index << 16) | (subsystem_index & 0xffff);

	const bool notify = type != SUBSYSTEM_ACTIVATION && !subsys->flags[Ship::Subsystem_Flags::Vanished];
	if (notify) {
		mission_log_add_entry(LOG_SHIP_SUBSYS_DESTROYED, ship_p->ship_name, psub->subobj_name, log_index);
		if (ship_objp == Player_obj) {
			if (!no_explosion) {
				if (gamesnd_game_sound_valid(gamesnd_of(GameSounds::SUBSYS_DIE_1))) {
					snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::SUBSYS_DIE_1)), 0.0f, 1.0f, 1);
				}
			}
			char name[NAME_LENGTH];
			if (psub->alt_dmg_sub_name[0] != '\0') {
				strcpy_s(name, psub->alt_dmg_sub_name);
			} else {
				// strncpy leaves the end off when the name fills the buffer, hence the explicit
				// terminator. The loop then turns each '|' in the name into a space for display.
				strncpy(name, ship_subsys_get_name(subsys), NAME_LENGTH - 1);
				name[NAME_LENGTH - 1] = '\0';
				for (char* c = name; *c != '\0'; ++c) {
					if (*c == '|') {
						*c = ' ';
					}
				}
			}
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Your %s subsystem has been destroyed", 499), name);
		}
	}
	// A type outside the table has no total; 1.0 stands in for it so that neither of the checks
	// below takes it for wiped out.
	const float aggregate = type >= 0 && type < SUBSYSTEM_MAX ? ship_p->subsys_info[type].aggregate_current_hits : 1.0f;
	if (type == SUBSYSTEM_TURRET && aggregate <= 0.0f && !sip.is_small_ship()) {
		mission_log_add_entry(LOG_SHIP_DISARMED, ship_p->ship_name, nullptr, -1);
	}
	if (type == SUBSYSTEM_ENGINE && aggregate <= 0.0f) {
		mission_log_add_entry(LOG_SHIP_DISABLED, ship_p->ship_name, nullptr, -1);
		ship_p->flags.set(Ship::Ship_Flags::Disabled);
	}

	if (scripting::hooks::OnSubsystemDestroyed->isActive()) {
		scripting::hooks::OnSubsystemDestroyed->run(
			scripting::hooks::SubsystemDeathConditions{ship_p, subsys},
			scripting::hook_param_list(scripting::hook_param("Ship", 'o', ship_objp),
		                               scripting::hook_param("Subsystem", 's', ship_subsys_get_name(subsys))));
	}

	// When an effect is set it takes the place of the fireballs, so the blow-off code is told not
	// to add its own.
	const bool no_fireballs = psub->death_effect.isValid() || sip.default_subsys_death_effect.isValid();
	if (!subsys->flags[Ship::Subsystem_Flags::No_disappear] && !is_special_point(psub)) {
		shipfx_blow_off_subsystem(ship_objp, ship_p, subsys, &subsys_pos, no_explosion, no_fireballs);
	}
	// Comes after the debris has been thrown, since this marks the submodels as gone. It is also
	// called for special points, whose linked destroyed form it brings into view.
	blow_off_subsystem_submodels(ship_p, subsys);

	if (notify && !no_explosion) {
		gamesnd_id snd;
		// A sound set for this ship wins; otherwise the ship's size chooses, with huge tested
		// before big.
		if (ship_has_sound(ship_objp, GameSounds::SUBSYS_EXPLODE)) {
			snd = ship_get_sound(ship_objp, GameSounds::SUBSYS_EXPLODE);
		} else if (sip.is_huge_ship()) {
			snd = gamesnd_of(GameSounds::CAPSHIP_SUBSYS_EXPLODE);
		} else if (sip.is_big_ship()) {
			snd = gamesnd_of(GameSounds::SUBSYS_EXPLODE);
		}
		if (gamesnd_game_sound_valid(snd)) {
			snd_play_3d(gamesnd_get_game_sound(snd), &subsys_pos, &View_position, 0.0f, nullptr, false, 1.0f, 1);
		}
	}
	swap_subsystem_sounds(ship_p, subsys);
}

void shipfx_blow_off_subsystem(object* ship_objp, ship* ship_p, const ship_subsys* subsys, const vec3d* exp_center,
                               bool no_explosion, bool no_fireballs)
{
	const model_subsystem* psub = subsys->system_info;
	vec3d pos;
	get_subsystem_pos(&pos, ship_objp, subsys);
	// Done before the early return: sparks must leave a lost submodel even when it goes without an
	// explosion.
	shipfx_remove_submodel_ship_sparks(ship_p, psub->subobj_num);
	if (subsys->flags[Ship::Subsystem_Flags::Vanished] || no_explosion) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_p->ship_info_index)];
	const bool no_generic = Disable_all_noncustom_generic_debris ||
	                        sip.flags[Ship::Info_Flags::Disable_all_generic_explosion_debris] ||
	                        psub->flags[Model::Subsystem_Flags::Disable_all_generic_explosion_debris];
	shipfx_blow_up_model(ship_objp, psub->subobj_num, no_generic ? 0 : 50, &pos, subsys);
	shipfx_subsystem_maybe_create_live_debris(ship_objp, ship_p, subsys, exp_center, 1.0f, no_fireballs);
	if (!no_fireballs) {
		medium_fireball(&pos, sip, OBJ_INDEX(ship_objp), psub->radius, nullptr);
	}
}

void shipfx_remove_submodel_ship_sparks(ship* shipp, int submodel_num)
{
	Assertion(submodel_num != -1, "submodel_num != -1");
	for (int i = 0; i < shipp->num_sparks && i < MAX_SHIP_HITS; ++i) {
		if (shipp->sparks[i].submodel_num == submodel_num) {
			// Sparks are not taken out of the array here; their end is set 1 ms ahead, so they run
			// out by time.
			shipp->sparks[i].end_time = timestamp(1);
		}
	}
}

// ---- Submodel visibility ------------------------------------------------------------------------

void check_subsystem_submodel_link(const ship* shipp, const ship_subsys* subsys, bool was_destroyed)
{
	// A special point has no submodel to hide, so with this setting on, a submodel found through
	// the subsystem's name stands for its wreck. The sense is reversed there: destruction clears
	// blown_off to show the wreck, and repair sets it to hide the wreck again. Other subsystems
	// are left alone.
	if (!Link_special_point_subsystems_to_destroyed_submodels || subsys == nullptr || subsys->system_info == nullptr ||
	    !is_special_point(subsys->system_info)) {
		return;
	}
	Assertion(shipp != nullptr, "shipp && subsys");
	polymodel_instance* pmi = shipp != nullptr ? model_get_instance(shipp->model_instance_num) : nullptr;
	Assertion(pmi != nullptr, "pmi");
	if (pmi == nullptr) {
		return;
	}
	const int destroyed = submodel_find_destroyed_form(pmi->model_num, subsys->system_info->subobj_name);
	if (destroyed >= 0 && destroyed < static_cast<int>(pmi->submodel.size())) {
		pmi->submodel[static_cast<size_t>(destroyed)].blown_off = !was_destroyed;
	}
}

void blow_off_subsystem_submodels(const ship* shipp, const ship_subsys* subsys)
{
	Assertion(shipp != nullptr && subsys != nullptr, "shipp && subsys");
	// No_disappear also skips the link check, so the destroyed form of such a special point does
	// not appear.
	if (shipp == nullptr || subsys == nullptr || subsys->flags[Ship::Subsystem_Flags::No_disappear]) {
		return;
	}
	for (submodel_instance* smi : {subsys->submodel_instance_1, subsys->submodel_instance_2}) {
		if (smi != nullptr) {
			smi->blown_off = true;
		}
	}
	check_subsystem_submodel_link(shipp, subsys, true);
}

void restore_subsystem_submodels(const ship* shipp, const ship_subsys* subsys)
{
	Assertion(shipp != nullptr && subsys != nullptr, "shipp && subsys");
	if (shipp == nullptr || subsys == nullptr) {
		return;
	}
	for (submodel_instance* smi : {subsys->submodel_instance_1, subsys->submodel_instance_2}) {
		if (smi != nullptr) {
			smi->blown_off = false;
		}
	}
	// Hides the linked wreck again. Strength and sounds are not touched here.
	check_subsystem_submodel_link(shipp, subsys, false);
}

bool subsystem_submodels_blown_off(const ship* shipp, const ship_subsys* subsys)
{
	Assertion(shipp != nullptr && subsys != nullptr, "shipp && subsys");
	if (shipp == nullptr || subsys == nullptr) {
		return false;
	}
	// The first submodel instance answers for the subsystem when there is one. Without it the
	// question becomes whether the linked destroyed form is showing: its blown_off being false
	// means the subsystem is gone. With the link setting off, or no such form in the model, the
	// answer is false.
	if (subsys->submodel_instance_1 != nullptr) {
		return subsys->submodel_instance_1->blown_off;
	}
	if (!Link_special_point_subsystems_to_destroyed_submodels || subsys->system_info == nullptr) {
		return false;
	}
	const polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	if (pmi == nullptr) {
		return false;
	}
	const int destroyed = submodel_find_destroyed_form(pmi->model_num, subsys->system_info->subobj_name);
	return destroyed >= 0 && destroyed < static_cast<int>(pmi->submodel.size()) &&
	       !pmi->submodel[static_cast<size_t>(destroyed)].blown_off;
}
