/*
 * Sets up no prop classes: both name lookups find nothing, while the id lookup still checks the
 * slots.
 */
#include "prop/prop.h"

void prop_init() {}

int prop_info_lookup(const char*)
{
	return -1;
}

int prop_name_lookup(const char*)
{
	return -1;
}

prop* prop_id_lookup(int index)
{
	if (index < 0 || index >= static_cast<int>(Props.size()) || !Props[index]) {
		return nullptr;
	}
	return &*Props[index];
}
