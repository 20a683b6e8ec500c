/*
 * Keeps one shared list of shield icon file names, matched without regard to case, so ship classes
 * naming the same icon store the same position.
 */
#include <cstring>

#include "globalincs/pstypes.h"
#include "globalincs/vmallocator.h"
#include "hud/hud.h"
#include "ship/ship.h"

TQX_vector<TQX_string> Hud_shield_filenames;

void hud_shield_assign_info(ship_info* sip, const char* filename)
{
	for (size_t i = 0; i < Hud_shield_filenames.size(); ++i) {
		if (!stricmp(Hud_shield_filenames[i].c_str(), filename)) {
			sip->shield_icon_index = static_cast<ubyte>(i);
			return;
		}
	}
	sip->shield_icon_index = static_cast<ubyte>(Hud_shield_filenames.size());
	Hud_shield_filenames.emplace_back(filename);
}
