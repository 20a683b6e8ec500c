#pragma once

// Screens and services that are not built yet note each call here, so the shell's wiring of them
// can be checked before they exist. Nothing is noted unless a list is installed.

#include "globalincs/pstypes.h"

#include <utility>

namespace call_trace {

extern TQX_vector<TQX_string>* Calls;

inline void note(TQX_string call)
{
	if (Calls != nullptr) {
		Calls->push_back(std::move(call));
	}
}

} // namespace call_trace
