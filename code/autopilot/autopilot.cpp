// The autopilot: checks whether the flight group may fly on, hands the carried ships to their AI
// with a common speed cap, ramps time compression with the distance flown, and in the cinematic
// variant lines the group up, films it and jumps it ahead.

#include "autopilot/autopilot.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "asteroid/asteroid.h"
#include "camera/camera.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missiontraining.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

#include <climits>
#include <cmath>

// Runs one autopilot flight from engagement to arrival. StartAutopilot picks the flight leader,
// the common speed cap and the goals; after that NavSystem_Do, called repeatedly, drives the
// flight and calls EndAutoPilot once CanAutopilot refuses to go on. In the cinematic variant the
// first NavSystem_Do pass jumps the group half of the way through nav_warp, and a later pass jumps
// the rest before ending. The phases share the variables below and the selected navigation point,
// which has to stay the same during the flight because EndAutoPilot derives the goals to remove
// from it.
bool AutoPilotEngaged = false;
TIMESTAMP LockAPConv;
// Set by StartAutopilot to the leader of the player's wing, or to the player's own object if there
// is none. EndAutoPilot clears it, and nav_warp does nothing while it is null.
object* Autopilot_flight_leader = nullptr;
// Wing number to line-up place, counted from 1. Filled only for the cinematic line-up; a plain
// start leaves it empty.
std::map<int, int> autopilot_wings;

