// Script remote calls on the wire.
//
// A call packet: LUA, target hash (2), recipient (1), mode (1), the calling player's id (2), the
// caller's order stamp (4), the value's length (2), the value. The value is a tagged tree of nil,
// booleans, numbers, strings, tables and script objects; objects travel through their own
// type's network form. Everything in a received packet is a peer's word, except what the
// connection says: the sender of a call that reaches the server is the player of the connection,
// never the id in the body.

#include "network/multi_lua.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <map>

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "network/log_limiter.h"
#include "network/multi.h"
#include "network/multi_packets.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/rpc.h"
#include "scripting/lua/LuaException.h"
#include "scripting/scripting.h"

// Counts refused packets even when the log limiter holds back the message.
int Multi_lua_refused_packets = 0;

namespace {

using scripting::api::rpc_h_impl;

// Weak references: the list does not keep an RPC alive, and one whose owner has gone is passed
// over by find_rpc and dropped at the next add_rpc.
TQX_vector<std::weak_ptr<rpc_h_impl>> Rpcs;

log_limiter Lua_log;

// These numbers travel in the packet, so changing one breaks the exchange with peers that still
// use the old value.
enum value_tag : ubyte {
	TAG_NIL = 0,
	TAG_FALSE = 1,
	TAG_TRUE = 2,
	TAG_NUMBER = 3,
	TAG_STRING = 4,
	TAG_TABLE = 5,
	TAG_USERDATA = 6,
};

// Nested tables deeper than this are refused both ways: a peer must not exhaust the C stack.
constexpr int MAX_VALUE_DEPTH = 16;

constexpr int CALL_HEADER_SIZE = 1 + 2 + 1 + 1 + 2 + 4 + 2;

// Order stamps of ORDERED calls: the sender's per RPC, and the last one taken per caller and RPC.
std::map<ushort, uint> Next_order_stamp;
// Keyed by the caller's id in the upper 16 bits and the RPC hash in the lower 16.
std::map<uint, uint> Last_order_taken;

// Calls taken from one player in one second; a peer past it is flooding and its calls are dropped
// unread until the next second.
constexpr int MAX_CALLS_PER_SECOND = 300;
struct call_budget {
	time_t second = 0;
	int calls = 0;
};
call_budget Budgets[MAX_PLAYERS];

// np must point into Net_players, because its distance from the array's start picks the budget.
// The count starts again whenever the clock's second changes, so call 300 within a second passes
// and call 301 does not.
bool within_budget(const net_player* np)
{
	call_budget& b = Budgets[np - Net_players];
	const time_t now = std::time(nullptr);
	if (now != b.second) {
		b.second = now;
		b.calls = 0;
	}
	return ++b.calls <= MAX_CALLS_PER_SECOND;
}

// Called before bytes are written, so a value that is too large ends in an exception instead of a
// write past the packet buffer.
void need_room(int size, int count)
{
	if (size < 0 || count < 0 || size + count > MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
}

void put_u16(ubyte* data, int& size, ushort v)
{
	need_room(size, 2);
	data[size] = static_cast<ubyte>(v & 0xFF);
	data[size + 1] = static_cast<ubyte>(v >> 8);
	size += 2;
}

ushort get_u16(const ubyte* data, int length, int& offset)
{
	// Comparing the bytes left, rather than offset + 2, also refuses an offset already past the
	// end. The low byte comes first: 0x34 0x12 reads as 0x1234.
	if (offset < 0 || length - offset < 2) {
		throw lua_net_exception("Lua Network packet is too short.");
	}
	const ushort v = static_cast<ushort>(data[offset] | (data[offset + 1] << 8));
	offset += 2;
	return v;
}

void write_value(lua_State* L, int index, ubyte* data, int& size, int depth);

// index must be an absolute stack position, since the pushes below would shift what a negative one
// refers to; write_value converts it before calling.
void write_table(lua_State* L, int index, ubyte* data, int& size, int depth)
{
	if (depth >= MAX_VALUE_DEPTH) {
		throw lua_net_exception("Tables nested too deeply to send.");
	}
	need_room(size, 3);
	data[size++] = TAG_TABLE;
	// The number of pairs is known only after the walk, so two bytes are reserved here and filled
	// in at the end.
	const int count_at = size;
	size += 2;
	int pairs = 0;
	luaL_checkstack(L, 3, "Lua Stack Overflow!");
	lua_pushnil(L);
	const int key = lua_gettop(L);
	try {
		// lua_next takes the key from the top and pushes the next key and its value, so they sit
		// at key and key + 1 in each round. Popping just the value leaves the key for the next
		// step.
		while (lua_next(L, index) != 0) {
			// Writing a key must not convert it in place, or lua_next would lose its position.
			// write_value calls lua_tolstring only on real strings and reads numbers with
			// lua_tonumber, so the key stays as it was.
			write_value(L, key, data, size, depth + 1);
			write_value(L, key + 1, data, size, depth + 1);
			lua_pop(L, 1);
			++pairs;
		}
	} catch (...) {
		lua_settop(L, key - 1);
		throw;
	}
	data[count_at] = static_cast<ubyte>(pairs & 0xFF);
	data[count_at + 1] = static_cast<ubyte>(pairs >> 8);
}

// known: the value at index when the caller already holds it, which spares a new reference.
void write_userdata(lua_State* L, int index, ubyte* data, int& size, const luacpp::LuaValue* known = nullptr)
{
	size_t idx = scripting::ADE_NO_INDEX;
	if (lua_getmetatable(L, index) != 0) {
		lua_pushliteral(L, "__adeid");
		lua_rawget(L, -2);
		// A negative __adeid turns into a huge size_t here and is then refused by the range check
		// against the manager's entries.
		if (lua_type(L, -1) == LUA_TNUMBER) {
			idx = static_cast<size_t>(lua_tointeger(L, -1));
		}
		lua_pop(L, 2);
	}
	auto* manager = scripting::ade_manager::getInstance();
	// The index travels in two bytes and the entry's size in one, hence the limits of 0xFFFF here
	// and 0xFF below.
	if (idx >= manager->getNumEntries() || idx > 0xFFFF) {
		throw lua_net_exception("Cannot serialize a userdata value that is no script object.");
	}
	const scripting::ade_table_entry& entry = manager->getEntry(idx);
	if (entry.Serializer == nullptr || entry.Size > 0xFF) {
		throw lua_net_exception("Cannot serialize data of given userdata type to network");
	}
	need_room(size, 4);
	data[size++] = TAG_USERDATA;
	data[size++] = static_cast<ubyte>(idx & 0xFF);
	data[size++] = static_cast<ubyte>(idx >> 8);
	data[size++] = static_cast<ubyte>(entry.Size);
	if (known != nullptr) {
		entry.Serializer(L, entry, *known, data, size);
	} else {
		entry.Serializer(L, entry, luacpp::LuaValue::fromStack(L, index), data, size);
	}
	// The types' writers stop one byte short of the whole buffer; so does every other field.
	need_room(size, 0);
}

void write_value(lua_State* L, int index, ubyte* data, int& size, int depth)
{
	if (index < 0) {
		// With 5 values on the stack, -1 becomes 5 - 1 + 1 = 5, which still names the same value
		// after more are pushed.
		index = lua_gettop(L) + index + 1;
	}
	switch (lua_type(L, index)) {
	case LUA_TNIL:
	case LUA_TNONE:
		need_room(size, 1);
		data[size++] = TAG_NIL;
		break;
	case LUA_TBOOLEAN:
		need_room(size, 1);
		data[size++] = lua_toboolean(L, index) ? TAG_TRUE : TAG_FALSE;
		break;
	case LUA_TNUMBER: {
		need_room(size, 9);
		data[size++] = TAG_NUMBER;
		const double v = lua_tonumber(L, index);
		// The eight bytes are copied as they lie in memory, so both machines must store doubles
		// alike.
		std::memcpy(data + size, &v, 8);
		size += 8;
		break;
	}
	case LUA_TSTRING: {
		size_t len = 0;
		const char* s = lua_tolstring(L, index, &len);
		need_room(size, 3);
		// Tested before the length is narrowed to 16 bits: 65541 would otherwise be sent as 5.
		if (len > static_cast<size_t>(MAX_PACKET_SIZE)) {
			throw lua_net_exception("Tried to add too much data to a lua packet.");
		}
		data[size++] = TAG_STRING;
		put_u16(data, size, static_cast<ushort>(len));
		need_room(size, static_cast<int>(len));
		std::memcpy(data + size, s, len);
		size += static_cast<int>(len);
		break;
	}
	case LUA_TTABLE:
		write_table(L, index, data, size, depth);
		break;
	case LUA_TUSERDATA:
		write_userdata(L, index, data, size);
		break;
	default:
		throw lua_net_exception("Cannot serialize functions, threads or light userdata to network");
	}
}

// Pushes the decoded value and moves offset past it. On malformed input it throws, and the callers
// put the stack back to its earlier height.
void read_value(lua_State* L, ubyte* data, int length, int& offset, int depth)
{
	if (offset < 0 || offset >= length) {
		throw lua_net_exception("Lua Network packet is too short.");
	}
	luaL_checkstack(L, 4, "Lua Stack Overflow!");
	const ubyte tag = data[offset++];
	switch (tag) {
	case TAG_NIL:
		lua_pushnil(L);
		break;
	case TAG_FALSE:
	case TAG_TRUE:
		lua_pushboolean(L, tag == TAG_TRUE);
		break;
	case TAG_NUMBER: {
		if (length - offset < 8) {
			throw lua_net_exception("Lua Network packet is too short.");
		}
		double v = 0.0;
		std::memcpy(&v, data + offset, 8);
		offset += 8;
		lua_pushnumber(L, v);
		break;
	}
	case TAG_STRING: {
		const int len = get_u16(data, length, offset);
		if (length - offset < len) {
			throw lua_net_exception("Lua Network packet is too short.");
		}
		lua_pushlstring(L, reinterpret_cast<const char*>(data + offset), static_cast<size_t>(len));
		offset += len;
		break;
	}
	case TAG_TABLE: {
		if (depth >= MAX_VALUE_DEPTH) {
			throw lua_net_exception("Lua Network packet nests tables too deeply.");
		}
		const int pairs = get_u16(data, length, offset);
		// Each pair takes two bytes at least: a count past the packet is refused before any work.
		if ((length - offset) / 2 < pairs) {
			throw lua_net_exception("Lua Network packet is too short.");
		}
		// The table is sized from the peer's count, which the check above has already held to half
		// the bytes left.
		lua_createtable(L, 0, pairs);
		const int table = lua_gettop(L);
		try {
			for (int i = 0; i < pairs; ++i) {
				read_value(L, data, length, offset, depth + 1);
				const int key_type = lua_type(L, -1);
				// Lua raises its own error for a nil or NaN key in lua_rawset; throwing first
				// keeps this an ordinary decoding failure that process_lua_packet catches.
				if (key_type == LUA_TNIL || (key_type == LUA_TNUMBER && std::isnan(lua_tonumber(L, -1)))) {
					throw lua_net_exception("Lua Network packet holds a table key that cannot be one.");
				}
				read_value(L, data, length, offset, depth + 1);
				// Takes key and value off the stack, leaving the table on top for the next pair. A
				// repeated key replaces the earlier value.
				lua_rawset(L, table);
			}
		} catch (...) {
			lua_settop(L, table - 1);
			throw;
		}
		break;
	}
	case TAG_USERDATA:
		scripting::ade_net_read_userdata(L, data, length, offset);
		break;
	default:
		throw lua_net_exception("Lua Network packet holds a value of unknown kind.");
	}
}

// Gives a shared reference, so the RPC cannot vanish while the caller is still using it.
std::shared_ptr<rpc_h_impl> find_rpc(ushort hash)
{
	for (const auto& weak : Rpcs) {
		if (auto rpc = weak.lock(); rpc != nullptr && rpc->hash == hash) {
			return rpc;
		}
	}
	return nullptr;
}

void refuse(const char* why, int type_of_log = 0)
{
	++Multi_lua_refused_packets;
	if (Lua_log.allow()) {
		if (type_of_log == 0) {
			nprintf(("Network", "Refusing a script call: %s\n", why));
		} else {
			mprintf(("%s", why));
		}
	}
}

// Tells whether this machine runs the call itself; passing it on to clients is decided separately
// in process_lua_packet.
bool role_takes(lua_net_reciever r)
{
	if (MULTIPLAYER_MASTER) {
		return r == lua_net_reciever::SERVER || r == lua_net_reciever::BOTH;
	}
	return r == lua_net_reciever::CLIENTS || r == lua_net_reciever::BOTH;
}

// The player the connection names, when it is one of this session's: on a client only the server.
net_player* session_sender(const header* hinfo)
{
	if (!(Game_mode & GM_MULTIPLAYER) || hinfo == nullptr) {
		return nullptr;
	}
	// The id in the header only proposes a slot. The player there must be connected and not this
	// machine, and the packet's address must match the one held for that player, or for the server
	// when this is a client.
	const int slot = find_player_index(hinfo->id);
	if (slot < 0 || slot >= MAX_PLAYERS) {
		return nullptr;
	}
	net_player* np = &Net_players[slot];
	if (!MULTI_CONNECTED(*np) || np == Net_player) {
		return nullptr;
	}
	net_addr from = {};
	std::memcpy(from.addr, hinfo->addr, sizeof from.addr);
	from.port = hinfo->port;
	if (MULTIPLAYER_MASTER) {
		return cvnet_same(&from, &np->p_info.addr) ? np : nullptr;
	}
	if (Netgame.server != np || !cvnet_same(&from, &Netgame.server_addr)) {
		return nullptr;
	}
	return np;
}

// ORDERED calls go out unreliably like plain ones; their order is kept by the receiver, which
// drops late stamps. ignore matters only on the server, where it leaves one player out of the
// broadcast.
void send_call(const ubyte* data, int len, lua_net_mode mode, const net_player* ignore)
{
	const bool reliable = mode == lua_net_mode::RELIABLE;
	if (MULTIPLAYER_MASTER) {
		if (reliable) {
			multi_io_send_to_all_reliable(data, len, ignore);
		} else {
			multi_io_send_to_all(data, len, ignore);
		}
	} else if (reliable) {
		multi_io_send_reliable(Net_player, data, len);
	} else {
		multi_io_send(Net_player, data, len);
	}
}

} // namespace

bool add_rpc(std::weak_ptr<rpc_h_impl> rpc)
{
	clean_rpc_refs();
	const auto live = rpc.lock();
	// Hashes must be unique, because a call names its RPC by hash alone; a second live RPC with
	// the same hash is turned away.
	if (live == nullptr || find_rpc(live->hash) != nullptr) {
		return false;
	}
	Rpcs.push_back(std::move(rpc));
	return true;
}

void multi_lua_reset_call_budgets()
{
	for (call_budget& b : Budgets) {
		b = call_budget();
	}
}

void clean_rpc_refs()
{
	Rpcs.erase(std::remove_if(Rpcs.begin(), Rpcs.end(), [](const auto& w) { return w.expired(); }), Rpcs.end());
}

// Leaves the Lua stack as it found it, whether it returns or throws. An invalid value is sent as
// nil.
void lua_packet_write_value(lua_State* L, const luacpp::LuaValue& value, ubyte* data, int& size)
{
	const int top = lua_gettop(L);
	luaL_checkstack(L, 2, "Lua Stack Overflow!");
	if (value.isValid()) {
		value.pushValue(L);
	} else {
		lua_pushnil(L);
	}
	try {
		if (lua_type(L, -1) == LUA_TUSERDATA) {
			write_userdata(L, lua_gettop(L), data, size, &value);
		} else {
			write_value(L, -1, data, size, 0);
		}
	} catch (...) {
		lua_settop(L, top);
		throw;
	}
	lua_settop(L, top);
}

// On success the value stays on top of the stack for the caller to take; on failure the stack is
// put back before the exception goes on.
void lua_packet_read_value(lua_State* L, ubyte* data, int length, int& offset)
{
	const int top = lua_gettop(L);
	try {
		read_value(L, data, length, offset, 0);
	} catch (...) {
		lua_settop(L, top);
		throw;
	}
}

bool send_lua_packet(const luacpp::LuaValue& value, ushort target, lua_net_mode mode, lua_net_reciever reciever)
{
	if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
		return false;
	}
	// The server sends nothing for a call aimed at itself and reports false.
	if (MULTIPLAYER_MASTER && reciever == lua_net_reciever::SERVER) {
		return false;
	}
	// An invalid value carries no Lua state, so the open scripting session is used to send it as
	// nil.
	lua_State* L = value.isValid() ? value.getLuaState() : Script_system.GetLuaSessionIfOpen();
	if (L == nullptr) {
		return false;
	}
	packet_writer p(LUA);
	p.u16(target);
	p.u8(static_cast<ubyte>(reciever));
	p.u8(static_cast<ubyte>(mode));
	p.pid(Net_player->player_id);
	uint stamp = 0;
	if (mode == lua_net_mode::ORDERED) {
		// The first stamp for a target is 1. If encoding then fails the number is lost, which does
		// no harm because receivers ask only for a later stamp, not the next one.
		stamp = ++Next_order_stamp[target];
	}
	p.u32(stamp);
	// The value's length is not known yet, so its place is remembered and a zero stands there
	// until the value is written.
	const int length_at = p.packet_size;
	p.u16(0);
	int size = p.packet_size;
	try {
		lua_packet_write_value(L, value, p.data(), size);
	} catch (const lua_net_exception& e) {
		nprintf(("Network", "Failed to send multi packet.\nReason: %s..\n", e.what()));
		return false;
	}
	// The length field begins at byte 11 and the value at byte 13. A lone boolean brings size to
	// 14, so 14 - 11 - 2 = 1.
	const int value_len = size - length_at - 2;
	p.data()[length_at] = static_cast<ubyte>(value_len & 0xFF);
	p.data()[length_at + 1] = static_cast<ubyte>(value_len >> 8);
	send_call(p.data(), size, mode, nullptr);
	return true;
}

