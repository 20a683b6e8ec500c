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

// ---- Escort, damage, support and status gauges --------------------------------------------------

