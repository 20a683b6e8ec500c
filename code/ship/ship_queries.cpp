// Small services other subsystems ask of the live ships: random picks of a ship that fits a
// purpose, guard ranges, the rank of ship classes, orders and time-to-goal texts, player-wing
// lookups and one-line class queries.

#include <algorithm>

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "bmpman/bmpman.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "math/fvi.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"
#include "utils/Random.h"

namespace {

// Collecting for the player wing pick stops at this many fitting ships; once it is reached, ships
// later in wing order can no longer be drawn.
constexpr int Max_wing_candidates = 30;

// objnum is tested first because it indexes Objects. A ship without an object counts as no player.
bool is_player_ship(const ship& s)
{
	return s.objnum >= 0 && Objects[s.objnum].flags[Object::Object_Flags::Player_ship];
}

// Modes 1 and 3 leave the players out, mode 3 also ships that may not send built-in messages.
bool skipped_by_mode(const ship& s, int flags)
{
	// The mode is one value compared whole, not a set of bits, so two modes cannot be combined.
	if ((flags == SHIP_GET_NO_PLAYERS || flags == SHIP_GET_UNSILENCED) && is_player_ship(s)) {
		return true;
	}
	return flags == SHIP_GET_UNSILENCED && s.flags[Ship::Ship_Flags::No_builtin_messages];
}

// Without a player object, or for a ship without an object, the distance is 0, so such a ship
// passes the range limits of the pick functions instead of being dropped.
float distance_to_player(const ship& s)
{
	if (Player_obj == nullptr || s.objnum < 0) {
		return 0.0f;
	}
	return vm_vec_dist(&Objects[s.objnum].pos, &Player_obj->pos);
}

// With multi_team at 0 or 1 only that team's entry of TVT_wings counts, and 2 or above matches no
// wing. A negative value means no team was asked for; then a wing from either the starting or the
// squadron list will do.
bool counts_as_player_wing(int wingnum, int multi_team)
{
	if (multi_team >= 0) {
		return multi_team < 2 && TVT_wings[multi_team] == wingnum;
	}
	return std::find(std::begin(Starting_wings), std::end(Starting_wings), wingnum) != std::end(Starting_wings) ||
	       std::find(std::begin(Squadron_wings), std::end(Squadron_wings), wingnum) != std::end(Squadron_wings);
}

// Last step shared by the random picks: the candidates are indexes into Ships, and an empty list
// gives -1, which callers must test for before indexing.
int random_of(const TQX_vector<int>& candidates)
{
	if (candidates.empty()) {
		return -1;
	}
	const int pick = candidates[static_cast<size_t>(util::Random::next(static_cast<int>(candidates.size())))];
	Assertion(Ships[pick].objnum != -1, "Ships[ship_index].objnum != -1");
	return pick;
}

} // namespace

// Walks the wings in index order, keeps those counts_as_player_wing accepts and runs each current
// member through the filters below. With get_first set, the first ship to pass is returned at
// once; otherwise random_of draws from those collected. -1 means that none passed.
int ship_get_random_player_wing_ship(int flags, float max_dist, int persona_index, int get_first, int multi_team)
{
	TQX_vector<int> candidates;
	// Without a player ship the team is -1, so with a negative multi_team the team test below
	// passes only ships whose own team is -1.
	const int player_team = Player_ship != nullptr ? Player_ship->team : -1;
	for (int w = 0; w < Num_wings && static_cast<int>(candidates.size()) < Max_wing_candidates; ++w) {
		if (!counts_as_player_wing(w, multi_team)) {
			continue;
		}
		const wing& wg = Wings[w];
		for (int j = 0; j < wg.current_count && static_cast<int>(candidates.size()) < Max_wing_candidates; ++j) {
			const int ship_index = wg.ship_index[j];
			Assertion(ship_index != -1, "ship_index != -1");
			if (ship_index < 0) {
				continue;
			}
			const ship& s = Ships[ship_index];
			if (s.flags[Ship::Ship_Flags::Dying] || skipped_by_mode(s, flags)) {
				continue;
			}
			// Team and range matter only when no multiplayer team was given. A given team has
			// already picked its wing through TVT_wings, and that team need not be the local
			// player's.
			if (multi_team < 0 && s.team != player_team) {
				continue;
			}
			// A limit of 1 or less means no limit here, while the other two picks that take a
			// range treat any value above 0 as a limit.
			if (max_dist > 1.0f && multi_team < 0 && distance_to_player(s) > max_dist) {
				continue;
			}
			// A persona_index of -1 accepts every persona.
			if (persona_index != -1 && persona_index != s.persona_index) {
				continue;
			}
			if (get_first) {
				return ship_index;
			}
			candidates.push_back(ship_index);
		}
	}
	return random_of(candidates);
}

