/*
 * Moves the object list forward by one frame and then lets the results interact. obj_move_all
 * walks the used list, and each live object other than an observer gets pre-processing, physics or
 * network interpolation, position and orientation locks, model animation and post-processing, in
 * that order. A second walk settles docked objects and the viewer's bank once the first has
 * finished, followed by countermeasure homing, beams and collisions. Lights and radar plots are
 * issued in the post step, where weapons share Obj_weapon_group_id_used so that a group lights
 * once.
 */
#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "lighting/lighting_profiles.h"
#include "math/floating.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "radar/radarsetup.h"
#include "scripting/global_hooks.h"
#include "starfield/starfield.h"
#include "mission/missionparse.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "render/3d.h"
#include "scripting/api/objs/beam.h"
#include "ship/ship.h"
#include "tracing/Monitor.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

// Non-zero holds back movement and per-type processing, except for Player_obj, which keeps moving.
// Lights, model animation and the pre and post move events carry on.
int physics_paused = 0;
int ai_paused = 0;
int Show_waypoints = 0;
int Arc_light = 1;
// Zero skips the collision pass alone; beams still get their steps before and after it.
int Collisions_enabled = 1;
// One byte per weapon group id, set once a member of that group has claimed the group's light.
ubyte Obj_weapon_group_id_used[256];

