#pragma once

// Least renderers draw nothing; they report the calls that reach them so the order of a frame
// can be watched until real drawing exists. No listener: the note costs a null test.

#include <functional>

#include "globalincs/pstypes.h"

namespace least_calls {

extern std::function<void(const TQX_string&)> Listener;

inline void note(const char* name)
{
	if (Listener) {
		Listener(name);
	}
}

void notef(const char* format, ...);

} // namespace least_calls
