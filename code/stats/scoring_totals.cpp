// The pilot file's statistics totals: missions added and backed out, the tracker's numbers taken
// over, cleared and exported. Lists are keyed by name so that totals survive table changes.

#include "stats/scoring_totals.h"

#include "globalincs/systemvars.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "stats/medals.h"
#include "stats/scoring.h"

namespace {

// Chooses by the game mode at the moment of the call and returns a reference, so changes land in
// the pilot file. A mission must be backed out in the same mode it was added in, or the other
// totals are reduced.
scoring_special_t& totals_of_mode(pilotfile& pf)
{
	return (Game_mode & GM_MULTIPLAYER) ? pf.multi_stats : pf.all_time_stats;
}

// The match is exact, capitals included. The pointer lasts until something is next added to the
// list.
index_list_t* totals_find(TQX_vector<index_list_t>& list, const char* name)
{
	for (auto& entry : list) {
		if (entry.name == name) {
			return &entry;
		}
	}
	return nullptr;
}

// Assigning a fresh value zeroes the numbers and empties both lists, and takes in any field later
// added with a default.
void totals_clear(scoring_special_t& t)
{
	t = scoring_special_t();
}

// Returns null for -1, meaning nothing was earned, as well as for an index past the table, so
// callers need a single test.
const char* totals_medal_name(int index)
{
	return index >= 0 && static_cast<size_t>(index) < Medals.size() ? Medals[static_cast<size_t>(index)].name : nullptr;
}

// Missiontime is 16.16 fixed point, so the shift keeps whole seconds and drops the fraction:
// 5898240 gives 90.
unsigned int totals_mission_seconds()
{
	return static_cast<unsigned int>(Missiontime >> 16);
}

} // namespace

// Adds one mission to the totals, taking the record's per-mission fields, those with the m prefix.
// Training missions contribute their medal and nothing more.
void pilotfile::update_stats(scoring_struct* stats, bool training)
{
	if (stats == nullptr) {
		return;
	}
	scoring_special_t& t = totals_of_mode(*this);

	if (const char* name = totals_medal_name(stats->m_medal_earned)) {
		if (index_list_t* entry = totals_find(t.medals_earned, name)) {
			++entry->val;
		} else {
			// The name is the key for later lookups; the index is kept beside it for export_stats.
			t.medals_earned.push_back({name, stats->m_medal_earned, 1});
		}
	}
	if (training) {
		return;
	}
	// This is the new rank itself, not a number of steps, so it is assigned. A negative value
	// means no promotion.
	if (stats->m_promotion_earned >= 0) {
		t.rank = stats->m_promotion_earned;
	}
	t.score += stats->m_score;
	t.assists += stats->m_assists;
	t.kill_count += stats->m_kill_count;
	t.kill_count_ok += stats->m_kill_count_ok;
	t.bonehead_kills += stats->m_bonehead_kills;
	t.p_shots_fired += stats->mp_shots_fired;
	t.p_shots_hit += stats->mp_shots_hit;
	t.p_bonehead_hits += stats->mp_bonehead_hits;
	t.s_shots_fired += stats->ms_shots_fired;
	t.s_shots_hit += stats->ms_shots_hit;
	t.s_bonehead_hits += stats->ms_bonehead_hits;
	t.flight_time += totals_mission_seconds();
	// The old date must be saved before it is overwritten, because the backout restores it from
	// here.
	t.last_backup = t.last_flown;
	t.last_flown = stats->last_flown;
	++t.missions_flown;

	for (int badge : stats->m_badge_earned) {
		const char* name = totals_medal_name(badge);
		if (name == nullptr) {
			continue;
		}
		if (index_list_t* entry = totals_find(t.medals_earned, name)) {
			// A badge is held or not held, so its value is set to 1 where a medal's is counted up.
			entry->val = 1;
		} else {
			t.medals_earned.push_back({name, badge, 1});
		}
	}
	// The index runs over ship classes and kill counts together, so it stops at the shorter of the
	// two.
	for (size_t i = 0; i < Ship_info.size() && i < stats->m_okKills.size(); ++i) {
		const int n = stats->m_okKills[i];
		if (n <= 0) {
			continue;
		}
		if (index_list_t* entry = totals_find(t.ship_kills, Ship_info[i].name)) {
			entry->val += n;
		} else {
			t.ship_kills.push_back({Ship_info[i].name, static_cast<int>(i), n});
		}
	}
}