namespace {
tracing::Monitor<int> mon_NumObjects("NumObjects", 0);

void add_arc_lights(const object* objp, const TQX_vector<ship_electrical_arc>& arcs)
{
	if (!Arc_light || Detail.lighting <= 3) {
		return;
	}
	for (const auto& arc : arcs) {
		// Slots without a valid timestamp hold no running arc.
		if (!timestamp_valid(arc.timestamp)) {
			continue;
		}
		for (const vec3d* endpoint : {&arc.endpoint_1, &arc.endpoint_2}) {
			vec3d world;
			// Arc endpoints are stored relative to the object, so they are turned by its
			// orientation and then shifted by its position. The random intensity passed to the
			// light makes it flicker from frame to frame.
			vm_vec_unrotate(&world, endpoint, &objp->orient);
			vm_vec_add2(&world, &objp->pos);
			light_add_point(&world, 10.0f, 20.0f, frand(), 1.0f, 1.0f, 1.0f, 0.0f, false);
		}
	}
}

void ship_team_colour_change(ship* shipp)
{
	// A team_change_time of zero means no change is pending, and a secondary name of "none" means
	// there is no team to change to.
	if (shipp->team_change_time == 0 || shipp->ship_info_index < 0 ||
	    shipp->ship_info_index >= static_cast<int>(Ship_info.size()) ||
	    !Ship_info[shipp->ship_info_index].uses_team_colors || !stricmp(shipp->secondary_team_name, "none")) {
		return;
	}
	// Missiontime and team_change_timestamp are 16.16 fixed-point seconds, while team_change_time
	// is already in milliseconds. A timestamp of 655360 is 10 s; with a change time of 2500 the
	// switch comes once the mission clock passes 12500 ms.
	const float now_ms = static_cast<float>(Missiontime) / 65536.0f * 1000.0f;
	const float change_ms =
		static_cast<float>(shipp->team_change_timestamp) / 65536.0f * 1000.0f + static_cast<float>(shipp->team_change_time);
	if (now_ms > change_ms) {
		// The name must be copied before the secondary name is overwritten. Zeroing the time below
		// makes the guard above return on later frames, so the change happens once.
		strcpy_s(shipp->team_name, shipp->secondary_team_name);
		shipp->team_change_timestamp = 0;
		shipp->team_change_time = 0;
		strcpy_s(shipp->secondary_team_name, "none");
	}
}

void add_weapon_light(object* objp)
{
	if (Detail.lighting <= 3 || !light_deferred_enabled() || objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
		return;
	}
	weapon* wp = &Weapons[objp->instance];
	if (wp->weapon_info_index < 0 || wp->weapon_info_index >= static_cast<int>(Weapon_info.size())) {
		return;
	}
	// Ids past the table have no byte to share, so such weapons light like ungrouped ones rather
	// than write beyond it.
	if (wp->group_id >= 0 && wp->group_id < static_cast<int>(sizeof(Obj_weapon_group_id_used))) {
		// The first member met in the walk has claimed the light, and the rest of the group adds
		// none until the table is cleared.
		if (Obj_weapon_group_id_used[wp->group_id]) {
			return;
		}
		Obj_weapon_group_id_used[wp->group_id] = 1;
	}

	const weapon_info* wip = &Weapon_info[wp->weapon_info_index];
	// The class's light curves scale these once weapon classes carry them.
	const float intensity_mult = 1.0f, radius_mult = 1.0f, r_mult = 1.0f, g_mult = 1.0f, b_mult = 1.0f;

	const lighting_profiles::profile* profile = &lighting_profiles::current();
	const bool laser = wip->render_type == WRT_LASER;
	// Lasers use their full radius as the light source, other weapons a twentieth of it: a radius
	// of 2 gives 0.1.
	const float source_radius = laser ? objp->radius : 0.05f * objp->radius;
	const float light_radius =
		(laser ? profile->laser_light_radius : profile->missile_light_radius).handle(wip->light_radius) * radius_mult;
	const float brightness =
		(laser ? profile->laser_light_brightness : profile->missile_light_brightness).handle(wip->light_color.intensity);

	hdr_color colour;
	// A laser class without its own light colour takes the colour the bolt has now, scaled from
	// 0-255 to 0-1. Other weapons use the class's light_color whether or not it was set.
	if (!wip->light_color_set && laser) {
		color c;
		weapon_get_laser_color(&c, objp);
		colour = hdr_color(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 1.0f, brightness);
	} else {
		colour = hdr_color(wip->light_color.red, wip->light_color.green, wip->light_color.blue, 1.0f, brightness);
	}
	colour.red *= r_mult;
	colour.green *= g_mult;
	colour.blue *= b_mult;
	colour.intensity *= intensity_mult;

	if (light_radius > 0.0f && intensity_mult > 0.0f && colour.intensity > 0.0f) {
		light_add_point(&objp->pos, light_radius, light_radius, &colour, source_radius, laser);
	}
}

void add_fireball_light(object* objp)
{
	if (Detail.lighting <= 2) {
		return;
	}
	// The range test below repeats both assertions so that a bad instance is also turned away
	// where they do not stop the program.
	Assertion(objp->instance > -1, "objp->instance > -1");
	Assertion(static_cast<int>(Fireballs.size()) > objp->instance, "static_cast<int>(Fireballs.size()) > objp->instance");
	if (objp->instance < 0 || objp->instance >= static_cast<int>(Fireballs.size())) {
		return;
	}
	float r, g, b;
	fireball_get_color(Fireballs[objp->instance].fireball_info_index, &r, &g, &b);
	// A black fireball would add a light with no effect.
	if (r == 0.0f && g == 0.0f && b == 0.0f) {
		return;
	}
	float p = fireball_lifeleft_percent(objp);
	if (p <= 0.0f) {
		return;
	}
	// Brightest at mid-life.
	if (p > 0.5f) {
		p = 1.0f - p;
	}
	// The fold and the doubling make a ramp that rises and falls: 0.25 and 0.75 of life left both
	// give 0.5, and 0.5 gives 1.
	p *= 2.0f;
	float rad = p * (1.0f + frand() * 0.05f) * objp->radius;
	float intensity = 1.0f;
	// Warp effects replace the ramp with their own intensity and the full object radius, so their
	// light does not follow the mid-life peak.
	if (fireball_is_warp(objp)) {
		intensity = fireball_wormhole_intensity(objp);
		rad = objp->radius;
	}
	if (rad > 0.0001f) {
		// A rad of 10 gives light radii of 20 and 50 and a source radius of 3.
		light_add_point(&objp->pos, 2.0f * rad, 5.0f * rad, intensity, r, g, b, 0.3f * rad, false);
	}
}

void run_weapon_equipped_hook(object* objp)
{
	// Leaves early when no script listens, before any target lookup.
	if (!scripting::hooks::OnWeaponEquipped->isActive()) {
		return;
	}
	const ship* shipp = ship_of(objp);
	if (shipp == nullptr) {
		return;
	}
	int target = -1;
	if (shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO) {
		target = Ai_info[shipp->ai_index].target_objnum;
	}
	// For the player's own ship, a target set in Player_ai takes precedence over the one in the
	// ship's AI slot.
	if (objp == Player_obj && Player_ai != nullptr && Player_ai->target_objnum != -1) {
		target = Player_ai->target_objnum;
	}
	// Stays null when there is no target or the index is out of range, and the hook runs with that
	// null.
	object* target_objp = target >= 0 && target < MAX_OBJECTS ? &Objects[target] : nullptr;
	scripting::hooks::OnWeaponEquipped->run(
		scripting::hooks::WeaponEquippedConditions{shipp, target_objp},
		scripting::hook_param_list(scripting::hook_param("User", 'o', objp),
	                               scripting::hook_param("Target", 'o', target_objp)));
}

} // namespace

