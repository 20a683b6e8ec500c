// Two engines on loopback: a headless server in its own process, with script hooks of the test's
// own, and this process joined to it through the engine's client code. A call of an RPC from
// here runs the server's function, whose answer runs the function here; what both read of the
// game agrees; a stranger's call and a call for the other role run nothing.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_join.h"
#include "network/multi_lua.h"
#include "network/multi_packets.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "network/net_test_util.h"
#include "osapi/dialogs.h"
#include "playerman/players.h"
#include "scripting/api/objs/rpc.h"
#include "scripting/scripting.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

using clock_type = std::chrono::steady_clock;

// The server's hooks: an RPC for the server that answers the clients with what it was given and
// what the server knows, and one for the clients that the server must never run itself.
const char* const Server_hooks = R"(#Global Hooks
$GameInit: [
	rerun_reply = multi.addRPC("rerun_reply", nil, RPC_RELIABLE, RPC_CLIENTS)
	rerun_echo = multi.addRPC("rerun_echo", function(v, from)
		ba.print("RERUN: echo " .. tostring(v.n) .. " ran on the server from " .. tostring(from) .. "\n")
		local answer = {n = v.n, text = v.text, server = multi.isServer(), from = from}
		answer.name = ui.MultiGeneral.getNetGame().Name
		rerun_reply(answer)
	end, RPC_RELIABLE, RPC_SERVER)
	rerun_clients_only = multi.addRPC("rerun_clients_only", function(v)
		ba.print("RERUN: a call for the clients ran on the server\n")
	end, RPC_RELIABLE, RPC_CLIENTS)
]
#End
)";

// Runs the engine as a standalone server in a forked child, from a temporary copy of the demo
// data, so its settings and log belong to this test alone. The object owns the child: quit() ends
// it and reports how it went, and the destructor kills and reaps it when quit() did not. Copying
// is deleted because two owners would signal and reap the same process.
class server_process {
  public:
	explicit server_process(ushort port) : port_(port)
	{
		// The folder must be complete before the fork, since the child starts reading it without
		// waiting for the parent.
		fs::copy(VT2_DEMO_DIR, folder_.path(), fs::copy_options::recursive);
		test::TempConfigFolder::write(folder_.file("data/debug_filter.cfg"), "+Network\n+multilog\n+general\n");
		test::TempConfigFolder::write(folder_.file("data/tables/rerun-sct.tbm"), Server_hooks);
		test::TempConfigFolder::write(folder_.file("data/multi.cfg"), "+name Rerun Server\n+fps_cap 30\n");
		pid_ = fork();
		if (pid_ == 0) {
			// Closes what the fork inherited, this process's engine socket among it, so the server
			// does not hold it open; 0 to 2 stay.
			for (int fd = 3; fd < 1024; ++fd) {
				close(fd);
			}
			if (chdir(folder_.path().c_str()) != 0) {
				// _exit() skips the exit handlers and buffered output copied from the test
				// process. The codes 120 and 121 tell a failed start apart by its step.
				_exit(120);
			}
			// These drivers let the server run on a machine with no display or sound device.
			setenv("SDL_VIDEODRIVER", "offscreen", 1);
			setenv("SDL_AUDIODRIVER", "dummy", 1);
			setenv("ALSOFT_DRIVERS", "null", 1);
			const std::string p = std::to_string(port);
			const int null_fd = open("/dev/null", O_WRONLY);
			dup2(null_fd, 1);
			dup2(null_fd, 2);
			execl(VT2_LAUNCHER, "vantor2", "-standalone", "-port", p.c_str(), "-portable_mode", "-timeout", "3",
			      static_cast<char*>(nullptr));
			// Reached only when execl() fails, as a successful call does not return.
			_exit(121);
		}
	}
	~server_process()
	{
		// The check on pid_ matters: after a failed fork it is -1, and kill(-1) would signal every
		// process this user may signal. A reaped pid must not be signalled either, since the
		// system may have given it to another process.
		if (pid_ > 0 && !reaped_) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
		}
	}
	server_process(const server_process&) = delete;
	server_process& operator=(const server_process&) = delete;

	ushort port() const { return port_; }

	// Asks the server to stop and polls for up to 30 seconds. Returns its exit code, or 128 plus
	// the signal number if a signal ended it, so signal 11 gives 139. On -1 the child is still
	// unreaped and is left to the destructor.
	int quit()
	{
		kill(pid_, SIGTERM);
		const auto until = clock_type::now() + std::chrono::seconds(30);
		while (clock_type::now() < until) {
			int status = 0;
			if (waitpid(pid_, &status, WNOHANG) == pid_) {
				reaped_ = true;
				return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
			}
			usleep(10000);
		}
		return -1;
	}

	// Searches the whole folder by file name, so it does not depend on where the server puts its
	// log; empty when there is none yet.
	std::string debug_log() const
	{
		for (const auto& e : fs::recursive_directory_iterator(folder_.path())) {
			if (e.path().filename() == "vt2_standalone.log") {
				return test::TempConfigFolder::read(e.path().string());
			}
		}
		return {};
	}

  private:
	test::TempConfigFolder folder_;
	ushort port_;
	pid_t pid_ = -1;
	bool reaped_ = false;
};

