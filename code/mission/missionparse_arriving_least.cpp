#include "mission/missionparse.h"

// Set by the support-ship arrival once it lands; no support ship is on its way until then.
p_object* Arriving_support_ship = nullptr;
