// How ships leave a mission: cleanup into the registry and exited record, wing bookkeeping, slot
// release when the object goes, departure of docked groups, and the death sequence frame.

#include "ship/ship.h"
#include "ship/shipcontrails.h"

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "io/joy_ff.h"
#include "mod_table/mod_table.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "ship/shipfx.h"
#include "scripting/ship_hooks.h"
#include "scripting/weapon_hooks.h"
#include "weapon/shockwave.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionlog.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/sexp.h"
#include "ship/ship_sounds.h"
#include "ship/shipfx.h"
#include "vantor2/vantor2.h"

// Takes ships out of a mission and keeps the registry, exited records, wing totals and logs in
// step with that. ship_cleanup does the bookkeeping while the object and its slot are still
// intact, and it expects the object to carry Should_be_dead already, so departures, instant
// destruction and the death sequence set that flag first. ship_delete afterwards gives back what
// the slot holds and breaks its link to the object, which is why it must not run before the
// cleanup. A dying ship reaches the cleanup through ship_dying_frame, which is called frame after
// frame and steers itself by the timestamps stored in the ship.
TQX_vector<ship_counts> Ship_type_counts;

namespace {
// Only instances that exist are released; a slot may carry a stale number.
void delete_instance(int& instance)
{
	// The index is checked against the table before the entry is read, so a number beyond the end
	// is dropped rather than followed.
	if (instance >= 0 && instance < static_cast<int>(Polygon_model_instances.size()) &&
	    Polygon_model_instances[static_cast<size_t>(instance)] != nullptr) {
		model_delete_instance(instance);
	}
	// Reset even when nothing was released, so a second pass over the same slot does nothing.
	instance = -1;
}

// A red-alert departure does not count here: ship_cleanup then writes no departure entry and looks
// up no jump node for it, though the departure hook still runs.
bool is_departure(int mode)
{
	return mode == SHIP_DEPARTED_WARP || mode == SHIP_DEPARTED_BAY || mode == SHIP_DEPARTED;
}
} // namespace

// Modes without a case of their own, destroyed ones included, come back as SHIP_DEPARTED, so pass
// a departure or vanish mode.
const char* get_departure_name(int method)
{
	switch (method) {
	case SHIP_VANISHED:
		return "SHIP_VANISHED";
	case SHIP_DEPARTED_WARP:
		return "SHIP_DEPARTED_WARP";
	case SHIP_DEPARTED_BAY:
		return "SHIP_DEPARTED_BAY";
	case SHIP_DEPARTED_REDALERT:
		return "SHIP_DEPARTED_REDALERT";
	default:
		return "SHIP_DEPARTED";
	}
}

// The ship class index must be valid, as it is used unchecked. A class whose type lies outside the
// table is simply not counted.
void ship_add_ship_type_kill_count(int ship_info_index)
{
	const int type = Ship_info[static_cast<size_t>(ship_info_index)].class_type;
	if (type >= 0 && type < static_cast<int>(Ship_type_counts.size())) {
		++Ship_type_counts[static_cast<size_t>(type)].killed;
	}
}

// Takes the team from the wing's ship that exited last. With records at times 10, 30 and 20 the
// one at 30 decides; of two equal times the first found stays. The result is -1 when no ship of
// the wing has an exited record. The pointer must point into Wings, because the wing number comes
// from its offset there.
int wing_determine_team(const wing* wingp)
{
	const int wingnum = static_cast<int>(wingp - Wings);
	int team = -1;
	fix latest = 0;
	bool found = false;
	for (const exited_ship& es : Ships_exited) {
		// The found flag lets the first match in whatever its time; comparing with the initial 0
		// alone would lose a record made at time 0.
		if (es.wingnum == wingnum && (!found || es.time > latest)) {
			latest = es.time;
			team = es.team;
			found = true;
		}
	}
	return team;
}

