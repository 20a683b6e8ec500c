#pragma once

#include "sound/sound.h"

#include <memory>

struct generic_anim;

// Messages: the named texts with voice and head animation that ships and command say, the
// personas they speak with, the moods and the built-in message types; the messages table; and
// the sending of mission and built-in messages.

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "scripting/hook_api.h"

class ship;
struct player;

// ---- Built-in message types ---------------------------------------------------------------------

#define MESSAGE_NONE (-1)
#define MESSAGE_ATTACK_TARGET 0
#define MESSAGE_DISABLE_TARGET 1
#define MESSAGE_DISARM_TARGET 2
#define MESSAGE_ATTACK_SUBSYSTEM 3
#define MESSAGE_PROTECT_TARGET 4
#define MESSAGE_FORM_ON_MY_WING 5
#define MESSAGE_COVER_ME 6
#define MESSAGE_IGNORE 7
#define MESSAGE_ENGAGE 8
#define MESSAGE_WARP_OUT 9
#define MESSAGE_DOCK_YES 10
#define MESSAGE_YESSIR 11
#define MESSAGE_NOSIR 12
#define MESSAGE_NO_TARGET 13
#define MESSAGE_CHECK_6 14
#define MESSAGE_PLAYER_DIED 15
#define MESSAGE_PRAISE 16
#define MESSAGE_HIGH_PRAISE 17
#define MESSAGE_BACKUP 18
#define MESSAGE_HELP 19
#define MESSAGE_WINGMAN_SCREAM 20
#define MESSAGE_PRAISE_SELF 21
#define MESSAGE_REARM_REQUEST 22
#define MESSAGE_REPAIR_REQUEST 23
#define MESSAGE_PRIMARIES_LOW 24
#define MESSAGE_REARM_PRIMARIES 25
#define MESSAGE_REARM_WARP 26
#define MESSAGE_ON_WAY 27
#define MESSAGE_ALREADY_ON_WAY 28
#define MESSAGE_REPAIR_DONE 29
#define MESSAGE_REPAIR_ABORTED 30
#define MESSAGE_SUPPORT_KILLED 31
#define MESSAGE_ALL_ALONE 32
#define MESSAGE_ARRIVE_ENEMY 33
#define MESSAGE_OOPS 34
#define MESSAGE_ANVIL_BRUTE 35
#define MESSAGE_AWACS_75 36
#define MESSAGE_AWACS_25 37
#define MESSAGE_STRAY_WARNING 38
#define MESSAGE_STRAY_WARNING_FINAL 39
#define MESSAGE_INSTRUCTOR_HIT 40
#define MESSAGE_INSTRUCTOR_ATTACK 41
#define MESSAGE_ALL_CLEAR 42
#define MESSAGE_PERMISSION 43
#define MESSAGE_STRAY 44
constexpr int Num_Message_Types = 45;

#define MESSAGE_PRIORITY_LOW 1
#define MESSAGE_PRIORITY_NORMAL 2
#define MESSAGE_PRIORITY_HIGH 3

#define MESSAGE_TIME_IMMEDIATE 1
#define MESSAGE_TIME_SOON 2
#define MESSAGE_TIME_ANYTIME 3

// Who sends a mission message.
#define MESSAGE_SOURCE_SHIP 1
#define MESSAGE_SOURCE_WINGMAN 2
#define MESSAGE_SOURCE_COMMAND 3
#define MESSAGE_SOURCE_SPECIAL 4
#define MESSAGE_SOURCE_NONE 5

#define BUILTIN_BOOST_LEVEL_ONE 1
#define BUILTIN_BOOST_LEVEL_TWO 2
#define BUILTIN_BOOST_LEVEL_THREE 3

// Scores of a table message when a built-in type is answered.
#define BUILTIN_MATCHES_PERSONA 64
#define BUILTIN_MATCHES_SPECIES 32
#define BUILTIN_MATCHES_MOOD 16
#define BUILTIN_MATCHES_FILTER 8
#define BUILTIN_MATCHES_TYPE 4

