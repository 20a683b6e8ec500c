// Flag operators: the two routines every flag switch goes through, flag lookup by name, the generic
// alter/are operators and the paired switches, with their replays on multiplayer clients. A ship
// not yet arrived is its parse object, so switching it there takes effect when it is created.

#include <cstring>

#include "ai/ai.h"
#include "globalincs/linklist.h"
#include "hud/hudescort.h"
#include "hud/hudets.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/afterburner.h"
#include "ship/ship.h"

using Object::Object_Flags;
using Ship::Ship_Flags;
using Mission::Parse_Object_Flags;
using AI::AI_Flags;

namespace {

// NUM_VALUES of each enumeration stands for "no flag of this kind". A single change travels
// through these routines as up to four flags, for object, ship, parse object and AI, and each step
// ignores the kinds that hold this value. The sentinels are also sent to clients as ordinary
// numbers.
constexpr Object_Flags No_object_flag = Object_Flags::NUM_VALUES;
constexpr Ship_Flags No_ship_flag = Ship_Flags::NUM_VALUES;
constexpr Parse_Object_Flags No_parse_flag = Parse_Object_Flags::NUM_VALUES;
constexpr AI_Flags No_ai_flag = AI_Flags::NUM_VALUES;

// Every callback is built in this one shared packet. It must be opened with start_callback and
// closed with end_callback, and its multi_sexp_ reader has to take the values in exactly the order
// they were sent.
sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

// Flags come off the wire as plain ints: anything outside the enumeration is refused.
template <typename E>
bool flag_from_int(int value, E& out)
{
	// NUM_VALUES itself is let through, because senders use it for a kind that takes no part. An
	// accepted result may therefore be the sentinel and must not be used as a flag without a test.
	if (value < 0 || value > static_cast<int>(E::NUM_VALUES)) {
		return false;
	}
	out = static_cast<E>(value);
	return true;
}

// Does nothing for the sentinel, so callers can pass whichever flags they were given without
// testing each kind.
template <typename E, typename Set>
void set_flag(Set& set, E flag, bool value)
{
	if (flag != E::NUM_VALUES) {
		set.set(flag, value);
	}
}

// The energy moves of the No_shields object flag, judged against the flags before the change.
void apply_no_shields(object* objp, bool had_no_shields, bool set_it)
{
	ship* shipp = &Ships[objp->instance];
	if (set_it) {
		// Shield energy is handed to weapons and engines. The engine share affects top speed, so
		// the maximum speed is worked out again straight after.
		zero_one_ets(&shipp->shield_recharge_index, &shipp->weapon_recharge_index, &shipp->engine_recharge_index);
		ets_update_max_speed(objp);
	} else if (had_no_shields) {
		set_default_recharge_rates(objp);
	}
}

void apply_ship_flag(object* objp, Ship_Flags ship_flag, bool set_it)
{
	if (ship_flag == No_ship_flag) {
		return;
	}
	Ships[objp->instance].flags.set(ship_flag, set_it);
	// Locking must also stop a burn in progress, since the flag change alone does not call the
	// afterburner code. Unlocking needs no such step.
	if (ship_flag == Ship_Flags::Afterburner_locked && set_it) {
		afterburners_stop(objp, 1);
	}
}

// The flags of a live ship as sexp_deal_with_ship_flag sets them: straight into the object's flag
// set, without collision bookkeeping (no caller passes Collides).
void deal_with_live_ship(object* objp, Object_Flags object_flag, Ship_Flags ship_flag, bool set_it)
{
	// Read before set_flag overwrites it; apply_no_shields needs the old value to tell a real
	// change from a repeat.
	const bool had_no_shields = objp->flags[Object_Flags::No_shields];
	set_flag(objp->flags, object_flag, set_it);
	if (object_flag == Object_Flags::No_shields) {
		apply_no_shields(objp, had_no_shields, set_it);
	}
	apply_ship_flag(objp, ship_flag, set_it);
}

// The ship's own Escort flag is always required as well, so becoming visible again returns only
// ships meant for the escort list.
void add_to_escort_if(const ship* shipp, bool condition)
{
	if (condition && shipp->flags[Ship_Flags::Escort]) {
		hud_add_ship_to_escort(shipp->objnum, true);
	}
}

bool is_player_target(int objnum)
{
	return Player_ai != nullptr && Player_ai->target_objnum == objnum;
}

// What the HUD does after a sensor or stealth flag of a present ship changed, on server and client.
void flag_change_hud_effects(ship* shipp, Ship_Flags ship_flag, bool set_it)
{
	switch (ship_flag) {
	case Ship_Flags::Stealth:
		add_to_escort_if(shipp, !set_it);
		break;
	case Ship_Flags::Friendly_stealth_invis:
		// Clearing this flag matters only for a ship that is still stealthy and on the player's
		// team. Player_ship is tested first because it may be null.
		add_to_escort_if(shipp, !set_it && shipp->flags[Ship_Flags::Stealth] && Player_ship != nullptr &&
		                            shipp->team == Player_ship->team);
		break;
	case Ship_Flags::Hidden_from_sensors:
		if (set_it) {
			// A hidden ship cannot stay the player's target, so targeting is dropped at once. When
			// the flag is cleared the target is not restored; only the escort list is brought up
			// to date.
			if (is_player_target(shipp->objnum)) {
				hud_cease_targeting(false);
			}
		} else {
			add_to_escort_if(shipp, true);
		}
		break;
	default:
		break;
	}
}

// Returns null both at the end of a list and for an unknown name, so callers need a single test.
const ship_registry_entry* registry_of(int node)
{
	return node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
}

// Builds a changed copy and hands it to obj_set_flags, instead of writing the flag directly, so
// that the object code can act on the change. An unchanged flag returns early and causes no such
// work. The generic alter operators come through here because they may change Collides.
void set_live_object_flag(object* objp, Object_Flags object_flag, bool value)
{
	if (object_flag == No_object_flag || objp->flags[object_flag] == value) {
		return;
	}
	auto flags = objp->flags;
	flags.set(object_flag, value);
	obj_set_flags(objp, flags);
}

void alter_parse_object(p_object* pobjp, Object_Flags object_flag, Parse_Object_Flags parse_obj_flag, bool set_flag_to)
{
	// Parse objects store the opposite of Collides, so the value is inverted: setting Collides to
	// false sets OF_No_collide to true.
	if (object_flag == Object_Flags::Collides) {
		pobjp->flags.set(Parse_Object_Flags::OF_No_collide, !set_flag_to);
	}
	set_flag(pobjp->flags, parse_obj_flag, set_flag_to);
}

void alter_live_ship(ship* shipp, Object_Flags object_flag, Ship_Flags ship_flag, Parse_Object_Flags parse_obj_flag,
                     AI_Flags ai_flag, bool set_flag_to)
{
	object* objp = &Objects[shipp->objnum];
	// As in deal_with_live_ship, the old state has to be saved before the flag is changed.
	const bool had_no_shields = objp->flags[Object_Flags::No_shields];
	set_live_object_flag(objp, object_flag, set_flag_to);
	if (object_flag == Object_Flags::No_shields) {
		apply_no_shields(objp, had_no_shields, set_flag_to);
	}
	apply_ship_flag(objp, ship_flag, set_flag_to);
	// A live ship has no parse flags, so this one is translated to its object counterpart with the
	// value reversed. Other parse flags have no effect here; their live effect comes from the
	// object, ship or AI flag passed with them.
	if (parse_obj_flag == Parse_Object_Flags::OF_No_collide) {
		set_live_object_flag(objp, Object_Flags::Collides, !set_flag_to);
	}
	// A ship without a valid AI slot skips only the AI part; its other flags have already been
	// changed.
	if (ai_flag != No_ai_flag && shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO) {
		Ai_info[shipp->ai_index].ai_flags.set(ai_flag, set_flag_to);
	}
}

// Reads one flag name into the four kinds; false when it names none of them.
bool lookup_flag_name(const char* name, Object_Flags& o, Ship_Flags& s, Parse_Object_Flags& p, AI_Flags& a)
{
	o = No_object_flag;
	s = No_ship_flag;
	p = No_parse_flag;
	a = No_ai_flag;
	sexp_check_flag_arrays(name, o, s, p, a);
	// One name may match in several tables, and all matches are kept, so that the same change
	// reaches a live ship and one still to arrive. The sentinels are set first because the lookup
	// writes only what it finds.
	return o != No_object_flag || s != No_ship_flag || p != No_parse_flag || a != No_ai_flag;
}

// ---- Operators ----------------------------------------------------------------------------------

int op_alter_ship_flag(int node, int, int)
{
	sexp_alter_ship_flag(node);
	return SEXP_TRUE;
}

int op_alter_wing_flag(int node, int, int)
{
	sexp_alter_wing_flag(node);
	return SEXP_TRUE;
}

// The result is passed on unchanged, so besides true and false the operator can report that the
// ship is absent or gone.
int op_are_ship_flags_set(int node, int, int)
{
	return sexp_are_ship_flags_set(node);
}

int op_are_wing_flags_set(int node, int, int)
{
	return sexp_are_wing_flags_set(node);
}

// One row per plain switch pair: the flags it passes and whether clients replay it.
struct switch_row {
	// set_op turns the flags on and clear_op turns them off. The flags may be worded negatively:
	// switching shields off is the set operator, because the flag is No_shields.
	int set_op;
	int clear_op;
	Object_Flags object_flag;
	Ship_Flags ship_flag;
	Parse_Object_Flags parse_flag;
	bool replay;
};

// Adding a row is enough to register both of its operators, since rows_filler walks this table. A
// row with No_parse_flag changes nothing on a ship that has not arrived, and No_object_flag or
// No_ship_flag leaves that kind alone on live ships.
constexpr switch_row Switches[] = {
	{OP_PROTECT_SHIP, OP_UNPROTECT_SHIP, Object_Flags::Protected, No_ship_flag, Parse_Object_Flags::OF_Protected, false},
	{OP_BEAM_PROTECT_SHIP, OP_BEAM_UNPROTECT_SHIP, Object_Flags::Beam_protected, No_ship_flag,
	 Parse_Object_Flags::OF_Beam_protected, false},
	{OP_SHIP_INVULNERABLE, OP_SHIP_VULNERABLE, Object_Flags::Invulnerable, No_ship_flag,
	 Parse_Object_Flags::OF_Invulnerable, false},
	{OP_SHIP_TARGETABLE_AS_BOMB, OP_SHIP_UNTARGETABLE_AS_BOMB, Object_Flags::Targetable_as_bomb, No_ship_flag,
	 Parse_Object_Flags::OF_Targetable_as_bomb, true},
	{OP_SHIELDS_OFF, OP_SHIELDS_ON, Object_Flags::No_shields, No_ship_flag, Parse_Object_Flags::OF_No_shields, true},
	{OP_SHIP_INVISIBLE, OP_SHIP_VISIBLE, No_object_flag, Ship_Flags::Hidden_from_sensors,
	 Parse_Object_Flags::SF_Hidden_from_sensors, true},
	{OP_SHIP_STEALTHY, OP_SHIP_UNSTEALTHY, No_object_flag, Ship_Flags::Stealth, Parse_Object_Flags::SF_Stealth, true},
	{OP_FRIENDLY_STEALTH_INVISIBLE, OP_FRIENDLY_STEALTH_VISIBLE, No_object_flag, Ship_Flags::Friendly_stealth_invis,
	 Parse_Object_Flags::SF_Friendly_stealth_invis, true},
	{OP_DONT_COLLIDE_INVISIBLE, OP_COLLIDE_INVISIBLE, No_object_flag, Ship_Flags::Dont_collide_invis,
	 Parse_Object_Flags::SF_Dont_collide_invis, false},
	{OP_SHIP_VAPORIZE, OP_SHIP_NO_VAPORIZE, No_object_flag, Ship_Flags::Vaporize, Parse_Object_Flags::SF_Vaporize,
	 false},
	{OP_DISABLE_ETS, OP_ENABLE_ETS, No_object_flag, Ship_Flags::No_ets, Parse_Object_Flags::SF_No_ets, false},
	{OP_BREAK_WARP, OP_FIX_WARP, No_object_flag, Ship_Flags::Warp_broken, Parse_Object_Flags::SF_Warp_broken, false},
	{OP_NEVER_WARP, OP_ALLOW_WARP, No_object_flag, Ship_Flags::Warp_never, Parse_Object_Flags::SF_Warp_never, false},
	{OP_LOCK_AFTERBURNER, OP_UNLOCK_AFTERBURNER, No_object_flag, Ship_Flags::Afterburner_locked, No_parse_flag, true},
	{OP_LOCK_PRIMARY_WEAPON, OP_UNLOCK_PRIMARY_WEAPON, No_object_flag, Ship_Flags::Primaries_locked,
	 Parse_Object_Flags::SF_Primaries_locked, true},
	{OP_LOCK_SECONDARY_WEAPON, OP_UNLOCK_SECONDARY_WEAPON, No_object_flag, Ship_Flags::Secondaries_locked,
	 Parse_Object_Flags::SF_Secondaries_locked, true},
};

int op_switch(int node, int op_node, int)
{
	const int op = get_operator_const(op_node);
	for (const auto& row : Switches) {
		if (op == row.set_op || op == row.clear_op) {
			const bool set_it = op == row.set_op;
			sexp_deal_with_ship_flag(node, true, row.object_flag, row.ship_flag, row.parse_flag, set_it, row.replay);
			// The HUD step walks the list a second time, after all flags are set, because its
			// tests read the ships' new flags. Clients do the same in
			// multi_sexp_deal_with_ship_flag.
			if (row.ship_flag == Ship_Flags::Hidden_from_sensors || row.ship_flag == Ship_Flags::Stealth ||
			    row.ship_flag == Ship_Flags::Friendly_stealth_invis) {
				for (int n = node; n >= 0; n = CDR_or_none(n)) {
					const ship_registry_entry* e = registry_of(n);
					if (e != nullptr && e->has_shipp()) {
						flag_change_hud_effects(e->shipp(), row.ship_flag, set_it);
					}
				}
			}
			break;
		}
	}
	return SEXP_TRUE;
}

int op_turret_protect(int node, int op_node, int)
{
	const char* type = CTEXT(node);
	struct kind {
		const char* name;
		Object_Flags object_flag;
		Parse_Object_Flags parse_flag;
	};
	static const kind Kinds[] = {
		{"beam", Object_Flags::Beam_protected, Parse_Object_Flags::OF_Beam_protected},
		{"flak", Object_Flags::Flak_protected, Parse_Object_Flags::OF_Flak_protected},
		{"laser", Object_Flags::Laser_protected, Parse_Object_Flags::OF_Laser_protected},
		{"missile", Object_Flags::Missile_protected, Parse_Object_Flags::OF_Missile_protected},
	};
	for (const auto& k : Kinds) {
		if (!stricmp(type, k.name)) {
			// The first argument names the turret type and the ships start at the next node. Both
			// operators share this handler and differ only in the value passed here.
			sexp_deal_with_ship_flag(CDR_or_none(node), true, k.object_flag, No_ship_flag, k.parse_flag,
			                         get_operator_const(op_node) == OP_TURRET_PROTECT_SHIP, false);
			return SEXP_TRUE;
		}
	}
	Warning(LOCATION, "Invalid turret type '%s'!", type);
	return SEXP_TRUE;
}

int op_set_immobile(int node, int op_node, int)
{
	const bool set_it = get_operator_const(op_node) == OP_SET_IMMOBILE;
	sexp_deal_with_ship_flag(node, true, Object_Flags::Immobile, No_ship_flag, Parse_Object_Flags::OF_Immobile, set_it,
	                         false);
	// The two partial locks are cleared whether the ship is being frozen or released. Immobile
	// alone then decides, and releasing a ship cannot leave it held by an earlier position or
	// orientation lock.
	sexp_deal_with_ship_flag(node, true, Object_Flags::Dont_change_position, No_ship_flag,
	                         Parse_Object_Flags::OF_Dont_change_position, false, false);
	sexp_deal_with_ship_flag(node, true, Object_Flags::Dont_change_orientation, No_ship_flag,
	                         Parse_Object_Flags::OF_Dont_change_orientation, false, false);
	return SEXP_TRUE;
}

int op_set_subspace_drive(int node, int, int)
{
	const bool has_drive = is_sexp_true(node);
	// The argument says whether the ships have a drive but the flag says they have none, so the
	// value is inverted. With no parse flag passed, ships still to arrive are left unchanged.
	sexp_deal_with_ship_flag(CDR_or_none(node), true, No_object_flag, Ship_Flags::No_subspace_drive, No_parse_flag,
	                         !has_drive, false);
	return SEXP_TRUE;
}

int op_ships_guardian(int node, int op_node, int)
{
	const bool set_it = get_operator_const(op_node) == OP_SHIP_GUARDIAN;
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = registry_of(n);
		if (e == nullptr || e->status == ShipStatus::EXITED) {
			continue;
		}
		// A live ship keeps its guardian state as a threshold, 1 or 0, while one still to arrive
		// keeps it as a parse flag. That is why this handler does not go through
		// sexp_deal_with_ship_flag.
		if (e->has_shipp()) {
			e->shipp()->ship_guardian_threshold = set_it ? 1 : 0;
		} else if (e->status == ShipStatus::NOT_YET_PRESENT && e->has_p_objp()) {
			Parse_objects[static_cast<size_t>(e->pobj_num)].flags.set(Parse_Object_Flags::SF_Guardian, set_it);
		}
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_ALTER_SHIP_FLAG, op_alter_ship_flag},
	{OP_ALTER_WING_FLAG, op_alter_wing_flag},
	{OP_ARE_SHIP_FLAGS_SET, op_are_ship_flags_set},
	{OP_ARE_WING_FLAGS_SET, op_are_wing_flags_set},
	{OP_TURRET_PROTECT_SHIP, op_turret_protect},
	{OP_TURRET_UNPROTECT_SHIP, op_turret_protect},
	{OP_SET_IMMOBILE, op_set_immobile},
	{OP_SET_MOBILE, op_set_immobile},
	{OP_SET_SUBSPACE_DRIVE, op_set_subspace_drive},
	{OP_SHIP_GUARDIAN, op_ships_guardian},
	{OP_SHIP_NO_GUARDIAN, op_ships_guardian},
};