namespace {

// Stays false between StartAutopilot and the first NavSystem_Do pass, which does the half jump and
// sets up the camera. EndAutoPilot resets the camera only if this is set.
bool CinematicStarted = false;
// World position worked out by StartAutopilot for the ships before any jump; nav_warp(true) shifts
// it together with them.
vec3d cameraPos = vmd_zero_vector;
TIMESTAMP EndAPCinematic;
// Distance to the selected point at engagement. NavSystem_Do subtracts the present distance from
// it to get the distance flown.
int start_dist = 0;
// Speed cap divided by 50, which stretches the distance thresholds of the time compression ramp.
// At a cap of 100 it is 2, so the 400 threshold becomes 800, still eight seconds of flight at the
// cap.
float ramp_bias = 1.0f;
// Stream handle of the last autopilot message, -1 when none is open. It is closed before a new one
// replaces it, so at most one is held.
int Autopilot_sound = -1;
camid Nav_camera;

// The line-up spacing of wing leaders beside the flight leader in the cinematic.
constexpr float Lineup_spacing = 166.0f;
// Each step of the jump; the jump stops at the first step where the autopilot may not fly on.
constexpr float Warp_step = 250.0f;

bool use_cinematics()
{
	return The_mission.flags[Mission::Mission_Flags::Use_ap_cinematics];
}

ship* player_ship_or_null()
{
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP || Player_obj->instance < 0 ||
	    Player_obj->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[Player_obj->instance];
}

// A ship counts as carried through its own flag or that of its wing. Slots without an object are
// refused first, so callers may index Objects with objnum after a true result.
bool ship_carried(const ship& shipp)
{
	if (shipp.objnum < 0) {
		return false;
	}
	return shipp.flags[Ship::Ship_Flags::Navpoint_carry] ||
	       (shipp.wingnum >= 0 && Wings[shipp.wingnum].flags[Ship::Wing_Flags::Nav_carry]);
}

const ship_info& info_of(const ship& shipp)
{
	return Ship_info[static_cast<size_t>(shipp.ship_info_index)];
}

ai_info* ai_of_ship(ship& shipp)
{
	return shipp.ai_index >= 0 ? &Ai_info[shipp.ai_index] : nullptr;
}

// The pointer leads into Navs, so it must not be kept across a DelNavPoint call.
NavPoint* current_nav()
{
	if (CurrentNav < 0 || CurrentNav >= static_cast<int>(Navs.size())) {
		return nullptr;
	}
	return &Navs[static_cast<size_t>(CurrentNav)];
}

// The goal the autopilot gave the carried ships, for adding and for removing it again.
struct nav_goal {
	ai_goal_mode mode = AI_GOAL_NONE;
	// Borrowed from the waypoint list or the ship entry, not a copy. Null as long as mode is
	// AI_GOAL_NONE.
	const char* target = nullptr;
};

// StartAutopilot and EndAutoPilot both call this for the selected point, so the goal added and the
// goal removed agree. A point whose waypoint list is not found, or that has no position, yields
// AI_GOAL_NONE.
nav_goal goal_of(const NavPoint& np)
{
	nav_goal g;
	if (np.flags & NP_WAYPOINT) {
		const waypoint_list* list = find_waypoint_list_at_index(np.target_index);
		if (list != nullptr) {
			g.mode = AI_GOAL_WAYPOINTS_ONCE;
			g.target = list->get_name();
		}
	} else if (np.HasPosition()) {
		// Here target_index is an object number, whereas in the waypoint branch it is the index of
		// a waypoint list.
		const object& target = Objects[static_cast<size_t>(np.target_index)];
		g.mode = AI_GOAL_FLY_TO_SHIP;
		g.target = Ships[target.instance].ship_name;
	}
	return g;
}

// Matches on mode and on target name, ignoring case. Callers rule out AI_GOAL_NONE beforehand,
// because g.target is null then and must not reach stricmp.
bool goal_matches(const ai_goal& goal, const nav_goal& g)
{
	return goal.ai_mode == g.mode && goal.target_name != nullptr && !stricmp(goal.target_name, g.target);
}

// Expects an array of MAX_AI_GOALS entries. Goals name their waypoint list, and the list index has
// to be looked up separately.
void fixup_waypoint_goals(ai_goal* goals)
{
	for (int i = 0; i < MAX_AI_GOALS; ++i) {
		if (goals[i].ai_mode == AI_GOAL_WAYPOINTS_ONCE || goals[i].ai_mode == AI_GOAL_WAYPOINTS) {
			autopilot_ai_waypoint_goal_fixup(&goals[i]);
		}
	}
}

// Where a big ship of a line-up group stands relative to the flight leader.
vec3d big_ship_offset(int group, int n, const float radius[3], int w, const matrix& orient)
{
	const vec3d& R = orient.vec.rvec;
	const vec3d& U = orient.vec.uvec;
	const vec3d& F = orient.vec.fvec;
	const float k = static_cast<float>(n / 3 + 1);
	vec3d off = vmd_zero_vector;
	if (group == 0) {
		const float r1 = radius[0];
		switch (n % 3) {
		case 0:
			vm_vec_scale_add2(&off, &U, -1.5f * r1 * k);
			break;
		case 1:
			vm_vec_scale_add2(&off, &R, r1 * k);
			vm_vec_scale_add2(&off, &U, -r1 * k);
			break;
		default:
			vm_vec_scale_add2(&off, &R, -r1 * k);
			vm_vec_scale_add2(&off, &U, -r1 * k);
			break;
		}
	} else if (group == 1) {
		const float r2 = radius[1], r3 = radius[2];
		switch (n % 3) {
		case 0:
			// The group 2 radius is added to the height so that this group clears the ships in the
			// leader's plane. With r2 = 100 and r3 = 50, the first ship stands 200 up.
			vm_vec_scale_add2(&off, &U, 1.5f * r2 * k + r3);
			break;
		case 1:
			vm_vec_scale_add2(&off, &R, r2 * k);
			vm_vec_scale_add2(&off, &U, r2 * k + r3);
			break;
		default:
			vm_vec_scale_add2(&off, &R, -r2 * k);
			vm_vec_scale_add2(&off, &U, r2 * k + r3);
			break;
		}
	} else {
		const float r3 = radius[2];
		const float m = 2.0f * k;
		const float sr = (n % 6) % 2 == 0 ? 1.0f : -1.0f; // even places right, odd places left
		switch (n % 6) {
		case 0:
		case 1:
			vm_vec_scale_add2(&off, &R, sr * 1.5f * r3 * m);
			break;
		case 2:
		case 3:
			vm_vec_scale_add2(&off, &R, sr * r3 * m);
			vm_vec_scale_add2(&off, &F, r3 * m);
			break;
		default:
			vm_vec_scale_add2(&off, &R, sr * r3 * m);
			vm_vec_scale_add2(&off, &F, -r3 * m);
			break;
		}
		// Moves the ship out past the wing leaders already lined up, of which there are w - 1.
		// With w = 3 that is another 332 units, to the same side as the offset above.
		vm_vec_scale_add2(&off, &R, (n % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>(w - 1) * Lineup_spacing);
	}
	return off;
}

// Takes r from 0 to 23 and maps three values to each of eight directions, so each has a chance of
// one in eight. The views from below turn into views from above as group 0, which stands there,
// fills up. The sum is not of unit length; the caller normalizes it.
vec3d camera_side(int r, int group1_count, bool big_ships, const matrix& orient)
{
	const vec3d& R = orient.vec.rvec;
	const vec3d& U = orient.vec.uvec;
	vec3d d = vmd_zero_vector;
	auto add = [&d](const vec3d& v, float s) { vm_vec_scale_add2(&d, &v, s); };
	switch (r) {
	case 0: case 8: case 17:
		add(R, 1.0f);
		break;
	case 1: case 9: case 16:
		if (group1_count == 0) {
			add(U, -1.0f);
		} else {
			add(U, 1.0f);
			add(R, -1.0f);
		}
		break;
	case 2: case 10: case 23:
		add(U, 1.0f);
		if (big_ships) {
			add(R, 1.0f);
		}
		break;
	case 3: case 11: case 22:
		add(R, -1.0f);
		break;
	case 4: case 12: case 21:
		add(R, -1.0f);
		add(U, 1.0f);
		break;
	case 5: case 13: case 20:
		add(R, 1.0f);
		add(U, 1.0f);
		break;
	case 6: case 14: case 19:
		add(R, -1.0f);
		add(U, group1_count < 2 ? -1.0f : 1.0f);
		break;
	default:
		add(R, 1.0f);
		add(U, group1_count == 0 ? -1.0f : 1.0f);
		break;
	}
	return d;
}

// Takes a direction, not a point, and it has to be of unit length already.
void face_point(object* objp, const vec3d& dir)
{
	vm_vector_2_matrix_norm(&objp->orient, &dir, nullptr, nullptr);
}

} // namespace

void autopilot_nav_level_reset()
{
	if (Autopilot_sound >= 0) {
		audiostream_close_file(Autopilot_sound, false);
	}
	Autopilot_sound = -1;
	CinematicStarted = false;
	autopilot_wings.clear();
}

// Asks the question for the place where the player is now.
bool CanAutopilot(bool send_msg)
{
	if (Player_obj == nullptr) {
		return false;
	}
	return CanAutopilot(Player_obj->pos, send_msg);
}

// The first test that fails decides the message. The hostile, asteroid and arrival tests measure
// from targetPos, which lets nav_warp probe places ahead of the group; the gliding and support
// ship tests look at the player and give the same answer for any position.
bool CanAutopilot(vec3d targetPos, bool send_msg)
{
	const NavPoint* np = current_nav();
	// A point that stands nowhere cannot be flown to: refused as if none were selected.
	if (np == nullptr || !np->HasPosition()) {
		if (send_msg) {
			send_autopilot_msgID(NP_MSG_FAIL_NOSEL);
		}
		return false;
	}
	const ship* player_ship = player_ship_or_null();
	if (player_ship == nullptr) {
		return false;
	}
	if (object_get_gliding(Player_obj)) {
		if (send_msg) {
			send_autopilot_msgID(NP_MSG_FAIL_GLIDING);
		}
		return false;
	}
	if (vm_vec_dist(&targetPos, np->GetPosition()) < NAVPOINT_REACHED_DIST) {
		if (send_msg) {
			send_autopilot_msgID(NP_MSG_FAIL_TOCLOSE);
		}
		return false;
	}
	// A limit of zero or less switches the test off. The same holds for asteroids below.
	if (AutopilotMinEnemyDistance > 0) {
		const float limit = static_cast<float>(AutopilotMinEnemyDistance);
		for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
			const object& objp = Objects[static_cast<size_t>(so->objnum)];
			if (objp.flags[Object::Object_Flags::Should_be_dead]) {
				continue;
			}
			const ship& other = Ships[objp.instance];
			// Only teams that attack the player's team count, and cargo never does. The distance
			// runs to the object's centre, so the size of a ship is not allowed for.
			if (!iff_x_attacks_y(other.team, player_ship->team) || info_of(other).flags[Ship::Info_Flags::Cargo]) {
				continue;
			}
			if (vm_vec_dist(&targetPos, &objp.pos) < limit) {
				if (send_msg) {
					send_autopilot_msgID(NP_MSG_FAIL_HOSTILES);
				}
				return false;
			}
		}
	}
	if (AutopilotMinAsteroidDistance > 0) {
		const float limit = static_cast<float>(AutopilotMinAsteroidDistance);
		for (const asteroid& a : Asteroids) {
			if (!(a.flags & AF_USED) || a.objnum < 0) {
				continue;
			}
			if (vm_vec_dist(&targetPos, &Objects[static_cast<size_t>(a.objnum)].pos) < limit) {
				if (send_msg) {
					send_autopilot_msgID(NP_MSG_FAIL_HAZARD);
				}
				return false;
			}
		}
	}
	if (ship_find_repair_ship(Player_obj) != 0) {
		if (send_msg) {
			send_autopilot_msgID(NP_MSG_FAIL_SUPPORT_PRESENT);
		}
		return false;
	}
	return true;
}