struct builtin_message {
	TQX_string name;
	int occurrence_chance = 100;
	int max_count = -1;
	int min_delay = 0;
	int priority = MESSAGE_PRIORITY_NORMAL;
	int timing = MESSAGE_TIME_SOON;
	int fallback = MESSAGE_NONE;
	bool used_strdup = false; // a custom type, whose name the table gave
};
extern TQX_vector<builtin_message> Builtin_messages;

// Index of the built-in type of that name (any letter case), or -1.
int get_builtin_message_type(const char* name);

// ---- Personas and moods -------------------------------------------------------------------------

#define PERSONA_FLAG_WINGMAN (1 << 0)
#define PERSONA_FLAG_SUPPORT (1 << 1)
#define PERSONA_FLAG_LARGE (1 << 2)
#define PERSONA_FLAG_COMMAND (1 << 3)
#define PERSONA_FLAG_NO_AUTOMATIC_ASSIGNMENT (1 << 29)
#define PERSONA_FLAG_SUBSTITUTE_MISSING_MESSAGES (1 << 30)
#define PERSONA_FLAG_USED (1u << 31)

struct Persona {
	char name[NAME_LENGTH] = {};
	int flags = 0;
	int species_bitfield = 0;
	TQX_map<TQX_string, TQX_string> custom_data;
};
extern TQX_vector<Persona> Personas;
extern int Default_command_persona;
extern int Default_support_persona;
extern const char* Persona_type_names[4];

extern TQX_vector<TQX_string> Builtin_moods;
extern int Current_mission_mood;

int message_persona_name_lookup(const char* name);
// The persona a ship speaks with (null: command), handing one out when the ship has none.
int get_persona(ship* shipp);
bool persona_allows_substitution(int persona);
// Index of the first mood of that name (any letter case); an unknown mood is warned about, -1.
int lookup_mood(const char* name);

// ---- Messages -----------------------------------------------------------------------------------

struct MessageFilter {
	TQX_vector<TQX_string> ship_name;
	TQX_vector<TQX_string> callsign;
	TQX_vector<TQX_string> class_name;
	TQX_vector<TQX_string> wing_name;
	int species_bitfield = 0;
	int type_bitfield = 0;
	int team_bitfield = 0;
};
void message_filter_clear(MessageFilter& filter);
bool has_filters(const MessageFilter& filter);
bool filters_match(const MessageFilter& filter, const ship* it);
bool outer_filters_match(const MessageFilter& filter, int range, const ship* sender);

struct MissionMessage {
	char name[NAME_LENGTH] = {};
	char message[512] = {};
	int persona_index = -1;
	int multi_team = -1;
	int mood = 0;
	TQX_string note;
	TQX_vector<int> excluded_moods;
	MessageFilter sender_filter;
	MessageFilter subject_filter;
	MessageFilter outer_filter;
	int outer_filter_radius = -1;
	int boost_level = 0;
	int avi_index = -1;  // into Message_avis
	int wave_index = -1; // into Message_waves
};

// A head animation or voice file the messages use.
struct message_extra {
	char name[NAME_LENGTH] = {};
	int num = -1;        // the loaded voice, -1 until loaded
	bool exists = false; // the head animation could be found when added
	std::shared_ptr<generic_anim> anim; // the head animation while loaded
};

enum class MessageFormat { VT1_MISSION = 0, VT2_MISSION = 1, TABLED = 2 };

// Table messages first (Num_builtin_messages of them), then the current mission's.
extern TQX_vector<MissionMessage> Messages;
extern int Num_messages;
extern int Num_builtin_messages;
extern TQX_vector<message_extra> Message_avis;
extern TQX_vector<message_extra> Message_waves;
extern int Num_builtin_avis;
extern int Num_builtin_waves;
// Voice file base names that carry no real speech.
extern TQX_vector<TQX_string> Generic_message_filenames;

extern bool Always_loop_head_anis;
extern bool Use_newer_head_ani_suffix;
extern bool Allow_generic_backup_messages;
extern float Command_announces_enemy_arrival_chance;
extern int Message_debug_index;