// The constructor fills the operator table during static initialization. Switch operators all
// point to op_switch, which finds its row again by operator; the table is indexed from FIRST_OP,
// so the constant must be reduced by it.
struct rows_filler {
	rows_filler()
	{
		sexp_install_rows(Rows);
		for (const auto& s : Switches) {
			Sexp_operator_functions[s.set_op - FIRST_OP] = op_switch;
			Sexp_operator_functions[s.clear_op - FIRST_OP] = op_switch;
		}
	}
} Rows_filler;

} // namespace

// ---- Flag lookup --------------------------------------------------------------------------------

bool sexp_check_flag_arrays(const char* flag_name, Object_Flags& object_flag, Ship_Flags& ship_flag,
                            Parse_Object_Flags& parse_obj_flag, AI_Flags& ai_flag)
{
	// The result reports only whether a ship flag was found, not whether the name was known at
	// all. Each output is written only on a match, so callers must preset them, as
	// lookup_flag_name does. Names are compared without regard to case.
	bool send_ship_flag = false;
	for (int i = 0; i < MAX_OBJECT_FLAG_NAMES; ++i) {
		if (!stricmp(Object_flag_names[i].flag_name, flag_name)) {
			object_flag = Object_flag_names[i].flag;
			break;
		}
	}
	for (int i = 0; i < Num_ship_flag_names; ++i) {
		if (!stricmp(Ship_flag_names[i].name, flag_name)) {
			ship_flag = Ship_flag_names[i].flag;
			send_ship_flag = true;
			break;
		}
	}
	for (size_t i = 0; i < Num_parse_object_flags; ++i) {
		if (!stricmp(Parse_object_flags[i].name, flag_name)) {
			parse_obj_flag = Parse_object_flags[i].flag;
			break;
		}
	}
	for (size_t i = 0; i < Num_ai_flag_names; ++i) {
		if (!stricmp(Ai_flag_names[i].name, flag_name)) {
			ai_flag = Ai_flag_names[i].flag;
			break;
		}
	}
	// This name is handled after the tables, so it overrides whatever they gave for the ship and
	// parse flags.
	if (!stricmp(flag_name, "cannot-perform-scan")) {
		ship_flag = Ship_Flags::Cannot_perform_scan_hide_cargo;
		parse_obj_flag = Parse_Object_Flags::SF_Cannot_perform_scan_hide_cargo;
		send_ship_flag = true;
	}
	return send_ship_flag;
}

