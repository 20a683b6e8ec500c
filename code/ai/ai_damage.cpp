// How an AI ship reacts to being hit, how the player pays for friendly fire, how a ship's danger
// as a threat grows, and how every AI forgets a ship that is gone.

#include "ai/ai.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cctype>

namespace {

// Past this total an instructor ends the training, while for other ships an "oops" message becomes
// possible. At skill level 4 the treason threshold is about 83.3, so warnings fall between 50 and
// 83.3.
constexpr float Friendly_warning_threshold = 50.0f;
// Upper bound on what damage_this_burst can reach in maybe_process_friendly_hit; once it is full,
// further hits add no friendly damage.
constexpr float Friendly_max_burst = 20.0f;
// A fix holds 16 fractional bits, so shifting 20 left by 16 gives 20 seconds.
constexpr fix Dynamic_chase_time = 20 << 16;

// Teams outside the IFF table (a mission without one) are at war with nobody.
bool teams_at_war(int attacker_team, int target_team)
{
	const int n = static_cast<int>(Iff_info.size());
	// The bounds are tested before the lookup, and the order of the teams matters: this asks
	// whether attacker_team attacks target_team, not the reverse.
	return attacker_team >= 0 && attacker_team < n && target_team >= 0 && target_team < n &&
	       iff_x_attacks_y(attacker_team, target_team);
}

// Null for a ship without an AI record.
ai_info* ai_of_ship_object(const object* objp)
{
	// The object must be a ship, because its instance is used as an index into Ships; callers
	// check the type first.
	const int index = Ships[objp->instance].ai_index;
	return index >= 0 && index < MAX_AI_INFO ? &Ai_info[index] : nullptr;
}

const ship_info* class_of(const object* objp)
{
	return &Ship_info[Ships[objp->instance].ship_info_index];
}

// Both objects must be ships, since the second comparison indexes Ships by instance.
// maybe_process_friendly_hit therefore tests the types earlier in the same condition.
bool is_player_team_hit(const object* hitter, const object* hit)
{
	return obj_team(const_cast<object*>(hitter)) == obj_team(const_cast<object*>(hit)) &&
	       Ships[hitter->instance].team == Ships[hit->instance].team;
}

// The firer of a weapon or beam, or null when it is gone or was replaced in its slot.
object* weapon_parent(const object* weapon_objp)
{
	const int parent = weapon_objp->parent;
	if (parent < 0 || parent >= MAX_OBJECTS) {
		return nullptr;
	}
	object* parent_objp = &Objects[parent];
	if (parent_objp->type == OBJ_NONE || parent_objp->signature != weapon_objp->parent_sig) {
		return nullptr;
	}
	return parent_objp;
}

// The instance indexes a different array for each object type. Anything but a weapon or beam gives
// -1, so callers must range-check the result before using Weapon_info.
int weapon_class_of(const object* objp)
{
	if (objp->type == OBJ_WEAPON) {
		return Weapons[objp->instance].weapon_info_index;
	}
	if (objp->type == OBJ_BEAM) {
		return Beams[objp->instance].weapon_info_index;
	}
	return -1;
}

// Answers a hit from a protected firer with evasion instead of a chase. It applies to undocked
// fighters and bombers without a target; a ship that has a target carries on with it.
void evade_protected_hitter(object* objp_ship, ai_info* aip)
{
	const ship* shipp = &Ships[objp_ship->instance];
	if (!Ship_info[shipp->ship_info_index].is_fighter_bomber() || object_is_docked(objp_ship) ||
	    aip->target_objnum >= 0) {
		return;
	}
	if (aip->mode == AIM_CHASE) {
		// A ship already evading keeps its start time, so a stream of hits does not restart the
		// submode clock.
		if (aip->submode != SM_EVADE_WEAPON) {
			aip->submode = SM_EVADE_WEAPON;
			aip->submode_start_time = Missiontime;
		}
	} else if (aip->mode != AIM_EVADE_WEAPON) {
		// Outside a chase the whole mode changes, so the old mode and submode are saved before
		// being overwritten. The evasion's mode_time is set 15 seconds (15000 ms) ahead.
		aip->active_goal = AI_ACTIVE_GOAL_DYNAMIC;
		aip->previous_mode = aip->mode;
		aip->previous_submode = aip->submode;
		aip->mode = AIM_EVADE_WEAPON;
		aip->submode = -1;
		aip->submode_start_time = Missiontime;
		aip->mode_time = timestamp(15000);
	}
}

// Whether the ship's mode lets it react to a hit at all (step 14 of the reaction).
bool mode_allows_reaction(object* objp_ship, ai_info* aip, bool from_weapon, object* weapon_objp)
{
	// This is more than a test: the chase case may start a strafe and the safety case may restart
	// its search for a spot. Call it once per hit, and only when those changes are wanted.
	const ship_info* sip = class_of(objp_ship);
	switch (aip->mode) {
	case AIM_CHASE:
		if (aip->submode == SM_ATTACK_FOREVER) {
			return false;
		}
		// When the strafe call returns true it has taken over the response, so false is returned
		// to keep choose_reaction from overwriting the new mode.
		if (from_weapon && !aip->ai_flags[AI::AI_Flags::No_dynamic] &&
		    ai_big_maybe_enter_strafe_mode(objp_ship, OBJ_INDEX(weapon_objp))) {
			return false;
		}
		return true;
	case AIM_STAY_NEAR:
	case AIM_STILL:
	case AIM_STRAFE:
		return true;
	case AIM_GUARD:
		// The signature shows that the slot still holds the guarded object. A guard more than 500
		// units from it ignores the hit; one with no valid guarded object may react.
		if (aip->guard_objnum >= 0 && aip->guard_objnum < MAX_OBJECTS &&
		    Objects[aip->guard_objnum].signature == aip->guard_signature &&
		    vm_vec_dist(&objp_ship->pos, &Objects[aip->guard_objnum].pos) > 500.0f) {
			return false;
		}
		return true;
	case AIM_WAYPOINTS:
	case AIM_FLY_TO_SHIP:
		return sip->is_fighter_bomber();
	case AIM_SAFETY:
		// The hit never leads to a chase here. It sends the ship back to picking a spot, but at
		// most once a second while it is already picking, so rapid fire cannot restart the choice
		// on every hit.
		if (aip->submode != AIS_SAFETY_PICK_SPOT || Missiontime - aip->submode_start_time > i2f(1)) {
			aip->submode = AIS_SAFETY_PICK_SPOT;
			aip->submode_start_time = Missiontime;
		}
		return false;
	case AIM_BAY_EMERGE:
		// For the first five seconds of leaving the bay the ship sticks to its exit path.
		return Missiontime - aip->submode_start_time >= i2f(5);
	case AIM_BE_REARMED:
	case AIM_PLAY_DEAD:
		Error(LOCATION, "Unknown AI Mode %d! Get a coder!", aip->mode);
		return false;
	// Modes not listed ignore hits quietly; a value beyond the known behaviours is reported as an
	// error.
	default:
		if (aip->mode >= MAX_AI_BEHAVIORS) {
			Error(LOCATION, "Unknown AI Mode %d! Get a coder!", aip->mode);
		}
		return false;
	}
}

// Decides between switching target, pressing on and evading. The branches run in order: past the
// first one, either the hitter is already the target or the ship is no fighter or bomber.
void choose_reaction(object* objp_ship, ai_info* aip, object* hitter_objp)
{
	const bool fighter = class_of(objp_ship)->is_fighter_bomber();
	const int hitter_objnum = OBJ_INDEX(hitter_objp);
	// The chase is limited to fighters and bombers because maybe_set_dynamic_chase asserts that
	// class; the afterburner check runs for other ships too.
	const auto chase_and_burn = [&]() {
		if (fighter) {
			maybe_set_dynamic_chase(aip, hitter_objnum);
		}
		maybe_afterburner_after_ship_hit(objp_ship, aip, hitter_objp);
	};

	if (hitter_objnum != aip->target_objnum && fighter) {
		maybe_set_dynamic_chase(aip, hitter_objnum);
		maybe_afterburner_after_ship_hit(objp_ship, aip, hitter_objp);
	} else if (aip->mode == AIM_CHASE && ai_near_full_strength(objp_ship)) {
		// A ship near full strength that is already attacking or getting away is left alone; from
		// other chase submodes it turns back to the attack.
		if (aip->submode != SM_ATTACK && aip->submode != SM_SUPER_ATTACK && aip->submode != SM_GET_AWAY) {
			chase_and_burn();
		}
	} else if (aip->mode == AIM_CHASE) {
		switch (aip->submode) {
		case SM_ATTACK:
		case SM_EVADE_SQUIGGLE:
			// A ship below that strength breaks off its attack or squiggle, and the evasion starts
			// with a fresh clock.
			aip->submode = SM_EVADE;
			aip->submode_start_time = Missiontime;
			break;
		case SM_EVADE_BRAKE:
			break;
		case SM_SUPER_ATTACK:
			// A super attack gets at least one second before a hit can turn it into evasion.
			if (Missiontime - aip->submode_start_time > i2f(1)) {
				aip->submode = SM_EVADE;
				aip->submode_start_time = Missiontime;
			}
			break;
		default:
			// Covers SM_EVADE among others, so a fighter hit again while evading may go back to
			// attacking. A ship of another class does nothing here, not even the afterburner
			// check.
			if (fighter) {
				chase_and_burn();
			}
			break;
		}
	} else {
		chase_and_burn();
	}
}

// The mission file name the scripted missile exception serves. Our campaign has no such mission,
// so the exception stays off.
constexpr const char* Synaptic_cheat_mission = "";

void cheat_fire_synaptic(object* objp)
{
	ship_weapon* swp = &Ships[objp->instance].weapons;
	const int current_bank = swp->current_secondary_bank;
	// Selects the first secondary bank that has both a Spawn weapon and ammunition. An empty bank
	// can hold a negative class, hence the range check; if no bank qualifies, the selection stays
	// as it was.
	for (int bank = 0; bank < swp->num_secondary_banks; ++bank) {
		const int wi = swp->secondary_bank_weapons[bank];
		if (wi >= 0 && wi < static_cast<int>(Weapon_info.size()) &&
		    Weapon_info[static_cast<size_t>(wi)].wi_flags[Weapon::Info_Flags::Spawn] && ship_secondary_has_ammo(swp, bank)) {
			swp->current_secondary_bank = bank;
			break;
		}
	}
	if (current_bank >= 0 && current_bank < MAX_SHIP_SECONDARY_BANKS &&
	    timestamp_elapsed(swp->next_secondary_fire_stamp[current_bank]) && ship_fire_secondary(objp)) {
		nprintf(("AI", "ship %s cheat fired synaptic!\n", Ships[objp->instance].ship_name));
		swp->next_secondary_fire_stamp[current_bank] = timestamp(2500);
	}
}

} // namespace