// Undoes update_stats. It needs the same record with its mission fields unchanged, since each
// amount is subtracted again rather than remembered.
void pilotfile::update_stats_backout(scoring_struct* stats, bool training)
{
	if (stats == nullptr) {
		return;
	}
	scoring_special_t& t = totals_of_mode(*this);

	if (const char* name = totals_medal_name(stats->m_medal_earned)) {
		if (index_list_t* entry = totals_find(t.medals_earned, name)) {
			// The count stops at 0, and the entry stays in the list.
			entry->val = entry->val > 0 ? entry->val - 1 : 0;
		} else {
			Warning(LOCATION, "Medal '%s' not found, should have been added by pilotfile::update_stats.", name);
		}
	}
	if (training) {
		return;
	}
	t.score -= stats->m_score;
	t.assists -= stats->m_assists;
	t.kill_count -= stats->m_kill_count;
	t.kill_count_ok -= stats->m_kill_count_ok;
	t.bonehead_kills -= stats->m_bonehead_kills;
	t.p_shots_fired -= stats->mp_shots_fired;
	t.p_shots_hit -= stats->mp_shots_hit;
	t.p_bonehead_hits -= stats->mp_bonehead_hits;
	t.s_shots_fired -= stats->ms_shots_fired;
	t.s_shots_hit -= stats->ms_shots_hit;
	t.s_bonehead_hits -= stats->ms_bonehead_hits;
	// Cancels exactly only while Missiontime still reads the same whole second as when the mission
	// was added.
	t.flight_time -= totals_mission_seconds();
	// One earlier date is kept, so only the latest mission can be undone properly.
	t.last_flown = t.last_backup;
	--t.missions_flown;

	if (stats->m_promotion_earned >= 0 && stats->m_rank_before >= 0) {
		// The same rank the live record returns to, however many steps the promotion climbed.
		t.rank = stats->m_rank_before;
	} else if (stats->m_promotion_earned >= 0) {
		// Without a recorded earlier rank, it is worked out from the score, which has already been
		// reduced above. Ranks ascend by points, so the last match is the highest: with 0, 200 and
		// 500, a score of 350 gives rank 1. A score below them all leaves the rank as it was.
		for (size_t i = 0; i < Ranks.size(); ++i) {
			if (t.score >= Ranks[i].points) {
				t.rank = static_cast<int>(i);
			}
		}
		Assertion(t.rank >= 0, "Rank became negative.");
	}
	for (int badge : stats->m_badge_earned) {
		const char* name = totals_medal_name(badge);
		if (name == nullptr) {
			continue;
		}
		if (index_list_t* entry = totals_find(t.medals_earned, name)) {
			entry->val = 0;
		} else {
			Warning(LOCATION, "Badge '%s' not found, should have been added by pilotfile::update_stats.", name);
		}
	}
	for (size_t i = 0; i < Ship_info.size() && i < stats->m_okKills.size(); ++i) {
		const int n = stats->m_okKills[i];
		if (n <= 0) {
			continue;
		}
		if (index_list_t* entry = totals_find(t.ship_kills, Ship_info[i].name)) {
			entry->val -= n;
		} else {
			Warning(LOCATION, "Ship kills of '%s' not found, should have been added by pilotfile::update_stats.",
			            Ship_info[i].name);
		}
	}
}

// Replaces the multiplayer totals with the record's career figures, whatever the game mode.
// Nothing is added up, so repeating the call does no harm.
void pilotfile::set_multi_stats(const scoring_struct* stats)
{
	if (stats == nullptr) {
		return;
	}
	scoring_special_t& t = multi_stats;
	t.score = stats->score;
	t.rank = stats->rank;
	t.assists = stats->assists;
	t.kill_count = stats->kill_count;
	t.kill_count_ok = stats->kill_count_ok;
	t.bonehead_kills = stats->bonehead_kills;
	t.p_shots_fired = stats->p_shots_fired;
	t.p_shots_hit = stats->p_shots_hit;
	t.p_bonehead_hits = stats->p_bonehead_hits;
	t.s_shots_fired = stats->s_shots_fired;
	t.s_shots_hit = stats->s_shots_hit;
	t.s_bonehead_hits = stats->s_bonehead_hits;
	t.missions_flown = stats->missions_flown;
	t.flight_time = stats->flight_time;
	t.last_flown = stats->last_flown;
	t.last_backup = stats->last_backup;

	// Swapping with an empty temporary frees the list's storage too, which clear() need not do.
	TQX_vector<index_list_t>().swap(t.ship_kills);
	for (size_t i = 0; i < stats->kills.size() && i < Ship_info.size(); ++i) {
		// Only counts above zero get an entry; a missing entry stands for none.
		if (stats->kills[i] > 0) {
			t.ship_kills.push_back({Ship_info[i].name, static_cast<int>(i), stats->kills[i]});
		}
	}
	TQX_vector<index_list_t>().swap(t.medals_earned);
	for (size_t i = 0; i < stats->medal_counts.size() && i < Medals.size(); ++i) {
		if (stats->medal_counts[i] > 0) {
			t.medals_earned.push_back({Medals[i].name, static_cast<int>(i), stats->medal_counts[i]});
		}
	}
}

void pilotfile::reset_stats()
{
	totals_clear(all_time_stats);
	totals_clear(multi_stats);
}

// Fills the record from the current mode's totals and returns false only for a null record.
bool pilotfile::export_stats(scoring_struct* stats)
{
	if (stats == nullptr) {
		return false;
	}
	const scoring_special_t& t = totals_of_mode(*this);
	// Must come first: the loops below write only the classes and medals that have an entry, so
	// the others keep what init leaves.
	stats->init();
	stats->score = t.score;
	stats->rank = t.rank;
	stats->assists = t.assists;
	stats->kill_count = t.kill_count;
	stats->kill_count_ok = t.kill_count_ok;
	stats->bonehead_kills = t.bonehead_kills;
	stats->p_shots_fired = t.p_shots_fired;
	stats->p_shots_hit = t.p_shots_hit;
	stats->p_bonehead_hits = t.p_bonehead_hits;
	stats->s_shots_fired = t.s_shots_fired;
	stats->s_shots_hit = t.s_shots_hit;
	stats->s_bonehead_hits = t.s_bonehead_hits;
	stats->missions_flown = t.missions_flown;
	stats->flight_time = t.flight_time;
	stats->last_flown = t.last_flown;
	stats->last_backup = t.last_backup;
	for (const auto& entry : t.ship_kills) {
		// An entry whose name the loaded table lacks has index -1 and is passed over; it stays in
		// the totals.
		if (stats->kills.in_bounds(entry.index)) {
			stats->kills[static_cast<size_t>(entry.index)] = entry.val;
		}
	}
	for (const auto& entry : t.medals_earned) {
		if (stats->medal_counts.in_bounds(entry.index)) {
			stats->medal_counts[static_cast<size_t>(entry.index)] = entry.val;
		}
	}
	return true;
}
