#pragma once

// Modal popups: a message with one to three choices, a line of text to type, or a box that waits
// for a condition. Each blocking call runs its own frames until it is answered. The death popup
// is polled by the flight frame instead.

#define POPUP_MAX_CHOICES 3
#define POPUP_MAX_CHARS 2048
#define POPUP_MAX_LINES 30
#define POPUP_MAX_LINE_CHARS 256
#define POPUP_INPUT_MAX_CHARS 255

#define POPUP_FLAG_INPUT (1 << 0)
#define POPUP_FLAG_TITLE (1 << 10)
#define POPUP_FLAG_TITLE_BIG (1 << 11)
#define POPUP_FLAG_BODY_BIG (1 << 12)
#define POPUP_FLAG_TITLE_RED (1 << 13)
#define POPUP_FLAG_TITLE_GREEN (1 << 14)
#define POPUP_FLAG_TITLE_BLUE (1 << 15)
#define POPUP_FLAG_TITLE_WHITE (1 << 16)
#define POPUP_FLAG_TEXT_RED (1 << 17)
#define POPUP_FLAG_TEXT_GREEN (1 << 18)
#define POPUP_FLAG_TEXT_BLUE (1 << 19)
#define POPUP_FLAG_NEGATIVE_ICON (1 << 20)
#define POPUP_FLAG_POSITIVE_ICON (1 << 21)
#define POPUP_FLAG_KEEP_STATE (1 << 22)
#define POPUP_FLAG_NO_ESCAPE (1 << 23)
#define POPUP_FLAG_NO_NETWORK (1 << 25)
#define POPUP_FLAG_PLAIN_ICONS (1 << 26)
#define POPUP_FLAG_WEB_CURSOR_2 (1 << 27)
#define POPUP_FLAG_WEB_CURSOR_3 (1 << 28)

// Older names of the title styles.
#define PF_TITLE_BIG POPUP_FLAG_TITLE_BIG
#define PF_TITLE_RED POPUP_FLAG_TITLE_RED

// The chosen index, or -1 for Escape, a kill, a script that submitted nothing, or another popup
// already open. After nchoices choice texts comes a printf format and its arguments: pass texts
// from missions, campaigns or players only as arguments of "%s".
int popup(int flags, int nchoices, ...);
// 0 for the choice or Escape, the condition's value once it is 1 or more, -1 when a popup is open.
int popup_till_condition(int (*condition)(), const char* choice, const char* format, ...);
// The entered text (valid until the next popup), or null for Escape or another popup open.
const char* popup_input(int flags, const char* caption, int max_input_len = -1, const char* default_input = nullptr,
                        const char* allowed_chars = nullptr);

bool popup_active();
// Non-zero while a popup keeps the game state running under it (it flips the frames itself).
int popup_running_state();
// Ends an open blocking popup at its next frame as if it were killed.
void popup_kill_any_active();
void popup_change_text(const char* new_text);

bool popup_conditional_create(int flags, const char* choice, const char* format, ...);
int popup_conditional_do(int (*condition)(), const char* text);
void popup_conditional_close();

// The death popup.
void popupdead_start();
// The decided result, -1 while undecided.
int popupdead_do_frame(float frametime);
void popupdead_close(bool play_sound = true);
bool popupdead_is_active();
// The death popup's decided result, -1 while none is made; the shell resets a cancelled quit.
extern int Popupdead_choice;
