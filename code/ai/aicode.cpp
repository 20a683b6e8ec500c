// The per-frame AI driver: one frame of one ship, from its warp-out stage to the handler of its
// mode, and the feed of the handler's control wishes into the flight physics.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "debugconsole/console.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "ship/afterburner.h"
#include "ship/ship.h"

// Each ship's frame enters through ai_process, which clears the shared control wishes in AI_ci,
// runs ai_frame, lays any override controls on top and hands the result to the flight physics.
// ai_frame works as a chain of early exits: warp-out, shockwave, repair, playing dead and
// collision recovery can each end the frame before a target is chosen and ai_execute_behavior runs
// the mode's handler. Pl_objp, En_objp, AI_ci and AI_frametime are globals that hold the state of
// the ship now being processed, so they must be set up afresh before a handler runs. Ships
// therefore have to be processed one after another.
control_info AI_ci;
object* Pl_objp = nullptr;
object* En_objp = nullptr;
float AI_frametime = 0.0f;
int AI_FrameCount = 0;

// The two console commands at the end overwrite these scales at run time. Their help texts repeat
// the defaults, so a changed default has to be changed there too.
float Wing_scale = 1.0f;
float Wing_y_scale = 2.0f;

namespace {

// Object number of the last ship that got through ai_process. The start value -1 lies below every
// valid object number, so the very first ship does not count as the start of a new round.
int Last_ai_obj = -1;

// Yields null when the class index is out of range, for example 50 in a table of 50 entries.
// Callers must test for null before using the class.
const ship_info* ship_class_of(const object* objp)
{
	const int si = Ships[objp->instance].ship_info_index;
	return si >= 0 && si < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(si)] : nullptr;
}

const ship_type_info* ship_type_of(const object* objp)
{
	const ship_info* sip = ship_class_of(objp);
	if (sip == nullptr || sip->class_type < 0 || sip->class_type >= static_cast<int>(Ship_types.size())) {
		return nullptr;
	}
	return &Ship_types[static_cast<size_t>(sip->class_type)];
}

// False for a type without the flag and also for a ship with no valid type. Code that must act
// only on a known type without the flag uses type_lacks_auto_attacks instead.
bool auto_attacks(const object* objp)
{
	const ship_type_info* stp = ship_type_of(objp);
	return stp != nullptr && stp->flags[Ship::Type_Info_Flags::AI_auto_attacks];
}

// The driver only needs the type's absence to be told apart from a type without the flag.
bool type_lacks_auto_attacks(const object* objp)
{
	const ship_type_info* stp = ship_type_of(objp);
	return stp != nullptr && !stp->flags[Ship::Type_Info_Flags::AI_auto_attacks];
}

bool big_or_huge(const object* objp)
{
	const ship_info* sip = ship_class_of(objp);
	return sip != nullptr && sip->is_big_or_huge();
}

// The subsystem of the given type with hits left nearest to pos, or null.
ship_subsys* next_live_subsys(ship* shipp, int type, const vec3d* pos)
{
	ship_subsys* best = nullptr;
	float best_dist = 0.0f;
	const object* objp = &Objects[shipp->objnum];
	for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list);
	     ss = GET_NEXT(ss)) {
		// Destroyed subsystems are skipped, so the one that has just been lost cannot be picked
		// again.
		if (ss->system_info == nullptr || ss->system_info->type != type || ss->current_hits <= 0.0f) {
			continue;
		}
		vec3d world;
		// The subsystem's point is stored relative to the ship, so it is turned by the ship's
		// orientation and then moved by its position before distances are measured.
		vm_vec_unrotate(&world, &ss->system_info->pnt, &objp->orient);
		world += objp->pos;
		// Squared distances sort in the same order as real ones and save the square root: 30 and
		// 40 units compare as 900 and 1600. On a tie the earlier list entry stays.
		const float d = vm_vec_dist_squared(&world, pos);
		if (best == nullptr || d < best_dist) {
			best = ss;
			best_dist = d;
		}
	}
	return best;
}