// Closes a wing once it has no ships present, no waves left, and an accounted-for end for each
// ship that arrived. The Gone flag makes this happen once, so the log gets at most one closing
// entry per wing. A wing that has not arrived yet also has a current count of 0, hence the test on
// total_arrived_count.
void wing_maybe_cleanup(wing* wingp, int team)
{
	if (wingp->flags[Ship::Wing_Flags::Gone] || wingp->total_arrived_count == 0 || wingp->current_count != 0) {
		return;
	}
	// A wing told to leave sends no further waves, so it is moved to its last wave; otherwise the
	// wave test below would hold it open.
	if (wingp->flags[Ship::Wing_Flags::Departing] || wingp->flags[Ship::Wing_Flags::Departure_ordered]) {
		wingp->current_wave = wingp->num_waves;
	}
	// With 6 arrivals, 4 destroyed and 1 departed make 5, so the wing stays open until the sixth
	// ship is counted too.
	if (wingp->current_wave < wingp->num_waves ||
	    wingp->total_destroyed + wingp->total_departed + wingp->total_vanished != wingp->total_arrived_count) {
		return;
	}
	wingp->flags.set(Ship::Wing_Flags::Gone);
	wingp->time_gone = Missiontime;
	// The caller's team is preferred; a negative one falls back to the exited records.
	const int logged_team = team >= 0 ? team : wing_determine_team(wingp);
	// Of 6 arrivals, 6 destroyed logs the wing as destroyed, while 4 destroyed and 2 departed logs
	// it as departed. If all 6 vanished, the wing closes without an entry.
	if (wingp->total_destroyed == wingp->total_arrived_count) {
		mission_log_add_entry(LOG_WING_DESTROYED, wingp->name, nullptr, logged_team);
	} else if (wingp->total_vanished != wingp->total_arrived_count) {
		mission_log_add_entry(LOG_WING_DEPARTED, wingp->name, nullptr, logged_team);
	}
}

// Takes one ship out of the wing's list and then checks whether the wing is finished. The caller
// must already have raised the destroyed, departed or vanished total, because that check compares
// their sum with the arrivals.
void ship_wing_cleanup(int shipnum, wing* wingp)
{
	int pos = -1;
	for (int i = 0; i < wingp->current_count; ++i) {
		if (wingp->ship_index[i] == shipnum) {
			pos = i;
			break;
		}
	}
	// A ship that is not in the list changes nothing, and the wing check is skipped as well.
	if (pos < 0) {
		return;
	}
	// Closes the gap and keeps the order, so the used entries stay packed at the front: removing
	// ship 7 from 4, 7, 9 leaves 4, 9 and a count of 2.
	for (int i = pos; i < wingp->current_count - 1; ++i) {
		wingp->ship_index[i] = wingp->ship_index[i + 1];
	}
	--wingp->current_count;
	Assertion(wingp->current_count >= 0, "wingp->current_count >= 0");
	// The count has already dropped, so it now indexes the entry that was vacated.
	wingp->ship_index[wingp->current_count] = -1;
	// special_ship is a position in the list, not a ship number, and must follow the shift. With
	// special_ship at 2, removing position 1 moves it to 1, which is still the same ship; removing
	// position 2 itself hands the role to the ship before it.
	if (wingp->special_ship > 0 && wingp->special_ship >= pos) {
		--wingp->special_ship;
		if (wingp->current_count > 0) {
			wingp->special_ship_ship_info_index = Ships[wingp->ship_index[wingp->special_ship]].ship_info_index;
		}
	} else if (pos == 0 && wingp->current_count > 0) {
		wingp->special_ship_ship_info_index = Ships[wingp->ship_index[0]].ship_info_index;
	}
	wing_maybe_cleanup(wingp, Ships[shipnum].team);
}

