#include "mission/missioncampaign.h"

void mission_campaign_init() {}
void mission_campaign_clear() {}