// Puts the game byte in front of the packet, which leaves the packet type at index 1, where
// wait_for_server() looks for it in replies.
std::vector<ubyte> game_datagram(const packet_writer& p)
{
	std::vector<ubyte> d = {CVNET_TOP_GAME};
	d.insert(d.end(), p.data(), p.data() + p.size());
	return d;
}

// The query is repeated because datagrams sent before the server has opened its socket are lost.
// Each round waits up to about 100 ms for a first answer, then reads whatever else is queued.
bool wait_for_server(nettest::raw_peer& peer, ushort port, int seconds)
{
	const auto until = clock_type::now() + std::chrono::seconds(seconds);
	while (clock_type::now() < until) {
		peer.send_to(port, game_datagram(packet_writer(GAME_QUERY)));
		for (std::vector<ubyte> got = peer.receive(10); !got.empty(); got = peer.receive(1)) {
			if (got.size() > 1 && got[1] == GAME_ACTIVE) {
				return true;
			}
		}
	}
	return false;
}

int count_of(const std::string& text, const std::string& what)
{
	int n = 0;
	// Moves on one character after each match, so overlapping matches count too.
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
		++n;
	}
	return n;
}

// Makes this process a client: its own socket, an empty session, player slot 0 as the local player
// and a cleared script system. Lua errors are collected in errors_ for the test to check at its
// end.
class ScriptPacketSessionTest : public testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		cvnet_close();
		cvnet_init(nettest::free_port());
		ASSERT_TRUE(cvnet_is_active());
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		// Must come before the local player is set up, because it overwrites every entry of
		// Net_players and Players.
		nettest::reset_session();
		Game_mode = GM_MULTIPLAYER;
		Net_player = &Net_players[0];
		Net_player->m_player = &Players[0];
		Players[0].flags |= PLAYER_FLAGS_STRUCTURE_IN_USE;
		std::strcpy(Players[0].callsign, "Tester");
		multi_endgame_init();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors_);
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
	}
	void TearDown() override
	{
		Script_system.Clear();
		// The recorder points into this fixture, so it is detached before the fixture goes away,
		// but only after the scripts are cleared.
		os::dialogs::set_lua_error_recorder(nullptr);
		nettest::reset_session();
		Net_player = saved_player_;
		Game_mode = saved_mode_;
		cvnet_close();
	}

	// Sends the request once, then runs frames until the server's answers have made this player
	// the game host and set the server.
	bool join(ushort port)
	{
		nettest::send_test_join(port);
		return frames_until([] { return (Net_player->flags & NETINFO_FLAG_GAME_HOST) && Netgame.server != nullptr; });
	}
	// Waits by running engine frames, since a plain sleep would leave the server's packets
	// unhandled. The condition is tested after each frame, so at least one frame runs; false means
	// time ran out.
	template <typename Cond>
	static bool frames_until(Cond cond, int seconds = 30)
	{
		const auto until = clock_type::now() + std::chrono::seconds(seconds);
		while (clock_type::now() < until) {
			multi_do_frame();
			if (cond()) {
				return true;
			}
			usleep(1000);
		}
		return false;
	}

	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	// Wrapping the expression in tostring() lets booleans, numbers and nil all be compared as
	// text.
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Needs the script's replies table to exist; otherwise there is no number to parse and stoi()
	// throws.
	int replies() { return std::stoi(str("#replies")); }

	std::vector<std::string> errors_;

  private:
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
};

