// The debriefing's statistics columns.

#include "stats/stats.h"

#include "graphics/2d.h"
#include "globalincs/systemvars.h"
#include "localization/localize.h"
#include "network/multi.h"
#include "parse/string_utils.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "stats/scoring.h"

// Borrowed pointer that stays null when no player exists; the readers here check for that before
// using it.
scoring_struct* Player_stats = nullptr;
// Filled by show_stats_init(); until that has run it holds no pilot totals.
scoring_struct All_time_ever_stats;

namespace {

// Picks the record for a type and tells the caller which half of it to read: the mission fields
// (m_, mp_, ms_) when the flag comes back true, the running totals otherwise. Both all-time types
// leave the flag false.
const scoring_struct& stats_source(StatsType type, bool* use_mission_values)
{
	// Static because a reference to it is returned; it stands in when no record has been selected.
	static scoring_struct empty;
	*use_mission_values = false;
	const scoring_struct* shown = Player_stats != nullptr ? Player_stats : &empty;
	switch (type) {
	case MISSION_STATS:
		*use_mission_values = true;
		return *shown;
	case ALL_TIME_CAMPAIGN_STATS:
		Assertion(!(Game_mode & GM_MULTIPLAYER), "ALL_TIME_CAMPAIGN_STATS are not stored for multiplayer!");
		return *shown;
	case ALL_TIME_EVER_STATS:
		// Network games show the selected player's own totals here, because All_time_ever_stats
		// belongs to the local pilot.
		return (Game_mode & GM_MULTIPLAYER) ? *shown : All_time_ever_stats;
	}
	Error(LOCATION, "Unhandled StatsType %d in show_stats_numbers()", static_cast<int>(type));
	return *shown;
}

// A translated percentage label; translations double the sign for the formatter.
TQX_string stats_percent_label(const char* text, int id)
{
	char buf[32];
	// strncpy() leaves no terminator when the text fills the buffer, so the last byte is set by
	// hand; longer translations are cut to 31 bytes.
	strncpy(buf, XSTR(text, id), sizeof(buf) - 1);
	buf[sizeof(buf) - 1] = '\0';
	// The label is later drawn as an argument of "%s", not as a format, so a doubled sign would
	// show up twice: "Primary hit %%" becomes "Primary hit %". A single sign stays as it is.
	replace_one(buf, "%%", "%", sizeof(buf) - 1);
	return buf;
}

// Takes long long so that signed and unsigned counters share one helper. The format must hold
// exactly one %lld conversion: "%lld%%" with 45 gives "45%".
TQX_string stats_format(const char* format, long long value)
{
	char buf[64];
	snprintf(buf, sizeof(buf), format, value);
	return buf;
}

// Turns row numbers into pixels: with sy 100 and dy 10, row 7 lands at y 170. Rows missing from
// the list stay blank and separate the groups.
void stats_draw(const TQX_vector<stats_line>& lines, int sx, int sy, int dy)
{
	for (const auto& line : lines) {
		gr_printf_menu(sx, sy + line.row * dy, "%s", line.text.c_str());
	}
}

} // namespace

// The cast drops the fraction, so 2 hits from 3 shots give 66. The result is not capped: 3 hits
// from 2 shots give 150.
int stats_hit_percent(unsigned int hits, unsigned int shots)
{
	const int s = static_cast<int>(shots);
	const int h = static_cast<int>(hits);
	if (s <= 0) {
		return 0;
	}
	return static_cast<int>(100.0f * static_cast<float>(h) / static_cast<float>(s));
}

// Selects the local player's record and refreshes the pilot totals, so call it before drawing or
// asking for kills.
void show_stats_init()
{
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr) {
		// The pointer difference is the slot index, which requires Net_player to point into
		// Net_players.
		set_player_stats(static_cast<int>(Net_player - Net_players));
	} else {
		Player_stats = Player != nullptr ? &Player->stats : nullptr;
	}
	Pilot.export_stats(&All_time_ever_stats);
}

void set_player_stats(int pid)
{
	// A bad or empty slot leaves the earlier selection in place.
	if (pid < 0 || pid >= MAX_PLAYERS || Net_players[pid].m_player == nullptr) {
		return;
	}
	Player_stats = &Net_players[pid].m_player->stats;
}

