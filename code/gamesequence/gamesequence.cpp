#include "gamesequence/gamesequence.h"

#include <deque>

namespace {
std::deque<int> Pending_events;
}

void gameseq_post_event(int event)
{
	Pending_events.push_back(event);
}

int gameseq_get_state(int)
{
	return GS_STATE_INVALID;
}

int gameseq_get_state_idx(int)
{
	return -1;
}

int gameseq_get_state_instance_id(int)
{
	return 0;
}

int gameseq_get_pending_event()
{
	if (Pending_events.empty()) {
		return -1;
	}
	int event = Pending_events.front();
	Pending_events.pop_front();
	return event;
}
