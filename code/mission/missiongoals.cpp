#include "mission/missiongoals.h"

#include "ai/ai_profiles.h"
#include "debugconsole/console.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "network/multimsgs.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "scripting/hook_api.h"
#include "sound/sound.h"
#include "stats/scoring.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <cmath>

TQX_vector<mission_goal> Mission_goals;
TQX_vector<mission_event> Mission_events;
fix Mission_end_time = -1;

const char* Goal_type_names[3] = {"Primary", "Secondary", "Bonus"};

int Directive_count = 0;
TIMESTAMP Mission_goal_timestamp;
TIMESTAMP Mission_directive_sound_timestamp;
TIMESTAMP Mission_directive_special_timestamp;

namespace {

constexpr int Training_goal_interval_ms = 500;
constexpr int Directive_sound_delay_ms = 500;
constexpr int Directive_special_delay_ms = 7000;

} // namespace

const std::shared_ptr<scripting::OverridableHook<>> scripting::hooks::OnMissionGoalStatusChanged = scripting::OverridableHook<>::Factory(
	"On Mission Goal Status Changed",
	"Called when a goal is marked as failed or completed.",
	{{"Name", "string", "The name of the goal."},
	 {"Description", "string", "The description of the goal."},
	 {"Type", "number", "The goal type. 1 for Primary, 2 for secondary, 3 for bonus."},
	 {"State", "boolean", "True if the goal was completed, false if it was failed."}});

namespace {

bool valid_goal(int goal_num)
{
	return goal_num >= 0 && goal_num < static_cast<int>(Mission_goals.size());
}

bool valid_event(int event)
{
	return event >= 0 && event < static_cast<int>(Mission_events.size());
}

int ms_of(int value, int flags)
{
	return (flags & MEF_MILLISECONDS) ? value : value * 1000;
}

bool local_team_is(int team)
{
	return !(Game_mode & GM_MULTIPLAYER) || (Net_player != nullptr && Net_player->p_info.team == team);
}

// A goal's or event's points: the team's in a network game, the player's mission score otherwise.
void award_score(int score, int team)
{
	if (Game_mode & GM_MULTIPLAYER) {
		multi_team_maybe_add_score(score, team);
		multi_player_maybe_add_score(score, team);
	} else if (Player != nullptr) {
		Player->stats.m_score += static_cast<int>(static_cast<float>(score) * scoring_get_scale_factor());
	}
}

void end_event(mission_event& e)
{
	e.timestamp = _timestamp();
	e.flags &= ~MEF_INTERVAL_ARMED;
	e.flags |= MEF_EVENT_IS_DONE;
}

// Whether chaining lets the event be evaluated now.
bool chain_allows(int event)
{
	const mission_event& e = Mission_events[event];
	if (e.chain_delay < 0) {
		return true;
	}
	int delay = ms_of(e.chain_delay, e.flags);
	if (Alternate_chaining_behavior) {
		if (event > 0) {
			const mission_event& prev = Mission_events[event - 1];
			if (!prev.result || !timestamp_elapsed(timestamp_delta(prev.satisfied_time, delay))) {
				return false;
			}
		}
		return true;
	}
	if (event > 0) {
		const mission_event& prev = Mission_events[event - 1];
		const bool armed = (prev.flags & MEF_INTERVAL_ARMED) != 0;
		if (armed) {
			delay -= ms_of(prev.interval, prev.flags);
		}
		if (!prev.result) {
			return false;
		}
		if ((!armed || Fixed_chaining_to_repeat) && !timestamp_elapsed(timestamp_delta(prev.timestamp, delay))) {
			return false;
		}
	}
	if (event + 1 < static_cast<int>(Mission_events.size())) {
		const mission_event& next = Mission_events[event + 1];
		if (next.result && next.chain_delay >= 0) {
			return false;
		}
	}
	return true;
}

bool root_known_false(int formula)
{
	return formula >= 0 && formula < static_cast<int>(Sexp_nodes.size()) && Sexp_nodes[formula].value == SEXP_KNOWN_FALSE;
}

const char* status_word(int status)
{
	switch (status) {
	case GOAL_COMPLETE:
		return "satisfied";
	case GOAL_FAILED:
		return "failed";
	default:
		return "unsatisfied";
	}
}

} // namespace

