#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "menuui/mainhall.h"

// A benchmark run has nobody to pick the next thing from the hall: reaching it means the run is over.
void main_hall_do(float)
{
	if (Cmdline_benchmark_mode) {
		gameseq_post_event(GS_EVENT_QUIT_GAME);
	}
}
void main_hall_pause() {}
void main_hall_unpause() {}
void main_hall_start_ambient() {}
void main_hall_stop_ambient() {}
void main_hall_start_music() {}
void main_hall_stop_music(bool) {}
