#pragma once

// The gauge lists: one per ship class with its own HUD (ship_info::hud_enabled) and the default
// list, their lookup by name for mission formulas and scripts, and the built-in gauge numbers
// other modules name.

#include "globalincs/pstypes.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauge.h"
#include "hud/hudparse.h"

#define HUD_ETS_GAUGE 13
#define HUD_AUTO_TARGET 14
#define HUD_AUTO_SPEED 15
#define HUD_WEAPONS_GAUGE 16
#define HUD_CMEASURE_GAUGE 29

extern TQX_vector<TQX_polymorphic<HudGauge>> default_hud_gauges;
// The gauge list of a ship class (by index into Ship_info).
TQX_vector<TQX_polymorphic<HudGauge>>& hud_class_gauges(int ship_info_index);
// The list the player's gauges are in: the player ship class's own, else the default list.
TQX_vector<TQX_polymorphic<HudGauge>>& hud_player_gauges();
HudGauge* hud_get_custom_gauge(const char* name, bool check_all_gauges);
// Index into the default list of the gauge a legacy name or gauge type name stands for; -1 for none.
int hud_get_default_gauge_index(const char* name);
HudGauge* hud_get_gauge(const char* name, bool check_all_custom_gauges);
// The gauge's place in the list that holds it (the default list, else its ship class's); -1 for none.
int hud_gauge_list_index(const HudGauge* gauge);

// Sensor static shown whatever the sensors' state.
extern bool Sensor_static_forced;