// Three proper echoes carry n = 1, 2 and 3, while the stranger's two calls carry 666. The replies
// here and the server's log together show which calls ran.
TEST_F(ScriptPacketSessionTest, AnRpcRunsOnTheOtherEngineAndStrangersAndWrongRolesRunNothing)
{
	server_process server(nettest::free_port());
	// It never joins, so the server has no player at its port, even though it gets answers to game
	// queries.
	nettest::raw_peer stranger;
	ASSERT_TRUE(wait_for_server(stranger, server.port(), 60)) << "no answer to a game query";
	ASSERT_TRUE(join(server.port()));
	ASSERT_TRUE(frames_until([] { return Netgame.name[0] != '\0'; })) << "the server's game description";

	// Names must match the server's, because a call is identified by a hash of the name. Each side
	// gives a function only for the RPC it is to run and nil for those it only calls.
	ASSERT_TRUE(run("replies = {}\n"
	                "reply = multi.addRPC('rerun_reply', function(v, from) replies[#replies + 1] = v end, "
	                "RPC_RELIABLE, RPC_CLIENTS)\n"
	                "echo = multi.addRPC('rerun_echo', nil, RPC_RELIABLE, RPC_SERVER)\n"
	                "clients_only = multi.addRPC('rerun_clients_only', nil, RPC_RELIABLE, RPC_CLIENTS)\n"));
	EXPECT_EQ(str("multi.isServer()"), "false");

	// A stranger's call for the server's RPC, sent plainly and on a reliable-looking frame.
	packet_writer call(LUA);
	call.u16(scripting::api::rpc_h_impl::hash_of("rerun_echo"));
	call.u8(static_cast<ubyte>(lua_net_reciever::SERVER));
	call.u8(static_cast<ubyte>(lua_net_mode::UNRELIABLE));
	// The call claims this machine's real player id, so only the address it comes from marks it as
	// foreign.
	call.pid(Net_player->player_id);
	call.u32(0);
	const std::vector<ubyte> value = {5, 1, 0, 4, 1, 0, 'n', 3, 0, 0, 0, 0, 0, 0xD0, 0x84, 0x40}; // {n = 666}
	call.u16(static_cast<ushort>(value.size()));
	call.bytes(value.data(), static_cast<int>(value.size()));
	stranger.send_to(server.port(), game_datagram(call));

	// A call for the clients reaches the server, which has only clients to pass it to.
	EXPECT_EQ(str("clients_only('x')"), "true");
	EXPECT_EQ(str("echo({n = 1, text = 'hello'})"), "true");
	ASSERT_TRUE(frames_until([this] { return replies() >= 1; })) << "the server's answer\n" << server.debug_log();
	EXPECT_EQ(str("echo({n = 2, text = 'again'})"), "true");
	ASSERT_TRUE(frames_until([this] { return replies() >= 2; }));
	// Sent again now that the RPC has run for its real caller. The third echo follows it, so
	// waiting for that reply gives the server time to meet this one.
	stranger.send_to(server.port(), game_datagram(call));
	EXPECT_EQ(str("echo({n = 3})"), "true");
	ASSERT_TRUE(frames_until([this] { return replies() >= 3; }));

	// The waits accept three or more, so the exact count is what catches an extra reply.
	EXPECT_EQ(replies(), 3);
	EXPECT_EQ(str("replies[1].n"), "1");
	EXPECT_EQ(str("replies[1].text"), "hello");
	EXPECT_EQ(str("replies[2].text"), "again");
	EXPECT_EQ(str("replies[3].n"), "3");
	EXPECT_EQ(str("replies[1].server"), "true") << "the answer came from the server's own script";
	// The server's caller is the player it seated for this machine.
	EXPECT_EQ(str("replies[1].from"), std::to_string(Net_player->player_id));
	// The game as this machine read it from the server is the one the server was set up with.
	EXPECT_STREQ(Netgame.name, "Rerun Server");
	EXPECT_EQ(str("replies[1].name"), Netgame.name) << "the server's script reads the same game";
	EXPECT_EQ(str("ui.MultiGeneral.getNetGame().Name"), Netgame.name) << "and so does this machine's";
	EXPECT_TRUE(errors_.empty()) << errors_.front();

	// Copied before leaving the game, as the log check below still needs it.
	const short my_id = Net_player->player_id;
	multi_quit_game(false);
	// The log is read only after the server has exited, when nothing more can be added to it.
	EXPECT_EQ(server.quit(), 0);
	const std::string log = server.debug_log();
	EXPECT_EQ(count_of(log, "RERUN: echo "), 3) << log.substr(0, 4000);
	EXPECT_NE(log.find("RERUN: echo 1 ran on the server from " + std::to_string(my_id)),
	          std::string::npos);
	EXPECT_EQ(log.find("RERUN: echo 666"), std::string::npos) << "a stranger's call ran";
	// Without this, the check for 666 would also pass if the stranger's datagrams had simply been
	// lost.
	EXPECT_NE(log.find("unknown source packet of type 242"), std::string::npos) << "the stranger's calls arrived";
	EXPECT_EQ(log.find("a call for the clients ran on the server"), std::string::npos);
}

} // namespace
