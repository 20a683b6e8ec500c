#include "globalincs/least_calls.h"
#include "network/multi.h"
#include "network/multiutil.h"
#include "object/object.h"

ushort multi_get_next_network_signature(int)
{
	return 0;
}

void multi_set_network_signature(ushort signature, int what_kind)
{
	least_calls::notef("multi_set_network_signature %u %d", static_cast<unsigned>(signature), what_kind);
}

// The used list first: a number reused while its old object is still on its way out names the
// object that is in play.
object* multi_get_network_object(ushort net_signature)
{
	if (net_signature == 0) {
		return nullptr;
	}
	for (object* list : {&obj_used_list, &obj_create_list}) {
		for (object* objp = GET_FIRST(list); objp != END_OF_LIST(list); objp = GET_NEXT(objp)) {
			if (objp->net_signature == net_signature) {
				return objp;
			}
		}
	}
	return nullptr;
}