// Records how a ship left and detaches it from its wing, its AI and its docked partners. The slot
// itself is not released here, so the ship's name, team and wing can be read throughout. Call it
// once per ship, since the kill count and wing totals go up on each call.
void ship_cleanup(int shipnum, int cleanup_mode)
{
	Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
	Assertion(cleanup_mode & (SHIP_DESTROYED | SHIP_DEPARTED | SHIP_VANISHED | SHIP_DESTROYED_REDALERT |
	                          SHIP_DEPARTED_REDALERT),
	          "cleanup_mode & (SHIP_DESTROYED | SHIP_DEPARTED | SHIP_VANISHED | SHIP_DESTROYED_REDALERT | "
	          "SHIP_DEPARTED_REDALERT)");
	ship* shipp = &Ships[shipnum];
	object* objp = &Objects[shipp->objnum];
	Assertion(objp->type == OBJ_SHIP, "Objects[Ships[shipnum].objnum].type == OBJ_SHIP");
	Assertion(objp->flags[Object::Object_Flags::Should_be_dead],
	          "Objects[Ships[shipnum].objnum].flags[Object::Object_Flags::Should_be_dead]");

	// If the name is not found, entry stays null and the registry writes here and at the end are
	// skipped.
	const auto reg = Ship_registry_map.find(shipp->ship_name);
	Assertion(reg != Ship_registry_map.end(), "Ship %s was destroyed, but was never stored in the ship registry!",
	          shipp->ship_name);
	ship_registry_entry* entry = reg != Ship_registry_map.end() ? &Ship_registry[static_cast<size_t>(reg->second)] : nullptr;
	if (entry != nullptr) {
		// Written before the departure hook runs, so the registry already reports the ship as
		// exited at that point.
		entry->status = ShipStatus::EXITED;
		entry->cleanup_mode = cleanup_mode;
	}

	// The mode is compared as a whole value here, not bit by bit. A vanished ship gets no exited
	// record, so wing_determine_team will not find it later.
	switch (cleanup_mode) {
	case SHIP_DESTROYED:
		ship_add_exited_ship(shipp, Ship::Exit_Flags::Destroyed);
		break;
	case SHIP_DEPARTED_WARP:
	case SHIP_DEPARTED_BAY:
	case SHIP_DEPARTED:
		ship_add_exited_ship(shipp, Ship::Exit_Flags::Departed);
		break;
	case SHIP_DESTROYED_REDALERT:
	case SHIP_DEPARTED_REDALERT:
		ship_add_exited_ship(shipp, Ship::Exit_Flags::Player_deleted);
		break;
	case SHIP_VANISHED:
		break;
	default:
		// A mode that matches no case stops here, before any logging, wing, AI or dock work.
		Error(LOCATION, "Unknown cleanup_mode '%i' passed to ship_cleanup!", cleanup_mode);
		return;
	}

	if (cleanup_mode == SHIP_DESTROYED) {
		// The kill is left out only if both the ship and its wing ignore counts. A ship without a
		// wing needs just its own flag, while a flagged ship in an unflagged wing still counts.
		const bool wing_ignores = shipp->wingnum < 0 || Wings[shipp->wingnum].flags[Ship::Wing_Flags::Ignore_count];
		if (!(shipp->flags[Ship::Ship_Flags::Ignore_count] && wing_ignores)) {
			ship_add_ship_type_kill_count(shipp->ship_info_index);
		}
	}
	if (is_departure(cleanup_mode)) {
		// The node it left through: "depart-node-delay" asks for it.
		const CJumpNode* node = jumpnode_get_which_in(objp);
		mission_log_add_entry(LOG_SHIP_DEPARTED, shipp->ship_name, node != nullptr ? node->GetName() : nullptr,
		                      shipp->wingnum);
	}
	if (cleanup_mode == SHIP_VANISHED) {
		const int secs = f2i(Missiontime);
		nprintf(("missionlog", "MISSION LOG: %s vanished at %02d:%02d\n", shipp->ship_name, secs / 60, secs % 60));
	}
	// Vanishing and red-alert departures run this hook too; only the two destroyed modes are left
	// out.
	if (cleanup_mode != SHIP_DESTROYED && cleanup_mode != SHIP_DESTROYED_REDALERT &&
	    scripting::hooks::OnShipDepart->isActive()) {
		const char* method = cleanup_mode == SHIP_VANISHED           ? "SHIP_VANISHED"
		                     : cleanup_mode == SHIP_DEPARTED_WARP     ? "SHIP_DEPARTED_WARP"
		                     : cleanup_mode == SHIP_DEPARTED_BAY      ? "SHIP_DEPARTED_BAY"
		                     : cleanup_mode == SHIP_DEPARTED_REDALERT ? "SHIP_DEPARTED_REDALERT"
		                                                              : "SHIP_DEPARTED";
		const CJumpNode* node = is_departure(cleanup_mode) ? jumpnode_get_which_in(objp) : nullptr;
		scripting::HookVariable node_param = scripting::hook_param("JumpNode", 's', node != nullptr ? node->GetName() : "");
		// Without a node the parameter is switched off, rather than giving scripts a name that
		// stands for nothing.
		node_param.enabled = node != nullptr;
		scripting::hooks::OnShipDepart->run(scripting::hooks::ShipDepartConditions{shipp},
		                                    scripting::hook_param_list(scripting::hook_param("Ship", 'o', objp),
		                                                               node_param,
		                                                               scripting::hook_param("Method", 's', method)));
	}

	// Both the wing index and the position are needed to address a mark on the display; a negative
	// one means there is none to update.
	if (shipp->wing_status_wing_index >= 0 && shipp->wing_status_wing_pos >= 0) {
		if (cleanup_mode == SHIP_VANISHED) {
			hud_set_wingman_status_none(shipp->wing_status_wing_index, shipp->wing_status_wing_pos);
		} else if (cleanup_mode == SHIP_DESTROYED || cleanup_mode == SHIP_DESTROYED_REDALERT) {
			hud_set_wingman_status_dead(shipp->wing_status_wing_index, shipp->wing_status_wing_pos);
		} else {
			hud_set_wingman_status_departed(shipp->wing_status_wing_index, shipp->wing_status_wing_pos);
		}
	}
	if (shipp->wingnum >= 0) {
		wing* wingp = &Wings[shipp->wingnum];
		// A red-alert destruction counts as destroyed, and a red-alert departure falls through to
		// departed. The total has to rise before ship_wing_cleanup, or the wing's last ship would
		// leave the sum one short and the wing open.
		if (cleanup_mode == SHIP_DESTROYED || cleanup_mode == SHIP_DESTROYED_REDALERT) {
			++wingp->total_destroyed;
		} else if (cleanup_mode == SHIP_VANISHED) {
			++wingp->total_vanished;
		} else {
			++wingp->total_departed;
		}
		ship_wing_cleanup(shipnum, wingp);
	}
	ai_ship_destroy(shipnum);
	dock_dead_undock_all(objp);
	// The registry's object and ship numbers are cleared last, so they stay usable during the
	// hook, AI and dock steps.
	if (entry != nullptr) {
		entry->objnum = -1;
		entry->shipnum = -1;
	}
}

