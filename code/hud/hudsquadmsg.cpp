// Player orders: which ships, wings and targets can be ordered, and giving the orders, rearm
// requests and reinforcement calls.

#include "hud/hudsquadmsg.h"

#include <algorithm>

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "ai/aigoals.h"
#include "ai/ailua.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hud_damage.h"
#include "hud/hudsquadmsg_multi_least.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"
#include "weapon/weapon.h"

// Orders pass through three stages here: tests of which ships, wings and targets may be used,
// translation of a command into an AI goal with a spoken reply, and a record in Squadmsg_history
// that missions can query. A command is an index into Player_orders, so hud_init_comm_orders must
// sort that table before any command number is used. The send functions turn a network client's
// order into a packet and carry it out elsewhere themselves, for the ship that ordering_ai finds.
// hud_squadmsg_server_order_allowed judges an order by the sending player's ship and team instead
// of the local menu state.
const TQX_set<size_t> default_messages = {1, 2, 3, 4, 5, 6, 7, 8, 15, 16};
// Command numbers allowed against a ship of another team than the ordering ship's. Number 13 is
// also in the friendly set, so it works on both sides.
const TQX_set<size_t> enemy_target_messages = {1, 2, 3, 5, 9, 13, 16};
const TQX_set<size_t> friendly_target_messages = {4, 13};
// The union of the enemy and friendly sets: orders that need a target.
// hud_squadmsg_is_target_order_valid accepts a non-script order missing from this set before it
// looks at any target, so a number added to a side's set must be added here too.
const TQX_set<size_t> target_messages = {1, 2, 3, 4, 5, 9, 13, 16};

// Filled by hud_init_comm_orders; the entries are empty strings until then.
TQX_string Comm_order_types[NUM_COMM_ORDER_TYPES];

// Entries are appended in the order given. hud_update_last_order completes the back entry, so
// nothing may be pushed between adding an order and updating it.
TQX_vector<squadmsg_history> Squadmsg_history;

namespace {

// Script enumeration values of the orders 1..16, then the one of every other order.
constexpr int Squad_message_enum_first = 193;
// Follows directly on the numbered orders: 193 + 16 = 209.
constexpr int Squad_message_enum_lua = 209;
// The one result of hud_communications_state that lets a ship take orders when the AI profile
// checks communications.
constexpr int Comms_working = 3;
// The arrival formula's value when it is known never to become true.
constexpr int Known_false = SEXP_KNOWN_FALSE;

bool is_multi()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

// Needs a ship with a valid class index; the index is used unchecked.
ship_info* info_of(const ship* shipp)
{
	return &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
}

bool is_fighter_or_bomber(const ship* shipp)
{
	return info_of(shipp)->is_fighter_bomber();
}

// The ship that gives the order: the local player's, or a network player's on the server.
ai_info* ordering_ai(int player_num)
{
	// Each link is checked before it is followed: the number, the player record, the object and
	// its type. If one fails, as with -1 for a local order, the local player's AI gives the order.
	if (player_num >= 0 && player_num < MAX_PLAYERS && Net_players[player_num].m_player != nullptr) {
		const int objnum = Net_players[player_num].m_player->objnum;
		if (objnum >= 0 && Objects[objnum].type == OBJ_SHIP) {
			return &Ai_info[static_cast<size_t>(Ships[static_cast<size_t>(Objects[objnum].instance)].ai_index)];
		}
	}
	return Player_ai;
}

// Gives -1, meaning no team, for a number that is not a network player slot. The send functions
// pass the result to message_send_builtin with the reply.
int team_filter(int player_num)
{
	return player_num >= 0 && player_num < MAX_PLAYERS ? Net_players[player_num].p_info.team : -1;
}

ship* ship_of_ai(const ai_info* aip)
{
	// Null when there is no AI record or it has no ship, so callers must be ready for an order
	// without an ordering ship.
	return aip != nullptr && aip->shipnum >= 0 ? &Ships[static_cast<size_t>(aip->shipnum)] : nullptr;
}

// Null for a weapon target as well as for no target. goal_for_order relies on this and looks at
// target_objnum again to tell a targeted weapon from nothing.
ship* target_ship_of(const ai_info* aip)
{
	if (aip == nullptr || aip->target_objnum < 0 || Objects[aip->target_objnum].type != OBJ_SHIP) {
		return nullptr;
	}
	return &Ships[static_cast<size_t>(Objects[aip->target_objnum].instance)];
}

// Lifts the Protected flag so that an explicit player order to attack can take effect. Ship types
// outside override_protect_ship_type keep their protection even then.
void clear_protection(ship* target)
{
	if (target != nullptr && override_protect_ship_type(info_of(target))) {
		Objects[target->objnum].flags.remove(Object::Object_Flags::Protected);
	}
}

bool profile_flag(AI::Profile_Flags f)
{
	return The_mission.ai_profile()->flags[f];
}

// One ship that the order could be given to, as the menu would test it, for a given team.
bool ship_orderable_by(ship* shipp, object* objp, int team, bool enemies, const object* orderer)
{
	// The class type is range checked before it indexes Ship_types; a ship without a valid type
	// takes no orders.
	ship_info* sip = info_of(shipp);
	if (sip->class_type < 0 || sip->class_type >= static_cast<int>(Ship_types.size()) ||
	    !Ship_types[static_cast<size_t>(sip->class_type)].flags[Ship::Type_Info_Flags::AI_accept_player_orders]) {
		return false;
	}
	// With enemies set the team is not compared at all, so ships of every team pass this step.
	if (!enemies && shipp->team != team) {
		return false;
	}
	if (shipp->is_dying_or_departing()) {
		return false;
	}
	// Excludes the ordering ship itself, the local player's ship and instructors. When a server
	// judges a client's order, orderer and Player_obj can be two different ships, and both are
	// excluded.
	if (objp == orderer || objp == Player_obj || is_instructor(objp)) {
		return false;
	}
	if (shipp->orders_accepted.empty()) {
		return false;
	}
	// In single player a player ship is never ordered about; in multiplayer another player's ship
	// may still receive orders.
	if (objp->flags[Object::Object_Flags::Player_ship] && !is_multi()) {
		return false;
	}
	return true;
}

} // namespace

// ---- The order table -------------------------------------------------------------------------------

