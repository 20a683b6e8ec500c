/*
 * Plays mission music as a chain of patterns, short streams that each name a successor, and bends
 * that chain as the battle changes. event_music_init reads the tables into soundtracks and menu
 * tracks, and event_music_level_start opens one stream per usable pattern of the chosen
 * soundtrack. Game events then only set the successor of the current pattern and ask for an early
 * change. event_music_do_frame must run regularly: it starts the first pattern when its timer
 * elapses, cuts at measure ends, moves to the successor and checks whether the battle or the
 * mission is over. The current pattern, the timers and the enabled, opened and begun flags are
 * shared by nearly all functions here.
 */
#include "gamesnd/eventmusic.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/safe_strings.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "sound/IAudioFile.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"

// Indexed by the SONG_ values, so the rows must keep that order. The last two columns are the
// default successors for the two cycle styles; DEAD_1 has -1 in both, so nothing follows it.
const pattern_info Pattern_info[MAX_PATTERNS] = {
    {"NRML_1", "Normal 1", 1, 1, SONG_NRML_2, SONG_NRML_1},
    {"NRML_2", "Normal 2", 1, 1, SONG_NRML_1, SONG_NRML_1},
    {"NRML_3", "Normal 3", 1, 1, SONG_NRML_1, SONG_NRML_1},
    {"AARV_1", "Ally arrival 1", 0, 1, SONG_NRML_2, SONG_NRML_1},
    {"AARV_2", "Ally arrival 2", 0, 1, SONG_BTTL_2, SONG_BTTL_2},
    {"EARV_1", "Enemy arrival 1", 0, 1, SONG_BTTL_1, SONG_BTTL_1},
    {"EARV_2", "Enemy arrival 2", 0, 1, SONG_BTTL_2, SONG_BTTL_3},
    {"BTTL_1", "Battle 1", 1, 1, SONG_BTTL_2, SONG_BTTL_2},
    {"BTTL_2", "Battle 2", 1, 1, SONG_BTTL_3, SONG_BTTL_3},
    {"BTTL_3", "Battle 3", 1, 1, SONG_BTTL_1, SONG_BTTL_1},
    {"FAIL_1", "Failure 1", 0, 1, SONG_NRML_3, SONG_NRML_1},
    {"VICT_1", "Victory 1", 0, 1, SONG_NRML_3, SONG_NRML_1},
    {"VICT_2", "Victory 2", 1, 1, SONG_NRML_3, SONG_NRML_1},
    {"DEAD_1", "Dead 1", 1, 1, -1, -1},
};
const int Num_pattern_types = MAX_PATTERNS;
// Maps a pattern to its line in the positional $Name: layout. Entry 3 is 1, so the second $Name:
// line, counted from 0, fills pattern 3, AARV_1.
const int New_pattern_order[MAX_PATTERNS] = {0, 12, 13, 1, 6, 2, 7, 3, 4, 5, 10, 8, 9, 11};

TQX_vector<tagSOUNDTRACK_INFO> Soundtracks;
TQX_vector<menu_music> Spooled_music;
// Index into Soundtracks, or -1 when none is chosen.
int Current_soundtrack_num = -1;
// Indexes into Spooled_music by score, or -1 for no music.
int Mission_music[NUM_SCORES] = {-1, -1, -1, -1, -1};

// Starts at the default music volume until the options are read.
float Master_event_music_volume = 0.5f;

namespace {

constexpr int BATTLE_TIMER_MS = 15000;
constexpr int MISSION_TIMER_MS = 15000;
// Least time between two friendly arrivals that the music responds to.
constexpr int ARRIVAL_INTERVAL_MS = 5000;

// The running state of each pattern for the open soundtrack, filled by event_music_level_start.
tagSNDPATTERN Patterns[MAX_PATTERNS];

// -1 when no pattern is selected; force_current_to then does nothing.
int Current_pattern = -1;
// When it elapses, event_music_do_frame starts the current pattern. The value never means no start
// is waiting.
TIMESTAMP Pattern_timer_id = TIMESTAMP::invalid();
int Event_music_enabled = 1;
bool Event_music_inited = false;
// True once at least one pattern stream of the level has opened. It stays true while music is
// disabled, because the streams are kept.
bool Event_music_level_inited = false;
// True once the start timer has fired; until then event_music_do_frame leaves the patterns alone.
bool Event_music_begun = false;
int Event_Music_battle_started = 0;
// Limits VICT_2 to one automatic use per level, whether it is queued by the goals or by the frame
// check.
bool Victory2_music_played = false;
TIMESTAMP Battle_over_timestamp;
TIMESTAMP Mission_over_timestamp;
TIMESTAMP Next_arrival_timestamp;
// Its parity picks the battle pattern under the VT1 cycle.
int Num_enemy_arrivals = 0;
int Num_friendly_arrivals = 0;

struct ci_less {
	// Ignores case, so spellings of a file name that differ only in case share one substitution.
	bool operator()(const TQX_string& a, const TQX_string& b) const { return stricmp(a.c_str(), b.c_str()) < 0; }
};
// A music file missing under its own name, mapped to the name found with another extension.
std::map<TQX_string, TQX_string, ci_less>& filename_substitutions()
{
	// Kept for the whole run, so a second event_music_init reuses what the first one found.
	static std::map<TQX_string, TQX_string, ci_less> subs;
	return subs;
}

// The condition for reacting to game events: music is switched on and the level has open streams.
bool music_playing_level()
{
	return Event_music_enabled && Event_music_level_inited;
}

bool vt1_cycle()
{
	return Current_soundtrack_num >= 0 && Current_soundtrack_num < static_cast<int>(Soundtracks.size()) &&
	       (Soundtracks[Current_soundtrack_num].flags & SOUNDTRACK_FLAG_VT1_CYCLE) != 0;
}

// True for patterns that have nothing to play, including the none.wav given to new soundtracks.
// Negative sizes are not caught here; check_soundtracks rejects them.
bool pattern_is_skippable(const tagSOUNDTRACK_PATTERN_INFO& p)
{
	return p.fname[0] == '\0' || strnicmp(p.fname, "none", 4) == 0 || p.num_measures == 0.0f ||
	       p.samples_per_measure == 0;
}

bool is_battle_pattern(int p)
{
	return p == SONG_BTTL_1 || p == SONG_BTTL_2 || p == SONG_BTTL_3;
}

bool is_normal_pattern(int p)
{
	return p == SONG_NRML_1 || p == SONG_NRML_2 || p == SONG_NRML_3;
}

// The player's hull as a share of its maximum, or a negative number when there is no player ship.
float player_hull_ratio()
{
	if (Player_ship == nullptr || Player_ship->objnum < 0) {
		return -1.0f;
	}
	Assertion(Player_ship->ship_max_hull_strength != 0.0f, "Player_ship->ship_max_hull_strength != 0.0f");
	// Also avoids a division by zero. Callers test for ratio >= 0 first, so an unknown hull is
	// treated like an undamaged one.
	if (Player_ship->ship_max_hull_strength == 0.0f) {
		return -1.0f;
	}
	return Objects[Player_ship->objnum].hull_strength / Player_ship->ship_max_hull_strength;
}

// Tells whether a ship that matters to the battle is left. The first one that passes every filter
// ends the search.
bool hostile_ships_present()
{
	const int player_team = Player_ship != nullptr ? Player_ship->team : -1;
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
			continue;
		}
		const ship* shipp = &Ships[objp->instance];
		if (shipp == Player_ship || objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		// Without a player ship there is no side to compare, so no ship counts as hostile.
		if (player_team < 0 || !iff_x_attacks_y(player_team, shipp->team)) {
			continue;
		}
		// A ship that is dying, warping out or unable to move no longer keeps the battle music
		// going.
		if (shipp->flags[Ship::Ship_Flags::Dying] || shipp->flags[Ship::Ship_Flags::Depart_warp] ||
		    shipp->flags[Ship::Ship_Flags::Disabled] || ship_subsys_disrupted(shipp, SUBSYSTEM_ENGINE)) {
			continue;
		}
		// The index is checked before it is used, and classes that cannot fly are ignored.
		if (shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size()) ||
		    !Ship_info[shipp->ship_info_index].is_flyable()) {
			continue;
		}
		if (hud_target_invalid_awacs(objp)) {
			continue;
		}
		return true;
	}
	return false;
}

