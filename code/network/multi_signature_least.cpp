#include "globalincs/least_calls.h"
#include "network/multi.h"

ushort multi_get_next_network_signature(int)
{
	return 0;
}

void multi_set_network_signature(ushort signature, int what_kind)
{
	least_calls::notef("multi_set_network_signature %u %d", static_cast<unsigned>(signature), what_kind);
}
