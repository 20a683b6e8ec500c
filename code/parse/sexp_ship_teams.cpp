// Team, species, class and AI class tests and changes, the apparent IFF colour, and the AI goals
// that formulas give ships and wings. Team and colour changes reach ships still to come through
// their parse objects; team, colour and AI class changes are replayed on clients.

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/linklist.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"

namespace {

// Operators append to this shared packet and the multi_sexp functions at the end read it, so a
// field added on one side must be added at the same place on the other.
sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

// Guards later indexing of the IFF tables; it also catches the -1 that stands for an unknown team.
bool valid_team(int team)
{
	return team >= 0 && team < static_cast<int>(Iff_info.size());
}

// ---- Team and species tests -------------------------------------------------------------------------

int species_of_class(int cls)
{
	// A class outside Ship_info gives -1 and is never used as an index.
	return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? Ship_info[static_cast<size_t>(cls)].species : -1;
}

// Tests whether the listed ships and wings share one team or species. The two lambdas hide which
// of the two is compared, so the switch serves both operators. Arguments are taken in order and
// the first that fails or cannot answer decides the result: a ship of the wrong team followed by
// an unknown name gives false, the reverse order gives "not a number". An empty list is true.
int op_is_iff_or_species(int node, int op_node, int)
{
	const bool iff = get_operator_const(op_node) == OP_IS_IFF;
	const int wanted = iff ? iff_lookup(CTEXT(node)) : species_info_lookup(CTEXT(node));
	const auto of_ship = [&](const ship* s) { return iff ? s->team : species_of_class(s->ship_info_index); };
	const auto of_pobj = [&](const p_object* p) { return iff ? p->team : species_of_class(p->ship_class); };
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		object_ship_wing_point_team ref;
		eval_object_ship_wing_point_team(&ref, n);
		switch (ref.type) {
		case oswpt_type::SHIP:
			if (of_ship(ref.shipp()) != wanted) {
				return SEXP_FALSE;
			}
			break;
		case oswpt_type::WING: {
			const wing* w = ref.wingp();
			// Just the members now in play are tested, so a mismatch among ships still to arrive
			// does not count here.
			for (int i = 0; i < w->current_count && i < MAX_SHIPS_PER_WING; ++i) {
				if (w->ship_index[i] >= 0 && of_ship(&Ships[w->ship_index[i]]) != wanted) {
					return SEXP_FALSE;
				}
			}
			break;
		}
		case oswpt_type::PARSE_OBJECT:
			if (of_pobj(ref.p_objp()) != wanted) {
				return SEXP_FALSE;
			}
			break;
		// A wing with no ships in play is judged by its parse objects. Finding none is false,
		// because otherwise a wing without any would pass untested.
		case oswpt_type::WING_NOT_PRESENT: {
			bool any = false;
			for (const p_object& p : Parse_objects) {
				if (p.wingnum == ref.wingnum) {
					any = true;
					if (of_pobj(&p) != wanted) {
						return SEXP_FALSE;
					}
				}
			}
			if (!any) {
				return SEXP_FALSE;
			}
			break;
		}
		case oswpt_type::EXITED: {
			// An exited reference without a ship entry has no record to compare, now or later.
			if (!ref.has_ship_entry()) {
				return SEXP_NAN_FOREVER;
			}
			const ship_registry_entry* e = ref.ship_entry();
			if (e->exited_index < 0 || e->exited_index >= static_cast<int>(Ships_exited.size())) {
				return SEXP_NAN_FOREVER;
			}
			const exited_ship& x = Ships_exited[static_cast<size_t>(e->exited_index)];
			if ((iff ? x.team : species_of_class(x.ship_class)) != wanted) {
				// The exited record no longer changes, so the mismatch is reported as known false,
				// where a live ship gives plain false.
				return SEXP_KNOWN_FALSE;
			}
			break;
		}
		default:
			return SEXP_NAN;
		}
	}
	return SEXP_TRUE;
}

// ---- Changing the team ------------------------------------------------------------------------------

template <typename F>
void for_each_arrival(F&& f)
{
	// The next link is read from p after f returns, so f must not unlink or free p.
	for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
		f(p);
	}
}