// Requests a change without making it. event_music_do_frame cuts the pattern at the end of a
// measure if it allows that; otherwise the change waits until the pattern ends.
void force_current_to(int next)
{
	if (Current_pattern < 0) {
		return;
	}
	Patterns[Current_pattern].next_pattern = next;
	Patterns[Current_pattern].force_pattern = 1;
}

// A successor other than the default means an earlier event has already claimed the next change,
// so arrivals leave it alone.
bool switch_pending(int p)
{
	return Patterns[p].next_pattern != Patterns[p].default_next_pattern;
}

// Plays a pattern once and ends its stream at its last whole measure.
void play_pattern(int p)
{
	const tagSNDPATTERN& pat = Patterns[p];
	audiostream_play(pat.handle, Master_event_music_volume * aav_music_volume, 0);
	// With 16 measures of 1000 samples the stream ends at sample 16000, whatever follows in the
	// file.
	audiostream_set_sample_cutoff(
	    pat.handle, static_cast<unsigned int>(pat.num_measures * static_cast<float>(pat.samples_per_measure)));
}

// Picks the pattern to play next, replacing battle and normal patterns that have no stream. The
// result can be -1 after DEAD_1.
int event_music_cycle_pattern()
{
	int next = Patterns[Current_pattern].next_pattern;
	// A player below 75% hull goes back to BTTL_2 instead of BTTL_1 when BTTL_3 ends, except under
	// the VT1 cycle.
	if (!vt1_cycle() && Current_pattern == SONG_BTTL_3 && next == SONG_BTTL_1) {
		const float ratio = player_hull_ratio();
		if (ratio >= 0.0f && ratio < 0.75f) {
			next = SONG_BTTL_2;
		}
	}
	if (next == SONG_BTTL_2 && Patterns[SONG_BTTL_2].handle < 0) {
		next = SONG_BTTL_1;
	} else if (next == SONG_BTTL_3 && Patterns[SONG_BTTL_3].handle < 0) {
		// Coming from BTTL_2, a missing BTTL_3 leads to BTTL_1, so that BTTL_2 is not simply
		// repeated.
		next = (Current_pattern == SONG_BTTL_2 || Patterns[SONG_BTTL_2].handle < 0) ? SONG_BTTL_1 : SONG_BTTL_2;
	}
	if ((next == SONG_NRML_2 || next == SONG_NRML_3) && Patterns[next].handle < 0) {
		next = SONG_NRML_1;
	}
	return next;
}

// Starts the successor and makes it current. If there is no playable successor, the current
// pattern stays selected.
void event_music_force_switch()
{
	if (!music_playing_level() || Current_pattern < 0) {
		return;
	}
	// Restores the count that event_music_do_frame ran down, ready for the pattern's next turn.
	Patterns[Current_pattern].loop_for = Patterns[Current_pattern].default_loop_for;

	const int new_pattern = event_music_cycle_pattern();
	if (new_pattern == -1) {
		return;
	}
	Assertion(new_pattern >= 0 && new_pattern < MAX_PATTERNS, "new_pattern >= 0 && new_pattern < MAX_PATTERNS");
	if (new_pattern < 0 || new_pattern >= MAX_PATTERNS || Patterns[new_pattern].num_measures == 0.0f) {
		return;
	}
	play_pattern(new_pattern);
	// A forced successor is good for one change only. Without this reset the pattern would follow
	// the old request again the next time it played.
	Patterns[Current_pattern].next_pattern = Patterns[Current_pattern].default_next_pattern;
	Patterns[Current_pattern].force_pattern = 0;
	nprintf(("EVENTMUSIC", "EVENTMUSIC => switching to %s from %s\n", Pattern_info[new_pattern].pattern_name,
	         Pattern_info[Current_pattern].pattern_name));
	// Set last, because the lines above still refer to the pattern being left.
	Current_pattern = new_pattern;
}

// ---- The table ----

