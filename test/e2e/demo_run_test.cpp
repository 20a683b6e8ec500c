// The demo game folder played end to end in-process (see demo_run.h).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "hud/hudsquadmsg.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "ship/ship.h"
#include "sound/wave_levels.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;

using namespace demo_test;

// The engine's start-up runs once a process (its tables are read once), so each mission is its own test.
run_result expect_plays(const char* mission, const char* loaded, const std::vector<std::string>& lines,
                        bool full_renderer = false)
{
	DemoRun demo;
	demo.full_renderer = full_renderer;
	demo.small_window = true;
	// No picture is checked here: a quarter of the pixels of the image test's window, or of the
	// full screen, every pass still drawn each frame.
	demo.window_res = full_renderer ? "320x180" : DemoRun::Quarter_screen;
	demo.lighter_under_sanitizers = true;
	const run_result r = demo.play({"-start_mission", mission});
	EXPECT_EQ(r.code, 0);
	EXPECT_FALSE(r.forced_quit) << "the mission ends itself";
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_DEBRIEF"));
	EXPECT_TRUE(DemoRun::has(r, loaded));
	for (const auto& line : lines) {
		EXPECT_TRUE(DemoRun::has(r, line)) << line;
	}
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
	return r;
}

// The first log line holding the text, or -1.
long line_of(const run_result& r, const std::string& text)
{
	for (size_t i = 0; i < r.log.size(); ++i) {
		if (r.log[i].find(text) != std::string::npos) {
			return static_cast<long>(i);
		}
	}
	return -1;
}

std::string mission_log_of(const run_result& r)
{
	std::string text;
	for (const auto& line : r.mission_log) {
		text += line;
	}
	return text;
}

// Each kill of the mission log has its line from the scripting table's death count, by the class
// the mission gives the ship, and the counts of each class agree.
void expect_deaths_counted_by_class(const run_result& r, const std::map<std::string, std::string>& class_of)
{
	// A wing's loss has its own line; the mission's wings are named by their first word.
	const auto is_wing = [&class_of](const std::string& name) { return class_of.count(name + " 1") > 0; };
	std::map<std::string, int> killed;
	for (const auto& line : r.log) {
		const size_t at = line.find("MISSION LOG: ");
		const size_t end = line.find(" destroyed at ");
		if (at == std::string::npos || end == std::string::npos || line.find(" subsystem ") != std::string::npos) {
			continue;
		}
		const std::string name = line.substr(at + 13, end - at - 13);
		if (is_wing(name)) {
			continue;
		}
		auto it = class_of.find(name);
		if (it == class_of.end() && name.rfind(' ') != std::string::npos) {
			// A later wave's ship: the class of its wing's first ship.
			it = class_of.find(name.substr(0, name.rfind(' ')) + " 1");
		}
		ASSERT_NE(it, class_of.end()) << line;
		const int n = ++killed[it->second];
		EXPECT_TRUE(DemoRun::has(r, "DEMO: " + it->second + " destroyed: " + name + ", " + std::to_string(n) +
		                                " so far"))
		    << name;
	}
	EXPECT_FALSE(killed.empty()) << "the fight has losses";
	for (const auto& kc : killed) {
		EXPECT_EQ(DemoRun::count(r, "DEMO: " + kc.first + " destroyed: "), kc.second) << kc.first;
	}
	int counted = DemoRun::count(r, " destroyed: ");
	int logged = 0;
	for (const auto& kc : killed) {
		logged += kc.second;
	}
	EXPECT_EQ(counted, logged) << "no death counted that the kill log lacks";
}

