#include "decals/decals.h"
#include "render/call_log_least.h"

namespace decals {
void renderAll()
{
	least_calls::note("decals::renderAll");
}
} // namespace decals