// ---- Level and frame ----------------------------------------------------------------------------

void mission_goals_and_events_init()
{
	Mission_goals.clear();
	Mission_events.clear();
	Mission_goal_timestamp = TIMESTAMP::immediate();
	Mission_directive_sound_timestamp = TIMESTAMP::invalid();
	Mission_directive_special_timestamp = TIMESTAMP::invalid();
}

void mission_process_event(int event)
{
	Assertion(valid_event(event), "Event %d is out of range", event);
	mission_event& e = Mission_events[event];
	const int old_flags = e.flags;
	const int old_result = e.result;
	const int old_count = e.count;

	Log_event = false;
	Directive_count = 0;
	Event_index = event;
	int result = e.result;
	const bool evaluate = chain_allows(event);

	if (evaluate) {
		Assume_event_is_current = true;
		const bool logged = Snapshot_all_events || e.mission_log_flags != 0;
		if (logged) {
			Log_event = true;
			Current_event_log_buffer = &e.event_log_buffer;
			Current_event_log_variable_buffer = &e.event_log_variable_buffer;
			Current_event_log_container_buffer = &e.event_log_container_buffer;
			Current_event_log_argument_buffer = &e.event_log_argument_buffer;
		}
		result = eval_sexp(e.formula);

		if (Directive_count == DIRECTIVE_BETWEEN_WAVES && !(e.flags & MEF_DIRECTIVE_SPECIAL)) {
			if (e.flags & MEF_CURRENT) {
				mission_event_set_directive_special(event);
			}
			Directive_count = 0;
		} else if ((e.flags & MEF_DIRECTIVE_SPECIAL) && Directive_count > 1) {
			mission_event_unset_directive_special(event);
		}
		if (e.count != 0 || Directive_count > 1 ||
		    (Always_show_directive_value_count && Directive_count != DIRECTIVE_BETWEEN_WAVES)) {
			e.count = Directive_count;
		}
		if (Assume_event_is_current) {
			e.flags |= MEF_CURRENT;
		}
		if (logged) {
			maybe_write_to_event_log(result);
		}
	}

	Log_event = false;
	Event_index = -1;
	e.result = result;

	if (evaluate && root_known_false(e.formula)) {
		e.timestamp = _timestamp();
		e.satisfied_time = _timestamp();
		e.flags &= ~MEF_INTERVAL_ARMED;
		e.repeat_count = 0;
		e.flags |= MEF_EVENT_IS_DONE;
		if (MULTIPLAYER_MASTER) {
			send_event_update_packet(event);
		}
		return;
	}

	if (result && !e.satisfied_time.isValid()) {
		e.satisfied_time = _timestamp();
		if (!e.objective_text.empty()) {
			mission_event_set_completion_sound_timestamp();
		}
	}

	bool bump_timestamp = false;
	if (result && e.trigger_count != 0 && (e.flags & MEF_COUNTS_TRIGGERS)) {
		if (e.trigger_count > 0) {
			--e.trigger_count;
		}
		if (e.trigger_count == 0) {
			e.repeat_count = 0;
		} else {
			bump_timestamp = true;
		}
	}

	// A repeating event uses up a repeat even when it evaluates false.
	if (result || e.timestamp.isValid()) {
		if (e.repeat_count > 0) {
			--e.repeat_count;
		}
		if (e.repeat_count == 0) {
			end_event(e);
			award_score(e.score, e.team);
		} else if (!(!bump_timestamp && e.repeat_count == -1 && (e.flags & MEF_COUNTS_TRIGGERS) &&
		             e.trigger_count != 0)) {
			e.timestamp = _timestamp(ms_of(e.interval, e.flags));
			e.flags |= MEF_INTERVAL_ARMED;
		}
	}

	if (MULTIPLAYER_MASTER && (e.flags != old_flags || e.result != old_result || e.count != old_count)) {
		send_event_update_packet(event);
	}
}

