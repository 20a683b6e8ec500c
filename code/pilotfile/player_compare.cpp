// Equality of pilot records over what the pilot file keeps.

#include <cstring>

#include "playerman/player.h"

namespace {

// Missing entries count as 0, so lists sized for different ship or medal tables can still be
// equal: {3} matches {3, 0} but not {3, 1}.
bool same_counts(const TQX_vector<int>& a, const TQX_vector<int>& b)
{
	const size_t n = std::max(a.size(), b.size());
	for (size_t i = 0; i < n; ++i) {
		if ((i < a.size() ? a[i] : 0) != (i < b.size() ? b[i] : 0)) {
			return false;
		}
	}
	return true;
}

// Plain fields are compared exactly; kills and medals go through same_counts, so the length of
// those two lists does not matter.
bool same_stats(const scoring_struct& a, const scoring_struct& b)
{
	return a.score == b.score && a.rank == b.rank && a.assists == b.assists && a.kill_count == b.kill_count &&
	       a.kill_count_ok == b.kill_count_ok && a.bonehead_kills == b.bonehead_kills &&
	       a.p_shots_fired == b.p_shots_fired && a.p_shots_hit == b.p_shots_hit &&
	       a.p_bonehead_hits == b.p_bonehead_hits && a.s_shots_fired == b.s_shots_fired &&
	       a.s_shots_hit == b.s_shots_hit && a.s_bonehead_hits == b.s_bonehead_hits &&
	       a.flight_time == b.flight_time && a.missions_flown == b.missions_flown && a.last_flown == b.last_flown &&
	       a.last_backup == b.last_backup && same_counts(a.kills, b.kills) && same_counts(a.medal_counts, b.medal_counts);
}

// Order counts: the same two variables stored the other way round make the lists differ. Names and
// texts are compared with case.
bool same_variables(const TQX_vector<sexp_variable>& a, const TQX_vector<sexp_variable>& b)
{
	if (a.size() != b.size()) {
		return false;
	}
	for (size_t i = 0; i < a.size(); ++i) {
		if (a[i].type != b[i].type || strcmp(a[i].text, b[i].text) != 0 ||
		    strcmp(a[i].variable_name, b[i].variable_name) != 0) {
			return false;
		}
	}
	return true;
}

// Containers are matched by position as well. Both list_data and map_data are compared whatever
// the type, so stray entries in the one a container does not use also make it differ.
bool same_containers(const TQX_vector<sexp_container>& a, const TQX_vector<sexp_container>& b)
{
	if (a.size() != b.size()) {
		return false;
	}
	for (size_t i = 0; i < a.size(); ++i) {
		if (a[i].container_name != b[i].container_name || a[i].type != b[i].type || a[i].opf_type != b[i].opf_type ||
		    a[i].list_data != b[i].list_data || a[i].map_data != b[i].map_data) {
			return false;
		}
	}
	return true;
}

} // namespace

bool player::operator==(const player& o) const
{
	// Short names for the two server option blocks, whose fields are compared one by one below. A
	// field newly added to the pilot file has to be added to this chain too, or two records that
	// differ in it would still count as equal.
	const multi_server_options& s = m_server_options;
	const multi_server_options& t = o.m_server_options;
	// strcmp stops at the terminator, so leftover bytes behind a shorter name in these fixed
	// buffers do not matter.
	return strcmp(callsign, o.callsign) == 0 && strcmp(current_campaign, o.current_campaign) == 0 &&
	       strcmp(image_filename, o.image_filename) == 0 && strcmp(m_squad_name, o.m_squad_name) == 0 &&
	       strcmp(m_squad_filename, o.m_squad_filename) == 0 && strcmp(language, o.language) == 0 &&
	       tips == o.tips && flags == o.flags && save_flags == o.save_flags &&
	       readyroom_listing_mode == o.readyroom_listing_mode && auto_advance == o.auto_advance &&
	       player_was_multi == o.player_was_multi && same_stats(stats, o.stats) &&
	       same_variables(variables, o.variables) && same_containers(containers, o.containers) &&
	       s.squad_set == t.squad_set && s.endgame_set == t.endgame_set && s.flags == t.flags &&
	       s.respawn == t.respawn && s.max_observers == t.max_observers && s.skill_level == t.skill_level &&
	       s.voice_qos == t.voice_qos && s.voice_token_wait == t.voice_token_wait &&
	       s.voice_record_time == t.voice_record_time && s.mission_time_limit == t.mission_time_limit &&
	       s.kill_limit == t.kill_limit && m_local_options.flags == o.m_local_options.flags &&
	       m_local_options.obj_update_level == o.m_local_options.obj_update_level;
}
