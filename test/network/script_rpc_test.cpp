// The Multi library's RPCs from a script's side: creation and its refusals, one live RPC per name
// (hash) on a machine, the body run by a received call, and the wait for the next run.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "network/multi.h"
#include "network/multi_lua.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/net_test_util.h"
#include "osapi/dialogs.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/rpc.h"
#include "scripting/scripting.h"
#include "test_util.h"

// Last: its packet names are macros that other headers' identifiers must not meet.
#include "network/multi_packets.h"

namespace {

using scripting::api::rpc_h_impl;

// Matched as a substring of the recorded reports, so it has to agree with the engine's message to
// the letter, line breaks included.
const char* const In_use = "This name is already in use for an RPC on this machine.\nIf you are using different "
                           "RPC's for different machines with the same name, make sure that each machine actually "
                           "only initializes one RPC object.";

class RpcScriptTest : public testing::Test {
  protected:
	// A gameplay state is pushed before any script runs because a wait belongs to the game state
	// it was begun in; the last test pops that state to end one.
	void SetUp() override
	{
		timer_init();
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		test::ScopedStateMachine::run([] { gameseq_push_state(GS_STATE_GAME_PLAY); });
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors_);
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
	}
	// The script state goes first, while the recorder is still in place. The executor is then run
	// once more so that work queued by this test does not carry over into the next.
	void TearDown() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		gameseq_init();
		executor::OnSimulationExecutor->process();
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Netgame = netgame_info();
		Net_player = saved_player_;
		Game_mode = saved_mode_;
	}

	// This machine as a client whose server sits on port 7808 of loopback.
	static void as_client()
	{
		Game_mode = GM_MULTIPLAYER;
		for (int slot : {0, 1}) {
			Net_players[slot].player_id = static_cast<short>(slot + 1);
			Net_players[slot].flags = NETINFO_FLAG_CONNECTED | (slot == 0 ? NETINFO_FLAG_AM_MASTER : 0);
			cvnet_string_to_addr("127.0.0.1", &Net_players[slot].p_info.addr);
			Net_players[slot].p_info.addr.port = static_cast<ushort>(slot == 0 ? 7808 : 5001);
		}
		Net_player = &Net_players[1];
		Netgame.server = &Net_players[0];
		Netgame.server_addr = Net_players[0].p_info.addr;
	}
	// Delivers a call as if the server had sent it, with sender address and id 1 to match. It
	// reads the address from Netgame, so as_client() must have been called before. The packet is
	// addressed to both roles, which lets a client accept it.
	static void from_server(const char* rpc, const std::vector<ubyte>& value)
	{
		packet_writer p(LUA);
		p.u16(rpc_h_impl::hash_of(rpc));
		p.u8(static_cast<ubyte>(lua_net_reciever::BOTH));
		p.u8(static_cast<ubyte>(lua_net_mode::RELIABLE));
		p.pid(1);
		p.u32(0);
		p.u16(static_cast<ushort>(value.size()));
		p.bytes(value.data(), static_cast<int>(value.size()));
		header h;
		std::memcpy(h.addr, Netgame.server_addr.addr, sizeof h.addr);
		h.port = Netgame.server_addr.port;
		h.id = 1;
		h.bytes_left = p.size();
		process_lua_packet(p.data(), &h, true);
	}

	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts over all reports since errors_ was last cleared, so a test that expects a second
	// report of the same text checks for 2, not 1.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors_) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// Copies the promise out of a Lua global so that C++ can watch it after the stack is cleared.
	// A global that holds no promise gives a default-constructed one.
	scripting::api::LuaPromise promise_of(const char* global)
	{
		lua_State* L = Script_system.GetLuaSession();
		lua_getglobal(L, global);
		scripting::api::LuaPromise* p = nullptr;
		scripting::api::LuaPromise out;
		if (scripting::ade_get_args(L, "o", scripting::api::l_Promise.GetPtr(&p)) && p != nullptr) {
			out = *p;
		}
		lua_settop(L, 0);
		return out;
	}

	std::vector<std::string> errors_;

  private:
	test::ScopedStateMachine machine_;
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
};

TEST_F(RpcScriptTest, ANameOrItsHashIsTakenWhileItsRpcLives)
{
	ASSERT_TRUE(run("first = multi.addRPC('ping', function() end)"));
	EXPECT_EQ(str("first ~= nil"), "true");
	EXPECT_EQ(reported(In_use), 0);
	// The refused creation still returns an object rather than nil. It is only invalid: calling it
	// gives false and waiting on it gives nil.
	ASSERT_TRUE(run("second = multi.addRPC('ping', function() end)"));
	EXPECT_EQ(reported(In_use), 1);
	EXPECT_EQ(str("second('x')"), "false") << "an invalid RPC sends nothing";
	EXPECT_EQ(str("second:waitRPC() == nil"), "true");

	// "rpc418" and "rpc700" share their 13 bits.
	ASSERT_EQ(rpc_h_impl::hash_of("rpc418"), rpc_h_impl::hash_of("rpc700"));
	// The body may be nil at creation. The first name is accepted and the second refused for its
	// hash alone, which raises the count from 1 to 2.
	ASSERT_TRUE(run("a = multi.addRPC('rpc418', nil) b = multi.addRPC('rpc700', nil)"));
	EXPECT_EQ(reported(In_use), 2);

	// Once the first is collected the name is free again.
	ASSERT_TRUE(run("first = nil second = nil collectgarbage() collectgarbage()"));
	ASSERT_TRUE(run("third = multi.addRPC('ping', function() end)"));
	// The count staying at 2 is the proof that "ping" could be taken again.
	EXPECT_EQ(reported(In_use), 2);
}