// Arrivals on their cues and a fight with losses, played to the end by both sides: the player's
// ship is flown by its AI, as the mission says, and the fighters fall to the picket.
TEST(DemoRunTest, DemoOneLoadsCleanFightsAndQuits)
{
	const run_result r = expect_plays("demo-01", "Mission Picket Duty loaded.",
	                                  {"MISSION LOG: Delta 1 arrived", "MISSION LOG: Talon arrived", " destroyed at ",
	                                   "MISSION LOG: Goal Clear the fighters satisfied", "DEMO: script ran",
	                                   "DEMO: game init script ran", "DEMO: async script resumed after its promise",
	                                   "DEMO: gameplay start hook ran", "DEMO: wing kills gauge drawn"});
	SCOPED_TRACE(mission_log_of(r));
	// The scripting table's hook fires once play begins, after the game-init script.
	EXPECT_GT(line_of(r, "DEMO: gameplay start hook ran"), line_of(r, "DEMO: game init script ran"));
	// The demo's script library: value types, enumerations, a settings file and a later-frame task.
	for (const char* line : {"DEMO-LIB: vector length 5.0, direction (0.600000,0.000000,0.800000)",
	                         "DEMO-LIB: a quarter turn points ahead along x: true",
	                         "DEMO-LIB: sound flags OS_MAIN | OS_ENGINE have bit value 6",
	                         "DEMO-LIB: settings: the demo library read its settings",
	                         "DEMO-LIB: run note: runs=1"}) {
		EXPECT_GE(line_of(r, line), 0) << line;
	}
	EXPECT_GT(line_of(r, "DEMO-LIB: async task finished on a later frame"),
	          line_of(r, "DEMO-LIB: settings: the demo library read its settings"));
	// The demo's look at its class tables through the Tables library, once play begins.
	for (const char* line : {"DEMO-CLASSES: 8 ship classes, 8 weapon classes",
	                         "DEMO-CLASSES: player ships Dart, Lance, Maul",
	                         "DEMO-CLASSES: Dart (Concord) carries Pulse Laser, Heavy Laser",
	                         "DEMO-CLASSES: by number and by name alike: true"}) {
		EXPECT_GE(line_of(r, line), 0) << line;
	}
	// It opens with a scripted camera pass over the wing; after its 3 s the view is the cockpit's again.
	EXPECT_GE(line_of(r, "DEMO: camera pass started"), 0);
	EXPECT_GT(line_of(r, "DEMO: camera pass over after 3.0 s, back to the cockpit"),
	          line_of(r, "DEMO: camera pass started"));
	// The corvette jumps out where its path ends, not earlier.
	const long path_done = line_of(r, "MISSION LOG: Talon completed waypoint path Vex Path");
	const long departed = line_of(r, "MISSION LOG: Talon departed");
	EXPECT_GE(path_done, 0);
	EXPECT_GT(departed, path_done);
	// Both messages are sent and reach the message log (the HUD's lines), in the order of their events.
	const long bombers = line_of(r, "HUD: Command: Alpha, Vex bombers are escorting a corvette. Take them out.");
	const long fighters = line_of(r, "HUD: Command: Good work, Alpha. Their fighter screen is gone.");
	EXPECT_GE(bombers, 0);
	EXPECT_GT(fighters, bombers);
	// Its own events end it: its timer would at 180 s.
	EXPECT_GT(r.mission_end_time, 30.0f);
	EXPECT_LT(r.mission_end_time, 175.0f);
	expect_deaths_counted_by_class(r, {{"Alpha 1", "Dart"},
	                                   {"Alpha 2", "Dart"},
	                                   {"Alpha 3", "Lance"},
	                                   {"Beta 1", "Hawk"},
	                                   {"Beta 2", "Hawk"},
	                                   {"Gamma 1", "Hawk"},
	                                   {"Gamma 2", "Hawk"},
	                                   {"Delta 1", "Maul"},
	                                   {"Delta 2", "Maul"},
	                                   {"Talon", "Warden"}});
}

