// Engine wash, electric arcs over damaged hulls, the eye-in-shadow test and the muzzle-flash frame.

#include "model/modelrender.h"
#include "ship/shipfx.h"

#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "graphics/material.h"
#include "debris/debris.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "weapon/weapon.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "utils/Random.h"

#include <algorithm>
#include <cmath>

// ---- Engine wash --------------------------------------------------------------------------------

namespace {
// Gap between two wash passes for one ship. Damage is applied once per pass, so a shorter period
// also means more damage per second.
constexpr int WASH_PERIOD_MS = 250;
constexpr float WASH_FULL_SPEED = 20.0f;
constexpr float WASH_DAMAGE_FACTOR = 0.00075f;

sound_handle Player_engine_wash_loop = sound_handle::invalid();

// A game sound of the table, or null when the table lacks it.
game_snd* game_sound_or_null(GameSounds id)
{
	const gamesnd_id h = gamesnd_of(id);
	return gamesnd_game_sound_valid(h) ? gamesnd_get_game_sound(h) : nullptr;
}

// Wash of one non-small ship on the ship at pos; adds to rot_axis and sets *do_damage.
float wash_from(object* washer, const vec3d& pos, vec3d* rot_axis, bool* do_damage)
{
	const ship* wshipp = &Ships[washer->instance];
	ship_info* wsip = &Ship_info[static_cast<size_t>(wshipp->ship_info_index)];
	polymodel* pm = ship_class_model(wsip);
	if (pm == nullptr) {
		return 0.0f;
	}
	float intensity = 0.0f;
	for (int b = 0; b < pm->n_thrusters; ++b) {
		thruster_bank& bank = pm->thrusters[static_cast<size_t>(b)];
		if (!model_should_render_engine_glow(OBJ_INDEX(washer), bank.obj_num)) {
			continue;
		}
		// A bank without a wash entry of its own is skipped unless the ship is huge. There the
		// first table entry is stored in the bank itself, so later passes find it already set and
		// do not log it again.
		if (bank.wash_info_pointer == nullptr) {
			if (!wsip->is_huge_ship() || Engine_wash_info.empty()) {
				continue;
			}
			bank.wash_info_pointer = &Engine_wash_info[0];
			nprintf(("wash", "Adding default engine wash to ship %s", wsip->name));
		}
		const engine_wash_info& ewi = *bank.wash_info_pointer;
		const float half_angle = ewi.angle;
		const float radius_mult = ewi.radius_mult;
		const float strength = Use_engine_wash_intensity ? ewi.intensity : 1.0f;
		for (int j = 0; j < bank.num_points; ++j) {
			const glow_point& gp = bank.points[static_cast<size_t>(j)];
			vec3d p;
			vm_vec_unrotate(&p, &gp.pnt, &washer->orient);
			vm_vec_add2(&p, &washer->pos);
			vec3d d;
			vm_vec_unrotate(&d, &gp.norm, &washer->orient);
			vec3d v;
			vm_vec_sub(&v, &pos, &p);
			// Distance from the nozzle to the ship measured along the exhaust. Zero or less means
			// the ship is level with the nozzle or ahead of it, out of the wash. Passing this test
			// also means v is not zero, so dividing by d2 further down does not divide by zero.
			const float along = vm_vec_dot(&v, &d);
			if (along <= 0.0f) {
				continue;
			}
			const float reach = std::max(ewi.length, gp.radius * radius_mult);
			const float d2 = vm_vec_mag_squared(&v);
			if (d2 >= reach * reach) {
				continue;
			}
			// Near the nozzle a ball of radius_mult times the nozzle radius counts as wash
			// whatever the angle; farther out the cone decides.
			bool washed = d2 < radius_mult * radius_mult * gp.radius * gp.radius;
			if (!washed && half_angle > 0.0f) {
				vec3d apex = p;
				// The cone's tip lies behind the nozzle, so that the cone is just as wide as the
				// nozzle where it leaves it. With radius 10 and a half angle of 45 degrees the tip
				// is 10 units back. The ship is inside when its angle at the tip is below the half
				// angle, hence the larger cosine.
				vm_vec_scale_add2(&apex, &d, -gp.radius / std::tan(half_angle));
				vec3d to_ship;
				vm_vec_normalized_dir(&to_ship, &pos, &apex);
				washed = vm_vec_dot(&to_ship, &d) > std::cos(half_angle);
			}
			if (!washed) {
				continue;
			}
			vec3d axis;
			vm_vec_cross(&axis, &d, &v);
			// With d of unit length the added vector has the size sine times cosine of the angle
			// off the exhaust axis: zero on the axis and at most 0.5, at 45 degrees. Nozzles on
			// opposite sides can cancel out.
			vm_vec_scale_add2(rot_axis, &axis, along / d2);
			// Falls with the square of the distance: at half the reach 1 - 0.25 = 0.75 of the
			// strength is left. The damage test just below uses the same halfway mark, and one
			// nozzle that close sets the flag for the whole pass.
			intensity += (1.0f - d2 / (reach * reach)) * strength;
			if (d2 < 0.25f * reach * reach) {
				*do_damage = true;
			}
		}
	}
	return intensity;
}
} // namespace

