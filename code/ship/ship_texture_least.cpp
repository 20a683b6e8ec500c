// Least form of a live ship's texture replacement until the ship appearance code lands: the
// ship's model instance takes the replacement.

#include "globalincs/least_calls.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "ship/ship.h"

void ship_replace_active_texture(int shipnum, const char* old_name, const char* new_name)
{
	LEAST_CALL();
	if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].model_instance_num < 0) {
		return;
	}
	modelinstance_replace_active_texture(model_get_instance(Ships[shipnum].model_instance_num), old_name, new_name);
}