// Returns true only if the autopilot is engaged. Support ships get their orders before
// CanAutopilot is asked, so a refused start can still have sent some of them away.
bool StartAutopilot()
{
	ship* player_ship = player_ship_or_null();
	if (player_ship == nullptr) {
		return false;
	}

	// Support ships of the team are sent home first; a busy one keeps the autopilot off.
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object& objp = Objects[static_cast<size_t>(so->objnum)];
		ship& sp = Ships[objp.instance];
		if (sp.team != player_ship->team || !info_of(sp).flags[Ship::Info_Flags::Support] ||
		    objp.flags[Object::Object_Flags::Should_be_dead] || sp.is_dying_or_departing()) {
			continue;
		}
		ai_info* aip = ai_of_ship(sp);
		if (aip == nullptr) {
			continue;
		}
		for (const ai_goal& goal : aip->goals) {
			if (goal.ai_mode == AI_GOAL_REARM_REPAIR) {
				send_autopilot_msgID(NP_MSG_FAIL_SUPPORT_WORKING);
				return false;
			}
		}
		ai_add_ship_goal_player(ai_goal_type::PLAYER_SHIP, AI_GOAL_WARP, -1, nullptr, aip);
	}

	if (!CanAutopilot()) {
		return false;
	}
	// Cannot be null here, since CanAutopilot has just required a selected point.
	NavPoint& np = *current_nav();
	const bool cinematic = use_cinematics();

	AutoPilotEngaged = true;
	Autopilot_flight_leader = nullptr;
	if (player_ship->wingnum >= 0) {
		Autopilot_flight_leader = get_wing_leader(player_ship->wingnum);
	}
	if (Autopilot_flight_leader == nullptr) {
		Autopilot_flight_leader = Player_obj;
	}
	// Set to the moment of engagement in the cinematic and to three seconds later otherwise.
	LockAPConv = cinematic ? _timestamp() : _timestamp(3000);

	Player_use_ai = 1;
	set_time_compression(1.0f, 0.0f);
	lock_time_compression(true);

	// The slowest carried ship sets the pace: top speeds of 80 and 60 give a cap of 60, and the
	// cinematic lowers that to 54.
	float speed_cap = 1000000.0f;
	for (const ship& sp : Ships) {
		if (ship_carried(sp)) {
			speed_cap = std::min(speed_cap, vm_vec_mag(&info_of(sp).max_vel));
		}
	}
	if (cinematic) {
		speed_cap *= 0.9f;
	}
	if (speed_cap < 1.0f) {
		Warning(LOCATION,
		        "Ship speed cap is way too small (%f)!\nThis is normally caused by a ship that has nav-carry-status "
		        "set, but cannot move itself (like a Cargo container).\nSpeed cap has been set to 1.0 m/s.",
		        speed_cap);
		// The floor keeps the division by speed_cap further down valid, and leaves at least 1
		// after the cap is cut to an integer, as nav_warp demands a positive cap.
		speed_cap = 1.0f;
	}
	ramp_bias = speed_cap / 50.0f;

	const vec3d nav_pos = *np.GetPosition();
	vec3d nav_dir;
	vm_vec_normalized_dir(&nav_dir, &nav_pos, &Player_obj->pos);
	if (cinematic) {
		face_point(Player_obj, nav_dir);
	}

	const nav_goal goal = goal_of(np);
	autopilot_wings.clear();
	int w = 1;
	// Largest radius among the player and the carried ships; it sets how far off the camera
	// stands.
	float R0 = Player_obj->radius;
	TQX_vector<std::pair<int, int>> big_ships; // ship number, group
	float group_radius[3] = {0.0f, 0.0f, 0.0f};
	for (int i = 0; i < MAX_SHIPS; ++i) {
		ship& sp = Ships[i];
		if (!ship_carried(sp)) {
			continue;
		}
		object* objp = &Objects[static_cast<size_t>(sp.objnum)];
		const ship_info& sip = info_of(sp);
		if (sip.is_big_ship() || sip.flags[Ship::Info_Flags::Capital] || sip.flags[Ship::Info_Flags::Supercap]) {
			int group = 2;
			if (sip.flags[Ship::Info_Flags::Capital] || sip.flags[Ship::Info_Flags::Supercap]) {
				group = 0;
			} else if (sip.flags[Ship::Info_Flags::Corvette]) {
				group = 1;
			}
			// Only noted here. The ships are placed after the loop, because their offsets need the
			// largest radius of each group and the final count of lined-up wings.
			big_ships.push_back({i, group});
			group_radius[group] = std::max(group_radius[group], objp->radius);
		}
		R0 = std::max(R0, objp->radius);

		if (cinematic) {
			face_point(objp, nav_dir);
			if (sp.wingnum >= 0 && Wings[sp.wingnum].flags[Ship::Wing_Flags::Nav_carry] &&
			    objp != Autopilot_flight_leader) {
				object* wing_leader = get_wing_leader(sp.wingnum);
				if (wing_leader == objp) {
					ai_clear_wing_goals(&Wings[sp.wingnum]);
					// Leaders alternate between left and right, moving outward in pairs: w = 1
					// stands 166 to the left, w = 2 166 to the right and w = 3 332 to the left.
					const int k = (w - 1) / 2 + 1;
					vec3d right = Autopilot_flight_leader->orient.vec.rvec;
					vm_vec_normalize_safe(&right);
					vm_vec_scale_add(&objp->pos, &Autopilot_flight_leader->pos, &right,
					                 static_cast<float>(k) * (w % 2 == 1 ? -Lineup_spacing : Lineup_spacing));
					autopilot_wings[sp.wingnum] = w;
					++w;
				} else if (wing_leader != nullptr) {
					ai_info* aip = ai_of_ship(sp);
					get_absolute_wing_pos(&objp->pos, wing_leader, sp.wingnum, get_wing_index(objp, sp.wingnum),
					                      aip != nullptr && aip->ai_flags[AI::AI_Flags::Formation_object], true);
				}
			}
		}

		// EndAutoPilot takes these locks off again under the same setting.
		if (LockWeaponsDuringAutopilot) {
			sp.flags.set(Ship::Ship_Flags::Primaries_locked);
			sp.flags.set(Ship::Ship_Flags::Secondaries_locked);
		}
		ai_info* aip = ai_of_ship(sp);
		if (aip == nullptr) {
			continue;
		}
		// Earlier orders are dropped for good; EndAutoPilot removes the autopilot goal but does
		// not bring them back.
		ai_clear_ship_goals(aip);
		aip->waypoint_speed_cap = static_cast<int>(speed_cap);
		// In the plain variant ships in a wing are passed over, as carried wings receive the goal
		// as a whole below. The cinematic gives it to each ship instead.
		if ((sp.wingnum < 0 || cinematic) && goal.mode != AI_GOAL_NONE) {
			ai_add_ship_goal_player(ai_goal_type::PLAYER_SHIP, goal.mode, 0, goal.target, aip);
		}
	}

	if (!cinematic && goal.mode != AI_GOAL_NONE) {
		for (int i = 0; i < MAX_WINGS; ++i) {
			if (Wings[i].flags[Ship::Wing_Flags::Nav_carry]) {
				ai_clear_wing_goals(&Wings[i]);
				ai_add_wing_goal_player(ai_goal_type::PLAYER_WING, goal.mode, 0, goal.target, i);
				fixup_waypoint_goals(Wings[i].ai_goals);
			}
		}
	}
	for (ship& sp : Ships) {
		if (ship_carried(sp)) {
			if (ai_info* aip = ai_of_ship(sp)) {
				fixup_waypoint_goals(aip->goals);
			}
		}
	}
	start_dist = static_cast<int>(DistanceTo(CurrentNav));

	if (cinematic) {
		const matrix& orient = Autopilot_flight_leader->orient;
		int placed[3] = {0, 0, 0};
		// The counter supplies each ship's place in its group and ends as the group's size, which
		// camera_side then uses for group 0.
		for (const auto& [shipnum, group] : big_ships) {
			object& objp = Objects[static_cast<size_t>(Ships[shipnum].objnum)];
			const vec3d off = big_ship_offset(group, placed[group]++, group_radius, w, orient);
			vm_vec_add(&objp.pos, &Autopilot_flight_leader->pos, &off);
		}

		// How many times faster than the cap the leader could fly, rounded down to 1, 2, 4 or 8. A
		// forward speed of 300 against a cap of 60 gives 5, hence a compression of 4.
		const int f = static_cast<int>(std::floor(Ship_info[static_cast<size_t>(
		                                              Ships[Autopilot_flight_leader->instance].ship_info_index)]
		                                              .max_vel.xyz.z /
		                                          speed_cap));
		int tc = 1;
		if (f >= 8) {
			tc = 8;
		} else if (f >= 4) {
			tc = 4;
		} else if (f >= 2) {
			tc = 2;
		}

		vec3d to_nav;
		vm_vec_normalized_dir(&to_nav, &nav_pos, &Autopilot_flight_leader->pos);
		vec3d base;
		// Puts the camera's base about halfway along the filmed flight. With a cap of 60 and tc =
		// 4 it lies 1200 units ahead, while the timer below runs 40125 ms, enough for about 2400
		// units at that speed.
		vm_vec_scale_add(&base, &Autopilot_flight_leader->pos, &to_nav, speed_cap * 5.0f * static_cast<float>(tc));

		vec3d side = camera_side(util::Random::next(24), placed[0], !big_ships.empty(), orient);
		vm_vec_normalize_safe(&side);
		const int s = util::Random::next(-19, 20);
		// Varies the distance at random around the sum of the two radii. Radii of 10 and 40 with s
		// = -10 give 45.
		vm_vec_scale_add(&cameraPos, &base, &side,
		                 (Autopilot_flight_leader->radius + R0) * (1.0f + static_cast<float>(s) / 100.0f));

		EndAPCinematic = _timestamp(tc * 10000 + 125);
		set_time_compression(static_cast<float>(tc), 0.0f);
	}
	return true;
}

