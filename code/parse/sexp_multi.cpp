// Replay on multiplayer clients of the formula effects the host recorded: the packet is read entry
// by entry and each entry goes to its operator's replay function.

#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "parse/sexp.h"
#include "parse/string_utils.h"

namespace {

using replay_function = void (*)(int op);

// Pairs an operator with the function that replays it. The function gets the operator number so
// that it can serve several operators; where it does not need the number, the row wraps the call
// in a lambda without captures, which converts to this plain pointer type.
struct replay_entry {
	int op;
	replay_function replay;
};

// Rows in the .def file name the function first and the operator second. The macro swaps them into
// the order of replay_entry and adds the comma that separates them from the rows after the
// include.
#define SEXP_REPLAY(function, op) {op, [](int) { function(); }},
// find_replay stops at the first match, so a row from the .def file hides a later row with the
// same operator. The macro covers functions without parameters; rows that pass a fixed argument,
// such as true for OP_FADE_IN and false for OP_FADE_OUT, or the operator itself have to be written
// out.
const replay_entry Replays[] = {
#include "parse/sexp_replay.def"
	{OP_SHIP_INVISIBLE, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_SHIP_VISIBLE, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_SHIELDS_ON, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_SHIELDS_OFF, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_SHIP_STEALTHY, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_SHIP_UNSTEALTHY, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_FRIENDLY_STEALTH_INVISIBLE, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_FRIENDLY_STEALTH_VISIBLE, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_SHIP_TARGETABLE_AS_BOMB, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_SHIP_UNTARGETABLE_AS_BOMB, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_LOCK_PRIMARY_WEAPON, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_UNLOCK_PRIMARY_WEAPON, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_LOCK_SECONDARY_WEAPON, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_UNLOCK_SECONDARY_WEAPON, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_LOCK_AFTERBURNER, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_UNLOCK_AFTERBURNER, [](int) { multi_sexp_deal_with_ship_flag(); }},
	{OP_SHIP_CHANGE_ALT_NAME, multi_sexp_ship_change_alt_name_or_display_name_or_callsign},
	{OP_SHIP_CHANGE_DISPLAY_NAME, multi_sexp_ship_change_alt_name_or_display_name_or_callsign},
	{OP_SHIP_CHANGE_CALLSIGN, multi_sexp_ship_change_alt_name_or_display_name_or_callsign},
	{OP_SET_CUTSCENE_BARS, [](int) { multi_sexp_toggle_cutscene_bars(true); }},
	{OP_UNSET_CUTSCENE_BARS, [](int) { multi_sexp_toggle_cutscene_bars(false); }},
	{OP_FADE_IN, [](int) { multi_sexp_fade(true); }},
	{OP_FADE_OUT, [](int) { multi_sexp_fade(false); }},
	{OP_SHOW_JUMPNODE, [](int) { multi_sexp_show_hide_jumpnode(true); }},
	{OP_HIDE_JUMPNODE, [](int) { multi_sexp_show_hide_jumpnode(false); }},
	{OP_SET_OBJECT_SPEED_X, [](int) { multi_sexp_set_object_speed(); }},
	{OP_SET_OBJECT_SPEED_Y, [](int) { multi_sexp_set_object_speed(); }},
	{OP_SET_OBJECT_SPEED_Z, [](int) { multi_sexp_set_object_speed(); }},
	{OP_SET_PRIMARY_AMMO, [](int) { multi_sexp_set_ammo(false, true); }},
	{OP_SET_SECONDARY_AMMO, [](int) { multi_sexp_set_ammo(false, false); }},
	{OP_TURRET_SET_PRIMARY_AMMO, [](int) { multi_sexp_set_ammo(true, true); }},
	{OP_TURRET_SET_SECONDARY_AMMO, [](int) { multi_sexp_set_ammo(true, false); }},
	{OP_SHIP_SUBSYS_TARGETABLE, [](int) { multi_sexp_deal_with_subsys_flag(1); }},
	{OP_SHIP_SUBSYS_UNTARGETABLE, [](int) { multi_sexp_deal_with_subsys_flag(1); }},
	{OP_SHIP_SUBSYS_NO_REPLACE, [](int) { multi_sexp_deal_with_subsys_flag(6); }},
	{OP_SHIP_SUBSYS_NO_LIVE_DEBRIS, [](int) { multi_sexp_deal_with_subsys_flag(7); }},
	{OP_SHIP_SUBSYS_VANISH, [](int) { multi_sexp_deal_with_subsys_flag(8); }},
	{OP_SHIP_SUBSYS_IGNORE_IF_DEAD, [](int) { multi_sexp_deal_with_subsys_flag(9); }},
	{OP_SET_PRIMARY_WEAPON, [](int) { multi_sexp_set_weapon(); }},
	{OP_SET_SECONDARY_WEAPON, [](int) { multi_sexp_set_weapon(); }},
	{OP_SET_AFTERBURNER_ENERGY, [](int) { multi_sexp_set_energy_pct(); }},
	{OP_MULTI_EVAL, [](int) { multi_sexp_script_eval_multi(); }},
	{OP_ADD_NAV_SHIP, [](int) { multi_add_nav_ship(); }},
	{OP_DEL_NAV, [](int) { multi_del_nav(); }},
	{OP_TRAINING_MSG, [](int) { multi_sexp_send_training_message(); }},
	{OP_SET_NUM_COUNTERMEASURES, [](int) { multi_sexp_set_countermeasures(); }},
	{OP_MODIFY_VARIABLE, [](int) { multi_sexp_modify_variable(); }},
	{OP_CLEAR_WEAPONS, multi_sexp_clear_weapons_or_debris},
	{OP_CLEAR_DEBRIS, multi_sexp_clear_weapons_or_debris},
};
#undef SEXP_REPLAY

// Returns nullptr for an operator without a row, which multi_sexp_eval takes as an entry to skip,
// not as the end of the packet.
replay_function find_replay(int op)
{
	for (const auto& entry : Replays) {
		if (entry.op == op) {
			return entry.replay;
		}
	}
	return nullptr;
}

} // namespace

