// The logic and the named places of a mission file: #Events, #Goals, #Waypoints (with jump
// nodes), #Messages and #Reinforcements.

#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "missionui/fictionviewer.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "ship/ship.h"

namespace {

// The position in this table is the bit number in mission_log_flags: "true" sets bit 0 (1) and
// "state change" sets bit 8 (256). Reordering the names would change the meaning of the flags.
const char* const Event_log_flag_names[] = {"true",         "false",      "always true",   "always false", "first repeat",
                                            "last repeat",  "first trigger", "last trigger", "state change"};

// Words are compared without regard to case, and unknown ones are ignored without a message.
void parse_event_flags(mission_event& event)
{
	TQX_vector<TQX_string> words;
	if (optional_string("+Event Flags:")) {
		stuff_string_list(words);
		for (const auto& w : words) {
			if (!stricmp(w.c_str(), "interval & delay use msecs")) {
				event.flags |= MEF_MILLISECONDS;
			}
		}
	}
	if (optional_string("+Event Log Flags:")) {
		words.clear();
		stuff_string_list(words);
		for (const auto& w : words) {
			for (size_t i = 0; i < std::size(Event_log_flag_names); ++i) {
				if (!stricmp(w.c_str(), Event_log_flag_names[i])) {
					event.mission_log_flags |= 1 << i;
				}
			}
		}
	}
}

// The optional keys are each tried once, in this order, so a mission file has to list them in the
// same order.
void parse_event(mission*)
{
	Mission_events.emplace_back();
	// The event is filled in place. The reference would dangle if Mission_events grew before the
	// function ends.
	mission_event& event = Mission_events.back();
	required_string("$Formula:");
	event.formula = get_sexp_main();
	if (optional_string("+Name:")) {
		stuff_string(event.name, STRING_TYPE_NAME);
	}
	if (optional_string("+Repeat Count:")) {
		stuff_int(&event.repeat_count);
		// Zero is not a usable count. Negative values pass through unchanged.
		if (event.repeat_count == 0) {
			parse_warning_or_record("%s", ("Repeat count for mission event " + event.name +
			                               " is 0 \xe2\x80\x94 must be >= 1 or negative; corrected to 1.")
			                                  .c_str());
			event.repeat_count = 1;
		}
	}
	if (optional_string("+Trigger Count:")) {
		stuff_int(&event.trigger_count);
		if (event.trigger_count == 0) {
			parse_warning_or_record("%s", ("Trigger count for mission event " + event.name +
			                               " is 0 \xe2\x80\x94 must be >= 1 or negative; corrected to 1.")
			                                  .c_str());
			event.trigger_count = 1;
		}
		// Any trigger count other than 1 switches the event to trigger counting. A repeat count of
		// 1 then becomes -1: a file with repeat count 1 and trigger count 3 ends up with -1 and 3.
		// Since this depends on repeat_count, it has to come after that key was read and
		// corrected.
		if (event.trigger_count != 1) {
			event.flags |= MEF_USING_TRIGGER_COUNT;
			if (event.repeat_count == 1) {
				event.repeat_count = -1;
			}
		}
	}
	if (optional_string("+Interval:")) {
		stuff_int(&event.interval);
	}
	if (optional_string("+Score:")) {
		stuff_int(&event.score);
	}
	if (optional_string("+Chained:")) {
		stuff_int(&event.chain_delay);
	}
	if (optional_string("+Objective:")) {
		stuff_string(event.objective_text, STRING_TYPE_NAME);
	}
	if (optional_string("+Objective key:")) {
		stuff_string(event.objective_key_text, STRING_TYPE_NAME);
	}
	if (optional_string("+Team:")) {
		stuff_int(&event.team);
		// Only -1, 0 and 1 are accepted; a team of 2, for instance, becomes -1.
		if (event.team < -1 || event.team > 1) {
			event.team = -1;
		}
	}
	parse_event_flags(event);
	// Annotations are skipped unread up to their end marker, so that the next event's "$Formula:"
	// can be found.
	if (optional_string("$Annotations Start")) {
		skip_to_string("$Annotations End");
	}
}

// Appends a goal and fills it in place. The type, name, message and formula are required; the
// message may come under either of two keys, and only the newer one takes multi-line text.
void parse_goal(mission*)
{
	Mission_goals.emplace_back();
	mission_goal& goal = Mission_goals.back();
	required_string("$Type:");
	char type_name[NAME_LENGTH];
	stuff_string(type_name, STRING_TYPE_NAME, NAME_LENGTH);
	static const char* const Goal_type_names[] = {"Primary", "Secondary", "Bonus"};
	// The table position becomes the goal type: "Secondary" gives 1. A name that is not in the
	// table leaves the type at its initial value.
	for (int i = 0; i < 3; ++i) {
		if (!stricmp(type_name, Goal_type_names[i])) {
			goal.type = i;
		}
	}
	required_string("+Name:");
	stuff_string(goal.name, STRING_TYPE_NAME);
	if (optional_string("$Message:")) {
		stuff_string(goal.message, STRING_TYPE_NAME);
	} else {
		required_string("$MessageNew:");
		stuff_string(goal.message, STRING_TYPE_MULTI_TEXT);
	}
	// The rating is read only to move past it; the value is dropped.
	if (optional_string("$Rating:")) {
		int rating = 0;
		stuff_int(&rating);
	}
	required_string("$Formula:");
	goal.formula = get_sexp_main();
	// The spelling with the colon is tried first. The shorter one would also match it and leave
	// the colon behind in the text.
	if (optional_string("+Invalid:") || optional_string("+Invalid")) {
		// The bit is added to the type instead of replacing it, so code comparing goal.type with a
		// plain type number has to mask it out.
		goal.type |= GOAL_INVALID_BIT;
	}
	if (optional_string("+No music")) {
		goal.flags |= GOAL_FLAG_NO_MUSIC;
	}
	if (optional_string("+Score:")) {
		stuff_int(&goal.score);
	}
	if (optional_string("+Team:")) {
		stuff_int(&goal.team);
		// The upper limit depends on the number of loaded IFF entries, so Iff_info has to be
		// filled before goals are parsed.
		if (goal.team < -1 || goal.team >= static_cast<int>(Iff_info.size())) {
			goal.team = -1;
		}
	}
}

// The "+Layer:" value of an editor object: known layers stay, new ones are added.
TQX_string parse_layer(mission* pm)
{
	TQX_string layer;
	stuff_string(layer, STRING_TYPE_NAME);
	// Layer names are compared without regard to case, so "Escort" and "escort" count as one
	// layer. The name is returned as this object spelled it.
	if (!mission_has_layer_name(pm, layer.c_str())) {
		if (layer.empty()) {
			layer = "Default";
		} else {
			pm->quim_layers.push_back(layer);
		}
	}
	return layer;
}

// Builds the node in a local object and moves it into Jump_nodes only after its optional keys are
// read, so a parse exception on the way leaves no half-read node in the list.
void parse_jump_node(mission* pm)
{
	vec3d pos;
	stuff_vec3d(&pos);
	CJumpNode node(&pos);
	// Two spellings of the name key are accepted; a negative result means that neither comes next.
	if (optional_string_either("$Jump Node Name:", "+Jump Node Name:") >= 0) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		node.SetName(name);
	}
	if (optional_string("+Display Name:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		node.SetDisplayName(name);
	}
	if (optional_string("+Model File:")) {
		char model[MAX_FILENAME_LEN];
		stuff_string(model, STRING_TYPE_NAME, MAX_FILENAME_LEN);
		node.SetModel(model);
	}
	if (optional_string("+Alphacolor:")) {
		ubyte r, g, b, a;
		stuff_ubyte(&r);
		stuff_ubyte(&g);
		stuff_ubyte(&b);
		stuff_ubyte(&a);
		node.SetAlphaColor(r, g, b, a);
	}
	if (optional_string("+Hidden:")) {
		bool hidden = false;
		stuff_boolean(&hidden);
		// The file stores "hidden" while the node stores visibility, hence the negation.
		node.SetVisibility(!hidden);
	}
	if (optional_string("+Layer:")) {
		node.SetQuimLayer(parse_layer(pm).c_str());
	}
	Jump_nodes.push_back(std::move(node));
}

// Collects the settings in locals first, because the list object does not exist until
// waypoint_add_list() has been called with the points.
void parse_waypoint_list(mission* pm)
{
	required_string("$Name:");
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	bool no_draw_lines = false;
	bool has_color = false;
	int rgb[3] = {0, 0, 0};
	if (optional_string("+No Draw Lines:")) {
		stuff_boolean(&no_draw_lines);
	}
	if (optional_string("+Color:")) {
		for (int& c : rgb) {
			stuff_int(&c);
		}
		has_color = true;
	}
	TQX_string layer = "Default";
	if (optional_string("+Layer:")) {
		layer = parse_layer(pm);
	}
	required_string("$List:");
	TQX_vector<vec3d> points;
	stuff_vec3d_list(points);
	waypoint_add_list(name, points);
	// Relies on the new list having been put at the end of Waypoint_lists. Nothing may add another
	// list between the two lines.
	waypoint_list& added = Waypoint_lists.back();
	if (no_draw_lines || has_color) {
		added.set_no_draw_lines(no_draw_lines);
		added.set_color(rgb[0], rgb[1], rgb[2]);
	}
	added.set_quim_layer(layer);
}

// Reads the whole entry before judging it, so that a rejected reinforcement still leaves the
// parser at the next entry. Ships and wings have to be parsed beforehand, since the name is looked
// up among both.
void parse_reinforcement(mission*)
{
	reinforcements rf;
	required_string("$Name:");
	stuff_string(rf.name, STRING_TYPE_NAME, NAME_LENGTH);
	required_string("$Type:");
	char type_name[NAME_LENGTH];
	stuff_string(type_name, STRING_TYPE_NAME, NAME_LENGTH);
	// Only "Repair/Rearm" gives type 1; any other text counts as type 0.
	rf.type = !stricmp(type_name, "Repair/Rearm") ? 1 : 0;
	required_string("$Num times:");
	stuff_int(&rf.uses);
	if (optional_string("+Arrival delay:")) {
		stuff_int(&rf.arrival_delay);
		if (rf.arrival_delay < 0) {
			parse_warning_or_record("%s", (TQX_string("Arrival delay on reinforcement ") + rf.name +
			                               " cannot be negative \xe2\x80\x94 corrected to 0.")
			                                  .c_str());
			rf.arrival_delay = 0;
		}
	}
	if (optional_string("+No Messages:")) {
		// At most five names are read here, and likewise for the yes messages.
		stuff_string_list(rf.no_messages, 5);
	}
	if (optional_string("+Yes Messages:")) {
		stuff_string_list(rf.yes_messages, 5);
	}

	const p_object* pobj = mission_parse_get_parse_object(rf.name);
	// A ship that belongs to a wing cannot be a reinforcement by itself; its entry is dropped with
	// a warning.
	if (pobj != nullptr && pobj->wingnum >= 0) {
		parse_warning_or_record("%s", (TQX_string("Reinforcement ") + rf.name +
		                               " is part of a wing \xe2\x80\x94 reinforcement declaration ignored.")
		                                  .c_str());
		return;
	}
	// Wings are searched only if no ship has the name, so a ship takes precedence over a wing of
	// the same name.
	const int wingnum = pobj == nullptr ? find_wing_name(rf.name) : -1;
	if (pobj == nullptr && wingnum < 0) {
		parse_warning_or_record("%s", (TQX_string("Reinforcement ") + rf.name +
		                               " not found as ship or wing \xe2\x80\x94 declaration ignored.")
		                                  .c_str());
		return;
	}
	if (wingnum >= 0) {
		// For a wing, the number of uses replaces its wave count: "$Num times: 4" makes it four
		// waves.
		Wings[wingnum].num_waves = rf.uses;
	}
	Reinforcements.push_back(rf);
}

} // namespace