// wing_flag is untouched when the name is unknown, so a caller that ignores the result must have
// preset it to NUM_VALUES.
bool sexp_check_flag_array(const char* flag_name, Ship::Wing_Flags& wing_flag)
{
	for (int i = 0; i < Num_wing_flag_names; ++i) {
		if (!stricmp(Wing_flag_names[i].name, flag_name)) {
			wing_flag = Wing_flag_names[i].flag;
			return true;
		}
	}
	return false;
}

// ---- The two flag-change routines -------------------------------------------------------------------

void sexp_deal_with_ship_flag(int node, bool process_subsequent_nodes, Object_Flags object_flag, Ship_Flags ship_flag,
                              Parse_Object_Flags p_object_flag, bool set_it, bool send_multiplayer)
{
	// The packet holds a header of three flags and the value, then one entry per ship changed:
	// true and a ship, or false and a parse object. It is written only on the multiplayer master
	// and only when the caller asked for a replay.
	const bool replay = send_multiplayer && MULTIPLAYER_MASTER;
	if (replay) {
		packet().start_callback();
		packet().send_int(static_cast<int>(object_flag));
		packet().send_int(static_cast<int>(ship_flag));
		packet().send_int(static_cast<int>(p_object_flag));
		packet().send_bool(set_it);
	}
	// With process_subsequent_nodes false, the step gives -1 and the loop ends after the first
	// name.
	for (int n = node; n >= 0; n = process_subsequent_nodes ? CDR_or_none(n) : -1) {
		const ship_registry_entry* e = registry_of(n);
		// Unknown and exited ships are passed over and send nothing, so the client's entries match
		// the ships that were really changed.
		if (e == nullptr || e->status == ShipStatus::EXITED) {
			continue;
		}
		if (e->has_shipp()) {
			deal_with_live_ship(e->objp(), object_flag, ship_flag, set_it);
			if (replay) {
				packet().send_bool(true);
				packet().send_ship(e->shipnum);
			}
		} else if (e->status == ShipStatus::NOT_YET_PRESENT && e->has_p_objp()) {
			p_object* pobjp = &Parse_objects[static_cast<size_t>(e->pobj_num)];
			set_flag(pobjp->flags, p_object_flag, set_it);
			if (replay) {
				packet().send_bool(false);
				packet().send_parse_object(pobjp);
			}
		}
	}
	if (replay) {
		packet().end_callback();
	}
}

