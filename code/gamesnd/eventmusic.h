#pragma once

// Event music: a mission's soundtrack follows the fight. One pattern plays at a time on an
// event-music stream; game events choose the next pattern and may cut the current one at the
// next measure boundary. Also the menu (spooled) music and the mission's five music scores, all
// read from "music.tbl" and "*-mus.tbm".

#include <cstddef>

#include "globalincs/pstypes.h"

constexpr int MAX_PATTERNS = 14;
constexpr int NUM_SCORES = 5;

enum : int {
	SONG_NRML_1 = 0,
	SONG_NRML_2,
	SONG_NRML_3,
	SONG_AARV_1,
	SONG_AARV_2,
	SONG_EARV_1,
	SONG_EARV_2,
	SONG_BTTL_1,
	SONG_BTTL_2,
	SONG_BTTL_3,
	SONG_FAIL_1,
	SONG_VICT_1,
	SONG_VICT_2,
	SONG_DEAD_1,
};

// Mission scores, indexes of Mission_music.
enum : int {
	SCORE_BRIEFING = 0,
	SCORE_DEBRIEFING_SUCCESS = 1,
	SCORE_DEBRIEFING_AVERAGE = 2,
	SCORE_DEBRIEFING_FAILURE = 3,
	SCORE_FICTION_VIEWER = 4,
};

#define SOUNDTRACK_FLAG_VALID (1 << 0)
#define SOUNDTRACK_FLAG_ARRIVAL_OVERLAY (1 << 1)
#define SOUNDTRACK_FLAG_VT1_CYCLE (1 << 2)

#define MENU_MUSIC_FLAG_VALID (1 << 0)

struct pattern_info {
	const char* pattern_name;
	const char* pattern_desc;
	int pattern_can_force;
	int pattern_loop_for;
	int pattern_default_next_vt1;
	int pattern_default_next_vt2;
};
extern const pattern_info Pattern_info[MAX_PATTERNS];
extern const int Num_pattern_types;
// Entry i: the line of pattern i in the old fourteen-line soundtrack format.
extern const int New_pattern_order[MAX_PATTERNS];

struct tagSOUNDTRACK_PATTERN_INFO {
	char fname[32] = {};
	float num_measures = 0.0f;
	int samples_per_measure = 0;
};

struct tagSOUNDTRACK_INFO {
	int flags = 0;
	int num_patterns = 0;
	char name[32] = {};
	tagSOUNDTRACK_PATTERN_INFO patterns[MAX_PATTERNS];
};

struct menu_music {
	int flags = 0;
	char name[32] = {};
	char filename[32] = {}; // empty for none
};

// The live state of one pattern of the current soundtrack.
struct tagSNDPATTERN {
	int default_next_pattern = -1;
	int next_pattern = -1;
	int default_loop_for = 1;
	int loop_for = 1;
	int handle = -1; // audio stream
	int force_pattern = 0; // cut at the next measure boundary
	int can_force = 0;
	int samples_per_measure = 0;
	float num_measures = 0.0f;
};

extern TQX_vector<tagSOUNDTRACK_INFO> Soundtracks;
extern TQX_vector<menu_music> Spooled_music;
extern int Current_soundtrack_num;
// Indexes into Spooled_music, -1 none.
extern int Mission_music[NUM_SCORES];

// Volume of event and menu music, 0..1.
extern float Master_event_music_volume;

// ---- Start-up, table and lookups ----
void event_music_init();
void event_music_close();
void event_music_parse_musictbl(const char* filename);
void event_music_reset_choices();
int event_music_get_soundtrack_index(const char* name);
int event_music_get_spooled_music_index(const char* name);
int event_music_get_spooled_music_index(const TQX_string& name);
void event_music_set_soundtrack(const char* name);
void event_music_set_score(int score_index, const char* name);

// ---- Mission lifecycle ----
// force_soundtrack -1 keeps the chosen soundtrack.
void event_music_level_start(int force_soundtrack);
void event_music_first_pattern();
void event_music_set_start_delay();
void event_music_do_frame();
void event_music_level_close();

// ---- Game events: 0, or -1 when music is off or the level's streams are not open ----
int event_music_battle_start();
int event_music_arrival(int team);
int event_music_enemy_arrival();
int event_music_friendly_arrival();
int event_music_primary_goal_failed();
int event_music_primary_goals_met();
int event_music_player_death();
int event_music_player_respawn();
int event_music_player_respawn_as_observer();
void event_music_hostile_ship_destroyed();

// ---- Control ----
void event_music_change_pattern(int new_pattern);
int event_music_return_current_pattern();
void event_music_enable();
void event_music_disable();
void event_music_start_default();
void event_music_set_volume(float volume);
void event_music_get_info(char* outbuf, size_t outlen);
void event_music_get_soundtrack_name(char* outbuf, size_t outlen);
int event_music_next_soundtrack(int delta);
void event_sexp_change_soundtrack(const char* name);

// The live state of pattern i of the current soundtrack (debug views and tests).
const tagSNDPATTERN& event_music_pattern_state(int i);