TEST_F(RpcScriptTest, CreationRefusesEnumerationsOfTheWrongKind)
{
	struct Case {
		const char* args;
		const char* error;
	};
	// The arguments after the function are the mode and then the recipient. The first case has
	// them swapped, so both are wrong, and the expected text shows that the recipient is reported
	// first. The last case gives a recipient where the mode belongs and leaves the recipient out.
	const Case cases[] = {
		{"RPC_BOTH, RPC_RELIABLE", "Tried to create an RPC with an invalid recipient enumeration!"},
		{"RPC_RELIABLE, MOUSE_LEFT_BUTTON", "Tried to create an RPC with an invalid recipient enumeration!"},
		{"RPC_SERVER", "Tried to create an RPC with an invalid mode enumeration!"},
	};
	int n = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.args);
		errors_.clear();
		// Each case gets its own name (bad0, bad1, bad2), so a name still held by an earlier
		// object cannot add a report of its own.
		const std::string name = "bad" + std::to_string(n++);
		ASSERT_TRUE(run("r = multi.addRPC('" + name + "', function() end, " + c.args + ")"));
		EXPECT_EQ(reported(c.error), 1);
		EXPECT_EQ(str("r('x')"), "false");
	}
	errors_.clear();
	ASSERT_TRUE(run("ok = multi.addRPC('good', function() end, RPC_UNRELIABLE, RPC_CLIENTS)"));
	EXPECT_TRUE(errors_.empty());
	EXPECT_EQ(str("multi.isServer()"), "false");
	EXPECT_EQ(str("ok()"), "false") << "no network game";
}

TEST_F(RpcScriptTest, AReceivedCallRunsTheBodyAssignedLastAndResolvesAWait)
{
	as_client();
	ASSERT_TRUE(run("got = {}\n"
	                "r = multi.addRPC('echo', function(v) got[#got + 1] = 'old' end)\n"
	                "r.body = function(v, from) got[#got + 1] = v .. '@' .. from end\n"
	                "w = r:waitRPC()"));
	scripting::api::LuaPromise wait = promise_of("w");
	// A promise's outcome is seen only after the executor has run, so each check in this test is
	// preceded by process(); without it "not resolved" would prove nothing.
	executor::OnSimulationExecutor->process();
	EXPECT_FALSE(wait.isResolved());
	// A call made from this machine does not count.
	EXPECT_EQ(str("r('mine')"), "true");
	executor::OnSimulationExecutor->process();
	EXPECT_FALSE(wait.isResolved());

	// The value is the string "hi" (kind 4, length 2) and the caller is id 1, so the new body
	// writes "hi@1". A single entry in "got" shows that the body given at creation did not run as
	// well.
	from_server("echo", {4, 2, 0, 'h', 'i'});
	EXPECT_EQ(str("got[1]"), "hi@1");
	EXPECT_EQ(str("#got"), "1");
	executor::OnSimulationExecutor->process();
	EXPECT_TRUE(wait.isResolved());

	// A wait begun after a run resolves only at the next one.
	ASSERT_TRUE(run("w2 = r:waitRPC()"));
	scripting::api::LuaPromise second = promise_of("w2");
	executor::OnSimulationExecutor->process();
	EXPECT_FALSE(second.isResolved());
	from_server("echo", {0});
	executor::OnSimulationExecutor->process();
	EXPECT_TRUE(second.isResolved());
}

TEST_F(RpcScriptTest, AWaitFailsWhenItsRpcGoesOrItsStateEnds)
{
	as_client();
	// Dropping r leaves only the promise in w, which must not keep the RPC alive: the collection
	// below has to destroy it and fail the wait.
	ASSERT_TRUE(run("r = multi.addRPC('gone', nil) w = r:waitRPC() r = nil"));
	scripting::api::LuaPromise gone = promise_of("w");
	ASSERT_TRUE(run("collectgarbage() collectgarbage()"));
	executor::OnSimulationExecutor->process();
	EXPECT_TRUE(gone.isErrored());

	ASSERT_TRUE(run("r2 = multi.addRPC('stays', nil) w3 = r2:waitRPC()"));
	scripting::api::LuaPromise left = promise_of("w3");
	// A call for an RPC without a body is only logged: nothing ran, so the wait goes on.
	from_server("stays", {0});
	executor::OnSimulationExecutor->process();
	// Neither resolved nor failed: the wait is still open, so the failure after the pop can only
	// come from the state's end.
	EXPECT_FALSE(left.isResolved());
	EXPECT_FALSE(left.isErrored());
	test::ScopedStateMachine::run([] { gameseq_pop_state(); });
	executor::OnSimulationExecutor->process();
	EXPECT_TRUE(left.isErrored()) << "the state it waited in has ended";
	// A wait that fails is a normal outcome for a script and raises no error report.
	EXPECT_TRUE(errors_.empty());
}

} // namespace
