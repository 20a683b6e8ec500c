#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "network/multi.h"

#include <string>

#include "bmpman/bitmap_fixture.h"
#include "graphics/fixed_font.h"
#include "ui/ui_fixture.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

namespace {

TEST(ShellExeName, RemembersTheFirstName)
{
	// The first call with a path decides for the rest of the run.
	EXPECT_STREQ(get_exe_name(nullptr), "");
	char path[] = "/opt/games/vt2_open";
	EXPECT_STREQ(get_exe_name(path), "vt2_open");
	// The argument list of a finished run may be reused: the name outlives it.
	path[11] = 'X';
	EXPECT_STREQ(get_exe_name("other"), "vt2_open");
}

TEST(ShellExeName, EmptyPathIsRememberedWhole)
{
	if (*get_exe_name(nullptr) != '\0') {
		GTEST_SKIP() << "a name was already remembered in this process";
	}
	// Nothing is read past the terminator of an empty path (exactly one byte here).
	static char empty[1] = {};
	EXPECT_STREQ(get_exe_name(empty), "");
	EXPECT_STREQ(get_exe_name("/opt/games/vt2_open"), "");
}

TEST(ShellEvents, QuitEventEndsTheMainLoop)
{
	// Without pilots the game starts at the pilot selection screen, which draws.
	bmtest::ImageFolder folder;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	// Every state's frame measures its time.
	timer_init();
	gameseq_init();
	gameseq_post_event(GS_EVENT_GAME_INIT);
	EXPECT_EQ(gameseq_process_events(), GS_STATE_INITIAL_PLAYER_SELECT);
	gameseq_post_event(GS_EVENT_QUIT_GAME);
	game_main_loop();
	EXPECT_EQ(gameseq_get_state(), GS_STATE_QUIT_GAME);
	gameseq_init();
}

TEST(ShellEvents, UnhandledEventsAreFatal)
{
	gameseq_init();
	for (int event : {int(GS_EVENT_TOGGLE_FULLSCREEN), int(GS_EVENT_TOGGLE_GLIDE), 69}) {
		gameseq_post_event(event);
		EXPECT_THROW(gameseq_process_events(), os::dialogs::ErrorException) << event;
		gameseq_init();
	}
}

TEST(ShellStart, HeadlessServerStartsAndShutsDown)
{
	test::TempConfigFolder folder;
	// Table warnings about classes that have not landed go on, as for a player.
	std::string args[] = {"vt2_open", "-standalone", "-noninteractive", "-port", ""};
	stop_particle_manager();
	// With the game port held the network layer cannot start, and a headless server gives up.
	const int holder = socket(AF_INET6, SOCK_DGRAM, 0);
	int off = 0;
	setsockopt(holder, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
	sockaddr_in6 game_port = {};
	game_port.sin6_family = AF_INET6;
	ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&game_port), sizeof game_port), 0);
	socklen_t port_len = sizeof game_port;
	getsockname(holder, reinterpret_cast<sockaddr*>(&game_port), &port_len);
	// The port comes from the command line, as "multi.cfg" is read at start.
	args[4] = std::to_string(ntohs(game_port.sin6_port));
	char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};
	running_unittests = false;
	const int code = game_main(5, argv);
	running_unittests = true;
	close(holder);
	EXPECT_EQ(code, 1);
	EXPECT_TRUE(GameState_Stack_Valid());
	EXPECT_EQ(gameseq_get_state(), GS_STATE_INVALID);
	Is_standalone = 0;
	Cmdline_noninteractive = false;
	reset_cmdline_parms();
}

} // namespace