void mission_eval_goals()
{
	{
		tracing::complete::ScopedCompleteEvent scope(tracing::RepeatingEvents);
		for (int i = 0; i < static_cast<int>(Mission_events.size()); ++i) {
			const mission_event& e = Mission_events[i];
			if (!(e.flags & MEF_EVENT_IS_DONE) && e.formula >= 0 && e.timestamp.isValid() &&
			    timestamp_elapsed(e.timestamp)) {
				mission_process_event(i);
			}
		}
	}

	if (!timestamp_elapsed(Mission_goal_timestamp)) {
		return;
	}

	for (int i = 0; i < static_cast<int>(Mission_goals.size()); ++i) {
		const mission_goal& g = Mission_goals[i];
		if ((g.type & GOAL_INVALID_BIT) || g.satisfied != GOAL_INCOMPLETE || g.formula < 0) {
			continue;
		}
		const int result = eval_sexp(g.formula);
		if (root_known_false(g.formula)) {
			mission_goal_status_change(i, GOAL_FAILED);
		} else if (result) {
			mission_goal_status_change(i, GOAL_COMPLETE);
		}
	}

	{
		tracing::complete::ScopedCompleteEvent scope(tracing::NonrepeatingEvents);
		for (int i = 0; i < static_cast<int>(Mission_events.size()); ++i) {
			const mission_event& e = Mission_events[i];
			if (!(e.flags & MEF_EVENT_IS_DONE) && e.formula >= 0 && !e.timestamp.isValid()) {
				mission_process_event(i);
			}
		}
	}

	if (MULTIPLAYER_MASTER) {
		Current_sexp_network_packet.sexp_flush_packet();
	}

	Mission_goal_timestamp =
		_timestamp((The_mission.game_type & MISSION_TYPE_TRAINING) ? Training_goal_interval_ms : 0);

	constexpr int Directives_gauge = 18;
	if (!hud_disabled() && hud_gauge_active(Directives_gauge)) {
		mission_maybe_play_directive_success_sound();
	}
	if (Game_mode & GM_STANDALONE_SERVER) {
		std_multi_update_goals();
	}
	Snapshot_all_events = false;
}

// ---- Goals --------------------------------------------------------------------------------------

const char* Goal_type_text(int type)
{
	switch (type) {
	case GOAL_PRIMARY:
		return XSTR("Primary", 396);
	case GOAL_SECONDARY:
		return XSTR("Secondary", 397);
	case GOAL_BONUS:
		return XSTR("Bonus", 398);
	default:
		return nullptr;
	}
}

void mission_goal_status_change(int goal_num, int new_status)
{
	if (!valid_goal(goal_num) || (new_status != GOAL_FAILED && new_status != GOAL_COMPLETE)) {
		nprintf(("Warning", "Ignoring status %d for goal %d\n", new_status, goal_num));
		return;
	}
	if (MULTIPLAYER_MASTER) {
		send_mission_goal_info_packet(goal_num, new_status, -1);
	}

	mission_goal& g = Mission_goals[goal_num];
	const int type = g.type & GOAL_TYPE_MASK;

	bool overridden = false;
	if (scripting::hooks::OnMissionGoalStatusChanged->isActive()) {
		const auto params = scripting::hook_param_list(
			scripting::hook_param("Name", 's', g.name), scripting::hook_param("Description", 's', g.message),
			scripting::hook_param("Type", 'i', type + 1), scripting::hook_param("State", 'b', new_status == GOAL_COMPLETE));
		overridden = scripting::hooks::OnMissionGoalStatusChanged->isOverride({}, params);
		scripting::hooks::OnMissionGoalStatusChanged->run(params);
	}

	g.satisfied = new_status;
	const bool ours = local_team_is(g.team);

	if (new_status == GOAL_FAILED) {
		if (type != GOAL_BONUS && ours && !overridden) {
			hud_add_objective_messsage(type, new_status);
			if (!(g.flags & GOAL_FLAG_NO_MUSIC)) {
				event_music_primary_goal_failed();
			}
		}
		mission_log_add_entry(LOG_GOAL_FAILED, g.name.c_str(), nullptr, goal_num);
	} else {
		if (ours) {
			if (!overridden) {
				hud_add_objective_messsage(type, new_status);
				if (!(g.flags & GOAL_FLAG_NO_MUSIC)) {
					event_music_primary_goals_met();
				}
			}
			mission_log_add_entry(LOG_GOAL_SATISFIED, g.name.c_str(), nullptr, goal_num);
		}
		award_score(g.score, g.team);
	}
}

