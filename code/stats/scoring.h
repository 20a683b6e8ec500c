#pragma once

// Pilot statistics: the scoring record of a pilot, the rank and traitor tables, and the kill, hit
// and assist scoring of a mission.

#include "globalincs/pstypes.h"

#include <cstdint>
#include <map>

#ifndef NUM_SKILL_LEVELS
#define NUM_SKILL_LEVELS 5
#endif
#define MAX_SCORING_PLAYERS 12

// A pilot's statistics: all-time totals, and the running mission (the m_, mp_ and ms_ fields),
// cleared at mission start, added to the totals when the mission is accepted, and possibly
// backed out again.
struct scoring_struct {
	scoring_struct() { init(); }

	int flags;
	int score;
	int rank;
	TQX_vector<int> medal_counts; // one per entry of Medals
	TQX_vector<int> kills;        // credited kills per ship class
	int assists;
	int kill_count;    // friendly ones included
	int kill_count_ok; // credited
	unsigned int p_shots_fired;
	unsigned int s_shots_fired;
	unsigned int p_shots_hit;
	unsigned int s_shots_hit;
	unsigned int p_bonehead_hits;
	unsigned int s_bonehead_hits;
	int bonehead_kills;
	unsigned int missions_flown;
	unsigned int flight_time; // seconds
	int32_t last_flown;       // seconds since the epoch
	int32_t last_backup;      // last_flown before the last acceptance, so that one can be undone

	int m_medal_earned;               // index into Medals granted in this mission, -1 none
	TQX_vector<int> m_badge_earned;   // badges awarded when this mission was accepted
	int m_promotion_earned;           // rank reached when this mission was accepted, -1 none
	int m_rank_before;                // rank before that acceptance, restored by a back-out
	int m_score;
	TQX_vector<int> m_kills;   // per ship class, friendly ones included
	TQX_vector<int> m_okKills; // per ship class, credited
	int m_kill_count;
	int m_kill_count_ok;
	int m_assists;
	unsigned int mp_shots_fired;
	unsigned int ms_shots_fired;
	unsigned int mp_shots_hit;
	unsigned int ms_shots_hit;
	unsigned int mp_bonehead_hits;
	unsigned int ms_bonehead_hits;
	int m_bonehead_kills;
	int m_player_deaths;
	int m_dogfight_kills[MAX_SCORING_PLAYERS];

	void init();
	bool operator==(const scoring_struct& other) const;
	bool operator!=(const scoring_struct& other) const { return !(*this == other); }
};

struct rank_stuff {
	char name[NAME_LENGTH] = {};
	TQX_string alt_name;
	TQX_string title;
	std::map<int, TQX_string> promotion_text; // by debriefing persona, -1 the default
	int points = -1;
	char bitmap[NAME_LENGTH] = {};
	char promotion_voice_base[NAME_LENGTH] = {};
};

// Ascending by points once loaded.
extern TQX_vector<rank_stuff> Ranks;

int verify_rank(int rank);
const char* get_rank_display_name(const rank_stuff* rank);

// The debriefing of a pilot who turned traitor.
struct traitor_stuff {
	std::map<int, TQX_string> debriefing_text; // by persona, -1 the default
	char traitor_voice_base[NAME_LENGTH] = {};
	TQX_string recommendation_text;
};
extern traitor_stuff Traitor;

// A traitor debriefing a mission selects by name ("traitor.tbl", "#Traitor Overrides").
struct traitor_override_t {
	TQX_string name;
	TQX_string text;
	char voice_filename[NAME_LENGTH] = {};
	TQX_string recommendation_text;
};
// In file order; names need not be unique.
extern TQX_vector<traitor_override_t> Traitor_overrides;
// The first override of that name (without regard to case), or null.
traitor_override_t* get_traitor_override_pointer(const char* name);

// Shares of a ship's received damage that make a kill and an assist; set per mission.
extern float Kill_percentage;
extern float Assist_percentage;
// Score multipliers by skill level.
extern const float Scoring_scale_factors[NUM_SKILL_LEVELS];

// Start-up and shutdown of the tables.
void rank_init();
void traitor_init();
void scoring_close();
// One rank or traitor table file, parsed from the text already loaded into the parser.
void parse_rank_table(const char* filename);
void parse_traitor_tbl(const char* filename);
void sort_ranks();

// Clears the mission half of the record and sets the kill and assist shares for the mission.
void scoring_level_init(scoring_struct* scp);
// The same for the records of all network player slots.
void init_multiplayer_stats();
// Adds the mission to the totals (with promotion and badges) and undoes that again.
void scoring_do_accept(scoring_struct* score);
void scoring_backout_accept(scoring_struct* score);
void scoring_eval_rank(scoring_struct* sc);
void scoring_eval_badges(scoring_struct* sc);
// Closes the mission's scoring; accepted keeps its results.
void scoring_level_close(int accepted);
struct player;
// Sets the pilot's rank and the score that goes with it.
void scoring_bash_rank(player* pl, int rank);

class object;
struct ship;
// Records hull damage to a ship by an attacker (null: none recorded).
void scoring_add_damage(const object* ship_objp, const object* attacker, float damage);
// Credits a ship's kill; the index of its damager slot with the most damage, or -1.
int scoring_eval_kill(const object* ship_objp);
// Credits the assists of a kill.
void scoring_eval_assists(ship* shipp, int killer_sig, bool is_enemy_player);
// The multiplier applied to kill, goal and event scores: by skill level.
float scoring_get_scale_factor();
// Credits the destruction of a bomb; the signature of the ship that fired the destroying weapon,
// or -1.
int scoring_eval_kill_on_weapon(object* weapon_obj, object* other_obj);
// Counts the shots a player's ship fired for the accuracy statistics.
void scoring_count_shots(const object* shooter, int count, bool primary);
// Forgets the attackers seen in the last mission.
void scoring_forget_attackers();
// Counts a hit for the shooter's accuracy; from_blast is 1 for area-effect and wash damage.
void scoring_eval_hit(const object* hit_obj, const object* other_obj, int from_blast);