void engine_wash_ship_process(ship* shipp)
{
	Assertion(shipp != nullptr, "shipp != NULL");
	// Read before the pass clears wash_intensity: the sounds below start on the change from no
	// wash to wash, not again on every washed pass.
	const bool started_without_wash = shipp->wash_intensity <= 0.0f;
	if (!Wash_on) {
		return;
	}
	Assertion(shipp->objnum >= 0, "shipp->objnum >= 0");
	object* objp = &Objects[shipp->objnum];
	if (objp->type != OBJ_SHIP) {
		return;
	}
	if (!Ship_info[static_cast<size_t>(shipp->ship_info_index)].is_fighter_bomber()) {
		return;
	}
	int t = timestamp_until(shipp->wash_timestamp);
	if (t > 0) {
		return;
	}
	// Here t is zero or negative, the time by which this pass is late. Carrying it over keeps the
	// average pace: 40 ms late puts the next pass 210 ms ahead. When the delay exceeds a full
	// period, say 600 ms, it is dropped and the next pass comes in 250 ms, so no run of catch-up
	// passes follows.
	if (t < -WASH_PERIOD_MS) {
		t = 0;
	}
	shipp->wash_timestamp = timestamp(t + WASH_PERIOD_MS);

	shipp->wash_intensity = 0.0f;
	shipp->wash_rot_axis = vmd_zero_vector;
	object* strongest = nullptr;
	float strongest_intensity = 0.0f;
	bool do_damage = false;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		if (so->objnum < 0) {
			continue;
		}
		object* washer = &Objects[so->objnum];
		if (washer->flags[Object::Object_Flags::Should_be_dead] || washer->type != OBJ_SHIP) {
			continue;
		}
		const ship* wshipp = &Ships[washer->instance];
		if (Ship_info[static_cast<size_t>(wshipp->ship_info_index)].is_small_ship()) {
			continue;
		}
		if (wshipp->flags[Ship::Ship_Flags::Dying] || ship_subsystems_blown(wshipp, SUBSYSTEM_ENGINE)) {
			continue;
		}
		const float speed_scale =
			washer->phys_info.speed > WASH_FULL_SPEED ? 1.0f : washer->phys_info.speed / WASH_FULL_SPEED;
		const float i = wash_from(washer, objp->pos, &shipp->wash_rot_axis, &do_damage);
		shipp->wash_intensity += i * speed_scale;
		// One washer is kept to be passed on with the damage. It is picked by its wash before the
		// speed scale, and a tie keeps the ship found first.
		if (i > strongest_intensity) {
			strongest_intensity = i;
			strongest = washer;
		}
	}

	if (shipp->wash_intensity > 0.0f) {
		Assertion(strongest != nullptr, "max_ship_intensity_objp != NULL");
		nprintf(("wash", "Wash intensity %.2f\n", shipp->wash_intensity));
		// A share of the maximum hull, not of what is left: a maximum of 400 at intensity 1 gives
		// 0.00075 * 400 = 0.3 per pass, about 1.2 a second. With no nozzle inside half its reach
		// the call below still happens, with 0.
		const float damage =
			do_damage ? WASH_DAMAGE_FACTOR * shipp->ship_max_hull_strength * shipp->wash_intensity : 0.0f;
		ship_apply_wash_damage(objp, strongest, damage);
		if (started_without_wash) {
			if (objp == Player_obj) {
				if (game_snd* gs = game_sound_or_null(GameSounds::ENGINE_WASH)) {
					Player_engine_wash_loop = snd_play_looping(gs, 0.0f, -1, -1, 1.0f);
				}
			} else {
				obj_snd_assign(shipp->objnum, gamesnd_of(GameSounds::ENGINE_WASH), &vmd_zero_vector, 2);
			}
		}
	} else if (objp == Player_obj) {
		shipfx_stop_engine_wash_sound();
	} else {
		obj_snd_delete_type(shipp->objnum, gamesnd_of(GameSounds::ENGINE_WASH));
	}
}