void multi_sexp_deal_with_ship_flag()
{
	// Starting from the sentinels means that a value which cannot be read leaves its kind without
	// effect.
	int values[3] = {static_cast<int>(No_object_flag), static_cast<int>(No_ship_flag), static_cast<int>(No_parse_flag)};
	bool set_it = false;
	packet().get_int(values[0]);
	packet().get_int(values[1]);
	packet().get_int(values[2]);
	packet().get_bool(set_it);
	Object_Flags object_flag;
	Ship_Flags ship_flag;
	Parse_Object_Flags p_object_flag;
	if (!flag_from_int(values[0], object_flag) || !flag_from_int(values[1], ship_flag) ||
	    !flag_from_int(values[2], p_object_flag)) {
		Warning(LOCATION, "Received an invalid flag in multi_sexp_deal_with_ship_flag(); skipping the entry.");
		// The rest of this callback has to be consumed before returning, so that the next one is
		// read from its own start.
		packet().discard_remaining_callback_data();
		return;
	}
	bool arrived = false;
	// There is no entry count; the loop ends when no further bool can be read from the callback.
	// Each entry must therefore be read completely before the next round.
	while (packet().get_bool(arrived)) {
		if (!arrived) {
			// The change is applied only if the parse object was found. A failed lookup skips this
			// one entry, whereas a failed ship lookup below abandons the whole callback.
			p_object* pobjp = nullptr;
			if (packet().get_parse_object(pobjp)) {
				set_flag(pobjp->flags, p_object_flag, set_it);
			}
			continue;
		}
		int shipnum = -1;
		if (!packet().get_ship(shipnum)) {
			Warning(LOCATION, "Null ship pointer in multi_sexp_deal_with_ship_flag(), tell a coder.\n");
			packet().discard_remaining_callback_data();
			return;
		}
		ship* shipp = &Ships[shipnum];
		deal_with_live_ship(&Objects[shipp->objnum], object_flag, ship_flag, set_it);
		// This must follow the flag change, because the escort tests read the ship's new flags.
		flag_change_hud_effects(shipp, ship_flag, set_it);
	}
}

