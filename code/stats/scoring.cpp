// The scoring record of a pilot and the life of a mission's results: cleared at mission start,
// accepted into the totals at mission end (with promotion and badges), backed out again.

#include "stats/scoring.h"

#include "ai/ai_profiles.h"
#include "debugconsole/console.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "playerman/players.h"
#include "ship/ship.h"
#include "stats/medals.h"
#include "vantor2/vantor2.h"

#include <algorithm>
#include <ctime>

// Starting values only: scoring_level_init sets both again for each mission, from its AI profile
// when there is one. At 0.30, the leading attacker of a ship that took 100 damage gets the kill
// for 35 of it, but not for 25.
float Kill_percentage = 0.30f;
float Assist_percentage = 0.15f;

// Resets the totals as well as the mission half, unlike scoring_level_init. The constructor calls
// it, so the lists take their length from whatever Medals and Ship_info hold at that moment;
// scoring_fit_lists lengthens them later if needed.
void scoring_struct::init()
{
	flags = 0;
	score = 0;
	rank = 0;
	medal_counts.assign(Medals.size(), 0);
	kills.assign(Ship_info.size(), 0);
	assists = 0;
	kill_count = 0;
	kill_count_ok = 0;
	p_shots_fired = s_shots_fired = 0;
	p_shots_hit = s_shots_hit = 0;
	p_bonehead_hits = s_bonehead_hits = 0;
	bonehead_kills = 0;
	missions_flown = 0;
	flight_time = 0;
	last_flown = 0;
	last_backup = 0;

	// Nothing earned is -1 and not 0, because 0 is a valid index into Medals and Ranks.
	m_medal_earned = -1;
	m_badge_earned.clear();
	m_promotion_earned = -1;
	m_rank_before = -1;
	m_score = 0;
	m_kills.assign(Ship_info.size(), 0);
	m_okKills.assign(Ship_info.size(), 0);
	m_kill_count = 0;
	m_kill_count_ok = 0;
	m_assists = 0;
	mp_shots_fired = ms_shots_fired = 0;
	mp_shots_hit = ms_shots_hit = 0;
	mp_bonehead_hits = ms_bonehead_hits = 0;
	m_bonehead_kills = 0;
	m_player_deaths = 0;
	std::fill(std::begin(m_dogfight_kills), std::end(m_dogfight_kills), 0);
}

// Compares both halves field by field. A field added to the struct needs a place here as well as
// in init, or two differing records would compare equal.
bool scoring_struct::operator==(const scoring_struct& o) const
{
	return flags == o.flags && score == o.score && rank == o.rank && medal_counts == o.medal_counts &&
	       kills == o.kills && assists == o.assists && kill_count == o.kill_count && kill_count_ok == o.kill_count_ok &&
	       p_shots_fired == o.p_shots_fired && s_shots_fired == o.s_shots_fired && p_shots_hit == o.p_shots_hit &&
	       s_shots_hit == o.s_shots_hit && p_bonehead_hits == o.p_bonehead_hits &&
	       s_bonehead_hits == o.s_bonehead_hits && bonehead_kills == o.bonehead_kills &&
	       missions_flown == o.missions_flown && flight_time == o.flight_time && last_flown == o.last_flown &&
	       last_backup == o.last_backup && m_medal_earned == o.m_medal_earned && m_badge_earned == o.m_badge_earned &&
	       m_promotion_earned == o.m_promotion_earned && m_rank_before == o.m_rank_before && m_score == o.m_score &&
	       m_kills == o.m_kills && m_okKills == o.m_okKills && m_kill_count == o.m_kill_count &&
	       m_kill_count_ok == o.m_kill_count_ok && m_assists == o.m_assists && mp_shots_fired == o.mp_shots_fired &&
	       ms_shots_fired == o.ms_shots_fired && mp_shots_hit == o.mp_shots_hit && ms_shots_hit == o.ms_shots_hit &&
	       mp_bonehead_hits == o.mp_bonehead_hits && ms_bonehead_hits == o.ms_bonehead_hits &&
	       m_bonehead_kills == o.m_bonehead_kills && m_player_deaths == o.m_player_deaths &&
	       std::equal(std::begin(m_dogfight_kills), std::end(m_dogfight_kills), std::begin(o.m_dogfight_kills));
}

