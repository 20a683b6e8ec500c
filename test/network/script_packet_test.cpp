// Script remote calls as outside data: a call runs only when it comes from a player of the
// session (on a client only from the server) and is addressed to the receiver's role; the server
// knows the caller by the connection and passes calls for the clients on; malformed and mutated
// packets end inside their datagram and run nothing.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "network/multi.h"
#include "network/multi_lua.h"
#include "network/multi_packets.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/net_test_util.h"
#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/rpc.h"
#include "scripting/scripting.h"

namespace {

using scripting::api::rpc_h_impl;

// The ids are one higher than the slots the players are seated in (slot 0 holds id 1), so code
// that mixes up a slot and an id gives a wrong answer here.
constexpr short Server_id = 1;
constexpr short Client_a = 2;
constexpr short Client_b = 3;

// All peers share the loopback address, so the port alone tells them apart: 7808 is the server,
// 5001 and 5002 the clients, and 6000 belongs to nobody.
net_addr addr_of(int port)
{
	net_addr a = {};
	cvnet_string_to_addr("127.0.0.1", &a);
	a.port = static_cast<ushort>(port);
	return a;
}

// Encodes a string as the codec does: kind 4, a 16-bit length with the low byte first, then the
// characters. "abc" becomes 4, 3, 0, 'a', 'b', 'c', which is six bytes.
std::vector<ubyte> text_value(const std::string& s)
{
	std::vector<ubyte> v = {4, static_cast<ubyte>(s.size() & 0xFF), static_cast<ubyte>(s.size() >> 8)};
	v.insert(v.end(), s.begin(), s.end());
	return v;
}

// Builds a whole call as it lies in a datagram: type at byte 0, name hash at 1-2, recipient at 3,
// mode at 4, claimed caller at 5-6, stamp at 7-10, value length at 11-12 and the value from 13 on.
// The tests below patch and compare bytes by these offsets, so a change of layout must be carried
// over to them. The default caller 77 is no seated player's id, which lets a test see whether an
// id came from the body or from the connection.
std::vector<ubyte> call_packet(const char* rpc, lua_net_reciever to, const std::vector<ubyte>& value,
                               lua_net_mode mode = lua_net_mode::RELIABLE, short origin = 77, uint stamp = 0)
{
	packet_writer p(LUA);
	p.u16(rpc_h_impl::hash_of(rpc));
	p.u8(static_cast<ubyte>(to));
	p.u8(static_cast<ubyte>(mode));
	p.pid(origin);
	p.u32(stamp);
	p.u16(static_cast<ushort>(value.size()));
	p.bytes(value.data(), static_cast<int>(value.size()));
	return std::vector<ubyte>(p.data(), p.data() + p.size());
}

class ScriptPacketTest : public testing::Test {
  protected:
	// The script state is cleared first so that RPCs of an earlier test are gone, and the recorder
	// is set before any Lua of this test runs. Each RPC body appends its name, value and caller to
	// the global "runs", so "#runs" counts executed calls even when the value is nil. The RPCs are
	// kept in globals because a collected one would stop existing for incoming calls.
	void SetUp() override
	{
		timer_init();
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors_);
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
		reset_players();
		Game_mode = GM_MULTIPLAYER;
		ASSERT_TRUE(run("runs = {}\n"
		                "local function note(name) return function(v, from) "
		                "runs[#runs + 1] = {name = name, value = v, from = from} end end\n"
		                "r_server = multi.addRPC('to_server', note('to_server'), RPC_RELIABLE, RPC_SERVER)\n"
		                "r_clients = multi.addRPC('to_clients', note('to_clients'), RPC_RELIABLE, RPC_CLIENTS)\n"
		                "r_both = multi.addRPC('to_both', note('to_both'), RPC_RELIABLE, RPC_BOTH)\n"
		                "r_ordered = multi.addRPC('ordered', note('ordered'), RPC_ORDERED, RPC_BOTH)\n"));
	}
	// The recorder points into this fixture, so it must be taken away before the fixture is
	// destroyed; it goes after the script state is cleared, so that reports made during the
	// clearing still have a place to go.
	void TearDown() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		reset_players();
		Net_player = saved_player_;
		Game_mode = saved_mode_;
	}
	// Empties every slot and the game data. The call budgets are reset too, since otherwise the
	// calls of one case would count against the same player in the next and could be cut off
	// there.
	static void reset_players()
	{
		multi_lua_reset_call_budgets();
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Netgame = netgame_info();
	}
	// Fills in just what the receiving side looks at: the id, the connected flag and the address.
	// Without the flag, receive() would treat the port as a stranger's.
	static void seat(int slot, short id, int port, int flags = 0)
	{
		Net_players[slot].player_id = id;
		Net_players[slot].flags = NETINFO_FLAG_CONNECTED | flags;
		Net_players[slot].p_info.addr = addr_of(port);
	}
	// This machine as the server in slot 0, with clients a and b.
	void as_server()
	{
		seat(0, Server_id, 7808, NETINFO_FLAG_AM_MASTER);
		seat(1, Client_a, 5001);
		seat(2, Client_b, 5002);
		Net_player = &Net_players[0];
		Netgame.server = &Net_players[0];
		Netgame.server_addr = addr_of(7808);
	}
	// This machine as client a, with the server and client b in the session.
	void as_client()
	{
		seat(0, Server_id, 7808, NETINFO_FLAG_AM_MASTER);
		seat(1, Client_a, 5001);
		seat(2, Client_b, 5002);
		Net_player = &Net_players[1];
		Netgame.server = &Net_players[0];
		Netgame.server_addr = addr_of(7808);
	}

	// Hands the packet to the processor as the walk does for a datagram from that port.
	int receive(std::vector<ubyte> bytes, int from_port, bool reliable = true)
	{
		header h;
		const net_addr from = addr_of(from_port);
		std::memcpy(h.addr, from.addr, sizeof h.addr);
		h.port = from.port;
		// The id stays -1 for a port no connected player has; that is how a stranger looks to the
		// processor.
		h.id = -1;
		for (const net_player& np : Net_players) {
			if (MULTI_CONNECTED(np) && cvnet_same(&np.p_info.addr, &from)) {
				h.id = np.player_id;
			}
		}
		h.bytes_left = static_cast<int>(bytes.size());
		process_lua_packet(bytes.data(), &h, reliable);
		return h.bytes_processed;
	}

	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors_) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	std::vector<std::string> errors_;

  private:
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
};

