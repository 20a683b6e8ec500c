#pragma once

// The current pilot as far as text substitutions and rich presence read it. The player records
// subsystem owns the full record; until it lands no pilot is active.

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "parse/sexp.h"
#include "io/keycontrol.h"
#include "physics/physics.h"
#include "sound/sound.h"
#include "network/multi_player_options.h"
#include "stats/scoring.h"

class object;

#define CALLSIGN_LEN 28


#define PLAYER_FLAGS_MATCHING_SPEED (1 << 0) // the cruise throttle follows the target
#define PLAYER_FLAGS_MSG_MODE (1 << 1)       // the comm menu is open
#define PLAYER_FLAGS_AUTO_TARGETING (1 << 2)
#define PLAYER_FLAGS_AUTO_MATCH (1 << 3)
#define PLAYER_FLAGS_PROMOTED (1 << 5) // a promotion was granted in this mission
#define PLAYER_FLAGS_IS_MULTI (1 << 6) // a multiplayer pilot
// Link preferences kept across flights, the all-alone check, and how the player died.
#define PLAYER_FLAGS_PREFER_PRIMARY_LINK (1 << 9)
#define PLAYER_FLAGS_PREFER_SECONDARY_DUAL (1 << 10)
#define PLAYER_FLAGS_SKIP_ALONE_CHECK (1 << 11)
#define PLAYER_FLAGS_DIED_BY_BLAST (1 << 12)
#define PLAYER_FLAGS_DIED_BY_WASH (1 << 15)
#define PLAYER_FLAGS_DIED_BY_SELF (1 << 16)
#define PLAYER_FLAGS_DIED_BY_OWN_MISSILE (1 << 17)
#define PLAYER_FLAGS_DIED_BY_OWN_SHOCKWAVE (1 << 18)

// Control modes: normal flight, then the three stages of the warp-out sequence.
#define PCM_NORMAL 0
#define PCM_WARPOUT_STAGE1 1 // accelerating to warp speed
#define PCM_WARPOUT_STAGE2 2 // the warp effect is running
#define PCM_WARPOUT_STAGE3 3 // inside the warp effect

// One entry of a target hotkey set: an intrusive list node. A set's head links to itself once
// the sets are cleared; null links (a fresh record) also read as an empty set.
struct htarget_list {
	htarget_list* next = nullptr;
	htarget_list* prev = nullptr;
	int how_added = 0; // HOTKEY_USER_ADDED or HOTKEY_MISSION_FILE_ADDED
	object* objp = nullptr;
};
#define MAX_KEYED_TARGETS 8
#define HOTKEY_USER_ADDED 1
#define HOTKEY_MISSION_FILE_ADDED 2

struct player {
	char callsign[CALLSIGN_LEN + 1] = {};
	// The callsign cut to fit a pixel width, and that width.
	char short_callsign[CALLSIGN_LEN + 1] = {};
	int short_callsign_width = 0;
	char image_filename[MAX_FILENAME_LEN] = {};
	// Squad logo file and name of single player; the network ones are m_squad_*.
	char s_squad_filename[MAX_FILENAME_LEN] = {};
	char s_squad_name[NAME_LENGTH] = {};
	char current_campaign[MAX_FILENAME_LEN] = {}; // file name, empty when none
	scoring_struct stats;
	// The flight control input of the frame.
	control_info ci;
	// The flight input exchanged with scripts.
	control_info lua_ci;
	// The actions pending this frame; the set exchanged with scripts; every action whose binding
	// fired, while scripts ask for it.
	button_info bi;
	button_info lua_bi;
	button_info lua_bi_full;
	int lead_target_cheat = 0;
	int flags = 0;        // PLAYER_FLAGS_*
	int save_flags = 0;   // the preferences among flags restored at the next flight
	int control_mode = 0; // 0 normal, 1 to 3 the warp-out stages
	float damage_this_burst = 0.0f;
	// Friendly fire of the mission, forgiven over time.
	int friendly_hits = 0;
	float friendly_damage = 0.0f;
	fix friendly_last_hit_time = 0;
	fix last_warning_message_time = 0;
	int objnum = -1;
	int insignia_texture = -1; // the squadron logo drawn on the player's and squadron ships, -1 none
	int saved_viewer_mode = 0; // the view to restore after the warp-out sequence
	// Warnings given for straying from the battle, and when the next is due.
	int distance_warning_count = 0;
	int distance_warning_time = 0;
	// What killed the player last, for the death message.
	int killer_objtype = -1;
	int killer_species = -1;
	int killer_weapon_index = -1;
	char killer_parent_name[NAME_LENGTH] = {};
	// Shown instead of the usual text when the player dies; a mission sets it.
	TQX_string death_message;
	int failures_this_session = 0;
	int show_skip_popup = 0;
	int auto_advance = 0;
	// Milliseconds of scanning accumulated on the current target.
	int cargo_inspect_time = 0;
	// The two looping sounds; invalid when not playing.
	sound_handle repair_sound_loop;
	sound_handle cargo_scan_loop;
	// When to look next whether the player is left alone.
	int check_for_all_alone_msg = 0;
	// The eight target hotkey sets (F5 to F12) and the active one, -1 for none.
	htarget_list keyed_targets[MAX_KEYED_TARGETS];
	int current_hotkey_set = -1;
	// Eternal variables and containers, kept across campaigns.
	TQX_vector<sexp_variable> variables;
	TQX_vector<sexp_container> containers;
	char m_squad_name[NAME_LENGTH] = {};
	char m_squad_filename[MAX_FILENAME_LEN] = {};
	// What the pilot file and the campaign save keep besides the above.
	int tips = 1;
	int readyroom_listing_mode = 0;
	char language[33] = {};
	int player_was_multi = 0;
	int last_ship_flown_si_index = -1;
	multi_server_options m_server_options;
	multi_local_options m_local_options;
	// Wingman chatter: how often each kind was heard and when it may come again (timestamps,
	// 1: at once).
	int check_warn_timestamp = 1;
	int allow_warn_timestamp = 1;
	int warn_count = 0;
	int praise_count = 0;
	int allow_praise_timestamp = 1;
	int praise_delay_timestamp = 0; // 0: no praise pending
	int ask_help_count = 0;
	int allow_ask_help_timestamp = 1;
	int scream_count = 0;
	int allow_scream_timestamp = 1;
	int low_ammo_complaint_count = 0;
	int allow_ammo_timestamp = 1;
	int praise_self_count = 0;
	int praise_self_timestamp = 1;
	int request_repair_timestamp = 1;

	// Equal in everything the pilot file keeps.
	bool operator==(const player& other) const;

	// Every field back to a new record's value; the local pilot's statistics totals go too.
	void reset();
	// A copy of other whose hotkey lists link to this record's own heads.
	void assign(const player* other);
};

#define PLAYER_FLAGS_DIST_WARNING (1 << 7)
#define PLAYER_FLAGS_DIST_TO_BE_KILLED (1 << 8)
#define PLAYER_FLAGS_FINAL_DIST_WARNING (1 << 14)

#define PLAYER_FLAGS_IS_MULTI (1 << 6)

extern player* Player;

void player_init();

// The pilot's squadron name and logo file.
void player_set_squad(player* p, const char* squad_name);
void player_set_squad_bitmap(player* p, const char* filename, bool ismulti);

// Shows on the HUD how the player died.
void player_show_death_message();