// Leaves the all-time totals alone. A null record returns at once, so the shares and the attacker
// cache stay as they were too.
void scoring_level_init(scoring_struct* scp)
{
	if (scp == nullptr) {
		return;
	}
	scp->m_medal_earned = -1;
	scp->m_promotion_earned = -1;
	scp->m_rank_before = -1;
	scp->m_badge_earned.clear();
	scp->m_score = 0;
	scp->m_assists = 0;
	scp->mp_shots_fired = scp->ms_shots_fired = 0;
	scp->mp_shots_hit = scp->ms_shots_hit = 0;
	scp->mp_bonehead_hits = scp->ms_bonehead_hits = 0;
	scp->m_bonehead_kills = 0;
	scp->m_kill_count = 0;
	scp->m_kill_count_ok = 0;
	scp->m_player_deaths = 0;
	scp->m_kills.assign(Ship_info.size(), 0);
	scp->m_okKills.assign(Ship_info.size(), 0);
	std::fill(std::begin(scp->m_dogfight_kills), std::end(scp->m_dogfight_kills), 0);
	// The cached signatures lead to object slots of the last mission, which this one fills anew.
	scoring_forget_attackers();

	// The level indexes the profile's per-skill arrays, so a value out of range falls back to
	// entry 0.
	const int skill = Game_skill_level >= 0 && Game_skill_level < NUM_SKILL_LEVELS ? Game_skill_level : 0;
	const ai_profile_t* profile = The_mission.ai_profile();
	if (profile != nullptr) {
		Kill_percentage = profile->kill_percentage_scale[skill];
		Assist_percentage = profile->assist_percentage_scale[skill];
	} else {
		Kill_percentage = 0.30f;
		Assist_percentage = 0.15f;
	}
}

void init_multiplayer_stats()
{
	// Each pass also clears the shared attacker cache and sets the shares; repeating that gives
	// the same result, so the order of the slots does not matter.
	for (player& p : Players) {
		scoring_level_init(&p.stats);
	}
}

namespace {

bool scoring_is_training()
{
	return The_mission.game_type == MISSION_TYPE_TRAINING;
}

// Adds the mission's credited kills to the totals, so it must run before scoring_do_accept merges
// them. With 48 earlier fighter and bomber kills and 3 in this mission it gives 51; after the
// merge it would count the 3 twice and give 54.
int scoring_kill_share_count(const scoring_struct* sc)
{
	int total = 0;
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		if (!Ship_info[i].is_fighter_bomber()) {
			continue;
		}
		if (sc->m_okKills.in_bounds(i)) {
			total += sc->m_okKills[i];
		}
		if (sc->kills.in_bounds(i)) {
			total += sc->kills[i];
		}
	}
	return total;
}

// The per-class and per-medal lists follow the tables loaded when the record was made; a table
// that grew since must not be indexed past them.
void scoring_fit_lists(scoring_struct* sc)
{
	// Lists only grow: counts already made keep their index, and new entries start at 0.
	if (sc->medal_counts.size() < Medals.size()) {
		sc->medal_counts.resize(Medals.size(), 0);
	}
	for (TQX_vector<int>* list : {&sc->kills, &sc->m_kills, &sc->m_okKills}) {
		if (list->size() < Ship_info.size()) {
			list->resize(Ship_info.size(), 0);
		}
	}
}

unsigned int scoring_mission_seconds()
{
	// 65536 units of Missiontime make one second, and the fraction is cut off: 98304 is 1.5
	// seconds and returns 1. Zero or negative time returns 0, which also keeps the cast to
	// unsigned defined.
	const float seconds = static_cast<float>(Missiontime) / 65536.0f;
	return seconds > 0.0f ? static_cast<unsigned int>(seconds) : 0u;
}

} // namespace

// Works on the sum of score and m_score, so it must run before the two are merged. The rank never
// falls: only ranks above the old one are tried, and the old one stays when none fits.
void scoring_eval_rank(scoring_struct* sc)
{
	const int old_rank = sc->rank;
	const int last = static_cast<int>(Ranks.size()) - 1;
	const int total = sc->score + sc->m_score;
	int new_rank = old_rank;
	// A promoted player rises exactly one rank, and m_score is lifted if the points fall short.
	// With score 3000, m_score 500 and a next rank at 5000, m_score becomes 2000, so the merged
	// score lands on 5000.
	if (Player != nullptr && (Player->flags & PLAYER_FLAGS_PROMOTED)) {
		if (old_rank < last) {
			new_rank = old_rank + 1;
			const int needed = Ranks[static_cast<size_t>(new_rank)].points;
			if (total < needed) {
				sc->m_score = needed - sc->score;
			}
		}
	} else {
		// Keeps the last rank whose points are reached, so one mission can climb several. With
		// ranks at 0, 1000 and 3000 points, a total of 3500 takes rank 0 straight to 2. This
		// relies on Ranks being in ascending order.
		for (int i = std::max(old_rank + 1, 0); i <= last; ++i) {
			if (Ranks[static_cast<size_t>(i)].points <= total) {
				new_rank = i;
			}
		}
	}
	if (new_rank != old_rank) {
		// Must be saved before rank is overwritten; scoring_undo_promotion needs it to go back
		// more than one step.
		sc->m_rank_before = old_rank;
		sc->m_promotion_earned = new_rank;
		sc->rank = new_rank;
	}
}

