#pragma once

// The mission language's variable table as far as the table readers use it: "@name" values name a
// mission variable. The mission language core fills the table; until it does, no variable exists.

#include "globalincs/pstypes.h"

#define MAX_SEXP_VARIABLES 250

#define SEXP_VARIABLE_NUMBER (1 << 4)
#define SEXP_VARIABLE_SET (1 << 8)

#define TOKEN_LENGTH 32

struct sexp_variable {
	int type = 0;
	char text[TOKEN_LENGTH] = {};
	char variable_name[TOKEN_LENGTH] = {};
};

extern sexp_variable Sexp_variables[MAX_SEXP_VARIABLES];

int get_index_sexp_variable_name(const char* text);
int get_index_sexp_variable_name(const TQX_string& text);

void sexp_startup();
void sexp_shutdown();
// Writes the mission-language reference as HTML.
bool output_sexps(const char* filepath);

// The mission language's switch of the HUD warp-out display.
extern int Sexp_hud_display_warpout;