// Releases what the ship slot owns when its object goes. The slot must still name this object, so
// a slot since taken by another ship is left alone, and a repeated call returns early because
// objnum is -1 by then.
void ship_delete(object* obj)
{
	const int num = obj->instance;
	const int objnum = OBJ_INDEX(obj);
	// An object that never got a ship slot has nothing to free.
	if (num < 0 || num >= MAX_SHIPS || Ships[num].objnum != objnum) {
		return;
	}
	ship* shipp = &Ships[num];
	if (shipp->ai_index >= 0) {
		ai_free_slot(shipp->ai_index);
	}
	ship_subsystems_delete(shipp);
	shipp->objnum = -1;
	shipp->glow_point_bank_active.clear();
	if (shipp->ship_list_index >= 0) {
		ship_obj_list_remove(shipp->ship_list_index);
		shipp->ship_list_index = -1;
	}
	ct_ship_delete(shipp);
	delete_instance(shipp->model_instance_num);
	// Weapon banks can own model instances of their own, separate from the hull's, and these have
	// to be released with it.
	for (auto& ext : shipp->weapons.primary_bank_external_weapon) {
		delete_instance(ext.model_instance);
	}
	for (auto& ext : shipp->weapons.secondary_bank_external_weapon) {
		delete_instance(ext.model_instance);
	}
}

namespace {
// Runs for each object of a docked group, with the departure mode carried in int_value. The dead
// flag comes first because ship_cleanup asserts it. Docked objects that are not ships are just
// marked dead.
void depart_one(object* objp, dock_function_info* infop)
{
	objp->flags.set(Object::Object_Flags::Should_be_dead);
	if (objp->type == OBJ_SHIP) {
		ship_cleanup(objp->instance, infop->parameter_variables.int_value);
	}
	// The player may be any member of the group, so the test is made per object and not just on
	// the ship that started the departure.
	if (objp == Player_obj) {
		gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_DONE);
	}
}
} // namespace

// One call removes the whole docked group, each ship with the same method, so it need not be
// repeated for the docked partners.
void ship_actually_depart(int shipnum, int method)
{
	dock_function_info dfi;
	dfi.parameter_variables.int_value = method;
	dock_evaluate_all_docked_objects(&Objects[Ships[shipnum].objnum], &dfi, depart_one);
}

