#pragma once

// The game-state machine's interface. Until the game shell's state machine lands, posted events
// are only queued; states are set, pushed and popped directly.

enum GS_EVENT : int {
	GS_EVENT_MAIN_MENU = 0,
	GS_EVENT_QUIT_GAME = 5,
	GS_EVENT_PREVIOUS_STATE = 7,
};

enum GS_STATE : int {
	GS_STATE_INVALID = 0,
	GS_STATE_MAIN_MENU = 1,
	GS_STATE_GAME_PLAY = 2,
	GS_STATE_GAME_PAUSED = 3,
	GS_STATE_OPTIONS_MENU = 5,
	GS_STATE_BRIEFING = 10,
	GS_STATE_MISSION_LOG_SCROLLBACK = 17,
	GS_STATE_HOTKEY_SCREEN = 23,
	GS_STATE_DEBRIEF = 27,
	GS_STATE_INITIAL_PLAYER_SELECT = 37,
	GS_STATE_CMD_BRIEF = 43,
	GS_STATE_RED_ALERT = 44,
	GS_STATE_GAMEPLAY_HELP = 46,
	GS_STATE_LAB = 49,
	GS_STATE_FICTION_VIEWER = 52,
	GS_STATE_INGAME_OPTIONS = 55,
};

void gameseq_post_event(int event);
int gameseq_get_state(int depth = 0);
int gameseq_get_state_idx(int state);
int gameseq_get_state_instance_id(int depth = 0);

// Replace the top state, push a state on top, or go back to the state below; each set or push
// gives the state a new instance number.
void gameseq_set_state(int new_state);
void gameseq_push_state(int new_state);
void gameseq_pop_state();

// Takes the oldest posted event, or -1 when none is pending.
int gameseq_get_pending_event();
