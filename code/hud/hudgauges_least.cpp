// Least version of the gauge classes not built yet (see hudgauges_least.h).
#include "hud/hudgauges_least.h"

HudGaugeLeast::HudGaugeLeast(int gauge_object, int gauge_config, int disabled_views, bool message, bool anchored)
    : HudGauge(gauge_object, gauge_config, false, message, disabled_views, 255, 255, 255), anchored(anchored)
{
}

void HudGaugeLeast::initSlew(bool slew)
{
	if (!anchored) {
		HudGauge::initSlew(slew);
	}
}
