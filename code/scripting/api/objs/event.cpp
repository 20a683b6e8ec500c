// The "mission_event" and "mission_goal" script types: positions in the loaded mission's events
// and goals. Event properties can be changed; goal properties only read.

#include "mission/missiongoals.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

namespace scripting {
namespace api {

namespace {

// Lets scripts read and change the loaded mission's events and read its goals, with a script
// handle being no more than an index into Mission_events or Mission_goals. Since the lists may
// change while a script keeps a handle, the index is tested against the current list on each
// access. Event properties come from two templates, one for text and one for whole numbers, which
// store first when the access is an assignment and then return the field. Goal properties go
// through one shared reader that reports an assignment as an error, after which the getter still
// answers.
bool event_valid(const void* v)
{
	// The pointer must lead to an int, as the handles here hold. With three events loaded, 0 to 2
	// pass, while -1 and 3 fail.
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < Mission_events.size();
}
bool goal_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < Mission_goals.size();
}
const ade_validator l_Event_validator(l_Event, &event_valid);
const ade_validator l_Goal_validator(l_Goal, &goal_valid);

// The field is a template argument, so each instance is a plain function that can be registered
// for one property. A new text property needs only another registration, provided the member is a
// TQX_string.
template <TQX_string mission_event::*Field>
int event_string(lua_State* L)
{
	int idx = -1;
	const char* text = nullptr;
	// The handle must be read before idx is tested, and both tests must pass before the list is
	// indexed below. A failure of either kind gives the script an empty string.
	if (!ade_get_args(L, "o|s", l_Event.Get(&idx), &text) || !event_valid(&idx)) {
		return ade_set_error(L, "s", "");
	}
	mission_event& ev = Mission_events[static_cast<size_t>(idx)];
	// text stays null when no string was read, and the event then keeps its old text. This differs
	// from event_number, which stores 0 in that case.
	if (class_member_assigning(L) && text != nullptr) {
		ev.*Field = text;
	}
	// Read after the store, so an assignment returns the new text.
	return ade_set_args(L, "s", (ev.*Field).c_str());
}

// The counterpart of event_string for int members. Any int that was read is stored as it is, with
// no range check.
template <int mission_event::*Field>
int event_number(lua_State* L)
{
	int idx = -1;
	int value = 0;
	// The count is kept because it tells three cases apart: 0 means no handle, 1 a handle alone,
	// and 2 a handle with a value.
	const int n = ade_get_args(L, "o|i", l_Event.Get(&idx), &value);
	if (n == 0 || !event_valid(&idx)) {
		return ade_set_error(L, "i", 0);
	}
	mission_event& ev = Mission_events[static_cast<size_t>(idx)];
	if (class_member_assigning(L)) {
		// A value the reader could not take is reported by it and stored as 0.
		ev.*Field = n > 1 ? value : 0;
	}
	return ade_set_args(L, "i", ev.*Field);
}

const ade_virtvar l_Event_Name("Name", event_string<&mission_event::name>, l_Event, "string", "Mission event name",
                               "string", nullptr);
const ade_virtvar l_Event_DirectiveText("DirectiveText", event_string<&mission_event::objective_text>, l_Event,
                                        "string", "Directive text", "string", nullptr);
const ade_virtvar l_Event_DirectiveKeypressText("DirectiveKeypressText",
                                                event_string<&mission_event::objective_key_text>, l_Event, "string",
                                                "Raw directive keypress text, as seen in Quim.", "string", nullptr);
const ade_virtvar l_Event_Interval("Interval", event_number<&mission_event::interval>, l_Event, "number",
                                   "Time for event to repeat (in seconds)", "number",
                                   "Repeat time, or 0 if invalid handle");
// The script name differs from the member: this is count, while RepeatCount below is repeat_count.
const ade_virtvar l_Event_ObjectCount("ObjectCount", event_number<&mission_event::count>, l_Event, "number",
                                      "Number of objects left for event", "number",
                                      "Repeat count, or 0 if invalid handle");
const ade_virtvar l_Event_RepeatCount("RepeatCount", event_number<&mission_event::repeat_count>, l_Event, "number",
                                      "Event repeat count", "number", "Repeat count, or 0 if invalid handle");
const ade_virtvar l_Event_Score("Score", event_number<&mission_event::score>, l_Event, "number", "Event score",
                                "number", "Event score, or 0 if invalid handle");

// The goal of the first argument, after the read-only report of an assignment; null when the
// handle cannot be read or lies outside the loaded mission's goals.
const mission_goal* goal_args(lua_State* L, bool* read)
{
	int idx = -1;
	*read = ade_get_args(L, "o", l_Goal.Get(&idx)) > 0;
	if (!*read) {
		return nullptr;
	}
	// Reported before the range test, so an assignment through an outdated handle is reported too.
	// Nothing is stored, and the caller goes on to return the current value.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return goal_valid(&idx) ? &Mission_goals[static_cast<size_t>(idx)] : nullptr;
}

int goal_Name(lua_State* L)
{
	bool read = false;
	const mission_goal* g = goal_args(L, &read);
	// An unreadable handle returns no value at all, whereas a readable one outside the list
	// returns the property's fallback, here an empty string. The other goal getters keep the same
	// split.
	if (!read) {
		return 0;
	}
	return ade_set_args(L, "s", g != nullptr ? g->name.c_str() : "");
}
// The nullptr stands where the event properties name the type they accept, in step with goal_args
// refusing assignments.
const ade_virtvar l_Goal_Name("Name", goal_Name, l_Goal, nullptr, "The name of the goal", "string", "The goal name");

int goal_Message(lua_State* L)
{
	bool read = false;
	const mission_goal* g = goal_args(L, &read);
	if (!read) {
		return 0;
	}
	return ade_set_args(L, "s", g != nullptr ? g->message.c_str() : "");
}
const ade_virtvar l_Goal_Message("Message", goal_Message, l_Goal, nullptr, "The message of the goal", "string",
                                 "The goal message");

int goal_Type(lua_State* L)
{
	bool read = false;
	const mission_goal* g = goal_args(L, &read);
	if (!read) {
		return 0;
	}
	// Only the low 16 bits choose the name, so higher bits in type do not disturb it: 0x10001
	// gives 1, "secondary". A goal out of range gives -1, which falls through to "none", as does
	// any kind above 2.
	const int kind = g != nullptr ? (g->type & 0xffff) : -1;
	const char* name = kind == 0 ? "primary" : kind == 1 ? "secondary" : kind == 2 ? "bonus" : "none";
	return ade_set_args(L, "s", name);
}
const ade_virtvar l_Goal_Type("Type", goal_Type, l_Goal, nullptr, "The goal type", "string",
                              "primary, secondary, bonus, or none");

int goal_Team(lua_State* L)
{
	bool read = false;
	const mission_goal* g = goal_args(L, &read);
	if (!read) {
		return 0;
	}
	// A goal out of range yields a team handle made from -1 instead of no value.
	return ade_set_args(L, "o", l_Team.Set(g != nullptr ? g->team : -1));
}
const ade_virtvar l_Goal_Team("Team", goal_Team, l_Goal, nullptr, "The goal team", "team", "The goal team");

int goal_isGoalSatisfied(lua_State* L)
{
	bool read = false;
	const mission_goal* g = goal_args(L, &read);
	if (!read) {
		return 0;
	}
	// A goal out of range reads as incomplete, so a script cannot tell it from a pending goal by
	// this property alone.
	return ade_set_args(L, "i", g != nullptr ? g->satisfied : GOAL_INCOMPLETE);
}
const ade_virtvar l_Goal_isGoalSatisfied("isGoalSatisfied", goal_isGoalSatisfied, l_Goal, nullptr,
                                         "The status of the goal", "number",
                                         "0 if failed, 1 if complete, 2 if incomplete");

int goal_Score(lua_State* L)
{
	bool read = false;
	const mission_goal* g = goal_args(L, &read);
	if (!read) {
		return 0;
	}
	return ade_set_args(L, "i", g != nullptr ? g->score : 0);
}
const ade_virtvar l_Goal_Score("Score", goal_Score, l_Goal, nullptr, "The score of the goal", "number", "the score");

int goal_isGoalValid(lua_State* L)
{
	bool read = false;
	const mission_goal* g = goal_args(L, &read);
	if (!read) {
		return 0;
	}
	// The null test has to come first, since && then skips the read of type. A goal out of range
	// therefore counts as not valid.
	return ade_set_args(L, "b", g != nullptr && (g->type & GOAL_INVALID_BIT) == 0);
}
const ade_virtvar l_Goal_isGoalValid("isGoalValid", goal_isGoalValid, l_Goal, nullptr, "The goal validity", "boolean",
                                     "true if valid, false otherwise");

} // namespace

} // namespace api
} // namespace scripting
