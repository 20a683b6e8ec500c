// What friendly ships say to the player on their own: warnings of an enemy on his tail, praise,
// calls for help, AWACS damage reports, death screams, and ammunition and repair requests. The
// limits live in the local player's record, so they bound the chatter the player hears, not what
// each ship says.

#include "ship/ship.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/staticrand.h"
#include "mission/missioncampaign.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "utils/Random.h"
#include "weapon/weapon.h"

namespace {
// Picks the moments when a friendly ship speaks up and sends the matching built-in message. The
// usual path is to leave early on a missing record, a used-up count or a running timer, then to
// test the situation, and to send last. Counts and cooldowns on Player move after a successful
// send, while the tail check's short interval and the pending praise are set without one. Help
// calls and death screams hold each other back, and the ammunition and repair requests share
// request_repair_timestamp.
constexpr int HELP_AND_SCREAM_SPACING_MS = 15000;
constexpr float CHECK6_MIN_DIST = 100.0f;
constexpr float CHECK6_MAX_DIST = 1000.0f;
// Cosine limit for two unit vectors: -0.7 is about 134 degrees, so a direction passes when it lies
// within roughly 46 degrees of straight opposite.
constexpr float CHECK6_DOT = -0.7f;
constexpr int CHECK6_CHECK_MS = 300;
constexpr int LOW_AMMO_SPACING_MS = 250000;
constexpr int REPAIR_REQUEST_SPACING_MS = 240000;
constexpr int MAX_LOW_AMMO_COMPLAINTS = 4;
constexpr float LOW_PRIMARY_AMMO = 0.3f;
constexpr float LOW_SECONDARY_AMMO = 0.5f;
constexpr float REPAIR_HULL = 0.4f;

// Null for a type outside the table. The two readers below then fall back to no limit and no
// delay, so an unknown type never blocks a message here.
const builtin_message* builtin(int type)
{
	return type >= 0 && type < static_cast<int>(Builtin_messages.size()) ? &Builtin_messages[static_cast<size_t>(type)]
	                                                                     : nullptr;
}

bool limit_reached(int type, int count)
{
	const builtin_message* b = builtin(type);
	// A negative max_count means unlimited. With max_count 3, counts 0, 1 and 2 still pass and 3
	// is refused; with 0 the message is never allowed.
	return b != nullptr && b->max_count >= 0 && count >= b->max_count;
}

int min_delay(int type)
{
	const builtin_message* b = builtin(type);
	return b != nullptr ? b->min_delay : 0;
}

bool team_game()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TEAM | NG_TYPE_TVT));
}

bool player_is_traitor()
{
	// False while there is no player ship, so callers that need the ship's team must test
	// Player_ship themselves.
	return Player_ship != nullptr && Player_ship->team == Iff_traitor;
}

// The common speaking rules: a silenced ship never speaks, and under the comms rule a ship needs
// working (or, for the strict case, fully working) communications.
bool may_speak(ship* sp, bool need_full_comms = false, bool for_death_scream = false)
{
	if (sp == nullptr || sp->flags[Ship::Ship_Flags::No_builtin_messages]) {
		return false;
	}
	if (The_mission.ai_profile()->flags[AI::Profile_Flags::Check_comms_for_non_player_ships]) {
		const int state = hud_communications_state(sp, for_death_scream);
		// The strict case accepts state 3 alone, the ordinary one 2 and up. Without the profile
		// flag, damaged communications do not silence a ship at all.
		return need_full_comms ? state == 3 : state > 1;
	}
	return true;
}

// A team game keeps a ship's chatter within its team.
bool send(int type, ship* sender, ship* subject, int multi_target = -1)
{
	return message_send_builtin(type, sender, subject, multi_target, team_game() ? sender->team : -1);
}

const ship_info& class_of(const ship* sp)
{
	return Ship_info[static_cast<size_t>(sp->ship_info_index)];
}

