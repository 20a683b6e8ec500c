#pragma once

// Mask-region menus: a picture, an 8-bit mask whose pixel values mark regions, and regions read
// from "menu.tbl"; one call a frame reports the region under the mouse or chosen.

#include "gamesnd/gamesnd.h"

#define MAX_CHAR 150
#define SNAZZY_OVER 1
#define SNAZZY_CLICKED 2
#define ESC_PRESSED -2

struct menu_region {
	int mask;
	int key;
	char text[MAX_CHAR];
	interface_snd_id click_sound;
};

void snazzy_menu_init();
void snazzy_menu_close();
void snazzy_flush();
// The region value chosen (action 2) or under the mouse (action 1), -2 for Escape, else -1.
int snazzy_menu_do(ubyte* data, int mask_w, int mask_h, int num_regions, menu_region* regions, int* action,
                   int poll_key = 1, int* key = nullptr);
void snazzy_menu_add_region(menu_region* region, const char* text, int mask, int key,
                            interface_snd_id click_sound = interface_snd_id());
// Reads the section menu_name of "menu.tbl"; at most max_regions regions are kept.
void read_menu_tbl(const char* menu_name, char* bkg_filename, char* mask_filename, menu_region* regions,
                   int* num_regions, int play_sound = 1, int max_regions = -1);