// The comparison ignores case. parse_layer() uses this to avoid adding the same layer twice.
bool mission_has_layer_name(const mission* pm, const char* name)
{
	for (const auto& layer : pm->quim_layers) {
		if (!stricmp(layer.c_str(), name)) {
			return true;
		}
	}
	return false;
}

void parse_events(mission* pm)
{
	required_string("#Events");
	// The result is the index of the string that comes next: 1 for another event, 0 for the next
	// section. The text is only looked at, not consumed, as parse_event() and parse_goals() each
	// require it again. The other section loops work in the same way.
	while (required_string_either("#Goals", "$Formula:", false) == 1) {
		parse_event(pm);
	}
}

void parse_goals(mission* pm)
{
	required_string("#Goals");
	while (required_string_either("#Waypoints", "$Type:", false) == 1) {
		parse_goal(pm);
		// The check comes after the goal was added, so the 256th goal throws and a multiplayer
		// mission can hold 255 at most.
		if ((pm->game_type & MISSION_TYPE_MULTI) && Mission_goals.size() >= 256) {
			throw parse::ParseException("Number of goals is too high and breaks multi!");
		}
	}
}

// Jump nodes must stand before the first waypoint list, as the second loop accepts only lists.
void parse_waypoints_and_jumpnodes(mission* pm)
{
	required_string("#Waypoints");
	while (optional_string("$Jump Node:")) {
		parse_jump_node(pm);
	}
	while (required_string_either("#Messages", "$Name:", false) == 1) {
		parse_waypoint_list(pm);
	}
}

