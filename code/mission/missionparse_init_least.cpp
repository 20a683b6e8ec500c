/*
 * Defines mission_parse_close with an empty body, so calling it changes nothing.
 */
#include "mission/missionparse.h"

void mission_parse_close() {}
