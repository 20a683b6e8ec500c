// A headless server in its own process (the launcher with "-standalone"), joined by this process
// through the engine's client code: it answers queries, seats its first joiner as host, relays
// chat through a flood of malformed datagrams, quits on the quit signal, and its loss is noticed.

#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_join.h"
#include "network/multi_packets.h"
#include "network/multimsgs.h"
#include "network/multimsgs_chat.h"
#include "network/multimsgs_game.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "network/net_test_util.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "popup/popup.h"
#include "popup/popup_internal.h"
#include "playerman/players.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

using clock_type = std::chrono::steady_clock;

// The launcher with its own copy of the demo folder as game and user folder, on its own port.
class standalone_process {
  public:
	explicit standalone_process(ushort port) : port_(port)
	{
		fs::copy(VT2_DEMO_DIR, folder_.path(), fs::copy_options::recursive);
		test::TempConfigFolder::write(folder_.file("data/debug_filter.cfg"), "+Network\n+multilog\n+general\n");
		pid_ = fork();
		if (pid_ == 0) {
			for (int fd = 3; fd < 1024; ++fd) {
				close(fd);
			}
			if (chdir(folder_.path().c_str()) != 0) {
				_exit(120);
			}
			setenv("SDL_VIDEODRIVER", "offscreen", 1);
			setenv("SDL_AUDIODRIVER", "dummy", 1);
			setenv("ALSOFT_DRIVERS", "null", 1);
			const std::string p = std::to_string(port);
			const int null_fd = open("/dev/null", O_WRONLY);
			dup2(null_fd, 1);
			dup2(null_fd, 2);
			execl(VT2_LAUNCHER, "vantor2", "-standalone", "-port", p.c_str(), "-portable_mode", "-timeout", "3",
			      static_cast<char*>(nullptr));
			_exit(121);
		}
	}
	~standalone_process()
	{
		if (pid_ > 0 && !reaped_) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
		}
	}

	ushort port() const { return port_; }

	// Asks it to quit as a terminal's Ctrl-C would; its exit status, or -1 when it did not end in time.
	int quit(int seconds = 30)
	{
		kill(pid_, SIGTERM);
		return wait_exit(seconds);
	}
	void kill_hard()
	{
		kill(pid_, SIGKILL);
		waitpid(pid_, nullptr, 0);
		reaped_ = true;
	}
	bool running()
	{
		return !reaped_ && waitpid(pid_, nullptr, WNOHANG) == 0;
	}

	std::string debug_log() const { return test::TempConfigFolder::read(find("vt2_standalone.log")); }
	std::string multi_log() const { return test::TempConfigFolder::read(find("multi.log")); }

  private:
	int wait_exit(int seconds)
	{
		const auto until = clock_type::now() + std::chrono::seconds(seconds);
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
	std::string find(const std::string& name) const
	{
		for (const auto& e : fs::recursive_directory_iterator(folder_.path())) {
			if (e.path().filename() == name) {
				return e.path().string();
			}
		}
		return {};
	}

	test::TempConfigFolder folder_;
	ushort port_;
	pid_t pid_ = -1;
	bool reaped_ = false;
};

std::vector<ubyte> game_datagram(const packet_writer& p)
{
	std::vector<ubyte> d = {CVNET_TOP_GAME};
	d.insert(d.end(), p.data(), p.data() + p.size());
	return d;
}

// Asks until the server answers its first query; the answer, or empty after the time-out.
std::vector<ubyte> wait_for_server(nettest::raw_peer& peer, ushort port, int seconds)
{
	const auto until = clock_type::now() + std::chrono::seconds(seconds);
	while (clock_type::now() < until) {
		peer.send_to(port, game_datagram(packet_writer(GAME_QUERY)));
		for (std::vector<ubyte> got = peer.receive(10); !got.empty(); got = peer.receive(1)) {
			if (got.size() > 1 && got[1] == GAME_ACTIVE) {
				return got;
			}
		}
	}
	return {};
}

