#include "globalincs/least_calls.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "menuui/mainhall.h"
#include "mission/missioncampaign.h"

// A headless run has nobody to pick the next thing from the hall: a benchmark is over when it gets
// here; a non-interactive run goes on with its campaign through the ready room, or quits.
void main_hall_do(float)
{
	if (Cmdline_benchmark_mode) {
		gameseq_post_event(GS_EVENT_QUIT_GAME);
	} else if (Cmdline_noninteractive) {
		gameseq_post_event(Campaign.num_missions > 0 ? GS_EVENT_NEW_CAMPAIGN : GS_EVENT_QUIT_GAME);
	}
}
void main_hall_pause() {}
void main_hall_unpause() {}
void main_hall_start_ambient() {}
void main_hall_stop_ambient() {}
void main_hall_start_music() {}
void main_hall_stop_music(bool) {}
bool main_hall_allows_fish()
{
	return false;
}
void main_hall_start_fishies() {}
bool main_hall_allows_headz()
{
	return false;
}
void main_hall_set_door_headz(bool) {}
void main_hall_campaign_cheat() { LEAST_CALL(); }