TEST_F(ScriptPacketTest, ACallRunsOnlyFromASessionMemberAndForTheReceiversRole)
{
	struct Case {
		const char* what;
		bool server;
		const char* rpc;
		lua_net_reciever to;
		int from_port;
		const char* ran; // the RPC that ran, or null
		short from;      // the caller the body was given
	};
	// On the server the expected caller is the id seated at the sending port. On a client it is
	// the body's 77, because there the connection is the server's and only the body can name the
	// original caller.
	const Case cases[] = {
		{"client a calls the server", true, "to_server", lua_net_reciever::SERVER, 5001, "to_server", Client_a},
		{"client a calls everyone", true, "to_both", lua_net_reciever::BOTH, 5001, "to_both", Client_a},
		{"a call for the clients is not run by the server", true, "to_clients", lua_net_reciever::CLIENTS, 5001,
		 nullptr, 0},
		{"a stranger's call", true, "to_server", lua_net_reciever::SERVER, 6000, nullptr, 0},
		{"the server calls the clients", false, "to_clients", lua_net_reciever::CLIENTS, 7808, "to_clients", 77},
		{"the server calls everyone", false, "to_both", lua_net_reciever::BOTH, 7808, "to_both", 77},
		{"a call for the server reaches a client", false, "to_server", lua_net_reciever::SERVER, 7808, nullptr, 0},
		{"another client speaks to a client directly", false, "to_clients", lua_net_reciever::CLIENTS, 5002,
		 nullptr, 0},
		{"a stranger speaks to a client", false, "to_both", lua_net_reciever::BOTH, 6000, nullptr, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		reset_players();
		c.server ? as_server() : as_client();
		ASSERT_TRUE(run("runs = {}"));
		const std::vector<ubyte> packet = call_packet(c.rpc, c.to, text_value("hello"));
		// The packet must be used up whole even when the call is refused, so that the walk would
		// find the next packet of the datagram at the right place.
		EXPECT_EQ(receive(packet, c.from_port), static_cast<int>(packet.size()));
		if (c.ran == nullptr) {
			EXPECT_EQ(str("#runs"), "0");
			continue;
		}
		ASSERT_EQ(str("#runs"), "1");
		EXPECT_EQ(str("runs[1].name"), c.ran);
		EXPECT_EQ(str("runs[1].value"), "hello");
		// The server takes the caller from the connection, never from the body's 77.
		EXPECT_EQ(str("runs[1].from"), std::to_string(c.from));
	}
	EXPECT_TRUE(errors_.empty()) << "a peer's packet never raises a script error report";
}

TEST_F(ScriptPacketTest, TheServerPassesACallForTheClientsOnToTheOthersWithTheCallerItKnows)
{
	as_server();
	// The call arrives from client a's port but claims to be from client b. If the claim were
	// believed, the call would go back to a and b would get nothing.
	const std::vector<ubyte> packet = call_packet("to_clients", lua_net_reciever::CLIENTS, text_value("hi"),
	                                              lua_net_mode::RELIABLE, Client_b);
	receive(packet, 5001);
	EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 0) << "not back to the caller";
	ASSERT_EQ(Net_players[2].s_info.reliable_buffer_size, static_cast<int>(packet.size()));
	const ubyte* relayed = Net_players[2].s_info.reliable_buffer;
	EXPECT_EQ(relayed[0], LUA);
	// Bytes 5 and 6 hold the caller, low byte first. Everything after them, from the stamp to the
	// end of the value, must be passed on unchanged.
	EXPECT_EQ(static_cast<short>(relayed[5] | (relayed[6] << 8)), Client_a) << "the claimed caller is replaced";
	EXPECT_EQ(std::memcmp(relayed + 7, packet.data() + 7, packet.size() - 7), 0);
	EXPECT_EQ(str("#runs"), "0");

	// An unreliable call goes on unreliably.
	receive(call_packet("to_both", lua_net_reciever::BOTH, text_value("x"), lua_net_mode::UNRELIABLE), 5001, false);
	EXPECT_GT(Net_players[2].s_info.unreliable_buffer_size, 0);
	// The count goes from 0 to 1 because a call for both roles is run by the server as well as
	// relayed, unlike the one for the clients above.
	EXPECT_EQ(str("#runs"), "1");
}