// This process as a client of the server: the engine's own join, accept and player data.
class StandaloneServerTest : public testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		cvnet_close();
		cvnet_init(nettest::free_port());
		ASSERT_TRUE(cvnet_is_active());
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		nettest::reset_session();
		Game_mode = GM_MULTIPLAYER;
		Net_player = &Net_players[0];
		Net_player->m_player = &Players[0];
		Players[0].flags |= PLAYER_FLAGS_STRUCTURE_IN_USE;
		std::strcpy(Players[0].callsign, "Tester");
		multi_endgame_init();
	}
	void TearDown() override
	{
		nettest::reset_session();
		Net_player = saved_player_;
		Game_mode = saved_mode_;
		cvnet_set_time_offset_for_tests(0.0f);
		cvnet_close();
	}

	// Joins the server; true once this machine is seated as the host with the player data read.
	bool join(ushort port)
	{
		nettest::send_test_join(port);
		const auto until = clock_type::now() + std::chrono::seconds(30);
		while (clock_type::now() < until) {
			multi_do_frame();
			if ((Net_player->flags & NETINFO_FLAG_GAME_HOST) && Netgame.server != nullptr) {
				return true;
			}
			usleep(1000);
		}
		return false;
	}

	// Free slots of the send window of the connection to the server.
	static int window_room()
	{
		const CVNET_SOCKET_RELIABLE id = Net_player->reliable_socket;
		if (id >= MAX_OPEN_SOCKETS) {
			return 0;
		}
		int n = 0;
		for (const auto* b : Reliable_sockets[id].sbuffers) {
			n += b == nullptr ? 1 : 0;
		}
		return n;
	}

	// Chat lines shown on this machine since the last call.
	int take_shown(const std::string& text)
	{
		int n = 0;
		for (const auto& e : outwnd_get_log_history()) {
			if (e.text.find(text) != std::string::npos) {
				++n;
			}
		}
		outwnd_clear_log_history();
		return n;
	}

	nettest::log_lines log_;

  private:
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
};

int flood_count()
{
	// The sanitizer build runs each frame many times slower; a fifth of the flood keeps it in time.
	return test::sanitizer_build ? 20000 : 100000;
}

int chat_count()
{
	return test::sanitizer_build ? 300 : 1500;
}

// Malformed datagrams of three kinds: random bytes, real packets cut short, and real packets with
// a few bytes changed.
class flood_maker {
  public:
	explicit flood_maker(unsigned seed) : rng_(seed)
	{
		packet_writer chat(GAME_CHAT);
		chat.pid(1);
		chat.u8(0);
		chat.u8(CHAT_MODE_ALL);
		chat.string("flood text");
		real_.push_back(game_datagram(chat));
		real_.push_back(game_datagram(packet_writer(PING)));
		real_.push_back(game_datagram(packet_writer(GAME_QUERY)));
		packet_writer join(JOIN);
		join_request jr;
		std::strcpy(jr.callsign, "Flooder");
		join.join(jr);
		real_.push_back(game_datagram(join));
		packet_writer update(NETPLAYER_UPDATE);
		update.u8(0);
		update.pid(1);
		update.i32(NP_STATE_STD_HOST_SETUP);
		update.i32(0);
		update.i32(-1);
		update.u8(1);
		update.u8(0xFF);
		real_.push_back(game_datagram(update));
		real_.push_back(nettest::rel_packet(REL_KIND_DATA, 7, {GAME_CHAT, 1, 0, 0, 0, 1, 'x'}));
		real_.push_back(nettest::rel_packet(REL_KIND_CONNECT, CONNECTSEQ, {}));
		real_.push_back(nettest::rel_packet(REL_KIND_ACK, 3, {3, 0}));
	}

	// For a stranger anything goes; on the client's own address only what cannot pass for a
	// packet of the session: a well-formed frame of its reliable stream or a well-formed leave
	// would be the client's own word, which no check of the address can tell apart.
	std::vector<ubyte> next(bool own_connection)
	{
		for (;;) {
			std::vector<ubyte> d;
			switch (pick(3)) {
			case 0:
				d.resize(static_cast<size_t>(1 + pick(MAX_TOP_LAYER_PACKET_SIZE + 40)));
				for (ubyte& b : d) {
					b = static_cast<ubyte>(pick(256));
				}
				break;
			case 1:
				d = real_[static_cast<size_t>(pick(static_cast<int>(real_.size())))];
				d.resize(static_cast<size_t>(1 + pick(static_cast<int>(d.size()))));
				break;
			default:
				d = real_[static_cast<size_t>(pick(static_cast<int>(real_.size())))];
				for (int k = 0, n = 1 + pick(3); k < n; ++k) {
					d[static_cast<size_t>(pick(static_cast<int>(d.size())))] = static_cast<ubyte>(pick(256));
				}
				break;
			}
			if (!own_connection) {
				return d;
			}
			if (d[0] == CVNET_TOP_RELIABLE && d.size() >= RELIABLE_HEADER_SIZE) {
				const int claimed = d[5] | (d[6] << 8);
				if (claimed <= static_cast<int>(d.size()) - RELIABLE_HEADER_SIZE && claimed <= MAX_PACKET_SIZE) {
					continue;
				}
			}
			if (d[0] != CVNET_TOP_GAME && d[0] != CVNET_TOP_RELIABLE) {
				d[0] = CVNET_TOP_GAME;
			}
			// The walk reads packet after packet: a leave anywhere in the datagram could be reached.
			if (d[0] == CVNET_TOP_GAME && std::find(d.begin() + 1, d.end(), LEAVE_GAME) != d.end()) {
				continue;
			}
			return d;
		}
	}

