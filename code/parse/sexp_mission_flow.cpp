// Operators with which a mission ends itself or the campaign, changes its debriefing, rewards the
// player and unlocks classes and intelligence for the rest of the campaign; and the queries on the
// player's game: skill level, promotion and medal, cheats and language.

#include "ai/ai.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/key.h"
#include "localization/localize.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "missionui/redalert.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "starfield/supernova.h"
#include "stats/medals.h"
#include "stats/scoring.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

// An optional boolean argument; moves n on to the next one.
bool optional_true(int& n, bool fallback)
{
	// A missing argument leaves n negative, so the calls that follow return their fallbacks as
	// well.
	if (n < 0) {
		return fallback;
	}
	const bool value = is_sexp_true(n);
	n = CDR_or_none(n);
	return value;
}

// False when there is no player ship, so callers need not check for one.
bool player_is_dying()
{
	return Player_ship != nullptr && Player_ship->flags[Ship::Ship_Flags::Dying];
}

bool in_campaign()
{
	return (Game_mode & GM_CAMPAIGN_MODE) != 0;
}

// ---- Ending the mission and the campaign ---------------------------------------------------------

int op_end_mission(int n, int, int)
{
	// The three flags are read in argument order, since each call moves n on. With no arguments
	// the mission ends even if the player is dying, and goes to the debriefing.
	const bool even_if_dead = optional_true(n, true);
	const bool to_mainhall = optional_true(n, false);
	const bool mainhall_after_debrief = optional_true(n, false);
	if (!even_if_dead && player_is_dying()) {
		return SEXP_TRUE;
	}
	// Written on both paths, so a true value left by an earlier setting does not survive a call
	// that leaves the argument out.
	The_mission.flags.set(Mission::Mission_Flags::End_to_mainhall, mainhall_after_debrief);
	// The direct way to the main hall is for single-player only; a multiplayer game goes to the
	// debriefing even when the flag is true.
	if (to_mainhall && !(Game_mode & GM_MULTIPLAYER)) {
		gameseq_post_event(GS_EVENT_END_GAME);
	} else {
		send_debrief_event();
	}
	// Reached only when the mission really ends; the early return for a dying player skips it.
	Current_sexp_network_packet.do_callback();
	return SEXP_TRUE;
}

int op_force_jump(int, int, int)
{
	// Both glide flags are cleared before the jump is requested, so the ship does not go into it
	// still gliding.
	if (Player_obj != nullptr) {
		Player_obj->phys_info.flags &= ~(PHYS_GLIDING | PHYS_FORCE_GLIDE);
	}
	if (Game_mode & GM_MULTIPLAYER) {
		multi_handle_end_mission_request();
	} else {
		gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_START_FORCED);
	}
	return SEXP_TRUE;
}

int op_end_campaign(int n, int, int)
{
	if (!in_campaign()) {
		return SEXP_TRUE;
	}
	// The argument matters only while the player is dying: a false value then keeps the campaign
	// going. Without an argument the campaign ends regardless.
	if (n >= 0 && !is_sexp_true(n) && player_is_dying()) {
		return SEXP_TRUE;
	}
	if (supernova_active()) {
		// The supernova's own sequence ends the campaign when it is over.
		Campaign_ending_via_supernova = 1;
	} else {
		gameseq_post_event(GS_EVENT_END_CAMPAIGN);
	}
	return SEXP_TRUE;
}

int op_red_alert(int, int, int)
{
	red_alert_start_mission();
	Current_sexp_network_packet.do_callback();
	return SEXP_TRUE;
}

// ---- Goals and the debriefing ---------------------------------------------------------------------

int op_change_goal_validity(int n, int op_node, int)
{
	// One handler serves both operators, and the operator node decides whether goals become valid
	// or invalid.
	const bool valid = get_operator_const(op_node) == OP_VALIDATE_GOAL;
	for (; n >= 0; n = CDR_or_none(n)) {
		const char* name = CTEXT(n);
		// Names are checked one at a time, so an unknown goal gives a warning and the rest of the
		// list is still handled.
		if (mission_goal_lookup(name) < 0) {
			Warning(LOCATION, "Could not find goal '%s' in %s", name, valid ? "validate-goal" : "invalidate-goal");
			continue;
		}
		mission_goal_mark_valid(name, valid);
	}
	return SEXP_TRUE;
}

