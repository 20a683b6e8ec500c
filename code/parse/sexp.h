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
// Closes music started by mission operators.
void sexp_music_close();

// The field of view a mission operator set; 0 or less: none.
extern float Sexp_fov;

// ---- Formula nodes ----------------------------------------------------------------------------

#define SEXP_ATOM_LIST 0
#define SEXP_ATOM_OPERATOR 1

// Node values beside 1 (true) and 0 (false).
#define SEXP_TRUE 1
#define SEXP_FALSE 0
#define SEXP_KNOWN_TRUE (-32767)
#define SEXP_KNOWN_FALSE (-32766)
#define SEXP_NAN (-32765)
#define SEXP_NAN_FOREVER (-32764)
#define SEXP_CANT_EVAL (-32763)

// One node of the formula pool; first and rest link lists, -1 ends them.
struct sexp_node {
	char text[TOKEN_LENGTH] = {};
	int subtype = SEXP_ATOM_LIST;
	int first = -1;
	int rest = -1;
	int value = SEXP_FALSE;
};

extern TQX_vector<sexp_node> Sexp_nodes;

// The mission language's switch of the HUD warp-out display.
extern int Sexp_hud_display_warpout;