void mission_goal_validation_change(int goal_num, bool valid)
{
	if (!valid_goal(goal_num)) {
		nprintf(("Warning", "Ignoring validity change of goal %d\n", goal_num));
		return;
	}
	mission_goal& g = Mission_goals[goal_num];
	if (g.satisfied != GOAL_INCOMPLETE) {
		return;
	}
	if (MULTIPLAYER_MASTER) {
		send_mission_goal_info_packet(goal_num, -1, valid ? 1 : 0);
	}
	if (valid) {
		g.type &= ~GOAL_INVALID_BIT;
	} else {
		g.type |= GOAL_INVALID_BIT;
	}
}

void mission_goal_mark_valid(const char* name, bool valid)
{
	const int i = mission_goal_lookup(name);
	if (i >= 0) {
		mission_goal_validation_change(i, valid);
	}
}

int mission_goal_lookup(const char* name)
{
	Assert(name != nullptr);
	for (int i = 0; name != nullptr && i < static_cast<int>(Mission_goals.size()); ++i) {
		if (!stricmp(Mission_goals[i].name.c_str(), name)) {
			return i;
		}
	}
	return -1;
}

int mission_event_lookup(const char* name)
{
	Assert(name != nullptr);
	for (int i = 0; name != nullptr && i < static_cast<int>(Mission_events.size()); ++i) {
		if (!stricmp(Mission_events[i].name.c_str(), name)) {
			return i;
		}
	}
	return -1;
}

int mission_goal_find_sexp_tree(int root_node)
{
	for (int i = 0; i < static_cast<int>(Mission_goals.size()); ++i) {
		if (Mission_goals[i].formula == root_node) {
			return i;
		}
	}
	return -1;
}

int mission_event_find_sexp_tree(int root_node)
{
	for (int i = 0; i < static_cast<int>(Mission_events.size()); ++i) {
		if (Mission_events[i].formula == root_node) {
			return i;
		}
	}
	return -1;
}

int mission_evaluate_primary_goals()
{
	bool failed = false;
	for (const auto& g : Mission_goals) {
		if ((g.type & GOAL_INVALID_BIT) || (g.type & GOAL_TYPE_MASK) != GOAL_PRIMARY) {
			continue;
		}
		if (g.satisfied == GOAL_INCOMPLETE) {
			return 0;
		}
		failed = failed || g.satisfied == GOAL_FAILED;
	}
	return failed ? -1 : 1;
}

bool mission_goals_met()
{
	for (const auto& g : Mission_goals) {
		const int type = g.type & GOAL_TYPE_MASK;
		if (!(g.type & GOAL_INVALID_BIT) && (type == GOAL_PRIMARY || type == GOAL_SECONDARY) &&
		    g.satisfied != GOAL_COMPLETE) {
			return false;
		}
	}
	return true;
}

void mission_goal_fetch_num_resolved(int desired_type, int* num_resolved, int* total, int team)
{
	int resolved = 0;
	int count = 0;
	for (const auto& g : Mission_goals) {
		if ((g.type & GOAL_INVALID_BIT) || (g.type & GOAL_TYPE_MASK) != desired_type || (team >= 0 && g.team != team)) {
			continue;
		}
		++count;
		resolved += g.satisfied != GOAL_INCOMPLETE ? 1 : 0;
	}
	if (num_resolved != nullptr) {
		*num_resolved = resolved;
	}
	if (total != nullptr) {
		*total = count;
	}
}

bool mission_goals_incomplete(int desired_type, int team)
{
	for (const auto& g : Mission_goals) {
		if (!(g.type & GOAL_INVALID_BIT) && (g.type & GOAL_TYPE_MASK) == desired_type &&
		    (team < 0 || g.team == team) && g.satisfied == GOAL_INCOMPLETE) {
			return true;
		}
	}
	return false;
}

// ---- Events as directives -----------------------------------------------------------------------