TEST_F(ScriptPacketTest, MalformedCallsEndInsideTheirDatagramAndRunNothing)
{
	as_server();
	std::vector<ubyte> good = call_packet("to_server", lua_net_reciever::SERVER, text_value("abc"));
	// Copies the good packet with one byte replaced, so each such case has a single defect. The
	// good packet is 19 bytes: 13 of header and 6 of value.
	auto with = [&](int at, ubyte b) {
		std::vector<ubyte> v = good;
		v[static_cast<size_t>(at)] = b;
		return v;
	};
	struct Case {
		const char* what;
		std::vector<ubyte> bytes;
	};
	std::vector<ubyte> cut = good;
	// Drops 'b' and 'c': the length field still says 6, but only 4 bytes of value are left.
	cut.resize(good.size() - 2);
	std::vector<ubyte> header_only = good;
	// Five bytes end right after the mode, before the caller's id.
	header_only.resize(5);
	const Case cases[] = {
		{"value length past the datagram", with(11, 0xFF)},
		{"cut short", cut},
		{"header cut short", header_only},
		{"unknown recipient", with(3, 7)},
		{"unknown mode", with(4, 9)},
		{"hash beyond 13 bits", with(2, 0xE0)},
		{"string longer than its value", with(14, 40)},
		{"unknown value kind", with(13, 99)},
		{"nested past the limit", call_packet("to_server", lua_net_reciever::SERVER,
		                                     [] {
			                                     std::vector<ubyte> v;
			                                     // Each round opens a table of one entry whose key is
			                                     // the number 1.0 and whose value is the next table,
			                                     // giving 40 levels with a nil at the bottom. The
			                                     // bytes are well formed, so depth is the only reason
			                                     // to refuse them.
			                                     for (int i = 0; i < 40; ++i) {
				                                     v.insert(v.end(), {5, 1, 0, 3, 0, 0, 0, 0, 0, 0, 240, 63});
			                                     }
			                                     v.push_back(0);
			                                     return v;
		                                     }())},
		{"table count past the packet", call_packet("to_server", lua_net_reciever::SERVER, {5, 0xFF, 0xFF, 0})},
		{"nil table key", call_packet("to_server", lua_net_reciever::SERVER, {5, 1, 0, 0, 2})},
		{"trailing bytes inside the value", call_packet("to_server", lua_net_reciever::SERVER, {2, 2})},
		{"userdata of a bad type index", call_packet("to_server", lua_net_reciever::SERVER, {6, 0xFF, 0xFF, 2, 0, 0})},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::vector<ubyte> bytes = c.bytes;
		header h;
		const net_addr from = addr_of(5001);
		std::memcpy(h.addr, from.addr, sizeof h.addr);
		h.port = from.port;
		// The caller is set to a seated player, so no case can be turned away as a stranger's call
		// and pass for the wrong reason.
		h.id = Client_a;
		h.bytes_left = static_cast<int>(bytes.size());
		process_lua_packet(bytes.data(), &h, true);
		// At least one byte must be used, or a walk over the datagram would never advance; more
		// than its size would carry the walk past the end.
		EXPECT_GE(h.bytes_processed, 1);
		EXPECT_LE(h.bytes_processed, static_cast<int>(bytes.size()));
		EXPECT_EQ(str("#runs"), "0");
	}
	EXPECT_TRUE(errors_.empty());
	receive(good, 5001);
	EXPECT_EQ(str("runs[1].value"), "abc") << "the session still takes a good call";
}

