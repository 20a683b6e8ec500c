// The debriefing's pilot side: the medal, promotion and badge of the mission with the stages
// that announce them, the traitor's debriefing and forced replays, and the statistics tab.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "cfile/cfile.h"
#include "globalincs/alphacolors.h"
#include "graphics/software/font.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "missionui/missiondebrief.h"
#include "missionui/missiondebrief_internal.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ai/ai.h"
#include "ship/ship.h"
#include "sound/IAudioFile.h"
#include "stats/medals.h"
#include "stats/scoring.h"
#include "stats/stats.h"
#include "vantor2/vantor2.h"

// Turns the pilot's scoring into what the debriefing shows. The award path reads the medal,
// promotion and badge just earned from Player->stats, then loads their artwork, fills the shared
// award text lines and writes the stages that announce them. The traitor path fills a one-stage
// debriefing, and it resets the mission's scoring for a traitor or a forced replay. For statistics
// pages 1 and 3, debrief_setup_ship_kill_stats must build the kill list and Num_text_lines before
// debrief_stats_render draws them, and debrief_free_kill_list releases the list.
int Medal_bitmap = -1, Rank_bitmap = -1, Badge_bitmap = -1;
int Promoted = -1;
int Award_active = 0;
char Debrief_award_text[AWARD_TEXT_MAX_LINES][128];
int Debrief_award_text_num_lines = 0;
debrief_stats_kill_info* Debrief_stats_kills = nullptr;

namespace {

// Wrap widths, indexed first by debrief_res() and then by 0 when a medal bitmap is loaded or 1
// when none is. Text beside a medal gets the narrower width, for instance 123 instead of 203 at
// the first resolution.
const int Debrief_award_text_width[2][2] = {{123, 203}, {196, 312}};
// The x, y, width and height of the statistics window for each resolution. Text inside it is
// placed relative to its corner once the clip is set.
const int Debrief_text_wnd_coords[2][4] = {{43, 140, 339, 303}, {69, 224, 542, 485}};
const int Debrief_text_x2[2] = {276, 450};

// The built-in campaign whose missions carry debriefing personas by file name; this engine ships
// none, so every mission without its own persona has none.
struct voice_map {
	const char* mission_file;
	int persona_index;
};
const char* const Quorvel_campaign_name = "";
const voice_map Debrief_promotion_voice_mapping[1] = {{"", -1}};

// Looks up the persona's own text, then the entry under -1, which serves as the default for all
// personas. If neither exists it returns the static empty string, so the returned reference never
// points at a temporary.
const TQX_string& text_for_persona(const std::map<int, TQX_string>& texts, int persona)
{
	static const TQX_string empty;
	auto it = texts.find(persona);
	if (it == texts.end()) {
		it = texts.find(-1);
	}
	return it == texts.end() ? empty : it->second;
}

// Callers pass a count minus one, so a medal with no recorded count arrives as -1. Raising that to
// 0 selects the first variant and keeps the assertion in debrief_choose_medal_variant satisfied.
int load_medal_variant(int medal, int version)
{
	char name[NAME_LENGTH + 8];
	debrief_choose_medal_variant(name, medal, std::max(version, 0));
	return bm_load(name);
}

// The announcement stage of a promotion or badge.
void fill_award_stage(debrief_stage& stage, const TQX_string& text, const char* voice_base, int persona)
{
	stage.formula = -1;
	stage.text = text;
	stage.recommendation_text.clear();
	debrief_choose_voice(stage.voice, sizeof(stage.voice), voice_base, persona, 0);
}

} // namespace

// Builds the bitmap name in buf, which must hold at least NAME_LENGTH + 8 bytes. A medal index
// beyond the table yields an empty string. A name without "##" is used as it is, since such a
// medal has a single picture.
void debrief_choose_medal_variant(char* buf, int medal_earned, int zero_based_version_index)
{
	Assertion(buf != nullptr && medal_earned >= 0 && zero_based_version_index >= 0,
	          "buf != NULL && medal_earned >= 0 && zero_based_version_index >= 0");
	if (buf == nullptr || medal_earned < 0 || medal_earned >= static_cast<int>(Medals.size())) {
		if (buf != nullptr) {
			buf[0] = '\0';
		}
		return;
	}
	const medal_stuff& m = Medals[static_cast<size_t>(medal_earned)];
	std::snprintf(buf, NAME_LENGTH + 8, "%s%s", debrief_res() ? "2_" : "", m.debrief_bitmap);
	char* hashes = std::strstr(buf, "##");
	if (hashes == nullptr) {
		return;
	}
	// Clamps to the last variant, so further awards keep showing the highest picture. With
	// num_versions 3 and numbering from 1, index 5 becomes 2, then 3, and "##" turns into "03".
	int version = std::min(std::max(zero_based_version_index, 0), std::max(m.num_versions - 1, 0));
	if (m.version_starts_at_1) {
		++version;
	}
	// Exactly two digits replace the two hash marks in place, so the length of the name and
	// whatever follows the marks stay unchanged. The cap at 99 keeps the number from growing to
	// three digits.
	char number[8];
	std::snprintf(number, sizeof(number), "%.2d", std::min(version, 99));
	Assertion(std::strlen(number) == 2, "strlen(number) == 2");
	hashes[0] = number[0];
	hashes[1] = number[1];
}

