// How ships present themselves: alternate class names, display names and callsigns (on live ships
// and on ships still to come), subsystem names, voice personas, the mission mood, the player's
// death message and tagging. Names travel as text in replays; each machine resolves them again.

#include "globalincs/linklist.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/string_utils.h"
#include "parse/sexp_rows.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

namespace {

// The operators write to this one shared packet and the multi_sexp_ functions read from it, so the
// order of sends in an operator must match the order of gets in its reader.
sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

// Gives null for a missing argument, an unknown name or a registered ship that has no ship pointer
// now, so callers need a single check.
ship* live_ship(int node)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	return e != nullptr && e->has_shipp() ? e->shipp() : nullptr;
}

// ---- Alternate names, display names and callsigns ------------------------------------------

// The new name of one operator run, processed once and applied to every ship it lists.
struct new_name {
	// Selects which field the two apply functions write: alternate name, callsign or, for any
	// other value, display name.
	int op = 0;
	bool clear = false;
	// Stays -1 when clearing and for display names, which use the text itself.
	int index = -1; // alternate name or callsign table index
	TQX_string text;
};

// Runs on the sender and again on each receiver with the same raw text. Table indexes are
// therefore worked out locally and never put in the packet.
new_name process_name(int op, const char* raw)
{
	new_name n;
	n.op = op;
	n.text = raw;
	// An empty name or "<any string>" removes the current name instead of setting one.
	n.clear = n.text.empty() || !stricmp(raw, "<any string>");
	if (op != OP_SHIP_CHANGE_CALLSIGN) {
		// The cut must come before the doubled marks are merged. Merging first would turn "Mk##2"
		// into "Mk#2", and its single # would then end the name at "Mk". Callsigns skip both steps
		// and keep their text as given.
		end_string_at_first_hash_symbol(n.text, true);
		consolidate_double_characters(n.text, '#');
	}
	if (n.clear) {
		return n;
	}
	if (op == OP_SHIP_CHANGE_ALT_NAME) {
		// Looking up before adding lets repeated use of one name share a single table entry;
		// callsigns do the same with their own table.
		n.index = mission_parse_lookup_alt(n.text.c_str());
		if (n.index < 0) {
			n.index = mission_parse_add_alt(n.text.c_str());
		}
	} else if (op == OP_SHIP_CHANGE_CALLSIGN) {
		n.index = mission_parse_lookup_callsign(n.text.c_str());
		if (n.index < 0) {
			n.index = mission_parse_add_callsign(n.text.c_str());
		}
	}
	return n;
}

void apply_to_ship(ship* shipp, const new_name& n)
{
	switch (n.op) {
	case OP_SHIP_CHANGE_ALT_NAME: {
		const char* class_name = Ship_info[static_cast<size_t>(shipp->ship_info_index)].name;
		// An alternate name equal to the ship's own class name is no alternate, so it is stored as
		// -1. This is decided per ship, because one run can list ships of different classes.
		shipp->alt_type_index = n.clear || !stricmp(n.text.c_str(), class_name) ? -1 : n.index;
		break;
	}
	case OP_SHIP_CHANGE_CALLSIGN:
		shipp->callsign_index = n.clear ? -1 : n.index;
		break;
	default:
		// The text and its flag change together, so the flag is set exactly when a name has been
		// given.
		shipp->display_name = n.clear ? TQX_string() : n.text;
		shipp->flags.set(Ship::Ship_Flags::Has_display_name, !n.clear);
		break;
	}
}

void apply_to_parse_object(p_object* p, const new_name& n)
{
	switch (n.op) {
	case OP_SHIP_CHANGE_ALT_NAME: {
		// The class index is range checked before it is used on Ship_info; out of range, the name
		// just counts as different from the class.
		const bool own_class =
		    p->ship_class >= 0 && p->ship_class < static_cast<int>(Ship_info.size()) &&
		    !stricmp(n.text.c_str(), Ship_info[static_cast<size_t>(p->ship_class)].name);
		p->alt_type_index = n.clear || own_class ? -1 : n.index;
		break;
	}
	case OP_SHIP_CHANGE_CALLSIGN:
		p->callsign_index = n.clear ? -1 : n.index;
		break;
	default:
		p->display_name = n.clear ? TQX_string() : n.text;
		p->flags.set(Mission::Parse_Object_Flags::SF_Has_display_name, !n.clear);
		break;
	}
}

void apply_to_wing(int wingnum, bool present, const new_name& n)
{
	const wing& w = Wings[wingnum];
	// Live ships are changed only when the caller says the wing is present. The arrival list is
	// searched in both cases, so ships of the wing still to come get the name too.
	if (present) {
		for (int i = 0; i < w.current_count && i < MAX_SHIPS_PER_WING; ++i) {
			if (w.ship_index[i] >= 0) {
				apply_to_ship(&Ships[w.ship_index[i]], n);
			}
		}
	}
	for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
		if (p->wingnum == wingnum) {
			apply_to_parse_object(p, n);
		}
	}
}