TEST_F(ScriptPacketTest, OrderedCallsThatArriveLateAreDropped)
{
	as_client();
	// Stamp 1 runs, 3 runs, 2 is older than 3, the second 3 is a repeat, and 4 runs. The value is
	// kind 3 with eight zero bytes, the number 0.
	for (uint stamp : {1u, 3u, 2u, 3u, 4u}) {
		receive(call_packet("ordered", lua_net_reciever::BOTH, {3, 0, 0, 0, 0, 0, 0, 0, 0},
		                    lua_net_mode::ORDERED, 9, stamp),
		        7808, false);
	}
	EXPECT_EQ(str("#runs"), "3") << "stamps 1, 3 and 4";
}

TEST_F(ScriptPacketTest, ValuesCrossTheCodecUnchanged)
{
	lua_State* L = Script_system.GetLuaSession();
	// The string with a zero byte in the middle would be cut short by a codec that relied on a
	// terminator instead of the length.
	const char* values[] = {
		"nil", "true", "false", "0", "-2.5", "1e300", "''", "'with\\0nul'", "{}",
		"{1, 2, 'three', {four = 4, [5] = {true}}}", "{[true] = 'yes', [0.5] = 'half'}",
	};
	for (const char* v : values) {
		SCOPED_TRACE(v);
		ASSERT_TRUE(run(std::string("sent = ") + v));
		lua_getglobal(L, "sent");
		const luacpp::LuaValue value = luacpp::LuaValue::fromStack(L, -1);
		lua_pop(L, 1);
		ubyte data[scripting::MAX_PACKET_SIZE];
		int size = 0;
		lua_packet_write_value(L, value, data, size);
		// The reader has to stop exactly where the writer did. It leaves the value on the Lua
		// stack, and lua_setglobal below takes it off again, so the stack stays level from one
		// value to the next.
		int offset = 0;
		lua_packet_read_value(L, data, size, offset);
		EXPECT_EQ(offset, size);
		lua_setglobal(L, "got");
		// Tables are compared key by key in both directions: the first loop finds lost or changed
		// entries, the second finds entries that only the received table has.
		ASSERT_TRUE(run("local function same(a, b)\n"
		                "  if type(a) ~= type(b) then return false end\n"
		                "  if type(a) ~= 'table' then return a == b end\n"
		                "  for k, x in pairs(a) do if not same(x, b[k]) then return false end end\n"
		                "  for k in pairs(b) do if a[k] == nil then return false end end\n"
		                "  return true\n"
		                "end\n"
		                "same_result = same(sent, got)"));
		EXPECT_EQ(str("same_result"), "true");
	}
}