// Prefers a recording prefixed with the persona number, but only if the name fits voice_dest and
// the file exists in one of the known audio formats. For persona 3 and base "a" that is "3_a".
// Otherwise the result is plain "a" when default_to_base is set, or "9_a" when it is not. These
// fallback names are not checked for existence.
void debrief_choose_voice(char* voice_dest, size_t buf_size, const char* voice_base, int persona_index,
                          int default_to_base)
{
	if (voice_dest == nullptr || buf_size == 0) {
		return;
	}
	if (voice_base == nullptr) {
		voice_base = "";
	}
	if (persona_index >= 0) {
		char name[MAX_FILENAME_LEN];
		const int n = std::snprintf(name, sizeof(name), "%d_%s", persona_index, voice_base);
		if (n >= 0 && static_cast<size_t>(n) < buf_size &&
		    cf_exists_full_ext(name, CF_TYPE_VOICE_DEBRIEFING, NUM_AUDIO_EXT, audio_ext_list)) {
			std::snprintf(voice_dest, buf_size, "%s", name);
			return;
		}
	}
	if (default_to_base) {
		std::snprintf(voice_dest, buf_size, "%s", voice_base);
	} else {
		std::snprintf(voice_dest, buf_size, "9_%s", voice_base);
	}
	voice_dest[buf_size - 1] = '\0';
}

// Returns -1 when there is no valid current campaign mission or no persona applies. A persona set
// on the mission itself wins; 0 there means unset and lets the file name table decide.
int debrief_find_persona_index()
{
	const int cur = Campaign.current_mission;
	if (cur < 0 || cur >= Campaign.num_missions) {
		return -1;
	}
	const cmission& cm = Campaign.missions[static_cast<size_t>(cur)];
	if (cm.name.empty()) {
		return -1;
	}
	if (cm.debrief_persona_index != 0) {
		return cm.debrief_persona_index;
	}
	if (Quorvel_campaign_name[0] != '\0' && stricmp(Campaign.filename, Quorvel_campaign_name) == 0) {
		for (const auto& row : Debrief_promotion_voice_mapping) {
			if (stricmp(row.mission_file, cm.name.c_str()) == 0) {
				return row.persona_index;
			}
		}
	}
	return -1;
}

void debrief_award_text_clear()
{
	for (auto& line : Debrief_award_text) {
		line[0] = '\0';
	}
	Debrief_award_text_num_lines = 0;
}

// Adds one award name, wrapped over at most two lines. Text arriving when all lines are taken, or
// a null string, is dropped. Translation happens before the split because it can change the width.
void debrief_add_award_text(const char* str)
{
	Assertion(Debrief_award_text_num_lines < AWARD_TEXT_MAX_LINES,
	          "Debrief_award_text_num_lines < AWARD_TEXT_MAX_LINES");
	if (Debrief_award_text_num_lines >= AWARD_TEXT_MAX_LINES || str == nullptr) {
		return;
	}
	// The width depends on Medal_bitmap, so the medal must be loaded before any award text is
	// added.
	const int field_w = Debrief_award_text_width[debrief_res()][Medal_bitmap >= 0 ? 0 : 1];
	char* line = Debrief_award_text[Debrief_award_text_num_lines];
	std::snprintf(line, sizeof(Debrief_award_text[0]), "%s", str);
	if (!Disable_built_in_translations) {
		if (Lcl_current_lang == Lcl_gr) {
			lcl_translate_medal_name_gr(line);
		} else if (Lcl_current_lang == Lcl_pl) {
			lcl_translate_medal_name_pl(line);
		}
	}
	++Debrief_award_text_num_lines;
	if (Debrief_award_text_num_lines < AWARD_TEXT_MAX_LINES) {
		char* next = Debrief_award_text[Debrief_award_text_num_lines];
		next[0] = '\0';
		const char* rest = split_str_once(line, field_w);
		if (rest != nullptr) {
			std::snprintf(next, sizeof(Debrief_award_text[0]), " %s", rest);
		}
		++Debrief_award_text_num_lines;
	}
}