int sexp_replay_table_size()
{
	return static_cast<int>(sizeof(Replays) / sizeof(Replays[0]));
}

// The replay functions take no packet argument: they read their data from the same
// Current_sexp_network_packet that this loop takes the operator numbers from. An operator without
// a row is skipped, and an entry that cannot be delimited ends the loop.
void multi_sexp_eval()
{
	Assertion(MULTIPLAYER_CLIENT, "MULTIPLAYER_CLIENT");
	sexp_network_packet& packet = Current_sexp_network_packet;
	while (packet.sexp_bytes_left() > 0) {
		const int op = packet.get_next_operator();
		// A negative number gives no hint where the next entry begins, so the rest is dropped.
		// Entries already replayed keep their effect.
		if (op < 0) {
			Warning(LOCATION, "Received invalid operator number from host in multi_sexp_eval(). Entire packet may be "
			                  "corrupt. Discarding packet");
			packet.discard_packet();
			return;
		}
		if (const replay_function replay = find_replay(op)) {
			replay(op);
			// A replay function may return early, as multi_sexp_modify_variable does on a bad
			// index; control still comes through here before the next operator is read.
			packet.finished_callback();
			continue;
		}
		// True means the loop can go on with the next entry. Without a termination there is no
		// place to resume.
		if (packet.sexp_discard_operator()) {
			Warning(LOCATION,
			        "Received invalid SEXP operator number from host. Operator number %d is not supported by this "
			        "version.",
			        op);
		} else {
			Warning(LOCATION,
			        "Received invalid SEXP packet from host. Function involving operator %d lacks termination. Entire "
			        "packet may be corrupt. Discarding remaining packet",
			        op);
			packet.discard_packet();
			return;
		}
	}
}

void multi_sexp_modify_variable()
{
	sexp_network_packet& packet = Current_sexp_network_packet;
	int index = -1;
	char value[TOKEN_LENGTH];
	// Index first, then text, is the order of the fields in the packet. An index left at its
	// initial -1 is rejected by the range check below.
	packet.get_int(index);
	if (!packet.get_string(value, sizeof(value))) {
		return;
	}
	if (index < 0 || index >= MAX_SEXP_VARIABLES) {
		return;
	}
	// A client may not have the variable yet. It is then created, with true as second argument for
	// empty text or text that reads as an integer, such as "12", and false for "alpha". Either way
	// the text is stored afterwards.
	if (!(Sexp_variables[index].type & SEXP_VARIABLE_SET)) {
		nprintf(("Network", "Warning; received multi packet for variable index which is not set!  Assuming this "
		                    "should be an array block variable...\n"));
		sexp_add_array_block_variable(index, value[0] == '\0' || can_construe_as_integer(value));
	}
	// The host sends the final text: nothing is expanded and nothing marked modified here.
	strcpy_s(Sexp_variables[index].text, value);
}