// Drops the override bits whose time has run out and carries the flight flags into AI_ci and the
// physics. It has to run after AI_ci was cleared for this ship and before ai_control_info_apply,
// which then sees only bits still in force.
void ai_control_info_flags_upkeep(ai_info* aip, const ship_info* sip, physics_info* pi)
{
	using MOF = AI::Maneuver_Override_Flags;
	auto& f = aip->ai_override_flags;
	if (f.none_set()) {
		return;
	}
	bool lat_lapsed = false;
	bool rot_lapsed = false;
	// The lateral and rotational groups lapse separately, each on its own timestamp, and a
	// never-expire bit keeps its group alive whatever the timestamp says.
	if (!f[MOF::Lateral_never_expire] && timestamp_elapsed(aip->ai_override_lat_timestamp)) {
		f.remove(MOF::Sideways).remove(MOF::Up).remove(MOF::Forward).remove(MOF::Full_lat);
		lat_lapsed = true;
	}
	if (!f[MOF::Rotational_never_expire] && timestamp_elapsed(aip->ai_override_rot_timestamp)) {
		f.remove(MOF::Heading).remove(MOF::Roll).remove(MOF::Pitch).remove(MOF::Full_rot);
		rot_lapsed = true;
	}
	// Once both groups have lapsed the remaining bits, such as the no-bank one, go as well. They
	// have no timer of their own and would otherwise stay set for good.
	if (lat_lapsed && rot_lapsed) {
		f.reset();
	} else {
		const bool class_no_bank = sip != nullptr && sip->flags[Ship::Info_Flags::Dont_bank_when_turning];
		const bool class_no_clamp = sip != nullptr && sip->flags[Ship::Info_Flags::Dont_clamp_max_velocity];
		const bool class_instant = sip != nullptr && sip->flags[Ship::Info_Flags::Instantaneous_acceleration];
		if (f[MOF::Dont_bank_when_turning] || class_no_bank) {
			AI_ci.control_flags |= CIF_DONT_BANK_WHEN_TURNING;
		}
		if (f[MOF::Dont_clamp_max_velocity] || class_no_clamp) {
			AI_ci.control_flags |= CIF_DONT_CLAMP_MAX_VELOCITY;
		}
		if (f[MOF::Instantaneous_acceleration] || class_instant) {
			AI_ci.control_flags |= CIF_INSTANTANEOUS_ACCELERATION;
		}
	}
	// The physics flag outlives the frame while AI_ci does not, so it is written both ways. On the
	// frame in which both groups lapse, the else branch is what turns damping back on.
	if (AI_ci.control_flags & CIF_INSTANTANEOUS_ACCELERATION) {
		pi->flags |= PHYS_NO_DAMP;
	} else {
		pi->flags &= ~PHYS_NO_DAMP;
	}
}

// Copies the overridden axes over what the mode's handler asked for, and leaves the other axes
// alone. With only Pitch set, an override pitch of 0.5 and handler wishes of pitch 0.1 and heading
// 0.3, the ship gets pitch 0.5 and heading 0.3.
void ai_control_info_apply(const ai_info* aip)
{
	using MOF = AI::Maneuver_Override_Flags;
	const auto& f = aip->ai_override_flags;
	if (f.none_set()) {
		return;
	}
	const bool lat_active = f[MOF::Lateral_never_expire] || !timestamp_elapsed(aip->ai_override_lat_timestamp);
	const bool rot_active = f[MOF::Rotational_never_expire] || !timestamp_elapsed(aip->ai_override_rot_timestamp);
	if (!lat_active && !rot_active) {
		return;
	}
	const control_info& o = aip->ai_override_ci;
	// A full override takes all three axes, including those whose override value is zero, so the
	// handler's turning is wiped out completely.
	if (f[MOF::Full_rot]) {
		AI_ci.pitch = o.pitch;
		AI_ci.heading = o.heading;
		AI_ci.bank = o.bank;
	} else {
		if (f[MOF::Pitch]) {
			AI_ci.pitch = o.pitch;
		}
		if (f[MOF::Heading]) {
			AI_ci.heading = o.heading;
		}
		if (f[MOF::Roll]) {
			AI_ci.bank = o.bank;
		}
	}
	if (f[MOF::Full_lat]) {
		AI_ci.vertical = o.vertical;
		AI_ci.sideways = o.sideways;
		AI_ci.forward = o.forward;
	} else {
		if (f[MOF::Up]) {
			AI_ci.vertical = o.vertical;
		}
		if (f[MOF::Sideways]) {
			AI_ci.sideways = o.sideways;
		}
		if (f[MOF::Forward]) {
			AI_ci.forward = o.forward;
		}
	}
}