void scoring_eval_badges(scoring_struct* sc)
{
	scoring_fit_lists(sc);
	const int kills = scoring_kill_share_count(sc);
	// Every badge newly reached is recorded, so that a back-out and the pilot's totals see it even
	// when a higher badge is listed before it.
	for (size_t i = 0; i < Medals.size(); ++i) {
		const int needed = Medals[i].kills_needed;
		// Badges already held are skipped, so m_badge_earned lists just those given by this
		// acceptance, and a back-out can set them to 0 without touching older ones.
		if (needed > 0 && needed <= kills && sc->medal_counts[i] <= 0) {
			sc->medal_counts[i] = 1;
			sc->m_badge_earned.push_back(static_cast<int>(i));
		}
	}
}

// The mission fields stay filled after the merge, because scoring_backout_accept subtracts the
// same values. A second call with no back-out or scoring_level_init in between would count the
// mission twice.
void scoring_do_accept(scoring_struct* score)
{
	scoring_fit_lists(score);
	if (score->m_medal_earned >= 0 && score->medal_counts.in_bounds(score->m_medal_earned)) {
		++score->medal_counts[static_cast<size_t>(score->m_medal_earned)];
	}
	// Training can grant its medal, but adds nothing to score, kills, rank or flight time.
	if (scoring_is_training()) {
		return;
	}
	// Both evaluations add the mission values to the totals themselves, so they come before the
	// merge. The rank goes first of all because it may raise m_score, which is added below.
	scoring_eval_rank(score);
	scoring_eval_badges(score);

	score->kill_count += score->m_kill_count;
	score->kill_count_ok += score->m_kill_count_ok;
	score->score += score->m_score;
	score->assists += score->m_assists;
	score->p_shots_fired += score->mp_shots_fired;
	score->s_shots_fired += score->ms_shots_fired;
	score->p_shots_hit += score->mp_shots_hit;
	score->s_shots_hit += score->ms_shots_hit;
	score->p_bonehead_hits += score->mp_bonehead_hits;
	score->s_bonehead_hits += score->ms_bonehead_hits;
	score->bonehead_kills += score->m_bonehead_kills;
	for (size_t i = 0; i < score->m_okKills.size() && i < score->kills.size(); ++i) {
		score->kills[i] += score->m_okKills[i];
	}

	score->flight_time += scoring_mission_seconds();
	// Holds a single step back, so only the latest acceptance can be undone.
	score->last_backup = score->last_flown;
	score->last_flown = static_cast<int32_t>(time(nullptr));
	++score->missions_flown;
}

namespace {

// Takes back the promotion of the last acceptance, however many ranks it climbed.
void scoring_undo_promotion(scoring_struct* score)
{
	if (score->m_promotion_earned < 0) {
		return;
	}
	// A climb from rank 2 to 4 goes back to 2 through m_rank_before. Without a recorded rank, a
	// single step down is assumed.
	score->rank = score->m_rank_before >= 0 ? score->m_rank_before : score->rank - 1;
	Assertion(score->rank >= 0, "score->rank >= 0");
	if (score->rank < 0) {
		score->rank = 0;
	}
}

} // namespace

// The mission fields must still hold what scoring_do_accept added, so this has to run before
// scoring_level_init clears them.
void scoring_backout_accept(scoring_struct* score)
{
	scoring_fit_lists(score);
	for (int badge : score->m_badge_earned) {
		if (score->medal_counts.in_bounds(badge)) {
			score->medal_counts[static_cast<size_t>(badge)] = 0;
		}
	}
	if (scoring_is_training()) {
		return;
	}
	score->kill_count -= score->m_kill_count;
	score->kill_count_ok -= score->m_kill_count_ok;
	score->score -= score->m_score;
	score->assists -= score->m_assists;
	score->p_shots_fired -= score->mp_shots_fired;
	score->s_shots_fired -= score->ms_shots_fired;
	score->p_shots_hit -= score->mp_shots_hit;
	score->s_shots_hit -= score->ms_shots_hit;
	score->p_bonehead_hits -= score->mp_bonehead_hits;
	score->s_bonehead_hits -= score->ms_bonehead_hits;
	score->bonehead_kills -= score->m_bonehead_kills;
	for (size_t i = 0; i < score->m_okKills.size() && i < score->kills.size(); ++i) {
		score->kills[i] -= score->m_okKills[i];
	}

	if (score->m_medal_earned >= 0 && score->medal_counts.in_bounds(score->m_medal_earned)) {
		int& count = score->medal_counts[static_cast<size_t>(score->m_medal_earned)];
		--count;
		Assertion(count >= 0, "score->medal_counts[score->m_medal_earned] >= 0");
		count = std::max(count, 0);
	}
	scoring_undo_promotion(score);

	// Takes off the same seconds only if Missiontime has not moved since the acceptance.
	score->flight_time -= scoring_mission_seconds();
	score->last_flown = score->last_backup;
	--score->missions_flown;
}