// obj_move_all calls this at the start of a frame in single player and on the multiplayer master,
// which opens every group for a new claim.
void obj_clear_weapon_group_id_list()
{
	std::memset(Obj_weapon_group_id_used, 0, sizeof(Obj_weapon_group_id_used));
}

void obj_init_all_ships_physics() {}

void obj_move_all_pre(object* objp, float frametime)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::PreMove);
	switch (objp->type) {
	case OBJ_SHIP:
		// The player's ship is processed even while physics is paused.
		if (!physics_paused || objp == Player_obj) {
			ship_process_pre(objp, frametime);
		}
		break;
	case OBJ_WEAPON:
		if (!physics_paused) {
			weapon_process_pre(objp, frametime);
		}
		break;
	case OBJ_ASTEROID:
		if (!physics_paused) {
			asteroid_process_pre(objp);
		}
		break;
	case OBJ_FIREBALL:
	case OBJ_WAYPOINT:
	case OBJ_DEBRIS:
	case OBJ_GHOST:
	case OBJ_SHOCKWAVE:
	case OBJ_OBSERVER:
	case OBJ_JUMP_NODE:
	case OBJ_BEAM:
	case OBJ_RAW_QMF:
	case OBJ_PROP:
		break;
	case OBJ_NONE:
		Int3();
		break;
	default:
		Error(LOCATION, "Unhandled object type %d in obj_move_all_pre\n", objp->type);
		return;
	}
	// Reached by types with no pre-processing of their own and during a physics pause as well; an
	// unknown type returns before it.
	objp->pre_move_event(objp);
}