void sexp_alter_ship_flag_helper(object_ship_wing_point_team& oswpt, bool future_ships, Object_Flags object_flag,
                                 Ship_Flags ship_flag, Parse_Object_Flags parse_obj_flag, AI_Flags ai_flag,
                                 bool set_flag_to)
{
	// Groups are broken down by recursion until a single live ship or parse object remains, and
	// only those two cases change flags. The server and client paths both end here, so they expand
	// a wing or team by the same rules.
	switch (oswpt.type) {
	case oswpt_type::SHIP:
		if (ship* shipp = oswpt.shipp_or_null()) {
			alter_live_ship(shipp, object_flag, ship_flag, parse_obj_flag, ai_flag, set_flag_to);
		}
		break;
	case oswpt_type::WING:
	case oswpt_type::WING_NOT_PRESENT: {
		wing* wingp = oswpt.wingp_or_null();
		if (wingp == nullptr) {
			break;
		}
		// Members still on the arrival list are found by wing number. They are included only on
		// request, and this also covers later waves of a wing that already has ships in play.
		if (future_ships) {
			for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
				if (p->wingnum == oswpt.wingnum) {
					object_ship_wing_point_team pending(p);
					sexp_alter_ship_flag_helper(pending, true, object_flag, ship_flag, parse_obj_flag, ai_flag,
					                            set_flag_to);
				}
			}
		}
		// A wing that is not present has no live members to visit, so only its pending ships
		// matter.
		if (oswpt.type == oswpt_type::WING_NOT_PRESENT) {
			break;
		}
		for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
			const int shipnum = wingp->ship_index[i];
			if (shipnum < 0) {
				continue;
			}
			object_ship_wing_point_team member(&Ships[shipnum]);
			sexp_alter_ship_flag_helper(member, future_ships, object_flag, ship_flag, parse_obj_flag, ai_flag,
			                            set_flag_to);
		}
		break;
	}
	case oswpt_type::WHOLE_TEAM:
		Assertion(oswpt.team >= 0, "oswpt.team >= 0");
		// The assertion may be compiled out, so the same condition is tested again to stop a
		// negative team from being matched against ships.
		if (oswpt.team < 0) {
			break;
		}
		for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
			object* objp = &Objects[so->objnum];
			// Ships about to be deleted are left out, as are those of other teams. The comparison
			// uses the ship's present team, not the one it arrived with.
			if (objp->flags[Object_Flags::Should_be_dead] || Ships[objp->instance].team != oswpt.team) {
				continue;
			}
			object_ship_wing_point_team member(&Ships[objp->instance]);
			sexp_alter_ship_flag_helper(member, future_ships, object_flag, ship_flag, parse_obj_flag, ai_flag,
			                            set_flag_to);
		}
		if (future_ships) {
			for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
				if (p->team == oswpt.team) {
					object_ship_wing_point_team pending(p);
					sexp_alter_ship_flag_helper(pending, true, object_flag, ship_flag, parse_obj_flag, ai_flag,
					                            set_flag_to);
				}
			}
		}
		break;
	case oswpt_type::PARSE_OBJECT:
		// Naming a ship that has not arrived does nothing unless future ships were asked for, even
		// when it was listed explicitly.
		if (future_ships) {
			if (p_object* pobjp = oswpt.p_objp_or_null()) {
				alter_parse_object(pobjp, object_flag, parse_obj_flag, set_flag_to);
			}
		}
		break;
	default:
		break;
	}
}