// Shared by the operator and the client replay, so both resolve and change the same things. The
// reference must match its type, since the accessors used here are not the null-returning ones.
void change_iff_helper(const object_ship_wing_point_team& ref, int new_team)
{
	switch (ref.type) {
	case oswpt_type::SHIP:
		ref.shipp()->team = new_team;
		break;
	case oswpt_type::WING:
	case oswpt_type::WING_NOT_PRESENT: {
		const wing* w = ref.wingp();
		for (int i = 0; i < w->current_count && i < MAX_SHIPS_PER_WING; ++i) {
			if (w->ship_index[i] >= 0) {
				Ships[w->ship_index[i]].team = new_team;
			}
		}
		// Members still to arrive take their team from the parse object, so without this pass
		// later arrivals would show up on the old team.
		for_each_arrival([&](p_object* p) {
			if (p->wingnum == ref.wingnum) {
				p->team = new_team;
			}
		});
		break;
	}
	case oswpt_type::WHOLE_TEAM: {
		// Both passes below compare with the team the reference named. Ships in play are taken
		// from the object list and those to come from the arrival list.
		const int old_team = ref.team;
		for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
			const object* objp = &Objects[so->objnum];
			ship& s = Ships[objp->instance];
			if (!objp->flags[Object::Object_Flags::Should_be_dead] && s.team == old_team) {
				s.team = new_team;
			}
		}
		for_each_arrival([&](p_object* p) {
			if (p->team == old_team) {
				p->team = new_team;
			}
		});
		break;
	}
	case oswpt_type::PARSE_OBJECT:
		ref.p_objp()->team = new_team;
		break;
	default:
		break;
	}
}

int op_change_iff(int node, int, int)
{
	const int new_team = iff_lookup(CTEXT(node));
	if (!valid_team(new_team)) {
		// A team of -1 would index the IFF tables later; an unknown name changes nobody.
		Warning(LOCATION, "change-iff: '%s' is not a known IFF; no team is changed.", CTEXT(node));
		return SEXP_TRUE;
	}
	packet().start_callback();
	// The new team leads the entry, because the client must have it before it can apply the names
	// that follow.
	packet().send_int(new_team);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		object_ship_wing_point_team ref;
		eval_object_ship_wing_point_team(&ref, n);
		// The argument's text is sent rather than a list of ships, and the client resolves it
		// again. Arguments take effect one by one on both sides: a ship moved to a team by the
		// first argument belongs to that team when a later argument names it.
		packet().send_string(CTEXT(n));
		change_iff_helper(ref, new_team);
	}
	packet().end_callback();
	return SEXP_TRUE;
}

// ---- Apparent colour --------------------------------------------------------------------------------

void change_iff_color_helper(const object_ship_wing_point_team& ref, int observer, int observed, int color)
{
	// The order in the pair matters: how team 0 sees team 1 is stored apart from how team 1 sees
	// team 0.
	const auto key = std::make_pair(observer, observed);
	switch (ref.type) {
	case oswpt_type::SHIP:
		ref.shipp()->ship_iff_color[key] = color;
		break;
	case oswpt_type::WING:
	case oswpt_type::WING_NOT_PRESENT: {
		const wing* w = ref.wingp();
		for (int i = 0; i < w->current_count && i < MAX_SHIPS_PER_WING; ++i) {
			if (w->ship_index[i] >= 0) {
				Ships[w->ship_index[i]].ship_iff_color[key] = color;
			}
		}
		break;
	}
	default:
		break;
	}
}

int op_change_iff_color(int node, int, int)
{
	if (node < 0) {
		Warning(LOCATION, "Detected missing observer team parameter in sexp-change_iff_color");
		return SEXP_TRUE;
	}
	const int observer = iff_lookup(CTEXT(node));
	node = CDR_or_none(node);
	if (node < 0) {
		Warning(LOCATION, "Detected missing observed team parameter in sexp-change_iff_color");
		return SEXP_TRUE;
	}
	const int observed = iff_lookup(CTEXT(node));
	node = CDR_or_none(node);
	int rgb[3];
	bool nan = false, forever = false;
	// eval_array moves node past the three components, so the loop further down starts at the
	// first ship or wing name. The component callback is applied as the values are read.
	const int count = eval_array(rgb, node, nan, forever, sexp_change_iff_color_component, 0);
	if (count < 3) {
		Warning(LOCATION, "Detected incomplete color parameter list in sexp-change_iff_color\n");
		return SEXP_TRUE;
	}
	// Teams are checked after the colour has been read and before a packet is opened, so an early
	// return never leaves a callback unfinished.
	if (nan || forever || !valid_team(observer) || !valid_team(observed)) {
		return SEXP_TRUE;
	}
	// The three components become a single colour index, which is what the ships store and the
	// packet carries.
	const int color = iff_init_color(rgb[0], rgb[1], rgb[2]);
	packet().start_callback();
	packet().send_int(observer);
	packet().send_int(observed);
	packet().send_int(color);
	for (; node >= 0; node = CDR_or_none(node)) {
		object_ship_wing_point_team ref;
		eval_object_ship_wing_point_team(&ref, node);
		packet().send_string(CTEXT(node));
		change_iff_color_helper(ref, observer, observed, color);
	}
	packet().end_callback();
	return SEXP_TRUE;
}