// Friendly damage the player may build up before being declared a traitor. It shrinks as skill
// rises: level 0 gives 50 * (1 + 6/3) = 150, level 3 gives 100.
float ai_friendly_treason_threshold(int skill_level)
{
	return 50.0f * (1.0f + static_cast<float>(6 - skill_level) / 3.0f);
}

// Looks at the currently selected secondary bank alone, and returns 1 when it has ammunition and
// its weapon is both a bomb and aspect-seeking. ai_ship_hit uses this to let a bomber finish its
// lock.
int firing_aspect_seeking_bomb(object* objp)
{
	const ship_weapon* swp = &Ships[objp->instance].weapons;
	const int bank = swp->current_secondary_bank;
	if (bank < 0 || bank >= MAX_SHIP_SECONDARY_BANKS) {
		return 0;
	}
	const int wi = swp->secondary_bank_weapons[bank];
	if (wi <= 0 || wi >= static_cast<int>(Weapon_info.size()) || !ship_secondary_has_ammo(swp, bank)) {
		return 0;
	}
	const weapon_info* wip = &Weapon_info[static_cast<size_t>(wi)];
	return wip->wi_flags[Weapon::Info_Flags::Bomb] && wip->wi_flags[Weapon::Info_Flags::Homing_aspect] ? 1 : 0;
}

