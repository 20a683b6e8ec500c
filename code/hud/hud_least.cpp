// Least forms of what the HUD frame calls in HUD modules that are not built yet (targeting, the
// reticle, shields, comm menu, wingman status, escort list, damage and support gauges, status
// gauges, observer HUD).

#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "hud/hudparse.h"
#include "hud/hudtarget.h"

#include "globalincs/least_calls.h"
#include "parse/sexp.h"

// ---- Reticle, shields, comm menu, wingmen, navigation, observer ---------------------------------

void hud_draw_navigation() {}

void hud_observer_init(ship*, ai_info*)
{
	HUD_config.is_observer = true;
	HUD_config.show_flags_map.clear();
	HUD_config.popup_flags_map.clear();
	for (const TQX_string& id : observer_visible_gauges) {
		HUD_config.set_gauge_visibility(id, true);
	}
}

// ---- Escort, damage, support and status gauges --------------------------------------------------


// A scripted gauge drops its render function of the closing script state.
void hud_scripting_gauge_release(HudGauge*) {}