// Drawn by the whole renderer: deferred lighting, shadows, the background and the post chain. An
// artillery strike falls on the bombers; the cruiser jumps out at the end of its path, which ends
// the mission before its timer.
TEST(DemoRunTest, DemoTwoLoadsCleanFightsAndQuits)
{
	// Fifteen seconds in, the player calls Beta in as the comm menu would; the demo's script then
	// orders the arriving wing onto the cruiser, and Beta 1's AI is seen holding that goal.
	auto called = std::make_shared<bool>(false);
	auto guarding = std::make_shared<bool>(false);
	executor::OnFrameExecutor->post([called, guarding] {
		if (gameseq_get_state() != GS_STATE_GAME_PLAY || !(Game_mode & GM_IN_MISSION) || Missiontime < 15 * (1 << 16)) {
			return executor::CallbackResult::Reschedule;
		}
		if (!*called) {
			for (auto& r : Reinforcements) {
				if (strcmp(r.name, "Beta") == 0) {
					hud_squadmsg_call_reinforcement(r);
				}
			}
			*called = true;
		}
		const ship_registry_entry* beta = ship_registry_get("Beta 1");
		if (beta == nullptr || !beta->has_shipp()) {
			return executor::CallbackResult::Reschedule;
		}
		for (const ai_goal& g : Ai_info[beta->shipp()->ai_index].goals) {
			*guarding = *guarding || (g.ai_mode == AI_GOAL_GUARD && g.target_name != nullptr &&
			                          stricmp(g.target_name, "Resolute") == 0 && g.priority == 90);
		}
		return executor::CallbackResult::Done;
	});
	const run_result r =
	    expect_plays("demo-02", "Mission Safe Passage loaded.",
	                 {"MISSION LOG: Gamma 1 arrived", "MISSION LOG: Delta 1 arrived", "HUD: Artillery inbound",
	                  "Large asteroid parsed with name Boulder",
	                  "MISSION LOG: Resolute completed waypoint path Concord Path", "MISSION LOG: Resolute departed",
	                  "MISSION LOG: Goal Escort the Resolute satisfied",
	                  "DEMO: Beta 1 ordered to guard Resolute at priority 90",
	                  "DEMO: Beta 2 ordered to guard Resolute at priority 90",
	                  "DEMO: scripted reinforcements arrived: Epsilon 1, Epsilon 2"},
	                 !test::sanitizer_build);
	EXPECT_TRUE(*guarding) << "Beta 1 guards the Resolute at the scripted priority";
	// Under the sanitizers the whole renderer's passes cost most of the run, four times its game:
	// demo-02 plays there on the forward light, and the leak run keeps the whole renderer.
	// Its timer would end it at 130 s.
	EXPECT_LT(r.mission_end_time, 125.0f) << mission_log_of(r);
	// The freighter drops its container and jumps out by script once the first reinforcements arrive.
	const long jettisoned = line_of(r, "DEMO: Hauler jettisoned 1 of 1 docked, still docked: false");
	EXPECT_GE(jettisoned, 0) << mission_log_of(r);
	EXPECT_GT(line_of(r, "DEMO: Hauler warps out: true"), jettisoned);
	EXPECT_GT(line_of(r, "MISSION LOG: Hauler departed"), jettisoned);
	// The cruiser announces the scripted wave through the mission's message queue.
	EXPECT_GT(line_of(r, "DEMO: reinforcements announced by the Resolute: true"),
	          line_of(r, "DEMO: scripted reinforcements arrived"));
	EXPECT_GT(line_of(r, "Epsilon wing is with us"), line_of(r, "DEMO: reinforcements announced by the Resolute"));
	expect_deaths_counted_by_class(r, {{"Alpha 1", "Dart"},
	                                   {"Alpha 2", "Lance"},
	                                   {"Resolute", "Bastion"},
	                                   {"Hauler", "Porter"},
	                                   {"Container 7", "Crate"},
	                                   {"Beta 1", "Lance"},
	                                   {"Beta 2", "Lance"},
	                                   {"Gamma 1", "Hawk"},
	                                   {"Gamma 2", "Hawk"},
	                                   {"Gamma 3", "Hawk"},
	                                   {"Delta 1", "Maul"},
	                                   {"Delta 2", "Maul"},
	                                   {"Epsilon 1", "Lance"}});
}

// Set in a child run: where it writes its mission log.
constexpr const char* Mission_log_out = "VT2_DEMO_MISSION_LOG_OUT";

// demo-01 played by a fresh process of this test binary, started with nothing inherited from this
// one: whatever a process seeds during its static initialisation differs between two of them.
pid_t start_mission_log_child(const fs::path& out)
{
	const pid_t child = fork();
	if (child == 0) {
		setenv(Mission_log_out, out.c_str(), 1);
		const int null_fd = open("/dev/null", O_WRONLY);
		dup2(null_fd, STDOUT_FILENO);
		execl("/proc/self/exe", "vantor2_tests", "--gtest_filter=DemoRunTest.TwoRunsWithOneSeedLogTheSameKillsAndGoalTimes",
		      static_cast<char*>(nullptr));
		_exit(127);
	}
	return child;
}

std::vector<std::string> finish_mission_log_child(pid_t child, const fs::path& out)
{
	int status = -1;
	waitpid(child, &status, 0);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	std::vector<std::string> lines;
	std::ifstream file(out);
	for (std::string line; std::getline(file, line);) {
		lines.push_back(line);
	}
	return lines;
}