// Adjusts the physics flags and targets for engine state, runs the simulation, then flattens the
// result for 2D missions. It reads last_pos and last_orient, so the caller must have stored both
// first.
void obj_move_call_physics(object* objp, float frametime)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::Physics);
	physics_info* pi = &objp->phys_info;

	if (objp->flags[Object::Object_Flags::Physics]) {
		if (objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
			ship* shipp = &Ships[objp->instance];
			if (!shipp->flags[Ship::Ship_Flags::Dying]) {
				// Destroyed and disrupted engines have the same effect here.
				const bool engines_out = ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE) ||
				                         ship_subsys_disrupted(shipp, SUBSYSTEM_ENGINE);
				if (shipp->flags[Ship::Ship_Flags::Maneuver_despite_engines]) {
					// A ship allowed to manoeuvre without engines may still carry the damping
					// flags from an earlier frame, so they are taken off again.
					if (pi->flags & PHYS_DEAD_DAMP) {
						// Normal physics comes back from the ship class when the ship layer lands.
						pi->flags &= ~(PHYS_DEAD_DAMP | PHYS_REDUCED_DAMP);
					}
				} else if (engines_out) {
					// With nothing to steer towards and the damping flags set, the ship no longer
					// answers its earlier movement orders. This is repeated each frame while the
					// engines are out.
					pi->desired_vel = vmd_zero_vector;
					pi->desired_rotvel = vmd_zero_vector;
					pi->ai_desired_orient = vmd_zero_matrix;
					pi->flags |= PHYS_REDUCED_DAMP | PHYS_DEAD_DAMP;
					// Four times the class damping once ship classes land; the record's own until then.
					pi->side_slip_time_const = 4.0f * pi->rotdamp;
				}
			}
		}

		// A weapon marked dead in the water is treated like a ship without engines, but with a
		// fixed slip constant of 1.
		if (objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS &&
		    Weapons[objp->instance].weapon_flags[Weapon::Weapon_Flags::Dead_in_water]) {
			pi->desired_vel = vmd_zero_vector;
			pi->desired_rotvel = vmd_zero_vector;
			pi->flags |= PHYS_REDUCED_DAMP | PHYS_DEAD_DAMP;
			pi->side_slip_time_const = 1.0f;
		}

		if (physics_paused) {
			if (objp == Player_obj) {
				physics_sim(&objp->pos, &objp->orient, pi, &The_mission.gravity, frametime);
			}
		} else {
			if (objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
				const ship* shipp = &Ships[objp->instance];
				bool manoeuvre = false;
				if (shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO) {
					const ai_info* aip = &Ai_info[shipp->ai_index];
					manoeuvre = (aip->mode == AIM_DOCK &&
					             (aip->submode == 22 || aip->submode == 23 || aip->submode == 30)) ||
					            (aip->mode == AIM_WARP_OUT && aip->submode >= 302);
				}
				// Unlike engines_out above, this looks at destroyed engines only, so a disrupted
				// engine still counts as able to steer.
				const bool can_steer = shipp->flags[Ship::Ship_Flags::Maneuver_despite_engines] ||
				                       !ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE);
				if (manoeuvre && can_steer) {
					pi->flags |= PHYS_NO_WHACK_LIMIT;
				} else {
					// Cleared whenever the manoeuvre test fails, so the exemption ends with the
					// docking or warp-out step that needed it.
					pi->flags &= ~PHYS_NO_WHACK_LIMIT;
				}
			}

			physics_sim(&objp->pos, &objp->orient, pi, &The_mission.gravity, frametime);

			// Comes after physics_sim, so the player's shots start from the position and
			// orientation just reached. Nothing is fired during a physics pause.
			if (objp->flags[Object::Object_Flags::Player_ship] && objp->type != OBJ_OBSERVER && objp == Player_obj &&
			    Player != nullptr) {
				obj_player_fire_stuff(objp, Player->ci);
			}
		}
	}

	if (The_mission.flags[Mission::Mission_Flags::Mission_2d]) {
		// Height is put back to that of the previous position, which undoes any vertical movement
		// from the simulation above.
		objp->pos.xyz.y = objp->last_pos.xyz.y;

		angles a, b;
		vm_extract_angles_matrix(&a, &objp->last_orient);
		vm_extract_angles_matrix(&b, &objp->orient);
		// Heading comes from the new orientation, pitch and bank from the old one. Going from
		// pitch 0, bank 0, heading 1.0 to 0.2, 0.1, 1.1 leaves 0, 0, 1.1.
		const angles kept{a.p, a.b, b.h};
		const angles last{a.p, a.b, a.h};
		vm_angles_2_matrix(&objp->orient, &kept);
		vm_angles_2_matrix(&pi->last_rotmat, &last);

		// The velocities are flattened too; otherwise the next simulation step would start with a
		// push out of the plane.
		pi->vel.xyz.y = 0.0f;
		pi->desired_vel.xyz.y = 0.0f;
		pi->desired_rotvel.xyz.x = 0.0f;
		pi->desired_rotvel.xyz.z = 0.0f;
	}
}

