#include "parse/sexp.h"

void sexp_startup() {}
void sexp_shutdown() {}
bool output_sexps(const char*)
{
	return false;
}
int Sexp_hud_display_warpout = 0;