// Turns a fighter or bomber on its attacker for a limited time. The three refusals come before any
// write, so a declined chase leaves the current orders untouched.
void maybe_set_dynamic_chase(ai_info* aip, int hitter_objnum)
{
	Assertion(Ship_info[Ships[aip->shipnum].ship_info_index].is_fighter_bomber(),
	          "Ship_info[Ships[aip->shipnum].ship_info_index].is_fighter_bomber()");
	object* objp = &Objects[Ships[aip->shipnum].objnum];
	object* hitter = &Objects[hitter_objnum];
	if (ai_maybe_limit_attackers(hitter_objnum) == 1) {
		return;
	}
	// A hitting ship that is not fully visible to this one, with a level below 1.0, is not chased.
	if (hitter->type == OBJ_SHIP && awacs_get_level(hitter, &Ships[aip->shipnum]) < 1.0f) {
		return;
	}
	if (ai_declines_pursuit(objp, hitter)) {
		return;
	}
	// Lock time built up on the old target must not carry over to the new one. The comparison has
	// to come before set_target_objnum changes the target.
	if (aip->target_objnum != hitter_objnum) {
		aip->aspect_locked_time = 0.0f;
	}
	set_target_objnum(aip, hitter_objnum);
	if (!aip->ai_profile_flags[AI::Profile_Flags::Fix_stale_ai_order_state]) {
		// Kept as it always was: the mode lands in the submode slot.
		aip->previous_submode = aip->mode;
	} else if (aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC) {
		// Saved only when the current goal is not already dynamic. Otherwise a second hit during
		// the chase would replace the saved orders with AIM_CHASE. The test depends on active_goal
		// being set further down.
		aip->previous_mode = aip->mode;
		aip->previous_submode = aip->submode;
	}
	// Marks the chase as temporary; ai_ship_destroy also checks this time when the target
	// disappears.
	aip->resume_goal_time = Missiontime + Dynamic_chase_time;
	aip->active_goal = AI_ACTIVE_GOAL_DYNAMIC;
	set_targeted_subsys(aip, nullptr, -1);
	aip->mode = AIM_CHASE;
	aip->submode = SM_ATTACK;
	aip->submode_start_time = Missiontime;
}

// Picks who speaks a friendly-fire message and sends it. The ship that was hit is preferred; a
// null speaker is passed on when neither it nor the wing fallback applies.
void process_friendly_hit_message(int message, object* objp)
{
	if ((Game_mode & GM_MULTIPLAYER) || objp == Player_obj) {
		return;
	}
	ship* speaker = nullptr;
	if (objp != nullptr && objp->type == OBJ_SHIP) {
		ship* shipp = &Ships[objp->instance];
		const bool can_speak = Ship_info[shipp->ship_info_index].is_fighter_bomber() &&
		                       !shipp->flags[Ship::Ship_Flags::No_builtin_messages];
		// Damaged communications silence the ship only if the mission's AI profile asks for that
		// check.
		const bool comms_ok = !The_mission.ai_profile()->flags[AI::Profile_Flags::Check_comms_for_non_player_ships] ||
		                      hud_communications_state(shipp, false) > COMM_DAMAGED;
		if (can_speak && comms_ok) {
			speaker = shipp;
		}
	}
	// With the built-in command voice switched off, a random ship from the player's wings stands
	// in; if there is none, the speaker stays null.
	if (speaker == nullptr && The_mission.flags[Mission::Mission_Flags::No_builtin_command]) {
		const int shipnum = ship_get_random_player_wing_ship(SHIP_GET_ANY_SHIP);
		if (shipnum >= 0) {
			speaker = &Ships[shipnum];
		}
	}
	message_send_builtin(message, speaker, nullptr, -1, -1);
}

