#include "scripting/api/objs/net_bounds.h"

#include "scripting/ade_api.h"

#include <climits>

namespace scripting {
namespace api {

namespace {
// Outside a decode no packet is known: nothing may be read.
int Packet_end = -1;
} // namespace

net_packet_scope::net_packet_scope(int length) : m_saved(Packet_end)
{
	Packet_end = length;
}

net_packet_scope::~net_packet_scope()
{
	Packet_end = m_saved;
}

void net_require(int offset, int count)
{
	if (offset < 0 || count < 0 || Packet_end < 0 || offset > Packet_end || Packet_end - offset < count) {
		throw lua_net_exception("Lua Network packet with Userdata is too short.");
	}
}

} // namespace api
} // namespace scripting
