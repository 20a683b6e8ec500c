/*
 * Builds no colours and reports every team colour as undefined.
 */
#include "globalincs/alphacolors.h"

void alpha_colors_init() {}

bool team_color_exists(const char*)
{
	return false;
}