// ---- Class tests ----------------------------------------------------------------------------------

// The class of a listed ship: of its parse object before it arrives, of its exited record after it
// left, else of its live ship; -1 when none applies.
int class_of_listed_ship(const ship_registry_entry* e)
{
	// The order of these tests matters: the state picks the record first, and the live ship is
	// consulted last, when neither record applies.
	if (e->status == ShipStatus::NOT_YET_PRESENT && e->has_p_objp()) {
		return Parse_objects[static_cast<size_t>(e->pobj_num)].ship_class;
	}
	if (e->status == ShipStatus::EXITED && e->exited_index >= 0 &&
	    e->exited_index < static_cast<int>(Ships_exited.size())) {
		return Ships_exited[static_cast<size_t>(e->exited_index)].ship_class;
	}
	return e->has_shipp() ? e->shipp()->ship_info_index : -1;
}

// True if the whole list matches, including an empty list. An unknown class or type name gives
// false before any ship is looked at. An unregistered ship gives "not a number", and one whose
// class cannot be found gives "never a number".
int op_is_ship_class_or_type(int node, int op_node, int)
{
	const bool is_class = get_operator_const(op_node) == OP_IS_SHIP_CLASS;
	const int wanted = is_class ? ship_info_lookup(CTEXT(node)) : ship_type_name_lookup(CTEXT(node));
	if (wanted < 0) {
		return SEXP_FALSE;
	}
	const bool fighter_bomber = !is_class && !stricmp(CTEXT(node), Fighter_bomber_type_name);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = ship_registry_get(CTEXT(n));
		if (e == nullptr) {
			return SEXP_NAN;
		}
		const int cls = class_of_listed_ship(e);
		if (cls < 0 || cls >= static_cast<int>(Ship_info.size())) {
			return SEXP_NAN_FOREVER;
		}
		const ship_info& sip = Ship_info[static_cast<size_t>(cls)];
		// The combined fighter and bomber name is matched through is_fighter_bomber(), because a
		// ship has one class_type and an equality test could not cover both kinds.
		const bool match = is_class ? cls == wanted : (fighter_bomber ? sip.is_fighter_bomber() : sip.class_type == wanted);
		if (!match) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

// ---- AI classes -----------------------------------------------------------------------------------

// The ship's AI record takes the class and the class's values under the mission's AI profile.
void apply_ai_class(ship* shipp, int cls)
{
	// Callers must have checked cls against the AI classes, since it indexes Ai_classes directly.
	// Setting ai_class alone would leave the record with the values of its former class.
	ai_info* aip = &Ai_info[shipp->ai_index];
	aip->ai_class = cls;
	init_aip_from_class_and_profile(aip, &Ai_classes[static_cast<size_t>(cls)], The_mission.ai_profile());
}

void apply_turret_ai_class(ship_subsys* ss, int cls)
{
	// A subsystem keeps its own AI class in its weapons, so changing the ship's AI record does not
	// alter it, nor the other way round.
	ss->weapons.ai_class = cls;
}

int ai_class_of_name(const char* name)
{
	// Case is ignored and the search runs to the end, so with the same name at 1 and 4 the result
	// is 4. No match gives -1.
	int found = -1;
	for (int i = 0; i < Num_ai_classes && i < static_cast<int>(Ai_class_names.size()); ++i) {
		if (!stricmp(Ai_class_names[static_cast<size_t>(i)].c_str(), name)) {
			found = i;
		}
	}
	return found;
}

int op_is_ai_class(int node, int, int)
{
	const int cls = ai_class_of_name(CTEXT(node));
	if (cls < 0) {
		Warning(LOCATION, "is-ai-class called with nonexistent AI class [%s].", CTEXT(node));
		return SEXP_FALSE;
	}
	const int ship_node = CDR_or_none(node);
	const ship_registry_entry* e = ship_node >= 0 ? ship_registry_get(CTEXT(ship_node)) : nullptr;
	// An unknown or absent name is treated like a ship still to come, while one that has left can
	// never answer.
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::EXITED || !e->has_shipp()) {
		return SEXP_NAN_FOREVER;
	}
	ship* shipp = e->shipp();
	int n = CDR_or_none(ship_node);
	// With no subsystems listed, the ship's own AI record is compared. Otherwise each listed
	// subsystem must have the class, and one the ship lacks makes the answer false.
	if (n < 0) {
		return Ai_info[shipp->ai_index].ai_class == cls ? SEXP_TRUE : SEXP_FALSE;
	}
	for (; n >= 0; n = CDR_or_none(n)) {
		const ship_subsys* ss = ship_get_subsys(shipp, CTEXT(n));
		if (ss == nullptr || ss->weapons.ai_class != cls) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

int op_change_ai_class(int node, int, int)
{
	const int cls = ai_class_of_name(CTEXT(node));
	if (cls < 0) {
		Warning(LOCATION, "change-ai-class called with nonexistent AI class [%s].", CTEXT(node));
		return SEXP_TRUE;
	}
	const int ship_node = CDR_or_none(node);
	const ship_registry_entry* e = ship_node >= 0 ? ship_registry_get(CTEXT(ship_node)) : nullptr;
	if (e == nullptr || !e->has_shipp()) {
		return SEXP_TRUE;
	}
	ship* shipp = e->shipp();
	// The packet opens after the class and the ship have been checked, so the returns above need
	// no closing call.
	packet().start_callback();
	packet().send_ship(e->shipnum);
	packet().send_int(cls);
	const int first_subsys = CDR_or_none(ship_node);
	// With no subsystem argument the entry ends after ship and class, and the client takes the
	// absence of names as a change to the ship itself.
	if (first_subsys < 0) {
		apply_ai_class(shipp, cls);
	} else {
		process_ship_subsystems(e, true, first_subsys, true, "change-ai-class",
		                        [&](ProcessSubsystemType type, ship_subsys* ss) {
			                        if (type != ProcessSubsystemType::SUBSYSTEM) {
				                        Warning(LOCATION, "change-ai-class does not support %s!",
				                                special_subsystem_string(type));
				                        return;
			                        }
			                        apply_turret_ai_class(ss, cls);
			                        packet().send_string(ss->system_info->subobj_name);
		                        });
	}
	packet().end_callback();
	return SEXP_TRUE;
}

// ---- Goals ----------------------------------------------------------------------------------------

wing* present_wing(int node)
{
	// A wing marked Gone counts as absent, so goals are not given to or taken from it.
	const int wingnum = eval_wing(node);
	return wingnum >= 0 && !Wings[wingnum].flags[Ship::Wing_Flags::Gone] ? &Wings[wingnum] : nullptr;
}

ship* present_ship(int node)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	return e != nullptr && e->has_shipp() ? e->shipp() : nullptr;
}

// The name decides between ship and wing, not the operator, which is why three operators can share
// this handler. A live ship is tried first; a name that is neither a live ship nor a usable wing
// does nothing.
int op_add_goal(int node, int, int)
{
	const int goal = CDR_or_none(node);
	if (ship* shipp = present_ship(node)) {
		ai_add_ship_goal_sexp(goal, ai_goal_type::EVENT_SHIP, &Ai_info[shipp->ai_index]);
	} else if (wing* w = present_wing(node)) {
		ai_add_wing_goal_sexp(goal, ai_goal_type::EVENT_WING, w);
	}
	return SEXP_TRUE;
}

int op_remove_goal(int node, int, int)
{
	const int goal = CDR_or_none(node);
	if (ship* shipp = present_ship(node)) {
		ai_info& aip = Ai_info[shipp->ai_index];
		bool remove_more = false;
		do {
			// The callee sets remove_more while further matching goals remain, so the loop clears
			// them one at a time.
			remove_more = false;
			const int removed = ai_remove_goal_sexp_sub(goal, aip.goals, remove_more);
			// The active goal is held as an index into goals. Once that slot is emptied the index
			// must be reset, or the ship would go on pointing at a removed goal.
			if (removed >= 0 && removed == aip.active_goal) {
				aip.active_goal = AI_ACTIVE_GOAL_NONE;
			}
		} while (remove_more);
	} else if (wing* w = present_wing(node)) {
		ai_remove_wing_goal_sexp(goal, w);
	}
	return SEXP_TRUE;
}

int op_clear_goals(int node, int, int)
{
	// Here the list holds names alone, so ships and wings can be mixed; a name that resolves to
	// neither is skipped and the rest are still cleared.
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		if (ship* shipp = present_ship(n)) {
			ai_clear_ship_goals(&Ai_info[shipp->ai_index]);
		} else if (wing* w = present_wing(n)) {
			ai_clear_wing_goals(w);
		}
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_IS_IFF, op_is_iff_or_species},
	{OP_IS_SPECIES, op_is_iff_or_species},
	{OP_CHANGE_IFF, op_change_iff},
	{OP_CHANGE_IFF_COLOR, op_change_iff_color},
	{OP_IS_SHIP_CLASS, op_is_ship_class_or_type},
	{OP_IS_SHIP_TYPE, op_is_ship_class_or_type},
	{OP_IS_AI_CLASS, op_is_ai_class},
	{OP_CHANGE_AI_CLASS, op_change_ai_class},
	{OP_ADD_GOAL, op_add_goal},
	{OP_ADD_SHIP_GOAL, op_add_goal},
	{OP_ADD_WING_GOAL, op_add_goal},
	{OP_REMOVE_GOAL, op_remove_goal},
	{OP_CLEAR_GOALS, op_clear_goals},
	{OP_CLEAR_SHIP_GOALS, op_clear_goals},
	{OP_CLEAR_WING_GOALS, op_clear_goals},
};