bool type_praised(const ship* sp)
{
	const int t = class_of(sp).class_type;
	// A class with no valid type counts as praised; the range test also has to come first because
	// it guards the index into Ship_types.
	return t < 0 || t >= static_cast<int>(Ship_types.size()) ||
	       Ship_types[static_cast<size_t>(t)].flags[Ship::Type_Info_Flags::Praise_destruction];
}

bool from_starting_wing(const ship* sp)
{
	for (const int w : Starting_wings) {
		// The w >= 0 test keeps an unset starting wing from matching a ship whose wingnum is also
		// negative, which would make wingless ships count as starting wing members.
		if (w >= 0 && sp->wingnum == w) {
			return true;
		}
	}
	return false;
}

float max_hull(const ship* sp)
{
	return sp->ship_max_hull_strength;
}

const object* object_of(const ship* sp)
{
	return &Objects[sp->objnum];
}

// One low bank is enough. A bank that started with 200 rounds is low at 59 (0.295) but not at 60,
// since the comparison is strict.
bool ballistic_bank_low(const ship* sp)
{
	const ship_weapon& swp = sp->weapons;
	for (int b = 0; b < swp.num_primary_banks; ++b) {
		const int w = swp.primary_bank_weapons[b];
		if (w < 0 || w >= weapon_info_size() || !Weapon_info[static_cast<size_t>(w)].wi_flags[Weapon::Info_Flags::Ballistic]) {
			continue;
		}
		const int start = swp.primary_bank_start_ammo[b];
		// A starting load of zero is skipped, which also avoids dividing by zero.
		if (start > 0 && static_cast<float>(swp.primary_bank_ammo[b]) / static_cast<float>(start) < LOW_PRIMARY_AMMO) {
			return true;
		}
	}
	return false;
}

// Same rule as for the primaries with a limit of half: of 8 missiles, 3 left is low and 4 is not.
// Weapons that use no ammunition are passed over.
bool secondary_bank_low(const ship* sp)
{
	const ship_weapon& swp = sp->weapons;
	for (int b = 0; b < swp.num_secondary_banks; ++b) {
		const int w = swp.secondary_bank_weapons[b];
		if (w < 0 || w >= weapon_info_size() ||
		    Weapon_info[static_cast<size_t>(w)].wi_flags[Weapon::Info_Flags::SecondaryNoAmmo]) {
			continue;
		}
		const int start = swp.secondary_bank_start_ammo[b];
		if (start > 0 && static_cast<float>(swp.secondary_bank_ammo[b]) / static_cast<float>(start) < LOW_SECONDARY_AMMO) {
			return true;
		}
	}
	return false;
}

// Only ever moves a stamp later. With 40 seconds left and ms at 15000 nothing changes; without the
// test, a long cooldown would be cut short to 15 seconds.
void push_out(int& stamp, int ms)
{
	if (timestamp_until(stamp) < ms) {
		stamp = timestamp(ms);
	}
}
} // namespace

