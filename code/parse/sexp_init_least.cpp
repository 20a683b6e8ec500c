#include "parse/sexp.h"

// Least version until the operator help lands: no list is written.
bool output_sexps(const char*)
{
	return false;
}
int Sexp_hud_display_warpout = 0;
