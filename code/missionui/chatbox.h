#pragma once

// The multiplayer chat box of the pre- and post-mission screens: the latest lines with their
// senders, a one-line input box with recall of the last ten sent lines, small and big sizes.

#include "globalincs/pstypes.h"

#define CHATBOX_MODE_SMALL (1 << 0)
#define CHATBOX_MODE_BIG (1 << 1)
#define CHATBOX_MODE_PAUSE (1 << 2)
#define CHATBOX_MODE_BACKGROUND (1 << 3) // loads and draws its own background
#define CHATBOX_MODE_BUTTONS (1 << 4)    // scroll and size buttons; only with the background

#define CHATBOX_FLAG_DEFAULT (CHATBOX_MODE_SMALL | CHATBOX_MODE_BACKGROUND | CHATBOX_MODE_BUTTONS)
#define CHATBOX_FLAG_BIG (CHATBOX_MODE_BIG | CHATBOX_MODE_BACKGROUND | CHATBOX_MODE_BUTTONS)
#define CHATBOX_FLAG_MULTI_PAUSED CHATBOX_MODE_PAUSE

constexpr int MAX_BRIEF_CHAT_LINES = 60;
constexpr int CHATBOX_MAX_LEN = 125;     // with the terminator
constexpr int CHATBOX_MAX_RECALL = 10;

struct brief_chat {
	int player_id = -1; // sender's index in Net_players
	bool indent = false; // a continuation line
	char text[CHATBOX_MAX_LEN] = {};
	char callsign[27] = {}; // empty on continuation lines
};

extern TQX_vector<brief_chat> Brief_chat;
extern int Brief_start_display_index;
extern int Chatbox_max_lines;

// -1 when a box exists already or, with the background flag, its art does not load.
int chatbox_create(int mode_flags = CHATBOX_FLAG_DEFAULT);
void chatbox_close();
void chatbox_clear();
bool chatbox_exists();
// One frame of input; the key left for the screen (-1 lets the chat window read the key).
int chatbox_process(int key_in = -1);
void chatbox_render();
// A received or sent line; a sender that is no connected player is dropped.
void chatbox_add_line(const char* msg, int pid, int add_id = 1);
void chatbox_send_msg(const char* msg);
int chatbox_scroll_up();
int chatbox_scroll_down();
void chatbox_force_small();
void chatbox_force_big();
void chatbox_set_focus();
void chatbox_lose_focus();
int chatbox_has_focus();
void chatbox_reset_timestamps();

// The recall list, newest first.
int chatbox_recall_count();
const char* chatbox_recall_line(int i);
// Shows an older (up) or newer (down) recalled line in the input box.
void chatbox_recall_up();
void chatbox_recall_down();
// The input box's text.
TQX_string chatbox_input_text();
