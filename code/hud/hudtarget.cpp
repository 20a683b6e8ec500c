#include "hud/hudtarget.h"

#include "hud/hudmessage.h"
#include "ship/ship.h"

void hud_target_toggle_hidden_from_sensors()
{
	if (Ignore_List[Ship::Ship_Flags::Hidden_from_sensors]) {
		Ignore_List.remove(Ship::Ship_Flags::Hidden_from_sensors);
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", "Target hiding from sensors disabled");
	} else {
		Ignore_List.set(Ship::Ship_Flags::Hidden_from_sensors);
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", "Target hiding from sensors enabled");
	}
}