void shipfx_engine_wash_level_init()
{
	Player_engine_wash_loop = sound_handle::invalid();
}

void shipfx_stop_engine_wash_sound()
{
	// The wash pass calls this each time the player's ship is out of the wash, so the check and
	// the reset make repeated calls do nothing.
	if (Player_engine_wash_loop.isValid()) {
		snd_stop(Player_engine_wash_loop);
		Player_engine_wash_loop = sound_handle::invalid();
	}
}

DCF(engine_wash, "Sets or toggles the boolean: Wash_on")
{
	dc_boolean_command("engine_wash", "Wash_on", &Wash_on);
}

// ---- Muzzle flashes -----------------------------------------------------------------------------

// Nothing outlives a frame here; the game shell's calls keep their place for the effects.
void shipfx_flash_init() {}
void shipfx_flash_do_frame(float) {}

namespace {
// Viewer modes that put the eye outside the cockpit.
constexpr int OUTSIDE_COCKPIT_VIEW_BITS = 0x59;

bool player_sees_own_model(const object* objp)
{
	if (objp != Player_obj || objp->type != OBJ_SHIP) {
		return false;
	}
	const ship_info& si = Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)];
	return si.flags[Ship::Info_Flags::Show_ship_model] &&
	       (!Show_ship_only_if_cockpits_enabled || ship_cockpit_enabled(&si));
}
} // namespace

void shipfx_flash_create(object* objp, int /*model_num*/, vec3d* gun_pos, vec3d* gun_dir, int /*is_primary*/,
                         int weapon_info_index, int weapon_objnum)
{
	if (objp == nullptr || gun_pos == nullptr || gun_dir == nullptr || weapon_info_index < 0 ||
	    weapon_info_index >= weapon_info_size()) {
		return;
	}
	const weapon_info& wi = Weapon_info[static_cast<size_t>(weapon_info_index)];
	if (wi.wi_flags[Weapon::Info_Flags::Flak] || !wi.muzzle_effect.isValid()) {
		return;
	}
	// The player's own flash in the cockpit would fill the screen.
	const bool in_cockpit = (Viewer_mode & OUTSIDE_COCKPIT_VIEW_BITS) == 0;
	if (objp == Player_obj && !Render_player_mflash && in_cockpit && !player_sees_own_model(objp)) {
		return;
	}
	particle::ParticleSource* source = particle::ParticleManager::get()->createSource(wi.muzzle_effect);
	if (source == nullptr) {
		return;
	}
	matrix orient;
	vm_vector_2_matrix_norm(&orient, gun_dir);
	source->setHost(std::make_unique<EffectHostObject>(objp, *gun_pos, orient));
	float radius_mult = 1.0f;
	float radius = 0.0f;
	float speed = 0.0f;
	// The index may be out of range or name an object that is no weapon. The flash is still made
	// then, with trigger radius and speed left at 0.
	if (weapon_objnum >= 0 && weapon_objnum < MAX_OBJECTS && Objects[weapon_objnum].type == OBJ_WEAPON) {
		const object& wobj = Objects[weapon_objnum];
		const weapon& wp = Weapons[wobj.instance];
		if (wi.render_type == WRT_LASER) {
			radius_mult = wi.weapon_curves.get_output(weapon_info::WeaponCurveOutputs::LASER_RADIUS_MULT, wp,
			                                          &wp.modular_curves_instance);
		}
		radius = wobj.radius;
		speed = vm_vec_mag(&wobj.phys_info.vel);
	}
	source->setTriggerRadius(radius * radius_mult);
	source->setTriggerVelocity(speed);
	// Comes last, after the host and both trigger values have been set on the source.
	source->finishCreation();
}

