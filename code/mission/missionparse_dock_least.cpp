/*
 * Appends each docked object together with its parent to a shared list.
 */
#include "mission/missionparse.h"

TQX_vector<std::pair<p_object*, p_object*>> Parse_docked_pairs;

void parse_dock_one_docked_object(p_object* pobjp, p_object* parent_pobjp)
{
	Parse_docked_pairs.emplace_back(pobjp, parent_pobjp);
}
