// The engine's start-up and shutdown run headless, end to end, through the start function.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "network/multi.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "cmdline/cmdline.h"
#include "events/events.h"
#include "graphics/2d.h"
#include "graphics/gl_test_env.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "network/multi_kvn.h"
#include "options/OptionsManager.h"
#include "osapi/oscredentials.h"
#include "osapi/ossecret.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

namespace {

class StartupTest : public ::testing::Test {
  protected:
	test::TempConfigFolder folder;

	// The log outlives the engine's shutdown; close it as a player's run ends, so that each test
	// opens its own.
	static void close_log()
	{
		running_unittests = false;
		outwnd_close();
		outwnd_clear_log_history();
		running_unittests = true;
	}

	void SetUp() override { close_log(); }

	void TearDown() override
	{
		close_log();
		Is_standalone = 0;
		Cmdline_noninteractive = false;
		reset_cmdline_parms();
		options::OptionsManager::instance()->clearOverrides();
		Framerate_cap = 120;
		Discord_presence = false;
	}

	void config(const std::string& text) { test::TempConfigFolder::write(folder.file("vt2_open.ini"), text); }

	// Runs the start function headless, as a player would see it (log written, reports go on): as a
	// headless server, or in a window on the offscreen video driver.
	int run(std::vector<std::string> args, bool standalone = true)
	{
		stop_particle_manager();
		args.insert(args.begin(), "vt2_open");
		if (standalone) {
			args.push_back("-standalone");
		}
		args.push_back("-portable_mode");
		args.push_back("-noninteractive");
		std::vector<char*> argv;
		for (auto& arg : args) {
			argv.push_back(arg.data());
		}
		running_unittests = false;
		const int code = game_main(static_cast<int>(argv.size()), argv.data());
		running_unittests = true;
		return code;
	}

	static std::string log_text()
	{
		std::string text;
		for (const auto& entry : outwnd_get_log_history()) {
			text += entry.text;
		}
		return text;
	}
};

// The tables are read once per process, as in a player's run, so the start-up is checked in one run.
TEST_F(StartupTest, HeadlessRunStartsInOrderAndShutsDown)
{
	if (Scripting_game_init_run) {
		GTEST_SKIP() << "the engine was already started in this process";
	}
	config("[Default]\nMaxFPS=15\n[KVN]\nLogin=ace\nPassword=hunter2\nSquadName=Blue\n");
	// Somebody holds the game port, so the network layer cannot start: a headless server cannot
	// serve.
	const int holder = socket(AF_INET6, SOCK_DGRAM, 0);
	int off = 0;
	setsockopt(holder, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
	sockaddr_in6 game_port = {};
	game_port.sin6_family = AF_INET6;
	ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&game_port), sizeof game_port), 0);
	socklen_t port_len = sizeof game_port;
	getsockname(holder, reinterpret_cast<sockaddr*>(&game_port), &port_len);
	// The port comes from the command line, as "multi.cfg" is read at start.
	EXPECT_EQ(run({"-port", std::to_string(ntohs(game_port.sin6_port))}), 1);
	close(holder);
	const std::string log = log_text();
	// Lines of the "Network" category are filtered out without a filter file.
	const char* const in_order[] = {"Platform: ",
	                                "CPU: ",
	                                "-bit, little-endian\n",
	                                "Vantor Open version: ",
	                                "Game Settings Table: Unicode mode: no\n",
	                                "Using high memory settings...\n",
	                                "Ships.tbl is : INVALID!!!!\n",
	                                "Weapons.tbl is : INVALID!!!!\n",
	                                "cfile_init() took "};
	size_t at = 0;
	for (const char* line : in_order) {
		const size_t found = log.find(line, at);
		ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
		at = found;
	}
	EXPECT_TRUE(GameState_Stack_Valid());
	EXPECT_EQ(gameseq_get_state(), GS_STATE_INVALID);
	EXPECT_EQ(Cmdline_vantor_no_sound, 1);
	EXPECT_EQ(Framerate_cap, 15);

	// The login and password stored in the clear are sealed in place, under an owner-only key.
	EXPECT_STREQ(Multi_tracker_login, "ace");
	EXPECT_STREQ(Multi_tracker_passwd, "hunter2");
	EXPECT_STREQ(Multi_tracker_squad_name, "Blue");
	const std::string ini = test::TempConfigFolder::read(folder.file("vt2_open.ini"));
	EXPECT_EQ(ini.find("hunter2"), std::string::npos);
	EXPECT_EQ(ini.find("Login=ace"), std::string::npos);
	EXPECT_NE(ini.find("SquadName=Blue"), std::string::npos);
	const size_t pw = ini.find("Password=");
	ASSERT_NE(pw, std::string::npos);
	const std::string sealed = ini.substr(pw + 9, ini.find('\n', pw) - pw - 9);
	TQX_string opened;
	ASSERT_TRUE(os_secret_open(sealed, opened)) << sealed;
	EXPECT_EQ(opened, "hunter2");
	struct stat info {};
	ASSERT_EQ(::stat(folder.file("secret.key").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0600u);
	EXPECT_EQ(log.find("hunter2"), std::string::npos);
	Multi_tracker_login[0] = Multi_tracker_passwd[0] = Multi_tracker_squad_name[0] = '\0';
}

