/*
 * Keeps the tracker logged out with empty login values and id -1, fails table validation and only
 * notes match-code queries.
 */
#include "network/multi_kvn.h"

#include "globalincs/least_calls.h"

char Multi_tracker_login[MULTI_TRACKER_STRING_LEN + 1] = "";
char Multi_tracker_passwd[MULTI_TRACKER_STRING_LEN + 1] = "";
char Multi_tracker_squad_name[MULTI_TRACKER_STRING_LEN + 1] = "";
int Multi_tracker_id = -1;

bool multi_vt_tracker_validate_game_data()
{
	return false;
}

void multi_wl_std_query(const char*)
{
	least_calls::note("multi_wl_std_query");
}