void alter_flag_for_all_ships(bool future_ships, Object_Flags object_flag, Ship_Flags ship_flag,
                              Parse_Object_Flags parse_obj_flag, AI_Flags ai_flag, bool set_flag_to)
{
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* objp = &Objects[so->objnum];
		// Dying objects are skipped before a reference is built for them. Live ships come first,
		// then the arrival list if future ships are included, so each ship is reached through one
		// list or the other.
		if (objp->flags[Object_Flags::Should_be_dead]) {
			continue;
		}
		object_ship_wing_point_team ref(&Ships[objp->instance]);
		sexp_alter_ship_flag_helper(ref, future_ships, object_flag, ship_flag, parse_obj_flag, ai_flag, set_flag_to);
	}
	if (future_ships) {
		for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
			object_ship_wing_point_team ref(p);
			sexp_alter_ship_flag_helper(ref, true, object_flag, ship_flag, parse_obj_flag, ai_flag, set_flag_to);
		}
	}
}

// ---- Generic operators --------------------------------------------------------------------------

void sexp_alter_ship_flag(int node)
{
	Object_Flags object_flag;
	Ship_Flags ship_flag;
	Parse_Object_Flags parse_obj_flag;
	AI_Flags ai_flag;
	// An unknown name leaves all four flags at their sentinels, and the steps below then change
	// nothing.
	lookup_flag_name(CTEXT(node), object_flag, ship_flag, parse_obj_flag, ai_flag);
	// The arguments are read strictly in order: flag name, new value, whether future ships count,
	// then the optional targets.
	node = CDR_or_none(node);
	const bool set_it = is_sexp_true(node);
	node = CDR_or_none(node);
	const bool future_ships = is_sexp_true(node);
	node = CDR_or_none(node);

	packet().start_callback();
	packet().send_int(static_cast<int>(object_flag));
	packet().send_int(static_cast<int>(ship_flag));
	packet().send_int(static_cast<int>(parse_obj_flag));
	packet().send_int(static_cast<int>(ai_flag));
	packet().send_bool(set_it);
	packet().send_bool(future_ships);
	// No targets means every ship. A single false tells the client so, and it runs
	// alter_flag_for_all_ships itself instead of receiving a list.
	if (node < 0) {
		packet().send_bool(false);
		alter_flag_for_all_ships(future_ships, object_flag, ship_flag, parse_obj_flag, ai_flag, set_it);
		packet().end_callback();
		return;
	}
	packet().send_bool(true);
	for (; node >= 0; node = CDR_or_none(node)) {
		object_ship_wing_point_team oswpt;
		eval_object_ship_wing_point_team(&oswpt, node);
		// Targets that cannot be resolved are dropped before anything is sent, so they leave no
		// trace in the packet.
		if (oswpt.type == oswpt_type::NONE || oswpt.type == oswpt_type::EXITED) {
			continue;
		}
		sexp_alter_ship_flag_helper(oswpt, future_ships, object_flag, ship_flag, parse_obj_flag, ai_flag, set_it);
		// The kind is sent first because it decides what follows: a ship, a wing signature, a team
		// number or a parse object. A new kind has to be added to multi_sexp_alter_ship_flag as
		// well, or the reader loses its place.
		packet().send_int(static_cast<int>(oswpt.type));
		switch (oswpt.type) {
		case oswpt_type::SHIP:
			packet().send_ship(oswpt.shipp_or_null() != nullptr ? oswpt.ship_entry()->shipnum : -1);
			break;
		case oswpt_type::WING:
		case oswpt_type::WING_NOT_PRESENT:
			packet().send_ushort(oswpt.wingp()->net_signature);
			break;
		case oswpt_type::WHOLE_TEAM:
			packet().send_int(oswpt.team);
			break;
		case oswpt_type::PARSE_OBJECT:
			packet().send_parse_object(oswpt.p_objp_or_null());
			break;
		// Other kinds are sent as a bare number. The reader's default case also takes nothing
		// further, so both sides stay in step.
		default:
			break;
		}
	}
	packet().end_callback();
}

