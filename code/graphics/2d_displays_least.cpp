#include "graphics/2d.h"

// Least version until the graphics core lands: no display is reported.
TQX_vector<display_information> gr_enumerate_displays()
{
	return {};
}