// Filters dying ships and the mode as the player wing pick does, but looks at one given wing and
// tests neither team nor persona. A wing number outside 0 to MAX_WINGS - 1 gives -1 instead of
// reading past Wings.
int ship_get_random_ship_in_wing(int wingnum, int flags, float max_dist, int get_first, int /*order_id*/)
{
	if (wingnum < 0 || wingnum >= MAX_WINGS) {
		return -1;
	}
	TQX_vector<int> candidates;
	const wing& wg = Wings[wingnum];
	for (int j = 0; j < wg.current_count; ++j) {
		const int ship_index = wg.ship_index[j];
		Assertion(ship_index != -1, "ship_index != -1");
		if (ship_index < 0) {
			continue;
		}
		const ship& s = Ships[ship_index];
		if (s.flags[Ship::Ship_Flags::Dying] || skipped_by_mode(s, flags)) {
			continue;
		}
		if (max_dist > 0.0f && distance_to_player(s) > max_dist) {
			continue;
		}
		if (get_first) {
			return ship_index;
		}
		candidates.push_back(ship_index);
	}
	return random_of(candidates);
}

// Draws from the whole ship list; team_mask may cover several teams, and only flyable classes
// pass. The mode is tested here and not through skipped_by_mode, since SHIP_GET_ONLY_PLAYERS has
// to be honoured as well; SHIP_GET_UNSILENCED filters nothing in this function.
int ship_get_random_team_ship(int team_mask, int flags, float max_dist)
{
	TQX_vector<int> candidates;
	for (const ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object& obj = Objects[so->objnum];
		// An object marked dead can still be in the list, so it has to be passed over. The
		// instance test protects the index into Ships.
		if (obj.flags[Object::Object_Flags::Should_be_dead] || obj.instance < 0) {
			continue;
		}
		const ship& s = Ships[obj.instance];
		if (!iff_matches_mask(s.team, team_mask) || s.ship_info_index < 0 ||
		    !Ship_info[static_cast<size_t>(s.ship_info_index)].is_flyable()) {
			continue;
		}
		const bool player = obj.flags[Object::Object_Flags::Player_ship];
		if ((flags == SHIP_GET_NO_PLAYERS && player) || (flags == SHIP_GET_ONLY_PLAYERS && !player)) {
			continue;
		}
		if (s.flags[Ship::Ship_Flags::Dying] || (max_dist > 0.0f && distance_to_player(s) > max_dist)) {
			continue;
		}
		candidates.push_back(obj.instance);
		if (static_cast<int>(candidates.size()) >= MAX_SHIPS) {
			break;
		}
	}
	return random_of(candidates);
}

// A guarder holds at most one entry per guarded ship: a positive range overwrites the entry or
// adds one, and 0 or less removes it. Setting 500 and then 800 leaves a single entry of 800;
// setting 0 after that leaves none.
void set_guard_range_ship(float range, int guarded, ship* guarder)
{
	auto& ranges = guarder->max_guard_ranges;
	auto it = std::find_if(ranges.begin(), ranges.end(),
	                       [&](const guard_range_entry& e) { return e.shipnum == guarded; });
	if (range > 0.0f) {
		if (it != ranges.end()) {
			it->range = range;
		} else {
			ranges.emplace_back(range, guarded);
		}
	} else if (it != ranges.end()) {
		ranges.erase(it);
	}
}

