#pragma once

// The classic options menu of GS_STATE_OPTIONS_MENU: tab 0 sound, input, skill and brightness,
// tab 1 the multiplayer settings (optionsmenumulti.h), tab 2 the graphics detail levels. Every
// change takes effect at once; Accept keeps them, Cancel restores the values of the opening.

#include "globalincs/systemvars.h"

class UI_DOT_SLIDER_NEW;

void options_menu_init();
void options_menu_do_frame(float frametime);
void options_menu_close();

// Applies and keeps the changes; the caller leaves the screen.
void options_accept();
// Button n of the menu, as a click on it does.
void options_menu_press_button(int n);
// Restores the values backed up at opening and leaves the screen.
void options_cancel_exit();
void options_play_voice_clip();

// The detail tab, built on its first entry.
void options_detail_init();
void options_detail_hide_stuff();
void options_detail_unhide_stuff();
void options_detail_do_frame();
void options_detail_set_level(DefaultDetailPreset preset);
void options_detail_sliders_in_game_update();
// The shader recompilation's progress report, as the renderer calls it.
void shader_recompile_callback(unsigned long current, unsigned long total);

// Screen state, for the tests.
int options_menu_current_tab();
UI_DOT_SLIDER_NEW& options_menu_slider(int index);
UI_DOT_SLIDER_NEW& options_detail_slider(int index);
const char* options_detail_recompile_state();
const char* options_menu_notice();