void ship_maybe_warn_player(ship* enemy_sp, float dist)
{
	if (Player == nullptr || Player_obj == nullptr || enemy_sp == nullptr ||
	    limit_reached(MESSAGE_CHECK_6, Player->warn_count) || !timestamp_elapsed(Player->allow_warn_timestamp) ||
	    !timestamp_elapsed(Player->check_warn_timestamp)) {
		return;
	}
	// Set before the geometry is looked at, so a rejected enemy uses up the interval too. The
	// stamp belongs to the player, so at most one call per 300 ms gets past here, whichever enemy
	// it is for.
	Player->check_warn_timestamp = timestamp(CHECK6_CHECK_MS);
	if (dist < CHECK6_MIN_DIST || dist > CHECK6_MAX_DIST || !class_of(enemy_sp).is_small_ship()) {
		return;
	}
	const object* enemy = object_of(enemy_sp);
	vec3d eye_to_enemy;
	vm_vec_normalized_dir(&eye_to_enemy, &enemy->pos, &Eye_position);
	// The vector runs from the eye to the enemy. The first dot product asks that the enemy's nose
	// points back at the eye, the second that the enemy is behind the player's own nose; either
	// one failing ends the check.
	if (vm_vec_dot(&enemy->orient.vec.fvec, &eye_to_enemy) > CHECK6_DOT ||
	    vm_vec_dot(&Player_obj->orient.vec.fvec, &eye_to_enemy) > CHECK6_DOT) {
		return;
	}
	// In a team game the wingman must come from the player's team; -1 leaves the choice
	// unfiltered.
	const int team = team_game() && Player_ship != nullptr ? Player_ship->team : -1;
	const int wingman = ship_get_random_player_wing_ship(SHIP_GET_UNSILENCED, -1.0f, -1, 0, team);
	if (wingman < 0 || !may_speak(&Ships[wingman])) {
		return;
	}
	// The pointer difference is the player's index in Net_players, which addresses the warning to
	// that player; outside multiplayer it is -1.
	const int target = (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr ? static_cast<int>(Net_player - Net_players) : -1;
	// A message that does not go out costs neither a count nor the cooldown, so a later call can
	// try again.
	if (send(MESSAGE_CHECK_6, &Ships[wingman], enemy_sp, target)) {
		Player->allow_warn_timestamp = timestamp(min_delay(MESSAGE_CHECK_6));
		++Player->warn_count;
	}
}

// Only schedules praise. A nonzero praise_delay_timestamp means one is already waiting, so several
// kills in quick succession lead to a single praise and do not push it back.
void ship_maybe_praise_player(ship* deader_sp)
{
	if (Player == nullptr || Player_ship == nullptr || deader_sp == nullptr ||
	    limit_reached(MESSAGE_PRAISE, Player->praise_count) || !timestamp_elapsed(Player->allow_praise_timestamp) ||
	    player_is_traitor() || deader_sp->team == Player_ship->team || !type_praised(deader_sp) ||
	    Player->praise_delay_timestamp != 0) {
		return;
	}
	// The praise itself follows a moment later, from the player's pending praise.
	Player->praise_delay_timestamp = timestamp(util::Random::next(1000, 2000));
}

void ship_maybe_praise_self(ship* deader_sp, ship* killer_sp)
{
	if (Player == nullptr || (Game_mode & GM_MULTIPLAYER) || deader_sp == nullptr || killer_sp == nullptr ||
	    limit_reached(MESSAGE_PRAISE_SELF, Player->praise_self_count) ||
	    !timestamp_elapsed(Player->praise_self_timestamp)) {
		return;
	}
	// Hostility is required in both directions, so a kill where only one side attacks the other
	// earns no boast. The strict communications rule applies to the speaker.
	if (!iff_x_attacks_y(deader_sp->team, killer_sp->team) || !iff_x_attacks_y(killer_sp->team, deader_sp->team) ||
	    !from_starting_wing(killer_sp) || !type_praised(deader_sp) || !may_speak(killer_sp, true)) {
		return;
	}
	if (send(MESSAGE_PRAISE_SELF, killer_sp, deader_sp)) {
		Player->praise_self_timestamp = timestamp(min_delay(MESSAGE_PRAISE_SELF));
		++Player->praise_self_count;
	}
}

// Handles ships of the player's team other than player ships. AWACS ships branch off before the
// wing test, because their reports do not depend on being in the player's wing.
void ship_maybe_ask_for_help(ship* sp, ship* attacker)
{
	if (Player == nullptr || Player_ship == nullptr || sp == nullptr ||
	    limit_reached(MESSAGE_HELP, Player->ask_help_count) || !timestamp_elapsed(Player->allow_ask_help_timestamp) ||
	    sp->team != Player_ship->team || player_is_traitor() ||
	    Objects[sp->objnum].flags[Object::Object_Flags::Player_ship]) {
		return;
	}
	const ship_info& si = class_of(sp);
	if (si.flags[Ship::Info_Flags::Has_awacs]) {
		awacs_maybe_ask_for_help(sp, team_game() ? sp->team : -1);
		return;
	}
	if (!sp->flags[Ship::Ship_Flags::From_player_wing]) {
		return;
	}
	const object* objp = object_of(sp);
	const float max_shield = shield_get_max_strength(sp);
	// The hull test is strict, while the shield test includes equality. The max_shield guard
	// matters for that reason: a ship without shields would have 0 <= 0 and would look hurt at
	// full hull.
	const bool hurt = objp->hull_strength < si.ask_help_hull_percent * max_hull(sp) ||
	                  (max_shield > 0.0f && shield_get_strength(objp) <= si.ask_help_shield_percent * max_shield);
	if (!hurt || !si.is_fighter_bomber() || !may_speak(sp)) {
		return;
	}
	if (send(MESSAGE_HELP, sp, attacker)) {
		Player->allow_ask_help_timestamp = timestamp(min_delay(MESSAGE_HELP));
		++Player->ask_help_count;
		// Keeps a death scream from following the call for help at once; ship_scream does the same
		// in the other direction.
		push_out(Player->allow_scream_timestamp, HELP_AND_SCREAM_SPACING_MS);
	}
}

// Reports hull damage at two levels, each once per ship, and only in the campaign named below. A
// report that goes out uses up one of the player's help calls and restarts that cooldown.
void awacs_maybe_ask_for_help(ship* sp, int multi_team_filter)
{
	if (Player == nullptr || sp == nullptr || !(Game_mode & GM_CAMPAIGN_MODE) || stricmp(Campaign.filename, "vantor2") != 0) {
		return;
	}
	const object* objp = object_of(sp);
	// Masking with 5 leaves 0, 1, 4 or 5, so the levels lie at 25, 26, 29 or 30 percent and at 75,
	// 76, 79 or 80 percent of full hull.
	const float b = static_cast<float>(static_rand(sp->objnum) & 5);
	int type = MESSAGE_NONE;
	// The inner flag test stays nested on purpose of order: once under the lower level, a ship
	// that has already given that report must not fall through to the 75 percent one.
	if (objp->hull_strength < (0.25f + 0.01f * b) * max_hull(sp)) {
		if (!sp->awacs_warning_flag[Ship::Awacs_Warning_Flags::Warn_25]) {
			// Marked before sending, so a report that fails to go out is not repeated.
			sp->awacs_warning_flag.set(Ship::Awacs_Warning_Flags::Warn_25);
			type = MESSAGE_AWACS_25;
		}
	} else if (objp->hull_strength < (0.75f + 0.01f * b) * max_hull(sp) &&
	           !sp->awacs_warning_flag[Ship::Awacs_Warning_Flags::Warn_75]) {
		sp->awacs_warning_flag.set(Ship::Awacs_Warning_Flags::Warn_75);
		type = MESSAGE_AWACS_75;
	}
	if (type != MESSAGE_NONE && message_send_builtin(type, sp, nullptr, -1, multi_team_filter)) {
		Player->allow_ask_help_timestamp = timestamp(min_delay(MESSAGE_HELP));
		++Player->ask_help_count;
	}
}

void ship_maybe_lament()
{
	// Speaks in about one of four calls, and only in single player. There is no count or cooldown
	// here.
	if (Player == nullptr || (Game_mode & GM_MULTIPLAYER) || util::Random::next(4) != 0) {
		return;
	}
	const int wingman = ship_get_random_player_wing_ship(SHIP_GET_UNSILENCED);
	if (wingman >= 0 && may_speak(&Ships[wingman])) {
		send(MESSAGE_PLAYER_DIED, &Ships[wingman], nullptr);
	}
}

void ship_maybe_scream(ship* sp)
{
	// No_death_scream wins even when Always_death_scream is also set.
	if (Player == nullptr || sp == nullptr || sp->flags[Ship::Ship_Flags::No_death_scream]) {
		return;
	}
	// An always-screaming ship skips the cooldown, count, wing and team tests. The fewer-checks
	// profile flag drops the last three but still keeps the cooldown.
	if (!sp->flags[Ship::Ship_Flags::Always_death_scream]) {
		if (!timestamp_elapsed(Player->allow_scream_timestamp)) {
			return;
		}
		if (!The_mission.ai_profile()->flags[AI::Profile_Flags::Perform_fewer_scream_checks] &&
		    (!sp->flags[Ship::Ship_Flags::From_player_wing] || limit_reached(MESSAGE_WINGMAN_SCREAM, Player->scream_count) ||
		     Player_ship == nullptr || sp->team != Player_ship->team)) {
			return;
		}
	}
	ship_scream(sp);
}

// Applies the speaking rules but no limits, so a direct call can scream during the cooldown; the
// limits are in ship_maybe_scream.
void ship_scream(ship* sp)
{
	if (Player == nullptr || sp == nullptr || !may_speak(sp, false, true)) {
		return;
	}
	// Marked even when the message does not go out, so the ship is not asked twice.
	sp->flags.set(Ship::Ship_Flags::Ship_has_screamed);
	if (send(MESSAGE_WINGMAN_SCREAM, sp, nullptr)) {
		Player->allow_scream_timestamp = timestamp(min_delay(MESSAGE_WINGMAN_SCREAM));
		++Player->scream_count;
		push_out(Player->allow_ask_help_timestamp, HELP_AND_SCREAM_SPACING_MS);
	}
}

// Each ship complains once at most, and not while docked. The message also starts the shared
// repair timer, so rearm requests from other ships wait 240 seconds after it.
void ship_maybe_tell_about_low_ammo(ship* sp)
{
	if (Player == nullptr || sp == nullptr || !timestamp_elapsed(Player->request_repair_timestamp) ||
	    !timestamp_elapsed(Player->allow_ammo_timestamp) || player_is_traitor() || !may_speak(sp) ||
	    object_is_docked(object_of(sp)) || sp->ammo_low_complaint_count > 0 ||
	    Player->low_ammo_complaint_count > MAX_LOW_AMMO_COMPLAINTS || !ballistic_bank_low(sp)) {
		return;
	}
	if (send(MESSAGE_PRIMARIES_LOW, sp, nullptr)) {
		Player->allow_ammo_timestamp = timestamp(LOW_AMMO_SPACING_MS);
		Player->request_repair_timestamp = timestamp(REPAIR_REQUEST_SPACING_MS);
		++sp->ammo_low_complaint_count;
		++Player->low_ammo_complaint_count;
	}
}

void ship_maybe_tell_about_rearm(ship* sp)
{
	if (Player == nullptr || sp == nullptr || !timestamp_elapsed(Player->request_repair_timestamp) ||
	    player_is_traitor() || !may_speak(sp)) {
		return;
	}
	int type = MESSAGE_NONE;
	// The order sets the priority: a badly damaged or disabled ship asks for repair even when its
	// banks are low too, and primaries come before secondaries.
	if (object_of(sp)->hull_strength < REPAIR_HULL * max_hull(sp) || sp->flags[Ship::Ship_Flags::Disabled]) {
		type = MESSAGE_REPAIR_REQUEST;
	} else if (ballistic_bank_low(sp)) {
		type = MESSAGE_REARM_PRIMARIES;
	} else if (secondary_bank_low(sp)) {
		type = MESSAGE_REARM_REQUEST;
	}
	if (type != MESSAGE_NONE && send(type, sp, nullptr)) {
		Player->request_repair_timestamp = timestamp(REPAIR_REQUEST_SPACING_MS);
	}
}