// set_guard_range_ship stores only positive ranges, so -1 cannot be confused with a range it has
// set.
float get_guard_range_ship(int guarded, const ship* guarder)
{
	for (const guard_range_entry& e : guarder->max_guard_ranges) {
		if (e.shipnum == guarded) {
			return e.range;
		}
	}
	return -1.0f;
}

// Entries name the guarded ship by its index alone, so one left behind would apply to whichever
// ship takes that index next. This strips them from the listed ships that are not already marked
// dead.
void clear_guard_ranges_for_ship(int guarded)
{
	for (const ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object& obj = Objects[so->objnum];
		if (obj.flags[Object::Object_Flags::Should_be_dead] || obj.instance < 0) {
			continue;
		}
		auto& ranges = Ships[obj.instance].max_guard_ranges;
		ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
		                            [&](const guard_range_entry& e) { return e.shipnum == guarded; }),
		             ranges.end());
	}
}

// A lower number is a higher rank. The table is searched from the top and the first flag found
// wins, so its order decides for a class with several flags: one with both Bomber and Fighter gets
// 11. ship_class is not checked and must be a valid index.
int ship_class_get_priority(int ship_class)
{
	using F = Ship::Info_Flags;
	static const std::pair<F, int> ranks[] = {
	    {F::Orvath_device, 1}, {F::Supercap, 2},  {F::Drydock, 3},   {F::Capital, 4},    {F::Corvette, 5},
	    {F::Cruiser, 6},       {F::Gas_miner, 7}, {F::Awacs, 8},     {F::Freighter, 9},  {F::Transport, 10},
	    {F::Bomber, 11},       {F::Fighter, 12},  {F::Stealth, 12},  {F::Escapepod, 13}, {F::Sentrygun, 14},
	    {F::Cargo, 15},        {F::Navbuoy, 16},
	};
	const ship_info& si = Ship_info[static_cast<size_t>(ship_class)];
	for (const auto& [flag, rank] : ranks) {
		if (si.flags[flag]) {
			return rank;
		}
	}
	os::dialogs::Warning(LOCATION, "Unknown priority for ship class '%s'!", si.name);
	// A class with none of the flags ranks by its index behind the whole table, which ends at 16:
	// class 0 gets 17 and class 5 gets 22, so two such classes never tie.
	return ship_class + 17;
}

// Gives the three-way result a sort needs, -1 when the first class ranks ahead. A fighter (12)
// against a cruiser (6) gives 1. Two fighters give 0, so 0 means equal rank and not the same
// class.
int ship_class_compare(int ship_class_1, int ship_class_2)
{
	const int a = ship_class_get_priority(ship_class_1);
	const int b = ship_class_get_priority(ship_class_2);
	return a < b ? -1 : (a > b ? 1 : 0);
}

// ---- Random targets and the ignore list ----------------------------------------------------------

int ship_get_random_targetable_ship()
{
	// Team, class and distance play no part here; only the object's state and should_be_ignored
	// can rule a ship out.
	TQX_vector<int> candidates;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list) && candidates.size() < MAX_SHIPS;
	     so = GET_NEXT(so)) {
		const object& obj = Objects[so->objnum];
		if (obj.flags[Object::Object_Flags::Should_be_dead] || obj.instance < 0 || obj.instance >= MAX_SHIPS) {
			continue;
		}
		if (!should_be_ignored(&Ships[obj.instance])) {
			candidates.push_back(obj.instance);
		}
	}
	return random_of(candidates);
}

void toggle_ignore_list_flag(Ship::Ship_Flags flag)
{
	Ignore_List.set(flag, !Ignore_List[flag]);
}

// ---- Orders text and time to goal ------------------------------------------------------------------