// ---- Electric arcs ------------------------------------------------------------------------------

namespace {
constexpr float ARC_HULL_LIMIT = 0.3f;
// Limits arcs of type 0 and 1, from damage, EMP or disruption. Passive arcs have type 2 and are
// not counted.
constexpr int MAX_LIVE_DAMAGE_ARCS = 5;
constexpr float BIG_ARC_SHIP_RADIUS = 200.0f;

bool arc_live(const ship_electrical_arc& arc)
{
	return timestamp_valid(arc.timestamp) && !timestamp_elapsed(arc.timestamp);
}

// On a big ship both ends of an arc stay close together.
void pull_towards(vec3d* p, const vec3d& anchor, float radius)
{
	if (radius <= BIG_ARC_SHIP_RADIUS) {
		return;
	}
	// For a radius of 400 the limit is 100: a point 250 away from the anchor is scaled by 0.4 and
	// ends up 100 away in the same direction.
	const float limit = 0.25f * radius;
	vec3d d;
	vm_vec_sub(&d, p, &anchor);
	const float len = vm_vec_mag(&d);
	if (len > limit) {
		vm_vec_scale(&d, limit / len);
		vm_vec_add(p, &anchor, &d);
	}
}

GameSounds arc_sound(int lifetime)
{
	if (lifetime > 750) {
		return GameSounds::DEBRIS_ARC_05;
	}
	if (lifetime > 500) {
		return GameSounds::DEBRIS_ARC_04;
	}
	if (lifetime > 250) {
		return GameSounds::DEBRIS_ARC_03;
	}
	if (lifetime > 100) {
		return GameSounds::DEBRIS_ARC_02;
	}
	return GameSounds::DEBRIS_ARC_01;
}
} // namespace

// A slot is free when its timestamp is invalid, which shipfx_do_lightning_arcs_frame brings about
// by setting expired ones to 0. With no_create set, the result is null when no slot is free.
// Otherwise the list grows, which may move its elements, so use the pointer before asking for
// another slot.
ship_electrical_arc* ship_find_or_create_electrical_arc_slot(ship* shipp, bool no_create)
{
	for (ship_electrical_arc& arc : shipp->electrical_arcs) {
		if (!timestamp_valid(arc.timestamp)) {
			return &arc;
		}
	}
	if (no_create) {
		return nullptr;
	}
	shipp->electrical_arcs.emplace_back();
	return &shipp->electrical_arcs.back();
}