void scoring_level_close(int accepted)
{
	if (Player == nullptr) {
		return;
	}
	// Tested before accepted, so a training mission is stored whichever value the caller passes.
	if (scoring_is_training()) {
		scoring_do_accept(&Player->stats);
		Pilot.update_stats(&Player->stats, true);
		return;
	}
	if (!accepted) {
		return;
	}
	if (Game_mode & GM_MULTIPLAYER) {
		nprintf(("Network", "Storing stats for all players now\n"));
		// Every connected player's record is merged, but only the local pilot's is written from
		// here. A master that is not the game host is passed over.
		for (net_player& np : Net_players) {
			const bool standalone_self =
			    (np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST);
			if (!MULTI_CONNECTED(np) || standalone_self || np.m_player == nullptr) {
				continue;
			}
			scoring_do_accept(&np.m_player->stats);
			if (&np == Net_player) {
				Pilot.update_stats(&np.m_player->stats, false);
			}
		}
	} else {
		nprintf(("General", "Storing stats now\n"));
		scoring_do_accept(&Player->stats);
	}

	scoring_struct& sc = Player->stats;
	if (The_mission.flags[Mission::Mission_Flags::No_promotion] ||
	    ((Game_mode & GM_NORMAL) && !(Game_mode & GM_CAMPAIGN_MODE))) {
		// Acceptance has already granted rank and badges, so they are taken back here. Clearing
		// the mission fields as well keeps a later back-out from lowering the rank a second time.
		if (sc.m_promotion_earned >= 0) {
			scoring_undo_promotion(&sc);
			sc.m_promotion_earned = -1;
			sc.m_rank_before = -1;
		}
		for (int badge : sc.m_badge_earned) {
			if (sc.medal_counts.in_bounds(badge)) {
				sc.medal_counts[static_cast<size_t>(badge)] = 0;
			}
		}
		sc.m_badge_earned.clear();
	}

	// In single player the record is written only now, so the pilot file does not receive a
	// promotion or badge that was just taken back.
	if (!(Game_mode & GM_MULTIPLAYER)) {
		Pilot.update_stats(&Player->stats, false);
	}
}

// Replaces the total score too, so that it agrees with the rank: a rank at 5000 points gives a
// score of 5001. An invalid rank or a null player changes nothing.
void scoring_bash_rank(player* pl, int rank)
{
	if (pl == nullptr || rank < 0 || rank >= static_cast<int>(Ranks.size())) {
		nprintf(("General", "Could not bash player rank - invalid value!!!\n"));
		return;
	}
	pl->stats.score = Ranks[static_cast<size_t>(rank)].points + 1;
	pl->stats.rank = rank;
}

DCF(rank, "changes player rank")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: rank <index>\n");
		dc_printf(" <index> The rank index you wish to have. For retail ranks, these correspond to:\n");
		dc_printf("\t0 : Ensign\n");
		dc_printf("\t1 : Lieutenant Junior Grade\n");
		dc_printf("\t2 : Lietenant\n");
		dc_printf("\t3 : Lieutenant Commander\n");
		dc_printf("\t4 : Commander\n");
		dc_printf("\t5 : Captain\n");
		dc_printf("\t6 : Commodore\n");
		dc_printf("\t7 : Rear Admiral\n");
		dc_printf("\t8 : Vice Admiral\n");
		dc_printf("\t9 : Admiral\n\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		if (Player != nullptr) {
			dc_printf("Current rank is %i\n", Player->stats.rank);
		} else {
			dc_printf("Error! Current Player not active or loaded\n");
		}
	}
	int index = 0;
	dc_stuff_int(&index);
	if (Player != nullptr) {
		// No range check is needed here: scoring_bash_rank rejects an index outside Ranks.
		scoring_bash_rank(Player, index);
	} else {
		dc_printf("Error! Current Player not active or loaded\n");
	}
}