// Undoes what StartAutopilot set. The shared state, time compression and camera are restored
// first, so that happens even when no point is selected and the cleanup of the ships is skipped.
void EndAutoPilot()
{
	AutoPilotEngaged = false;
	Autopilot_flight_leader = nullptr;
	set_time_compression(1.0f, 0.0f);
	lock_time_compression(false);
	Player_use_ai = 0;

	if (CinematicStarted) {
		if (UseCutsceneBars) {
			Cutscene_bar_flags &= ~CUB_CUTSCENE;
		}
		cam_reset_camera();
		CinematicStarted = false;
	}

	const NavPoint* np = current_nav();
	Assertion(np != nullptr, "The autopilot ends without a selected navigation point");
	if (np == nullptr) {
		return;
	}
	const nav_goal goal = goal_of(*np);

	for (ship& sp : Ships) {
		if (!ship_carried(sp)) {
			continue;
		}
		if (LockWeaponsDuringAutopilot) {
			sp.flags.remove(Ship::Ship_Flags::Primaries_locked);
			sp.flags.remove(Ship::Ship_Flags::Secondaries_locked);
		}
		ai_info* aip = ai_of_ship(sp);
		if (aip == nullptr) {
			continue;
		}
		// Lifts the cap; nav_warp also takes -1 to mean that the leader has none.
		aip->waypoint_speed_cap = -1;
		aip->mode = AIM_NONE;
		if (goal.mode == AI_GOAL_NONE) {
			continue;
		}
		for (int i = 0; i < MAX_AI_GOALS; ++i) {
			// Only goals with the autopilot's mode and target go, so other orders given during the
			// flight remain.
			if (goal_matches(aip->goals[i], goal)) {
				ai_remove_ship_goal(aip, i);
			}
		}
		if (sp.wingnum >= 0) {
			for (ai_goal& wg : Wings[sp.wingnum].ai_goals) {
				if (goal_matches(wg, goal)) {
					ai_goal_reset(&wg);
				}
			}
		}
	}
	// Goes through the wings themselves as well, which reaches carried wings that have no ship
	// left to lead the loop above to them.
	if (!use_cinematics() && goal.mode != AI_GOAL_NONE) {
		for (wing& wg : Wings) {
			if (!wg.flags[Ship::Wing_Flags::Nav_carry]) {
				continue;
			}
			for (ai_goal& g : wg.ai_goals) {
				if (goal_matches(g, goal)) {
					ai_goal_reset(&g);
				}
			}
		}
	}
}