// The row numbers must match those in show_stats_number_lines(): the two columns are drawn
// separately and only the row pairs a label with its value.
TQX_vector<stats_line> show_stats_label_lines(StatsType type)
{
	TQX_vector<stats_line> out;
	out.push_back({0, type == MISSION_STATS ? XSTR("Mission Stats", 114) : XSTR("All Time Stats", 128)});
	out.push_back({2, XSTR("Total kills", 115)});
	out.push_back({4, XSTR("Primary weapon shots", 116)});
	out.push_back({5, XSTR("Primary weapon hits", 117)});
	out.push_back({6, XSTR("Primary friendly hits", 118)});
	out.push_back({7, stats_percent_label("Primary hit %", 119)});
	out.push_back({8, stats_percent_label("Primary friendly hit %", 120)});
	out.push_back({10, XSTR("Secondary weapon shots", 121)});
	out.push_back({11, XSTR("Secondary weapon hits", 122)});
	out.push_back({12, XSTR("Secondary friendly hits", 123)});
	out.push_back({13, stats_percent_label("Secondary hit %", 124)});
	out.push_back({14, stats_percent_label("Secondary friendly hit %", 125)});
	out.push_back({16, XSTR("Assists", 126)});
	// Row 18 changes meaning with the type: deaths for a mission, score for the totals. The number
	// column branches the same way.
	if (Game_mode & GM_MULTIPLAYER) {
		if (type == MISSION_STATS) {
			out.push_back({18, XSTR("Player Deaths", 127)});
			out.push_back({20, XSTR("Mission score", 1526)});
		} else {
			out.push_back({18, XSTR("Score", 1527)});
		}
	}
	return out;
}

// Reads the mission or total fields once at the top, so the rows below are the same for both. Row
// 0 is missing because the heading has no number.
TQX_vector<stats_line> show_stats_number_lines(const scoring_struct& s, bool mission)
{
	const int kills = mission ? s.m_kill_count_ok : s.kill_count_ok;
	const unsigned int p_fired = mission ? s.mp_shots_fired : s.p_shots_fired;
	const unsigned int p_hit = mission ? s.mp_shots_hit : s.p_shots_hit;
	const unsigned int p_bone = mission ? s.mp_bonehead_hits : s.p_bonehead_hits;
	const unsigned int s_fired = mission ? s.ms_shots_fired : s.s_shots_fired;
	const unsigned int s_hit = mission ? s.ms_shots_hit : s.s_shots_hit;
	const unsigned int s_bone = mission ? s.ms_bonehead_hits : s.s_bonehead_hits;
	const int assists = mission ? s.m_assists : s.assists;

	TQX_vector<stats_line> out;
	out.push_back({2, stats_format("%lld", kills)});
	out.push_back({4, stats_format("%lld", p_fired)});
	out.push_back({5, stats_format("%lld", p_hit)});
	out.push_back({6, stats_format("%lld", p_bone)});
	out.push_back({7, stats_format("%lld%%", stats_hit_percent(p_hit, p_fired))});
	out.push_back({8, stats_format("%lld%%", stats_hit_percent(p_bone, p_fired))});
	out.push_back({10, stats_format("%lld", s_fired)});
	out.push_back({11, stats_format("%lld", s_hit)});
	out.push_back({12, stats_format("%lld", s_bone)});
	out.push_back({13, stats_format("%lld%%", stats_hit_percent(s_hit, s_fired))});
	out.push_back({14, stats_format("%lld%%", stats_hit_percent(s_bone, s_fired))});
	out.push_back({16, stats_format("%lld", assists)});
	if (Game_mode & GM_MULTIPLAYER) {
		if (mission) {
			out.push_back({18, stats_format("%lld", s.m_player_deaths)});
			out.push_back({20, stats_format("%lld", s.m_score)});
		} else {
			out.push_back({18, stats_format("%lld", s.score)});
		}
	}
	return out;
}

void show_stats_label(StatsType type, int sx, int sy, int dy)
{
	stats_draw(show_stats_label_lines(type), sx, sy, dy);
}

void show_stats_numbers(const scoring_struct& stats, bool use_mission_values, int sx, int sy, int dy)
{
	stats_draw(show_stats_number_lines(stats, use_mission_values), sx, sy, dy);
}

void show_stats_numbers(StatsType type, int sx, int sy, int dy)
{
	bool mission = false;
	const scoring_struct& stats = stats_source(type, &mission);
	show_stats_numbers(stats, mission, sx, sy, dy);
}

// Chooses the record as stats_source() does, but answers 0 when none is selected.
int stats_get_kills(StatsType type, int ship_class)
{
	const scoring_struct* stats = nullptr;
	const TQX_vector<int>* list = nullptr;
	switch (type) {
	case MISSION_STATS:
		stats = Player_stats;
		list = stats != nullptr ? &stats->m_okKills : nullptr;
		break;
	case ALL_TIME_CAMPAIGN_STATS:
		stats = Player_stats;
		list = stats != nullptr ? &stats->kills : nullptr;
		break;
	case ALL_TIME_EVER_STATS:
		stats = (Game_mode & GM_MULTIPLAYER) ? Player_stats : &All_time_ever_stats;
		list = stats != nullptr ? &stats->kills : nullptr;
		break;
	default:
		Error(LOCATION, "Unhandled StatsType %d in stats_get_kills()", static_cast<int>(type));
		return 0;
	}
	if (list == nullptr) {
		return 0;
	}
	Assertion(stats->kills.in_bounds(ship_class), "ship_class is out of bounds!");
	// The chosen list is checked by itself, so a ship class it does not reach counts as 0 kills.
	return list->in_bounds(ship_class) ? (*list)[static_cast<size_t>(ship_class)] : 0;
}

// Nothing to free: the shown record is borrowed and the totals are a global.
void show_stats_close() {}