// Takes a found enemy as the target, forgetting an aspect lock built on another.
void take_enemy(ai_info* aip, int enemy_objnum, bool set_en_objp)
{
	// A negative number means the search found nobody; the present target is then kept.
	if (enemy_objnum < 0) {
		return;
	}
	if (enemy_objnum != aip->target_objnum) {
		aip->aspect_locked_time = 0.0f;
	}
	set_target_objnum(aip, enemy_objnum);
	// En_objp follows the stored field and not the argument, so the two agree whatever number
	// set_target_objnum left there.
	if (set_en_objp && aip->target_objnum >= 0) {
		En_objp = &Objects[aip->target_objnum];
	}
}

// Sets En_objp for this frame, either from a target that is still good or from a new enemy. If
// neither exists En_objp stays null, which the mode handlers treat as having no enemy.
void ai_frame_find_target(ai_info* aip, int objnum)
{
	object* objp = &Objects[objnum];
	const ai_profile_t* profile = The_mission.ai_profile();
	if (ai_need_new_target(objp, aip->target_objnum)) {
		// A dynamic goal whose target is gone is only ended here. The search for a new enemy waits
		// for a later frame, when the goal is no longer dynamic.
		if (aip->mode != AIM_EVADE_WEAPON && aip->active_goal == AI_ACTIVE_GOAL_DYNAMIC) {
			aip->resume_goal_time = -1;
			// A pending resume_goal_time holds the search back; ai_frame runs its own search when
			// that time comes. Mines are considered only when no enemy was found.
			aip->active_goal = AI_ACTIVE_GOAL_NONE;
		} else if (aip->resume_goal_time == -1 && auto_attacks(objp)) {
			const int enemy = find_enemy(objnum, 2500.0f, profile->max_attackers[Game_skill_level]);
			if (enemy >= 0) {
				take_enemy(aip, enemy, true);
			} else if (aip->mode != AIM_GUARD && profile->flags[AI::Profile_Flags::Ships_intercept_mines]) {
				object* mine = ai_find_nearby_mine_threat(objp, nullptr, false);
				if (mine != nullptr) {
					take_enemy(aip, OBJ_INDEX(mine), true);
				}
			}
		}
	} else if (aip->target_objnum >= 0) {
		En_objp = &Objects[aip->target_objnum];
	}
}

// Keeps the record of where a stealth ship was last seen. A visibility of 1 or 2 stores its true
// position and velocity, but only 2 leaves the pursuit flag off, so at 1 the ship is both recorded
// and pursued as stealthy.
void ai_frame_stealth(ai_info* aip, object* objp)
{
	aip->ai_flags.remove(AI::AI_Flags::Stealth_pursuit);
	if (En_objp == nullptr || En_objp->type != OBJ_SHIP || !Ships[En_objp->instance].flags[Ship::Ship_Flags::Stealth]) {
		return;
	}
	const int visible = ai_is_stealth_visible(objp, En_objp);
	const float dist = vm_vec_dist(&objp->pos, &En_objp->pos);
	if (visible != 2) {
		aip->ai_flags.set(AI::AI_Flags::Stealth_pursuit);
	}
	if (visible >= 1) {
		aip->stealth_last_visible_stamp = timestamp();
		aip->stealth_last_cheat_visible_stamp = aip->stealth_last_visible_stamp;
		aip->stealth_last_pos = En_objp->pos;
		// Out of sight but closer than 100 units, only the cheat stamp is renewed, so
		// stealth_last_visible_stamp still tells when the ship was really seen.
		aip->stealth_velocity = En_objp->phys_info.vel;
	} else if (dist < 100.0f) {
		aip->stealth_last_cheat_visible_stamp = timestamp();
		update_ai_stealth_info_with_error(aip);
	}
}

