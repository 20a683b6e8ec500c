// What a campaign carries between missions (goals, events, persistent variables and containers,
// eternal ones in the pilot), the campaign save file names, and the end-of-campaign state.

#include "mission/missioncampaign.h"

#include <cstring>

#include "cfile/cfile.h"
#include "cutscene/movie.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/systemvars.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "missionui/missionscreencommon.h"
#include "starfield/supernova.h"
#include "stats/scoring.h"
#include "parse/sexp.h"

int Campaign_ending_via_supernova = 0;

namespace {

bool storing_allowed()
{
	return (Game_mode & GM_CAMPAIGN_MODE) && Campaign.current_mission >= 0 &&
	       Campaign.current_mission < Campaign.num_missions;
}

cmission& current_cmission()
{
	return Campaign.missions[static_cast<size_t>(Campaign.current_mission)];
}

void copy_cut(char* dest, size_t size, const char* text)
{
	strncpy(dest, text, size - 1);
	dest[size - 1] = '\0';
}

void store_variable(TQX_vector<sexp_variable>& list, const sexp_variable& v)
{
	for (auto& stored : list) {
		if (!stricmp(stored.variable_name, v.variable_name)) {
			stored.type = v.type;
			strcpy_s(stored.text, v.text);
			return;
		}
	}
	list.push_back(v);
}

void store_container(TQX_vector<sexp_container>& list, const sexp_container& c)
{
	for (auto& stored : list) {
		if (!stricmp(stored.container_name.c_str(), c.container_name.c_str())) {
			stored = c;
			return;
		}
	}
	list.push_back(c);
}

// Characters that would let a name reach another folder or match other files.
bool is_safe_name_part(const char* name)
{
	return name != nullptr && name[0] != '\0' && strstr(name, "..") == nullptr &&
	       strpbrk(name, "/\\:*?\"<>|") == nullptr;
}

} // namespace

TQX_string mission_campaign_savefile_name(const char* callsign, const char* campaign_name)
{
	if (!is_safe_name_part(callsign) || !is_safe_name_part(campaign_name)) {
		return {};
	}
	return TQX_string(callsign) + "." + campaign_name + ".csg";
}

void mission_campaign_store_goals_and_events()
{
	if (!storing_allowed()) {
		return;
	}
	cmission& cm = current_cmission();
	cm.goals.clear();
	for (size_t i = 0; i < Mission_goals.size(); ++i) {
		const mission_goal& goal = Mission_goals[i];
		Assertion(goal.satisfied != GOAL_INCOMPLETE, "goal.satisfied != GOAL_INCOMPLETE");
		mgoal stored;
		if (goal.name.empty()) {
			snprintf(stored.name, sizeof(stored.name), "Goal #%zu", i + 1);
		} else {
			copy_cut(stored.name, sizeof(stored.name), goal.name.c_str());
		}
		stored.status = static_cast<signed char>(goal.satisfied == GOAL_COMPLETE ? GOAL_COMPLETE : GOAL_FAILED);
		cm.goals.push_back(stored);
	}
	cm.events.clear();
	for (size_t i = 0; i < Mission_events.size(); ++i) {
		const mission_event& event = Mission_events[i];
		Assertion(event.flags & MEF_EVENT_IS_DONE, "Mission event formula should be marked MEF_EVENT_IS_DONE at end-of-mission");
		mevent stored;
		if (event.name.empty()) {
			snprintf(stored.name, sizeof(stored.name), "Event #%zu", i + 1);
			nprintf(("Warning", "Mission event in mission %s must have a +Name field! using %s for campaign save file\n",
			         cm.name.c_str(), stored.name));
		} else {
			copy_cut(stored.name, sizeof(stored.name), event.name.c_str());
		}
		stored.status = event.result ? EventStatus::SATISFIED : EventStatus::FAILED;
		cm.events.push_back(stored);
	}
}

void mission_campaign_store_variables(int persistence_type, bool store_red_alert)
{
	if (!storing_allowed()) {
		return;
	}
	current_cmission().variables.clear();
	const int count = sexp_variable_count();
	for (int i = 0, seen = 0; i < MAX_SEXP_VARIABLES && seen < count; ++i) {
		const sexp_variable& v = Sexp_variables[i];
		if (v.type & SEXP_VARIABLE_NOT_USED) {
			continue;
		}
		++seen;
		if (!(v.type & persistence_type)) {
			continue;
		}
		if (v.type & SEXP_VARIABLE_SAVE_TO_PLAYER_FILE) {
			if (Player != nullptr) {
				store_variable(Player->variables, v);
			}
		} else {
			store_variable(Campaign.persistent_variables, v);
		}
	}
	if (store_red_alert) {
		for (const auto& red : Campaign.red_alert_variables) {
			bool taken = false;
			for (const auto& p : Campaign.persistent_variables) {
				taken = taken || !stricmp(p.variable_name, red.variable_name);
			}
			if (taken) {
				Warning(LOCATION, "A red alert variable has the same name as a persistent variable!");
			} else {
				Campaign.persistent_variables.push_back(red);
			}
		}
	}
}

