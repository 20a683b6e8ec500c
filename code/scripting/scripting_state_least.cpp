/*
 * Notes each scripting state call by name and draws nothing; frames that read keys get a name of
 * their own.
 */
#include "scripting/scripting_state.h"
#include "globalincs/least_calls.h"

void scripting_state_init() { least_calls::note("scripting_state_init"); }
void scripting_state_do_frame(float, bool read_keys)
{
	least_calls::note(read_keys ? "scripting_state_do_frame keys" : "scripting_state_do_frame");
}
void scripting_state_close() { least_calls::note("scripting_state_close"); }