// Reads the tables on the first call and resets the mission's messages on every call.
void messages_init();
// Forgets the tables, so the next messages_init reads them again.
void message_tables_close();
// Reads the custom message types of the tables, once per run.
void message_types_init();
void parse_msgtbl(const char* filename);
void parse_custom_message_table(const char* filename);
// Reads one message definition at the parse position and appends it.
void message_parse(MessageFormat format);
bool add_message(const char* name, const char* message, int persona_index, int multi_team);
bool change_message(const char* name, const char* message, int persona_index, int multi_team);
// Index of the media entry of that file name, added when new; -1 for a name that is not a plain
// base name of a file.
int add_avi(const char* avi_name);
int add_wave(const char* wave_name);

// ---- Sending ------------------------------------------------------------------------------------

void message_send_unique(const char* id, const void* data, int m_source, int priority, int group, int delay,
                         int event_num_to_cancel = -1);
bool message_send_builtin(int type, ship* sender, ship* subject, int multi_target = -1, int multi_team_filter = -1);
// Sends the built-in message of that name to one player.
void message_send_builtin_to_player(const char* builtin_name, const player* to);
bool should_skip_builtin_message(int type, ship* shipp);
int get_builtin_message(int type, int persona, ship* sender, ship* subject);
int get_builtin_message_inner(int type, int persona, ship* sender, ship* subject, bool require_exact_persona_match);
bool message_filter_multi(int id);
bool excludes_current_mood(int message);

// ---- Queue and playback -------------------------------------------------------------------------

#define MQF_CONVERT_TO_COMMAND (1 << 0)
#define MQF_CHECK_ALIVE (1 << 1)

struct message_q {
	fix time_added = -1;
	TIMESTAMP window_timestamp;
	int priority = -1;
	int message_num = -1;
	TQX_string special_message;
	char who_from[NAME_LENGTH] = {};
	int source = 0;
	int builtin_type = -1;
	int flags = 0;
	TIMESTAMP min_delay_stamp;
	int group = 0;
	int event_num_to_cancel = -1;
};

#define MAX_PLAYING_MESSAGES 2
#define MAX_MESSAGE_Q 30

struct pmessage {
	generic_anim* anim_data = nullptr; // the head shown, owned by its media entry
	int start_frame = -1;
	bool play_anim = false;
	sound_handle wave; // the voice; invalid when the message has none
	bool wave_muted = false;
	int id = -1;
	int priority = 0;
	int shipnum = -1;
	int builtin_type = -1;
};

extern TQX_vector<message_q> MessageQ;
extern int MessageQ_num;
extern pmessage Playing_messages[MAX_PLAYING_MESSAGES];
extern int Num_messages_playing;
extern int Message_shipnum;
extern TIMESTAMP Message_expire;
// Length in ms of the voice of the message started last, 0 when it had none.
extern int Message_wave_duration;

namespace scripting::hooks {
extern const std::shared_ptr<Hook<>> OnMessageReceivedHook;
} // namespace scripting::hooks

// Queues a message to be played (timing: 1 within 1 s, 2 within 5 s, else any time; delay in ms).
void message_queue_message(int message_num, int priority, int timing, const char* who_from, int source, int group,
                           int delay, int builtin_type, int event_num_to_cancel);
// Empties the queue and the playing slots (level start and close).
void message_queue_reset();
void message_kill_all(bool kill_all);
void message_kill_playing(int message_num);
void message_pause_all();
void message_resume_all();
// Makes sure the voice entry has its sound loaded; false when it cannot be.
bool message_load_wave(int index, const char* filename);
void message_pagein_mission_messages();
// Starts the queued message's voice in the slot being filled; true when a voice plays.
bool message_play_wave(message_q* q);
// Mutes the voices of impaired senders in stretches, each frame after the queue.
void message_maybe_distort();
// The voice starts each level unmuted.
void message_distortion_level_init();
// Garbles a text as an impaired sender says it; the voice, if any, must have started.
void message_maybe_distort_text(TQX_string& text, int shipnum, bool for_death_scream);
bool message_is_playing();
bool message_playing_specific_builtin(int type);
// 1: the highest priority playing (1 when none); 2: the lowest (3 when none).
int message_get_priority(int which);

// Replaces "$key$" names by the player's bindings and "#wp#" by the training waypoint's number.
TQX_string message_translate_tokens(const char* text);
void message_translate_tokens(TQX_string& text);