// Resets all award state first, so nothing carries over from an earlier debriefing.
// Promotion_stage and Badge_stage are written only when that award was earned; otherwise they keep
// their old contents, and Promoted and Badge_bitmap tell whether they apply.
void debrief_award_init()
{
	Medal_bitmap = Rank_bitmap = Badge_bitmap = -1;
	Promoted = -1;
	debrief_award_text_clear();
	if (Player == nullptr) {
		Award_active = 0;
		return;
	}
	const scoring_struct& sc = Player->stats;
	const int persona = The_mission.debriefing_persona;
	// An index outside the pilot's medal counts reads as 0 rather than past the end of the vector.
	const auto count_of = [&](int medal) {
		return medal >= 0 && medal < static_cast<int>(sc.medal_counts.size()) ? sc.medal_counts[static_cast<size_t>(medal)] : 0;
	};
	const int num_medals = static_cast<int>(Medals.size());

	if (sc.m_medal_earned >= 0 && sc.m_medal_earned < num_medals) {
		Medal_bitmap = load_medal_variant(sc.m_medal_earned, count_of(sc.m_medal_earned) - 1);
		debrief_add_award_text(Medals[static_cast<size_t>(sc.m_medal_earned)].get_display_name());
	}
	if (sc.m_promotion_earned >= 0 && sc.m_promotion_earned < static_cast<int>(Ranks.size())) {
		Promoted = sc.m_promotion_earned;
		if (Rank_medal_index >= 0 && Rank_medal_index < num_medals) {
			// The rank itself picks the variant here, not a count: rank 4 asks for zero-based
			// variant 4.
			Rank_bitmap = load_medal_variant(Rank_medal_index, Promoted);
		}
		const rank_stuff& rank = Ranks[static_cast<size_t>(Promoted)];
		fill_award_stage(Promotion_stage, text_for_persona(rank.promotion_text, persona), rank.promotion_voice_base,
		                 persona);
		debrief_add_award_text(get_rank_display_name(&rank));
	}
	if (!sc.m_badge_earned.empty()) {
		// Several badges may have been earned at once, but just the last one in the list is shown
		// and announced.
		const int badge = sc.m_badge_earned.back();
		if (badge >= 0 && badge < num_medals) {
			const medal_stuff& m = Medals[static_cast<size_t>(badge)];
			Badge_bitmap = load_medal_variant(badge, count_of(badge) - 1);
			fill_award_stage(Badge_stage, text_for_persona(m.promotion_text, persona), m.voice_base, persona);
			debrief_add_award_text(m.get_display_name());
		}
	}
	Award_active = (Medal_bitmap >= 0 || Rank_bitmap >= 0 || Badge_bitmap >= 0) ? 1 : 0;
}

// Mission text set as an override is taken whole, without regard to persona; otherwise the general
// traitor text is chosen by persona, with the unprefixed voice file as fallback.
void debrief_traitor_init()
{
	Debrief_accepted = 0;
	Must_replay_mission = 0;
	Turned_traitor = 0;
	if (Player_ship != nullptr && Player_ship->team == Iff_traitor) {
		Turned_traitor = 1;
		Traitor_debriefing.num_stages = 1;
		debrief_stage& stage = Traitor_debriefing.stages[0];
		if (The_mission.traitor_override != nullptr) {
			stage.text = The_mission.traitor_override->text;
			std::snprintf(stage.voice, sizeof(stage.voice), "%s", The_mission.traitor_override->voice_filename);
			stage.recommendation_text = The_mission.traitor_override->recommendation_text;
		} else {
			stage.text = text_for_persona(Traitor.debriefing_text, The_mission.debriefing_persona);
			debrief_choose_voice(stage.voice, sizeof(stage.voice), Traitor.traitor_voice_base,
			                     The_mission.debriefing_persona, 1);
			stage.recommendation_text = Traitor.recommendation_text;
		}
	}
	// A single-player campaign whose next mission is still the current one has not advanced, so
	// the mission must be flown again.
	if (!(Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_CAMPAIGN_MODE) &&
	    Campaign.next_mission == Campaign.current_mission) {
		Must_replay_mission = 1;
	}
	// Neither a traitor nor a pilot who must replay keeps the mission's results. This changes the
	// same stats that debrief_award_init reads.
	if ((Turned_traitor || Must_replay_mission) && Player != nullptr) {
		Player->flags &= ~PLAYER_FLAGS_PROMOTED;
		scoring_level_init(&Player->stats);
	}
}

// Clearing the pointer makes a repeated call harmless and lets debrief_setup_ship_kill_stats
// allocate afresh.
void debrief_free_kill_list()
{
	delete[] Debrief_stats_kills;
	Debrief_stats_kills = nullptr;
}

