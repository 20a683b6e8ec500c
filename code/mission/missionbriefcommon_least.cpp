/*
 * Holds the briefing colours and the voice switch, on from the start, fills the colours as HUD
 * alpha colours, and leaves icon setup empty.
 */
#include "mission/missionbriefcommon.h"
#include "globalincs/least_calls.h"
#include "graphics/2d.h"

color Brief_color_green;
color Brief_color_red;
color Brief_color_legacy_neutral;
bool Briefing_voice_enabled = true;

void brief_icons_init() {}
void mission_brief_common_init()
{
	LEAST_CALL();
	gr_init_alphacolor(&Brief_color_green, 50, 100, 50, 255, AC_TYPE_HUD);
	gr_init_alphacolor(&Brief_color_red, 140, 20, 20, 255, AC_TYPE_HUD);
	gr_init_alphacolor(&Brief_color_legacy_neutral, 255, 0, 0, 255, AC_TYPE_HUD);
}
