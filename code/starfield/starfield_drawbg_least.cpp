#include "globalincs/least_calls.h"
#include "starfield/starfield.h"

void stars_draw_background()
{
	LEAST_CALL();
}
