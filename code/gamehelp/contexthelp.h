#pragma once

// Context help overlays: labelled texts, pointer lines and brackets drawn over a greyed screen to
// explain its controls, read by name from "help.tbl" and its modular tables.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#define HELP_MAX_NAME_LENGTH 32
#define HELP_MAX_STRING_LENGTH 128

struct help_pline {
	TQX_vector<vec3d> vtx;
	int vtxcount = 0;
};

struct help_text {
	int x_coord = 0, y_coord = 0;
	// Held by the layout-0 entry only; the other layouts draw layout 0's text.
	TQX_string string;
};

struct help_left_bracket {
	int x_coord = 0, y_coord = 0;
};

struct help_right_bracket {
	int x_coord = 0, y_coord = 0;
};

struct help_overlay {
	char name[HELP_MAX_NAME_LENGTH] = {};
	int num_resolutions = 2;
	TQX_vector<int> fontlist;
	TQX_vector<TQX_vector<help_pline>> plinelist;
	TQX_vector<TQX_vector<help_text>> textlist;
	TQX_vector<TQX_vector<help_left_bracket>> lbracketlist;
	TQX_vector<TQX_vector<help_right_bracket>> rbracketlist;
	int plinecount = 0, textcount = 0, lbracketcount = 0, rbracketcount = 0;
};

// In the order first read; an overlay's id is its index here.
extern TQX_vector<help_overlay> help_overlaylist;

// Start-up: the grey shade, every overlay off, the tables read.
void context_help_init();
// Loads the bracket art and reads "help.tbl" and the "*-hlp.tbm" tables afresh.
void help_overlay_init();
// Reads one table file into the list.
void parse_helptbl(const char* filename);

int help_overlay_get_index(const char* overlay_name);
bool help_overlay_active(int overlay_id);
void help_overlay_set_state(int overlay_id, int resolution_index, int state);
void help_overlay_maybe_blit(int overlay_id, int resolution_index);
void help_overlay_reset_all();

// F1 and the screens' Help buttons: toggles the current screen's overlay, or opens the key help
// in flight.
void launch_context_help();
void close_help();

// The overlay and layout switched on last (the nudge commands act on them), and the state F1 was
// last pressed in.
int help_overlay_current_id();
int help_overlay_current_resolution();
int help_overlay_source_state();