void hud_init_comm_orders()
{
	static const int ids[NUM_COMM_ORDER_TYPES] = {293, 294, 295, 296, 297, 298};
	static const char* const texts[NUM_COMM_ORDER_TYPES] = {"Ships", "Wings", "All Fighters", "Reinforcements",
	                                                        "Rearm/Repair Subsys", "Abort Rearm"};
	for (int i = 0; i < NUM_COMM_ORDER_TYPES; ++i) {
		Comm_order_types[i] = XSTR(texts[i], ids[i]);
	}
	// The localized texts are filled in first, then the table is sorted by legacy_id. From then on
	// an order's position is its command number, so a later change of order would make stored and
	// transmitted numbers mean something else.
	for (player_order& o : Player_orders) {
		o.localize();
	}
	// Stable, so that indexes carried by packets and missions agree on every machine.
	std::stable_sort(Player_orders.begin(), Player_orders.end(),
	                 [](const player_order& a, const player_order& b) { return a.legacy_id < b.legacy_id; });
}

// The localized text, unlike hud_squadmsg_get_order_name, whose hud_name is what
// hud_query_order_issued compares with a mission's order name.
const char* comm_order_get_text(int item)
{
	Assertion(item >= 0 && item < static_cast<int>(Player_orders.size()), "Did not find order with index %d!", item);
	return Player_orders[static_cast<size_t>(item)].localized_name.c_str();
}

const TQX_string& hud_squadmsg_get_order_name(int command)
{
	Assertion(command >= 0 && command < static_cast<int>(Player_orders.size()), "Order does not exist! Get a coder!");
	return Player_orders[static_cast<size_t>(command)].hud_name;
}

int hud_squadmsg_get_order_scripting_enum(int command)
{
	Assertion(command >= 0 && command < static_cast<int>(Player_orders.size()), "Order does not exist! Get a coder!");
	// Command 1 gives 193 + 1 - 1 = 193 and command 16 gives 208. Anything outside that range,
	// script orders included, shares 209.
	if (command >= ATTACK_TARGET_ITEM && command <= DISABLE_SUBSYSTEM_ITEM) {
		return Squad_message_enum_first + command - 1;
	}
	return Squad_message_enum_lua;
}

// Compares by the ordering field alone, so two orders with the same value count as equivalent to a
// sorted container.
bool hud_order_comparator(size_t a, size_t b)
{
	return Player_orders[a].ordering < Player_orders[b].ordering;
}

// ---- Validity --------------------------------------------------------------------------------------

bool override_protect_ship_type(ship_info* sip)
{
	// These are the types whose protection a direct player order may override through
	// clear_protection.
	return sip->is_fighter_bomber() || sip->flags[Ship::Info_Flags::Freighter] ||
	       sip->flags[Ship::Info_Flags::Transport];
}

bool hud_squadmsg_can_rearm(ship* shipp)
{
	// False only for the local player's own ship after it has joined the traitor team. The null
	// test keeps a null shipp from matching a null Player_ship and being followed.
	return !(shipp == Player_ship && Player_ship != nullptr && Player_ship->team == Iff_traitor);
}

bool hud_squadmsg_enemies_present()
{
	// Any team other than the player's counts as an enemy, whatever the relation between the two.
	// Without a player ship the team is -1, which makes ships of all real teams count.
	const int team = Player_ship != nullptr ? Player_ship->team : -1;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object& o = Objects[so->objnum];
		if (!o.flags[Object::Object_Flags::Should_be_dead] && Ships[static_cast<size_t>(o.instance)].team != team) {
			return true;
		}
	}
	return false;
}

bool hud_squadmsg_exist_fighters()
{
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object& o = Objects[so->objnum];
		// Objects marked as dead can still be in the ship list, so they are skipped before their
		// ship is looked at.
		if (o.flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		ship* shipp = &Ships[static_cast<size_t>(o.instance)];
		Assertion(shipp->objnum != -1, "Ship %s in the ship list has no object!", shipp->ship_name);
		// Uses the full menu test, so the answer also depends on Msg_enemies and the current
		// shortcut command.
		if (is_fighter_or_bomber(shipp) && hud_squadmsg_ship_valid(shipp)) {
			return true;
		}
	}
	return false;
}

bool hud_squadmsg_ship_valid(ship* shipp, object* objp)
{
	Assertion(shipp != nullptr, "hud_squadmsg_ship_valid() was passed a null shipp pointer; get a coder!\n");
	if (objp == nullptr) {
		// Callers may leave out the object; it is then found through the ship, which must have
		// one.
		objp = &Objects[shipp->objnum];
	}
	const int team = Player_ship != nullptr ? Player_ship->team : -1;
	// The menu's view: the local player's team and ship, with enemies admitted when Msg_enemies is
	// set. Network orders go through ship_orderable_for instead, which does not read these menu
	// globals.
	if (!ship_orderable_by(shipp, objp, team, Msg_enemies, Player_obj)) {
		return false;
	}
	// While a shortcut order is pending, only ships that accept that very order and can carry it
	// out stay valid; -1 means none is pending.
	if (Msg_shortcut_command != -1) {
		if (!shipp->orders_accepted.count(static_cast<uint64_t>(Msg_shortcut_command)) ||
		    !hud_squadmsg_ship_order_valid(static_cast<int>(shipp - Ships), Msg_shortcut_command)) {
			return false;
		}
	}
	// Applies only when the AI profile asks for it; otherwise a ship with broken communications
	// can still be ordered.
	if (profile_flag(AI::Profile_Flags::Check_comms_for_non_player_ships) &&
	    hud_communications_state(shipp, false) != Comms_working) {
		return false;
	}
	return true;
}

bool hud_squadmsg_ship_order_valid(int shipnum, int order)
{
	Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "Ship number %d is out of range!", shipnum);
	// Departure is the only order that depends on the ship's own condition. A disabled ship cannot
	// leave, and any other needs either a usable warp or a bay to depart to.
	if (order != DEPART_ITEM) {
		return true;
	}
	ship* shipp = &Ships[static_cast<size_t>(shipnum)];
	if (shipp->flags[Ship::Ship_Flags::Disabled]) {
		return false;
	}
	return ship_can_warp_full_check(shipp) || ship_can_bay_depart(shipp);
}

