// Operators of the campaign and of goal and event status: the branch actions of campaign files
// and the queries on events of this mission and on goals and events stored for earlier ones.

#include "globalincs/systemvars.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"

namespace {

int op_next_mission(int n, int, int)
{
	const char* name = CTEXT(n);
	const int index = mission_campaign_find_mission(name);
	if (index < 0) {
		// Bad campaign data must not end the game: the branch simply chooses nothing.
		Warning(LOCATION, "%s", (TQX_string("Mission name ") + name + " not found in campaign file for next-mission command").c_str());
		return SEXP_FALSE;
	}
	Campaign.next_mission = index;
	return SEXP_TRUE;
}

int op_end_of_campaign(int, int, int)
{
	Campaign.next_mission = -1;
	return SEXP_TRUE;
}

const mission_event* find_event(const char* name)
{
	for (const auto& e : Mission_events) {
		if (!stricmp(e.name.c_str(), name)) {
			return &e;
		}
	}
	return nullptr;
}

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
	const int result = e == nullptr ? SEXP_FALSE : (e->flags & MEF_EVENT_IS_DONE) ? SEXP_KNOWN_FALSE : SEXP_TRUE;
	if (result != SEXP_TRUE) {
		Assume_event_is_current = false;
	}
	return result;
}

// The shared walk of the previous-mission queries; status is the stored value asked for.
int previous_status(int n, bool want_true, bool goal, int status)
{
	const TQX_string mission_name = CTEXT(n);
	const int item_node = CDR_or_none(n);
	const TQX_string item_name = item_node >= 0 ? CTEXT(item_node) : "";
	const int default_node = CDR_or_none(item_node);
	const bool default_answer = default_node >= 0 ? is_sexp_true(default_node) : want_true;
	const auto by_default = [default_answer]() { return default_answer ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE; };
	if (!(Game_mode & GM_CAMPAIGN_MODE)) {
		return by_default();
	}
	const char* word = want_true ? "false" : "true";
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
constexpr row Rows[] = {
	{OP_NEXT_MISSION, op_next_mission},
	{OP_END_OF_CAMPAIGN, op_end_of_campaign},
	{OP_IS_EVENT_TRUE, op_is_event_true},
	{OP_IS_EVENT_FALSE, op_is_event_false},
	{OP_IS_EVENT_INCOMPLETE, op_is_event_incomplete},
	{OP_IS_PREVIOUS_GOAL_TRUE, op_previous_goal_true},
	{OP_IS_PREVIOUS_GOAL_FALSE, op_previous_goal_false},
	{OP_IS_PREVIOUS_GOAL_INCOMPLETE, op_previous_goal_incomplete},
	{OP_IS_PREVIOUS_EVENT_TRUE, op_previous_event_true},
	{OP_IS_PREVIOUS_EVENT_FALSE, op_previous_event_false},
	{OP_IS_PREVIOUS_EVENT_INCOMPLETE, op_previous_event_incomplete},
};

[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