// Two processes at once, so each runs on a machine the other loads.
TEST(DemoRunTest, TwoRunsWithOneSeedLogTheSameKillsAndGoalTimes)
{
	if (const char* out = getenv(Mission_log_out)) {
		DemoRun demo;
		demo.lighter_under_sanitizers = true;
		demo.small_window = true;
		demo.window_res = DemoRun::Quarter_screen;
		const run_result r = demo.play({"-start_mission", "demo-01"});
		std::ofstream file(out);
		for (const auto& line : r.mission_log) {
			file << line;
		}
		ASSERT_EQ(r.code, 0);
		return;
	}
	test::TempConfigFolder logs;
	const fs::path first_out = logs.path() / "first.txt";
	const fs::path second_out = logs.path() / "second.txt";
	const pid_t first_child = start_mission_log_child(first_out);
	const pid_t second_child = start_mission_log_child(second_out);
	const std::vector<std::string> first = finish_mission_log_child(first_child, first_out);
	const std::vector<std::string> second = finish_mission_log_child(second_child, second_out);
	ASSERT_FALSE(first.empty());
	EXPECT_EQ(first, second);
}

// Both missions end a few seconds in.
void cut_missions_short(const fs::path& root)
{
	replace_in(root / "data/missions/demo-01.vt2", "( has-time-elapsed 180 )", "( has-time-elapsed 5 )");
	replace_in(root / "data/missions/demo-02.vt2", "( has-time-elapsed 130 )", "( has-time-elapsed 5 )");
}

// Set in a child run: the folder whose pilot and campaign save it starts from, and the file it
// writes its log to.
constexpr const char* Continue_from = "VT2_DEMO_CONTINUE_FROM";
constexpr const char* Continue_log_out = "VT2_DEMO_CONTINUE_LOG_OUT";

// The engine reads its tables once a process: the second run is a fresh process of this test
// binary, given a copy of the first run's players folder.
std::vector<std::string> continue_in_child(const fs::path& from, const fs::path& out)
{
	const pid_t child = fork();
	if (child == 0) {
		setenv(Continue_from, from.c_str(), 1);
		setenv(Continue_log_out, out.c_str(), 1);
		const int null_fd = open("/dev/null", O_WRONLY);
		dup2(null_fd, STDOUT_FILENO);
		execl("/proc/self/exe", "vantor2_tests",
		      "--gtest_filter=DemoRunTest.ASecondRunGoesOnFromThePilotAndCampaignSaveTheFirstLeft",
		      static_cast<char*>(nullptr));
		_exit(127);
	}
	return finish_mission_log_child(child, out);
}