namespace {
// Passive arcs stop growing the list at this size and wait for a free slot. Damage arcs may still
// grow it, held back by their own limit.
constexpr size_t MAX_ARCS_BEFORE_REUSE_ONLY = 8;

bool submodel_subsystem_destroyed(ship* shipp, int submodel)
{
	for (const ship_subsys& ss : shipp->subsys_list) {
		// The max_hits check leaves out subsystems that have no strength to lose; at 0 of 0 they
		// would otherwise count as destroyed.
		if (ss.system_info != nullptr && ss.system_info->subobj_num == submodel && ss.max_hits > 0.0f &&
		    ss.current_hits <= 0.0f) {
			return true;
		}
	}
	return false;
}

void resolve_passive_arc_submodels(ship_passive_arc_info& arc, const polymodel* pm)
{
	// Names are compared without regard to case, and the last match wins. The result is stored in
	// the ship class's arc entry, so ships of the class share it; an end that stays -1 is looked
	// up again the next time the arc is due.
	arc.submodels = {-1, -1};
	for (int i = 0; i < pm->n_models; ++i) {
		const char* name = pm->submodel[static_cast<size_t>(i)].name;
		if (!stricmp(name, arc.submodel_strings.first.c_str())) {
			arc.submodels.first = i;
		}
		if (!stricmp(name, arc.submodel_strings.second.c_str())) {
			arc.submodels.second = i;
		}
	}
}

// An arc end given in model space, carried from its submodel (as it stands now) into the model frame.
vec3d passive_arc_end(const vec3d& pos, int submodel, const polymodel* pm, const polymodel_instance* pmi)
{
	vec3d local;
	vm_vec_sub(&local, &pos, &pm->submodel[static_cast<size_t>(submodel)].offset);
	vec3d out;
	model_instance_local_to_global_point(&out, &local, pm, pmi, submodel);
	return out;
}

float passive_arc_width(const ship_passive_arc_info& arc, float model_radius)
{
	if (arc.width > 0.0f) {
		return arc.width;
	}
	float width = Arc_width_default_damage;
	if (model_radius < Arc_width_no_multiply_over_radius_damage) {
		width = std::max(width * model_radius * Arc_width_radius_multiplier_damage, Arc_width_minimum_damage);
	}
	return width;
}

void do_passive_arcs(ship* shipp, ship_info& si)
{
	if (si.ship_passive_arcs.empty() || shipp->flags[Ship::Ship_Flags::No_passive_lightning]) {
		return;
	}
	polymodel* pm = model_get(si.model_num);
	polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	if (pm == nullptr || pmi == nullptr) {
		return;
	}
	// A ship made before its class gained arcs starts them at once.
	shipp->passive_arc_next_times.resize(si.ship_passive_arcs.size(), TIMESTAMP::immediate());
	for (size_t i = 0; i < si.ship_passive_arcs.size(); ++i) {
		if (!timestamp_elapsed(shipp->passive_arc_next_times[i])) {
			continue;
		}
		ship_passive_arc_info& def = si.ship_passive_arcs[i];
		if (def.submodels.first < 0 || def.submodels.second < 0) {
			resolve_passive_arc_submodels(def, pm);
		}
		const auto [a, b] = def.submodels;
		// Skipping leaves the arc's next time alone, so it stays due and is tried again next
		// frame. The same holds when no slot is free.
		if (a < 0 || b < 0 || a >= pm->n_models || b >= pm->n_models ||
		    submodel_subsystem_destroyed(shipp, a) || submodel_subsystem_destroyed(shipp, b)) {
			continue;
		}
		ship_electrical_arc* arc = ship_find_or_create_electrical_arc_slot(
			shipp, shipp->electrical_arcs.size() >= MAX_ARCS_BEFORE_REUSE_ONLY);
		if (arc == nullptr) {
			continue;
		}
		arc->timestamp = timestamp(static_cast<int>(def.duration * 1000.0f));
		arc->endpoint_1 = passive_arc_end(def.pos.first, a, pm, pmi);
		arc->endpoint_2 = passive_arc_end(def.pos.second, b, pm, pmi);
		arc->primary_color_1 = def.primary_color_1;
		arc->primary_color_2 = def.primary_color_2;
		arc->secondary_color = def.secondary_color;
		arc->type = 2;
		arc->width = passive_arc_width(def, pm->rad);
		arc->segment_depth = 4;
		arc->persistent_arc_points.clear();
		// Despite its name, frequency is the gap in seconds between two starts: 2.0 gives one arc
		// every 2000 ms. When the gap is shorter than the duration, arcs from the same entry
		// overlap in separate slots.
		shipp->passive_arc_next_times[i] = _timestamp(static_cast<int>(def.frequency * 1000.0f));
	}
}
} // namespace