// Adds a player's hit on their own side to a running total that fades with time, then warns, ends
// training or declares treason. It runs in single player only, for ships hit by a weapon or beam
// fired by the player's ship.
void maybe_process_friendly_hit(object* objp_hitter, object* objp_hit, object* objp_weapon)
{
	if ((Game_mode & GM_MULTIPLAYER) || The_mission.flags[Mission::Mission_Flags::No_traitor] ||
	    objp_hitter != Player_obj || Player == nullptr || objp_hit->type != OBJ_SHIP ||
	    objp_hitter->type != OBJ_SHIP || !is_player_team_hit(objp_hitter, objp_hit)) {
		return;
	}
	Assertion(objp_weapon->type == OBJ_WEAPON || objp_weapon->type == OBJ_BEAM,
	          "(objp_weapon->type == OBJ_WEAPON) || (objp_weapon->type == OBJ_BEAM)");

	player* pp = Player;
	// Old offences fade before the new hit is added. After 10 whole seconds, 5 hits and 10 damage
	// are taken off; after more than 60 everything is cleared; up to 2 seconds changes nothing.
	// Negative or huge gaps are skipped, and totals stop at zero.
	if (pp->friendly_hits != 0) {
		const int t = f2i(Missiontime - pp->friendly_last_hit_time);
		if (t >= 0 && t < 10000) {
			if (t > 60) {
				pp->friendly_hits = 0;
				pp->friendly_damage = 0.0f;
			} else if (t > 2) {
				pp->friendly_hits -= t / 2;
				pp->friendly_damage -= static_cast<float>(t);
			}
			pp->friendly_hits = std::max(0, pp->friendly_hits);
			pp->friendly_damage = std::max(0.0f, pp->friendly_damage);
		}
	}

	const ship* hit_ship = &Ships[objp_hit->instance];
	float damage = 0.0f;
	if (objp_weapon->type == OBJ_BEAM) {
		damage = beam_get_ship_damage(&Beams[objp_weapon->instance], objp_hit, &objp_hit->pos);
	} else {
		const int wi = Weapons[objp_weapon->instance].weapon_info_index;
		if (wi >= 0 && wi < static_cast<int>(Weapon_info.size())) {
			damage = Weapon_info[static_cast<size_t>(wi)].damage;
		}
	}
	// Stray shots on large hulls count for less: a hull of 5000 divides the damage by 5, and the
	// divisor stops at 100, reached at a hull of 100000.
	if (hit_ship->ship_max_hull_strength > 1000.0f) {
		damage /= std::min(100.0f, hit_ship->ship_max_hull_strength / 1000.0f);
	}
	const int type = Ship_info[hit_ship->ship_info_index].class_type;
	if (type >= 0 && type < static_cast<int>(Ship_types.size()) && Ship_types[static_cast<size_t>(type)].ff_multiplier > 0.0f) {
		damage *= Ship_types[static_cast<size_t>(type)].ff_multiplier;
	}
	// Hitting a ship the player has not targeted counts as a fifth. A 40-damage shot on an
	// untargeted 5000 hull with a multiplier of 1 comes to 40 / 5 / 5 = 1.6.
	if (Player_ai == nullptr || Player_ai->target_objnum != OBJ_INDEX(objp_hit)) {
		damage /= 5.0f;
	}

	pp->friendly_last_hit_time = Missiontime;
	pp->friendly_hits++;
	// Only the part that still fits in the burst is counted. With 18 already in the burst, a hit
	// worth 5 adds min(20, 23) - 18 = 2, and the next one adds 0.
	const float counted = std::min(Friendly_max_burst, pp->damage_this_burst + damage) - pp->damage_this_burst;
	pp->friendly_damage += counted;
	pp->damage_this_burst += counted;
	const float threshold = ai_friendly_treason_threshold(Game_skill_level);
	nprintf(("AI", "Friendly damage: %.1f, threshold: %.1f, inc damage: %.1f, max burst: %.1f\n",
	         pp->friendly_damage, threshold, pp->damage_this_burst, Friendly_max_burst));

	const bool warned_lately = Missiontime - pp->last_warning_message_time <= i2f(4);
	// Instructors have their own rules and return before the treason check. Above the warning
	// threshold the player's weapons are disabled, the training fails, and both instructor and
	// player are made to leave.
	if (is_instructor(objp_hit)) {
		if (pp->friendly_damage > Friendly_warning_threshold) {
			message_send_builtin(MESSAGE_INSTRUCTOR_ATTACK, nullptr, nullptr, -1, -1);
			pp->last_warning_message_time = Missiontime;
			ship_set_subsystem_strength(Player_ship, SUBSYSTEM_WEAPONS, 0.0f);
			training_fail();
			mission_do_departure(objp_hit);
			gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_START_FORCED);
		} else if (!warned_lately) {
			message_send_builtin(MESSAGE_INSTRUCTOR_HIT, nullptr, nullptr, -1, -1);
			pp->last_warning_message_time = Missiontime;
		}
		return;
	}
	if (pp->friendly_damage > threshold) {
		process_friendly_hit_message(MESSAGE_ANVIL_BRUTE, objp_hit);
		mission_goal_fail_all();
		ai_abort_rearm_request(Player_obj);
		// From here on the player's team no longer matches the old side, so later hits on it fail
		// is_player_team_hit and add nothing.
		Player_ship->team = Iff_traitor;
		return;
	}
	// The scaled damage acts as a probability: 0.3 gives about a 30% chance of a message, and 1 or
	// more passes the roll. The four-second gap keeps messages from piling up.
	if (frand() < damage && !warned_lately && pp->friendly_damage > Friendly_warning_threshold) {
		process_friendly_hit_message(MESSAGE_OOPS, objp_hit);
		pp->last_warning_message_time = Missiontime;
	}
}

