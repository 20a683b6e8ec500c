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

void hud_set_wingman_status_dead(int, int) { LEAST_CALL(); }
void hud_set_wingman_status_departed(int, int) { LEAST_CALL(); }
void hud_set_wingman_status_none(int, int) { LEAST_CALL(); }


// ---- Reticle, shields, comm menu, wingmen, navigation, observer ---------------------------------

void hud_init_wingman_status_gauge() {}
void hud_wingman_status_update() {}

// ---- Escort, damage, support and status gauges --------------------------------------------------

