#include "globalincs/least_calls.h"
#include "scripting/scripting.h"

bool script_state::EvalString(const char*, const char*)
{
	LEAST_CALL();
	return false;
}

bool script_state::EvalStringWithReturn(const char*, const char*, void*)
{
	LEAST_CALL();
	return false;
}