namespace {
// Tells which goals carry a ship's name as their target. Goals aimed at wings, classes, types or
// waypoints fall to the default, so their names are passed on without a ship lookup.
bool goal_targets_a_ship(int mode)
{
	switch (mode) {
	case AI_GOAL_CHASE:
	case AI_GOAL_DOCK:
	case AI_GOAL_DESTROY_SUBSYSTEM:
	case AI_GOAL_FORM_ON_WING:
	case AI_GOAL_UNDOCK:
	case AI_GOAL_GUARD:
	case AI_GOAL_DISABLE_SHIP:
	case AI_GOAL_DISARM_SHIP:
	case AI_GOAL_EVADE_SHIP:
	case AI_GOAL_REARM_REPAIR:
	case AI_GOAL_FLY_TO_SHIP:
	case AI_GOAL_DISARM_SHIP_TACTICAL:
	case AI_GOAL_DISABLE_SHIP_TACTICAL:
		return true;
	default:
		return false;
	}
}

constexpr int WAYPOINT_BACKTRACK = 2;
constexpr int DOCK_SUBMODE_LIMIT = 24;
constexpr int MAX_SHOWN_MINUTES = 99;
} // namespace

// Nothing is copied here: the result is either what get_display_name returns or the caller's own
// pointer, so it must not be kept longer than those last. A null name comes back as null.
const char* ship_get_ai_target_display_name(int goal_mode, const char* name)
{
	if (name != nullptr && goal_targets_a_ship(goal_mode)) {
		const int shipnum = ship_name_lookup(name);
		if (shipnum >= 0) {
			return Ships[shipnum].get_display_name();
		}
	}
	return name;
}

// Reads only goals[0]. The text is the phrase for the goal's mode followed by its target. Most
// modes that need a target but have none give "no orders", while a mode without a phrase, or one
// the switch does not list, gives an empty string.
std::string ship_return_orders(const ship* sp)
{
	Assertion(sp->ai_index >= 0, "sp->ai_index >= 0");
	if (sp->ai_index < 0) {
		return {};
	}
	const ai_info& ai = Ai_info[sp->ai_index];
	const ai_goal& goal = ai.goals[0];
	const char* base = Ai_goal_text(goal.ai_mode, goal.ai_submode);
	if (base == nullptr) {
		return {};
	}
	const char* target = goal.target_name != nullptr ? ship_get_ai_target_display_name(goal.ai_mode, goal.target_name)
	                                                 : nullptr;
	const std::string no_orders = XSTR("no orders", 495);
	switch (goal.ai_mode) {
	case AI_GOAL_CHASE:
	case AI_GOAL_DOCK:
	case AI_GOAL_UNDOCK:
	case AI_GOAL_GUARD:
	case AI_GOAL_DISABLE_SHIP:
	case AI_GOAL_DISARM_SHIP:
	case AI_GOAL_EVADE_SHIP:
	case AI_GOAL_REARM_REPAIR:
	case AI_GOAL_FLY_TO_SHIP:
	case AI_GOAL_DISARM_SHIP_TACTICAL:
	case AI_GOAL_DISABLE_SHIP_TACTICAL:
		return target != nullptr ? std::string(base) + target : no_orders;
	// These add a translated " wing" after the name. Only the form-on-wing goal has its name
	// looked up as a ship's; the other two show it as stored.
	case AI_GOAL_FORM_ON_WING:
	case AI_GOAL_CHASE_WING:
	case AI_GOAL_GUARD_WING:
		return target != nullptr ? std::string(base) + target + XSTR(" wing", 494) : no_orders;
	case AI_GOAL_CHASE_SHIP_CLASS:
	case AI_GOAL_CHASE_SHIP_TYPE:
		// The goal aims at a kind of ship, not at one ship, so the stored name follows "any ";
		// without a name the text ends there.
		return std::string(base) + XSTR("any ", -1) + (target != nullptr ? target : "");
	case AI_GOAL_DESTROY_SUBSYSTEM: {
		// The subsystem is taken from what the AI targets now and not from the goal, so until it
		// has targeted one there is nothing to name.
		if (ai.targeted_subsys == nullptr || ai.targeted_subsys->system_info == nullptr) {
			return no_orders;
		}
		char subsys_name[NAME_LENGTH];
		// The truncation below edits its argument in place, so it must work on a copy or it would
		// change the subsystem's own name. strncpy leaves a name that fills the buffer without a
		// terminator, hence the zero written by hand.
		strncpy(subsys_name, ai.targeted_subsys->system_info->subobj_name, NAME_LENGTH - 1);
		subsys_name[NAME_LENGTH - 1] = '\0';
		hud_targetbox_truncate_subsys_name(subsys_name);
		char text[2 * NAME_LENGTH + 16];
		snprintf(text, sizeof(text), XSTR("atk %s %s", 496), target != nullptr ? target : "", subsys_name);
		return text;
	}
	case AI_GOAL_WAYPOINTS:
	case AI_GOAL_WAYPOINTS_ONCE:
	case AI_GOAL_LUA:
		return base;
	default:
		return {};
	}
}

