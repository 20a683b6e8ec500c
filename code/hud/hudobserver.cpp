// The observer HUD: a copy of the player's last ship and AI keeps the HUD working after the player
// has become an observer, with only the gauges an observer has use for.

#include <cstring>

#include "hud/hudobserver.h"

#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudtarget.h"

ship Hud_obs_ship;
ai_info Hud_obs_ai;

void hud_observer_init(ship* shipp, ai_info* aip)
{
	Hud_obs_ai = *aip;

	Hud_obs_ship.clear();
	strncpy(Hud_obs_ship.ship_name, shipp->ship_name, sizeof(Hud_obs_ship.ship_name) - 1);
	Hud_obs_ship.ship_name[sizeof(Hud_obs_ship.ship_name) - 1] = '\0';
	Hud_obs_ship.display_name = shipp->display_name;
	Hud_obs_ship.team = shipp->team;
	Hud_obs_ship.ai_index = shipp->ai_index;
	Hud_obs_ship.flags = shipp->flags;
	Hud_obs_ship.ship_info_index = shipp->ship_info_index;
	Hud_obs_ship.objnum = shipp->objnum;
	Hud_obs_ship.wingnum = shipp->wingnum;
	Hud_obs_ship.alt_type_index = shipp->alt_type_index;
	Hud_obs_ship.callsign_index = shipp->callsign_index;
	Hud_obs_ship.ship_max_shield_strength = shipp->ship_max_shield_strength;
	Hud_obs_ship.ship_max_hull_strength = shipp->ship_max_hull_strength;
	Hud_obs_ship.weapons = shipp->weapons;

	HUD_config.is_observer = true;
	HUD_config.show_flags_map.clear();
	HUD_config.popup_flags_map.clear();
	for (const TQX_string& id : observer_visible_gauges) {
		HUD_config.set_gauge_visibility(id, true);
	}

	hud_init_target_static();
}

void hud_obs_render_player(int, net_player*) {}