void obj_move_all_post(object* objp, float frametime)
{
	switch (objp->type) {
	case OBJ_SHIP: {
		tracing::complete::ScopedCompleteEvent trace(tracing::ShipPostMove);
		if (!physics_paused || objp == Player_obj) {
			ship_process_post(objp, frametime);
		}
		// Player_obj is left off the radar, and a standalone server plots no ships at all.
		if (!physics_paused && objp != Player_obj && (Game_mode & GM_IN_MISSION) &&
		    !(Game_mode & GM_STANDALONE_SERVER)) {
			radar_plot_object(objp);
		}
		if (ship* shipp = ship_of(objp)) {
			// Arcs on the object the view is taken from cast no light.
			if (objp != Viewer_obj) {
				add_arc_lights(objp, shipp->electrical_arcs);
			}
			ship_team_colour_change(shipp);
		}
		break;
	}
	case OBJ_WEAPON: {
		tracing::complete::ScopedCompleteEvent trace(tracing::WeaponPostMove);
		if (!physics_paused) {
			weapon_process_post(objp, frametime);
			if (radar_weapon_plotted(objp)) {
				radar_plot_object(objp);
			}
		}
		// Outside the pause test, because lights are added anew each frame and a paused weapon
		// would otherwise go dark.
		add_weapon_light(objp);
		break;
	}
	case OBJ_FIREBALL: {
		tracing::complete::ScopedCompleteEvent trace(tracing::FireballPostMove);
		if (!physics_paused) {
			fireball_process_post(objp, frametime);
		}
		add_fireball_light(objp);
		break;
	}
	case OBJ_DEBRIS: {
		tracing::complete::ScopedCompleteEvent trace(tracing::DebrisPostMove);
		if (!physics_paused) {
			debris_process_post(objp, frametime);
		}
		// The instance is checked first, since the arc frequency is read from the Debris entry it
		// points to.
		if (objp->instance >= 0 && objp->instance < static_cast<int>(Debris.size()) &&
		    Debris[objp->instance].arc_frequency > 0.0f) {
			add_arc_lights(objp, Debris[objp->instance].electrical_arcs);
		}
		break;
	}
	case OBJ_ASTEROID: {
		tracing::complete::ScopedCompleteEvent trace(tracing::AsteroidPostMove);
		if (!physics_paused) {
			asteroid_process_post(objp);
		}
		break;
	}
	case OBJ_JUMP_NODE:
		radar_plot_object(objp);
		break;
	case OBJ_OBSERVER:
	case OBJ_WAYPOINT:
	case OBJ_GHOST:
	case OBJ_SHOCKWAVE:
	case OBJ_BEAM:
	case OBJ_RAW_QMF:
	case OBJ_PROP:
		break;
	case OBJ_NONE:
		Int3();
		break;
	default:
		Error(LOCATION, "Unhandled object type %d in obj_move_all_post\n", objp->type);
		return;
	}
	objp->post_move_event(objp);
}

