// The player's records and a ship's state as formulas read them, targeting hotkeys, removal of
// weapons and debris (replayed on clients), random subsystem damage, the supernova and the
// selected weapon banks.

#include <algorithm>
#include <vector>

#include "debris/debris.h"
#include "hud/hudtarget.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"
#include "starfield/supernova.h"
#include "weapon/weapon.h"

namespace {

// Answers formula operators about player statistics, respawns, tags, hotkeys and selected banks,
// and carries out those that change hotkeys, respawn counts, subsystem strength or the supernova,
// or clear weapons and debris. A table near the end binds operator codes to handlers at program
// start; a handler bound to several codes reads its operator node to learn which one it is
// serving. Handlers walk their arguments as linked nodes, where a negative node marks the end.
// Respawn changes and clearing also write a network packet, which the two functions after the
// table read back in the same order to repeat the change.
ship* present_ship(int node)
{
	const int shipnum = node >= 0 ? eval_ship(node) : -1;
	return shipnum >= 0 ? &Ships[shipnum] : nullptr;
}

bool in_multiplayer()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

// The parse object index is used only after has_p_objp() has confirmed it, so callers may pass
// null or an entry that has no parse object.
bool is_player_start(const ship_registry_entry* e)
{
	return e != nullptr && e->has_p_objp() &&
	       Parse_objects[static_cast<size_t>(e->pobj_num)].flags[Mission::Parse_Object_Flags::OF_Player_start];
}

// Looks first for a player record behind the ship and reads the statistic from it. Failing that,
// it falls back to the mission log and the parse object, which can answer deaths and respawns in
// multiplayer; the other statistics are then 0.
int op_player_data(int node, int op_node, int)
{
	const int op = get_operator_const(op_node);
	int np_index = -1;
	const player* p = get_player_from_ship_node(node, true, &np_index);
	if (p != nullptr) {
		switch (op) {
		case OP_NUM_KILLS:
			return p->stats.m_kill_count_ok;
		case OP_NUM_ASSISTS:
			return p->stats.m_assists;
		case OP_SHIP_SCORE:
			return p->stats.m_score;
		case OP_SHIP_DEATHS:
			return p->stats.m_player_deaths;
		case OP_RESPAWNS_LEFT: {
			// Single-player missions and dogfights report 0 before the allowance is even looked
			// at.
			if (!in_multiplayer() || (Netgame.type_flags & NG_TYPE_DOGFIGHT)) {
				return 0;
			}
			// Deaths are taken off the game's allowance, so an allowance of 3 with 2 deaths leaves
			// 1. A player who is respawning at this moment gets one added back, which makes it 2.
			int left = static_cast<int>(Netgame.respawn) - p->stats.m_player_deaths;
			if (np_index >= 0 && np_index < MAX_PLAYERS && (Net_players[np_index].flags & NETINFO_FLAG_RESPAWNING)) {
				++left;
			}
			return left;
		}
		default:
			Error(LOCATION, "return-player-data was called with invalid type %d on node %d!", op, node);
			return 0;
		}
	}
	// A player waiting in a network game still has a record of sorts in the log and parse object.
	const ship_registry_entry* e = ship_registry_get(CTEXT(node));
	if (in_multiplayer() && is_player_start(e)) {
		if (op == OP_SHIP_DEATHS) {
			// The log keeps destruction and self-destruction as separate kinds of entry, so a ship
			// with one of each counts as 2 deaths.
			return mission_log_get_count(LOG_SHIP_DESTROYED, e->name, nullptr) +
			       mission_log_get_count(LOG_SELF_DESTRUCTED, e->name, nullptr);
		}
		if (op == OP_RESPAWNS_LEFT) {
			// Both operands are made signed before the subtraction. In unsigned arithmetic a count
			// above the allowance would wrap to a huge number instead of going negative.
			return static_cast<int>(Netgame.respawn) -
			       static_cast<int>(Parse_objects[static_cast<size_t>(e->pobj_num)].respawn_count);
		}
	}
	return 0;
}

int kills_of_class(const player* p, size_t sclass)
{
	// A class beyond the end of the kill table counts as 0 rather than being read from outside it.
	return sclass < p->stats.m_okKills.size() ? p->stats.m_okKills[sclass] : 0;
}

// Adds up the player's kills over the ship classes whose type matches the named one. The combined
// fighter and bomber name is handled apart: type stays -1 and both types are compared instead. An
// unknown type name gives 0.
int op_num_type_kills(int node, int, int)
{
	const player* p = get_player_from_ship_node(node, true);
	if (p == nullptr) {
		return 0;
	}
	const char* type_name = CTEXT(CDR_or_none(node));
	const bool fighter_bomber = Fighter_bomber_valid && !stricmp(type_name, Fighter_bomber_type_name);
	const int type = fighter_bomber ? -1 : ship_type_name_lookup(type_name);
	if (!fighter_bomber && type < 0) {
		return 0;
	}
	const int fighter = ship_type_name_lookup("fighter");
	const int bomber = ship_type_name_lookup("bomber");
	int total = 0;
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		const int general = Ship_info[i].class_type;
		// If "fighter" or "bomber" were not defined, its lookup would give a negative number and
		// could equal that of a class without a type; requiring general to be non-negative keeps
		// such classes out. In the other branch type is already known to be non-negative.
		const bool counts = fighter_bomber ? (general >= 0 && (general == fighter || general == bomber)) : general == type;
		if (counts) {
			total += kills_of_class(p, i);
		}
	}
	return total;
}