namespace {
wing* wing_by_signature(ushort sig)
{
	for (int i = 0; i < Num_wings; ++i) {
		// Zero never matches, so wings that have no signature cannot be picked by mistake. Callers
		// get null for it, as for an unknown signature.
		if (sig != 0 && Wings[i].net_signature == sig) {
			return &Wings[i];
		}
	}
	return nullptr;
}
} // namespace

void multi_sexp_alter_ship_flag()
{
	int values[4] = {static_cast<int>(No_object_flag), static_cast<int>(No_ship_flag), static_cast<int>(No_parse_flag),
	                 static_cast<int>(No_ai_flag)};
	// The four flags arrive in the sender's order: object, ship, parse object, AI. An unread value
	// keeps its sentinel.
	for (int& v : values) {
		packet().get_int(v);
	}
	bool set_it = false;
	bool future_ships = true;
	bool targets = false;
	packet().get_bool(set_it);
	packet().get_bool(future_ships);
	// Without the marker it is unknown whether a target list follows, so nothing is changed.
	// Guessing false would alter every ship.
	if (!packet().get_bool(targets)) {
		return;
	}
	Object_Flags object_flag;
	Ship_Flags ship_flag;
	Parse_Object_Flags parse_obj_flag;
	AI_Flags ai_flag;
	if (!flag_from_int(values[0], object_flag) || !flag_from_int(values[1], ship_flag) ||
	    !flag_from_int(values[2], parse_obj_flag) || !flag_from_int(values[3], ai_flag)) {
		Warning(LOCATION, "Received an invalid flag in multi_sexp_alter_ship_flag(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	if (!targets) {
		alter_flag_for_all_ships(future_ships, object_flag, ship_flag, parse_obj_flag, ai_flag, set_it);
		return;
	}
	int kind = 0;
	// As with the other replay, the list has no count and ends when no further kind can be read.
	while (packet().get_int(kind)) {
		object_ship_wing_point_team oswpt;
		switch (static_cast<oswpt_type>(kind)) {
		case oswpt_type::SHIP: {
			int shipnum = -1;
			if (!packet().get_ship(shipnum)) {
				Warning(LOCATION, "OSWPT had an invalid ship in multi_sexp_alter_ship_flag(), skipping");
				continue;
			}
			// The reference is rebuilt from the client's own ship, and the shared helper then
			// treats it as on the server.
			oswpt = object_ship_wing_point_team(&Ships[shipnum]);
			break;
		}
		case oswpt_type::WING:
		case oswpt_type::WING_NOT_PRESENT: {
			ushort sig = 0;
			wing* wingp = packet().get_ushort(sig) ? wing_by_signature(sig) : nullptr;
			if (wingp == nullptr) {
				Warning(LOCATION, "OSWPT had an invalid wing in multi_sexp_alter_ship_flag(), skipping");
				continue;
			}
			oswpt = object_ship_wing_point_team(wingp);
			// Presence is decided from the client's own count, not from the kind that was sent.
			// The helper visits live members only for WING, so this must agree with the ships the
			// client really has.
			oswpt.type = wingp->current_count > 0 ? oswpt_type::WING : oswpt_type::WING_NOT_PRESENT;
			break;
		}
		case oswpt_type::WHOLE_TEAM: {
			int team = -1;
			// The team number is checked against the loaded teams because it arrives as a plain
			// int. On failure the target is skipped and reading goes on with the next kind.
			if (!packet().get_int(team) || team < 0 || team >= static_cast<int>(Iff_info.size())) {
				Warning(LOCATION, "OSWPT had an invalid team in multi_sexp_alter_ship_flag(), skipping");
				continue;
			}
			oswpt.type = oswpt_type::WHOLE_TEAM;
			oswpt.team = team;
			break;
		}
		case oswpt_type::PARSE_OBJECT: {
			p_object* pobjp = nullptr;
			if (!packet().get_parse_object(pobjp)) {
				Warning(LOCATION, "OSWPT had an invalid parse object in multi_sexp_alter_ship_flag(), skipping");
				continue;
			}
			oswpt = object_ship_wing_point_team(pobjp);
			break;
		}
		default:
			continue;
		}
		sexp_alter_ship_flag_helper(oswpt, future_ships, object_flag, ship_flag, parse_obj_flag, ai_flag, set_it);
	}
}

void sexp_alter_wing_flag(int node)
{
	Ship::Wing_Flags wing_flag = Ship::Wing_Flags::NUM_VALUES;
	sexp_check_flag_array(CTEXT(node), wing_flag);
	node = CDR_or_none(node);
	const bool set_it = is_sexp_true(node);
	node = CDR_or_none(node);

	packet().start_callback();
	packet().send_int(static_cast<int>(wing_flag));
	packet().send_bool(set_it);
	// An unknown flag still produces a full packet but changes no wing, and the client discards
	// such a packet. The test is needed because NUM_VALUES is not a flag that can be set.
	const bool known = wing_flag != Ship::Wing_Flags::NUM_VALUES;
	if (node < 0) {
		packet().send_bool(false);
		// This changes the flags of the wings themselves and does not touch their ships.
		for (int i = 0; known && i < Num_wings; ++i) {
			Wings[i].flags.set(wing_flag, set_it);
		}
	} else {
		packet().send_bool(true);
		for (; node >= 0; node = CDR_or_none(node)) {
			const int wingnum = eval_wing(node);
			if (wingnum < 0) {
				continue;
			}
			if (known) {
				Wings[wingnum].flags.set(wing_flag, set_it);
			}
			// Wings are sent by network signature, which the client resolves with
			// wing_by_signature, not by their index in the array.
			packet().send_ushort(Wings[wingnum].net_signature);
		}
	}
	packet().end_callback();
}

void multi_sexp_alter_wing_flag()
{
	int value = static_cast<int>(Ship::Wing_Flags::NUM_VALUES);
	bool set_it = false;
	bool listed = false;
	packet().get_int(value);
	packet().get_bool(set_it);
	packet().get_bool(listed);
	Ship::Wing_Flags wing_flag;
	if (!flag_from_int(value, wing_flag)) {
		Warning(LOCATION, "Received an invalid wing flag in multi_sexp_alter_wing_flag(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	// flag_from_int lets the sentinel through, so it has to be caught separately here before it
	// could reach flags.set.
	if (wing_flag == Ship::Wing_Flags::NUM_VALUES) {
		packet().discard_remaining_callback_data();
		return;
	}
	if (!listed) {
		for (int i = 0; i < Num_wings; ++i) {
			Wings[i].flags.set(wing_flag, set_it);
		}
		return;
	}
	ushort sig = 0;
	while (packet().get_ushort(sig)) {
		// A signature that matches no wing is ignored and reading continues, since each entry is a
		// single value and the position in the packet is still known.
		if (wing* wingp = wing_by_signature(sig)) {
			wingp->flags.set(wing_flag, set_it);
		}
	}
}

int sexp_are_ship_flags_set(int node)
{
	const ship_registry_entry* e = registry_of(node);
	// Before arrival the answer is only unknown for now, while an exited ship gives the permanent
	// result below. The status has to be settled first, because the ship and object are read
	// without further tests.
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT || e->status == ShipStatus::INVALID) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::EXITED) {
		return SEXP_NAN_FOREVER;
	}
	if (!e->has_shipp()) {
		return SEXP_NAN;
	}
	const ship* shipp = e->shipp();
	const object* objp = e->objp();
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		Object_Flags o;
		Ship_Flags s;
		Parse_Object_Flags p;
		AI_Flags a;
		lookup_flag_name(CTEXT(n), o, s, p, a);
		// A name may match several kinds, and each one that matched must be set; the first that is
		// not ends the search with false. Sentinels are skipped, so a name that matches nothing
		// does not affect the result.
		if (o != No_object_flag && !objp->flags[o]) {
			return SEXP_FALSE;
		}
		if (s != No_ship_flag && !shipp->flags[s]) {
			return SEXP_FALSE;
		}
		// The only parse flag looked at on a live ship. It means the reverse of Collides, so the
		// test fails when the ship does collide.
		if (p == Parse_Object_Flags::OF_No_collide && objp->flags[Object_Flags::Collides]) {
			return SEXP_FALSE;
		}
		// A ship with no AI slot skips this test, so an AI flag cannot make the result false for
		// it.
		if (a != No_ai_flag && shipp->ai_index >= 0 && !Ai_info[shipp->ai_index].ai_flags[a]) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

int sexp_are_wing_flags_set(int node)
{
	const int wingnum = eval_wing(node);
	if (wingnum < 0) {
		return SEXP_NAN_FOREVER;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		Ship::Wing_Flags flag = Ship::Wing_Flags::NUM_VALUES;
		// The lookup result is tested first because an unknown name leaves flag at NUM_VALUES,
		// which must not be used as an index. Such names are passed over, and with no failing flag
		// the wing counts as matching.
		if (sexp_check_flag_array(CTEXT(n), flag) && !Wings[wingnum].flags[flag]) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}