// Turns the signature carried in a packet back into a local wing index, or -1 when no wing has it.
int wing_by_signature(ushort sig)
{
	for (int i = 0; i < Num_wings; ++i) {
		if (Wings[i].net_signature == sig) {
			return i;
		}
	}
	return -1;
}

int op_change_name(int node, int op_node, int)
{
	const int op = get_operator_const(op_node);
	const char* raw = CTEXT(node);
	// The packet holds the raw name, then for each argument its type followed by a reference to
	// the ship, wing or parse object. The reader walks the same sequence.
	packet().start_callback();
	packet().send_string(raw);
	const new_name n = process_name(op, raw);
	for (int arg = CDR_or_none(node); arg >= 0; arg = CDR_or_none(arg)) {
		object_ship_wing_point_team ref;
		eval_object_ship_wing_point_team(&ref, arg);
		// The type goes out even for kinds that are not handled. The default case adds nothing
		// after it and the reader's default case reads nothing, so both sides stay in step.
		packet().send_int(static_cast<int>(ref.type));
		switch (ref.type) {
		case oswpt_type::SHIP:
			if (ship* shipp = ref.shipp_or_null()) {
				apply_to_ship(shipp, n);
				// Subtracting the start of the Ships array gives the ship's index, which is what
				// send_ship takes.
				packet().send_ship(static_cast<int>(shipp - Ships));
			}
			break;
		case oswpt_type::WING:
		case oswpt_type::WING_NOT_PRESENT:
			if (ref.wingnum >= 0) {
				apply_to_wing(ref.wingnum, ref.type == oswpt_type::WING, n);
				packet().send_ushort(Wings[ref.wingnum].net_signature);
			}
			break;
		case oswpt_type::PARSE_OBJECT:
			if (p_object* p = ref.p_objp_or_null()) {
				apply_to_parse_object(p, n);
				packet().send_parse_object(p);
			}
			break;
		default:
			break;
		}
	}
	packet().end_callback();
	return SEXP_TRUE;
}

// ---- Subsystem names and personas ------------------------------------------------------------

int op_change_subsystem_name(int node, int, int)
{
	ship* shipp = live_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	// The new name comes before the subsystems it applies to. Nothing is written to the packet
	// until both ship and name are known to exist.
	node = CDR_or_none(node);
	if (node < 0) {
		return SEXP_TRUE;
	}
	const char* name = CTEXT(node);
	packet().start_callback();
	packet().send_ship(static_cast<int>(shipp - Ships));
	packet().send_string(name);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		// Subsystems not found on this ship are skipped and not sent.
		if (ship_subsys* ss = ship_get_subsys(shipp, CTEXT(n))) {
			ship_subsys_set_name(ss, name);
			packet().send_string(CTEXT(n));
		}
	}
	packet().end_callback();
	return SEXP_TRUE;
}

int op_set_persona(int node, int, int)
{
	const char* name = CTEXT(node);
	int persona = -1;
	for (size_t i = 0; i < Personas.size(); ++i) {
		// The match is case sensitive, and a persona without the wingman flag is passed over even
		// if its name fits.
		if (!strcmp(Personas[i].name, name) && (Personas[i].flags & PERSONA_FLAG_WINGMAN)) {
			persona = static_cast<int>(i);
			break;
		}
	}
	if (persona < 0) {
		Warning(LOCATION, "Unable to change to persona type: '%s'. Persona is not a wingman!", name);
		return SEXP_TRUE;
	}
	packet().start_callback();
	// The persona travels as an index, not as a name, so every machine must hold Personas in the
	// same order.
	packet().send_int(persona);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		if (ship* shipp = live_ship(n)) {
			shipp->persona_index = persona;
			packet().send_ship(static_cast<int>(shipp - Ships));
		}
	}
	packet().end_callback();
	return SEXP_TRUE;
}

// ---- Mood, death message and tags ------------------------------------------------------------

int op_set_mission_mood(int node, int, int)
{
	const char* mood = CTEXT(node);
	// The first matching entry's position becomes the current mood; an unknown mood warns and
	// leaves the current one in place.
	for (size_t i = 0; i < Builtin_moods.size(); ++i) {
		if (Builtin_moods[i] == mood) {
			Current_mission_mood = static_cast<int>(i);
			return SEXP_TRUE;
		}
	}
	Warning(LOCATION, "Sexp-mission-mood attempted to set mood %s which does not exist in messages.tbl", mood);
	return SEXP_TRUE;
}

int op_set_death_message(int node, int, int)
{
	if (Player == nullptr) {
		return SEXP_TRUE;
	}
	TQX_string text = CTEXT(node);
	// The argument may be the name of a mission message, whose body then replaces it. If none
	// matches, the argument itself is the text.
	for (int i = 0; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
		if (!stricmp(Messages[static_cast<size_t>(i)].name, text.c_str())) {
			text = Messages[static_cast<size_t>(i)].message;
			break;
		}
	}
	// Substitution follows the lookup so that references inside a message body are filled in too.
	// The values are those of this moment; later variable changes do not alter the stored text.
	lcl_replace_stuff(text);
	sexp_replace_variable_names_with_values(text);
	sexp_container_replace_refs_with_values(text);
	Player->death_message = text;
	return SEXP_TRUE;
}