// Turns one frame of control input into weapon and afterburner calls. The controls arrive by
// value, so nothing done here changes the player's own record.
void obj_player_fire_stuff(object* objp, control_info ci)
{
	Assertion(objp->flags[Object::Object_Flags::Player_ship], "objp->flags[Object::Object_Flags::Player_ship]");
	ship* shipp = ship_of(objp);
	if (shipp == nullptr) {
		return;
	}
	const bool single_player = !(Game_mode & GM_MULTIPLAYER);

	if (single_player || objp == Player_obj) {
		if (ci.fire_primary_count) {
			shipp->flags.set(Ship::Ship_Flags::Trigger_down);
			shipp->weapons.flags.set(Ship::Weapon_Flags::Primary_trigger_down);
			ship_fire_primary(objp, 0, false);
		} else {
			// Runs on each frame without primary input, so releasing the trigger needs no separate
			// event.
			shipp->flags.remove(Ship::Ship_Flags::Trigger_down);
			shipp->weapons.flags.remove(Ship::Weapon_Flags::Primary_trigger_down);
			ship_stop_fire_primary(objp);
		}
		if (ci.fire_countermeasure_count) {
			ship_launch_countermeasure(objp, -1);
		}
	}

	// Stays null when no bank is selected or the bank has no valid weapon. The test for homing
	// below then lets the call through, as for an unguided weapon.
	const weapon_info* secondary = nullptr;
	const int bank = shipp->weapons.current_secondary_bank;
	if (bank >= 0 && bank < MAX_SHIP_SECONDARY_BANKS) {
		const int info = shipp->weapons.secondary_bank_weapons[bank];
		if (info >= 0 && info < static_cast<int>(Weapon_info.size())) {
			secondary = &Weapon_info[info];
		}
	}

	// A client leaves homing secondaries to the server, which knows the lock.
	if (single_player || MULTIPLAYER_MASTER || secondary == nullptr || !secondary->is_homing()) {
		// When ship_start_secondary_fire returns true the shot is held back, and it is fired on
		// the later frame where ship_stop_secondary_fire returns true. A false start fires at
		// once.
		if (ci.fire_secondary_count) {
			if (!ship_start_secondary_fire(objp)) {
				ship_fire_secondary(objp, 0, false);
			}
		} else if (ship_stop_secondary_fire(objp)) {
			ship_fire_secondary(objp, 0, false);
		}
	}

	// On a client these calls only follow the trigger; their results are ignored and no shot is
	// fired from this block.
	if (MULTIPLAYER_CLIENT && objp == Player_obj && secondary != nullptr && secondary->trigger_lock) {
		if (ci.fire_secondary_count) {
			ship_start_secondary_fire(objp);
		} else {
			ship_stop_secondary_fire(objp);
		}
	}

	if (ci.afterburner_start && (shipp->flags[Ship::Ship_Flags::Maneuver_despite_engines] ||
	                             !ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE))) {
		afterburners_start(objp);
	}
	// Stopping does not depend on engine state, so an afterburner can be shut off after the
	// engines are lost.
	if (ci.afterburner_stop) {
		afterburners_stop(objp, 1);
	}
}

// Places objp relative to parent_objp, unless one of the two ships is in the last part of docking
// with the other.
void obj_move_one_docked_object(object* objp, object* parent_objp)
{
	if (!Quim_running && objp->type == OBJ_SHIP && parent_objp->type == OBJ_SHIP) {
		const int ai1 = Ships[objp->instance].ai_index;
		const int ai2 = Ships[parent_objp->instance].ai_index;
		// A ship still closing on its partner places itself.
		auto final_docking = [](int ai, const object* other) {
			// The goal must be the other ship of this pair; a ship closing on a third object does
			// not hold back the placement here.
			return ai >= 0 && ai < MAX_AI_INFO && Ai_info[ai].mode == AIM_DOCK && Ai_info[ai].submode > 30 &&
			       Ai_info[ai].goal_objnum == OBJ_INDEX(other);
		};
		// Tested in both directions, since either ship may be the one that is docking.
		if (final_docking(ai1, parent_objp) || final_docking(ai2, objp)) {
			return;
		}
	}
	call_doa(objp, parent_objp);
}

