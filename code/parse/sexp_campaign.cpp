// Operators of the campaign and of goal and event status: the branch actions of campaign files,
// the queries on goals and events of this mission and on those stored for earlier ones, and the
// actions that set a goal or event of this mission back to be evaluated from scratch.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "globalincs/systemvars.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mod_table/mod_table.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"

namespace {

// Each handler gets the node of its first argument and steps to later ones through CDR_or_none,
// where a negative node ends the list. The queries share a few workers: thin handlers pass the
// wanted outcome to event_status, event_delay_status, goal_delay_status or previous_status. The
// workers answer with the SEXP_KNOWN_ values once the outcome is settled, and with plain SEXP_TRUE
// or SEXP_FALSE while it may still change. Event queries on the present mission may also clear
// Assume_event_is_current. Rows ties operator ids to handlers and is installed during static
// initialisation.
int op_next_mission(int n, int, int)
{
	const char* name = CTEXT(n);
	const int index = mission_campaign_find_mission(name);
	if (index < 0) {
		// Bad campaign data must not end the game: the branch simply chooses nothing.
		Warning(LOCATION, "%s", (TQX_string("Mission name ") + name + " not found in campaign file for next-mission command").c_str());
		return SEXP_FALSE;
	}
	// Only a found mission reaches this assignment, so after a bad name Campaign.next_mission
	// keeps whatever an earlier action put there.
	Campaign.next_mission = index;
	return SEXP_TRUE;
}

int op_end_of_campaign(int, int, int)
{
	// An index of -1 stands for no next mission, as opposed to the 0-based index op_next_mission
	// stores.
	Campaign.next_mission = -1;
	return SEXP_TRUE;
}

// Compares without regard to case and returns the first match, or null when no event has the name.
// The pointer leads into Mission_events itself, so it must not be kept across a change to that
// list.
const mission_event* find_event(const char* name)
{
	for (const auto& e : Mission_events) {
		if (!stricmp(e.name.c_str(), name)) {
			return &e;
		}
	}
	return nullptr;
}

// An event that is not done yet can already answer here, in both directions: with result 0, asking
// for false gives SEXP_TRUE. event_delay_status is stricter and holds its false form back until
// the event is done. An unknown name gives plain SEXP_FALSE.
int event_status(int n, bool want_true)
{
	const mission_event* e = find_event(CTEXT(n));
	int result = SEXP_FALSE;
	if (e != nullptr) {
		const bool matches = want_true ? e->result != 0 : e->result == 0;
		if (e->flags & MEF_EVENT_IS_DONE) {
			result = matches ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
		} else {
			result = matches ? SEXP_TRUE : SEXP_FALSE;
		}
	}
	// Both true answers must be tested, because a settled event reports SEXP_KNOWN_TRUE rather
	// than SEXP_TRUE.
	if (result != SEXP_TRUE && result != SEXP_KNOWN_TRUE) {
		Assume_event_is_current = false;
	}
	return result;
}

int op_is_event_true(int n, int, int)
{
	return event_status(n, true);
}
int op_is_event_false(int n, int, int)
{
	return event_status(n, false);
}

int op_is_event_incomplete(int n, int, int)
{
	const mission_event* e = find_event(CTEXT(n));
	// Incomplete can only turn from true to false, so a done event gives the final
	// SEXP_KNOWN_FALSE, while an unknown name gives plain SEXP_FALSE.
	const int result = e == nullptr ? SEXP_FALSE : (e->flags & MEF_EVENT_IS_DONE) ? SEXP_KNOWN_FALSE : SEXP_TRUE;
	if (result != SEXP_TRUE) {
		Assume_event_is_current = false;
	}
	return result;
}

// Whether an event with this result answers the query: true for a true result, or false for a
// false one.
bool event_matches(const mission_event& e, bool want_true)
{
	return want_true ? e.result != 0 : e.result == 0;
}

// Arguments are the event name, the delay and an optional directive flag. The answer stays
// SEXP_FALSE until the delay has run out since the event's timestamp, and only then are the result
// and the done flag looked at.
int event_delay_status(int n, bool want_true, bool use_msecs)
{
	const int delay_node = CDR_or_none(n);
	bool nan = false, forever = false;
	int64_t delay = eval_num(delay_node, nan, forever);
	// This returns before the directive argument is read, so the flag is cleared here whatever
	// that argument says. A delay of forever can never run out and is therefore known false.
	if (nan || forever) {
		Assume_event_is_current = false;
		return nan ? SEXP_FALSE : SEXP_KNOWN_FALSE;
	}
	// From here on the delay is in milliseconds. It is 64 bits wide because 3,000,000 seconds
	// become 3,000,000,000, more than an int holds.
	if (!use_msecs) {
		delay *= 1000;
	}
	int result = SEXP_FALSE;
	if (const mission_event* e = find_event(CTEXT(n))) {
		const bool armed = (e->flags & MEF_INTERVAL_ARMED) != 0;
		// A repeating event's stamp is its next repetition: count from when it last became true.
		if (armed) {
			// With a delay of 8 seconds and an interval of 5 seconds, 8000 - 5000 leaves 3000 ms
			// to count from the stamp. The interval is already in milliseconds when
			// MEF_MILLISECONDS is set.
			delay -= (e->flags & MEF_MILLISECONDS) ? e->interval : static_cast<int64_t>(e->interval) * 1000;
		}
		// The clamp comes after the subtraction so that the cast to int cannot overflow in either
		// direction; the value may be negative by now.
		const int delay_ms = static_cast<int>(std::max<int64_t>(std::min<int64_t>(delay, INT_MAX), INT_MIN));
		const TIMESTAMP due = timestamp_delta(e->timestamp, delay_ms);
		// A shortened delay may reach back before the clock's first stamp: that moment has passed.
		const bool due_passed = due.value() < 2 ? e->timestamp.isFinite() : timestamp_elapsed_last_frame(due);
		// The delay counts as passed without a look at the clock when the event has no valid
		// stamp, when no mission is running, or when the event is repeating and
		// Fixed_chaining_to_repeat is off.
		const bool passed = !e->timestamp.isValid() || !(Game_mode & GM_IN_MISSION) ||
		                    (!Fixed_chaining_to_repeat && armed) || due_passed;
		if (passed) {
			if (e->flags & MEF_EVENT_IS_DONE) {
				result = event_matches(*e, want_true) ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
			} else {
				// An event not done yet is not false for good: the false forms wait for its end.
				result = want_true && e->result != 0 ? SEXP_TRUE : SEXP_FALSE;
			}
		}
	}
	const int directive_node = CDR_or_none(delay_node);
	const bool use_as_directive = directive_node >= 0 && is_sexp_true(directive_node);
	// A true third argument keeps Assume_event_is_current as it was even though the answer is not
	// true.
	if (!use_as_directive && result != SEXP_TRUE && result != SEXP_KNOWN_TRUE) {
		Assume_event_is_current = false;
	}
	return result;
}

int op_is_event_true_delay(int n, int, int)
{
	return event_delay_status(n, true, false);
}
int op_is_event_false_delay(int n, int, int)
{
	return event_delay_status(n, false, false);
}
int op_is_event_true_msecs_delay(int n, int, int)
{
	return event_delay_status(n, true, true);
}
int op_is_event_false_msecs_delay(int n, int, int)
{
	return event_delay_status(n, false, true);
}

// Reads the mission log and not the goal's own state, so either kind of entry settles the answer
// for good.
int op_is_goal_incomplete(int n, int, int)
{
	const char* name = CTEXT(n);
	fix time = 0;
	const bool decided = mission_log_get_time(LOG_GOAL_SATISFIED, name, nullptr, &time) ||
	                     mission_log_get_time(LOG_GOAL_FAILED, name, nullptr, &time);
	return decided ? SEXP_KNOWN_FALSE : SEXP_TRUE;
}

// The log entries outlive a reset-goal, so a goal decided once keeps its time.
int goal_delay_status(int n, bool want_true)
{
	bool nan = false, forever = false;
	const int seconds = eval_num(CDR_or_none(n), nan, forever);
	if (nan) {
		return SEXP_FALSE;
	}
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	const char* name = CTEXT(n);
	fix time = 0;
	// The opposite outcome is looked up first: once it is logged, the wanted one is ruled out
	// whatever the delay.
	if (mission_log_get_time(want_true ? LOG_GOAL_FAILED : LOG_GOAL_SATISFIED, name, nullptr, &time)) {
		return SEXP_KNOWN_FALSE;
	}
	if (mission_log_get_time(want_true ? LOG_GOAL_SATISFIED : LOG_GOAL_FAILED, name, nullptr, &time)) {
		// Mission time is fixed point with 65536 units to the second. A delay of 10 gives 655360,
		// so a goal logged at 20 seconds answers false at 29 and known true from 30 on.
		const int64_t delay = static_cast<int64_t>(seconds) * 65536;
		return static_cast<int64_t>(Missiontime) - time >= delay ? SEXP_KNOWN_TRUE : SEXP_FALSE;
	}
	return SEXP_FALSE;
}

int op_is_goal_true_delay(int n, int, int)
{
	return goal_delay_status(n, true);
}
int op_is_goal_false_delay(int n, int, int)
{
	return goal_delay_status(n, false);
}

// Takes any number of names. An unknown one is warned about and skipped, so the names after it are
// still reset.
int op_reset_event(int n, int, int)
{
	for (; n >= 0; n = CDR_or_none(n)) {
		const int index = mission_event_lookup(CTEXT(n));
		if (index < 0) {
			Warning(LOCATION, "Could not find event '%s'", CTEXT(n));
			continue;
		}
		mission_event& e = Mission_events[static_cast<size_t>(index)];
		e.result = 0;
		e.timestamp = TIMESTAMP::invalid();
		e.satisfied_time = TIMESTAMP::invalid();
		e.born_on_date = TIMESTAMP::invalid();
		// The trigger-count and milliseconds bits describe the event, not its progress.
		e.flags &= ~(MEF_CURRENT | MEF_DIRECTIVE_SPECIAL | MEF_DIRECTIVE_SHOWN_DONE | MEF_INTERVAL_ARMED |
		             MEF_EVENT_IS_DONE);
		e.count = 0;
		e.previous_result = 0;
		// A negative formula means there is no tree to flush.
		if (e.formula >= 0) {
			flush_sexp_tree(e.formula);
		}
	}
	return SEXP_TRUE;
}

int op_reset_goal(int n, int, int)
{
	for (; n >= 0; n = CDR_or_none(n)) {
		const int index = mission_goal_lookup(CTEXT(n));
		if (index < 0) {
			Warning(LOCATION, "Could not find goal '%s'", CTEXT(n));
			continue;
		}
		mission_goal& g = Mission_goals[static_cast<size_t>(index)];
		// Only the goal's state and its formula are set back here; the mission log is left alone,
		// and the goal queries above read that log.
		g.satisfied = GOAL_INCOMPLETE;
		if (g.formula >= 0) {
			flush_sexp_tree(g.formula);
		}
	}
	return SEXP_TRUE;
}

// The shared walk of the previous-mission queries; status is the stored value asked for.
int previous_status(int n, bool want_true, bool goal, int status)
{
	const TQX_string mission_name = CTEXT(n);
	const int item_node = CDR_or_none(n);
	const TQX_string item_name = item_node >= 0 ? CTEXT(item_node) : "";
	const int default_node = CDR_or_none(item_node);
	// Without a third argument the default follows the form of the query: true for the true forms,
	// false for the false and incomplete forms. It answers outside a campaign and for a skipped
	// mission.
	const bool default_answer = default_node >= 0 ? is_sexp_true(default_node) : want_true;
	const auto by_default = [default_answer]() { return default_answer ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE; };
	if (!(Game_mode & GM_CAMPAIGN_MODE)) {
		return by_default();
	}
	const char* word = want_true ? "false" : "true";
	// An unknown mission, goal or event gives the opposite of the built-in default: known false
	// for a true form, known true for a false or incomplete one. The caller's default argument has
	// no say here.
	const int not_found = want_true ? SEXP_KNOWN_FALSE : SEXP_KNOWN_TRUE;
	const int index = mission_campaign_find_mission(mission_name.c_str());
	if (index < 0) {
		nprintf(("General",
		         "Couldn't find mission name \"%s\" in current campaign's list of missions.\nReturning %s for %s-status function.\n",
		         mission_name.c_str(), word, goal ? "goal" : "event"));
		return not_found;
	}
	const cmission& cm = Campaign.missions[static_cast<size_t>(index)];
	if (cm.flags & CMISSION_FLAG_SKIPPED) {
		return by_default();
	}
	if (goal) {
		for (const auto& g : cm.goals) {
			if (!stricmp(g.name, item_name.c_str())) {
				return g.status == status ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
			}
		}
		Warning(LOCATION, "Couldn't find goal name \"%s\" in mission %s.\nReturning %s for goal-true function.",
		        item_name.c_str(), mission_name.c_str(), word);
	} else {
		for (const auto& e : cm.events) {
			if (!stricmp(e.name, item_name.c_str())) {
				return static_cast<int>(e.status) == status ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
			}
		}
		Warning(LOCATION, "Couldn't find event name \"%s\" in mission %s.\nReturning %s for event_status function.",
		        item_name.c_str(), mission_name.c_str(), word);
	}
	return not_found;
}

int op_previous_goal_true(int n, int, int)
{
	return previous_status(n, true, true, GOAL_COMPLETE);
}
int op_previous_goal_false(int n, int, int)
{
	return previous_status(n, false, true, GOAL_FAILED);
}
// Passes want_true as false, so it shares the default and the not-found answer of the false form
// and differs only in the stored status it compares.
int op_previous_goal_incomplete(int n, int, int)
{
	return previous_status(n, false, true, GOAL_INCOMPLETE);
}
int op_previous_event_true(int n, int, int)
{
	return previous_status(n, true, false, static_cast<int>(EventStatus::SATISFIED));
}
int op_previous_event_false(int n, int, int)
{
	return previous_status(n, false, false, static_cast<int>(EventStatus::FAILED));
}
int op_previous_event_incomplete(int n, int, int)
{
	return previous_status(n, false, false, static_cast<int>(EventStatus::INCOMPLETE));
}

using row = sexp_operator_row;
// A handler is reached only through its row, so a new operator needs an entry here as well as a
// function.
constexpr row Rows[] = {
	{OP_NEXT_MISSION, op_next_mission},
	{OP_END_OF_CAMPAIGN, op_end_of_campaign},
	{OP_IS_EVENT_TRUE, op_is_event_true},
	{OP_IS_EVENT_FALSE, op_is_event_false},
	{OP_IS_EVENT_INCOMPLETE, op_is_event_incomplete},
	{OP_IS_EVENT_TRUE_DELAY, op_is_event_true_delay},
	{OP_IS_EVENT_FALSE_DELAY, op_is_event_false_delay},
	{OP_IS_EVENT_TRUE_MSECS_DELAY, op_is_event_true_msecs_delay},
	{OP_IS_EVENT_FALSE_MSECS_DELAY, op_is_event_false_msecs_delay},
	{OP_IS_GOAL_INCOMPLETE, op_is_goal_incomplete},
	{OP_IS_GOAL_TRUE_DELAY, op_is_goal_true_delay},
	{OP_IS_GOAL_FALSE_DELAY, op_is_goal_false_delay},
	{OP_RESET_EVENT, op_reset_event},
	{OP_RESET_GOAL, op_reset_goal},
	{OP_IS_PREVIOUS_GOAL_TRUE, op_previous_goal_true},
	{OP_IS_PREVIOUS_GOAL_FALSE, op_previous_goal_false},
	{OP_IS_PREVIOUS_GOAL_INCOMPLETE, op_previous_goal_incomplete},
	{OP_IS_PREVIOUS_EVENT_TRUE, op_previous_event_true},
	{OP_IS_PREVIOUS_EVENT_FALSE, op_previous_event_false},
	{OP_IS_PREVIOUS_EVENT_INCOMPLETE, op_previous_event_incomplete},
};

// The variable is there for its initialiser, which hands the rows over before the program's main
// code runs.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