  private:
	int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

	std::mt19937 rng_;
	std::vector<std::vector<ubyte>> real_;
};

void send_from_engine_socket(ushort port, const std::vector<ubyte>& d)
{
	sockaddr_in6 a = {};
	a.sin6_family = AF_INET6;
	inet_pton(AF_INET6, "::ffff:127.0.0.1", &a.sin6_addr);
	a.sin6_port = htons(port);
	sendto(Cvnet_socket, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

int count_of(const std::string& text, const std::string& what)
{
	int n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
		++n;
	}
	return n;
}

TEST_F(StandaloneServerTest, AnswersSeatsItsHostAndQuitsOnTheQuitSignal)
{
	standalone_process server(nettest::free_port());
	nettest::raw_peer asker;
	const std::vector<ubyte> active = wait_for_server(asker, server.port(), 60);
	ASSERT_GE(active.size(), 8u) << "no answer to a game query";
	EXPECT_EQ(active[2], NET_PROTOCOL_VERSION);
	const std::string body(active.begin(), active.end());
	EXPECT_NE(body.find("Demo Server"), std::string::npos) << "the name the demo's multi.cfg gives";
	const ushort status = static_cast<ushort>(active[active.size() - 2] | (active[active.size() - 1] << 8));
	EXPECT_EQ(status, GAME_STATUS_COOP | GAME_STATUS_FORMING | GAME_STATUS_STANDALONE);

	ASSERT_TRUE(join(server.port()));
	const int server_slot = static_cast<int>(Netgame.server - Net_players);
	ASSERT_GE(server_slot, 0);
	EXPECT_STREQ(Net_players[server_slot].m_player->callsign, "server");
	EXPECT_TRUE(Net_players[server_slot].flags & NETINFO_FLAG_AM_MASTER);

	// Leaving tells the server, which drops the player and waits for the next host.
	multi_quit_game(false);
	EXPECT_FALSE(MULTI_CONNECTED(*Net_player));
	usleep(300000);
	EXPECT_EQ(server.quit(), 0);
	const std::string mlog = server.multi_log();
	EXPECT_NE(mlog.find("Standalone server initializing"), std::string::npos);
	EXPECT_EQ(mlog.find("Failed to initialize networking"), std::string::npos);
	EXPECT_NE(mlog.find("Accepted TCP connection from Tester"), std::string::npos);
	EXPECT_NE(server.debug_log().find("Deleting player Tester"), std::string::npos);
}

TEST_F(StandaloneServerTest, AKilledServersClientLosesContact)
{
	standalone_process server(nettest::free_port());
	nettest::raw_peer asker;
	ASSERT_FALSE(wait_for_server(asker, server.port(), 60).empty());
	ASSERT_TRUE(join(server.port()));
	server.kill_hard();
	// Nobody answers the popup of a run without a window: it ends after a few frames with a
	// warning that names its text.
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	popup_set_headless_frame_budget(2);
	// The reliable layer gives a silent peer up after its time-out; the clock is moved past it.
	cvnet_set_time_offset_for_tests(static_cast<float>(Nettimeout) + 5.0f);
	for (int i = 0; i < 200 && MULTI_CONNECTED(*Net_player); ++i) {
		multi_do_frame();
		usleep(1000);
	}
	popup_set_headless_frame_budget(-1);
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_FALSE(MULTI_CONNECTED(*Net_player)) << "the endgame step left the game";
	EXPECT_TRUE(log_.has("CLIENT SOCKET DISCONNECTED"));
	bool shown = false;
	for (const std::string& w : warnings) {
		shown = shown || w.find("Contact with server has been lost") != std::string::npos;
	}
	EXPECT_TRUE(shown) << testing::PrintToString(warnings);
	EXPECT_EQ(Multi_endgame_error_code, -1) << "the reason was shown and forgotten";
}

TEST(EndgameTextTest, EachCodeShowsItsText)
{
	struct Case {
		int notify;
		int error;
		int wsa;
		const char* text;
	};
	const Case cases[] = {
	    {-1, MULTI_END_ERROR_CONTACT_LOST, -1, "Contact with server has been lost"},
	    {MULTI_END_NOTIFY_KICKED, -1, -1, "You have been kicked"},
	    {MULTI_END_NOTIFY_SERVER_LEFT, MULTI_END_ERROR_HOST_LEFT, -1, "The server has left the game"},
	    {-1, MULTI_END_ERROR_CAPTAIN_LEFT, 104, "WSAERROR : 104\n\nTeam captain(s) have left the game, aborting..."},
	    {-1, 14, -1, ""},
	    {9, -1, -1, ""},
	};
	for (const Case& c : cases) {
		EXPECT_STREQ(multi_endgame_popup_text(c.notify, c.error, c.wsa), c.text) << c.notify << " " << c.error;
	}
}

TEST_F(StandaloneServerTest, ChatCrossesAFloodOfMalformedDatagramsInOrder)
{
	standalone_process server(nettest::free_port());
	nettest::raw_peer stranger;
	ASSERT_FALSE(wait_for_server(stranger, server.port(), 60).empty());
	ASSERT_TRUE(join(server.port()));
	outwnd_clear_log_history();

	const int total = chat_count();
	const int floods = flood_count();
	std::atomic<bool> flood_done{false};
	std::atomic<int> flood_sent{0};
	std::atomic<int> stranger_replies{0};
	const auto flood_start = clock_type::now();
	std::thread flood([&] {
		flood_maker maker(4242);
		const int engine_socket = Cvnet_socket;
		(void)engine_socket;
		for (int i = 0; i < floods; ++i) {
			const bool own = (i & 1) != 0;
			const std::vector<ubyte> d = maker.next(own);
			if (own) {
				send_from_engine_socket(server.port(), d);
			} else {
				stranger.send_to(server.port(), d);
			}
			while (stranger.pending()) {
				stranger.receive(1);
				++stranger_replies;
			}
			flood_sent = i + 1;
			if (i % 8 == 0) {
				usleep(1000);
			}
		}
		flood_done = true;
	});

	int sent = 0;
	int answered = 0;
	const auto until = clock_type::now() + std::chrono::seconds(50);
	while ((answered < total || sent < total || !flood_done) && clock_type::now() < until &&
	       MULTI_CONNECTED(*Net_player)) {
		// The lines spread over the whole flood, and wait while the send window is nearly full: a
		// full window refuses a block, which is the sender's fault, not the flood's.
		const int due = flood_done ? total : static_cast<int>(static_cast<long long>(total) * flood_sent / floods) + 1;
		if (sent < due && sent < total && window_room() > 10) {
			char line[32];
			std::snprintf(line, sizeof line, "line %05d", sent);
			send_game_chat_packet(Net_player, line, CHAT_MODE_EXPR, nullptr, "nobody");
			++sent;
		}
		multi_do_frame();
		answered += take_shown("Unable to send message, player does not exist");
		usleep(500);
	}
	flood.join();
	const double flood_seconds = std::chrono::duration<double>(clock_type::now() - flood_start).count();
	EXPECT_TRUE(MULTI_CONNECTED(*Net_player)) << "the flood cost the client its place";
	// Garbled lines from the client's own address are answered as well: at least every real one.
	EXPECT_GE(answered, total) << "every line came back answered";
	ASSERT_TRUE(server.running()) << "the server died under the flood";
	EXPECT_LE(stranger_replies.load(), static_cast<int>(45 * (flood_seconds + 2))) << "answers to a stranger";

	multi_quit_game(false);
	EXPECT_EQ(server.quit(), 0);
	const std::string log = server.debug_log();
	std::istringstream lines(log);
	std::string row;
	int expected = 0;
	int log_rows = 0;
	bool in_order = true;
	while (std::getline(lines, row)) {
		// Chat the server shows (its chat list is still written to the log) is not a log line.
		if (row.find("Chat line (player") == std::string::npos) {
			++log_rows;
		}
		const size_t at = row.find("): line ");
		if (row.find("Chat line (player") == std::string::npos || at == std::string::npos) {
			continue;
		}
		const int index = std::atoi(row.c_str() + at + 8);
		if (index != expected) {
			in_order = false;
		}
		++expected;
	}
	EXPECT_TRUE(in_order) << "lines arrived out of order";
	EXPECT_EQ(expected, total);
	// Logs stay within their allowance however many datagrams came.
	EXPECT_LT(log_rows, static_cast<int>(120 * (flood_seconds + 5)));
	EXPECT_LT(count_of(log, "Receiving unknown source packet"), static_cast<int>(11 * (flood_seconds + 3)));
}

} // namespace
