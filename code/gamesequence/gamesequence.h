#pragma once

// The game-state machine: a stack of states, each level with its own ring of pending events.
// Code anywhere asks for another screen or mode only by posting an event; the shell's event
// handler applies it on the next pass of gameseq_process_events.

enum GS_EVENT : int {
	GS_EVENT_MAIN_MENU = 0,
	GS_EVENT_START_GAME = 1,
	GS_EVENT_ENTER_GAME = 2,
	GS_EVENT_START_GAME_QUICK = 3,
	GS_EVENT_END_GAME = 4,
	GS_EVENT_QUIT_GAME = 5,
	GS_EVENT_PAUSE_GAME = 6,
	GS_EVENT_PREVIOUS_STATE = 7,
	GS_EVENT_OPTIONS_MENU = 8,
	GS_EVENT_BARRACKS_MENU = 9,
	GS_EVENT_TRAINING_MENU = 10,
	GS_EVENT_TECH_MENU = 11,
	GS_EVENT_LOAD_MISSION_MENU = 12,
	GS_EVENT_SHIP_SELECTION = 13,
	GS_EVENT_TOGGLE_FULLSCREEN = 14,
	GS_EVENT_START_BRIEFING = 15,
	GS_EVENT_DEBUG_PAUSE_GAME = 16,
	GS_EVENT_HUD_CONFIG = 17,
	GS_EVENT_MULTI_JOIN_GAME = 18,
	GS_EVENT_CONTROL_CONFIG = 19,
	GS_EVENT_EVENT_DEBUG = 20,
	GS_EVENT_WEAPON_SELECTION = 21,
	GS_EVENT_MISSION_LOG_SCROLLBACK = 22,
	GS_EVENT_GAMEPLAY_HELP = 23,
	GS_EVENT_DEATH_DIED = 24,
	GS_EVENT_DEATH_BLEW_UP = 25,
	GS_EVENT_NEW_CAMPAIGN = 26,
	GS_EVENT_CREDITS = 27,
	GS_EVENT_SHOW_GOALS = 28,
	GS_EVENT_HOTKEY_SCREEN = 29,
	GS_EVENT_VIEW_MEDALS = 30,
	GS_EVENT_MULTI_HOST_SETUP = 31,
	GS_EVENT_MULTI_CLIENT_SETUP = 32,
	GS_EVENT_DEBRIEF = 33,
	GS_EVENT_GOTO_VIEW_CUTSCENES_SCREEN = 34,
	GS_EVENT_MULTI_STD_WAIT = 35,
	GS_EVENT_STANDALONE_MAIN = 36,
	GS_EVENT_MULTI_PAUSE = 37,
	GS_EVENT_TEAM_SELECT = 38,
	GS_EVENT_TRAINING_PAUSE = 39,
	GS_EVENT_INGAME_PRE_JOIN = 40,
	GS_EVENT_PLAYER_WARPOUT_START = 41,
	GS_EVENT_PLAYER_WARPOUT_START_FORCED = 42,
	GS_EVENT_PLAYER_WARPOUT_STOP = 43,
	GS_EVENT_PLAYER_WARPOUT_DONE_STAGE1 = 44,
	GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2 = 45,
	GS_EVENT_PLAYER_WARPOUT_DONE = 46,
	GS_EVENT_STANDALONE_POSTGAME = 47,
	GS_EVENT_INITIAL_PLAYER_SELECT = 48,
	GS_EVENT_GAME_INIT = 49,
	GS_EVENT_MULTI_MISSION_SYNC = 50,
	GS_EVENT_MULTI_START_GAME = 51,
	GS_EVENT_MULTI_HOST_OPTIONS = 52,
	GS_EVENT_MULTI_DOGFIGHT_DEBRIEF = 53,
	GS_EVENT_CAMPAIGN_ROOM = 54,
	GS_EVENT_CMD_BRIEF = 55,
	GS_EVENT_TOGGLE_GLIDE = 56,
	GS_EVENT_RED_ALERT = 57,
	GS_EVENT_SIMULATOR_ROOM = 58,
	GS_EVENT_END_CAMPAIGN = 59,
	GS_EVENT_LOOP_BRIEF = 60,
	GS_EVENT_CAMPAIGN_CHEAT = 61,
	GS_EVENT_KVN = 62,
	GS_EVENT_LAB = 63,
	GS_EVENT_KVN_HELP = 64,
	GS_EVENT_FICTION_VIEWER = 65,
	GS_EVENT_SCRIPTING = 66,
	GS_EVENT_SCRIPTING_MISSION = 67,
	GS_EVENT_INGAME_OPTIONS = 68,
};