// Moves on to another subsystem once the targeted one has no hits left. The first goal slot
// decides the kind: engines for disable orders, turrets for disarm orders, and for other orders
// the subsystem target is simply cleared.
void ai_frame_subsys_target(ai_info* aip, object* objp)
{
	if (En_objp == nullptr || aip->targeted_subsys == nullptr) {
		return;
	}
	Assertion(En_objp->type == OBJ_SHIP, "En_objp->type == OBJ_SHIP");
	if (En_objp->type != OBJ_SHIP || aip->targeted_subsys->current_hits > 0.0f) {
		return;
	}
	int type = SUBSYSTEM_NONE;
	switch (aip->goals[0].ai_mode) {
	case AI_GOAL_DISABLE_SHIP:
	case AI_GOAL_DISABLE_SHIP_TACTICAL:
		type = SUBSYSTEM_ENGINE;
		break;
	case AI_GOAL_DISARM_SHIP:
	case AI_GOAL_DISARM_SHIP_TACTICAL:
		type = SUBSYSTEM_TURRET;
		break;
	default:
		break;
	}
	if (type == SUBSYSTEM_NONE) {
		set_targeted_subsys(aip, nullptr, -1);
		return;
	}
	ship_subsys* next = next_live_subsys(&Ships[En_objp->instance], type, &objp->pos);
	if (next != nullptr) {
		set_targeted_subsys(aip, next, aip->target_objnum);
	} else {
		// No engine or turret is left to shoot at, so the order has run its course and the ship
		// itself is dropped as a target too.
		aip->target_objnum = -1;
		aip->target_signature = -1;
		set_targeted_subsys(aip, nullptr, -1);
	}
}

// Chase mode with no enemy. Weapon evasion is carried on first, and the instructor test comes
// before the size test, so an instructor keeps its mode whatever its size.
void ai_chase_without_enemy(ai_info* aip)
{
	if (aip->submode == SM_EVADE_WEAPON) {
		evade_weapon();
		// The threat is gone, so the ship returns to attacking with both clocks restarted.
		// Otherwise the time spent evading would count as time spent in the attack submode.
		if (aip->danger_weapon_objnum == -1) {
			aip->submode = SM_ATTACK;
			aip->submode_start_time = Missiontime;
			aip->last_attack_time = Missiontime;
		}
	} else if (is_instructor(Pl_objp)) {
		// The training instructor waits for the trainee.
	} else if (big_or_huge(Pl_objp)) {
		aip->mode = AIM_NONE;
	} else {
		ai_chase_circle(Pl_objp);
	}
}

} // namespace

// Returns 1 when the target is missing, dying, or of a type that cannot be kept. Asteroids and
// weapons are kept without a team check. A ship on the same team is kept only if that team attacks
// itself or the active goal explicitly targets its own team.
int ai_need_new_target(const object* pl_objp, int target_objnum)
{
	if (target_objnum < 0 || target_objnum >= MAX_OBJECTS) {
		return 1;
	}
	const object* objp = &Objects[target_objnum];
	if (objp->type == OBJ_ASTEROID || objp->type == OBJ_WEAPON) {
		return 0;
	}
	if (objp->type != OBJ_SHIP) {
		return 1;
	}
	const ship* target = &Ships[objp->instance];
	if (target->flags[Ship::Ship_Flags::Dying]) {
		return 1;
	}
	const ship* own = &Ships[pl_objp->instance];
	if (target->team != own->team) {
		return 0;
	}
	if (own->team >= 0 && own->team < static_cast<int>(Iff_info.size()) && iff_x_attacks_y(own->team, own->team)) {
		return 0;
	}
	const ai_info* aip = &Ai_info[own->ai_index];
	// These two values are not slots in the goals array, so they must be sorted out before
	// active_goal is used as an index.
	if (aip->active_goal == AI_ACTIVE_GOAL_NONE || aip->active_goal == AI_ACTIVE_GOAL_DYNAMIC) {
		return 1;
	}
	if (aip->active_goal < 0 || aip->active_goal >= MAX_AI_GOALS) {
		return 1;
	}
	return aip->goals[aip->active_goal].flags[AI::Goal_Flags::Target_own_team] ? 0 : 1;
}