// Entry point for a ship struck by a weapon, beam or other ship. It works through a chain of early
// exits whose order matters: bookkeeping and friendly fire come before the tests that excuse a
// ship from reacting. hit_normal may be null and is used for collision recovery alone.
void ai_ship_hit(object* objp_ship, object* hit_objp, const vec3d* hit_normal)
{
	if (objp_ship == nullptr || hit_objp == nullptr || objp_ship->type != OBJ_SHIP) {
		return;
	}
	ai_info* aip = ai_of_ship_object(objp_ship);
	if (aip == nullptr) {
		return;
	}
	const bool from_weapon = hit_objp->type == OBJ_WEAPON || hit_objp->type == OBJ_BEAM;

	// A player's ship gets no AI reaction; at most the hit times are updated, and then only when
	// the profile flag is set.
	if (objp_ship->flags[Object::Object_Flags::Player_ship]) {
		if (!The_mission.ai_profile()->flags[AI::Profile_Flags::Reset_last_hit_target_time_for_player_hits]) {
			return;
		}
		object* hitter = nullptr;
		if (from_weapon) {
			hitter = weapon_parent(hit_objp);
		} else if (hit_objp->type == OBJ_SHIP) {
			hitter = hit_objp;
		} else {
			Assertion(false, "ai_ship_hit has been passed an invalid object type of %d, please report to the TQX!",
			          hit_objp->type);
		}
		if (hitter == nullptr) {
			return;
		}
		if (hitter->type == OBJ_SHIP) {
			if (ai_info* hitter_aip = ai_of_ship_object(hitter)) {
				hitter_aip->last_hit_target_time = Missiontime;
			}
		}
		aip->last_hit_time = Missiontime;
		return;
	}

	if (aip->mode == AIM_WARP_OUT || aip->mode == AIM_PLAY_DEAD) {
		return;
	}
	// Done before the hitter is worked out, because a small ship must get clear of a large one
	// even when both are on the same team, a case that returns further down.
	if (hit_objp->type == OBJ_SHIP && class_of(objp_ship)->is_small_ship() && class_of(hit_objp)->is_big_or_huge()) {
		big_ship_collide_recover_start(objp_ship, hit_objp, hit_normal);
	}

	object* hitter = nullptr;
	if (from_weapon) {
		hitter = weapon_parent(hit_objp);
		if (hitter == nullptr) {
			return;
		}
		const int wi = weapon_class_of(hit_objp);
		// A healing shot is no attack, so it leaves before friendly fire is counted or help is
		// requested.
		if (wi >= 0 && wi < static_cast<int>(Weapon_info.size()) &&
		    Weapon_info[static_cast<size_t>(wi)].wi_flags[Weapon::Info_Flags::Heals]) {
			return;
		}
		switch (hitter->type) {
		case OBJ_SHIP:
		case OBJ_WEAPON:
		case OBJ_ASTEROID:
		case OBJ_BEAM:
		case OBJ_DEBRIS:
			break;
		case OBJ_GHOST:
			return;
		default:
			Assertion(hitter->type == OBJ_GHOST,
			          "VNO's AI code is passing an invalid object type of %d to a function when trying to decide how to "
			          "respond to something hitting a ship.  This is a bug in the code, please report!",
			          hitter->type);
			return;
		}
		// A protected firer must not become a target. The return also skips the friendly-fire
		// count and the call for help.
		if (hitter->flags[Object::Object_Flags::Protected]) {
			evade_protected_hitter(objp_ship, aip);
			return;
		}
		if (hitter->type == OBJ_SHIP) {
			// Counted ahead of the checks on orders, lock and mode, so the player pays even when
			// the victim is not free to react.
			maybe_process_friendly_hit(hitter, objp_ship, hit_objp);
			ship_maybe_ask_for_help(&Ships[objp_ship->instance], &Ships[hitter->instance]);
		}
	} else if (hit_objp->type == OBJ_SHIP) {
		// Bumping into a teammate provokes nothing beyond the recovery started above.
		if (Ships[hit_objp->instance].team == Ships[objp_ship->instance].team) {
			return;
		}
		hitter = hit_objp;
	} else {
		Assertion(false, "ai_ship_hit has been passed an invalid object type of %d, please report to the TQX!",
		          hit_objp->type);
		return;
	}

	// Beams provoke a reaction only when the player fired them. Friendly fire and calls for help
	// from other beams have been dealt with by this point.
	if ((hit_objp->type == OBJ_BEAM && hitter != Player_obj) || hit_objp->flags[Object::Object_Flags::Protected]) {
		return;
	}
	if (hitter->type == OBJ_SHIP) {
		if (ai_info* hitter_aip = ai_of_ship_object(hitter)) {
			hitter_aip->last_hit_target_time = Missiontime;
			hitter_aip->last_objsig_hit = objp_ship->signature;
		}
	}
	aip->last_hit_time = Missiontime;

	// Ships barred from dynamic goals, and kamikazes, keep their orders, but the hit times above
	// are still recorded.
	if (aip->ai_flags[AI::AI_Flags::No_dynamic] || aip->ai_flags[AI::AI_Flags::Kamikaze]) {
		return;
	}
	ship* shipp = &Ships[objp_ship->instance];
	// Below 30% hull, say 290 of 1000, repair is called off and the next request is put back 30
	// seconds. The positive maximum is checked first to avoid dividing by zero.
	if ((aip->ai_flags[AI::AI_Flags::Being_repaired] || aip->ai_flags[AI::AI_Flags::Awaiting_repair]) &&
	    shipp->ship_max_hull_strength > 0.0f && objp_ship->hull_strength / shipp->ship_max_hull_strength < 0.3f) {
		aip->next_rearm_request_timestamp = timestamp(30000);
		if (objp_ship != Player_obj) {
			ai_abort_rearm_request(objp_ship);
		}
	}
	// A bomber that has held its lock for more than 0.1 seconds presses on with its run instead of
	// turning on the attacker.
	if (firing_aspect_seeking_bomb(objp_ship) && aip->ai_flags[AI::AI_Flags::Seek_lock] &&
	    aip->aspect_locked_time > 0.1f) {
		return;
	}
	// Already strafing this very hitter, so the ship keeps going and at most considers the turret
	// that fired.
	if (aip->mode == AIM_STRAFE && aip->target_objnum == OBJ_INDEX(hitter)) {
		if (from_weapon) {
			ai_big_strafe_maybe_attack_turret(objp_ship, hit_objp);
		}
		return;
	}
	if (objp_ship == Player_obj && !Player_use_ai) {
		return;
	}
	// Runs before the small-ship test so that large ships also pass their attacker on to the guard
	// logic.
	maybe_update_guard_object(objp_ship, hitter);
	if (!class_of(objp_ship)->is_small_ship()) {
		return;
	}
	// An ignored hitter is never chased. An idle, undocked ship takes up evasion, while one with a
	// mode of its own carries on.
	if (class_of(objp_ship)->is_fighter_bomber() && is_ignore_object(aip, OBJ_INDEX(hitter))) {
		if (!object_is_docked(objp_ship) && aip->mode == AIM_NONE) {
			aip->mode = AIM_CHASE;
			aip->submode = SM_EVADE;
			aip->submode_start_time = Missiontime;
		}
		return;
	}
	if (!mode_allows_reaction(objp_ship, aip, from_weapon, hit_objp)) {
		return;
	}
	if (timestamp_elapsed(aip->ok_to_target_timestamp)) {
		aip->ai_flags.remove(AI::AI_Flags::Formation_object);
		aip->ai_flags.remove(AI::AI_Flags::Formation_wing);
	}
	// Recorded before the war check, so the hitter is remembered even when its team is not one
	// this ship attacks.
	aip->hitter_objnum = OBJ_INDEX(hitter);
	aip->hitter_signature = hitter->signature;
	if (!teams_at_war(shipp->team, obj_team(hitter))) {
		return;
	}
	choose_reaction(objp_ship, aip, hitter);
}

