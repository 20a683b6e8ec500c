#include "mission/missioncampaign.h"

#include "globalincs/least_calls.h"

int Campaign_ending_via_supernova = 0;

void mission_campaign_store_variables(int, bool) { LEAST_CALL(); }
void mission_campaign_store_containers(int, bool) { LEAST_CALL(); }
void mission_campaign_previous_mission() { LEAST_CALL(); }
