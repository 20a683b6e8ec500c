#pragma once

// The key help screen: the player's bindings a page per group of controls, with the fixed keys
// beside them, reached from flight and the pause screens by F1.

#include "globalincs/pstypes.h"

struct gameplay_help_section {
	TQX_string title;
	// Drawn under the title when not empty.
	TQX_string header;
	TQX_vector<TQX_string> key;
	TQX_vector<TQX_string> text;
};

void gameplay_help_init();
void gameplay_help_do_frame(float frametime);

// The sections built from the bindings in force.
TQX_vector<gameplay_help_section> gameplay_help_init_text();
// The 0-based page shown and the number of pages.
int gameplay_help_current_page();
int gameplay_help_page_count();
// The page line under the title: "Page 1 of 9".
TQX_string gameplay_help_page_text();
