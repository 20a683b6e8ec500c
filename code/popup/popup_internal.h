#pragma once

// The popup record and the steps of the popup engine that the death popup and tests share.

#include "popup/popup.h"

class UI_SLIDER2;

struct popup_info {
	int nchoices = 0;
	char* button_text[POPUP_MAX_CHOICES] = {};
	int keypress[POPUP_MAX_CHOICES] = {-1, -1, -1};
	int shortcut_index[POPUP_MAX_CHOICES] = {-1, -1, -1};
	char raw_text[POPUP_MAX_CHARS] = {};
	char title[POPUP_MAX_LINE_CHARS] = {};
	int nlines = 0;
	char msg_lines[POPUP_MAX_LINES][POPUP_MAX_LINE_CHARS] = {};
	char input_text[POPUP_INPUT_MAX_CHARS] = {};
	int max_input_text_len = POPUP_INPUT_MAX_CHARS - 1;
	char valid_chars[32] = {};
};

extern popup_info Popup_info;
extern int Popup_flags;

// Fills choice n from its text: the ampersand is dropped and the letter after it is the key.
void popup_maybe_assign_keypress(popup_info* pi, int n, const char* text);
void popup_split_lines(popup_info* pi, int flags);
// The icon bitmap's base name of choice i.
const char* popup_get_button_filename(popup_info* pi, int i, int flags);

// Frames a blocking popup may wait in a headless run (tests, -noninteractive, -benchmark_mode)
// before it ends unanswered with a warning that names its text; 0 waits for ever, -1 restores the
// default (60 frames headless, for ever otherwise).
void popup_set_headless_frame_budget(int frames);

// What the open popup shows: its body lines on screen, whether "More" is drawn, its slider.
int popup_visible_lines();
bool popup_more_shown();
const UI_SLIDER2& popup_slider();