int op_num_class_kills(int node, int, int)
{
	const player* p = get_player_from_ship_node(node, true);
	if (p == nullptr) {
		return 0;
	}
	const int sclass = ship_info_lookup(CTEXT(CDR_or_none(node)));
	return sclass < 0 ? 0 : kills_of_class(p, static_cast<size_t>(sclass));
}

// True when the ships listed after the flag have players behind them; the first one that does not
// ends the walk with false. With the flag set, a single-player game where Player_use_ai is on also
// gives false. An empty list gives true.
int op_is_player(int node, int, int)
{
	const bool ai_is_not_player = is_sexp_true(node);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		if (get_player_from_ship_node(n, true) == nullptr) {
			return SEXP_FALSE;
		}
		if (!in_multiplayer() && ai_is_not_player && Player_use_ai) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

// A ship that has yet to arrive gives SEXP_NAN, because the answer can still come, while one that
// has left gives SEXP_NAN_FOREVER.
int op_is_tagged(int node, int, int)
{
	const ship_registry_entry* e = ship_registry_get(CTEXT(node));
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT || e->status == ShipStatus::INVALID) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::EXITED || !e->has_objp()) {
		return SEXP_NAN_FOREVER;
	}
	return ship_is_tagged(e->objp()) ? SEXP_TRUE : SEXP_FALSE;
}

// Stores the count in the parse objects of the named ships and sends it on. It is the number
// op_player_data subtracts from Netgame.respawn for a waiting player, so with an allowance of 5,
// storing 2 leaves 3. Single-player games and unavailable numbers change nothing.
int op_set_respawns(int node, int, int)
{
	if (!in_multiplayer()) {
		return SEXP_TRUE;
	}
	bool nan = false, forever = false;
	const int count = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	Current_sexp_network_packet.start_callback();
	// The count goes first and the ships follow, which is the order multi_sexp_set_respawns reads
	// them in. Both sides have to change together.
	Current_sexp_network_packet.send_int(count);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = ship_registry_get(CTEXT(n));
		if (e == nullptr || !e->has_p_objp()) {
			continue;
		}
		p_object* pobj = &Parse_objects[static_cast<size_t>(e->pobj_num)];
		pobj->respawn_count = static_cast<uint>(count);
		Current_sexp_network_packet.send_parse_object(pobj);
	}
	Current_sexp_network_packet.end_callback();
	return SEXP_TRUE;
}

// Gives the hotkey stored on the ship or wing that the name resolves to, and -1 when it resolves
// to neither.
int op_get_hotkey(int node, int, int)
{
	object_ship_wing_point_team oswpt;
	eval_object_ship_wing_point_team(&oswpt, node);
	if (oswpt.type == oswpt_type::SHIP && oswpt.has_shipp()) {
		return oswpt.shipp()->hotkey;
	}
	if (oswpt.type == oswpt_type::WING && oswpt.has_wingp()) {
		return oswpt.wingp()->hotkey;
	}
	return -1;
}

void toggle_hotkey(ship* shipp, int key, bool add)
{
	// The call is made only when the ship's state differs from the wanted one: adding key 3 to a
	// ship already on 3, or removing 3 from a ship on 5, does nothing.
	if ((shipp->hotkey == key) != add) {
		hud_target_hotkey_add_remove(key, &Objects[static_cast<size_t>(shipp->objnum)], HOTKEY_USER_ADDED);
	}
}

// A wing is expanded into its current ships, so the key is handled ship by ship. A key outside 0
// to MAX_KEYED_TARGETS - 1 leaves the operator without effect.
int op_add_remove_hotkey(int node, int, int)
{
	const bool add = is_sexp_true(node);
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	const int key = eval_num(node, nan, forever);
	if (nan || forever || key < 0 || key >= MAX_KEYED_TARGETS) {
		return SEXP_TRUE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		object_ship_wing_point_team oswpt;
		eval_object_ship_wing_point_team(&oswpt, n);
		if (oswpt.type == oswpt_type::SHIP && oswpt.has_shipp()) {
			toggle_hotkey(oswpt.shipp(), key, add);
		} else if (oswpt.type == oswpt_type::WING && oswpt.has_wingp()) {
			const wing* w = oswpt.wingp();
			for (int i = 0; i < w->current_count && i < MAX_SHIPS_PER_WING; ++i) {
				if (w->ship_index[i] >= 0) {
					toggle_hotkey(&Ships[w->ship_index[i]], key, add);
				}
			}
		}
	}
	return SEXP_TRUE;
}