// The start-up, the main loop and the shutdown of a player's run, in a window: a quit request from
// the window ends the loop and the run.
TEST_F(StartupTest, WindowedRunReachesTheMainLoopAndQuitsCleanly)
{
	if (Scripting_game_init_run) {
		GTEST_SKIP() << "the engine was already started in this process";
	}
	graphicstest::keep_gl_driver_loaded();
	setenv("SDL_VIDEODRIVER", "offscreen", 0);

	// The first pass of the main loop asks to quit, as closing the window does.
	std::vector<std::string> trace;
	int loop_passes = 0;
	events::EngineUpdate.add([&trace, &loop_passes] {
		if (loop_passes++ == 0) {
			trace.emplace_back(os::getMainViewport() != nullptr ? "loop with window" : "loop without window");
			SDL_Event quit{};
			quit.type = SDL_QUIT;
			SDL_PushEvent(&quit);
		}
	});
	events::EngineShutdown.add([&trace] {
		trace.emplace_back(gr_screen.mode == GraphicsAPI::OpenGL && os::getMainViewport() != nullptr
		                       ? "shutdown with window"
		                       : "shutdown without window");
	});

	EXPECT_EQ(run({}, false), 0);
	events::EngineUpdate.clear();
	events::EngineShutdown.clear();

	EXPECT_EQ(trace, (std::vector<std::string>{"loop with window", "shutdown with window"}));
	EXPECT_EQ(loop_passes, 2);
	const std::string log = log_text();
	const char* const in_order[] = {"Vantor Open version: ",
	                                "  Initializing SDL video...\n",
	                                "  Actual SDL Video values    = ",
	                                "  OpenGL Version   : OpenGL ES 3.",
	                                "... OpenGL init is complete!\n",
	                                "Loading 2_PreLoad as splash screen\n",
	                                "cfile_init() took ",
	                                "Got event GS_EVENT_GAME_INIT (49) in state NOT A VALID STATE (0)\n",
	                                "Received quit signal\n",
	                                "Got event GS_EVENT_QUIT_GAME (5)"};
	size_t at = 0;
	for (const char* line : in_order) {
		const size_t found = log.find(line, at);
		ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
		at = found;
	}
	// Everything the graphics start made is gone again.
	EXPECT_EQ(os::getMainViewport(), nullptr);
	EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
	EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

TEST(ShellStartHelpers, TableChecksAndLanguageDetectionFallBack)
{
	// Nothing to check without a file system holding the tables: both checks fail quietly.
	verify_ships_tbl();
	verify_weapons_tbl();
	EXPECT_EQ(Game_ships_tbl_valid, 0);
	EXPECT_EQ(Game_weapons_tbl_valid, 0);
	EXPECT_TRUE(game_hacked_data());
}

} // namespace