TEST_F(ScriptPacketTest, SendingGoesToTheRightPeersAndRefusesWhatCannotTravel)
{
	// A server never addresses itself alone.
	as_server();
	EXPECT_EQ(str("r_server('x')"), "false");
	EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 0);
	EXPECT_EQ(str("r_both('x')"), "true");
	EXPECT_GT(Net_players[1].s_info.reliable_buffer_size, 0);
	EXPECT_GT(Net_players[2].s_info.reliable_buffer_size, 0);
	EXPECT_EQ(str("#runs"), "0") << "a call never runs its own machine's function";

	reset_players();
	as_client();
	nettest::log_lines log;
	// A function has no form in the codec, so the call returns false and logs the failure.
	EXPECT_EQ(str("r_server(function() end)"), "false");
	EXPECT_TRUE(log.has("Failed to send multi packet.")) << log.all();
	EXPECT_EQ(str("r_server(('x'):rep(2000))"), "false") << "a value past one packet";
	// On a client the outgoing data is buffered in its own slot, here slot 1, so a size of 0 shows
	// that neither refused call left part of a packet behind.
	EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 0);
	EXPECT_EQ(str("r_server()"), "true") << "nil by default";
	EXPECT_GT(Net_players[1].s_info.reliable_buffer_size, 0) << "a client's call is queued for the server";

	Game_mode = 0;
	EXPECT_EQ(str("r_both(1)"), "false") << "no network game";
}

TEST_F(ScriptPacketTest, APlayerCallingTooOftenIsCutOffForTheRestOfTheSecond)
{
	as_server();
	const std::vector<ubyte> packet = call_packet("to_server", lua_net_reciever::SERVER, {0});
	for (int i = 0; i < 1000; ++i) {
		receive(packet, 5001);
	}
	// Client b sends a single call after a has used up its budget; it must run, and being last it
	// is also the last entry of "runs".
	receive(packet, 5002);
	const int runs = std::stoi(str("#runs"));
	// The loop may straddle a second's turn: at most two budgets, and the other player's own.
	EXPECT_GE(runs, 301);
	EXPECT_LE(runs, 601);
	EXPECT_EQ(str("runs[#runs].from"), std::to_string(Client_b)) << "another player is not cut off";
}

// Seeded mutation of real calls, from a member and on both roles: nothing may read past the
// datagram or stop the program (the sanitizer build checks the reads).
TEST_F(ScriptPacketTest, FuzzMutatedCallsStayInsideTheirDatagram)
{
	// The fixed seed makes each run produce the same packets, so a failing round can be repeated.
	std::mt19937 rng(8425);
	const std::vector<std::vector<ubyte>> seeds = {
		call_packet("to_server", lua_net_reciever::SERVER, text_value("seed")),
		call_packet("to_both", lua_net_reciever::BOTH, {5, 2, 0, 3, 0, 0, 0, 0, 0, 0, 240, 63, 4, 1, 0, 'a', 4, 1,
		                                                0, 'k', 5, 1, 0, 2, 0}),
		call_packet("to_clients", lua_net_reciever::CLIENTS, {1}),
		call_packet("ordered", lua_net_reciever::BOTH, {6, 0, 0, 4, 1, 0, 0, 0}, lua_net_mode::ORDERED, 2, 5),
	};
	for (int round = 0; round < 4000; ++round) {
		// A fresh session each round also renews the call budgets; otherwise many of the 4000
		// calls could be dropped before their value is read.
		reset_players();
		const bool server = round % 2 == 0;
		server ? as_server() : as_client();
		std::vector<ubyte> d = seeds[rng() % seeds.size()];
		switch (rng() % 3) {
		case 0:
			// The new size lies between 1 and the old size, so the type byte is still there and
			// some rounds keep the packet whole.
			d.resize(1 + rng() % d.size());
			break;
		case 1:
			for (int k = 0, n = 1 + static_cast<int>(rng() % 4); k < n; ++k) {
				d[rng() % d.size()] = static_cast<ubyte>(rng());
			}
			break;
		default:
			// Adds up to 15 zero bytes and then changes about a third of the bytes from offset 13
			// on. The header stays intact, so these packets get as far as the value reader.
			d.resize(d.size() + rng() % 16);
			for (size_t i = 13; i < d.size(); ++i) {
				if (rng() % 3 == 0) {
					d[i] = static_cast<ubyte>(rng());
				}
			}
			break;
		}
		// The type byte may have been overwritten above. It is put back because receive() hands
		// the packet straight to the processor for this type.
		d[0] = LUA;
		const int consumed = receive(d, server ? 5001 : 7808, rng() % 2 == 0);
		ASSERT_GE(consumed, 1);
		ASSERT_LE(consumed, static_cast<int>(d.size()));
	}
	// The streamed message is evaluated only when the check fails, so front() is not called on an
	// empty list.
	EXPECT_TRUE(errors_.empty()) << errors_.front();
}

} // namespace