EventStatus mission_get_event_status(int event)
{
	if (!valid_event(event)) {
		return EventStatus::UNBORN;
	}
	mission_event& e = Mission_events[event];
	if (e.flags & MEF_DIRECTIVE_SPECIAL) {
		if (e.flags & MEF_DIRECTIVE_SHOWN_DONE) {
			return EventStatus::SATISFIED;
		}
		if (timestamp_elapsed(Mission_directive_special_timestamp)) {
			e.satisfied_time = _timestamp();
			e.flags |= MEF_DIRECTIVE_SHOWN_DONE;
		}
		return EventStatus::CURRENT;
	}
	if (!(e.flags & MEF_CURRENT)) {
		return EventStatus::UNBORN;
	}
	if (!e.born_on_date.isValid()) {
		e.born_on_date = _timestamp();
	}
	if (e.result) {
		return EventStatus::SATISFIED;
	}
	if (e.flags & MEF_EVENT_IS_DONE) {
		return EventStatus::FAILED;
	}
	return EventStatus::CURRENT;
}

void mission_event_set_directive_special(int event)
{
	if (!valid_event(event)) {
		return;
	}
	mission_event& e = Mission_events[event];
	Assertion(e.flags & MEF_CURRENT, "Event %s enters the special directive state without being current",
	          e.name.c_str());
	e.flags |= MEF_DIRECTIVE_SPECIAL;
	e.flags &= ~MEF_DIRECTIVE_SHOWN_DONE;
	Mission_directive_special_timestamp = _timestamp(Directive_special_delay_ms);
}

void mission_event_unset_directive_special(int event)
{
	if (!valid_event(event)) {
		return;
	}
	mission_event& e = Mission_events[event];
	e.flags &= ~(MEF_DIRECTIVE_SPECIAL | MEF_DIRECTIVE_SHOWN_DONE);
	e.satisfied_time = TIMESTAMP::invalid();
	Mission_directive_special_timestamp = TIMESTAMP::invalid();
}

void mission_event_set_completion_sound_timestamp()
{
	Mission_directive_sound_timestamp = _timestamp(Directive_sound_delay_ms);
}

void mission_maybe_play_directive_success_sound()
{
	if (timestamp_elapsed(Mission_directive_sound_timestamp)) {
		Mission_directive_sound_timestamp = TIMESTAMP::invalid();
		const gamesnd_id id = gamesnd_of(GameSounds::DIRECTIVE_COMPLETE);
		if (gamesnd_game_sound_valid(id)) {
			snd_play(gamesnd_get_game_sound(id));
		}
	}
}

// ---- Ending, skipping and cheats ------------------------------------------------------------------

void mission_goal_fail_all()
{
	for (int i = 0; i < static_cast<int>(Mission_goals.size()); ++i) {
		Mission_goals[i].satisfied = GOAL_FAILED;
		mission_log_add_entry(LOG_GOAL_FAILED, Mission_goals[i].name.c_str(), nullptr, i);
	}
}

void mission_goal_fail_incomplete()
{
	for (int i = 0; i < static_cast<int>(Mission_goals.size()); ++i) {
		if (Mission_goals[i].satisfied == GOAL_INCOMPLETE) {
			Mission_goals[i].satisfied = GOAL_FAILED;
			mission_log_add_entry(LOG_GOAL_FAILED, Mission_goals[i].name.c_str(), nullptr, i);
		}
	}
	for (auto& e : Mission_events) {
		if (!(e.flags & MEF_EVENT_IS_DONE)) {
			e.flags |= MEF_EVENT_IS_DONE;
			e.result = 0;
		}
	}
}

void mission_goal_mark_objectives_complete()
{
	for (auto& g : Mission_goals) {
		g.satisfied = GOAL_COMPLETE;
	}
}

void mission_goal_mark_events_complete()
{
	static const int skip_op = get_operator_const("on-mission-skip");
	for (auto& e : Mission_events) {
		if (e.formula >= 0 && get_operator_const(e.formula) == skip_op) {
			eval_sexp(e.formula);
		}
		e.result = 1;
		e.flags |= MEF_EVENT_IS_DONE;
	}
}

