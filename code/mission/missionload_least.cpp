/*
 * Gives the mission loading functions fixed results: loading and reading mission info fail, and
 * the parse steps do nothing.
 */
#include "mission/missionload.h"

int get_mission_info(const char*, mission*)
{
	return -1;
}
bool mission_load(const char*)
{
	return false;
}
void mission_parse_eval_stuff() {}
void mission_parse_fixup_players() {}