// Skips the death sequence: there is no roll, fireball or blast. The hooks run before the dead
// flag is set and before the cleanup, so they see the ship while it is still in its wing and its
// registry entry is not yet marked as exited by this call. The player's ship is not allowed here.
void ship_destroy_instantly(object* ship_objp, bool)
{
	Assertion(ship_objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
	Assertion(ship_objp != Player_obj, "!(ship_objp == Player_obj)");
	using namespace scripting;
	const hooks::ShipDeathConditions cond{&Ships[ship_objp->instance]};
	// Nothing asks for an override here: an instant removal cannot be vetoed.
	if (hooks::OnShipDeathStarted->isActive()) {
		hooks::OnShipDeathStarted->run(cond, hook_param_list(hook_param("Ship", 'o', ship_objp)));
	}
	ship_stop_fire_primary(ship_objp);
	// The self-destruct entry is written here because ship_cleanup logs departures but adds no
	// entry for a destroyed ship.
	mission_log_add_entry(LOG_SELF_DESTRUCTED, Ships[ship_objp->instance].ship_name, nullptr, -1);
	if (hooks::OnDeath->isActive()) {
		hooks::OnDeath->run(hooks::ObjectDeathConditions{ship_objp},
		                    hook_param_list(hook_param("Self", 'o', ship_objp), hook_param("Ship", 'o', ship_objp)));
	}
	if (hooks::OnShipDeath->isActive()) {
		hooks::OnShipDeath->run(cond, hook_param_list(hook_param("Ship", 'o', ship_objp)));
	}
	ship_objp->flags.set(Object::Object_Flags::Should_be_dead);
	ship_cleanup(ship_objp->instance, SHIP_DESTROYED);
}

// ---- Death sequence ------------------------------------------------------------------------------

int ship_explode_area_calc_damage(const vec3d* pos1, const vec3d* pos2, float inner_rad, float outer_rad,
                                  float max_damage, float max_blast, float* damage, float* blast)
{
	// Returns -1 beyond the outer radius and leaves damage and blast untouched, so callers must
	// set them beforehand or test the result. Otherwise it returns 1 and fills in both.
	const float dist = vm_vec_dist(pos1, pos2);
	if (dist > outer_rad) {
		return -1;
	}
	// A zero-width falloff band has no fraction to scale by: inside it counts as full.
	if (dist < inner_rad || outer_rad <= inner_rad) {
		*damage = max_damage;
		*blast = max_blast;
		return 1;
	}
	// Falls in a straight line from full at the inner radius to zero at the outer one. With radii
	// of 50 and 150, a distance of 100 gives 0.5, so a maximum damage of 200 becomes 100. At
	// exactly the outer radius the result is 0, yet the call still returns 1.
	const float frac = 1.0f - (dist - inner_rad) / (outer_rad - inner_rad);
	*damage = max_damage * frac;
	*blast = max_blast * frac;
	return 1;
}

// Picks one set of blast numbers (the class's, a kamikaze's or the ship's special explosion), then
// either starts a travelling shockwave or hits everything in range at once. Training missions have
// no blast.
void ship_blow_up_area_apply_blast(object* exp_objp)
{
	if (The_mission.game_type & MISSION_TYPE_TRAINING) {
		return;
	}
	ship* shipp = &Ships[exp_objp->instance];
	const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const ai_info* aip = shipp->ai_index >= 0 ? &Ai_info[shipp->ai_index] : nullptr;
	float inner = si.shockwave.inner_rad;
	float outer = si.shockwave.outer_rad;
	float damage = si.shockwave.damage;
	float blast = si.shockwave.blast;
	float speed = si.shockwave.speed;
	// The kamikaze numbers apply when the hull is at -1000 or lower and no special damage is set.
	// A radius of 10 gives radii of 20 and 40, and a kamikaze damage of 300 gives a blast of 1500.
	if (aip != nullptr && aip->ai_flags[AI::AI_Flags::Kamikaze] && exp_objp->hull_strength <= -1000.0f &&
	    shipp->special_exp_damage == -1) {
		// A kamikaze run that ended in the target: the AI's own charge, as a travelling wave.
		inner = 2.0f * exp_objp->radius;
		outer = 4.0f * exp_objp->radius;
		damage = static_cast<float>(aip->kamikaze_damage);
		blast = 5.0f * damage;
		speed = 100.0f;
	} else if (shipp->use_special_explosion) {
		inner = static_cast<float>(shipp->special_exp_inner);
		outer = static_cast<float>(shipp->special_exp_outer);
		damage = static_cast<float>(shipp->special_exp_damage);
		blast = static_cast<float>(shipp->special_exp_blast);
		speed = static_cast<float>(shipp->special_exp_shockwave_speed);
	}
	// Damage and blast must both be negligible to stop here; a blast that only pushes still goes
	// ahead.
	if (damage < 0.1f && blast < 0.1f) {
		return;
	}
	if (speed > 0.0f) {
		// Works on a copy of the class's shockwave, so that fields not overridden here, such as
		// the damage type, carry over and the class data stays unchanged.
		shockwave_create_info sci = si.shockwave;
		sci.inner_rad = inner;
		sci.outer_rad = outer;
		sci.damage = damage;
		sci.blast = blast;
		sci.speed = speed;
		// A random orientation keeps shockwaves from looking alike.
		sci.rot_angles.p = frand_range(0.0f, 6.2517695f);
		sci.rot_angles.b = frand_range(0.0f, 6.2517695f);
		sci.rot_angles.h = frand_range(0.0f, 6.2517695f);
		shipfx_do_shockwave_stuff(shipp, &sci);
		return;
	}
	// The list is circular with obj_used_list as its head, so reaching the head again ends the
	// walk.
	for (object* objp = obj_used_list.next; objp != nullptr && objp != &obj_used_list; objp = objp->next) {
		if (objp == exp_objp || objp->flags[Object::Object_Flags::Should_be_dead] ||
		    (objp->type != OBJ_SHIP && objp->type != OBJ_ASTEROID) || !objp->flags[Object::Object_Flags::Collides]) {
			continue;
		}
		if (objp->type == OBJ_SHIP) {
			const ship_info* tsi = ship_info_of(objp);
			if (tsi == nullptr || tsi->flags[Ship::Info_Flags::Navbuoy]) {
				continue;
			}
		}
		float d = 0.0f;
		float b = 0.0f;
		if (ship_explode_area_calc_damage(&exp_objp->pos, &objp->pos, inner, outer, damage, blast, &d, &b) < 0) {
			continue;
		}
		vec3d force;
		// Points from the explosion towards the object, so the push is outwards; its length
		// becomes the blast at that distance.
		vm_vec_normalized_dir(&force, &objp->pos, &exp_objp->pos);
		vm_vec_scale(&force, b);
		if (objp->type == OBJ_SHIP) {
			// Ships take damage and push in two calls, while an asteroid gets both through
			// asteroid_hit.
			ship_apply_global_damage(objp, exp_objp, &exp_objp->pos, d, si.shockwave.damage_type_idx,
			                         DamageSource::Explosion);
			ship_apply_whack(&force, &exp_objp->pos, objp);
		} else {
			asteroid_hit(objp, exp_objp, nullptr, d, &force);
		}
	}
}

namespace {

// A point of the ship's detail-0 hull, in its model's frame and in the world.
std::pair<vec3d, vec3d> random_hull_point(const object* objp, const ship* sp, const ship_info& si)
{
	// Without a usable model the point falls back to the ship's centre: zero in the model's frame,
	// the object's position in the world.
	const polymodel* pm = model_get(si.model_num);
	vec3d local = vmd_zero_vector;
	vec3d world = objp->pos;
	if (pm != nullptr && pm->detail[0] >= 0) {
		local = submodel_get_random_point(si.model_num, pm->detail[0]);
		model_instance_local_to_global_point(&world, &local, sp->model_instance_num, pm->detail[0], &objp->orient,
		                                     &objp->pos);
	}
	return {local, world};
}

// Starts a particle effect on the ship at a point of its hull, facing out from its centre.
void start_hull_effect(ParticleEffectHandle effect, const object* objp, const vec3d& local)
{
	if (!particle::ParticleManager::initialized()) {
		return;
	}
	if (auto* source = particle::ParticleManager::get()->createSource(effect)) {
		// The source is tied to the object at a local point, so that the effect can follow the
		// ship as it tumbles.
		source->setHost(std::make_unique<EffectHostObject>(objp, local));
		vec3d normal = local;
		// A point at the exact centre has no direction, and normalizing a zero vector must be
		// avoided.
		if (vm_vec_mag_squared(&normal) > 0.0f) {
			vm_vec_normalize(&normal);
		}
		source->setNormal(normal);
		source->finishCreation();
	}
}

// The class's explosion type, else the fallback; a fallback of -1 draws one of the two large
// explosion types, and only then.
int ship_fireball_type(const ship_info& si, int fallback)
{
	const int type = fireball_ship_explosion_type(&si);
	if (type >= 0) {
		return type;
	}
	// The draw gives type 4 or 5.
	return fallback >= 0 ? fallback : util::Random::next(2) + 4;
}

// A fireball moving with the ship; none (-1) when the fireball table lacks the type, as in a game
// folder without explosions.
int ship_death_fireball(const vec3d* pos, int type, int render_type, object* objp, float rad)
{
	if (type < 0 || type >= static_cast<int>(Fireball_info.size())) {
		return -1;
	}
	return fireball_create(pos, type, render_type, OBJ_INDEX(objp), rad, false, &objp->phys_info.vel);
}

} // namespace

// Carries a dying ship from its roll to its removal. Until final_death_time it rolls and throws
// off small fireballs, with one larger burst shortly before the end. At final_death_time comes the
// main explosion, and really_final_death_time then says when the wreck goes. Each stage clears or
// replaces the value that started it, which is what keeps it from repeating on the next frame.
void ship_dying_frame(object* objp, int ship_num)
{
	ship* sp = &Ships[ship_num];
	if (!sp->flags[Ship::Ship_Flags::Dying]) {
		return;
	}
	const ship_info& si = Ship_info[static_cast<size_t>(sp->ship_info_index)];
	// The hull runs out with the time left; a frame that reaches the end empties it instead of
	// dividing by the time left.
	if (objp->hull_strength > 0.0f && sp->final_death_time.isFinite()) {
		// Takes this frame's share of the remaining hull: with 200 hull, 1000 ms left and a 50 ms
		// frame, 10 is lost and 190 remains.
		const int left = timestamp_until(sp->final_death_time);
		if (left <= static_cast<int>(1000.0f * flFrametime)) {
			objp->hull_strength = 0.0f;
		} else {
			objp->hull_strength -= objp->hull_strength * (1000.0f * flFrametime) / static_cast<float>(left);
		}
	}
	// The shared last step: the flag must precede ship_cleanup, which asserts it.
	const auto die = [&]() {
		if (objp == Player_obj) {
			gameseq_post_event(GS_EVENT_DEATH_BLEW_UP);
		}
		objp->flags.set(Object::Object_Flags::Should_be_dead);
		ship_cleanup(ship_num, SHIP_DESTROYED);
	};
	// A vaporized ship just waits for its time and goes, without fireballs, debris or a blast.
	if (sp->flags[Ship::Ship_Flags::Vaporize]) {
		if (timestamp_elapsed(sp->final_death_time)) {
			die();
		}
		return;
	}
	objp->phys_info.desired_rotvel = sp->deathroll_rotvel;
	const bool kamikaze = sp->ai_index >= 0 && Ai_info[sp->ai_index].ai_flags[AI::AI_Flags::Kamikaze];
	// A next_fireball of 0 means that the small explosions are over; the burst before death sets
	// it so.
	if (!kamikaze && si.explosion_propagates && si.death_roll_r_mult > 0.0f && sp->next_fireball != 0 &&
	    timestamp_elapsed(sp->next_fireball)) {
		const auto [local, world] = random_hull_point(objp, sp, si);
		if (si.death_roll_exp_particles.isValid()) {
			start_hull_effect(si.death_roll_exp_particles, objp, local);
		} else {
			float rad = 0.1f * objp->radius;
			if (si.death_roll_r_mult != 1.0f) {
				rad *= si.death_roll_r_mult;
			}
			ship_death_fireball(&world, ship_fireball_type(si, -1), FIREBALL_LARGE_EXPLOSION, objp, rad);
		}
		int lo = 333;
		int hi = 500;
		// A larger multiplier shortens the pause: 2 turns 333 to 500 ms into 166 to 250 ms.
		if (si.death_roll_time_mult != 1.0f) {
			lo = static_cast<int>(lo / si.death_roll_time_mult);
			hi = static_cast<int>(hi / si.death_roll_time_mult);
		}
		sp->next_fireball = timestamp_rand(lo, hi);
		vec3d at = world;
		do_sub_expl_sound(objp->radius, &at, sp->sub_expl_sound_handle);
	}
	// After the final explosion the death time is never; a break-up keeps the frame running.
	const int t = sp->final_death_time.isFinite() ? timestamp_until(sp->final_death_time) : 0;
	// The burst normally falls 100 to 500 ms before the end. If a long frame jumps from 600 ms to
	// 50 ms left, it waits until the time has run out and happens together with the main
	// explosion. The finite test keeps the substitute 0 in t from triggering it.
	if (!sp->pre_death_explosion_happened && sp->final_death_time.isFinite() && ((t > 100 && t < 500) || t <= 0)) {
		sp->next_fireball = 0;
		sp->pre_death_explosion_happened = 1;
		// Classes whose explosion propagates send their blast out now; the others do so after the
		// main explosion.
		if (si.explosion_propagates) {
			ship_blow_up_area_apply_blast(objp);
		}
		for (int i = 0; i < si.death_fx_count; ++i) {
			if (si.flags[Ship::Info_Flags::Orvath_device] || si.death_fx_r_mult <= 0.0f) {
				break;
			}
			const auto [local_a, world_a] = random_hull_point(objp, sp, si);
			const auto [local_b, world_b] = random_hull_point(objp, sp, si);
			vec3d local;
			vec3d world;
			// The midpoint of two hull points tends to lie inside the ship, so these bursts are
			// not confined to its surface.
			vm_vec_avg(&local, &local_a, &local_b);
			vm_vec_avg(&world, &world_a, &world_b);
			if (si.pre_death_exp_particles.isValid()) {
				start_hull_effect(si.pre_death_exp_particles, objp, local);
			} else {
				ship_death_fireball(&world, ship_fireball_type(si, FIREBALL_MEDIUM_EXPLOSION), FIREBALL_MEDIUM_EXPLOSION,
				                    objp, 0.4f * objp->radius * si.death_fx_r_mult);
			}
		}
	}
	if (sp->final_death_time.isFinite() && timestamp_elapsed(sp->final_death_time)) {
		// Set to never so that this block runs once, although frames go on until the wreck is
		// removed.
		sp->final_death_time = TIMESTAMP::never();
		// The ship's own sound comes first, then the capital ship one. Other ships get one of two
		// sounds by whether their object number is odd or even.
		const gamesnd_id snd = ship_has_sound(objp, GameSounds::SHIP_EXPLODE_1) ? ship_get_sound(objp, GameSounds::SHIP_EXPLODE_1)
		                       : si.flags[Ship::Info_Flags::Capital] ? gamesnd_of(GameSounds::CAPSHIP_EXPLODE)
		                       : (OBJ_INDEX(objp) & 1)               ? gamesnd_of(GameSounds::SHIP_EXPLODE_1)
		                                                             : gamesnd_of(GameSounds::SHIP_EXPLODE_2);
		if (gamesnd_game_sound_valid(snd)) {
			snd_play_3d(gamesnd_get_game_sound(snd), &objp->pos, &View_position, objp->radius);
		}
		if (objp == Player_obj) {
			joy_ff_explode();
		}
		// The roll sound is stopped and its handle dropped, so nothing later acts on a finished
		// sound.
		if (sp->death_roll_snd.isValid()) {
			snd_stop(sp->death_roll_snd);
			sp->death_roll_snd = sound_handle::invalid();
		}
		const bool jump_gate = si.flags[Ship::Info_Flags::Orvath_device];
		if (!jump_gate && si.regular_end_particles.isValid() && particle::ParticleManager::initialized()) {
			if (auto* source = particle::ParticleManager::get()->createSource(si.regular_end_particles)) {
				// Hosted by position, orientation and velocity rather than by the object, which is
				// about to be removed.
				auto host = std::make_unique<EffectHostVector>(objp->pos, objp->orient, objp->phys_info.vel);
				host->setRadius(objp->radius);
				source->setHost(std::move(host));
				source->setNormal(objp->orient.vec.uvec);
				source->finishCreation();
			}
		}
		if (si.explosion_splits_ship) {
			if (kamikaze) {
				ship_blow_up_area_apply_blast(objp);
			}
			// Starts the break-up into halves. The removal time is due at once, so the code at the
			// bottom begins animating them in this same frame.
			shipfx_large_blowup_init(sp);
			sp->really_final_death_time = timestamp(0);
		} else if (si.disable_main_fireball) {
			sp->really_final_death_time = timestamp(0);
		} else {
			// A radius of 100 gives a fireball of 175, or 120 with the Orvath_device flag; a class
			// value of zero or more replaces either.
			float rad = objp->radius * (jump_gate ? 1.2f : 1.75f);
			if (si.big_exp_visual_rad >= 0.0f) {
				rad = si.big_exp_visual_rad;
			}
			const int type = ship_fireball_type(si, jump_gate ? 4 : -1);
			// Stays -1 if the fireball is skipped or cannot be made, and the wreck is then due at
			// once. Otherwise removal waits a fifth of the fireball's life: 2.5 seconds gives 500
			// ms.
			int fireball = -1;
			if (!(Zero_radius_explosions_skip_fireballs && fl_equal(rad, 0.0f))) {
				fireball = ship_death_fireball(&objp->pos, type, FIREBALL_LARGE_EXPLOSION, objp, rad);
			}
			// The wreck goes once the fireball has hidden it.
			sp->really_final_death_time =
			    fireball >= 0 ? timestamp(static_cast<int>(1000.0f * fireball_lifeleft(&Objects[fireball])) / 5)
			                  : timestamp(0);
		}
		sp->flags.set(Ship::Ship_Flags::Exploded);
		if (!si.explosion_propagates) {
			ship_blow_up_area_apply_blast(objp);
		}
	}
	// Zero means that no removal is pending, so the time is tested for that first.
	if (sp->really_final_death_time != 0 && timestamp_elapsed(sp->really_final_death_time)) {
		for (ship_subsys& ss : sp->subsys_list) {
			if (ss.system_info != nullptr && ss.system_info->type == SUBSYSTEM_TURRET) {
				// Turrets are locked from here on, which matters while a break-up lasts over
				// several frames.
				ss.weapons.flags.set(Ship::Weapon_Flags::Turret_Lock);
			}
		}
		if (sp->large_ship_blowup_index >= 0) {
			// The halves burn away first; the ship goes when they are gone.
			if (shipfx_large_blowup_do_frame(sp, flFrametime)) {
				// Clearing the index and the time ends the break-up before the ship is handed to
				// the cleanup.
				sp->large_ship_blowup_index = -1;
				sp->really_final_death_time = 0;
				die();
			}
			return;
		}
		// Ships that do not split are broken into debris in a single step and removed in the same
		// frame.
		shipfx_blow_up_model(objp, 0, si.generic_debris_spew_num, &objp->pos);
		sp->really_final_death_time = 0;
		die();
	}
}
