#include "ship/shipfx.h"

#include "globalincs/pstypes.h"

void shipfx_warpin_start(object*)
{
	nprintf(("Warp", "Warp-in effect requested\n"));
}

void shipfx_warpout_start(object*)
{
	nprintf(("Warp", "Warp-out effect requested\n"));
}