// Raises the threat rating of the ship that fired, not of the one hit. Each point of damage adds
// 0.025, so 400 damage adds 10, and the result is held between 0 and 110: 105 plus 10 ends at 110.
void ai_update_lethality(const object* pship_obj, const object* other_obj, float damage)
{
	Assertion(other_obj != nullptr, "other_obj");
	Assertion(pship_obj != nullptr, "pship_obj");
	Assertion(pship_obj->type == OBJ_SHIP, "pship_obj->type == OBJ_SHIP");
	Assertion(other_obj->type == OBJ_WEAPON || other_obj->type == OBJ_SHOCKWAVE,
	          "other_obj->type == OBJ_WEAPON || other_obj->type == OBJ_SHOCKWAVE");
	object* parent = weapon_parent(other_obj);
	if (parent == nullptr || parent->type != OBJ_SHIP) {
		return;
	}
	if (!teams_at_war(Ships[pship_obj->instance].team, Ships[parent->instance].team)) {
		return;
	}
	// Shockwaves skip this test because their instance does not index Weapons. Beam-flagged
	// weapons fired by big or huge ships do not raise lethality.
	if (other_obj->type == OBJ_WEAPON) {
		const int wi = Weapons[other_obj->instance].weapon_info_index;
		if (wi >= 0 && wi < static_cast<int>(Weapon_info.size()) &&
		    Weapon_info[static_cast<size_t>(wi)].wi_flags[Weapon::Info_Flags::Beam] && class_of(parent)->is_big_or_huge()) {
			return;
		}
	}
	ai_info* aip = ai_of_ship_object(parent);
	if (aip == nullptr) {
		return;
	}
	aip->lethality = std::clamp(aip->lethality + 0.025f * damage, 0.0f, 110.0f);
}

