/*
 * Supplies a play that shows nothing and reports no movie played.
 */
#include "cutscene/movie.h"

namespace movie {
bool play(const char*, bool)
{
	return false;
}
} // namespace movie
