// The targeting frame until it lands: names and classes straight from the ship, the display list
// noted only, no weapon flashes.

#include <cstring>

#include "globalincs/least_calls.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "mission/missionparse.h"
#include "parse/sexp.h"
#include "object/object.h"
#include "ship/ship.h"

const char* hud_get_ship_callsign(const ship* shipp)
{
	// A null ship or one without a callsign yields an empty string rather than null, so
	// hud_stuff_ship_callsign can copy the result unconditionally.
	if (shipp == nullptr || shipp->callsign_index < 0) {
		return "";
	}
	return mission_parse_lookup_callsign_index(shipp->callsign_index);
}

const char* hud_get_ship_class(const ship* shipp)
{
	// Unlike the callsign lookup, this needs a real ship with a valid ship_info_index.
	return Ship_info[static_cast<size_t>(shipp->ship_info_index)].get_display_name();
}

void hud_stuff_ship_name(char* out, const ship* shipp)
{
	strcpy(out, shipp->get_display_name());
}

void hud_stuff_ship_class(char* out, const ship* shipp)
{
	strcpy(out, hud_get_ship_class(shipp));
}

void hud_stuff_ship_callsign(char* out, const ship* shipp)
{
	strcpy(out, hud_get_ship_callsign(shipp));
}

void hud_target_add_display_list(object* objp, const vertex*, const vec3d*, int, const color*, const char*, int flags)
{
	// A null object is noted as -1. Nothing is stored, so target_display_list does not change.
	least_calls::notef("hud_target_add_display_list %d %d", objp != nullptr ? OBJ_INDEX(objp) : -1, flags);
}

int Toggle_text_alpha = 160;

bool Sensor_static_forced = false;

void hud_init_targeting()
{
	// Only the hotkey sets and two flags have state to reset here; the empty functions below let
	// callers go through their usual steps without effect.
	hud_keyed_targets_clear();
	Sensor_static_forced = false;
	Sexp_hud_display_warpout = 0;
}
void hud_init_targeting_colors() {}
void hud_update_weapon_flash() {}
void hud_start_flash_weapon(int, bool) {}
void hud_target_clear_display_list() {}
void hud_show_targeting_gauges(float) {}
void hud_init_ballistic_index() {}