namespace {

void move_viewer_bank(object* objp, float frametime)
{
	// Only the object whose physics record drives the view affects the bank.
	if (&objp->phys_info != Viewer_physics_info) {
		return;
	}
	const vec3d& rv = objp->phys_info.rotvel;
	// Rotation speed times frame time gives the angles turned this frame. They are then carried
	// from the eye's frame through world space into the object's frame, where z is the bank part.
	vec3d t = vm_vec_new(-rv.xyz.x * frametime, -rv.xyz.y * frametime, rv.xyz.z * frametime);
	vec3d world, local;
	vm_vec_unrotate(&world, &t, &Eye_matrix);
	vm_vec_rotate(&local, &world, &objp->orient);

	object* partner = dock_get_first_docked_object(objp);
	bool docking_slow = false;
	if (partner != nullptr && partner->type == OBJ_SHIP && partner->instance >= 0) {
		const int ai = Ships[partner->instance].ai_index;
		docking_slow = ai >= 0 && ai < MAX_AI_INFO && Ai_info[ai].submode == 24;
	}
	if (docking_slow) {
		// Both branches subtract, but this one takes 65 percent: a local z of 0.2 lowers the bank
		// by 0.13 instead of 0.2.
		Physics_viewer_bank += -0.65f * local.xyz.z;
	} else {
		Physics_viewer_bank -= local.xyz.z;
	}
	// Keeps the bank between 0 and a full turn. One correction is enough as long as a frame
	// changes it by less than a full turn.
	if (Physics_viewer_bank < 0.0f) {
		Physics_viewer_bank += 2.0f * PI;
	}
	if (Physics_viewer_bank > 2.0f * PI) {
		Physics_viewer_bank -= 2.0f * PI;
	}
}

} // namespace