// Sets up a two-stage escape after hitting a large ship: first away from the contact, then to a
// point outside its box. maybe_big_ship_collide_recover_frame flies it; objp must be a ship.
void big_ship_collide_recover_start(const object* objp, const object* big_objp, const vec3d* collision_normal)
{
	ai_info* aip = ai_of_ship_object(objp);
	if (aip == nullptr) {
		return;
	}
	// Repeated contact during the first stage must not restart the escape until its timer has run
	// out.
	if (aip->ai_flags[AI::AI_Flags::Big_ship_collide_recover_1] && !timestamp_elapsed(aip->big_recover_timestamp)) {
		return;
	}
	if (collision_normal != nullptr) {
		// With a normal the ship heads 100 units along it; without one it heads 100 units opposite
		// to its nose, with a shorter timer.
		aip->big_recover_timestamp = timestamp(2000);
		aip->big_collision_normal = *collision_normal;
		vm_vec_copy_scale(&aip->big_recover_1_direction, collision_normal, 100.0f);
	} else {
		aip->big_recover_timestamp = timestamp(500);
		vm_vec_copy_scale(&aip->big_recover_1_direction, &objp->orient.vec.fvec, -100.0f);
	}
	// The frame function treats the stages as exclusive, so the second flag is dropped when the
	// first is set.
	aip->ai_flags.remove(AI::AI_Flags::Big_ship_collide_recover_2);
	aip->ai_flags.set(AI::AI_Flags::Big_ship_collide_recover_1);
	// The second goal is worked out from where the first stage should end, not from the point of
	// impact.
	vec3d start = objp->pos + aip->big_recover_1_direction;
	int inside = 0;
	get_world_closest_box_point_with_delta(&aip->big_recover_2_pos, big_objp, &start, &inside, 300.0f);
	accelerate_ship(aip, 0.0f);
}

namespace {

// Flies one recovery stage towards goal; true once it is over by time or distance.
bool recover_towards(object* objp, ai_info* aip, const vec3d* goal, float stage_seconds)
{
	ai_turn_towards_vector(goal, objp, nullptr, nullptr, 0.0f, 0);
	vec3d to_goal;
	const float dist = vm_vec_normalized_dir(&to_goal, goal, &objp->pos);
	// Throttle follows how well the nose points at the goal: full when aligned, zero at a right
	// angle, so the ship turns before it speeds up.
	accelerate_ship(aip, vm_vec_dot(&objp->orient.vec.fvec, &to_goal));
	const int since = timestamp_since(aip->big_recover_timestamp);
	// The clock counts from big_recover_timestamp, which was set 2000 or 500 ms ahead and is not
	// renewed between stages. The arrival distance grows with speed: at 60 units per second and a
	// 0.05 second frame it is 0.55 * 60 = 33.
	return since > static_cast<int>(stage_seconds * 1000.0f) || dist < (0.5f + flFrametime) * objp->phys_info.speed;
}

} // namespace

// Steers one frame of the escape and returns 1 while it does so, or 0 when no recovery is active.
// The improved avoidance flags shorten the first stage from 5 to 2 seconds and drop the second.
int maybe_big_ship_collide_recover_frame(object* objp, ai_info* aip)
{
	const flagset<AI::Profile_Flags>& pf = The_mission.ai_profile()->flags;
	const bool better = (pf[AI::Profile_Flags::Better_combat_collision_avoidance] && aip->mode == AIM_CHASE) ||
	                    (pf[AI::Profile_Flags::Better_guard_collision_avoidance] && aip->mode == AIM_GUARD);
	if (aip->ai_flags[AI::AI_Flags::Big_ship_collide_recover_1]) {
		// Recomputed from the current position, so the goal stays 100 units ahead. Below roughly
		// 180 units per second the stage therefore ends by time rather than by distance.
		const vec3d goal = objp->pos + aip->big_recover_1_direction;
		if (recover_towards(objp, aip, &goal, better ? 2.0f : 5.0f)) {
			aip->ai_flags.remove(AI::AI_Flags::Big_ship_collide_recover_1);
			if (better) {
				aip->ai_flags.remove(AI::AI_Flags::Target_collision);
			} else {
				aip->ai_flags.set(AI::AI_Flags::Big_ship_collide_recover_2);
			}
		}
		return 1;
	}
	if (aip->ai_flags[AI::AI_Flags::Big_ship_collide_recover_2]) {
		// recover_towards is called first so the ship is still steered this frame, even when
		// improved avoidance ends the stage at once.
		if (recover_towards(objp, aip, &aip->big_recover_2_pos, 30.0f) || better) {
			aip->ai_flags.remove(AI::AI_Flags::Big_ship_collide_recover_2);
			aip->ai_flags.remove(AI::AI_Flags::Target_collision);
		}
		return 1;
	}
	aip->ai_flags.remove(AI::AI_Flags::Target_collision);
	return 0;
}