void mission_campaign_store_containers(ContainerType persistence_type, bool store_red_alert)
{
	if (!storing_allowed()) {
		return;
	}
	for (const auto& container : Sexp_containers) {
		if (none(container.type & persistence_type)) {
			continue;
		}
		if (container.is_eternal()) {
			if (Player != nullptr) {
				store_container(Player->containers, container);
			}
		} else {
			store_container(Campaign.persistent_containers, container);
		}
	}
	if (store_red_alert) {
		for (const auto& red : Campaign.red_alert_containers) {
			bool taken = false;
			for (const auto& p : Campaign.persistent_containers) {
				taken = taken || !stricmp(p.container_name.c_str(), red.container_name.c_str());
			}
			if (taken) {
				Warning(LOCATION, "A red alert container has the same name as a persistent container!");
			} else {
				Campaign.persistent_containers.push_back(red);
			}
		}
	}
}

void mission_campaign_store_containers(int persistence_type, bool store_red_alert)
{
	mission_campaign_store_containers(static_cast<ContainerType>(static_cast<uint32_t>(persistence_type)),
	                                  store_red_alert);
}

void mission_campaign_store_goals_and_events_and_variables(bool store_red_alert)
{
	mission_campaign_store_goals_and_events();
	mission_campaign_store_variables(SEXP_VARIABLE_SAVE_ON_MISSION_PROGRESS, store_red_alert);
	mission_campaign_store_containers(ContainerType::SAVE_ON_MISSION_PROGRESS, store_red_alert);
}

int mission_campaign_savefile_delete(const char* filename)
{
	if (Player == nullptr || (Player->flags & PLAYER_FLAGS_IS_MULTI) || filename == nullptr) {
		return 0;
	}
	// Only the file part counts: a campaign is never named by a path.
	const char* base = filename;
	for (const char* p = filename; *p != '\0'; ++p) {
		if (*p == '/' || *p == '\\') {
			base = p + 1;
		}
	}
	TQX_string campaign_name = base;
	const size_t ext = campaign_name.size() >= 4 ? campaign_name.size() - 4 : TQX_string::npos;
	if (ext != TQX_string::npos && !stricmp(campaign_name.c_str() + ext, CAMPAIGN_FILE_EXT)) {
		campaign_name.resize(ext);
	}
	const TQX_string save = mission_campaign_savefile_name(Player->callsign, campaign_name.c_str());
	if (save.empty()) {
		return 0;
	}
	return cf_delete(save.c_str(), CF_TYPE_PLAYERS, CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT);
}

void mission_campaign_delete_all_savefiles(const char* pilot_name)
{
	if (!is_safe_name_part(pilot_name)) {
		return;
	}
	// An exact prefix, not a wildcard: a pilot's name never matches another pilot's files.
	const TQX_string prefix = TQX_string(pilot_name) + ".";
	TQX_vector<TQX_string> files;
	cf_get_file_list(files, CF_TYPE_PLAYERS, "*.csg");
	for (const auto& f : files) {
		if (f.size() > prefix.size() && !strnicmp(f.c_str(), prefix.c_str(), prefix.size())) {
			cf_delete((f + ".csg").c_str(), CF_TYPE_PLAYERS, CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT);
		}
	}
}

void mission_campaign_end_init() {}

void mission_campaign_end_do()
{
	mission_campaign_store_variables(SEXP_VARIABLE_SAVE_ON_MISSION_PROGRESS, false);
	mission_campaign_store_containers(ContainerType::SAVE_ON_MISSION_PROGRESS, false);
	event_music_level_close();
	mission_goal_fail_incomplete();
	scoring_level_close(1);
	mission_campaign_mission_over(true);
	if (stricmp(Campaign.filename, "vantor2") != 0) {
		common_maybe_play_cutscene(MOVIE_END_CAMPAIGN, false, 0);
	} else {
		movie::play_two("endpart1", supernova_stage() < static_cast<int>(SUPERNOVA_STAGE::HIT) ? "endprt2a" : "endprt2b");
	}
	gameseq_post_event(GS_EVENT_MAIN_MENU);
}

void mission_campaign_end_close() {}