// Walks from the leader towards the point until CanAutopilot refuses, then moves every carried
// ship by the same delta, which preserves the formation. If the walk takes 37 steps, delta is 9250
// units, and a prewarp uses 4625 of them. If the starting place is already refused, delta is zero.
void nav_warp(bool prewarp)
{
	const NavPoint* np = current_nav();
	if (Autopilot_flight_leader == nullptr || np == nullptr || !np->HasPosition()) {
		return;
	}
	const vec3d start = Autopilot_flight_leader->pos;
	vec3d dir;
	vm_vec_normalized_dir(&dir, np->GetPosition(), &start);

	vec3d p = start;
	// Ends at the latest within NAVPOINT_REACHED_DIST of the point. Warp_step has to stay below
	// twice that distance, or p could step right over the zone.
	while (CanAutopilot(p)) {
		vm_vec_scale_add2(&p, &dir, Warp_step);
	}
	vec3d delta;
	vm_vec_sub(&delta, &p, &start);
	if (prewarp) {
		vm_vec_scale(&delta, 0.5f);
		// The camera moves with the ships, so the framing chosen by StartAutopilot still fits.
		vm_vec_add2(&cameraPos, &delta);
	}

	const ai_info* leader_ai = Autopilot_flight_leader->type == OBJ_SHIP
	                               ? ai_of_ship(Ships[Autopilot_flight_leader->instance])
	                               : nullptr;
	const int cap = leader_ai != nullptr ? leader_ai->waypoint_speed_cap : -1;
	Assertion(cap > 0, "The flight leader of the autopilot has no speed cap (%d)", cap);
	vec3d vel;
	// The lower bound of zero keeps a missing cap of -1 from turning the velocity backwards.
	vm_vec_copy_scale(&vel, &dir, static_cast<float>(std::max(cap, 0)));

	for (const ship& sp : Ships) {
		if (!ship_carried(sp)) {
			continue;
		}
		object* objp = &Objects[static_cast<size_t>(sp.objnum)];
		vm_vec_add2(&objp->pos, &delta);
		objp->phys_info.vel = vel;
		if (objp->flags[Object::Object_Flags::Collides]) {
			// The ship has leapt to a new place, so collision data cached for the old one no
			// longer applies.
			obj_collide_obj_cache_stale(objp);
		}
	}
}