// The initializer does the work of installing the rows; the value itself is not read, hence
// maybe_unused.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

void multi_sexp_change_iff()
{
	int new_team = -1;
	// The team is checked again on arrival because change_iff_helper stores it unchecked. On
	// failure the names are discarded, so they are not read as a later entry.
	if (!packet().get_int(new_team) || !valid_team(new_team)) {
		Warning(LOCATION, "Received an invalid team in multi_sexp_change_iff(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	char name[TOKEN_LENGTH];
	while (packet().get_string(name, sizeof(name))) {
		object_ship_wing_point_team ref;
		// There is no formula node on this side, so -1 is passed and the reference is resolved
		// from the received name.
		eval_object_ship_wing_point_team(&ref, -1, name);
		change_iff_helper(ref, new_team);
	}
}

void multi_sexp_change_iff_color()
{
	// The starting value of -1 fails each of the checks below, so a field that stays unset ends in
	// the discard branch.
	int observer = -1, observed = -1, color = -1;
	packet().get_int(observer);
	packet().get_int(observed);
	packet().get_int(color);
	// The colour is an index made where the operator ran, so it must also lie within this
	// machine's Iff_colors.
	if (!valid_team(observer) || !valid_team(observed) || color < 0 || color >= static_cast<int>(Iff_colors.size())) {
		Warning(LOCATION, "Received an invalid team or colour in multi_sexp_change_iff_color(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	char name[TOKEN_LENGTH];
	while (packet().get_string(name, sizeof(name))) {
		object_ship_wing_point_team ref;
		eval_object_ship_wing_point_team(&ref, -1, name);
		change_iff_color_helper(ref, observer, observed, color);
	}
}

void multi_sexp_change_ai_class()
{
	int shipnum = -1;
	int cls = -1;
	// Ship, then class, as op_change_ai_class writes them. The class bound protects the Ai_classes
	// lookup in apply_ai_class.
	if (!packet().get_ship(shipnum) || !packet().get_int(cls) || cls < 0 || cls >= Num_ai_classes) {
		Warning(LOCATION, "Received an invalid ship or AI class in multi_sexp_change_ai_class(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	ship* shipp = &Ships[shipnum];
	char name[TOKEN_LENGTH];
	bool any = false;
	while (packet().get_string(name, sizeof(name))) {
		// Set for each name received, even one the ship lacks. Otherwise an unknown subsystem name
		// would turn into a change of the whole ship's AI.
		any = true;
		if (ship_subsys* ss = ship_get_subsys(shipp, name)) {
			apply_turret_ai_class(ss, cls);
		}
	}
	if (!any) {
		apply_ai_class(shipp, cls);
	}
}
