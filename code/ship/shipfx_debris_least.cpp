#include "globalincs/least_calls.h"
#include "ship/shipfx.h"

// Until the ship effects land, debris flies at the speed its creation gave it.
void shipfx_debris_limit_speed(const debris*, const ship*)
{
	LEAST_CALL();
}