void mission_goal_mark_all_true(int type)
{
	for (int i = 0; i < static_cast<int>(Mission_goals.size()); ++i) {
		if ((Mission_goals[i].type & GOAL_TYPE_MASK) == type) {
			Mission_goals[i].satisfied = GOAL_COMPLETE;
			mission_log_add_entry(LOG_GOAL_SATISFIED, Mission_goals[i].name.c_str(), nullptr, i);
		}
	}
	const char* word = Goal_type_text(type);
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, "All %s goals marked true", word != nullptr ? word : "");
}

void multi_player_maybe_add_score(int score, int team)
{
	if (!MULTIPLAYER_MASTER || !The_mission.ai_profile()->flags[AI::Profile_Flags::Allow_multi_event_scoring]) {
		return;
	}
	int players = 0;
	for (const auto& np : Net_players) {
		players += ((np.flags & NETINFO_FLAG_CONNECTED) && np.p_info.team == team) ? 1 : 0;
	}
	if (players == 0) {
		return;
	}
	const int share = static_cast<int>(static_cast<float>(score) * scoring_get_scale_factor() / static_cast<float>(players));
	for (auto& np : Net_players) {
		if ((np.flags & NETINFO_FLAG_CONNECTED) && np.p_info.team == team && np.m_player != nullptr) {
			np.m_player->stats.m_score += share;
		}
	}
}

// ---- Debug console --------------------------------------------------------------------------------

DCF(show_mission_goals, "Lists the status of mission goals")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: show_mission_goals\n\nList all mission goals and their current status.\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		// Listing is all this command does.
	}
	for (int i = 0; i < static_cast<int>(Mission_goals.size()); ++i) {
		const mission_goal& g = Mission_goals[i];
		const char* word = Goal_type_text(g.type & GOAL_TYPE_MASK);
		dc_printf("%2d. %32s(%10s) -- ", i, g.name.c_str(), word != nullptr ? word : "");
		switch (g.satisfied) {
		case GOAL_COMPLETE:
			dc_printf("satisfied.\n");
			break;
		case GOAL_INCOMPLETE:
			dc_printf("unsatisfied\n");
			break;
		case GOAL_FAILED:
			dc_printf("failed\n");
			break;
		default:
			dc_printf("Warning! Mission goal %i is in an invalid state! (value: %i)", i, g.satisfied);
			break;
		}
	}
}

DCF(change_mission_goal, "Changes the mission goal status")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: change_mission_goal <goal_num> [status]\n");
		dc_printf("<goal_num> --  Integer number of goal to change.  See show_mission_goals\n");
		dc_printf("[status]   --  Goal status to change to.\n\n");
		dc_printf("The optional [status] field may be either a bool type or a string.\n");
		dc_printf("\ttrue  -- Goal status set to 'complete'\n");
		dc_printf("\tfalse -- Goal status set to 'failed'\n\n");
		dc_printf("A string value of 'satisfied', 'failed', or 'unknown' will set the goal status to the respective state.\n");
		dc_printf("If [status] is not given, then the goal status will be set to 'unknown'");
		dc_printf("Examples:\n");
		dc_printf("\t'change_mission_goal 1 true'  makes goal 1 as successful.\n");
		dc_printf("\t'change_mission_goal 2'       marks goal 2 as unknown/incomplete\n");
		dc_printf("\t'change_mission_goal 0 satisfied'    marks goal 0 as satisfied\n");
		return;
	}

	int num = 0;
	dc_stuff_int(&num);
	if (num < 0 || num >= static_cast<int>(Mission_goals.size())) {
		dc_printf(" Error: Invalid value for <goal_num>. Valid values: 0 - %zu\n",
		          Mission_goals.empty() ? static_cast<size_t>(0) : Mission_goals.size() - 1);
		return;
	}

	int status;
	bool flag = false;
	if (dc_optional_string("satisfied")) {
		status = GOAL_COMPLETE;
	} else if (dc_optional_string("failed")) {
		status = GOAL_FAILED;
	} else if (dc_optional_string("unsatisfied")) {
		status = GOAL_INCOMPLETE;
	} else if (dc_maybe_stuff_boolean(&flag)) {
		status = flag ? GOAL_COMPLETE : GOAL_FAILED;
	} else {
		status = GOAL_INCOMPLETE;
	}
	Mission_goals[num].satisfied = status;
	dc_printf("Mission goal %i set to '%s'\n", num, status_word(status));
}