enum GS_STATE : int {
	GS_STATE_INVALID = 0,
	GS_STATE_MAIN_MENU = 1,
	GS_STATE_GAME_PLAY = 2,
	GS_STATE_GAME_PAUSED = 3,
	GS_STATE_QUIT_GAME = 4,
	GS_STATE_OPTIONS_MENU = 5,
	GS_STATE_BARRACKS_MENU = 6,
	GS_STATE_TECH_MENU = 7,
	GS_STATE_TRAINING_MENU = 8,
	GS_STATE_LOAD_MISSION_MENU = 9,
	GS_STATE_BRIEFING = 10,
	GS_STATE_SHIP_SELECT = 11,
	GS_STATE_DEBUG_PAUSED = 12,
	GS_STATE_HUD_CONFIG = 13,
	GS_STATE_MULTI_JOIN_GAME = 14,
	GS_STATE_CONTROL_CONFIG = 15,
	GS_STATE_WEAPON_SELECT = 16,
	GS_STATE_MISSION_LOG_SCROLLBACK = 17,
	GS_STATE_DEATH_DIED = 18,
	GS_STATE_DEATH_BLEW_UP = 19,
	GS_STATE_SIMULATOR_ROOM = 20,
	GS_STATE_CREDITS = 21,
	GS_STATE_SHOW_GOALS = 22,
	GS_STATE_HOTKEY_SCREEN = 23,
	GS_STATE_VIEW_MEDALS = 24,
	GS_STATE_MULTI_HOST_SETUP = 25,
	GS_STATE_MULTI_CLIENT_SETUP = 26,
	GS_STATE_DEBRIEF = 27,
	GS_STATE_VIEW_CUTSCENES = 28,
	GS_STATE_MULTI_STD_WAIT = 29,
	GS_STATE_STANDALONE_MAIN = 30,
	GS_STATE_MULTI_PAUSED = 31,
	GS_STATE_TEAM_SELECT = 32,
	GS_STATE_TRAINING_PAUSED = 33,
	GS_STATE_INGAME_PRE_JOIN = 34,
	GS_STATE_EVENT_DEBUG = 35,
	GS_STATE_STANDALONE_POSTGAME = 36,
	GS_STATE_INITIAL_PLAYER_SELECT = 37,
	GS_STATE_MULTI_MISSION_SYNC = 38,
	GS_STATE_MULTI_START_GAME = 39,
	GS_STATE_MULTI_HOST_OPTIONS = 40,
	GS_STATE_MULTI_DOGFIGHT_DEBRIEF = 41,
	GS_STATE_CAMPAIGN_ROOM = 42,
	GS_STATE_CMD_BRIEF = 43,
	GS_STATE_RED_ALERT = 44,
	GS_STATE_END_OF_CAMPAIGN = 45,
	GS_STATE_GAMEPLAY_HELP = 46,
	GS_STATE_LOOP_BRIEF = 47,
	GS_STATE_KVN = 48,
	GS_STATE_LAB = 49,
	GS_STATE_KVN_HELP = 50,
	GS_STATE_START_GAME = 51,
	GS_STATE_FICTION_VIEWER = 52,
	GS_STATE_SCRIPTING = 53,
	GS_STATE_SCRIPTING_MISSION = 54,
	GS_STATE_INGAME_OPTIONS = 55,
};

constexpr int GS_NUM_STATES = 56;
constexpr int GS_NUM_EVENTS = 69;

constexpr int MAX_GAMESEQ_EVENTS = 20;
constexpr int GS_STACK_SIZE = 10;

extern const char* GS_event_text[];
extern const char* GS_state_text[];
extern int Num_gs_event_text;
extern int Num_gs_state_text;

void gameseq_init();
void gameseq_post_event(int event);
// Takes the oldest pending event of the top level, or -1 when none is pending.
int gameseq_get_event();
bool GameState_Stack_Valid();

int gameseq_get_state(int depth = 0);
int gameseq_get_previous_state();
int gameseq_get_depth();
void gameseq_set_state(int new_state, int override = 0);
void gameseq_push_state(int new_state);
void gameseq_pop_state();

// One pass: handles the top level's pending events, then runs the current state's frame once.
// Returns the state that is current afterwards.
int gameseq_process_events();

int gameseq_get_event_idx(const char* name);
int gameseq_get_state_idx(const char* name);
// The lowest stack level holding the state, or -1.
int gameseq_get_state_idx(int state);
int gameseq_get_state_instance_id(int depth = 0);

// The shell's handlers the machine calls; replaceable so the machine can be driven on its own.
struct gameseq_callbacks {
	void (*process_event)(int current_state, int event);
	void (*leave_state)(int old_state, int new_state);
	void (*enter_state)(int old_state, int new_state);
	void (*do_state)(int state);
};
// Installs other handlers (null restores the shell's own); returns the previous set.
gameseq_callbacks gameseq_set_callbacks(const gameseq_callbacks* callbacks);
