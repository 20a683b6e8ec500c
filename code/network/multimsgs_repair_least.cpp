/*
 * Notes the code of a repair message and ignores both objects.
 */
#include "network/multimsgs.h"

#include "globalincs/least_calls.h"

void multi_maybe_send_repair_info(object*, object*, int code)
{
	least_calls::notef("multi_maybe_send_repair_info %d", code);
}
