#pragma once

// Script remote calls on the wire: the table of this machine's RPCs by hash, the sender of one
// call and the processor of received calls (packet type LUA).

#include "globalincs/pstypes.h"

#include <memory>

struct header;
struct lua_State;

namespace luacpp {
class LuaValue;
}
namespace scripting {
namespace api {
struct rpc_h_impl;
}
} // namespace scripting

enum class lua_net_reciever : ubyte { CLIENTS = 0, SERVER = 1, BOTH = 2 };
enum class lua_net_mode : ubyte { RELIABLE = 0, ORDERED = 1, UNRELIABLE = 2 };

// Registers an RPC under its hash after dropping the entries of RPCs that no longer exist; false
// when a live RPC already holds the hash.
bool add_rpc(std::weak_ptr<scripting::api::rpc_h_impl> rpc);
void clean_rpc_refs();

// Sends one call of the RPC whose hash is target: the server to every player, a client to the
// server. False when nothing was sent: no network game, the server addressing itself alone, or a
// value that cannot travel (logged).
bool send_lua_packet(const luacpp::LuaValue& value, ushort target, lua_net_mode mode, lua_net_reciever reciever);

// The processor of packet type LUA. A call is taken only from a player of the session (on a
// client, only from the server) and only when it is addressed to this machine's role; the server
// passes calls for the clients on to the other players.
void process_lua_packet(ubyte* data, header* hinfo, bool reliable);

// The value codec of the call packets, exposed for tests and benchmarks. The writer throws
// lua_net_exception for a value that cannot travel or does not fit; the reader throws it for
// bytes that do not form one value within length and pushes nothing then.
void lua_packet_write_value(lua_State* L, const luacpp::LuaValue& value, ubyte* data, int& size);
void lua_packet_read_value(lua_State* L, ubyte* data, int length, int& offset);

// Each player may make a few hundred calls a second; this forgets what they made.
void multi_lua_reset_call_budgets();

// Calls refused since start-up (wrong sender, wrong role, malformed), for diagnosis and tests.
extern int Multi_lua_refused_packets;