void parse_soundtrack_line(int strack_idx, int pattern_idx)
{
	// Reads one line of file name, measure count and samples per measure into a pattern.
	tagSOUNDTRACK_INFO& st = Soundtracks[strack_idx];
	if (pattern_idx >= MAX_PATTERNS) {
		error_display(0, "Too many $Name: entries for soundtrack %s", st.name);
		advance_to_eoln(nullptr);
		return;
	}
	char line[256];
	stuff_string_line(line, sizeof(line));

	const char* seps = " ,\t";
	char* save = nullptr;
	// Each token is looked for only if the one before it was found, so a short line leaves the
	// rest null.
	const char* fname = strtok_r(line, seps, &save);
	const char* measures = fname != nullptr ? strtok_r(nullptr, seps, &save) : nullptr;
	const char* samples = measures != nullptr ? strtok_r(nullptr, seps, &save) : nullptr;
	const char* extra = samples != nullptr ? strtok_r(nullptr, seps, &save) : nullptr;

	tagSOUNDTRACK_PATTERN_INFO& pat = st.patterns[pattern_idx];
	// The error does not stop the line: the fields that are present are still stored, and missing
	// numbers keep their earlier values.
	if (measures == nullptr || samples == nullptr || extra != nullptr) {
		error_display(0, "Missing or additional field for soundtrack %s, pattern %s", st.name,
		              Pattern_info[pattern_idx].pattern_desc);
	}
	strncpy_s(pat.fname, fname != nullptr ? fname : "", sizeof(pat.fname) - 1);
	if (measures != nullptr) {
		pat.num_measures = static_cast<float>(atof(measures));
	}
	if (samples != nullptr) {
		pat.samples_per_measure = atoi(samples);
	}
	// One past the highest pattern given, not a count of lines: an entry for pattern 3 alone makes
	// it 4.
	st.num_patterns = std::max(st.num_patterns, pattern_idx + 1);
}

// Reads one soundtrack section. A known name is edited in place, so a later table can change
// single patterns of an earlier soundtrack.
void parse_soundtrack()
{
	char name[32];
	required_string("$SoundTrack Name:");
	stuff_string(name, STRING_TYPE_NAME, sizeof(name));
	const bool nocreate = optional_string("+nocreate") != 0;

	int idx = event_music_get_soundtrack_index(name);
	if (idx < 0) {
		// With +nocreate an unknown name is not added; the rest of its section is skipped.
		if (nocreate) {
			char* const start = Mp;
			if (!skip_to_start_of_string_either("#Soundtrack Start", "#Menu Music Start")) {
				// The second search must begin at the same place as the first.
				Mp = start;
				if (!skip_to_string("#SoundTrack End")) {
					error_display(1, "Couldn't find #Soundtrack Start, #Menu Music Start or #Soundtrack End.");
				}
			}
			return;
		}
		tagSOUNDTRACK_INFO st;
		strcpy_s(st.name, name);
		// Gives every pattern a name that pattern_is_skippable accepts, so those the table leaves
		// out are not looked for on disk.
		for (auto& p : st.patterns) {
			strcpy_s(p.fname, "none.wav");
		}
		Soundtracks.push_back(st);
		idx = static_cast<int>(Soundtracks.size()) - 1;
	}
	// Taken only after the push_back, which may move the elements.
	tagSOUNDTRACK_INFO& st = Soundtracks[idx];

	if (optional_string("+Cycle:")) {
		char cycle[32];
		stuff_string(cycle, STRING_TYPE_NAME, sizeof(cycle));
		if (stricmp(cycle, "VT1") == 0) {
			st.flags |= SOUNDTRACK_FLAG_VT1_CYCLE;
		}
	}
	// Leaving the line out turns the overlay on, even for a soundtrack edited in place.
	bool overlay = true;
	if (optional_string("+Allied Arrival Overlay:")) {
		stuff_boolean(&overlay);
	}
	if (overlay) {
		st.flags |= SOUNDTRACK_FLAG_ARRIVAL_OVERLAY;
	} else {
		st.flags &= ~SOUNDTRACK_FLAG_ARRIVAL_OVERLAY;
	}

	// Two layouts are read: $Name: lines whose meaning comes from their position, or keys such as
	// "$Battle 1:" made from the pattern descriptions.
	if (check_for_string("$Name:")) {
		int line = 0;
		while (required_string_either("#SoundTrack End", "$Name:", false) == 1) {
			required_string("$Name:");
			int pattern = -1;
			for (int i = 0; i < MAX_PATTERNS; ++i) {
				if (New_pattern_order[i] == line) {
					pattern = i;
					break;
				}
			}
			if (pattern < 0) {
				error_display(0, "Could not find new index for pattern %d of soundtrack '%s'", line, st.name);
				advance_to_eoln(nullptr);
			} else {
				parse_soundtrack_line(idx, pattern);
			}
			// Counts rejected lines too, because the position alone identifies a line.
			++line;
		}
	} else {
		// Each key is tried once in table order, and patterns without a key keep what they had.
		for (int i = 0; i < MAX_PATTERNS; ++i) {
			char key[48];
			snprintf(key, sizeof(key), "$%s:", Pattern_info[i].pattern_desc);
			if (optional_string(key)) {
				parse_soundtrack_line(idx, i);
			}
		}
	}
	required_string("#SoundTrack End");
}

// Reads one menu music entry, adding it or editing the one with the same name. An unknown name
// with +nocreate is skipped up to the next entry.
void parse_menumusic()
{
	char name[32];
	required_string("$Name:");
	stuff_string(name, STRING_TYPE_NAME, sizeof(name));
	const bool nocreate = optional_string("+nocreate") != 0;

	int idx = event_music_get_spooled_music_index(name);
	if (idx < 0) {
		if (nocreate) {
			if (!skip_to_start_of_string_either("$Name:", "#Menu Music End")) {
				Error(LOCATION, "Couldn't find $Name or #Menu Music End. Music.tbl or -mus.tbm is invalid.\n");
			}
			return;
		}
		menu_music mm;
		strcpy_s(mm.name, name);
		Spooled_music.push_back(mm);
		idx = static_cast<int>(Spooled_music.size()) - 1;
	}
	menu_music& mm = Spooled_music[idx];
	if (optional_string("$Filename:")) {
		char fname[32];
		stuff_string(fname, STRING_TYPE_NAME, sizeof(fname));
		// A name beginning with "none" clears the file, so the entry cannot gain the valid flag
		// below.
		if (strnicmp(fname, "none", 4) == 0) {
			mm.filename[0] = '\0';
		} else {
			strcpy_s(mm.filename, fname);
		}
	}
	// The name may lack an extension; a file with one of the known audio extensions is enough.
	// event_music_set_score accepts only entries with this flag.
	if (mm.filename[0] != '\0' && cf_exists_full_ext(mm.filename, CF_TYPE_MUSIC, NUM_AUDIO_EXT, audio_ext_list)) {
		mm.flags |= MENU_MUSIC_FLAG_VALID;
	}
}