void parse_messages(mission* pm)
{
	required_string("#Messages");
	if (optional_string("$Command Sender:")) {
		char sender[NAME_LENGTH];
		stuff_string(sender, STRING_TYPE_NAME, NAME_LENGTH);
		// One leading '#' is dropped, so "#Command" is stored as "Command".
		const char* name = sender[0] == '#' ? sender + 1 : sender;
		// strncpy() writes no terminator if the name fills the buffer, so the next line sets the
		// last byte itself.
		strncpy(pm->command_sender, name, sizeof(pm->command_sender) - 1);
		pm->command_sender[sizeof(pm->command_sender) - 1] = '\0';
	}
	if (optional_string("$Command Persona:")) {
		char persona[NAME_LENGTH];
		stuff_string(persona, STRING_TYPE_NAME, NAME_LENGTH);
		const int index = message_persona_name_lookup(persona);
		if (index >= 0) {
			pm->command_persona = index;
		} else {
			// The name serves only for the warning text. The index is checked against the size of
			// Personas first because it may be negative or too large.
			const char* fallback = Default_command_persona >= 0 &&
			                               Default_command_persona < static_cast<int>(Personas.size())
			                           ? Personas[static_cast<size_t>(Default_command_persona)].name
			                           : "<none>";
			Warning(LOCATION, "Supplied Command Persona is invalid!  Defaulting to %s.", fallback);
		}
	}
	mprintf(("Starting mission message count : %d\n", Num_messages));
	while (required_string_either("#Reinforcements", "$Name", false) == 1) {
		message_parse(MessageFormat::VT2_MISSION);
	}
	mprintf(("Ending mission message count : %d\n", Num_messages));
}

void parse_reinforcements(mission* pm)
{
	required_string("#Reinforcements");
	while (required_string_either("#Background bitmaps", "$Name:", false) == 1) {
		parse_reinforcement(pm);
	}
}

// Clears what an earlier mission left in the shared lists; the parsers above append to events,
// goals and reinforcements without emptying them first.
void mission_parse_reset_sections()
{
	Mission_events.clear();
	Mission_goals.clear();
	Reinforcements.clear();
	// The table's built-in messages stay ahead of the mission's own: a count of 0 here would hide
	// every mission message behind them.
	Messages.resize(static_cast<size_t>(Num_builtin_messages));
	// Has to match the size Messages was just cut to.
	Num_messages = Num_builtin_messages;
	Parse_viewer_pos = vmd_zero_vector;
	Parse_viewer_orient = vmd_identity_matrix;
	mission_parse_reset_team_data();
	fiction_viewer_reset();
}

void mission_parse_reset_team_warning() {}