// One valid ship is enough for the whole wing to be offered. A wing with no current ships is not
// valid, since the loop finds nothing.
bool hud_squadmsg_wing_valid(wing* wingp)
{
	if (wingp->flags[Ship::Wing_Flags::Gone] || wingp->flags[Ship::Wing_Flags::Departing]) {
		return false;
	}
	for (int i = 0; i < wingp->current_count; ++i) {
		const int shipnum = wingp->ship_index[i];
		Assertion(shipnum >= 0, "Wing %s has an empty slot among its current ships!", wingp->name);
		if (shipnum >= 0 && hud_squadmsg_ship_valid(&Ships[static_cast<size_t>(shipnum)])) {
			return true;
		}
	}
	return false;
}

int hud_squadmsg_count_ships(bool add_to_menu)
{
	int count = 0;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object& o = Objects[so->objnum];
		if (o.flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		ship* shipp = &Ships[static_cast<size_t>(o.instance)];
		Assertion(shipp->objnum != -1, "Ship %s in the ship list has no object!", shipp->ship_name);
		if (!hud_squadmsg_ship_valid(shipp)) {
			continue;
		}
		++count;
		// Counting and filling the menu share one pass, so the count always matches the items
		// added. The menu item carries the ship's index, not its object number.
		if (add_to_menu) {
			hud_squadmsg_menu_add_item(o.instance, 1, shipp->get_display_name());
		}
	}
	return count;
}

int hud_squadmsg_count_wings(bool add_to_menu)
{
	int count = 0;
	// Shared by both passes below, so the starting wings and the others are tested and listed by
	// the same rule.
	auto visit = [&](int wingnum) {
		if (hud_squadmsg_wing_valid(&Wings[wingnum])) {
			++count;
			if (add_to_menu) {
				hud_squadmsg_menu_add_item(wingnum, 1, Wings[wingnum].get_display_name());
			}
		}
	};
	// Starting wings come first, in their own order, so that they head the menu. Entries that name
	// no existing wing are skipped.
	for (const int w : Starting_wings) {
		if (w >= 0 && w < Num_wings) {
			visit(w);
		}
	}
	for (int w = 0; w < Num_wings; ++w) {
		// Wings already visited above are left out here, so that they are not counted or listed a
		// second time.
		if (std::find(std::begin(Starting_wings), std::end(Starting_wings), w) == std::end(Starting_wings)) {
			visit(w);
		}
	}
	return count;
}

