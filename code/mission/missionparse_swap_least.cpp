// Least form of the parse object class swap until loadout assignment lands: the class changes and
// the hull and shield maximums keep their ratio to the class values; weapon banks are not fitted.

#include "globalincs/least_calls.h"
#include "mission/missionparse.h"
#include "ship/ship.h"

void swap_parse_object(p_object* p_obj, int new_ship_class)
{
	LEAST_CALL();
	if (p_obj == nullptr || new_ship_class < 0 || new_ship_class >= static_cast<int>(Ship_info.size()) ||
	    p_obj->ship_class < 0 || p_obj->ship_class >= static_cast<int>(Ship_info.size())) {
		return;
	}
	const ship_info& old_sip = Ship_info[static_cast<size_t>(p_obj->ship_class)];
	const ship_info& new_sip = Ship_info[static_cast<size_t>(new_ship_class)];
	p_obj->ship_class = new_ship_class;
	if (old_sip.max_hull_strength > 0.0f) {
		p_obj->ship_max_hull_strength = new_sip.max_hull_strength * (p_obj->ship_max_hull_strength / old_sip.max_hull_strength);
	}
	if (p_obj->ship_max_shield_strength != old_sip.max_shield_strength && p_obj->ship_max_shield_strength > 0.0f &&
	    old_sip.max_shield_strength > 0.0f && new_sip.max_shield_strength > 0.0f) {
		p_obj->ship_max_shield_strength =
		    new_sip.max_shield_strength * (p_obj->ship_max_shield_strength / old_sip.max_shield_strength);
	} else {
		p_obj->ship_max_shield_strength = new_sip.max_shield_strength;
	}
}
