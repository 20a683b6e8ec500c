#pragma once

// What the front-end screens do with pilots: picture and squad logo lists, deleting a pilot's
// files, the first campaign of a new pilot, and the short and possessive forms of a callsign.

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"

struct player;

#define MAX_PILOT_IMAGES 64

extern char Pilot_images_arr[MAX_PILOT_IMAGES][MAX_FILENAME_LEN];
extern char* Pilot_image_names[MAX_PILOT_IMAGES];
extern int Num_pilot_images;
extern char Pilot_squad_images_arr[MAX_PILOT_IMAGES][MAX_FILENAME_LEN];
extern char* Pilot_squad_image_names[MAX_PILOT_IMAGES];
extern int Num_pilot_squad_images;

// "*.pcx" in players/images and players/squads, at most 64 each, sorted by name.
void pilot_load_pic_list();
void pilot_load_squad_pic_list();
void pilot_set_random_pic(player* p);
void pilot_set_random_squad_pic(player* p);

// Deletes the pilot's ".plr" and ".json" files and, when the pilot file went, its campaign saves.
bool delete_pilot_file(const char* pilot_name);

// A new pilot's defaults; reset non-zero also sets the preferences a clone keeps from its source.
void init_new_pilot(player* p, int reset);
// Asks whether a duplicate pilot is to be overwritten: 1 yes, 0 no.
int pilot_verify_overwrite();

// The pilot's first campaign: the default campaign when present, else the first by name.
void pilot_set_start_campaign(player* p);
// 1 for a readable single-player campaign file, else 0.
int campaign_file_list_filter(const char* filename);

void pilot_set_short_callsign(player* p, int max_width);
// The callsign in its possessive form: "'s", or "'" after a lower-case s.
void pilot_format_callsign_personal(const char* in_callsign, char* out_callsign);
