#include "gamesequence/gamesequence.h"

#include <cstddef>
#include <deque>
#include <vector>

// Least version of the game-state machine: a stack of states with instance numbers; posted
// events are only queued.

namespace {
std::deque<int> Pending_events;

struct state_entry {
	int state;
	int instance_id;
};
std::vector<state_entry> State_stack;
int Next_instance_id = 1;
} // namespace

void gameseq_post_event(int event)
{
	Pending_events.push_back(event);
}

int gameseq_get_state(int depth)
{
	if (depth < 0 || static_cast<std::size_t>(depth) >= State_stack.size()) {
		return GS_STATE_INVALID;
	}
	return State_stack[State_stack.size() - 1 - depth].state;
}

int gameseq_get_state_idx(int state)
{
	for (std::size_t i = 0; i < State_stack.size(); ++i) {
		if (State_stack[i].state == state) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int gameseq_get_state_instance_id(int depth)
{
	if (depth < 0 || static_cast<std::size_t>(depth) >= State_stack.size()) {
		return 0;
	}
	return State_stack[State_stack.size() - 1 - depth].instance_id;
}

void gameseq_set_state(int new_state)
{
	if (State_stack.empty()) {
		State_stack.push_back({new_state, Next_instance_id++});
	} else {
		State_stack.back() = {new_state, Next_instance_id++};
	}
}

void gameseq_push_state(int new_state)
{
	State_stack.push_back({new_state, Next_instance_id++});
}

void gameseq_pop_state()
{
	if (!State_stack.empty()) {
		State_stack.pop_back();
	}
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