int op_set_debriefing_toggled(int n, int, int)
{
	The_mission.flags.set(Mission::Mission_Flags::Toggle_debriefing, is_sexp_true(n));
	return SEXP_TRUE;
}

int op_set_debriefing_persona(int n, int, int)
{
	bool nan = false, forever = false;
	const int persona = eval_num(n, nan, forever);
	// A negative or unusable number leaves the current persona in place.
	if (!nan && !forever && persona >= 0) {
		The_mission.debriefing_persona = persona;
	}
	return SEXP_TRUE;
}

int op_set_traitor_override(int n, int, int)
{
	const char* name = CTEXT(n);
	The_mission.traitor_override = stricmp(name, "<none>") != 0 ? get_traitor_override_pointer(name) : nullptr;
	return SEXP_TRUE;
}

// ---- Rewards -----------------------------------------------------------------------------------------

int op_grant_promotion(int, int, int)
{
	// Works only in a single-player campaign. It just raises the flag that
	// op_was_promotion_granted() reads.
	if ((Game_mode & GM_MULTIPLAYER) || !in_campaign() || Player == nullptr) {
		return SEXP_TRUE;
	}
	Player->flags |= PLAYER_FLAGS_PROMOTED;
	return SEXP_TRUE;
}

// Position in Medals, ignoring case, or -1 for an unknown name.
int medal_index(const char* name)
{
	for (size_t i = 0; i < Medals.size(); ++i) {
		if (!stricmp(Medals[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int op_grant_medal(int n, int, int)
{
	// Single-player needs a campaign; multiplayer is accepted with or without one.
	if (!(Game_mode & GM_MULTIPLAYER) && !in_campaign()) {
		return SEXP_TRUE;
	}
	if (Player == nullptr) {
		return SEXP_TRUE;
	}
	const char* name = CTEXT(n);
	const int earned = Player->stats.m_medal_earned;
	// Only a warning: the mission keeps one medal, and the newer replaces the older. As the new
	// name is checked afterwards, an unknown one can give this warning and still leave the old
	// medal in place.
	if (earned >= 0 && earned < static_cast<int>(Medals.size())) {
		Warning(LOCATION, "Cannot grant more than one medal per mission!  New medal '%s' will replace old medal '%s'!",
		        name, Medals[static_cast<size_t>(earned)].name);
	}
	const int medal = medal_index(name);
	if (medal < 0) {
		Warning(LOCATION, "Medal '%s' does not exist in grant-medal", name);
		return SEXP_TRUE;
	}
	Player->stats.m_medal_earned = medal;
	if (Game_mode & GM_MULTIPLAYER) {
		// In multiplayer each connected player receives the same medal, not just the local one.
		for (auto& np : Net_players) {
			if ((np.flags & NETINFO_FLAG_CONNECTED) && np.m_player != nullptr) {
				np.m_player->stats.m_medal_earned = medal;
			}
		}
	}
	return SEXP_TRUE;
}

int op_allow_class(int n, int op_node, int)
{
	if (!in_campaign()) {
		return SEXP_TRUE;
	}
	const bool ship_class = get_operator_const(op_node) == OP_ALLOW_SHIP;
	const char* name = CTEXT(n);
	const int index = ship_class ? ship_info_lookup(name) : weapon_info_lookup(name);
	if (index < 0) {
		Warning(LOCATION, "%s class '%s' does not exist in %s", ship_class ? "Ship" : "Weapon", name,
		        ship_class ? "allow-ship" : "allow-weapon");
		return SEXP_TRUE;
	}
	// The first argument gives the kind of class, 1 for a ship and 2 for a weapon, because the
	// index alone could belong to either table.
	mission_campaign_save_persistent(ship_class ? 1 : 2, index);
	return SEXP_TRUE;
}

// ---- The tech room -----------------------------------------------------------------------------------

int op_tech_add_ships(int n, int, int)
{
	if (!in_campaign()) {
		return SEXP_TRUE;
	}
	// Ships have separate tech room flags for single-player and multiplayer pilots, so the pilot's
	// kind picks the flag. Weapons below have one flag for both.
	const bool multi_pilot = Player != nullptr && (Player->flags & PLAYER_FLAGS_IS_MULTI);
	for (; n >= 0; n = CDR_or_none(n)) {
		const int index = ship_info_lookup(CTEXT(n));
		if (index < 0) {
			Warning(LOCATION, "In tech-add-ship, ship class \"%s\" invalid", CTEXT(n));
			// An unknown class is skipped and the rest of the list is still added.
			continue;
		}
		Ship_info[static_cast<size_t>(index)].flags.set(multi_pilot ? Ship::Info_Flags::In_tech_database_m
		                                                            : Ship::Info_Flags::In_tech_database);
	}
	return SEXP_TRUE;
}

int op_tech_add_weapons(int n, int, int)
{
	if (!in_campaign()) {
		return SEXP_TRUE;
	}
	for (; n >= 0; n = CDR_or_none(n)) {
		const int index = weapon_info_lookup(CTEXT(n));
		if (index < 0) {
			Warning(LOCATION, "In tech-add-weapon, weapon class \"%s\" invalid", CTEXT(n));
			continue;
		}
		Weapon_info[static_cast<size_t>(index)].wi_flags.set(Weapon::Info_Flags::In_tech_database);
	}
	return SEXP_TRUE;
}

int op_tech_toggle_intel(int n, int op_node, int)
{
	if (!in_campaign()) {
		return SEXP_TRUE;
	}
	const int op = get_operator_const(op_node);
	const bool add = op == OP_TECH_ADD_INTEL || op == OP_TECH_ADD_INTEL_XSTR;
	// The XSTR forms list pairs of name and id, so "A", 12, "B", 34 names two entries; the plain
	// forms list names alone. The id is used only in the warning.
	const bool xstr = op == OP_TECH_ADD_INTEL_XSTR || op == OP_TECH_REMOVE_INTEL_XSTR;
	const char* verb = add ? "add" : "remove";
	while (n >= 0) {
		// The literal texts: an entry name is a table key, never a variable's value.
		const char* name = Sexp_nodes[n].text;
		// n moves on before the lookup, so the "continue" for an unknown entry reaches the next
		// one instead of repeating the same name forever.
		n = CDR_or_none(n);
		int id = -1;
		if (xstr) {
			// A last name without its id is ignored.
			if (n < 0) {
				break;
			}
			id = atoi(Sexp_nodes[n].text);
			n = CDR_or_none(n);
		}
		const int index = intel_info_lookup(name);
		if (index < 0) {
			if (xstr) {
				Warning(LOCATION, "In tech-%s-intel-xstr, entry XSTR(\"%s\", %d) invalid", verb, name, id);
			} else {
				Warning(LOCATION, "In tech-%s-intel, entry \"%s\" invalid", verb, name);
			}
			continue;
		}
		int& flags = Intel_info[static_cast<size_t>(index)].flags;
		// Only the tech room bit changes and other flags are kept. Adding an entry twice, or
		// removing one that is not there, changes nothing.
		flags = add ? (flags | IIF_IN_TECH_DATABASE) : (flags & ~IIF_IN_TECH_DATABASE);
	}
	return SEXP_TRUE;
}

int op_tech_reset_to_default(int, int, int)
{
	if (in_campaign()) {
		tech_reset_to_default();
	}
	return SEXP_TRUE;
}

// ---- Queries on the player's game ----------------------------------------------------------------

int op_skill_level_at_least(int n, int, int)
{
	const char* name = CTEXT(n);
	// The name's position is its rank: if it is level 2, game levels 2 and above answer true. An
	// unknown name answers false.
	for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
		if (!stricmp(name, Skill_level_names(i, 0))) {
			return Game_skill_level >= i ? SEXP_TRUE : SEXP_FALSE;
		}
	}
	return SEXP_FALSE;
}

int op_was_promotion_granted(int, int, int)
{
	return Player != nullptr && (Player->flags & PLAYER_FLAGS_PROMOTED) ? SEXP_TRUE : SEXP_FALSE;
}

int op_was_medal_granted(int n, int, int)
{
	if (Player == nullptr) {
		return SEXP_FALSE;
	}
	const int earned = Player->stats.m_medal_earned;
	// Without an argument the question is whether any medal was earned, which a non-negative index
	// shows.
	if (n < 0) {
		return earned >= 0 ? SEXP_TRUE : SEXP_FALSE;
	}
	const int medal = medal_index(CTEXT(n));
	// The test for a non-negative index matters: an unknown name gives -1, which would otherwise
	// equal the -1 of a player without a medal and answer true.
	return medal >= 0 && medal == earned ? SEXP_TRUE : SEXP_FALSE;
}

int op_player_is_cheating(int, int, int)
{
	// Enabled cheats give a settled answer, while "not cheating" is a plain false, as cheats may
	// still be turned on later in the mission.
	return Cheats_enabled ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

int op_used_cheat(int n, int, int)
{
	if (CheatUsed.empty()) {
		return SEXP_KNOWN_FALSE;
	}
	// Another cheat may still follow the last one used.
	return CheatUsed == CTEXT(n) ? SEXP_KNOWN_TRUE : SEXP_UNKNOWN;
}

int op_is_language(int n, int, int)
{
	const int lang = lcl_get_current_lang_index();
	// The index is checked first because it is used directly to read Lcl_languages; with no valid
	// language every name answers false.
	if (lang < 0 || lang >= static_cast<int>(Lcl_languages.size())) {
		return SEXP_KNOWN_FALSE;
	}
	return !stricmp(CTEXT(n), Lcl_languages[static_cast<size_t>(lang)].lang_name) ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
}

using row = sexp_operator_row;
// Operators that share a handler must be ones the handler tells apart through its operator node,
// as the goal, class and intelligence handlers do. A new operator on such a handler needs its own
// case there.
constexpr row Rows[] = {
	{OP_END_MISSION, op_end_mission},
	{OP_FORCE_JUMP, op_force_jump},
	{OP_END_CAMPAIGN, op_end_campaign},
	{OP_RED_ALERT, op_red_alert},
	{OP_VALIDATE_GOAL, op_change_goal_validity},
	{OP_INVALIDATE_GOAL, op_change_goal_validity},
	{OP_SET_DEBRIEFING_TOGGLED, op_set_debriefing_toggled},
	{OP_SET_DEBRIEFING_PERSONA, op_set_debriefing_persona},
	{OP_SET_TRAITOR_OVERRIDE, op_set_traitor_override},
	{OP_GRANT_PROMOTION, op_grant_promotion},
	{OP_GRANT_MEDAL, op_grant_medal},
	{OP_ALLOW_SHIP, op_allow_class},
	{OP_ALLOW_WEAPON, op_allow_class},
	{OP_TECH_ADD_SHIPS, op_tech_add_ships},
	{OP_TECH_ADD_WEAPONS, op_tech_add_weapons},
	{OP_TECH_ADD_INTEL, op_tech_toggle_intel},
	{OP_TECH_REMOVE_INTEL, op_tech_toggle_intel},
	{OP_TECH_ADD_INTEL_XSTR, op_tech_toggle_intel},
	{OP_TECH_REMOVE_INTEL_XSTR, op_tech_toggle_intel},
	{OP_TECH_RESET_TO_DEFAULT, op_tech_reset_to_default},
	{OP_SKILL_LEVEL_AT_LEAST, op_skill_level_at_least},
	{OP_WAS_PROMOTION_GRANTED, op_was_promotion_granted},
	{OP_WAS_MEDAL_GRANTED, op_was_medal_granted},
	{OP_PLAYER_IS_CHEATING, op_player_is_cheating},
	{OP_USED_CHEAT, op_used_cheat},
	{OP_IS_LANGUAGE, op_is_language},
};

// Evaluated for its side effect during static initialization. Initialization order across source
// files is not fixed, so installing must not depend on globals that another file sets up
// dynamically.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// The client's side of "end-mission": the server has ended the mission for everyone.
void multi_sexp_end_mission()
{
	// The flag is raised before the handler runs, so it is already set during that call. The
	// handler is the one op_force_jump() uses in multiplayer, where the flag is left alone.
	Multi_sexp_end_mission_pending = true;
	multi_handle_end_mission_request();
}

// Counterpart of op_red_alert(): it starts the same red alert but does no packet callback.
void multi_sexp_red_alert()
{
	red_alert_start_mission();
}