// Shared by the operator and its network replay. A negative class_index matches whatever the class
// is. Matches are flagged Should_be_dead instead of being deleted here, so the list stays intact
// while it is walked.
void clear_weapons_or_debris(int class_index, bool weapons)
{
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		bool match = false;
		if (weapons && objp->type == OBJ_WEAPON) {
			match = class_index < 0 || Weapons[objp->instance].weapon_info_index == class_index;
		} else if (!weapons && objp->type == OBJ_DEBRIS) {
			// The instance is checked against Debris because the class comparison indexes that
			// array; with no class asked for, the short circuit skips the lookup.
			match = class_index < 0 || (objp->instance >= 0 && static_cast<size_t>(objp->instance) < Debris.size() &&
			                            Debris[static_cast<size_t>(objp->instance)].ship_info_index == class_index);
		}
		if (match) {
			objp->flags.set(Object::Object_Flags::Should_be_dead);
		}
	}
}

int op_clear_weapons_or_debris(int node, int op_node, int)
{
	const bool weapons = get_operator_const(op_node) == OP_CLEAR_WEAPONS;
	// -1 stands for no class filter. An unknown name leaves the same -1, so after the warning the
	// whole kind is cleared, as the warning text says.
	int class_index = -1;
	if (node >= 0) {
		class_index = weapons ? weapon_info_lookup(CTEXT(node)) : ship_info_lookup(CTEXT(node));
		if (class_index < 0) {
			Warning(LOCATION,
			        weapons ? "Clear-weapons attempted to remove %s. Weapon class not found. Clear-weapons will remove "
			                  "all weapons currently in the mission\n"
			                : "Clear-debris attempted to remove %s. Ship class not found. Clear-debris will remove all "
			                  "debris currently in the mission\n",
			        CTEXT(node));
		}
	}
	clear_weapons_or_debris(class_index, weapons);
	Current_sexp_network_packet.start_callback();
	// The packet carries the class but not whether weapons or debris are meant; the replay learns
	// that from its op argument.
	Current_sexp_network_packet.send_int(class_index);
	Current_sexp_network_packet.end_callback();
	return SEXP_TRUE;
}

// Gives a ship's subsystems random strengths within a range, except those named after it.
// eval_nums moves node on to the first name, which the exclusion loop relies on.
int op_subsys_set_random(int node, int, int)
{
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int low = 0, high = 0;
	eval_nums(node, nan, forever, low, high);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// The range is narrowed before it is checked: 20 to 150 becomes 20 to 100 and is used, while
	// 120 to 150 becomes 120 to 100 and is refused.
	low = std::max(low, 0);
	high = std::min(high, 100);
	if (high < low) {
		Warning(LOCATION, "subsys-set-random was passed an invalid range (%d ... %d)!", low, high);
		return SEXP_TRUE;
	}
	const int count = static_cast<int>(Ship_info[static_cast<size_t>(shipp->ship_info_index)].n_subsystems);
	// One mark per subsystem index lets the names be resolved before a strength changes. A
	// repeated name sets the same mark twice, and a name that matches nothing is dropped.
	std::vector<bool> excluded(static_cast<size_t>(std::max(count, 0)), false);
	for (; node >= 0; node = CDR_or_none(node)) {
		const int index = ship_find_subsys(shipp, CTEXT(node));
		if (index >= 0 && index < count) {
			excluded[static_cast<size_t>(index)] = true;
		}
	}
	for (int i = 0; i < count; ++i) {
		if (excluded[static_cast<size_t>(i)]) {
			continue;
		}
		ship_subsys* ss = ship_get_indexed_subsys(shipp, i);
		if (ss == nullptr) {
			nprintf(("Warning", "Nonexistent subsystem for index %d on ship %s for subsys set random\n", i,
			         shipp->ship_name));
			continue;
		}
		set_subsys_strength_and_maybe_ancestors(shipp, ss, rand_internal(low, high), -1, -1, true, true);
	}
	// Recomputed once after the loop, since the individual strengths have just been changed.
	ship_recalc_subsys_strength(shipp);
	return SEXP_TRUE;
}

int op_supernova_start(int node, int, int)
{
	bool nan = false, forever = false;
	const int seconds = eval_num(node, nan, forever);
	if (!nan && !forever) {
		supernova_start(seconds);
	}
	return SEXP_TRUE;
}

