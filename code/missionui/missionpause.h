#pragma once

// The single-player pause screens: the ordinary pause over a frozen mission (the last frame with
// "Paused" on it, or the viewable pause that keeps drawing the world and lets the view move) and
// the debug pause window with its developer switches.

#define PAUSE_TYPE_NORMAL 0
#define PAUSE_TYPE_VIEWER 1

void pause_init();
void pause_do();
void pause_close();
// PAUSE_TYPE_VIEWER when the flight frame keeps being drawn behind the pause screen.
int pause_get_type();
void pause_set_type(int type);
// Whether the ordinary pause is set up.
bool pause_is_paused();
// For a pause screen of a script's own: sets the pause flag alone, and frees the image of the
// frozen screen (if one was saved) with the flag cleared.
void pause_set_paused();
void pause_release_saved_screen();

void pause_debug_init();
void pause_debug_do();
void pause_debug_close();
// The debug pause's external-view switch.
extern int Pause_external_view_mode;
