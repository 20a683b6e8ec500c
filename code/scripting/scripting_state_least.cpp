#include "scripting/scripting_state.h"
#include "utils/call_trace.h"

void scripting_state_init() { call_trace::note("scripting_state_init"); }
void scripting_state_do_frame(float, bool read_keys)
{
	call_trace::note(read_keys ? "scripting_state_do_frame keys" : "scripting_state_do_frame");
}
void scripting_state_close() { call_trace::note("scripting_state_close"); }