// Creates the camera when the handle is not valid and otherwise reuses it. Every call also makes
// it the current camera.
camid nav_get_set_camera()
{
	if (!Nav_camera.isValid()) {
		Nav_camera = cam_create("Nav camera");
	}
	cam_set_camera(Nav_camera);
	return Nav_camera;
}

void send_autopilot_msgID(int msgid)
{
	if (msgid < 0 || msgid >= NP_NUM_MESSAGES) {
		return;
	}
	// An entry without text is skipped entirely, including its sound file.
	if (NavMsgs[msgid].message[0] != '\0') {
		send_autopilot_msg(NavMsgs[msgid].message, NavMsgs[msgid].filename);
	}
}

// Text and sound are independent, and either may be null, empty or "none" to leave it out. The
// sound of an earlier message is cut off even if the new one has none.
void send_autopilot_msg(const char* msg, const char* snd)
{
	if (Autopilot_sound >= 0) {
		audiostream_close_file(Autopilot_sound, false);
		Autopilot_sound = -1;
	}
	const bool has_text = msg != nullptr && msg[0] != '\0' && stricmp(msg, "none") != 0;
	if (has_text) {
		// Every message reuses this one name, so the text has to be replaced before the name is
		// queued below.
		change_message("autopilot builtin message", msg, -1, 0);
	}
	if (snd != nullptr && snd[0] != '\0' && stricmp(snd, "none") != 0) {
		Autopilot_sound = audiostream_open(snd, STREAM_TYPE_MENU_MUSIC);
		if (Autopilot_sound >= 0) {
			audiostream_play(Autopilot_sound, Master_event_music_volume * aav_music_volume, 0);
		}
	}
	if (has_text) {
		message_training_queue("autopilot builtin message", _timestamp(0), 5);
	}
}