void shipfx_do_lightning_arcs_frame(ship* shipp)
{
	object* objp = &Objects[shipp->objnum];
	ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	do_passive_arcs(shipp, si);
	// A ship without a hull maximum has no fraction to arc at.
	const float h = shipp->ship_max_hull_strength > 0.0f ? std::max(0.0f, objp->hull_strength / shipp->ship_max_hull_strength) : 1.0f;
	// At 200 of 1000 hull points h is 0.2 and the ship arcs, if its class has damage lightning.
	// EMP and disrupted subsystems cause arcs whatever the hull or the class setting.
	bool should_arc = h <= ARC_HULL_LIMIT && si.damage_lightning_type != 0;
	bool disrupted = false;
	const bool emp = shipp->emp_intensity > 0.0f;
	if (emp) {
		should_arc = true;
	}
	for (const int type : {SUBSYSTEM_ENGINE, SUBSYSTEM_WEAPONS, SUBSYSTEM_SENSORS}) {
		if (ship_subsys_disrupted(shipp, type)) {
			disrupted = true;
			should_arc = true;
		}
	}
	// Must run before the early return below. Otherwise a ship that has stopped arcing would never
	// free its expired slots.
	for (ship_electrical_arc& arc : shipp->electrical_arcs) {
		if (timestamp_valid(arc.timestamp) && timestamp_elapsed(arc.timestamp)) {
			arc.timestamp = 0;
		}
	}
	if (!should_arc) {
		return;
	}
	const int model_num = si.model_num;
	if (!shipp->arc_next_time.isValid()) {
		// The lower the hull, the sooner the next burst. At h = 0.2, f is about 1500 and the wait
		// 3 to 6 seconds; at h = 0 it is 1 to 2 seconds; under EMP or disruption 300 to 600 ms.
		// The time is drawn once and made invalid when the burst fires, so the next frame draws a
		// new one.
		const int f = emp || disrupted ? 150 : static_cast<int>((0.1f + h) * 5000.0f);
		shipp->arc_next_time = _timestamp_rand(2 * f, 4 * f);
	}
	if (timestamp_elapsed(shipp->arc_next_time)) {
		shipp->arc_next_time = TIMESTAMP::invalid();
		const int n = util::Random::next(1, 3);
		// The arcs of one burst all meet at q, so the other ends are pulled towards it and the
		// sound is played there.
		vec3d q = submodel_get_random_point(model_num, -1);
		vec3d ends[3] = {submodel_get_random_point(model_num, -1), submodel_get_random_point(model_num, -1),
		                 submodel_get_random_point(model_num, -1)};
		for (vec3d& e : ends) {
			pull_towards(&e, q, objp->radius);
		}
		// Bigger ships get longer arcs in time: a radius of 400 gives a factor of 2 and a lifetime
		// of 200 to 2000 ms, shared by the whole burst.
		const float factor = 1.0f + 0.0025f * objp->radius;
		const int lifetime = util::Random::next(static_cast<int>(100.0f * factor), static_cast<int>(1000.0f * factor));
		int live = static_cast<int>(std::count_if(shipp->electrical_arcs.begin(), shipp->electrical_arcs.end(),
		                                          [](const ship_electrical_arc& a) { return arc_live(a) && a.type <= 1; }));
		// With four damage arcs alive and n = 3, one arc is added and the loop ends.
		for (int k = 0; k < n && live < MAX_LIVE_DAMAGE_ARCS; ++k) {
			ship_electrical_arc* arc = ship_find_or_create_electrical_arc_slot(shipp, false);
			if (arc == nullptr) {
				continue;
			}
			arc->timestamp = timestamp(lifetime);
			switch (k) {
			case 0:
				arc->endpoint_1 = ends[0];
				arc->endpoint_2 = q;
				break;
			case 1:
				arc->endpoint_1 = q;
				arc->endpoint_2 = ends[1];
				break;
			case 2:
				arc->endpoint_1 = q;
				arc->endpoint_2 = ends[2];
				break;
			default:
				Assertion(false, "Unhandled case %d for electrical arc creation in shipfx_do_lightning_arcs_frame()!", k);
			}
			arc->type = emp || disrupted ? 1 : 0;
			arc->segment_depth = 4;
			arc->persistent_arc_points.clear();
			++live;
		}
		vec3d q_world;
		vm_vec_unrotate(&q_world, &q, &objp->orient);
		vm_vec_add2(&q_world, &objp->pos);
		if (game_snd* gs = game_sound_or_null(arc_sound(lifetime))) {
			snd_play_3d(gs, &q_world, &View_position, objp->radius, nullptr, false, 1.0f, 1, nullptr, 1.0f);
		}
	}
	for (ship_electrical_arc& arc : shipp->electrical_arcs) {
		if (!arc_live(arc) || arc.type > 1) {
			continue;
		}
		// One draw does two jobs: its size decides whether this arc moves at all this frame, its
		// lowest bit which end stays put. The new point is pulled towards the staying end, so a
		// big ship's arc does not stretch.
		const int r = util::Random::next();
		if (r >= 0x19999999) {
			continue;
		}
		vec3d p = submodel_get_random_point(model_num, -1);
		vec3d& stays = (r & 1) ? arc.endpoint_1 : arc.endpoint_2;
		vec3d& moves = (r & 1) ? arc.endpoint_2 : arc.endpoint_1;
		pull_towards(&p, stays, objp->radius);
		moves = p;
	}
}