// Returns whole seconds, or one of two negative codes that ship_return_time_to_goal tells apart:
// -2 when the ship or its mode allows no estimate, -1 when there is distance left but no speed to
// reckon with. Docking leaves the estimate to hud_get_dock_time.
int ship_return_seconds_to_goal(ship* sp)
{
	if (sp == nullptr || sp->objnum < 0 || sp->ai_index < 0) {
		return -2;
	}
	object* objp = &Objects[sp->objnum];
	const ai_info& ai = Ai_info[sp->ai_index];
	float max_speed = objp->phys_info.max_vel.xyz.z;
	// A speed cap of 0 or less means no cap.
	if (ai.waypoint_speed_cap > 0) {
		max_speed = std::min(max_speed, static_cast<float>(ai.waypoint_speed_cap));
	}
	float min_speed = objp->phys_info.speed;
	// A docking ship whose submode has reached the limit fails the mode test below and gets -2.
	if (ai.mode == AIM_DOCK && ai.submode < DOCK_SUBMODE_LIMIT) {
		return hud_get_dock_time(objp);
	}
	if (ai.mode != AIM_WAYPOINTS) {
		return -2;
	}
	// The estimate assumes at least 90% of top speed, so a ship that is slow for the moment does
	// not get a huge time. With a top speed of 100 and a current speed of 40, 1800 units take 1800
	// / 90 = 20 seconds and not 45. A higher current speed is used as it is.
	min_speed = 0.9f * max_speed;
	float dist = 0.0f;
	if (const waypoint_list* list = find_waypoint_list_at_index(ai.wp_list_index)) {
		const auto& points = list->get_waypoints();
		const int n = static_cast<int>(points.size());
		Assertion(ai.wp_index >= 0 && ai.wp_index < n, "aip->wp_index != INVALID_WAYPOINT_POSITION");
		if (ai.wp_index >= 0 && ai.wp_index < n) {
			// The first leg runs from the ship to the point it is heading for, and the loops add
			// the legs after it. With points 0 to 4 and wp_index 2, going forward adds 2-3 and
			// 3-4, and backtracking adds 2-1 and 1-0.
			dist = vm_vec_dist(&objp->pos, points[static_cast<size_t>(ai.wp_index)].get_pos());
			const bool backtrack = (ai.wp_flags & WAYPOINT_BACKTRACK) != 0;
			if (backtrack) {
				for (int i = ai.wp_index; i > 0; --i) {
					dist += vm_vec_dist(points[static_cast<size_t>(i)].get_pos(), points[static_cast<size_t>(i - 1)].get_pos());
				}
			} else {
				for (int i = ai.wp_index; i + 1 < n; ++i) {
					dist += vm_vec_dist(points[static_cast<size_t>(i)].get_pos(), points[static_cast<size_t>(i + 1)].get_pos());
				}
			}
		}
	}
	// Less than one unit counts as arrived. This has to come before the speed test, or a ship
	// standing at its last point would report -1 instead of 0.
	if (dist < 1.0f) {
		return 0;
	}
	if (objp->phys_info.speed <= 0.0f || max_speed <= 0.0f) {
		return -1;
	}
	return static_cast<int>(dist / std::max(objp->phys_info.speed, min_speed));
}

