// Leaving the mission: the warp-out stages, support ships and unsupported fighters departing on
// their own, crippled ships destroying themselves, and the warning a big death blast gives.

#include "ai/ai.h"

#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "vantor2/vantor2.h"

namespace {

// A team number outside the table counts as having no support, so its fighters may leave or
// destroy themselves like those of an unsupported team.
bool team_has_support(int team)
{
	return team >= 0 && team < static_cast<int>(Iff_info.size()) &&
	       (Iff_info[static_cast<size_t>(team)].flags & IFFF_SUPPORT_ALLOWED) != 0;
}

// Stamps the stage's start as well, because the engage delay in AIS_WARP_4 is counted from
// submode_start_time.
void next_stage(ai_info* aip, int stage)
{
	aip->submode = stage;
	aip->submode_start_time = Missiontime;
}

// A ship without a valid parameter entry gets type 0, which still goes through the large-ship
// check in AIS_WARP_2.
int warp_type_of(const ship* shipp)
{
	const int i = shipp->warpout_params_index;
	return i >= 0 && i < static_cast<int>(Warp_params.size()) ? Warp_params[static_cast<size_t>(i)].warp_type : 0;
}

// The fallback of -1 makes the wait in AIS_WARP_4 pass at once.
int engage_time_of(const ship* shipp)
{
	const int i = shipp->warpout_params_index;
	return i >= 0 && i < static_cast<int>(Warp_params.size()) ? Warp_params[static_cast<size_t>(i)].warpout_engage_time : -1;
}

} // namespace

void ai_set_mode_warp_out(object* objp, ai_info* aip)
{
	ai_abort_rearm_request(objp);
	aip->mode = AIM_WARP_OUT;
	next_stage(aip, AIS_WARP_1);
}

// Advances the warp-out by at most one stage per call, so it has to be called again until
// AIS_WARP_5 is reached.
void ai_warp_out(object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	ship* shipp = &Ships[objp->instance];
	ai_info* aip = &Ai_info[shipp->ai_index];
	if (shipp->flags[Ship::Ship_Flags::Dying]) {
		return;
	}
	// Losing engine or navigation at any stage puts the ship back to AIS_WARP_1, so the sequence
	// starts over once both work again.
	if (!ship_engine_ok_to_warp(shipp) || !ship_navigation_ok_to_warp(shipp)) {
		Assertion(!shipp->flags[Ship::Ship_Flags::No_subspace_drive], "!(shipp->flags[Ship::Ship_Flags::No_subspace_drive])");
		if (aip->mode != AIM_WARP_OUT) {
			aip->mode = AIM_WARP_OUT;
		}
		aip->submode = AIS_WARP_1;
		aip->ai_flags.set(AI::AI_Flags::Trying_unsuccessfully_to_warp);
		return;
	}
	aip->ai_flags.remove(AI::AI_Flags::Trying_unsuccessfully_to_warp);

	switch (aip->submode) {
	case AIS_WARP_1:
		// Gives up waiting for a clear path after ten seconds.
		aip->force_warp_time = timestamp(10000);
		next_stage(aip, AIS_WARP_2);
		break;
	case AIS_WARP_2: {
		const int warp_type = warp_type_of(shipp);
		// A ship of radius 20 looks 140 units ahead. While something large is there it stops and
		// turns towards a point 100 units above itself, and this repeats each call until the way
		// is clear or the time is up.
		if (!timestamp_elapsed(aip->force_warp_time) && warp_type != 3 && warp_type != 4 &&
		    collide_predict_large_ship(objp, 2.0f * objp->radius + 100.0f)) {
			vec3d above;
			vm_vec_scale_add(&above, &objp->pos, &objp->orient.vec.uvec, 100.0f);
			turn_towards_point(objp, &above, nullptr, 0.0f);
			accelerate_ship(aip, 0.0f);
			break;
		}
		next_stage(aip, AIS_WARP_3);
		if (objp->flags[Object::Object_Flags::Collides] && ship_get_warpout_speed(objp) > ship_get_max_speed(shipp)) {
			// Cycling the flag renews the collision pairs for the faster flight.
			flagset<Object::Object_Flags> flags = objp->flags;
			flags.remove(Object::Object_Flags::Collides);
			obj_set_flags(objp, flags);
			flags.set(Object::Object_Flags::Collides);
			obj_set_flags(objp, flags);
		}
		// The same timer now limits the speed change in AIS_WARP_3 to four seconds.
		aip->force_warp_time = timestamp(4000);
		break;
	}
	case AIS_WARP_3: {
		const float w = ship_get_warpout_speed(objp);
		// Huge ships skip the speed matching and move on to AIS_WARP_4 at once.
		if (!Ship_info[shipp->ship_info_index].is_huge_ship()) {
			// Closes a fraction flFrametime of the gap to warp-out speed. At speed 50, target 100
			// and a frame of 0.05 s this gives 5 + 47.5 = 52.5.
			const float s = w * flFrametime + objp->phys_info.speed * (1.0f - flFrametime);
			vm_vec_copy_scale(&objp->phys_info.vel, &objp->orient.vec.fvec, s);
			objp->phys_info.desired_vel = objp->phys_info.vel;
			if (!timestamp_elapsed(aip->force_warp_time) && std::fabs(objp->phys_info.speed - w) >= 2.0f) {
				break;
			}
		}
		next_stage(aip, AIS_WARP_4);
		break;
	}
	case AIS_WARP_4:
		// The engage time counts units of 100 Missiontime ticks. With a start of 65536 (655 after
		// division) and an engage time of 1000, the effect starts once Missiontime / 100 reaches
		// 1655.
		if (Missiontime / 100 >= aip->submode_start_time / 100 + engage_time_of(shipp)) {
			shipfx_warpout_start(objp);
			next_stage(aip, AIS_WARP_5);
		}
		break;
	// Staying here keeps shipfx_warpout_start from being called a second time.
	case AIS_WARP_5:
		break;
	default:
		Error(LOCATION, "Illegal ai submode of %d in ai_warp_out. Pleae report to the TQX!", aip->submode);
		break;
	}
}