void ai_preprocess_ignore_objnum(ai_info* aip)
{
	// Expiry is handled first, so that an ignore order that has just run out no longer costs the
	// ship its goal or target below.
	if (aip->ai_flags[AI::AI_Flags::Temporary_ignore] && timestamp_elapsed(aip->ignore_expire_timestamp)) {
		aip->ignore_objnum = UNUSED_OBJNUM;
	}
	if (is_ignore_object(aip, aip->goal_objnum)) {
		// Ships emerging from or departing into a bay keep their goal object even if it is
		// ignored.
		if (aip->mode != AIM_BAY_EMERGE && aip->mode != AIM_BAY_DEPART) {
			aip->goal_objnum = -1;
		}
		if (aip->mode == AIM_STRAFE) {
			aip->target_objnum = -1;
		}
	}
	if (is_ignore_object(aip, aip->target_objnum)) {
		aip->target_objnum = -1;
	}
}

// The bounds are plain numbers, so a new chase or strafe submode outside 1 to 12 or 201 to 205
// raises the error until they are widened. Other modes pass unchecked.
void validate_mode_submode(const ai_info* aip)
{
	if (aip->mode == AIM_CHASE && (aip->submode < 1 || aip->submode > 12)) {
		Error(LOCATION, "validate_mode_submode found an illegal submode for AIM_CHASE of %d. Please report to the TQX!",
		      aip->submode);
	} else if (aip->mode == AIM_STRAFE && (aip->submode < 201 || aip->submode > 205)) {
		Error(LOCATION,
		      "validate_mode_submode found an illegal submode for AIM_STRAFE of %d. Please report to the TQX!",
		      aip->submode);
	}
}

// Empty on purpose of the switch below: the mode needs a case there, or it would end in the
// unknown-mode error.
void ai_sentrygun() {}