bool hud_squadmsg_is_target_order_valid(size_t order, ai_info* aip, bool isWing)
{
	// Without an AI record the local player's target is judged.
	if (aip == nullptr) {
		aip = Player_ai;
	}
	if (order >= Player_orders.size()) {
		return false;
	}
	const int target_objnum = aip->target_objnum;
	ship* ordering = ship_of_ai(aip);
	const player_order& po = Player_orders[order];
	// A script order has its own ship and target conditions, so the built-in target rules below do
	// not apply to it.
	if (po.lua_id != -1) {
		return ai_lua_is_valid_ship(po.lua_id, isWing, ordering) &&
		       ai_lua_is_valid_target(po.lua_id, target_objnum, ordering, order);
	}
	// Orders that use no target are valid whatever is targeted, even if nothing is.
	if (!target_messages.count(order)) {
		return true;
	}
	if (target_objnum < 0) {
		return false;
	}
	object* objp = &Objects[target_objnum];
	const int own_team = ordering != nullptr ? ordering->team : -1;
	// A weapon can only be attacked, and only if it is a bomb or can be intercepted by fighters
	// and belongs to another team. For example, order 4 on a bomb is refused even though 4 is a
	// target order.
	if (objp->type == OBJ_WEAPON) {
		const weapon& wp = Weapons[objp->instance];
		if (wp.lssm_stage == 3 || order != ATTACK_TARGET_ITEM || wp.weapon_info_index < 0) {
			return false;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
		return (wip.wi_flags[Weapon::Info_Flags::Bomb] || wip.wi_flags[Weapon::Info_Flags::Fighter_Interceptable]) &&
		       wp.team != own_team;
	}
	if (objp->type != OBJ_SHIP) {
		return false;
	}
	ship* target = &Ships[static_cast<size_t>(objp->instance)];
	if (info_of(target)->flags[Ship::Info_Flags::Navbuoy]) {
		return false;
	}
	// In the ship menu Msg_instance is the ship being ordered, so it is not offered orders against
	// itself.
	if (Squad_msg_mode == SM_MODE_SHIP_COMMAND && objp->instance == Msg_instance) {
		return false;
	}
	// The target ship can narrow down which orders may be used against it, apart from the team
	// rules below.
	if (!target->orders_allowed_against.count(static_cast<uint64_t>(order))) {
		return false;
	}
	if (order == DISABLE_TARGET_ITEM && target->flags[Ship::Ship_Flags::Disabled]) {
		return false;
	}
	// Disarming needs turrets that still have hit points left in total; a ship whose turrets are
	// all destroyed has nothing to disarm.
	if (order == DISARM_TARGET_ITEM) {
		const ship_subsys_info& turrets = target->subsys_info[SUBSYSTEM_TURRET];
		if (turrets.type_count == 0 || turrets.aggregate_current_hits <= 0.0f) {
			return false;
		}
	}
	// A subsystem order needs a targeted subsystem that is not yet destroyed. goal_for_order later
	// asserts the same two conditions.
	if (order == DISABLE_SUBSYSTEM_ITEM &&
	    (aip->targeted_subsys == nullptr || aip->targeted_subsys->current_hits <= 0.0f)) {
		return false;
	}
	// The same team allows only the friendly set. With no ordering ship the own team is -1, so the
	// target falls under the enemy set.
	if (target->team == own_team) {
		return friendly_target_messages.count(order) != 0;
	}
	return enemy_target_messages.count(order) != 0;
}

// ---- Reinforcements --------------------------------------------------------------------------------

namespace {

// The count is asked for often; a mission's bad name is reported once.
void warn_unknown_reinforcement(const reinforcements& r)
{
	static TQX_set<TQX_string> warned;
	// insert reports whether the name was new, so a name already warned about stays silent.
	if (warned.insert(r.name).second) {
		Warning(LOCATION, "Reinforcement %s is neither a wing nor a ship waiting to arrive.", r.name);
	}
}

} // namespace

bool hud_squadmsg_reinforcement_can_arrive(reinforcements& reinforcement, int arrival_cue)
{
	// A cue outside the node table cannot be evaluated, so the reinforcement counts as unable to
	// arrive.
	if (arrival_cue < 0 || Sexp_nodes.empty() || arrival_cue >= static_cast<int>(Sexp_nodes.size())) {
		return false;
	}
	const int value = Sexp_nodes[static_cast<size_t>(arrival_cue)].value;
	if (value == Known_false) {
		return false;
	}
	// A client goes by the RF_IS_AVAILABLE flag instead of its own value of the formula. Only a
	// formula known never to become true rules the reinforcement out before that.
	if (MULTIPLAYER_CLIENT) {
		return (reinforcement.flags & RF_IS_AVAILABLE) != 0;
	}
	return value != SEXP_FALSE;
}

int hud_squadmsg_reinforcements_available(int team)
{
	int count = 0;
	for (reinforcements& r : Reinforcements) {
		// Used-up reinforcements and those of other teams are dropped first, before the name
		// lookups.
		if (r.num_uses >= r.uses || ship_get_reinforcement_team(&r) != team) {
			continue;
		}
		// A reinforcement is only a name, so it is tried as a wing first and then as a ship still
		// waiting to arrive. The cue comes from whichever of the two matches.
		const int wingnum = wing_name_lookup(r.name, 1);
		if (wingnum >= 0) {
			Assertion(Wings[wingnum].arrival_cue >= 0, "Reinforcement wing %s has no arrival cue!", r.name);
			if (hud_squadmsg_reinforcement_can_arrive(r, Wings[wingnum].arrival_cue)) {
				++count;
			}
			continue;
		}
		p_object* pobjp = mission_parse_get_arrival_ship(r.name);
		if (pobjp == nullptr) {
			warn_unknown_reinforcement(r);
			continue;
		}
		if (hud_squadmsg_reinforcement_can_arrive(r, pobjp->arrival_cue)) {
			++count;
		}
	}
	return count;
}

void hud_squadmsg_call_reinforcement(reinforcements& reinforcement, int /*player_num*/)
{
	// The server checks the uses again here, because the check behind a request may be out of date
	// by the time the call is made.
	if (MULTIPLAYER_MASTER && reinforcement.num_uses >= reinforcement.uses) {
		return;
	}
	int delay = reinforcement.arrival_delay;
	if (delay == 0) {
		// Without a set delay the arrival takes 3 to 5 seconds. frand() = 0.5 gives 3 + 1 = 4,
		// while frand() = 1 would give 6 and is cut to 5.
		delay = 3 + static_cast<int>(frand() * 3.0f);
		delay = std::min(delay, 5); // frand may reach 1
	}
	int wingnum = -1;
	for (int i = 0; i < Num_wings; ++i) {
		if (!stricmp(Wings[i].name, reinforcement.name)) {
			wingnum = i;
			break;
		}
	}
	if (wingnum >= 0) {
		wing* wingp = &Wings[wingnum];
		// A wing that still has ships present is not called again, and the attempt costs no use.
		if (wingp->current_count > 0) {
			return;
		}
		// Removing the reinforcement mark lets the wing arrive like any other. Reset_reinforcement
		// is set alongside it to record that the mark was taken off. The delay is in seconds,
		// timestamps in milliseconds.
		wingp->flags.remove(Ship::Wing_Flags::Reinforcement);
		wingp->flags.set(Ship::Wing_Flags::Reset_reinforcement);
		wingp->arrival_delay = timestamp(delay * 1000);
	} else {
		p_object* pobjp = mission_parse_get_arrival_ship(reinforcement.name);
		if (pobjp == nullptr) {
			warn_unknown_reinforcement(reinforcement);
			return;
		}
		pobjp->flags.remove(Mission::Parse_Object_Flags::SF_Reinforcement);
		pobjp->arrival_delay = timestamp(delay * 1000);
	}
	// Reached only when a wing or ship was really released, so failed calls use up nothing and are
	// not logged.
	++reinforcement.num_uses;
	mission_log_add_entry(LOG_PLAYER_CALLED_FOR_REINFORCEMENT, reinforcement.name, nullptr);
}

// ---- Rearm -----------------------------------------------------------------------------------------

void hud_squadmsg_repair_rearm(bool toggle_state, object* objp)
{
	// The values -1 and -1 stay in place for the local player. An object given by the caller must
	// belong to a network player, who then receives the replies along with the team.
	int multi_player_num = -1;
	int multi_team = -1;
	if (objp != nullptr) {
		multi_player_num = multi_find_player_by_object(objp);
		Assertion(multi_player_num != -1, "multi_player_num != -1");
		if (multi_player_num >= 0) {
			multi_team = Net_players[multi_player_num].p_info.team;
		}
	} else {
		objp = Player_obj;
	}
	if (objp != nullptr && is_support_allowed(objp, false)) {
		// Replies are chosen from the nearest help outwards: a repair already scheduled, then a
		// support ship already found by hud_support_find_closest, and only then a new request.
		// Only the last one is logged, so repeated calls leave a single entry.
		if (mission_is_repair_scheduled(objp)) {
			message_send_builtin(MESSAGE_ALREADY_ON_WAY, nullptr, nullptr, multi_player_num, multi_team);
		} else {
			const int support = hud_support_find_closest(objp);
			if (support >= 0) {
				message_send_builtin(MESSAGE_ALREADY_ON_WAY, &Ships[static_cast<size_t>(Objects[support].instance)],
				                     nullptr, multi_player_num, multi_team);
			} else {
				const int robjnum = ai_issue_rearm_request(objp);
				// With -1 no present ship took the request, so the reply has no speaker; otherwise
				// the ship that took it answers.
				if (robjnum == -1) {
					message_send_builtin(MESSAGE_REARM_WARP, nullptr, nullptr, multi_player_num, multi_team);
				} else {
					message_send_builtin(MESSAGE_ON_WAY, &Ships[static_cast<size_t>(Objects[robjnum].instance)],
					                     nullptr, multi_player_num, multi_team);
				}
				mission_log_add_entry(LOG_PLAYER_CALLED_FOR_REARM, Ships[static_cast<size_t>(objp->instance)].ship_name,
				                      nullptr);
			}
		}
	}
	// Toggles the menu even when the request was refused, so that the player's choice still ends
	// it.
	if (toggle_state) {
		hud_squadmsg_toggle();
	}
}

void hud_squadmsg_repair_rearm_abort(bool toggle_state, object* obj)
{
	// A null object means the local player, as in hud_squadmsg_repair_rearm.
	ai_abort_rearm_request(obj != nullptr ? obj : Player_obj);
	if (toggle_state) {
		hud_squadmsg_toggle();
	}
}

// ---- History ---------------------------------------------------------------------------------------

void hud_add_issued_order(const char* name, int order)
{
	squadmsg_history h;
	// All fighters are stored as -1, which is also what hud_query_order_issued uses for its own
	// spelling, "<all fighters>". Both must keep the same value or such orders could no longer be
	// found.
	h.order_to = !strcmp(name, "All Fighters") ? -1 : get_parse_name_index(name);
	h.order = order;
	h.order_time = Missiontime;
	Squadmsg_history.push_back(h);
}

void hud_update_last_order(const char* target, int order_source, int special_index)
{
	if (Squadmsg_history.empty()) {
		return;
	}
	// Works on the newest entry, so it must directly follow the hud_add_issued_order call it
	// belongs to. A null target leaves the entry's target untouched.
	squadmsg_history& h = Squadmsg_history.back();
	if (target != nullptr) {
		h.target = get_parse_name_index(target);
	}
	// On the server the sender comes from the network player number; elsewhere -1 means the local
	// player's ship. order_from holds a ship index, which is what a query compares it with.
	if (MULTIPLAYER_MASTER && order_source != -1) {
		const ai_info* aip = ordering_ai(order_source);
		h.order_from = aip != nullptr ? aip->shipnum : -1;
	} else if (order_source == -1 && Player_obj != nullptr && Player_obj->type == OBJ_SHIP) {
		h.order_from = Player_obj->instance;
	}
	h.special_index = special_index;
}

bool hud_query_order_issued(const char* to, const char* order_name, const char* target_name, int timestamp,
                            const char* from, const char* special_argument)
{
	const int recipient = !strcmp(to, "<all fighters>") ? -1 : get_parse_name_index(to);
	const int target = target_name != nullptr ? get_parse_name_index(target_name) : -1;
	// The sender matters only on the server. In other cases the source stays -1 and entries from
	// any sender match.
	const int source = MULTIPLAYER_MASTER && from != nullptr ? ship_name_lookup(from, 1) : -1;
	int order = -1;
	for (size_t i = 0; i < Player_orders.size(); ++i) {
		if (!stricmp(Player_orders[i].hud_name.c_str(), order_name)) {
			order = static_cast<int>(i);
			break;
		}
	}
	// This phrase is accepted as another name for the attack order, but only when no order in the
	// table has it.
	if (order < 0 && !stricmp(order_name, "Attack my target")) {
		order = ATTACK_TARGET_ITEM;
	}
	if (order < 0) {
		// A mission's text; one warning per name, not one per frame.
		static TQX_set<TQX_string> warned;
		if (warned.insert(order_name).second) {
			Warning(LOCATION, "A mission asks whether the unknown order \"%s\" was issued; it never was.", order_name);
		}
		return false;
	}
	for (const squadmsg_history& h : Squadmsg_history) {
		if (h.order != order || h.order_to != recipient || (target_name != nullptr && h.target != target)) {
			continue;
		}
		// The timestamp is a window in seconds, converted to the mission clock's fixed point. An
		// order given at 100 s with a window of 10 matches until 110 s and is skipped at 111 s; 0
		// sets no limit.
		if (timestamp != 0 && h.order_time + i2f(timestamp) < Missiontime) {
			continue;
		}
		if (source != -1 && h.order_from != source) {
			continue;
		}
		// For most orders recipient, target, time and sender decide. A subsystem order must also
		// name the same subsystem, so without a target name and a special argument it does not
		// match.
		if (order != DISABLE_SUBSYSTEM_ITEM) {
			return true;
		}
		const int shipnum = special_argument != nullptr && target_name != nullptr ? ship_name_lookup(target_name) : -1;
		// special_index was stored from the same ship_find_subsys lookup in goal_for_order, so
		// equal indexes mean the same subsystem.
		if (shipnum >= 0 && ship_find_subsys(&Ships[static_cast<size_t>(shipnum)], special_argument) == h.special_index) {
			return true;
		}
	}
	return false;
}

// ---- Giving orders ---------------------------------------------------------------------------------

int enemy_message(int message)
{
	// Replaces a combat reply with a plain acknowledgement when no ship of another team is
	// present.
	return hud_squadmsg_enemies_present() ? message : MESSAGE_YESSIR;
}

namespace {

// Carries one translated order from goal_for_order to the goal, history and reply steps. target
// points into a ship's own name or is null, so the struct owns nothing and must not outlive the
// order. The defaults describe a refused order.
struct order_goal {
	ai_goal_mode mode = AI_GOAL_NONE;
	int submode = 0;
	const char* target = nullptr;
	float float_data = 0.0f;
	int reply = MESSAGE_NOSIR;
	int special_index = -1;
	ai_lua_parameters lua;
};

// The history of an order given: a new entry when asked (update_history 2), and its target and
// time as the last order (1 or 2).
void note_order(const char* recipient, int command, int update_history, const order_goal& g, int player_num)
{
	if (update_history == 2) {
		hud_add_issued_order(recipient, command);
	}
	if (update_history >= 1) {
		hud_update_last_order(g.target, player_num, g.special_index);
	}
}

// The goal and reply of one order against the ordering ship's target; false for no goal.
bool goal_for_order(int command, ship* ordering, ai_info* ainfo, ship* target, order_goal& g)
{
	// The AI profile switches disarm and disable orders to their tactical goal modes.
	const bool tactical = profile_flag(AI::Profile_Flags::Hudsquadmsg_tactical_disarm_disable);
	const char* target_name = target != nullptr ? target->ship_name : nullptr;
	switch (command) {
	case ATTACK_TARGET_ITEM:
		if (target == nullptr) {
			// No target ship leaves only a targeted weapon to chase. It has no ship name, so its
			// instance number travels in submode; anything else gives no goal.
			if (ainfo->target_objnum < 0 || Objects[ainfo->target_objnum].type != OBJ_WEAPON) {
				return false;
			}
			g.mode = AI_GOAL_CHASE_WEAPON;
			g.submode = Objects[ainfo->target_objnum].instance;
		} else {
			g.mode = AI_GOAL_CHASE;
			g.submode = 2;
			g.target = target_name;
			clear_protection(target);
		}
		g.reply = MESSAGE_ATTACK_TARGET;
		return true;
	case DISABLE_TARGET_ITEM:
	case DISARM_TARGET_ITEM:
		Assertion(target != nullptr, "target_shipname");
		if (target == nullptr) {
			return false;
		}
		if (command == DISABLE_TARGET_ITEM) {
			g.mode = tactical ? AI_GOAL_DISABLE_SHIP_TACTICAL : AI_GOAL_DISABLE_SHIP;
			g.submode = -1;
			g.reply = MESSAGE_DISABLE_TARGET;
		} else {
			g.mode = tactical ? AI_GOAL_DISARM_SHIP_TACTICAL : AI_GOAL_DISARM_SHIP;
			g.submode = -2;
			g.reply = MESSAGE_DISARM_TARGET;
		}
		g.target = target_name;
		clear_protection(target);
		return true;
	case PROTECT_TARGET_ITEM:
		g.mode = AI_GOAL_GUARD;
		g.submode = 101;
		g.target = target_name;
		// The reply depends on whether other teams are present, but the goal is the same either
		// way.
		g.reply = enemy_message(MESSAGE_PROTECT_TARGET);
		// The fields are filled before the test, so g may be used only when the function returns
		// true.
		return target != nullptr;
	case IGNORE_TARGET_ITEM:
		g.mode = AI_GOAL_IGNORE_NEW;
		g.target = target_name;
		g.reply = MESSAGE_IGNORE;
		return target != nullptr;
	case FORMATION_ITEM:
		g.mode = AI_GOAL_FORM_ON_WING;
		g.target = ordering->ship_name;
		g.reply = MESSAGE_FORM_ON_MY_WING;
		return true;
	case COVER_ME_ITEM:
		g.mode = AI_GOAL_GUARD;
		g.submode = 101;
		g.target = ordering->ship_name;
		g.reply = enemy_message(MESSAGE_COVER_ME);
		return true;
	case ENGAGE_ENEMY_ITEM:
		g.mode = AI_GOAL_CHASE_ANY;
		g.submode = 2;
		g.reply = enemy_message(MESSAGE_ENGAGE);
		return true;
	case CAPTURE_TARGET_ITEM:
		if (target == nullptr) {
			return false;
		}
		g.mode = AI_GOAL_DOCK;
		g.submode = 20;
		g.target = target_name;
		g.reply = MESSAGE_DOCK_YES;
		// Capture is the one order here that sets the target's protection instead of lifting it.
		// This changes the target at once, before the goal is added.
		Objects[target->objnum].flags.set(Object::Object_Flags::Protected);
		return true;
	case STAY_NEAR_ME_ITEM:
	case STAY_NEAR_TARGET_ITEM:
		g.mode = AI_GOAL_STAY_NEAR_SHIP;
		g.submode = -1;
		// Both orders share one goal and differ only in whose name is used: the ordering ship's or
		// the target's. With no target ship the second has no name and gives no goal.
		g.target = command == STAY_NEAR_ME_ITEM ? ordering->ship_name : target_name;
		g.float_data = 300.0f;
		g.reply = MESSAGE_YESSIR;
		return g.target != nullptr;
	case KEEP_SAFE_DIST_ITEM:
		g.mode = AI_GOAL_KEEP_SAFE_DISTANCE;
		g.submode = -1;
		g.target = target_name;
		g.reply = MESSAGE_YESSIR;
		return true;
	case DEPART_ITEM:
		g.mode = AI_GOAL_WARP;
		g.submode = -1;
		g.target = target_name;
		g.reply = MESSAGE_WARP_OUT;
		return true;
	case DISABLE_SUBSYSTEM_ITEM:
		Assertion(ainfo->targeted_subsys != nullptr, "ainfo->targeted_subsys != NULL");
		if (target == nullptr || ainfo->targeted_subsys == nullptr) {
			return false;
		}
		Assertion(ainfo->targeted_subsys->current_hits > 0.0f, "ainfo->targeted_subsys->current_hits > 0.0f");
		g.mode = AI_GOAL_DESTROY_SUBSYSTEM;
		// The subsystem's index serves both as the goal's submode and as special_index in the
		// history, where hud_query_order_issued compares it.
		g.submode = ship_find_subsys(target, ainfo->targeted_subsys->system_info->subobj_name);
		g.special_index = g.submode;
		g.target = target_name;
		g.reply = MESSAGE_ATTACK_SUBSYSTEM;
		clear_protection(target);
		return true;
	default: {
		if (command < 0 || command >= static_cast<int>(Player_orders.size())) {
			return false;
		}
		const player_order& po = Player_orders[static_cast<size_t>(command)];
		// Orders without a case above must come from a script. The goal mode is then AI_GOAL_LUA,
		// with the script order's id in submode and its own reply message.
		const player_order_lua* lua = po.lua_id != -1 ? ai_lua_find_player_order(po.lua_id) : nullptr;
		if (lua == nullptr) {
			return false; // "no order" means nothing
		}
		g.mode = AI_GOAL_LUA;
		g.submode = po.lua_id;
		g.target = target_name;
		g.reply = lua->ai_message;
		// The script gets a target object only if a ship is targeted; otherwise the parameter
		// keeps its default.
		if (target != nullptr) {
			g.lua.target = object_ship_wing_point_team(target);
		}
		return true;
	}
	}
}

} // namespace

int hud_squadmsg_send_ship_command(int shipnum, int command, bool send_message, int update_history, int player_num)
{
	if (is_multi() && player_num != -1 && !multi_can_message(player_num)) {
		return 0;
	}
	// A client only sends the order on. The result 0 means that no reply was given here.
	if (MULTIPLAYER_CLIENT) {
		send_player_order_packet(SQUADMSG_KIND_SHIP, shipnum, command);
		return 0;
	}
	ai_info* ainfo = ordering_ai(player_num);
	ship* ordering = ship_of_ai(ainfo);
	const int filter = team_filter(player_num);
	ship* ordered = &Ships[static_cast<size_t>(shipnum)];
	int reply = MESSAGE_NOSIR;
	// Prepares the refusal in case the validity test fails: with nothing targeted the ship says so
	// instead of simply declining. An order that succeeds overwrites it.
	if (target_messages.count(static_cast<size_t>(command)) && ainfo->target_objnum == -1) {
		reply = MESSAGE_NO_TARGET;
	}
	ship* target = nullptr;
	if (hud_squadmsg_is_target_order_valid(static_cast<size_t>(command), ainfo, false)) {
		target = target_ship_of(ainfo);
		// A ship cannot act on itself. An order to protect itself is dropped without a reply, and
		// other orders go on as if no ship were targeted.
		if (target == ordered) {
			if (command == PROTECT_TARGET_ITEM) {
				return 0;
			}
			target = nullptr;
		}
		// When the script hook returns true the order ends here, with no goal, history or reply.
		if (hud_squadmsg_run_order_issued_hook(command, ordering, ordered, nullptr, target, ainfo->targeted_subsys)) {
			return 0;
		}
		// Support orders add no AI goal to the ordered ship. They go to the rearm functions, which
		// give their own replies, and are entered in the history whatever update_history says.
		if (command == REARM_REPAIR_ME_ITEM || command == ABORT_REARM_REPAIR_ITEM) {
			// Null makes the rearm functions use the local player. Only the server acting for a
			// network player passes that player's object.
			object* requester = MULTIPLAYER_MASTER && player_num != -1 ? &Objects[ordering->objnum] : nullptr;
			if (command == REARM_REPAIR_ME_ITEM) {
				hud_squadmsg_repair_rearm(false, requester);
			} else {
				hud_squadmsg_repair_rearm_abort(false, requester);
			}
			hud_add_issued_order(ordered->ship_name, command);
			hud_update_last_order(ordering->ship_name, player_num, -1);
			return 0;
		}
		order_goal g;
		if (goal_for_order(command, ordering, ainfo, target, g)) {
			ai_add_ship_goal_player(ai_goal_type::PLAYER_SHIP, g.mode, g.submode, g.target,
			                        &Ai_info[static_cast<size_t>(ordered->ai_index)], 0, g.float_data, g.lua);
			// Set only after a departure goal was actually added, so a refused order leaves no
			// mark.
			if (command == DEPART_ITEM) {
				ordered->flags.set(Ship::Ship_Flags::Departure_ordered);
			}
			note_order(ordered->ship_name, command, update_history, g, player_num);
			reply = g.reply;
		}
	}
	// A multiplayer evaluation that returns true takes over, so the ship itself gives no built-in
	// reply. Plain refusals are not evaluated.
	if (is_multi() && reply != MESSAGE_NOSIR && multi_msg_eval_ship_squadmsg(shipnum, command, ainfo, player_num)) {
		send_message = false;
	}
	if (send_message && !ordered->flags[Ship::Ship_Flags::No_builtin_messages]) {
		message_send_builtin(reply, ordered, target, player_num, filter);
	}
	return send_message ? 1 : 0;
}

int hud_squadmsg_send_wing_command(int wingnum, int command, bool send_message, int update_history, int player_num)
{
	if (is_multi() && player_num != -1 && !multi_can_message(player_num)) {
		return 0;
	}
	if (MULTIPLAYER_CLIENT) {
		send_player_order_packet(SQUADMSG_KIND_WING, wingnum, command);
		return 0;
	}
	wing* wingp = &Wings[wingnum];
	// Slot 0 stands for a wing that has ships; an empty one means there is nobody to order.
	Assertion(wingp->ship_index[0] != -1, "Wings[wingnum].ship_index[0] != -1");
	if (wingp->ship_index[0] == -1) {
		return 0;
	}
	ai_info* ainfo = ordering_ai(player_num);
	ship* ordering = ship_of_ai(ainfo);
	const int filter = team_filter(player_num);
	int reply = MESSAGE_NOSIR;
	if (target_messages.count(static_cast<size_t>(command)) && ainfo->target_objnum == -1) {
		reply = MESSAGE_NO_TARGET;
	}
	ship* target = nullptr;
	if (hud_squadmsg_is_target_order_valid(static_cast<size_t>(command), ainfo, true)) {
		target = target_ship_of(ainfo);
		if (hud_squadmsg_run_order_issued_hook(command, ordering, nullptr, wingp, target, ainfo->targeted_subsys)) {
			return 0;
		}
		// Wings do not take the orders in this number range. They end here without goal, history
		// or reply.
		if (command >= REARM_REPAIR_ME_ITEM && command <= KEEP_SAFE_DIST_ITEM) {
			return 0;
		}
		// A wing is not sent to attack one of its own ships. Neither this nor a capture order
		// makes a goal, so the refusal prepared above becomes the reply.
		const bool own_ship = command == ATTACK_TARGET_ITEM && target != nullptr && target->wingnum == wingnum;
		order_goal g;
		if (!own_ship && command != CAPTURE_TARGET_ITEM) {
			// A wing order never lifts a target's protection.
			const bool was_protected = target != nullptr && Objects[target->objnum].flags[Object::Object_Flags::Protected];
			const bool have_goal = goal_for_order(command, ordering, ainfo, target, g);
			// goal_for_order may already have cleared the flag, so the state read before the call
			// is put back.
			if (was_protected) {
				Objects[target->objnum].flags.set(Object::Object_Flags::Protected);
			}
			if (have_goal) {
				ai_add_wing_goal_player(ai_goal_type::PLAYER_WING, g.mode, g.submode, g.target, wingnum, 0, g.float_data,
				                        g.lua);
				if (command == DEPART_ITEM) {
					wingp->flags.set(Ship::Wing_Flags::Departure_ordered);
				}
				note_order(wingp->name, command, update_history, g, player_num);
				reply = g.reply;
			}
		}
	}
	if (is_multi() && reply != MESSAGE_NOSIR && multi_msg_eval_wing_squadmsg(wingnum, command, ainfo, player_num)) {
		send_message = false;
	}
	if (send_message) {
		// One random ship answers for the wing, preferably one that is not silenced. In
		// multiplayer any ship will do if none is found; in single player the wing then stays
		// silent and the result is 0.
		int speaker = ship_get_random_ship_in_wing(wingnum, SHIP_GET_UNSILENCED, 0.0f, 0, command);
		if (speaker < 0 && is_multi()) {
			speaker = ship_get_random_ship_in_wing(wingnum, SHIP_GET_ANY_SHIP, 0.0f, 0, command);
		}
		if (speaker >= 0) {
			message_send_builtin(reply, &Ships[static_cast<size_t>(speaker)], target, player_num, filter);
			return 1;
		}
	}
	return 0;
}

void hud_squadmsg_send_to_all_fighters(int command, int player_num)
{
	if (is_multi() && player_num != -1 && !multi_can_message(player_num)) {
		return;
	}
	if (MULTIPLAYER_CLIENT) {
		send_player_order_packet(SQUADMSG_KIND_ALL, -1, command);
		return;
	}
	// True until someone has answered, so that a general order brings one reply rather than one
	// from each wing.
	bool send_message = true;
	ship* ordering = ship_of_ai(ordering_ai(player_num));
	if (ordering == nullptr) {
		return;
	}
	const uint64_t order = static_cast<uint64_t>(command);
	for (int i = 0; i < Num_wings; ++i) {
		wing* wingp = &Wings[i];
		// special_ship is range checked before it is used as an index into the wing's ships.
		if (wingp->flags[Ship::Wing_Flags::Gone] || wingp->current_count == 0 ||
		    wingp->flags[Ship::Wing_Flags::Departing] || wingp->special_ship < 0 ||
		    wingp->special_ship >= MAX_SHIPS_PER_WING || wingp->ship_index[wingp->special_ship] < 0) {
			continue;
		}
		ship* leader = &Ships[static_cast<size_t>(wingp->ship_index[wingp->special_ship])];
		// The leader decides for the whole wing: its team, ship type and accepted orders are the
		// ones tested.
		if (leader->team != ordering->team || !is_fighter_or_bomber(leader) || !leader->orders_accepted.count(order)) {
			continue;
		}
		if (send_message) {
			// The entry is made here under the common name, and update_history 1 makes the wing
			// command fill in its target and sender. Once a wing has answered, later ones get
			// false and 0, so they neither speak nor write to the history.
			hud_add_issued_order("All Fighters", command);
			if (hud_squadmsg_send_wing_command(i, command, true, 1, player_num)) {
				send_message = false;
			}
		} else {
			hud_squadmsg_send_wing_command(i, command, false, 0, player_num);
		}
	}
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object& o = Objects[so->objnum];
		if (o.flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		ship* shipp = &Ships[static_cast<size_t>(o.instance)];
		// Only ships without a wing are taken here. Ships in wings were covered above and would
		// otherwise get the order twice.
		if (shipp->team != ordering->team || shipp->wingnum != -1 || !is_fighter_or_bomber(shipp) ||
		    shipp->is_dying_or_departing() || !shipp->orders_accepted.count(order)) {
			continue;
		}
		if (send_message) {
			hud_add_issued_order("All Fighters", command);
			if (hud_squadmsg_send_ship_command(o.instance, command, true, 1, player_num)) {
				send_message = false;
			}
		} else {
			hud_squadmsg_send_ship_command(o.instance, command, false, 0, player_num);
		}
	}
}

// ---- Orders from network clients -------------------------------------------------------------------

namespace {

bool refuse(int player_num, const char* why, int kind, int index, int command)
{
	// Logs the reason and returns false, so that each failed check can refuse and leave in one
	// statement.
	nprintf(("Network", "Refused order packet from player %d (kind %d, index %d, order %d): %s\n", player_num, kind,
	         index, command, why));
	return false;
}

// The rules of the menu, judged for the sending player's ship and team rather than the local player's.
bool ship_orderable_for(ship* shipp, int command, const ship* sender)
{
	// Enemies are never admitted here, so a client can order only ships of its own team. The
	// sender's ship takes the place of the local player's as the one that cannot be ordered.
	if (!ship_orderable_by(shipp, &Objects[shipp->objnum], sender->team, false, &Objects[sender->objnum])) {
		return false;
	}
	return shipp->orders_accepted.count(static_cast<uint64_t>(command)) != 0 &&
	       hud_squadmsg_ship_order_valid(static_cast<int>(shipp - Ships), command);
}

} // namespace

bool hud_squadmsg_server_order_allowed(int player_num, int kind, int index, int command)
{
	// The values come from a packet, so each is range checked before it is used as an index.
	if (player_num < 0 || player_num >= MAX_PLAYERS || Net_players[player_num].m_player == nullptr) {
		return refuse(player_num, "no such player", kind, index, command);
	}
	const int objnum = Net_players[player_num].m_player->objnum;
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
		return refuse(player_num, "the player has no ship", kind, index, command);
	}
	const ship* sender = &Ships[static_cast<size_t>(Objects[objnum].instance)];
	// Handled before the command check because a reinforcement call is identified by its index
	// alone. The remaining uses are checked later, in hud_squadmsg_call_reinforcement.
	if (kind == SQUADMSG_KIND_REINFORCEMENT) {
		if (index < 0 || index >= static_cast<int>(Reinforcements.size())) {
			return refuse(player_num, "no such reinforcement", kind, index, command);
		}
		if (ship_get_reinforcement_team(&Reinforcements[static_cast<size_t>(index)]) != sender->team) {
			return refuse(player_num, "another team's reinforcement", kind, index, command);
		}
		return true;
	}
	if (command <= NO_ORDER_ITEM || command >= static_cast<int>(Player_orders.size())) {
		return refuse(player_num, "no such order", kind, index, command);
	}
	switch (kind) {
	case SQUADMSG_KIND_SHIP: {
		// A slot within range may still be empty, so the ship must also have an object of ship
		// type.
		if (index < 0 || index >= MAX_SHIPS || Ships[static_cast<size_t>(index)].objnum < 0 ||
		    Objects[Ships[static_cast<size_t>(index)].objnum].type != OBJ_SHIP) {
			return refuse(player_num, "no such ship", kind, index, command);
		}
		if (!ship_orderable_for(&Ships[static_cast<size_t>(index)], command, sender)) {
			return refuse(player_num, "the ship does not take this order from this player", kind, index, command);
		}
		return true;
	}
	case SQUADMSG_KIND_WING: {
		if (index < 0 || index >= Num_wings || Wings[index].ship_index[0] < 0) {
			return refuse(player_num, "no such wing", kind, index, command);
		}
		wing* wingp = &Wings[index];
		if (wingp->flags[Ship::Wing_Flags::Gone] || wingp->flags[Ship::Wing_Flags::Departing]) {
			return refuse(player_num, "the wing is gone", kind, index, command);
		}
		// As in the menu, one ship that can take the order is enough for the wing.
		for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
			const int shipnum = wingp->ship_index[i];
			if (shipnum >= 0 && ship_orderable_for(&Ships[static_cast<size_t>(shipnum)], command, sender)) {
				return true;
			}
		}
		return refuse(player_num, "the wing does not take this order from this player", kind, index, command);
	}
	case SQUADMSG_KIND_ALL:
		// Needs no index check, since the order names no ship. hud_squadmsg_send_to_all_fighters
		// filters by the sender's team and by accepted orders itself.
		return true;
	default:
		return refuse(player_num, "unknown kind", kind, index, command);
	}
}