int op_supernova_stop(int, int, int)
{
	supernova_stop();
	return SEXP_TRUE;
}

int op_get_supernova_stage(int, int, int)
{
	return supernova_stage();
}

// Bank numbers count from 0. One that can no longer become available gives SEXP_KNOWN_FALSE, while
// one that is merely unavailable now gives a plain false.
int op_is_weapon_selected(int node, int op_node, int)
{
	const bool primary = get_operator_const(op_node) == OP_IS_PRIMARY_SELECTED;
	const ship_registry_entry* e = ship_registry_get(CTEXT(node));
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT || e->status == ShipStatus::INVALID) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::EXITED || !e->has_shipp()) {
		return SEXP_NAN_FOREVER;
	}
	bool nan = false, forever = false;
	const int bank = eval_num(CDR_or_none(node), nan, forever);
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (nan) {
		return SEXP_FALSE;
	}
	const ship* shipp = e->shipp();
	const ship_weapon& sw = shipp->weapons;
	if (primary) {
		if (bank < 0 || bank >= sw.num_primary_banks) {
			return SEXP_FALSE;
		}
		// With linked primaries each existing bank counts as selected: with two banks and current
		// bank 0, asking for 1 gives true, but 2 has already failed the range test above.
		return (bank == sw.current_primary_bank || shipp->flags[Ship::Ship_Flags::Primary_linked]) ? SEXP_TRUE
		                                                                                            : SEXP_FALSE;
	}
	return bank >= 0 && bank < sw.num_secondary_banks && bank == sw.current_secondary_bank ? SEXP_TRUE : SEXP_FALSE;
}

using row = sexp_operator_row;
// A shared handler picks its behaviour from the operator code, so a new row may need a change
// inside the handler too; op_player_data, for one, raises an error for a code it has no case for.
constexpr row Rows[] = {
	{OP_NUM_KILLS, op_player_data},
	{OP_NUM_ASSISTS, op_player_data},
	{OP_SHIP_SCORE, op_player_data},
	{OP_SHIP_DEATHS, op_player_data},
	{OP_RESPAWNS_LEFT, op_player_data},
	{OP_NUM_TYPE_KILLS, op_num_type_kills},
	{OP_NUM_CLASS_KILLS, op_num_class_kills},
	{OP_IS_PLAYER, op_is_player},
	{OP_IS_TAGGED, op_is_tagged},
	{OP_SET_RESPAWNS, op_set_respawns},
	{OP_GET_HOTKEY, op_get_hotkey},
	{OP_ADD_REMOVE_HOTKEY, op_add_remove_hotkey},
	{OP_CLEAR_WEAPONS, op_clear_weapons_or_debris},
	{OP_CLEAR_DEBRIS, op_clear_weapons_or_debris},
	{OP_SUBSYS_SET_RANDOM, op_subsys_set_random},
	{OP_SUPERNOVA_START, op_supernova_start},
	{OP_SUPERNOVA_STOP, op_supernova_stop},
	{OP_GET_SUPERNOVA_STAGE, op_get_supernova_stage},
	{OP_IS_PRIMARY_SELECTED, op_is_weapon_selected},
	{OP_IS_SECONDARY_SELECTED, op_is_weapon_selected},
};

// Initialising this constant is what registers the table, during static initialisation. The value
// itself is not read, hence the attribute.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// Reads one count and then parse objects until the packet yields no more. If the count cannot be
// read, the rest of the entry is discarded so that its data is not taken for something else.
void multi_sexp_set_respawns()
{
	int count = 0;
	if (!Current_sexp_network_packet.get_int(count)) {
		Current_sexp_network_packet.discard_remaining_callback_data();
		return;
	}
	p_object* pobj = nullptr;
	while (Current_sexp_network_packet.get_parse_object(pobj)) {
		// A null object is skipped without ending the loop, so the ships after it still get their
		// count.
		if (pobj != nullptr) {
			pobj->respawn_count = static_cast<uint>(count);
		}
	}
}

// Repeats the clearing from a received packet. The op argument tells weapons from debris and so
// decides which class table limits the index; -1 is let through as the request without a class
// filter.
void multi_sexp_clear_weapons_or_debris(int op)
{
	const bool weapons = op == OP_CLEAR_WEAPONS;
	int class_index = -1;
	if (!Current_sexp_network_packet.get_int(class_index)) {
		class_index = -1;
	}
	const int classes = weapons ? static_cast<int>(Weapon_info.size()) : static_cast<int>(Ship_info.size());
	if (class_index < -1 || class_index >= classes) {
		Warning(LOCATION, "Received an invalid class %d in multi_sexp_clear_weapons_or_debris(); skipping the entry.",
		        class_index);
		Current_sexp_network_packet.discard_remaining_callback_data();
		return;
	}
	clear_weapons_or_debris(class_index, weapons);
}