// demo-01 played as shipped, its fighters cleared by play; demo-02, the last mission, cut short so
// that the campaign's end comes soon after it is reached.
TEST(DemoRunTest, CampaignGoesOnToDemoTwoWhenTheFightersAreCleared)
{
	DemoRun demo([](const fs::path& root) {
		replace_in(root / "data/missions/demo-02.vt2", "( has-time-elapsed 130 )", "( has-time-elapsed 5 )");
	});
	demo.lighter_under_sanitizers = true;
	demo.small_window = true;
	demo.window_res = DemoRun::Quarter_screen;
	const run_result r = demo.play({"-campaign", "demo"}, false);
	EXPECT_EQ(r.code, 0);
	EXPECT_FALSE(r.forced_quit) << "the campaign ends after demo-02";
	EXPECT_EQ(DemoRun::count(r, "MISSION LOAD: 'demo-01"), 1);
	EXPECT_EQ(DemoRun::count(r, "MISSION LOAD: 'demo-02"), 1);
	const long cleared = line_of(r, "MISSION LOG: Goal Clear the fighters satisfied");
	EXPECT_GE(cleared, 0) << mission_log_of(r);
	EXPECT_GT(line_of(r, "MISSION LOAD: 'demo-02"), cleared);
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

// The campaign flown to its end in short (demo-01's fighters count as cleared at once, both
// missions cut short) leaves the pilot and its campaign save in the user folder; a second run reads
// both and goes on from the end of the campaign instead of flying demo-01 again.
TEST(DemoRunTest, ASecondRunGoesOnFromThePilotAndCampaignSaveTheFirstLeft)
{
	if (const char* from = getenv(Continue_from)) {
		DemoRun demo([from](const fs::path& root) {
			fs::copy(fs::path(from) / "data/players", root / "data/players",
			         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
		});
		demo.lighter_under_sanitizers = true;
		demo.small_window = true;
		demo.window_res = DemoRun::Quarter_screen;
		const run_result r = demo.play({"-campaign", "demo"}, false);
		std::ofstream file(getenv(Continue_log_out));
		for (const auto& line : r.log) {
			file << line;
		}
		file << (r.forced_quit ? "forced quit\n" : "ended\n");
		ASSERT_EQ(r.code, 0);
		return;
	}
	DemoRun demo([](const fs::path& root) {
		replace_in(root / "data/missions/demo-01.vt2", "$Formula: ( is-destroyed-delay 0 \"Beta\" \"Gamma\" )",
		           "$Formula: ( true )");
		cut_missions_short(root);
	});
	demo.lighter_under_sanitizers = true;
	demo.small_window = true;
	demo.window_res = DemoRun::Quarter_screen;
	const run_result r = demo.play({"-campaign", "demo"}, false);
	ASSERT_EQ(r.code, 0);
	ASSERT_EQ(DemoRun::count(r, "MISSION LOAD: 'demo-02"), 1) << mission_log_of(r);

	const fs::path players = demo.folder() / "data/players";
	ASSERT_TRUE(fs::exists(players / "Demo.json"));
	ASSERT_TRUE(fs::exists(players / "Demo.demo.csg"));
	const std::vector<std::string> again = continue_in_child(demo.folder(), demo.folder() / "second-run.txt");
	auto has = [&again](const std::string& text) {
		return std::any_of(again.begin(), again.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
	};
	EXPECT_TRUE(has("PLR => Loading complete!"));
	EXPECT_TRUE(has("CSG => Loading complete!"));
	EXPECT_FALSE(has("MISSION LOAD: 'demo-01"));
	EXPECT_FALSE(has("forced quit"));
}

// The campaign with demo-01's primary goal failed at once and both missions cut short.
TEST(DemoRunTest, CampaignFliesThePicketAgainWhenItsPrimaryGoalFails)
{
	DemoRun demo([](const fs::path& root) {
		replace_in(root / "data/missions/demo-01.vt2", "$Formula: ( is-destroyed-delay 0 \"Beta\" \"Gamma\" )",
		           "$Formula: ( false )");
		cut_missions_short(root);
	});
	// A failed picket is flown again and again; two tries show the branch.
	plays_before_quit() = 2;
	const run_result r = demo.play({"-campaign", "demo"}, false);
	EXPECT_FALSE(r.forced_quit);
	EXPECT_EQ(DemoRun::count(r, "MISSION LOAD: 'demo-01"), 2);
	EXPECT_EQ(DemoRun::count(r, "MISSION LOAD: 'demo-02"), 0);
}

TEST(DemoRunTest, BrokenDataIsReportedWithItsFileAndTheRunStopsSafely)
{
	// A mission whose ship names a class that no table has fails to load; the engine goes back
	// to the main menu and, in benchmark mode, quits.
	DemoRun demo([](const fs::path& root) {
		const std::string path = (root / "data/missions/demo-01.vt2").string();
		std::string text = test::TempConfigFolder::read(path);
		text.replace(text.find("$Class: Hawk"), 12, "$Class: Nonesuch");
		text.replace(text.find("#Objects"), 8, "#Objekts");
		test::TempConfigFolder::write(path, text);
	});
	const run_result r = demo.play({"-start_mission", "demo-01"});
	EXPECT_TRUE(DemoRun::has(r, "demo-01.vt2(line")) << "the error names the file and line";
	EXPECT_TRUE(DemoRun::has(r, "Attempt to load the mission failed"));
}

// A fatal data error ends the engine's process, so these run the launcher itself on a broken
// copy of the folder and read what it printed.
struct launch_result {
	bool exited = false;
	int exit_code = -1;
	std::string output;
};

launch_result launch(const fs::path& folder, const char* mission = "demo-01")
{
	const fs::path out = folder / "launcher-output.txt";
	const pid_t child = fork();
	if (child == 0) {
		const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		dup2(fd, STDOUT_FILENO);
		dup2(fd, STDERR_FILENO);
		const rlimit no_core{0, 0};
		setrlimit(RLIMIT_CORE, &no_core);
		// A hang is a fault too: the clock ends it.
		alarm(240);
#if defined(__SANITIZE_ADDRESS__)
		// As in the in-process runs, the few blocks a start-up library keeps are not leaks of ours;
		// memory errors still end the run.
		const char* asan = getenv("ASAN_OPTIONS");
		const std::string options =
		    asan != nullptr && *asan != '\0' ? std::string(asan) + ":detect_leaks=0" : "detect_leaks=0";
		setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
		if (chdir(folder.c_str()) == 0) {
			execl(VT2_LAUNCHER, VT2_LAUNCHER, "-start_mission", mission, "-benchmark_mode", "-noninteractive",
			      "-pilot", "Demo", "-nosound", "-seed", "7", static_cast<char*>(nullptr));
		}
		_exit(127);
	}
	int status = -1;
	waitpid(child, &status, 0);
	launch_result r;
	r.exited = WIFEXITED(status);
	r.exit_code = r.exited ? WEXITSTATUS(status) : -1;
	r.output = test::TempConfigFolder::read(out.string());
	return r;
}

struct broken_case {
	const char* what;
	std::function<void(const fs::path&)> breakage;
	const char* message; // what the report must say, file and line included
	bool fatal;          // a start-up table is fatal; a mission's data sends it back to the menu
};

// One launcher run a breakage, each its own test so that they run side by side.
void expect_reported_by_the_launcher(const broken_case& c)
{
	SCOPED_TRACE(c.what);
	test::TempConfigFolder folder;
	fs::copy(VT2_DEMO_DIR, folder.path(), fs::copy_options::recursive);
	test::TempConfigFolder::write(folder.file("data/debug_filter.cfg"), "+error\n+warning\n+general\n");
	cut_missions_short(folder.path());
	c.breakage(folder.path());
	const launch_result r = launch(folder.path());
	EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output.substr(0, 4000);
	if (c.fatal) {
		EXPECT_FALSE(r.exited && r.exit_code == 0) << "a broken start-up table is not a clean run";
	} else {
		EXPECT_TRUE(r.exited && r.exit_code == 0) << r.output.substr(0, 4000);
	}
}

void truncate(const fs::path& file, size_t size)
{
	const std::string text = test::TempConfigFolder::read(file.string());
	test::TempConfigFolder::write(file.string(), text.substr(0, size));
}

TEST(DemoRunTest, AShipTableWithAWordForANumberIsReportedWithItsFileByTheLauncher)
{
	expect_reported_by_the_launcher({"a ship table with a word for a number",
	                                 [](const fs::path& root) {
		                                 replace_in(root / "data/tables/ships.tbl", "$Max Velocity: 0.0, 0.0, 20.0",
		                                            "$Max Velocity: fast");
	                                 },
	                                 "ships.tbl(line ", true});
}

TEST(DemoRunTest, AWeaponTableCutOffMidEntryIsReportedWithItsFileByTheLauncher)
{
	expect_reported_by_the_launcher({"a weapon table cut off mid-entry",
	                                 [](const fs::path& root) { truncate(root / "data/tables/weapons.tbl", 600); },
	                                 "weapons.tbl(line ", true});
}

TEST(DemoRunTest, AShipModelCutShortIsReportedWithItsFileByTheLauncher)
{
	expect_reported_by_the_launcher({"a ship model cut short",
	                                 [](const fs::path& root) { truncate(root / "data/models/demo_hawk.qmf", 40); },
	                                 "the model file 'demo_hawk.qmf' of its class 'Hawk' could not be loaded", false});
}

TEST(DemoRunTest, AShipModelMissingIsReportedWithItsFileByTheLauncher)
{
	expect_reported_by_the_launcher({"a ship model missing",
	                                 [](const fs::path& root) { fs::remove(root / "data/models/demo_hawk.qmf"); },
	                                 "Can't open model file <demo_hawk.qmf> of ship class Hawk, named in ships.tbl line ",
	                                 true});
}

TEST(DemoRunTest, AMissionThatCannotLoadFailsTheLaunchersRun)
{
	struct {
		const char* mission;
		bool break_it;
	} cases[] = {{"demo-99", false}, {"demo-01", true}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.mission);
		test::TempConfigFolder folder;
		fs::copy(VT2_DEMO_DIR, folder.path(), fs::copy_options::recursive);
		if (c.break_it) {
			replace_in(folder.path() / "data/missions/demo-01.vt2", "#Objects", "#Objekts");
		}
		const launch_result r = launch(folder.path(), c.mission);
		EXPECT_TRUE(r.exited) << r.output.substr(0, 4000);
		EXPECT_NE(r.exit_code, 0) << r.output.substr(0, 4000);
		EXPECT_NE(r.output.find(std::string("Error: the mission '") + c.mission + "' could not be loaded."),
		          std::string::npos)
		    << r.output.substr(0, 4000);
	}
}

} // namespace

// The demo heard: demo-01 played on the sound library's file backend. Weapons, explosions and
// engines reach the mix, and the event music moves to its battle and arrival patterns as the
// fighters come in and the fight starts.
TEST(DemoSoundTest, CombatIsHeardAndTheMusicFollowsTheFight)
{
	test::TempConfigFolder out;
	const fs::path wav = out.path() / "mix.wav";
	sound_test::send_output_to_wave_file(out.path() / "alsoft.conf", wav);
	DemoRun demo([](const fs::path& root) {
		test::TempConfigFolder::write((root / "data/debug_filter.cfg").string(),
		                              "+error\n+warning\n+general\n+missionlog\n+EVENTMUSIC\n");
	});
	demo.with_sound = true;
	// Music patterns end in real time: short frames keep the mission's seconds near real ones.
	demo.clock_step_us = 30000;
	demo.lighter_under_sanitizers = true;
	demo.small_window = true;
	demo.window_res = DemoRun::Quarter_screen;
	// Everything heard here happens by Delta's arrival at 0:14: the run leaves the mission once the
	// arrival music has had time to start (the sanitizer build does not wait for that music, below).
	demo.quit_at = test::sanitizer_build ? 20.0f : 30.0f;
	const run_result r = demo.play({"-start_mission", "demo-01"});
	EXPECT_EQ(r.code, 0);
	EXPECT_GE(r.mission_end_time, demo.quit_at) << "the mission was flown until the run left it";
	// Beta's attack ends the calm; the bombers' arrival plays over the fight. Music patterns follow
	// the stream's playback in real time, so only the switches the mission itself causes are checked.
	const auto first_after = [&r](const std::string& text, long from) {
		for (size_t i = static_cast<size_t>(std::max(from, 0L)); i < r.log.size(); ++i) {
			if (r.log[i].find(text) != std::string::npos) {
				return static_cast<long>(i);
			}
		}
		return -1L;
	};
	const long battle_music = first_after("EVENTMUSIC => switching to BTTL_1 from NRML_", 0);
	const long arrived = first_after("MISSION LOG: Delta 1 arrived", 0);
	ASSERT_GE(battle_music, 0);
	ASSERT_GE(arrived, 0);
	// A pattern switch waits for the playing pattern's end in real time. Under the sanitizers a
	// mission second takes several real ones, so the switch to calm after Beta's end is still
	// pending when the bombers arrive, and an arrival during a pending switch plays no arrival
	// music: there the check would test the machine's speed, not the mission.
	const long arrival_music = first_after("EVENTMUSIC => switching to EARV_", arrived);
	if (!test::sanitizer_build) {
		EXPECT_GT(arrival_music, arrived) << [&r] {
			std::string music;
			for (const auto& line : r.log) {
				if (line.find("EVENTMUSIC") != std::string::npos || line.find("MISSION LOG") != std::string::npos) {
					music += line + "\n";
				}
			}
			return music;
		}();
	}

	const sound_test::wave_levels levels = sound_test::read_wave_levels(wav, 0.25);
	ASSERT_FALSE(levels.left.empty()) << "the backend wrote " << wav;
	size_t loud = 0;
	size_t uneven = 0;
	for (size_t i = 0; i < levels.left.size(); ++i) {
		loud += levels.left[i] + levels.right[i] > 200.0 ? 1 : 0;
		// Sounds placed around the player pan; music and cockpit sounds are centred.
		uneven += std::abs(levels.left[i] - levels.right[i]) > 20.0 ? 1 : 0;
	}
	EXPECT_GT(loud, levels.left.size() / 2) << "the mix is not silent";
	EXPECT_GT(uneven, 0u) << "some sound came from one side";
}