// Expects ai_frame to have set Pl_objp and En_objp. AIM_PLAY_DEAD has no case and would raise the
// error; ai_frame returns before it gets here in that mode.
void ai_execute_behavior(ai_info* aip)
{
	switch (aip->mode) {
	case AIM_CHASE:
		if (En_objp != nullptr) {
			ai_chase();
		} else {
			ai_chase_without_enemy(aip);
		}
		break;
	case AIM_EVADE:
		if (En_objp != nullptr) {
			ai_evade();
		} else {
			vec3d point;
			// With nobody to evade, the ship steers for a point 100 units to its own right at half
			// throttle. The point is worked out anew each frame, so it moves with the ship and the
			// turn goes on.
			vm_vec_scale_add(&point, &Pl_objp->pos, &Pl_objp->orient.vec.rvec, 100.0f);
			turn_towards_point(Pl_objp, &point, nullptr, 0.0f);
			accelerate_ship(aip, 0.5f);
		}
		break;
	case AIM_GET_BEHIND:
		if (En_objp != nullptr) {
			Assertion(En_objp->type == OBJ_SHIP, "En_objp->type == OBJ_SHIP");
			nprintf(("AI", "AIM_GET_BEHIND called; this mode is not yet implemented\n"));
		} else {
			aip->mode = AIM_NONE;
		}
		break;
	case AIM_STAY_NEAR:
	case AIM_FLY_TO_SHIP:
		ai_stay_near();
		break;
	case AIM_STILL:
		ai_still();
		break;
	case AIM_GUARD:
		ai_guard();
		break;
	case AIM_WAYPOINTS:
		ai_waypoints();
		break;
	case AIM_DOCK:
		ai_dock();
		break;
	case AIM_NONE:
	case AIM_BIGSHIP:
	// Warping out is driven by ai_warp_out at the top of ai_frame, so nothing is left to do here.
	case AIM_WARP_OUT:
		break;
	case AIM_PATH: {
		if (aip->goal_objnum >= 0 && aip->goal_objnum < MAX_OBJECTS) {
			object* goal = &Objects[aip->goal_objnum];
			const int path_num = ai_return_path_num_from_dockbay(goal, 0);
			ai_find_path(Pl_objp, aip->goal_objnum, path_num, 0);
		}
		ai_path();
		break;
	}
	case AIM_SAFETY:
		ai_safety();
		break;
	case AIM_EVADE_WEAPON:
		evade_weapon();
		break;
	case AIM_STRAFE:
		if (En_objp != nullptr) {
			Assertion(En_objp->type == OBJ_SHIP, "En_objp->type == OBJ_SHIP");
			const ai_profile_t* profile = The_mission.ai_profile();
			object* leave_out =
			    profile->flags[AI::Profile_Flags::Better_combat_collision_avoid_includes_target] ? nullptr : En_objp;
			// When collision avoidance takes over, it replaces the strafe for this frame. The
			// enemy is left out of the check unless the profile includes it, since a strafing run
			// heads for the enemy by design.
			if (!better_collision_avoidance_triggered(
			        profile->flags[AI::Profile_Flags::Better_combat_collision_avoidance],
			        profile->better_collision_avoid_aggression_combat, Pl_objp, leave_out)) {
				ai_big_strafe();
			}
		} else {
			aip->mode = AIM_NONE;
		}
		break;
	case AIM_BAY_EMERGE:
		ai_bay_emerge();
		break;
	case AIM_BAY_DEPART:
		ai_bay_depart();
		break;
	case AIM_SENTRYGUN:
		ai_sentrygun();
		break;
	case AIM_LUA:
		ai_lua(aip);
		break;
	default:
		Error(LOCATION, "Unknown AI Mode %d! Get a coder!", aip->mode);
		return;
	}
	const ship_info* sip = ship_class_of(Pl_objp);
	if (sip != nullptr && sip->is_flyable()) {
		maybe_evade_dumbfire_weapon(aip);
	}
}

