/*
 * Two default zoom factors, both 0.75, held as writable globals.
 */
#include "playerman/playercontrol.h"

float VIEWER_ZOOM_DEFAULT = 0.75f;
float COCKPIT_ZOOM_DEFAULT = 0.75f;