void ai_maybe_depart(object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "A->type == OBJ_SHIP");
	ship* shipp = &Ships[objp->instance];
	ai_info* aip = &Ai_info[shipp->ai_index];
	if ((The_mission.game_type & MISSION_TYPE_TRAINING) || aip->mode == AIM_WARP_OUT || aip->mode == AIM_BAY_DEPART) {
		return;
	}
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	const bool departing = shipp->is_dying_or_departing();
	if (sip->flags[Ship::Info_Flags::Support]) {
		// Zero means that no departure timer is set. Orders are processed first, so the checks
		// below see any ship those orders have assigned.
		if (aip->warp_out_timestamp != 0 && timestamp_elapsed(aip->warp_out_timestamp)) {
			ai_process_mission_orders(OBJ_INDEX(objp), aip);
			if (aip->support_ship_objnum == -1 && get_hull_pct(objp) < 0.25f && !departing &&
			    !mission_do_departure(objp, false)) {
				// A refused departure is tried again after 30 to 40 seconds; frand() at 0.5 gives
				// 35000 ms.
				aip->warp_out_timestamp = timestamp(static_cast<int>((10.0f * frand() + 30.0f) * 1000.0f));
			}
		}
		return;
	}
	if (sip->is_fighter_bomber() && !team_has_support(shipp->team) && !departing && aip->warp_out_timestamp != 0 &&
	    timestamp_elapsed(aip->warp_out_timestamp)) {
		mission_do_departure(objp, false);
	}
}

// Runs a countdown for small wing ships in single player whose team has no support and whose
// engines or weapons are gone.
void ai_maybe_self_destruct(object* objp, ai_info* aip)
{
	Assertion(objp->type == OBJ_SHIP, "ai_maybe_self_destruct() can only be called with objects that are ships!");
	if (objp->type != OBJ_SHIP) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	if (!Ship_info[shipp->ship_info_index].is_small_ship() || shipp->wingnum < 0 || (Game_mode & GM_MULTIPLAYER) ||
	    team_has_support(shipp->team) || shipp->flags[Ship::Ship_Flags::No_disabled_self_destruct]) {
		return;
	}
	if (ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE) || ship_subsystems_blown(shipp, SUBSYSTEM_WEAPONS)) {
		// Started just once, so the 90 seconds run from the first loss instead of being renewed on
		// each call.
		if (aip->self_destruct_timestamp < 0) {
			aip->self_destruct_timestamp = timestamp(90000);
		}
	} else {
		// Getting both subsystems back cancels the countdown, and a later loss starts a full new
		// one.
		aip->self_destruct_timestamp = -1;
	}
	if (aip->self_destruct_timestamp >= 0 && timestamp_elapsed(aip->self_destruct_timestamp)) {
		const vec3d pos = objp->pos;
		// Wears the hull down over several frames rather than in one blow: 300 hull at 0.05 s asks
		// for 16 points. The share shrinks with the hull, and the added 1 keeps the damage from
		// dwindling to nothing.
		ship_apply_local_damage(objp, objp, &pos, objp->hull_strength * flFrametime + 1.0f, -1, -1, true);
	}
}

// Flags ships to avoid the shockwave when the blast does at least 100 damage. Docked ships and
// those repairing or being repaired are left alone.
void ai_announce_ship_dying(object* dying_objp)
{
	if (ship_get_exp_damage(dying_objp) < 100.0f) {
		return;
	}
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		Assertion(objp->type == OBJ_SHIP, "A->type == OBJ_SHIP");
		ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
		if (!object_is_docked(objp) && !aip->ai_flags[AI::AI_Flags::Being_repaired] && !aip->ai_flags[AI::AI_Flags::Repairing]) {
			aip->ai_flags.set(AI::AI_Flags::Avoid_shockwave_ship);
		}
	}
}