// buf must have room for the translated "Unknown" as well as for the time, which takes six bytes
// with its terminator. 754 seconds give "12:34". When null is returned, buf has not been touched.
char* ship_return_time_to_goal(char* buf, ship* sp)
{
	const int seconds = ship_return_seconds_to_goal(sp);
	if (seconds == -1) {
		strcpy(buf, XSTR("Unknown", 497));
		return buf;
	}
	if (seconds < 0) {
		return nullptr;
	}
	int minutes = seconds / 60;
	int secs = seconds % 60;
	// Keeps the minutes to two digits: 5999 seconds still show as 99:59, while 6000 are 100
	// minutes and show as 99:99.
	if (minutes >= 100) {
		minutes = secs = MAX_SHOWN_MINUTES;
	}
	sprintf(buf, "%02d:%02d", minutes, secs);
	return buf;
}

// ---- Player wings and reinforcements ---------------------------------------------------------------

namespace {
// N is deduced from the array, so one body serves name lists of different lengths. The whole name
// has to match apart from case, so a "#2" suffix is not ignored here.
template <size_t N>
int wing_name_index(const char (&names)[N][NAME_LENGTH], const char* wing_name)
{
	for (size_t i = 0; i < N; ++i) {
		if (!stricmp(names[i], wing_name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
} // namespace

int ship_starting_wing_lookup(const char* wing_name)
{
	Assertion(wing_name != nullptr, "NULL wing_name passed to ship_starting_wing_lookup");
	return wing_name != nullptr ? wing_name_index(Starting_wing_names, wing_name) : -1;
}

int ship_tvt_wing_lookup(const char* wing_name)
{
	Assertion(wing_name != nullptr, "NULL wing_name passed to ship_tvt_wing_lookup");
	return wing_name != nullptr ? wing_name_index(TVT_wing_names, wing_name) : -1;
}

// The result indexes a different list depending on the game: TVT_wing_names in team multiplayer
// games, where the whole name must match, and Squadron_wing_names otherwise, where anything from
// the first hash symbol on is ignored.
int ship_squadron_wing_lookup(const char* wing_name)
{
	Assertion(wing_name != nullptr, "NULL wing_name passed to ship_squadron_wing_lookup");
	if (wing_name == nullptr) {
		return -1;
	}
	if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_TEAM))) {
		return wing_name_index(TVT_wing_names, wing_name);
	}
	// "Beta#2" is a wave of Beta; "Betamax" is not Beta.
	const char* hash = get_pointer_to_first_hash_symbol(wing_name);
	const size_t len = hash != nullptr ? static_cast<size_t>(hash - wing_name) : strlen(wing_name);
	for (int i = 0; i < 5; ++i) {
		// Comparing over the longer of the two lengths makes both length and letters count.
		// "Beta#2" has a length of 4 and matches "Beta" over 4 characters. "Betamax" has 7, so its
		// "m" meets the end of "Beta" and fails. "Bet" is also compared over 4 and fails at the
		// "a".
		const size_t n = std::max(len, strlen(Squadron_wing_names[i]));
		if (!strnicmp(Squadron_wing_names[i], wing_name, n)) {
			return i;
		}
	}
	return -1;
}

// Compares each member with the first ship's team and stops at the first difference. A missing
// member met before that gives -1, so callers should test for 1 and not for any nonzero value.
int wing_has_conflicting_teams(int wing_index)
{
	const bool valid = wing_index >= 0 && wing_index < Num_wings && Wings[wing_index].wave_count > 0;
	Assertion(valid, "(wing_index >= 0) && (wing_index < Num_wings) && (Wings[wing_index].wave_count > 0)");
	if (!valid) {
		return -1;
	}
	const wing& w = Wings[wing_index];
	Assertion(w.ship_index[0] >= 0, "Wings[wing_index].ship_index[0] >= 0");
	if (w.ship_index[0] < 0) {
		return -1;
	}
	const int team = Ships[w.ship_index[0]].team;
	for (int i = 1; i < w.wave_count && i < MAX_SHIPS_PER_WING; ++i) {
		Assertion(w.ship_index[i] >= 0, "Wings[wing_index].ship_index[idx] >= 0");
		if (w.ship_index[i] < 0) {
			return -1;
		}
		if (Ships[w.ship_index[i]].team != team) {
			return 1;
		}
	}
	return 0;
}

// The name may be a ship's or a wing's, and the ship is tried first. For a wing, the first entry
// of the arrival list that belongs to it decides the team; when nothing matches, the result is -1.
int ship_get_reinforcement_team(const reinforcements* r)
{
	if (r == nullptr) {
		return -1;
	}
	if (const p_object* p = mission_parse_get_arrival_ship(r->name)) {
		return p->team;
	}
	const int wingnum = wing_lookup(r->name);
	if (wingnum >= 0) {
		for (const p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
			if (p->wingnum == wingnum) {
				return p->team;
			}
		}
	}
	return -1;
}

// ---- Type counts and class queries -------------------------------------------------------------------

void ship_clear_ship_type_counts()
{
	// Sizes the counts to Ship_types, so the types have to be loaded before this runs.
	// ship_add_ship_type_count drops any type beyond this size without a message.
	Ship_type_counts.assign(Ship_types.size(), ship_counts());
	for (auto& c : Ship_type_counts) {
		c.total = c.killed = 0;
	}
}

// Adds num to the type's total and leaves the killed count alone. An invalid class, or one whose
// type is out of range, is ignored.
void ship_add_ship_type_count(int ship_info_index, int num)
{
	if (ship_info_index < 0 || ship_info_index >= ship_info_size()) {
		return;
	}
	const int type = Ship_info[static_cast<size_t>(ship_info_index)].class_type;
	if (type >= 0 && type < static_cast<int>(Ship_type_counts.size())) {
		Ship_type_counts[static_cast<size_t>(type)].total += num;
	}
}

// The overloads below lead here, from ship index to ship to class. None of them checks its
// argument, so the ship and its class must be valid.
int ship_class_query_general_type(int ship_class)
{
	return Ship_info[static_cast<size_t>(ship_class)].class_type;
}

int ship_query_general_type(const ship* shipp)
{
	return ship_class_query_general_type(shipp->ship_info_index);
}

int ship_query_general_type(int ship_index)
{
	return ship_query_general_type(&Ships[ship_index]);
}

int ship_docking_valid(int, int)
{
	return 1;
}

// The reference leads into the shared class table, so it shows the flags of the class and not
// those of the single ship, and it must not be kept across a change in the table's size.
const flagset<Ship::Info_Flags>& ship_get_SIF(const ship* shipp)
{
	return Ship_info[static_cast<size_t>(shipp->ship_info_index)].flags;
}

const flagset<Ship::Info_Flags>& ship_get_SIF(int sh)
{
	return ship_get_SIF(&Ships[sh]);
}

// The result is an index into Ships, not an object number.
int ship_get_by_signature(int signature)
{
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object& obj = Objects[so->objnum];
		if (!obj.flags[Object::Object_Flags::Should_be_dead] && obj.signature == signature && obj.type == OBJ_SHIP) {
			return obj.instance;
		}
	}
	return -1;
}