int op_ship_tag(int node, int op_node, int)
{
	ship* shipp = live_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	if (get_operator_const(op_node) == OP_SHIP_UNTAG) {
		// Untagging ends both timers, whatever level of tag was applied, and needs no further
		// arguments.
		shipp->tag_left = -1.0f;
		shipp->level2_tag_left = -1.0f;
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int level = 0, seconds = 0;
	eval_nums(node, nan, forever, level, seconds);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	int strike = 0, team = 0;
	vec3d start = vmd_zero_vector;
	// Only level 3 reads a strike type, a start position and an optional team. Other levels pass
	// on the zero defaults, and an unknown strike type means no tag at all.
	if (level == 3) {
		strike = node >= 0 ? ssm_info_lookup(CTEXT(node)) : -1;
		if (strike < 0) {
			return SEXP_TRUE;
		}
		node = CDR_or_none(node);
		eval_nums(node, nan, forever, start.xyz.x, start.xyz.y, start.xyz.z);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		team = node >= 0 ? iff_lookup(CTEXT(node)) : 0;
	}
	ship_apply_tag(shipp, level, static_cast<float>(seconds), &Objects[shipp->objnum], &start, strike, team);
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// The three name operators share one handler, as do tag and untag.
constexpr row Rows[] = {
	{OP_SHIP_CHANGE_ALT_NAME, op_change_name},
	{OP_SHIP_CHANGE_DISPLAY_NAME, op_change_name},
	{OP_SHIP_CHANGE_CALLSIGN, op_change_name},
	{OP_CHANGE_SUBSYSTEM_NAME, op_change_subsystem_name},
	{OP_SET_PERSONA, op_set_persona},
	{OP_SET_MISSION_MOOD, op_set_mission_mood},
	{OP_SET_DEATH_MESSAGE, op_set_death_message},
	{OP_SHIP_TAG, op_ship_tag},
	{OP_SHIP_UNTAG, op_ship_tag},
};

[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// Receiving side of op_change_name. The operator is passed in because the packet does not carry
// it, and it decides how the name is processed and which field changes.
void multi_sexp_ship_change_alt_name_or_display_name_or_callsign(int op)
{
	char raw[TOKEN_LENGTH];
	if (!packet().get_string(raw, sizeof(raw))) {
		return;
	}
	const new_name n = process_name(op, raw);
	int kind = 0;
	// The loop ends when no further type can be read, so the packet needs no count of its entries.
	while (packet().get_int(kind)) {
		switch (static_cast<oswpt_type>(kind)) {
		case oswpt_type::SHIP: {
			int shipnum = -1;
			if (packet().get_ship(shipnum)) {
				apply_to_ship(&Ships[shipnum], n);
			}
			break;
		}
		case oswpt_type::WING:
		case oswpt_type::WING_NOT_PRESENT: {
			ushort sig = 0;
			// The signature is mapped to this machine's own wing index; an unknown one skips the
			// entry.
			const int w = packet().get_ushort(sig) ? wing_by_signature(sig) : -1;
			if (w >= 0) {
				apply_to_wing(w, static_cast<oswpt_type>(kind) == oswpt_type::WING, n);
			}
			break;
		}
		case oswpt_type::PARSE_OBJECT: {
			p_object* p = nullptr;
			if (packet().get_parse_object(p)) {
				apply_to_parse_object(p, n);
			}
			break;
		}
		default:
			break;
		}
	}
}

// Receiving side of op_change_subsystem_name: ship, new name, then subsystem names until none is
// left.
void multi_sexp_change_subsystem_name()
{
	int shipnum = -1;
	char name[TOKEN_LENGTH];
	if (!packet().get_ship(shipnum) || !packet().get_string(name, sizeof(name))) {
		// Without a ship and a name the remaining strings have no use, so they are dropped before
		// returning.
		packet().discard_remaining_callback_data();
		return;
	}
	char subsys_name[TOKEN_LENGTH];
	while (packet().get_string(subsys_name, sizeof(subsys_name))) {
		// The subsystem is looked up by name on the local copy of the ship; one that is not found
		// is ignored.
		if (ship_subsys* ss = ship_get_subsys(&Ships[shipnum], subsys_name)) {
			ship_subsys_set_name(ss, name);
		}
	}
}

void multi_sexp_set_persona()
{
	int persona = -1;
	// The index comes from another machine, so it must fall inside the local Personas before it is
	// stored on a ship.
	if (!packet().get_int(persona) || persona < 0 || persona >= static_cast<int>(Personas.size())) {
		Warning(LOCATION, "Received an invalid persona in multi_sexp_set_persona(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	int shipnum = -1;
	while (packet().get_ship(shipnum)) {
		Ships[shipnum].persona_index = persona;
	}
}