void ai_frame(int objnum)
{
	object* objp = &Objects[objnum];
	Assertion(objp->type == OBJ_SHIP, "Ai_frame was called for a non-ship of type %d. Please report!", objp->type);
	if (objp->type != OBJ_SHIP) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	ai_info* aip = &Ai_info[shipp->ai_index];
	Assertion((aip->mode != AIM_WAYPOINTS) || (aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC),
	          "(aip->mode != AIM_WAYPOINTS) || (aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC)");
	const ai_profile_t* profile = The_mission.ai_profile();

	Pl_objp = objp;
	// Gliding and the primary trigger are cleared every frame, so a handler that wants either must
	// ask for it again; a ship stops firing as soon as its handler stops asking.
	objp->phys_info.flags &= ~PHYS_GLIDING;
	shipp->weapons.flags.remove(Ship::Weapon_Flags::Primary_trigger_down);

	if (aip->mode == AIM_WARP_OUT || aip->ai_flags[AI::AI_Flags::Trying_unsuccessfully_to_warp]) {
		ai_warp_out(objp);
		// The flag is read again after the call because ai_warp_out may have changed it. A ship
		// that cannot warp goes on with a normal frame instead of sitting idle.
		if (!aip->ai_flags[AI::AI_Flags::Trying_unsuccessfully_to_warp]) {
			return;
		}
	}

	ai_maybe_self_destruct(objp, aip);
	ai_process_mission_orders(objnum, aip);

	if (aip->mode == AIM_PLAY_DEAD || (!aip->ai_flags[AI::AI_Flags::Avoid_shockwave_ship] &&
	                                   !aip->ai_flags[AI::AI_Flags::Avoid_shockwave_weapon])) {
		// The shockwave is no longer being avoided, so the started mark is removed and the next
		// one begins afresh.
		aip->ai_flags.remove(AI::AI_Flags::Avoid_shockwave_started);
	} else if (ai_avoid_shockwave(objp, aip)) {
		// Avoidance takes over the whole frame, so collision recovery is dropped and a rearm
		// request is called off rather than left waiting.
		aip->ai_flags.remove(AI::AI_Flags::Big_ship_collide_recover_1)
		    .remove(AI::AI_Flags::Big_ship_collide_recover_2);
		if (aip->ai_flags[AI::AI_Flags::Being_repaired] || aip->ai_flags[AI::AI_Flags::Awaiting_repair]) {
			ai_abort_rearm_request(objp);
		}
		return;
	}

	ai_do_repair_frame(objp, aip, AI_frametime);
	if ((aip->ai_flags[AI::AI_Flags::Awaiting_repair] || aip->ai_flags[AI::AI_Flags::Being_repaired]) &&
	    ai_await_repair_frame(objp, aip)) {
		return;
	}

	// A ship playing dead still gets the self-destruct, order and repair steps above, but no
	// targeting, countermeasures or flying.
	if (aip->mode == AIM_PLAY_DEAD) {
		return;
	}
	if (maybe_big_ship_collide_recover_frame(objp, aip)) {
		return;
	}

	// Ignored objects must be dropped before the target is set again and looked up, or the ship
	// would spend this frame on one of them.
	ai_preprocess_ignore_objnum(aip);
	const int target = set_target_objnum(aip, aip->target_objnum);
	Assertion(objnum != target, "objnum != target_objnum");

	ai_manage_shield(objp, aip);

	if (maybe_request_support(objp)) {
		if (shipp->flags[Ship::Ship_Flags::From_player_wing]) {
			ship_maybe_tell_about_rearm(shipp);
		}
	} else {
		ship_maybe_tell_about_low_ammo(shipp);
	}

	ai_maybe_depart(objp);

	if (profile->flags[AI::Profile_Flags::Ships_intercept_mines] && aip->mode != AIM_GUARD &&
	    aip->mode != AIM_EVADE_WEAPON && aip->mode != AIM_WARP_OUT && aip->mode != AIM_BAY_DEPART &&
	    auto_attacks(objp)) {
		// Done before En_objp is looked up, so the mine can already be this frame's enemy. The
		// aspect lock starts over because it was built on another target.
		object* mine = ai_find_nearby_mine_threat(objp, nullptr, true);
		if (mine != nullptr && OBJ_INDEX(mine) != aip->target_objnum) {
			aip->aspect_locked_time = 0.0f;
			set_target_objnum(aip, OBJ_INDEX(mine));
		}
	}

	// The global still holds the enemy of the ship processed before this one.
	En_objp = nullptr;
	ai_frame_find_target(aip, objnum);
	ai_frame_stealth(aip, objp);

	if (type_lacks_auto_attacks(objp)) {
		aip->target_objnum = -1;
	}

	// With equal positions the vector to the enemy has zero length and gives no direction to aim
	// or steer by, so the ship acts as if it had no enemy this frame.
	if (En_objp != nullptr && vm_vec_same(&En_objp->pos, &objp->pos)) {
		mprintf(("Warning: Object and its enemy have same position.  Object #%d\n", objnum));
		En_objp = nullptr;
	}

	const bool fix_recovery = profile->flags[AI::Profile_Flags::Fix_ai_target_recovery];
	if ((aip->mode == AIM_CHASE || (aip->mode == AIM_STRAFE && fix_recovery)) && En_objp == nullptr) {
		aip->active_goal = AI_ACTIVE_GOAL_NONE;
	} else if (fix_recovery && aip->mode == AIM_NONE && aip->active_goal >= 0 && aip->active_goal < MAX_AI_GOALS &&
	           ai_goal_is_standing_chase(aip->goals[aip->active_goal].ai_mode)) {
		aip->active_goal = AI_ACTIVE_GOAL_NONE;
	}

	// A value of -1 means no resume is pending. After the time has passed it is reset, so this
	// search runs once, and a found enemy reaches En_objp in the next frame's lookup.
	if (aip->resume_goal_time > 0 && aip->resume_goal_time < Missiontime) {
		aip->active_goal = AI_ACTIVE_GOAL_NONE;
		aip->resume_goal_time = -1;
		const int enemy = find_enemy(objnum, 2000.0f, profile->max_attackers[Game_skill_level]);
		take_enemy(aip, enemy, false);
	}

	ai_frame_subsys_target(aip, objp);

	ai_maybe_launch_cmeasure(objp, aip);
	ai_maybe_evade_locked_missile(objp, aip);

	aip->target_time += AI_frametime;

	bool flew_formation = false;
	// A result of 0 from ai_formation means the formation code flew the ship. Running the mode's
	// handler as well would overwrite its control wishes.
	if (aip->ai_flags[AI::AI_Flags::Formation_object] || aip->ai_flags[AI::AI_Flags::Formation_wing]) {
		flew_formation = ai_formation() == 0;
	}
	if (!flew_formation) {
		ai_execute_behavior(aip);
	}

	ai_process_subobjects(objnum);
	maybe_resume_previous_mode(objp, aip);

	if ((objp->phys_info.flags & PHYS_AFTERBURNER_ON) && aip->afterburner_stop_time < Missiontime) {
		afterburners_stop(objp);
	}
}