// Null for an object that is not a ship and for a class without a valid type, so callers must test
// it. Otherwise the pointer leads into Ship_types, and a write through it affects all ships of
// that type.
ship_type_info* ship_get_type_info(const object* objp)
{
	Assertion(objp != nullptr, "objp != NULL");
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	Assertion(objp->instance > -1, "objp->instance > -1");
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
		return nullptr;
	}
	const int cls = Ships[objp->instance].ship_info_index;
	Assertion(cls > -1, "Ships[objp->instance].ship_info_index > -1");
	if (cls < 0) {
		return nullptr;
	}
	const int type = Ship_info[static_cast<size_t>(cls)].class_type;
	return type >= 0 && type < static_cast<int>(Ship_types.size()) ? &Ship_types[static_cast<size_t>(type)] : nullptr;
}

// Looks at the reserve of the class and not at the energy the ship has now; a drained ship still
// counts.
bool ship_has_energy_weapons(const ship* shipp)
{
	return Ship_info[static_cast<size_t>(shipp->ship_info_index)].max_weapon_reserve > 0.01f;
}

bool ship_has_engine_power(const ship* shipp)
{
	return Ship_info[static_cast<size_t>(shipp->ship_info_index)].max_speed > 0.0f;
}

// Takes the midpoint of the box's two corners, which need not be the model's origin: z from -10 to
// 30 gives 10. Without a model the result is the zero vector.
void ship_class_get_actual_center(const ship_info* sip, vec3d* center_pos)
{
	Assertion(sip != nullptr && center_pos != nullptr, "sip != nullptr && center_pos != nullptr");
	if (sip == nullptr || center_pos == nullptr) {
		return;
	}
	Assertion(sip->model_num >= 0, "sip->model_num >= 0");
	const polymodel* pm = model_get(sip->model_num);
	if (pm == nullptr) {
		*center_pos = vmd_zero_vector;
		return;
	}
	vm_vec_avg(center_pos, &pm->mins, &pm->maxs);
}

