#include "network/multi_signature.h"

#include "network/multi.h"
#include "network/multiutil.h"
#include "object/object.h"

ushort Next_ship_signature = 1;
ushort Next_debris_signature = 8192;
ushort Next_asteroid_signature = 16384;
ushort Next_waypoint_signature = 28672;
ushort Next_non_perm_signature = 32768;

namespace {

struct sig_range {
	ushort* counter;
	ushort first;
	ushort wrap_at; // the counter goes back to first on reaching this
	ushort accept_max;
};

sig_range* range_of(int what_kind)
{
	static sig_range ranges[] = {
	    {&Next_ship_signature, 1, 8175, 8175},
	    {&Next_asteroid_signature, 16384, 28671, 28671},
	    {&Next_non_perm_signature, 32768, 65535, 65535},
	    {&Next_debris_signature, 8192, 16383, 16383},
	    {&Next_waypoint_signature, 28672, 32767, 32767},
	};
	// Kinds 1 ship, 2 asteroid, 3 non-permanent, 4 debris, 5 waypoint.
	return what_kind >= 1 && what_kind <= 5 ? &ranges[what_kind - 1] : nullptr;
}

} // namespace

ushort multi_assign_network_signature(int what_kind)
{
	sig_range* r = range_of(what_kind);
	if (r == nullptr) {
		Assertion(false, "multi_assign_network_signature was passed an invalid index.");
		return 0;
	}
	if (*r->counter < r->first) {
		*r->counter = r->first;
	}
	const ushort sig = (*r->counter)++;
	if (*r->counter >= r->wrap_at || *r->counter < r->first) {
		*r->counter = r->first;
	}
	return sig;
}

ushort multi_get_next_network_signature(int what_kind)
{
	sig_range* r = range_of(what_kind);
	if (r == nullptr) {
		return 0;
	}
	if (*r->counter < r->first) {
		*r->counter = r->first;
	}
	return *r->counter;
}

// Values often come from the server's packets, so a bad one is logged and dropped, not asserted.
void multi_set_network_signature(ushort signature, int what_kind)
{
	sig_range* r = range_of(what_kind);
	if (signature == 0) {
		nprintf(("Network", "Invalid net signature of 0 requested in multi_set_network_signature().\n"));
		return;
	}
	if (r == nullptr) {
		nprintf(("Network", "Invalid net signature type of value %d requested in multi_set_network_signature().\n",
		         what_kind));
		return;
	}
	if (what_kind == MULTI_SIG_NON_PERMANENT) {
		*r->counter = signature >= 32768 ? signature : static_cast<ushort>(signature + 32768);
		return;
	}
	if (signature < r->first || signature > r->accept_max) {
		nprintf(("Network", "Net signature %u is outside the range of kind %d\n", static_cast<unsigned>(signature),
		         what_kind));
		return;
	}
	*r->counter = signature;
}

namespace {

object* find_in(object* list, ushort net_signature)
{
	for (object* objp = GET_FIRST(list); objp != END_OF_LIST(list); objp = GET_NEXT(objp)) {
		if (objp->net_signature == net_signature) {
			return objp;
		}
	}
	return nullptr;
}

// Where each number was last found, so that a lookup does not walk the whole pool. An entry is
// only a hint: it is used while its object still carries the number.
struct signature_hint {
	short objnum = -1;
	bool in_used_list = false;
};
signature_hint Signature_hints[65536];

object* remember(ushort net_signature, object* objp, bool in_used_list)
{
	if (objp != nullptr) {
		Signature_hints[net_signature] = {static_cast<short>(objp - Objects), in_used_list};
	}
	return objp;
}

} // namespace

// The used list first: a number reused while its old object is still on its way out names the
// object that is in play.
object* multi_get_network_object(ushort net_signature)
{
	if (net_signature == 0) {
		return nullptr;
	}
	const signature_hint hint = Signature_hints[net_signature];
	if (hint.objnum >= 0) {
		object* objp = &Objects[hint.objnum];
		if (objp->type != OBJ_NONE && objp->net_signature == net_signature) {
			if (hint.in_used_list) {
				return objp;
			}
			// Found among the just created: one in play with the same number still goes first.
			if (object* used = find_in(&obj_used_list, net_signature)) {
				return remember(net_signature, used, true);
			}
			return objp;
		}
	}
	if (object* used = find_in(&obj_used_list, net_signature)) {
		return remember(net_signature, used, true);
	}
	return remember(net_signature, find_in(&obj_create_list, net_signature), false);
}