// Marks each soundtrack whose patterns all have their files; warns about what is missing.
void check_soundtracks()
{
	// The first bad pattern ends the check of its soundtrack, which then does not get the valid
	// flag.
	for (auto& st : Soundtracks) {
		bool ok = true;
		for (int i = 0; i < st.num_patterns && ok; ++i) {
			tagSOUNDTRACK_PATTERN_INFO& p = st.patterns[i];
			if (pattern_is_skippable(p)) {
				continue;
			}
			if (p.num_measures < 0.0f || p.samples_per_measure < 0) {
				Warning(LOCATION,
				        "Soundtrack file %s has a negative 'num_measures' or 'samples_per_measure'; this is not allowed",
				        p.fname);
				ok = false;
				break;
			}
			if (cf_exists_full(p.fname, CF_TYPE_MUSIC)) {
				continue;
			}
			auto& subs = filename_substitutions();
			// A file shared by several patterns is searched for and warned about once; later uses
			// take the name already found.
			if (const auto it = subs.find(p.fname); it != subs.end()) {
				strcpy_s(p.fname, it->second.c_str());
				continue;
			}
			const CFileLocationExt found =
			    cf_find_file_location_ext(p.fname, NUM_AUDIO_EXT, audio_ext_list, CF_TYPE_MUSIC);
			// The name must fit the fixed buffer with its terminator, so a longer one counts as
			// not found.
			if (found.found && found.name_ext.size() < sizeof(p.fname)) {
				Warning(LOCATION,
				        "Soundtrack file %s was not found with its specified extension, but another file %s exists in the "
				        "modpack.  Please update the extension and adjust audio specifications if necessary.",
				        p.fname, found.name_ext.c_str());
				// Stored before the copy below, which overwrites the name used as the key.
				subs[p.fname] = found.name_ext;
				strcpy_s(p.fname, found.name_ext.c_str());
			} else {
				Warning(LOCATION, "Soundtrack file %s was not found.  The soundtrack '%s' will not be used.", p.fname,
				        st.name);
				ok = false;
			}
		}
		if (ok) {
			st.flags |= SOUNDTRACK_FLAG_VALID;
		}
	}
}

bool set_music_volume_option(float new_val)
{
	// The clamp keeps the volume in range even if the assertion does not stop the program.
	Assertion(new_val >= 0.0f && new_val <= 1.0f, "Invalid value %f supplied by options system!", new_val);
	event_music_set_volume(std::clamp(new_val, 0.0f, 1.0f));
	return true;
}

// Links the options screen to the music volume. A change goes through event_music_set_volume, so
// moving the slider to 0 also disables the music.
const auto MusicVolumeOption =
    options::OptionBuilder<float>("Audio.Music", options::LocalizedText{"Music", 1371},
                                  options::LocalizedText{"Volume used for playing music", 1760})
        .category(std::make_pair("Audio", 1826))
        .default_func([] { return Default_music_volume; })
        .range(0.0f, 1.0f)
        .importance(1)
        .flags({options::OptionFlags::RetailBuiltinOption})
        .parser([] {
	        float value = 0.0f;
	        stuff_float(&value);
	        Default_music_volume = std::clamp(value, 0.0f, 1.0f);
        })
        .change_listener([](const float& v, bool) { return set_music_volume_option(v); })
        .finish();

} // namespace

// ---- Start-up, table and lookups ----

