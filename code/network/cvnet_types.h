#pragma once

// The address record and sizes the game records hold, without the socket headers.

#include "globalincs/pstypes.h"

// 16 address bytes (IPv4 peers as ::ffff:a.b.c.d; all zero: none), the port in host order.
struct net_addr {
	ubyte addr[16];
	ushort port;
	ubyte __pad[2];
};
static_assert(sizeof(net_addr) == 20, "net_addr is stored in records and copied into packets");

#define CVNET_DEFAULT_PORT 7808
// The largest packet, outgoing buffer and reliable block.
constexpr int MAX_PACKET_SIZE = 1221;

// A reliable connection id, 1 to 39; all ones for none.
using CVNET_SOCKET_RELIABLE = uint;