// Does nothing for pages 0 and 2, leaving Num_text_lines alone. The array is allocated once with a
// slot per ship class and reused by both kill pages; merging names can only lower the number of
// entries, so it always fits.
void debrief_setup_ship_kill_stats(int stage)
{
	Assertion(stage < DEBRIEF_NUM_STATS_PAGES, "Current_stage < DEBRIEF_NUM_STATS_PAGES");
	if (stage != 1 && stage != 3) {
		return;
	}
	const int classes = ship_info_size();
	if (Debrief_stats_kills == nullptr) {
		Debrief_stats_kills = new debrief_stats_kill_info[static_cast<size_t>(std::max(classes, 1))];
	}
	const StatsType type = stage == 1 ? MISSION_STATS : ALL_TIME_EVER_STATS;
	struct no_case {
		bool operator()(const TQX_string& a, const TQX_string& b) const { return stricmp(a.c_str(), b.c_str()) < 0; }
	};
	// Ordering without regard to case sorts the list and merges classes that share a display name:
	// two such classes with 3 and 4 kills become one row of 7.
	std::map<TQX_string, int, no_case> kills;
	for (int i = 0; i < classes; ++i) {
		const int n = stats_get_kills(type, i);
		if (n > 0) {
			kills[Ship_info[static_cast<size_t>(i)].get_display_name()] += n;
		}
	}
	int entries = 0;
	for (const auto& [name, n] : kills) {
		debrief_stats_kill_info& k = Debrief_stats_kills[entries++];
		// At most 31 characters, the colon and the terminator exactly fill the 33 bytes of text.
		std::snprintf(k.text, sizeof(k.text), "%.31s:", name.c_str());
		k.num = n;
	}
	// The two extra lines are the heading and the blank line below it, which scroll together with
	// the entries.
	Num_text_lines = entries + 2;
}

void debrief_stats_render()
{
	const int res = debrief_res();
	const int* w = Debrief_text_wnd_coords[res];
	const int x2 = Debrief_text_x2[res];
	gr_set_clip(w[0], w[1], w[2], w[3], GR_RESIZE_MENU);
	gr_set_color_fast(&Color_blue);
	gr_string(0, 0, Debrief_current_callsign, GR_RESIZE_MENU);
	gr_set_color_fast(&Color_white);
	gr_string(0, 30, XSTR("Skill Level", 1509), GR_RESIZE_MENU);
	gr_string(x2, 30, Skill_level_names(Game_skill_level), GR_RESIZE_MENU);
	const int fh = gr_get_font_height();
	int y = 2 * fh + 30;
	switch (Current_stage) {
	case 0: {
		gr_string(0, y, XSTR("Mission Time", 446), GR_RESIZE_MENU);
		char time[32] = {};
		game_format_time(Missiontime, time);
		gr_string(x2, y, time, GR_RESIZE_MENU);
		show_stats_label(MISSION_STATS, 0, 4 * fh + 30, fh);
		show_stats_numbers(MISSION_STATS, x2, 4 * fh + 30, fh);
		break;
	}
	case 2:
		show_stats_label(ALL_TIME_EVER_STATS, 0, y, fh);
		show_stats_numbers(ALL_TIME_EVER_STATS, x2, y, fh);
		break;
	case 1:
	case 3: {
		const int entries = std::max(Num_text_lines - 2, 0);
		int yy = 0;
		for (int line = Text_offset; line < entries + 2 && yy + fh <= w[3]; ++line, yy += fh) {
			if (line == 0) {
				gr_string(0, yy, Current_stage == 1 ? XSTR("Mission Kills by Ship Type", 447)
				                                    : XSTR("All-time Kills by Ship Type", 448),
				          GR_RESIZE_MENU);
			} else if (line >= 2 && Debrief_stats_kills != nullptr) {
				const debrief_stats_kill_info& k = Debrief_stats_kills[line - 2];
				char num[16];
				std::snprintf(num, sizeof(num), "%d", k.num);
				gr_string(0, yy, k.text, GR_RESIZE_MENU);
				gr_string(x2, yy, num, GR_RESIZE_MENU);
			}
		}
		if (entries == 0 && yy + fh <= w[3]) {
			gr_string(0, yy, Current_stage == 1 ? XSTR("(No ship kills this mission)", 449)
			                                    : XSTR("(No ship kills)", 450),
			          GR_RESIZE_MENU);
		}
		break;
	}
	default:
		nprintf(("Warning", "Debriefing statistics page %d does not exist\n", Current_stage));
		break;
	}
	gr_reset_clip();
}