void obj_move_all(float frametime)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::MoveObjects);
	// Scripts run from the walks below (movement callbacks, collision and beam hooks) must not
	// unlink objects or beams under them.
	const scripting::api::object_walk_scope walk;
	Assertion(Cmeasures_homing_check >= 0,
	          "Cmeasures_homing_check is %d in obj_move_all(); it should never be negative. Get a coder!\n",
	          Cmeasures_homing_check);
	// Read before the decrement, so a counter of 2 gives two frames of checks.
	const bool global_cmeasure_frame = Cmeasures_homing_check > 0;
	if (global_cmeasure_frame) {
		--Cmeasures_homing_check;
	}

	// Dead objects go and newly created ones join before the walks start, so new objects already
	// move in this frame.
	obj_delete_all_that_should_be_dead();
	obj_merge_created_list();
	model_instance_snapshot_prev_all();

	// Clients keep the server's choice of which group member lights.
	if (!(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER) {
		obj_clear_weapon_group_id_list();
	}

	mon_NumObjects += Num_objects;

	TQX_vector<object*> cmeasure_list;

	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type == OBJ_OBSERVER) {
			continue;
		}

		if (objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
			weapon* wp = &Weapons[objp->instance];
			const int info = wp->weapon_info_index;
			if (info >= 0 && info < static_cast<int>(Weapon_info.size()) &&
			    Weapon_info[info].wi_flags[Weapon::Info_Flags::Cmeasure]) {
				const int interval = Weapon_info[info].cmeasure_timer_interval;
				// Countermeasures with their own interval run on a timer that is rearmed each time
				// it expires; those without one share the global counter.
				if (interval > 0 ? timestamp_elapsed(wp->cmeasure_timer) : global_cmeasure_frame) {
					cmeasure_list.push_back(objp);
					if (interval > 0) {
						wp->cmeasure_timer = timestamp(interval);
					}
				}
			}
		}

		// Saved before the pre step, so last_pos is the position at the start of the frame even if
		// that step moves the object. The orientation is stored after it.
		const vec3d cur_pos = objp->pos;
		obj_check_object(objp);
		obj_move_all_pre(objp, frametime);

		const bool interpolated = multi_oo_is_interp_object(objp);
		// Interpolated objects keep their old values here because interpolate_main_helper is
		// handed both fields by address.
		if (!interpolated) {
			objp->last_pos = cur_pos;
			objp->last_orient = objp->orient;
		}

		const bool alive = objp->hull_strength > 0.0f;
		const bool immobile = objp->flags[Object::Object_Flags::Immobile];
		// Locks hold only while hull strength is above zero, so a destroyed object moves freely.
		const bool pos_locked = alive && (immobile || objp->flags[Object::Object_Flags::Dont_change_position]);
		const bool orient_locked =
			alive && (immobile || objp->flags[Object::Object_Flags::Dont_change_orientation]);

		// Movement is skipped only when both locks hold. With one lock the full step runs and the
		// blocks below undo the locked half, so an object with a fixed position can still turn.
		if (!(pos_locked && orient_locked)) {
			if (interpolated) {
				interpolate_main_helper(OBJ_INDEX(objp), &objp->pos, &objp->orient, &objp->phys_info, &objp->last_pos,
				                        &objp->last_orient, &The_mission.gravity,
				                        objp->flags[Object::Object_Flags::Player_ship]);
			} else {
				obj_move_call_physics(objp, frametime);
			}
		}

		if (pos_locked) {
			objp->pos = objp->last_pos;
			// Speeds are zeroed along with the position; kept, they would go on describing
			// movement that did not happen.
			objp->phys_info.vel = vmd_zero_vector;
			objp->phys_info.desired_vel = vmd_zero_vector;
			objp->phys_info.speed = 0.0f;
			objp->phys_info.fspeed = 0.0f;
		}
		if (orient_locked) {
			objp->orient = objp->last_orient;
			objp->phys_info.rotvel = vmd_zero_vector;
			objp->phys_info.desired_rotvel = vmd_zero_vector;
		}

		ship* shipp = ship_of(objp);
		if (shipp != nullptr && !shipp->flags[Ship::Ship_Flags::Subsystem_movement_locked]) {
			ship_move_subsystems(objp);
		}

		const int model_instance_num = object_get_model_instance_num(objp);
		if (model_instance_num >= 0) {
			animation::ModelAnimation::stepAnimations(frametime, model_get_instance(model_instance_num));
		}
		model_do_intrinsic_motions(objp);

		// Follows the animation and intrinsic motion steps, so it sees the submodels as this frame
		// leaves them.
		if (shipp != nullptr) {
			ship_model_replicate_submodels(objp);
		}

		obj_move_all_post(objp, frametime);

		if (shipp != nullptr) {
			run_weapon_equipped_hook(objp);
		}
	}

	model_do_intrinsic_motions(nullptr);

	// A separate walk, because docked objects are placed from their partners and a partner later
	// in the list would not yet have moved during the first one.
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		dock_move_docked_objects(objp);
		move_viewer_bank(objp, frametime);
	}

	// The list was gathered during the first walk; handling it here means homing is judged on
	// settled positions.
	if (!cmeasure_list.empty()) {
		find_homing_object_cmeasures(cmeasure_list);
	}

	beam_move_all_pre();
	// Collisions sit between the two beam steps, so beams are moved before the pass and finished
	// after it.
	if (Collisions_enabled) {
		tracing::complete::ScopedCompleteEvent collide_trace(tracing::CollisionDetection);
		obj_sort_and_collide(nullptr);
	}
	turret_swarm_check_validity();
	beam_move_all_post();

	if (MULTIPLAYER_MASTER) {
		multi_ship_record_update_all();
	}
	ship_update_artillery_lock();

	if (Nmodel_instance_num >= 0) {
		animation::ModelAnimation::stepAnimations(frametime, model_get_instance(Nmodel_instance_num));
	}
	if (Viewer_obj != nullptr) {
		// The cockpit model belongs to the viewed ship but has its own instance, which the walk
		// above does not step.
		if (const ship* viewer_shipp = ship_of(Viewer_obj); viewer_shipp && viewer_shipp->cockpit_model_instance >= 0) {
			animation::ModelAnimation::stepAnimations(frametime,
			                                          model_get_instance(viewer_shipp->cockpit_model_instance));
		}
	}
}