void process_lua_packet(ubyte* data, header* hinfo, bool reliable)
{
	(void)reliable;
	packet_reader r(data, hinfo);
	const ushort target = r.u16();
	const ubyte rec_byte = r.u8();
	const ubyte mode_byte = r.u8();
	const short body_origin = r.pid();
	const uint stamp = r.u32();
	const int value_len = r.u16();
	const int value_at = r.pos();
	// Skipping the value before any test lets finish cover the entire packet even if the call is
	// then refused; decoding starts later from value_at.
	r.skip(value_len);
	if (!r.finish(hinfo)) {
		refuse("the packet runs past its datagram");
		return;
	}
	net_player* sender = session_sender(hinfo);
	if (sender == nullptr) {
		refuse("the sender is no player of this session");
		return;
	}
	// Comes after the sender is known, since each player has a separate budget and unidentified
	// packets must not use one up.
	if (!within_budget(sender)) {
		refuse("the sender calls too often");
		return;
	}
	// Keeps the two casts below within the values 0 to 2 and the hash at 8191 or less.
	if (target > 0x1FFF || rec_byte > 2 || mode_byte > 2) {
		refuse("unknown recipient, mode or target");
		return;
	}
	const auto rec = static_cast<lua_net_reciever>(rec_byte);
	const auto mode = static_cast<lua_net_mode>(mode_byte);
	// The server knows the caller by the connection; a client believes the server's word.
	const short origin = MULTIPLAYER_MASTER ? sender->player_id : body_origin;

	if (MULTIPLAYER_MASTER && rec != lua_net_reciever::SERVER) {
		ubyte relay[MAX_PACKET_SIZE];
		const int len = value_at + value_len;
		std::memcpy(relay, data, static_cast<size_t>(len));
		// Bytes 5 and 6 hold the caller's id, after the type, hash, recipient and mode. Clients
		// take the caller from the body, so the server writes in the id of the connection's player
		// before passing the packet on.
		relay[5] = static_cast<ubyte>(static_cast<ushort>(origin) & 0xFF);
		relay[6] = static_cast<ubyte>(static_cast<ushort>(origin) >> 8);
		send_call(relay, len, mode, sender);
	}
	// On the server a call meant for clients alone ends here, already relayed; on a client only a
	// call for the server gets this far.
	if (!role_takes(rec)) {
		if (!MULTIPLAYER_MASTER) {
			refuse("a call for the server reached a client");
		}
		return;
	}
	if (mode == lua_net_mode::ORDERED) {
		const uint key = (static_cast<uint>(static_cast<ushort>(origin)) << 16) | target;
		auto it = Last_order_taken.find(key);
		// The signed difference survives the counter's wrap: after 0xFFFFFFFF, stamp 1 differs by
		// 2 and is taken. After 7, stamp 5 gives -2 and is dropped, as is a repeated 7.
		if (it != Last_order_taken.end() && static_cast<int>(stamp - it->second) <= 0) {
			return; // a late call: a newer one already ran
		}
		// Recorded before decoding, so a call that fails further down still shuts out older ones.
		Last_order_taken[key] = stamp;
	}

	const auto rpc = find_rpc(target);
	if (rpc == nullptr) {
		if (Lua_log.allow()) {
			nprintf(("Network", "Received a script call for RPC hash %d, which this machine does not have\n", target));
		}
		return;
	}
	lua_State* L = Script_system.GetLuaSessionIfOpen();
	if (L == nullptr) {
		return;
	}
	const int top = lua_gettop(L);
	int offset = value_at;
	try {
		lua_packet_read_value(L, data, value_at + value_len, offset);
	} catch (const lua_net_exception& e) {
		++Multi_lua_refused_packets;
		if (Lua_log.allow()) {
			nprintf(("Network", "Failed to decode multi packet.\nReason: %s\nPotentially tossing following packets...\n",
			         e.what()));
		}
		lua_settop(L, top);
		return;
	}
	// A value that ends early would leave bytes with no meaning, so the call is refused rather
	// than run on part of its data.
	if (offset != value_at + value_len) {
		lua_settop(L, top);
		refuse("the value does not fill its length");
		return;
	}
	// The LuaValue holds its own reference, so the stack can be cleared before the function is
	// called.
	const luacpp::LuaValue value = luacpp::LuaValue::fromStack(L, -1);
	lua_settop(L, top);
	if (!rpc->func.isValid()) {
		if (Lua_log.allow()) {
			mprintf(("Tried to invoke RPC handler %s but the function was not valid.\n", rpc->name.c_str()));
		}
		return;
	}
	try {
		// The function receives the value and the caller's id. An error it raises is swallowed,
		// and the call still counts as a run with a fresh lastCalled.
		rpc->func.call(L, {value, luacpp::LuaValue::createValue(L, static_cast<int>(origin))});
	} catch (const luacpp::LuaException&) {
		// The function's own error was reported where it happened.
	}
	lua_settop(L, top);
	rpc->lastCalled = ui_timestamp();
	++rpc->runs;
}