void shipfx_do_lightning_frame(ship*) {}

// ---- Eye in shadow ------------------------------------------------------------------------------

namespace {
constexpr int SHADOW_FLAGS_SHIP = MC_TEST_MODEL | MC_RESPECT_DETAIL_BOX;

bool ray_hits(int model_num, int instance, const matrix* orient, const vec3d* pos, const vec3d* p0,
              const vec3d& light_dir, float reach, int flags, mc_info* mc)
{
	if (model_num < 0) {
		return false;
	}
	vec3d p1 = *p0;
	vm_vec_scale_add2(&p1, &light_dir, reach);
	// The per-submodel scratch list survives between tests, so a test allocates nothing.
	thread_local TQX_vector<char> spare;
	if (!mc->collision_checked.empty()) {
		spare = std::move(mc->collision_checked);
	}
	*mc = mc_info();
	const polymodel* pm = model_get(model_num);
	// The saved list is reused when its size matches this model's submodel count, and cleared
	// first so that marks from the previous ray do not carry over. In other cases mc starts with
	// an empty list.
	if (instance >= 0 && pm != nullptr && spare.size() == static_cast<size_t>(pm->n_models)) {
		std::fill(spare.begin(), spare.end(), 0);
		mc->collision_checked = std::move(spare);
		spare = TQX_vector<char>();
	}
	mc->model_num = model_num;
	mc->model_instance_num = instance;
	mc->orient = orient;
	mc->pos = pos;
	mc->p0 = p0;
	mc->p1 = &p1;
	mc->flags = flags;
	return model_collide(mc) != 0;
}

// Shadow and Abort both end the eye test, with true and false respectively. NoShadow lets it go on
// to the next model, so glass in the cockpit does not rule out a shadow from the hull. Abort means
// the hit texture could not be traced to the model.
enum class GlassVerdict { Shadow, NoShadow, Abort };

// Cockpit glass lets the sun through: a transparent texture or one named "glass.dds". A hit
// without a texture is a flat polygon, which shadows.
GlassVerdict glass_rule(const mc_info& mc)
{
	if (mc.hit_bitmap < 0) {
		return GlassVerdict::Shadow;
	}
	const polymodel* pm = model_get(mc.model_num);
	if (pm == nullptr) {
		return GlassVerdict::Abort;
	}
	for (const texture_map& tm : pm->maps) {
		if (tm.textures[TM_BASE_TYPE].GetTexture() != mc.hit_bitmap) {
			continue;
		}
		const char* name = bm_get_filename(mc.hit_bitmap);
		const bool glass = name != nullptr && !stricmp(name, "glass.dds");
		return !tm.is_transparent && !glass ? GlassVerdict::Shadow : GlassVerdict::NoShadow;
	}
	return GlassVerdict::Abort;
}
} // namespace

