/*
 * Notes each flush by name and leaves the entries in sent_ untouched.
 */
#include "network/multi_sexp.h"

#include "globalincs/least_calls.h"

void sexp_network_packet::sexp_flush_packet()
{
	least_calls::note("sexp_flush_packet");
}
