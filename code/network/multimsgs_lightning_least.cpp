/*
 * Notes the bolt type of a lightning call; both vectors go unread.
 */
#include "globalincs/least_calls.h"
#include "network/multimsgs.h"

void send_lightning_packet(int bolt_type, const vec3d*, const vec3d*)
{
	least_calls::notef("send_lightning_packet %d", bolt_type);
}