// Sends a ray from the eye along the sun's direction, first against the objects in the world and
// then against the viewer's own cockpit and ship. The first hit on a world object settles the
// answer; hits on the viewer's own models go through glass_rule.
bool shipfx_eye_in_shadow(const vec3d* eye_pos, const object* src_obj, int sun_n)
{
	vec3d light_dir;
	if (!light_get_global_dir(&light_dir, sun_n)) {
		return false;
	}
	thread_local mc_info mc;
	// Before the object layer starts its list is empty, not linked.
	for (object* o = obj_used_list.next; o != nullptr && o != &obj_used_list; o = o->next) {
		if (o->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		switch (o->type) {
		case OBJ_SHIP: {
			if (o == src_obj || o->instance < 0) {
				break;
			}
			const ship& s = Ships[o->instance];
			const int model = Ship_info[static_cast<size_t>(s.ship_info_index)].model_num;
			// The ray is ten times the object's radius long, so a ship of radius 50 can shade the
			// eye from at most about 500 units to the hit point. Small objects far away are
			// thereby ignored.
			if (ray_hits(model, s.model_instance_num, &o->orient, &o->pos, eye_pos, light_dir, 10.0f * o->radius,
			             SHADOW_FLAGS_SHIP, &mc)) {
				return true;
			}
			break;
		}
		case OBJ_PROP: {
			if (o == src_obj || o->instance < 0 || o->instance >= static_cast<int>(Props.size()) ||
			    !Props[static_cast<size_t>(o->instance)].has_value()) {
				break;
			}
			const prop& p = *Props[static_cast<size_t>(o->instance)];
			if (p.prop_info_index < 0 || p.prop_info_index >= static_cast<int>(Prop_info.size())) {
				break;
			}
			if (ray_hits(Prop_info[static_cast<size_t>(p.prop_info_index)].model_num, p.model_instance_num, &o->orient,
			             &o->pos, eye_pos, light_dir, 10.0f * o->radius, MC_TEST_MODEL, &mc)) {
				return true;
			}
			break;
		}
		case OBJ_DEBRIS: {
			if (o->instance < 0 || o->instance >= static_cast<int>(Debris.size())) {
				break;
			}
			if (ray_hits(Debris[static_cast<size_t>(o->instance)].model_num, -1, &o->orient, &o->pos, eye_pos,
			             light_dir, 10.0f * o->radius, MC_TEST_MODEL, &mc)) {
				return true;
			}
			break;
		}
		case OBJ_ASTEROID: {
			if (o->instance < 0 || o->instance >= MAX_ASTEROIDS) {
				break;
			}
			const asteroid& a = Asteroids[o->instance];
			if (a.asteroid_type < 0 || a.asteroid_type >= static_cast<int>(Asteroid_info.size()) ||
			    a.asteroid_subtype < 0 || a.asteroid_subtype >= NUM_ASTEROID_POFS) {
				break;
			}
			const int model = Asteroid_info[static_cast<size_t>(a.asteroid_type)].subtypes[a.asteroid_subtype].model_number;
			if (ray_hits(model, -1, &o->orient, &o->pos, eye_pos, light_dir, 10.0f * o->radius, MC_TEST_MODEL, &mc)) {
				return true;
			}
			break;
		}
		default:
			break;
		}
	}

	// The viewer's own cockpit and ship model, whose glass lets the light in.
	if (Viewer_obj != nullptr && Viewer_mode != VM_TOPDOWN && Viewer_obj->type == OBJ_SHIP &&
	    Viewer_obj->instance >= 0) {
		const ship_info& vsi = Ship_info[static_cast<size_t>(Ships[Viewer_obj->instance].ship_info_index)];
		if (vsi.cockpit_model_num > 0) {
			vec3d eye;
			matrix eye_orient;
			object_get_eye(&eye, &eye_orient, Viewer_obj, true, false, false);
			vec3d offset;
			// The cockpit offset is given in the eye's frame and has to be turned into world axes
			// before it is added.
			vm_vec_unrotate(&offset, &vsi.cockpit_offset, &eye_orient);
			vm_vec_add2(&eye, &offset);
			if (ray_hits(vsi.cockpit_model_num, -1, &eye_orient, &eye, eye_pos, light_dir, 2.0f * Viewer_obj->radius,
			             SHADOW_FLAGS_SHIP, &mc)) {
				const GlassVerdict v = glass_rule(mc);
				if (v != GlassVerdict::NoShadow) {
					return v == GlassVerdict::Shadow;
				}
			}
		}
		// The same rule as in player_sees_own_model, applied to the viewer's ship: the hull can
		// shade the eye when it is set to be shown.
		const bool show_model = vsi.flags[Ship::Info_Flags::Show_ship_model] &&
		                        (!Show_ship_only_if_cockpits_enabled || ship_cockpit_enabled(&vsi));
		if (show_model && ray_hits(vsi.model_num, -1, &Viewer_obj->orient, &Viewer_obj->pos, eye_pos, light_dir,
		                           10.0f * Viewer_obj->radius, SHADOW_FLAGS_SHIP, &mc)) {
			const GlassVerdict v = glass_rule(mc);
			if (v != GlassVerdict::NoShadow) {
				return v == GlassVerdict::Shadow;
			}
		}
	}
	return false;
}