void ship_subsystem_set_new_ai_class(ship_subsys* ss, int new_ai_class)
{
	Assertion(ss != nullptr, "ss");
	Assertion(new_ai_class >= 0, "new_ai_class >= 0");
	if (ss != nullptr && new_ai_class >= 0) {
		ss->weapons.ai_class = new_ai_class;
	}
}

// The box lies along the model's axes, so the point is first brought into the ship's frame:
// position subtracted, then rotated. The projected point goes back by the opposite steps in the
// opposite order; swapping them would turn the ship's position as well. The projection's own
// result is returned, or 0 with the ship's position when there is no model.
int get_nearest_bbox_point(const object* ship_objp, const vec3d* start, vec3d* box_pt)
{
	const polymodel* pm = model_get(Ship_info[static_cast<size_t>(Ships[ship_objp->instance].ship_info_index)].model_num);
	if (pm == nullptr) {
		*box_pt = ship_objp->pos;
		return 0;
	}
	vec3d offset, local, clamped;
	vm_vec_sub(&offset, start, &ship_objp->pos);
	vm_vec_rotate(&local, &offset, &ship_objp->orient);
	const int inside = project_point_onto_bbox(&pm->mins, &pm->maxs, &local, &clamped);
	vm_vec_unrotate(box_pt, &clamped, &ship_objp->orient);
	vm_vec_add2(box_pt, &ship_objp->pos);
	return inside;
}

// Expects a wing with no insignia yet, since a second load would overwrite the handle of the
// first. An empty file name leaves it at -1, and a failed load leaves a negative handle, so only a
// valid one is locked.
void wing_load_squad_bitmap(wing* w)
{
	Assertion(w->wing_insignia_texture == -1, "w->wing_insignia_texture == -1");
	if (w->wing_squad_filename[0] == '\0') {
		return;
	}
	w->wing_insignia_texture = bm_load_duplicate(w->wing_squad_filename);
	if (w->wing_insignia_texture >= 0) {
		// One lock readies the pixel data for the ships that paint the insignia.
		bm_lock(w->wing_insignia_texture, 16, BMP_TEX_TRANSPARENT);
		bm_unlock(w->wing_insignia_texture);
	}
}
