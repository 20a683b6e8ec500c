#pragma once

// Popups: the least the game shell calls until the popup module lands. With no popup
// module nothing can be shown: popup logs its text and answers 0 (the first button).

// Title styles of a popup.
#define PF_TITLE_BIG (1 << 1)
#define PF_TITLE_RED (1 << 3)

bool popup_active();
// Closes any open popup as if dismissed. Least version: none is ever open.
void popup_kill_any_active();
int popup(int flags, int nbuttons, const char* button, const char* text);
bool popupdead_is_active();
int popupdead_do_frame(float frametime);
void popupdead_close(bool);

// Non-zero while a popup runs its own frames (it draws and flips its own screens).
int popup_running_state();
void popupdead_start();
// The death popup's choice, -1 while none is made.
extern int Popupdead_choice;