void ai_process(object* obj, int ai_index, float frametime)
{
	if (obj->flags[Object::Object_Flags::Should_be_dead]) {
		return;
	}
	Assertion(obj->type == OBJ_SHIP, "obj->type == OBJ_SHIP");
	if (obj->type != OBJ_SHIP) {
		return;
	}
	const ship* shipp = &Ships[obj->instance];
	const ship_info* sip = ship_class_of(obj);
	// Small ships get no AI once they are dying, while big and huge ones carry on through their
	// longer death.
	if (shipp->flags[Ship::Ship_Flags::Dying] && (sip == nullptr || !sip->is_big_or_huge())) {
		return;
	}
	Assertion(ai_index >= 0 && ai_index < MAX_AI_INFO, "ai_index >= 0");
	if (ai_index < 0 || ai_index >= MAX_AI_INFO) {
		return;
	}
	const int objnum = OBJ_INDEX(obj);
	AI_frametime = frametime;
	// Counts rounds over all ships, assuming rising object numbers. For ships 3, 7 and 12 the
	// count stays put until 3 comes round again, as 3 is not above 12. A lone ship raises it on
	// each call after its first.
	if (objnum <= Last_ai_obj) {
		++AI_FrameCount;
	}

	// Without this the ship would inherit the wishes of the one before it.
	AI_ci = control_info();
	ai_frame(objnum);

	ai_info* aip = &Ai_info[ai_index];
	bool read_controls = true;
	// In these docking, warp and deathroll stages the control wishes are not fed to the physics.
	// The tests compare submodes by size, so they depend on the numeric order of the stage
	// constants.
	if (aip->mode == AIM_DOCK && aip->submode >= AIS_DOCK_2 && aip->submode != AIS_UNDOCK_3) {
		read_controls = false;
	} else if (aip->mode == AIM_WARP_OUT && aip->submode >= AIS_WARP_3) {
		read_controls = false;
	} else if (shipp->flags[Ship::Ship_Flags::Dying] && sip != nullptr &&
	           sip->flags[Ship::Info_Flags::Large_ship_deathroll]) {
		read_controls = false;
	}

	// Runs even when the controls are not read, so overrides still expire during those stages.
	ai_control_info_flags_upkeep(aip, sip, &obj->phys_info);
	if (read_controls) {
		// Overrides come after ai_frame so that they win over the handler, and before the physics
		// call so that they take effect in this frame.
		ai_control_info_apply(aip);
		physics_read_flying_controls(&obj->orient, &obj->phys_info, &AI_ci, frametime);
	}
	Last_ai_obj = objnum;
}

DCF(wing_scale, "Adjusts the wing formation scale. (Default is 1.0f)")
{
	dc_stuff_float(&Wing_scale);
}

DCF(wing_y_scale, "Adjusts the wing formation scale along the Y axis (Default is 2.0)")
{
	dc_stuff_float(&Wing_y_scale);
}