// Clears the dead ship's number from the AI records of the other ships, so none of them acts on an
// empty or reused slot. The ship's own object and AI record must still be valid when this is
// called.
void ai_ship_destroy(int shipnum)
{
	Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
	ship* dead = &Ships[shipnum];
	const int dead_objnum = dead->objnum;
	Assertion(dead_objnum >= 0 && dead_objnum < MAX_OBJECTS, "dead_objnum >= 0 && dead_objnum < MAX_OBJECTS");
	Assertion(dead->ai_index >= 0 && dead->ai_index < MAX_AI_INFO, "ai_index in range");
	object* dead_objp = &Objects[dead_objnum];
	ai_info* dead_aip = &Ai_info[dead->ai_index];

	ai_cleanup_rearm_mode(dead_objp, false);
	ai_manage_bay_doors(dead_objp, dead_aip, true);

	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* other = &Objects[so->objnum];
		if (other->flags[Object::Object_Flags::Should_be_dead] || other->type != OBJ_SHIP || other == dead_objp) {
			continue;
		}
		ai_info* aip = ai_of_ship_object(other);
		if (aip == nullptr) {
			continue;
		}
		if (aip->target_objnum == dead_objnum) {
			// Written directly: an attack order's target lock must not keep a removed object's number,
			// whose slot a new object may take.
			aip->target_objnum = -1;
			aip->target_signature = -1;
			set_targeted_subsys(aip, nullptr, -1);
			// A resume time other than -1 points to a temporary goal such as a dynamic chase,
			// which has no purpose once its target is gone. Standing goals are kept.
			if (aip->resume_goal_time != -1) {
				aip->active_goal = AI_ACTIVE_GOAL_NONE;
			}
		}
		if (aip->goal_objnum == dead_objnum) {
			aip->goal_objnum = -1;
			aip->goal_signature = -1;
		}
		if (aip->guard_objnum == dead_objnum) {
			aip->guard_objnum = -1;
			aip->guard_signature = -1;
		}
		// Guards of the dead ship's wing are assigned to that wing again, after any link to the
		// dead ship itself was cleared above. Members of the wing are left out.
		if (dead->wingnum >= 0 && aip->guard_wingnum == dead->wingnum && Ships[other->instance].wingnum != dead->wingnum) {
			ai_set_guard_wing(other, aip->guard_wingnum);
		}
		if (aip->hitter_objnum == dead_objnum) {
			aip->hitter_objnum = -1;
		}
	}
	clear_guard_ranges_for_ship(shipnum);
	// If the dead ship flew in formation on another object, the remaining slots around that object
	// are renumbered.
	if (dead_aip->ai_flags[AI::AI_Flags::Formation_object] && dead_aip->goal_objnum >= 0) {
		ai_formation_object_recalculate_slotnums(dead_aip->goal_objnum, dead_objnum);
	}
}

// Releases a dying ship from its docking and rearming ties. The order matters: the dock list must
// still be whole for the first loop, which needs the dockpoints used on both sides.
void ai_deathroll_start(object* dying_objp)
{
	Assertion(dying_objp->type == OBJ_SHIP, "dying_objp->type == OBJ_SHIP");
	for (dock_instance* d = dying_objp->dock_list; d != nullptr; d = d->next) {
		object* other = d->docked_objp;
		dock_dead_dock_objects(dying_objp, d->dockpoint_used, other, dock_find_dockpoint_used_by_object(other, dying_objp));
	}
	ai_cleanup_rearm_mode(dying_objp, true);
	ai_cleanup_dock_mode_objective(dying_objp);
	// Takes the first docked object each time instead of walking the list, because undocking
	// changes that list. The loop ends only if each call really separates the pair.
	while (object_is_docked(dying_objp)) {
		ai_do_objects_undocked_stuff(dying_objp, dock_get_first_docked_object(dying_objp));
	}
	if (ai_info* aip = ai_of_ship_object(dying_objp)) {
		aip->mode = AIM_NONE;
	}
}

void maybe_cheat_fire_synaptic(object* objp)
{
	if (Synaptic_cheat_mission[0] == '\0' || !The_mission.flags[Mission::Mission_Flags::Subspace] ||
	    stricmp(Mission_filename, Synaptic_cheat_mission) != 0) {
		return;
	}
	const char* name = Ships[objp->instance].ship_name;
	// Accepts names such as "Delta 3", ignoring case; the length is checked before the seventh
	// character is read. 0x790000 is 121 seconds as a fix, so s below is at least 1.
	if (strnicmp(name, "delta", 5) != 0 || strlen(name) < 7 || name[6] < '1' || name[6] > '6' || Missiontime < 0x790000) {
		return;
	}
	const int n = name[6] - '0';
	const int s = f2i(Missiontime) - 120;
	// Each ship number has its own period, from 17 seconds for 1 to 32 for 6, which staggers the
	// shots. Number 3 has 17 + 3 * 2 = 23, so its first two-second window opens at mission second
	// 143.
	const int m = s % (17 + 3 * (n - 1));
	if ((m == 0 || m == 1) &&
	    num_nearby_fighters(iff_get_attackee_mask(obj_team(objp)), &objp->pos, 1500.0f) > 0) {
		cheat_fire_synaptic(objp);
	}
}