void autopilot_ai_waypoint_goal_fixup(ai_goal* aigp)
{
	if (aigp->target_name != nullptr) {
		aigp->wp_list_index = find_matching_waypoint_list_index(aigp->target_name);
	}
}

// Advances or ends the flight first, then drops dead navigation points, marks the reached ones,
// sets the time compression and links waiting ships. The last steps also run while the autopilot
// is off, except for the compression.
void NavSystem_Do()
{
	if (AutoPilotEngaged) {
		if (use_cinematics()) {
			camid cam = nav_get_set_camera();
			camera* cp = cam.getCamera();
			if (CinematicStarted) {
				if (cp != nullptr && Player_obj != nullptr) {
					cp->set_rotation_facing(&Player_obj->pos);
				}
				if (timestamp_elapsed(EndAPCinematic) || !CanAutopilot()) {
					// Has to come before EndAutoPilot, which clears the flight leader and the
					// speed cap that the jump needs.
					nav_warp(false);
					EndAutoPilot();
				}
			} else {
				if (UseCutsceneBars) {
					Cutscene_bar_flags |= CUB_CUTSCENE;
					Cutscene_bar_flags &= ~CUB_GRADUAL;
				}
				// Must precede set_position, since it moves cameraPos along with the ships.
				nav_warp(true);
				if (cp != nullptr) {
					cp->set_position(&cameraPos);
					if (Autopilot_flight_leader != nullptr) {
						cp->set_rotation_facing(&Autopilot_flight_leader->pos);
					}
				}
				CinematicStarted = true;
			}
		} else if (!CanAutopilot()) {
			EndAutoPilot();
		}
	}

	for (size_t i = 0; i < Navs.size();) {
		const NavPoint& np = Navs[i];
		if ((np.flags & NP_SHIP) && np.target_index >= 0 &&
		    (!np.HasPosition() || Objects[static_cast<size_t>(np.target_index)].flags[Object::Object_Flags::Should_be_dead])) {
			// The index stays where it is after a deletion, as the next point takes over this
			// place.
			DelNavPoint(static_cast<int>(i));
		} else {
			++i;
		}
	}

	for (size_t i = 0; i < Navs.size(); ++i) {
		NavPoint& np = Navs[i];
		if ((np.flags & NP_VALIDTYPE) && np.target_index >= 0 && np.HasPosition() &&
		    DistanceTo(static_cast<int>(i)) < static_cast<unsigned int>(NAVPOINT_REACHED_DIST)) {
			np.flags |= NP_VISITED;
		}
	}

	// The engaged flag is tested again because the code above may just have ended the flight.
	if (AutoPilotEngaged && !use_cinematics()) {
		const int d = static_cast<int>(DistanceTo(CurrentNav));
		const int d0 = start_dist - d;
		const float fd0 = static_cast<float>(d0);
		const float fd = static_cast<float>(d);
		// -1 means no threshold applies and the current compression stays, as on the long middle
		// stretch.
		float tc = -1.0f;
		// Climbs with the distance flown. With ramp_bias = 2, 2500 units lie between 2400 and 3200
		// and give 8. The top step of 64 also needs more than 30000 units still to go, a limit
		// that is not scaled.
		if (fd0 < 3500.0f * ramp_bias) {
			if (fd0 >= 3000.0f * ramp_bias && d > 30000) {
				tc = 64;
			} else if (fd0 >= 2000.0f * ramp_bias) {
				tc = 32;
			} else if (fd0 >= 1600.0f * ramp_bias) {
				tc = 16;
			} else if (fd0 >= 1200.0f * ramp_bias) {
				tc = 8;
			} else if (fd0 >= 800.0f * ramp_bias) {
				tc = 4;
			} else if (fd0 >= 400.0f * ramp_bias) {
				tc = 2;
			}
		}
		// Nearing the point overrides the climb, so short flights slow down in time. With
		// ramp_bias = 2 and 9000 units left, the value is 16. Below 1000 times the bias nothing is
		// set, and EndAutoPilot restores normal speed.
		if (fd <= 7000.0f * ramp_bias) {
			if (fd >= 5000.0f * ramp_bias) {
				tc = 32;
			} else if (fd >= 4000.0f * ramp_bias) {
				tc = 16;
			} else if (fd >= 3000.0f * ramp_bias) {
				tc = 8;
			} else if (fd >= 2000.0f * ramp_bias) {
				tc = 4;
			} else if (fd >= 1000.0f * ramp_bias) {
				tc = 2;
			}
		}
		if (tc > 0.0f) {
			set_time_compression(tc, 0.0f);
		}
	}

	if (Player_obj != nullptr) {
		for (ship& sp : Ships) {
			if (sp.objnum < 0 || !sp.flags[Ship::Ship_Flags::Navpoint_needslink]) {
				continue;
			}
			const object& objp = Objects[static_cast<size_t>(sp.objnum)];
			// The ship's radius is added so that large ships link when the player nears their hull
			// rather than their centre.
			if (vm_vec_dist(&Player_obj->pos, &objp.pos) < static_cast<float>(NavLinkDistance) + objp.radius) {
				// Swapping the flags makes the link and its message happen once. The ship counts
				// as carried from here on, but its autopilot goal and speed cap come only from
				// StartAutopilot.
				sp.flags.remove(Ship::Ship_Flags::Navpoint_needslink);
				sp.flags.set(Ship::Ship_Flags::Navpoint_carry);
				send_autopilot_msgID(NP_MSG_MISC_LINKED);
			}
		}
	}
}