void event_music_parse_musictbl(const char* filename)
{
	// Reads soundtrack and menu music sections in any order and stops at the first text that
	// starts neither. A parse error abandons the rest of this file but keeps the entries already
	// read.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		while (true) {
			const bool soundtrack = check_for_string("#Soundtrack Start") != 0;
			if (!soundtrack && !check_for_string("#Menu Music Start")) {
				break;
			}
			if (soundtrack) {
				required_string("#Soundtrack Start");
				parse_soundtrack();
			} else {
				required_string("#Menu Music Start");
				// Returns 1 while the next string is the second choice, another $Name: entry.
				while (required_string_either("#Menu Music End", "$Name:", false) == 1) {
					parse_menumusic();
				}
				required_string("#Menu Music End");
			}
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void event_music_init()
{
	// With Quim_running set, the sound, command line and repeat checks are skipped, so the tables
	// are read again on every call.
	if (!Quim_running) {
		if (!snd_is_inited()) {
			Event_music_enabled = 0;
			return;
		}
		if (Cmdline_vantor_no_music || Event_music_inited) {
			return;
		}
	}
	Soundtracks.clear();
	Spooled_music.clear();
	// Runs while both lists are empty, so every choice becomes -1 and no index from an earlier
	// load survives.
	event_music_reset_choices();
	if (cf_exists_full("music.tbl", CF_TYPE_TABLES)) {
		event_music_parse_musictbl("music.tbl");
	}
	// Read after music.tbl, so that modular tables can edit its entries.
	parse_modular_table("*-mus.tbm", event_music_parse_musictbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
	// Must wait for all the tables, since a later one can still replace a file name.
	check_soundtracks();
	Event_music_inited = true;
	Event_music_begun = false;
}

void event_music_close()
{
	// Clears only the flag, which lets the next event_music_init load the tables again. Open
	// streams are left to event_music_level_close.
	Event_music_inited = false;
}

void event_music_reset_choices()
{
	Current_soundtrack_num = -1;
	mprintf(("Current soundtrack set to -1 in event_music_reset_choices\n"));
	Mission_music[SCORE_BRIEFING] = -1;
	Mission_music[SCORE_FICTION_VIEWER] = -1;
	// The default debriefing scores are found by name, and become -1 if the tables have no valid
	// entry of that name.
	event_music_set_score(SCORE_DEBRIEFING_SUCCESS, "Success");
	event_music_set_score(SCORE_DEBRIEFING_AVERAGE, "Average");
	event_music_set_score(SCORE_DEBRIEFING_FAILURE, "Failure");
	strcpy_s(The_mission.substitute_briefing_music_name, "None");
	strcpy_s(The_mission.substitute_event_music_name, "None");
}

// Ignores case and returns the first match; a null name gives -1.
int event_music_get_soundtrack_index(const char* name)
{
	for (size_t i = 0; name != nullptr && i < Soundtracks.size(); ++i) {
		if (stricmp(Soundtracks[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int event_music_get_spooled_music_index(const char* name)
{
	for (size_t i = 0; name != nullptr && i < Spooled_music.size(); ++i) {
		if (stricmp(Spooled_music[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int event_music_get_spooled_music_index(const TQX_string& name)
{
	return event_music_get_spooled_music_index(name.c_str());
}

void event_music_set_soundtrack(const char* name)
{
	const int idx = event_music_get_soundtrack_index(name);
	// A soundtrack that failed check_soundtracks is treated like an unknown name.
	if (idx >= 0 && (Soundtracks[idx].flags & SOUNDTRACK_FLAG_VALID)) {
		Current_soundtrack_num = idx;
	} else {
		Current_soundtrack_num = -1;
		mprintf(("Current soundtrack set to -1 in event_music_set_soundtrack\n"));
	}
}

// Assigns a menu track to a score by name. An unknown or invalid track clears that score instead
// of leaving the old one.
void event_music_set_score(int score_index, const char* name)
{
	Assertion(score_index >= 0 && score_index < NUM_SCORES, "score_index < NUM_SCORES");
	if (score_index < 0 || score_index >= NUM_SCORES) {
		return;
	}
	const int idx = event_music_get_spooled_music_index(name);
	Mission_music[score_index] = (idx >= 0 && (Spooled_music[idx].flags & MENU_MUSIC_FLAG_VALID)) ? idx : -1;
}

// ---- Mission lifecycle ----

void event_music_level_start(int force_soundtrack)
{
	// An opened level must be closed with event_music_level_close before another soundtrack can be
	// opened.
	if (Cmdline_vantor_no_music || !audiostream_is_inited() || Event_music_level_inited) {
		return;
	}
	Current_pattern = -1;
	if (!Event_music_inited) {
		return;
	}
	// -1 keeps the soundtrack already chosen; any other value replaces it.
	if (force_soundtrack != -1) {
		Current_soundtrack_num = force_soundtrack;
	}
	if (Current_soundtrack_num < 0) {
		// Nothing was opened. The value never lets a later event_music_first_pattern start at once
		// if music is turned on during the mission.
		Pattern_timer_id = TIMESTAMP::never();
		return;
	}
	Assertion(Current_soundtrack_num < static_cast<int>(Soundtracks.size()),
	          "Current_soundtrack_num < (int)Soundtracks.size()");
	if (Current_soundtrack_num >= static_cast<int>(Soundtracks.size())) {
		return;
	}
	const tagSOUNDTRACK_INFO& st = Soundtracks[Current_soundtrack_num];
	const bool vt1 = (st.flags & SOUNDTRACK_FLAG_VT1_CYCLE) != 0;
	for (int i = 0; i < MAX_PATTERNS; ++i) {
		tagSNDPATTERN& pat = Patterns[i];
		// Stays -1 for a pattern with no usable file, which is how the rest of the code recognises
		// a missing pattern.
		pat.handle = -1;
		if (!pattern_is_skippable(st.patterns[i])) {
			pat.handle = audiostream_open(st.patterns[i].fname, STREAM_TYPE_EVENT_MUSIC);
			// One stream that opens is enough to count the level as ready.
			if (pat.handle >= 0) {
				Event_music_level_inited = true;
				Event_music_enabled = 1;
			}
		}
		pat.default_next_pattern = vt1 ? Pattern_info[i].pattern_default_next_vt1 : Pattern_info[i].pattern_default_next_vt2;
		pat.next_pattern = pat.default_next_pattern;
		pat.default_loop_for = Pattern_info[i].pattern_loop_for;
		pat.loop_for = pat.default_loop_for;
		pat.force_pattern = 0;
		pat.can_force = Pattern_info[i].pattern_can_force;
		pat.samples_per_measure = st.patterns[i].samples_per_measure;
		pat.num_measures = st.patterns[i].num_measures;
	}
	Num_enemy_arrivals = 0;
	Num_friendly_arrivals = 0;
	Battle_over_timestamp = _timestamp(BATTLE_TIMER_MS);
	Mission_over_timestamp = _timestamp(MISSION_TIMER_MS);
	// Already elapsed, so the first friendly arrival is not held back.
	Next_arrival_timestamp = TIMESTAMP::immediate();
	Victory2_music_played = false;

	// A forced soundtrack starts by itself; otherwise the caller must call
	// event_music_first_pattern.
	if (Event_music_level_inited && force_soundtrack >= 0) {
		event_music_first_pattern();
	}
}

// Selects the first pattern and prepares its timer without playing anything; event_music_do_frame
// starts it. The streams are opened here if that has not been done yet.
void event_music_first_pattern()
{
	if (!Event_music_inited || !Event_music_enabled) {
		return;
	}
	if (!Event_music_level_inited) {
		event_music_level_start(-1);
	}
	if (!Event_music_level_inited || Event_music_begun) {
		return;
	}
	if (Current_pattern >= 0 && audiostream_is_playing(Patterns[Current_pattern].handle)) {
		audiostream_stop(Patterns[Current_pattern].handle);
	}
	// At mission time 0 the start waits for event_music_set_start_delay. Later, a timer left at
	// never, as after a soundtrack change, becomes due at once.
	if (timestamp_get_mission_time() == 0) {
		Pattern_timer_id = TIMESTAMP::invalid();
	} else if (Pattern_timer_id.isNever()) {
		Pattern_timer_id = TIMESTAMP::immediate();
	}
	Event_music_begun = false;
	Current_pattern = Event_Music_battle_started ? SONG_BTTL_1 : SONG_NRML_1;
}

void event_music_set_start_delay()
{
	if (Event_music_inited && Event_music_enabled && Event_music_level_inited) {
		// One second from now.
		Pattern_timer_id = _timestamp(1000);
	}
}

void event_music_do_frame()
{
	if (!music_playing_level()) {
		return;
	}
	if (Pattern_timer_id.isValid() && !Pattern_timer_id.isNever() && timestamp_elapsed(Pattern_timer_id)) {
		// Makes the start fire only once.
		Pattern_timer_id = TIMESTAMP::never();
		Event_music_begun = true;
		if (Current_pattern >= 0 && Patterns[Current_pattern].handle >= 0) {
			play_pattern(Current_pattern);
		}
	}
	if (!Event_music_begun || Current_pattern < 0) {
		return;
	}

	tagSNDPATTERN& pat = Patterns[Current_pattern];
	// The stream has been read to its end, so the successor is started now.
	if (audiostream_done_reading(pat.handle)) {
		event_music_force_switch();
	} else if (audiostream_is_playing(pat.handle) || audiostream_is_paused(pat.handle) == 1) {
		// Cuts a forced pattern at the end of the measure in progress: with 1000 samples a measure
		// and 3400 committed, 3 measures are complete and the cutoff becomes 4000. Once the last
		// measure is reached, the pattern just runs out.
		if (pat.force_pattern && pat.can_force && pat.samples_per_measure > 0) {
			const unsigned int played = audiostream_get_samples_committed(pat.handle);
			const unsigned int measures = played / static_cast<unsigned int>(pat.samples_per_measure);
			if (pat.num_measures > static_cast<float>(measures)) {
				audiostream_set_sample_cutoff(pat.handle,
				                              static_cast<unsigned int>(pat.samples_per_measure) * (measures + 1));
				// Cleared so the cutoff is set once. The zero loop count below makes the pattern
				// hand over instead of repeating when its stream stops.
				pat.force_pattern = 0;
				pat.loop_for = 0;
			}
		}
	} else {
		audiostream_stop(pat.handle, true);
		// A count of 1 drops to 0 here, so a pattern that plays once goes straight to its
		// successor.
		--pat.loop_for;
		if (pat.loop_for < 1) {
			event_music_force_switch();
		} else {
			play_pattern(Current_pattern);
		}
	}
	if (Current_pattern < 0) {
		return;
	}

	// Fetched again, because the step above may have changed the current pattern.
	tagSNDPATTERN& cur = Patterns[Current_pattern];
	if (Event_Music_battle_started) {
		// The battle ends only when its 15 seconds have passed without being renewed, no hostile
		// ship is left and VICT_2 is not already next.
		if (is_battle_pattern(Current_pattern) && timestamp_elapsed(Battle_over_timestamp) &&
		    cur.next_pattern != SONG_VICT_2 && !hostile_ships_present()) {
			// Leaves by the normal pattern that suits the cycle style, at the next measure.
			cur.next_pattern = vt1_cycle() ? SONG_NRML_3 : SONG_NRML_1;
			cur.force_pattern = 1;
			Event_Music_battle_started = 0;
		}
	} else if (!is_normal_pattern(Current_pattern)) {
		if (is_battle_pattern(Current_pattern) && timestamp_elapsed(Battle_over_timestamp)) {
			Battle_over_timestamp = _timestamp(BATTLE_TIMER_MS);
			if (!hostile_ships_present()) {
				cur.force_pattern = 1;
			}
		}
	}

	if (!Victory2_music_played && timestamp_elapsed(Mission_over_timestamp)) {
		// Armed again before the test, so the goals and the ship list are checked every 15
		// seconds, not every frame.
		Mission_over_timestamp = _timestamp(MISSION_TIMER_MS);
		if (mission_goals_met() && !hostile_ships_present()) {
			// Replaces whatever successor was waiting.
			cur.next_pattern = SONG_VICT_2;
			cur.force_pattern = 1;
			Victory2_music_played = true;
		}
	}
}

// Closes the level's streams and clears the choice of soundtrack, so a caller that needs the index
// must read it first.
void event_music_level_close()
{
	if (!Event_music_level_inited) {
		return;
	}
	if (Current_soundtrack_num >= 0 && Current_soundtrack_num < static_cast<int>(Soundtracks.size())) {
		const tagSOUNDTRACK_INFO& st = Soundtracks[Current_soundtrack_num];
		for (int i = 0; i < st.num_patterns; ++i) {
			// Only the pattern being heard is faded out.
			const bool fade = i == Current_pattern && audiostream_is_playing(Patterns[i].handle);
			audiostream_close_file(Patterns[i].handle, fade);
			Patterns[i].handle = -1;
		}
	} else {
		audiostream_close_all(false);
	}
	Current_soundtrack_num = -1;
	Current_pattern = -1;
	Event_music_level_inited = false;
	Event_Music_battle_started = 0;
	// Reset to 1 by event_music_level_start when a stream opens.
	Event_music_enabled = 0;
	Event_music_begun = false;
}

// ---- Game events ----

int event_music_battle_start()
{
	// Returns -1 when the music cannot respond, and 0 otherwise, including when there is nothing
	// to change.
	if (!hostile_ships_present()) {
		return 0;
	}
	if (is_training_mission()) {
		return -1;
	}
	if (Event_Music_battle_started) {
		return 0;
	}
	if (!music_playing_level()) {
		return -1;
	}
	if (Current_pattern == SONG_BTTL_1 || Current_pattern == SONG_DEAD_1) {
		return 0;
	}
	force_current_to(SONG_BTTL_1);
	// From now on arrivals use their battle versions, and event_music_do_frame watches for the end
	// of the battle.
	Event_Music_battle_started = 1;
	Battle_over_timestamp = _timestamp(BATTLE_TIMER_MS);
	return 0;
}

// Sorts an arrival by whether the player's team attacks the arriving team. Without a player ship
// it counts as friendly.
int event_music_arrival(int team)
{
	if (is_training_mission()) {
		return 0;
	}
	const int player_team = Player_ship != nullptr ? Player_ship->team : -1;
	if (player_team >= 0 && iff_x_attacks_y(player_team, team)) {
		return event_music_enemy_arrival();
	}
	return event_music_friendly_arrival();
}

int event_music_enemy_arrival()
{
	if (!music_playing_level()) {
		return -1;
	}
	// The arrival piece has one version for calm and one for battle.
	const int arrival = Event_Music_battle_started ? SONG_EARV_2 : SONG_EARV_1;
	// Death, victory and a change already waiting take precedence, and an arrival ignored here is
	// not counted.
	if (Current_pattern < 0 || Current_pattern == arrival || Current_pattern == SONG_DEAD_1 ||
	    Current_pattern == SONG_VICT_1 || Current_pattern == SONG_VICT_2 || switch_pending(Current_pattern)) {
		return 0;
	}
	++Num_enemy_arrivals;
	int next;
	if (vt1_cycle()) {
		// Under VT1 the 1st, 3rd and 5th arrivals lead to BTTL_2, the even ones to BTTL_3 if it
		// has a stream.
		if (Num_enemy_arrivals % 2 == 1) {
			next = SONG_BTTL_2;
		} else {
			next = Patterns[SONG_BTTL_3].handle >= 0 ? SONG_BTTL_3 : SONG_BTTL_2;
		}
	} else {
		const float ratio = player_hull_ratio();
		// Below 75% hull the music moves between BTTL_2 and BTTL_3; at exactly 0.75 or above it
		// steps from 1 to 2 to 3.
		if (ratio >= 0.0f && ratio < 0.75f) {
			next = Current_pattern == SONG_BTTL_2 ? SONG_BTTL_3 : SONG_BTTL_2;
		} else if (Current_pattern == SONG_BTTL_1) {
			next = SONG_BTTL_2;
		} else if (Current_pattern == SONG_BTTL_2) {
			next = SONG_BTTL_3;
		} else {
			next = SONG_BTTL_1;
		}
	}
	// The current pattern leads to the arrival piece, and the arrival piece to the battle pattern
	// chosen above.
	Patterns[arrival].next_pattern = next;
	force_current_to(arrival);
	Battle_over_timestamp = _timestamp(BATTLE_TIMER_MS);
	return 0;
}

int event_music_friendly_arrival()
{
	if (!music_playing_level()) {
		return -1;
	}
	// Friendly arrivals within 5 seconds of the last accepted one are ignored.
	if (!timestamp_elapsed(Next_arrival_timestamp)) {
		return 0;
	}
	const int arrival = Event_Music_battle_started ? SONG_AARV_2 : SONG_AARV_1;
	if (Current_pattern < 0 || Current_pattern >= MAX_PATTERNS || Current_pattern == arrival ||
	    Current_pattern == SONG_DEAD_1 || Current_pattern == SONG_VICT_1 || Current_pattern == SONG_VICT_2 ||
	    switch_pending(Current_pattern)) {
		return 0;
	}
	++Num_friendly_arrivals;
	const bool overlay = Current_soundtrack_num >= 0 &&
	                     (Soundtracks[Current_soundtrack_num].flags & SOUNDTRACK_FLAG_ARRIVAL_OVERLAY) != 0;
	if (overlay) {
		if (Patterns[SONG_AARV_1].handle >= 0) {
			// Played over the current pattern. Current_pattern is not changed, so the chain
			// carries on beneath it.
			play_pattern(SONG_AARV_1);
		}
	} else {
		force_current_to(arrival);
		// Under VT1, from the third friendly arrival on, an arrival during battle leads to BTTL_3.
		if (vt1_cycle() && Event_Music_battle_started && Num_friendly_arrivals > 2 &&
		    Patterns[SONG_BTTL_3].handle >= 0) {
			Patterns[arrival].next_pattern = SONG_BTTL_3;
		}
	}
	Next_arrival_timestamp = _timestamp(ARRIVAL_INTERVAL_MS);
	Battle_over_timestamp = _timestamp(BATTLE_TIMER_MS);
	return 0;
}

int event_music_primary_goal_failed()
{
	if (is_training_mission() || !music_playing_level()) {
		return -1;
	}
	// Without a failure stream the music simply carries on.
	if (Current_pattern == SONG_DEAD_1 || Patterns[SONG_FAIL_1].handle < 0) {
		return 0;
	}
	// What follows the failure piece depends on whether the fight goes on; if it does not, the
	// battle is declared over.
	if (hostile_ships_present()) {
		Patterns[SONG_FAIL_1].next_pattern = SONG_BTTL_1;
	} else {
		Patterns[SONG_FAIL_1].next_pattern = SONG_NRML_1;
		Event_Music_battle_started = 0;
	}
	force_current_to(SONG_FAIL_1);
	return 0;
}

int event_music_primary_goals_met()
{
	if (is_training_mission() || !music_playing_level()) {
		return -1;
	}
	if (Current_pattern == SONG_VICT_1 || Current_pattern == SONG_VICT_2 || Current_pattern == SONG_DEAD_1) {
		return 0;
	}
	if (hostile_ships_present()) {
		Patterns[SONG_VICT_1].next_pattern = SONG_BTTL_1;
	} else {
		Event_Music_battle_started = 0;
		// VICT_1 leads on to VICT_2 when all goals are met, provided there are goals and VICT_2
		// has not been used. Marking it as used stops event_music_do_frame from queuing it again.
		if (mission_goals_met() && !Victory2_music_played && !Mission_goals.empty()) {
			Patterns[SONG_VICT_1].next_pattern = SONG_VICT_2;
			Victory2_music_played = true;
		} else {
			// Removes a successor left by an earlier call.
			Patterns[SONG_VICT_1].next_pattern = Patterns[SONG_VICT_1].default_next_pattern;
		}
	}
	force_current_to(SONG_VICT_1);
	return 0;
}

int event_music_player_death()
{
	if (!music_playing_level()) {
		return -1;
	}
	if (Current_pattern >= 0 && Current_pattern != SONG_DEAD_1) {
		// DEAD_1 has no successor and the arrival and goal functions ignore it, so it holds until
		// a respawn or a direct request.
		force_current_to(SONG_DEAD_1);
	}
	return 0;
}

int event_music_player_respawn()
{
	if (!music_playing_level()) {
		return -1;
	}
	Event_Music_battle_started = 0;
	// Replaces DEAD_1 as the end of the chain, so the music can resume.
	force_current_to(SONG_NRML_1);
	return 0;
}

int event_music_player_respawn_as_observer()
{
	if (!music_playing_level()) {
		return -1;
	}
	if (Current_pattern >= 0 && audiostream_is_playing(Patterns[Current_pattern].handle)) {
		audiostream_stop(Patterns[Current_pattern].handle, true);
	}
	// With no current pattern, event_music_do_frame returns early and later events have nothing to
	// change.
	Current_pattern = -1;
	return 0;
}

void event_music_hostile_ship_destroyed()
{
	// Each kill restarts the 15 seconds, so battle music does not end right after the last ship is
	// destroyed.
	Battle_over_timestamp = _timestamp(BATTLE_TIMER_MS);
}

// ---- Control ----

void event_music_change_pattern(int new_pattern)
{
	if (!Event_music_enabled) {
		nprintf(("EVENTMUSIC", "EVENTMUSIC ==> Requested a song switch when event music is not enabled\n"));
		return;
	}
	if (!Event_music_level_inited) {
		nprintf(("EVENTMUSIC", "EVENTMUSIC ==> Event music is not enabled\n"));
		return;
	}
	if (Current_pattern < 0 || Current_pattern == new_pattern) {
		return;
	}
	// Takes effect at the end of a measure or of the pattern, not at once.
	force_current_to(new_pattern);
}

int event_music_return_current_pattern()
{
	return Current_pattern;
}

void event_music_start_default()
{
	int def = SONG_NRML_1;
	if (Event_Music_battle_started) {
		if (hostile_ships_present()) {
			def = SONG_BTTL_1;
		} else {
			Event_Music_battle_started = 0;
		}
	}
	// With nothing selected the default is set directly, for the start timer to play; otherwise it
	// is requested as the successor.
	if (Current_pattern < 0) {
		Current_pattern = def;
	} else {
		force_current_to(def);
	}
}

void event_music_enable()
{
	if (Event_music_enabled) {
		return;
	}
	Event_music_enabled = 1;
	// The streams stayed open while disabled, so only the start is repeated, after 150 ms.
	// Clearing the begun flag makes event_music_do_frame wait for that timer.
	if (Event_music_level_inited) {
		Event_music_begun = false;
		Pattern_timer_id = _timestamp(150);
		event_music_start_default();
	} else {
		event_music_level_start(-1);
		// Outside a mission the streams may be opened, but no pattern is selected.
		if (Game_mode & GM_IN_MISSION) {
			event_music_first_pattern();
		}
	}
}

// Silences the music but keeps the streams and the soundtrack, so event_music_enable can resume
// without opening files.
void event_music_disable()
{
	if (!Event_music_level_inited || !Event_music_enabled || Current_pattern < 0) {
		return;
	}
	if (audiostream_is_playing(Patterns[Current_pattern].handle)) {
		audiostream_stop(Patterns[Current_pattern].handle, true);
	}
	Event_music_begun = false;
	Event_music_enabled = 0;
	Current_pattern = -1;
}

void event_music_set_volume(float volume)
{
	Assertion(volume >= 0.0f && volume <= 1.0f, "Invalid event music volume %f!", volume);
	volume = std::clamp(volume, 0.0f, 1.0f);
	// Stored before music is enabled, because play_pattern reads it whenever a pattern starts.
	Master_event_music_volume = volume;
	audiostream_set_volume_all(volume, STREAM_TYPE_EVENT_MUSIC);
	if (volume > 0.0f) {
		event_music_enable();
	} else {
		event_music_disable();
	}
}

namespace {
bool music_info_available()
{
	// Also guards the two indexes that the functions below use without further checks.
	return music_playing_level() && Current_soundtrack_num >= 0 &&
	       Current_soundtrack_num < static_cast<int>(Soundtracks.size()) && Current_pattern >= 0;
}
} // namespace

void event_music_get_info(char* outbuf, size_t outlen)
{
	if (outbuf == nullptr || outlen == 0) {
		return;
	}
	if (!music_info_available()) {
		snprintf(outbuf, outlen, "%s", XSTR("Event music is not playing", 213));
		return;
	}
	snprintf(outbuf, outlen, XSTR("soundtrack: %s [%s]", 214), Soundtracks[Current_soundtrack_num].name,
	         Pattern_info[Current_pattern].pattern_desc);
}

void event_music_get_soundtrack_name(char* outbuf, size_t outlen)
{
	if (outbuf == nullptr || outlen == 0) {
		return;
	}
	if (!music_info_available()) {
		snprintf(outbuf, outlen, "%s", XSTR("Event music is not playing", 213));
		return;
	}
	snprintf(outbuf, outlen, "%s", Soundtracks[Current_soundtrack_num].name);
}

int event_music_next_soundtrack(int delta)
{
	if (!music_playing_level() || Soundtracks.empty()) {
		return -1;
	}
	int next = Current_soundtrack_num + delta;
	// An index past either end becomes 0: with 3 soundtracks, going on from 2 gives 0.
	if (next < 0 || next >= static_cast<int>(Soundtracks.size())) {
		next = 0;
	}
	// Comes after the new index is worked out, because closing resets Current_soundtrack_num.
	event_music_level_close();
	event_music_level_start(next);
	return next;
}

void event_sexp_change_soundtrack(const char* name)
{
	Assertion(name != nullptr, "name");
	if (name == nullptr) {
		return;
	}
	int idx = -1;
	// Runs to the end of the list, so the last soundtrack of that name is used, where
	// event_music_get_soundtrack_index returns the first.
	for (size_t i = 0; i < Soundtracks.size(); ++i) {
		if (stricmp(Soundtracks[i].name, name) == 0) {
			idx = static_cast<int>(i);
		}
	}
	// The soundtrack already chosen plays on without a restart.
	if (idx == Current_soundtrack_num) {
		return;
	}
	event_music_level_close();
	Current_soundtrack_num = -1;
	// For an unknown name idx is -1 and nothing is opened, so the mission goes silent.
	event_music_level_start(idx);
}

const tagSNDPATTERN& event_music_pattern_state(int i)
{
	// Static, so the reference returned for an index out of range stays valid.
	static const tagSNDPATTERN none;
	return (i >= 0 && i < MAX_PATTERNS) ? Patterns[i] : none;
}
