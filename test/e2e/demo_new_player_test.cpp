// "./run.sh" alone: a new player types a callsign at the pilot selection screen of an empty user
// folder and goes on through the main hall, the briefing and the loadout screens into the demo
// campaign, through the debriefing to the next mission; a second start takes up from there.

#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "cmdline/cmdline.h"
#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "missionui/missionweaponchoice.h"
#include "osapi/osapi.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace fs = std::filesystem;
using demo_test::DemoRun;

namespace {

// A point of the screen layout (640 by 480 or 1024 by 768) where the window shows it.
SDL_Point window_point(int x, int y)
{
	gr_resize_screen_pos(&x, &y, nullptr, nullptr, GR_RESIZE_MENU);
	float fx = static_cast<float>(x);
	float fy = static_cast<float>(y);
	gr_render_to_window_pos(fx, fy);
	return {static_cast<int>(fx), static_cast<int>(fy)};
}

void mouse_to(int x, int y)
{
	const SDL_Point p = window_point(x, y);
	SDL_Event e{};
	e.type = SDL_MOUSEMOTION;
	e.motion.windowID = SDL_GetWindowID(os::getSDLMainWindow());
	e.motion.x = p.x;
	e.motion.y = p.y;
	e.motion.xrel = 1;
	SDL_PushEvent(&e);
}

void left_button(bool down)
{
	SDL_Event e{};
	e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
	e.button.windowID = SDL_GetWindowID(os::getSDLMainWindow());
	e.button.button = SDL_BUTTON_LEFT;
	e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
	SDL_PushEvent(&e);
}

// A drag from one layout point to another, one step a frame; true once released.
struct drag {
	int from_x, from_y, to_x, to_y;
	int step = 0;
	bool next()
	{
		switch (step++) {
		case 0: mouse_to(from_x, from_y); break;
		case 1: left_button(true); break;
		case 2: mouse_to((from_x + to_x) / 2, (from_y + to_y) / 2); break;
		case 3: mouse_to(to_x, to_y); break;
		case 4: left_button(false); break;
		default: return true;
		}
		return false;
	}
};

// A new player as at the keyboard: types the callsign at the pilot selection screen, leaves the
// hall by the ready room door, goes from the briefing to ship selection, puts the pool's Lance in
// Alpha 2's place, arms Alpha 1's second gun with a pulse laser and commits. The run is headless
// except on the loadout screens, which wait for this player.
struct new_player {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		const int state = gameseq_get_state();
		const int layout = gr_screen.res == GR_1024 ? 1 : 0;
		if (popup_active()) {
			// The hall's tip of the day: closed as a player would.
			if (++popup_frames % 5 == 0) {
				demo_test::tap(SDL_SCANCODE_ESCAPE);
			}
		} else if (state == GS_STATE_MAIN_MENU) {
			if (++hall_frames == 10) {
				gameseq_post_event(GS_EVENT_NEW_CAMPAIGN);
			}
		} else if (state == GS_STATE_INITIAL_PLAYER_SELECT) {
			++frames;
			if (frames == 3) {
				SDL_Event e{};
				e.type = SDL_TEXTINPUT;
				strncpy(e.text.text, "Rookie", sizeof(e.text.text) - 1);
				SDL_PushEvent(&e);
			} else if (frames == 5) {
				demo_test::tap(SDL_SCANCODE_RETURN);
				// From here on the screens wait for this player, as for one at the keyboard.
				Cmdline_noninteractive = false;
			}
		} else if (state == GS_STATE_BRIEFING) {
			if (++briefing_frames == 5) {
				demo_test::tap(SDL_SCANCODE_S);
			}
		} else if (state == GS_STATE_SHIP_SELECT) {
			++ship_frames;
			if (ship_frames == 5) {
				lance = ship_info_lookup("Lance");
				const auto at = std::find(SS_active_list.begin(), SS_active_list.end(), lance);
				const int pos = static_cast<int>(at - SS_active_list.begin()) - SS_active_list_start;
				const int list[2][2] = {{23 + 16, 331 + 14}, {29 + 20, 530 + 15}};
				const int slot1[2][2] = {{100 + 16, 376 + 14}, {194 + 20, 615 + 15}};
				const int step = layout == 1 ? 48 : 30;
				ship_drag = drag{list[layout][0], list[layout][1] + pos * step, slot1[layout][0], slot1[layout][1]};
			} else if (ship_frames > 5 && ship_frames < 20 && ship_drag.next() && !ship_done) {
				ship_done = true;
				slot1_class = Wss_slots != nullptr ? Wss_slots[1].ship_class : -2;
				demo_test::tap(SDL_SCANCODE_W);
			}
		} else if (state == GS_STATE_WEAPON_SELECT) {
			++weapon_frames;
			if (weapon_frames == 5) {
				pulse = weapon_info_lookup("Pulse Laser");
				const auto at = std::find(Plist.begin(), Plist.end(), pulse);
				const int pos = static_cast<int>(at - Plist.begin()) - Plist_start;
				const int column[2][2] = {{27 + 28, 152 + 12}, {59 + 28, 251 + 12}};
				const int bank1[2][2] = {{106 + 28, 158 + 12}, {170 + 28, 246 + 12}};
				const int step = layout == 1 ? 48 : 30;
				weapon_drag = drag{column[layout][0], column[layout][1] + pos * step, bank1[layout][0], bank1[layout][1]};
			} else if (weapon_frames > 5 && weapon_frames < 20 && weapon_drag.next() && !weapon_done) {
				weapon_done = true;
				demo_test::push_key(SDL_SCANCODE_LCTRL, true);
				demo_test::tap(SDL_SCANCODE_RETURN);
				demo_test::push_key(SDL_SCANCODE_LCTRL, false);
			}
		} else if (flying && (state == GS_STATE_CMD_BRIEF || state == GS_STATE_BRIEFING) && !quitting) {
			// The debriefing was accepted and the campaign went on: the player leaves at the next
			// mission's briefing.
			next_mission = Game_current_mission_filename;
			// The campaign save as accepting the debriefing wrote it; leaving writes it again.
			std::error_code ec;
			fs::copy_file(campaign_save, saved_at_commit, fs::copy_options::overwrite_existing, ec);
			quitting = true;
			gameseq_post_event(GS_EVENT_QUIT_GAME);
		} else if (state == GS_STATE_GAME_PLAY && !flying) {
			flying = true;
			Cmdline_noninteractive = true;
			committed = Player_loadout;
			const int alpha2 = ship_name_lookup("Alpha 2");
			alpha2_class = alpha2 >= 0 ? Ships[alpha2].ship_info_index : -2;
			num_ships = static_cast<int>(Ship_info.size());
			num_weapons = static_cast<int>(Weapon_info.size());
		}
		return executor::CallbackResult::Reschedule;
	}

	bool alive = true;
	int popup_frames = 0;
	int frames = 0;
	int hall_frames = 0;
	int briefing_frames = 0;
	int ship_frames = 0;
	int weapon_frames = 0;
	drag ship_drag{0, 0, 0, 0};
	drag weapon_drag{0, 0, 0, 0};
	bool ship_done = false;
	bool weapon_done = false;
	bool flying = false;
	bool quitting = false;
	std::string next_mission;
	fs::path campaign_save;
	fs::path saved_at_commit;
	int lance = -1;
	int pulse = -1;
	int slot1_class = -1;
	int alpha2_class = -1;
	int num_ships = 0;
	int num_weapons = 0;
	loadout_data committed;
};

// The loadout record of a campaign save: after the mission's file name and stamp, one count for
// each ship and weapon class, then the slots. Empty when the save holds none for that mission.
std::vector<wss_unit> saved_slots(const fs::path& csg, const std::string& mission, int num_ships, int num_weapons)
{
	std::ifstream in(csg, std::ios::binary);
	const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	const size_t at = bytes.find(mission);
	std::vector<wss_unit> slots;
	if (at == std::string::npos || at < 4) {
		return slots;
	}
	size_t pos = at - 4;
	auto next_int = [&] {
		int32_t v = 0;
		if (pos + 4 <= bytes.size()) {
			memcpy(&v, bytes.data() + pos, 4);
		}
		pos += 4;
		return static_cast<int>(v);
	};
	const int name_len = next_int();
	pos += static_cast<size_t>(name_len);
	const int stamp_len = next_int();
	pos += static_cast<size_t>(stamp_len) + 4 * static_cast<size_t>(num_ships + num_weapons);
	uint16_t count = 0;
	if (pos + 2 <= bytes.size()) {
		memcpy(&count, bytes.data() + pos, 2);
	}
	pos += 2;
	for (int s = 0; s < count && pos < bytes.size(); ++s) {
		wss_unit u;
		u.ship_class = next_int();
		int bank = 0;
		for (int group = 0; group < 2; ++group) {
			const int n = next_int();
			for (int i = 0; i < n; ++i, ++bank) {
				const int w = next_int();
				const int c = next_int();
				if (bank < MAX_WSS_BANKS) {
					u.wep[bank] = w;
					u.wep_count[bank] = c;
				}
			}
		}
		slots.push_back(u);
	}
	return slots;
}

std::string config_text(const fs::path& root)
{
	std::string all;
	for (const auto& entry : fs::recursive_directory_iterator(root)) {
		if (entry.is_regular_file() && entry.path().extension() == ".ini") {
			std::ifstream in(entry.path());
			std::stringstream ss;
			ss << in.rdbuf();
			all += ss.str();
		}
	}
	return all;
}

// Set in the child that starts the game a second time: the first run's folder and the file the
// child writes what it saw to.
constexpr const char* Second_start_from = "VT2_ROAD_SECOND_START_FROM";
constexpr const char* Second_start_out = "VT2_ROAD_SECOND_START_OUT";

// The same player back: takes the pilot the selection screen offers first with Enter, then lets
// the headless hall go on, and leaves at the briefing it reaches.
struct returning_player {
	executor::CallbackResult flip()
	{
		const int state = gameseq_get_state();
		if (state == GS_STATE_INITIAL_PLAYER_SELECT) {
			if (++frames == 3) {
				demo_test::tap(SDL_SCANCODE_RETURN);
			}
		} else if ((state == GS_STATE_CMD_BRIEF || state == GS_STATE_BRIEFING) && !quitting) {
			callsign = Player != nullptr ? Player->callsign : "";
			mission = Game_current_mission_filename;
			quitting = true;
			gameseq_post_event(GS_EVENT_QUIT_GAME);
		}
		return quitting ? executor::CallbackResult::Done : executor::CallbackResult::Reschedule;
	}

	int frames = 0;
	bool quitting = false;
	std::string callsign;
	std::string mission;
};

// The engine reads its tables once a process: the second start is a fresh process of this test
// binary over a copy of the first run's user folder. Answers the callsign and mission it reached.
std::pair<std::string, std::string> start_again(const fs::path& from)
{
	const fs::path out = from / "second-start.txt";
	const pid_t child = fork();
	if (child == 0) {
		setenv(Second_start_from, from.c_str(), 1);
		setenv(Second_start_out, out.c_str(), 1);
		const int null_fd = open("/dev/null", O_WRONLY);
		dup2(null_fd, STDOUT_FILENO);
		execl("/proc/self/exe", "vantor2_tests",
		      "--gtest_filter=DemoNewPlayerTest.APilotTypedAtAnEmptyUserFolderFliesTheDemoCampaign",
		      static_cast<char*>(nullptr));
		_exit(127);
	}
	int status = -1;
	waitpid(child, &status, 0);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	std::ifstream in(out);
	std::string callsign, mission;
	std::getline(in, callsign);
	std::getline(in, mission);
	return {callsign, mission};
}

void play_second_start(const fs::path& from, const fs::path& out)
{
	DemoRun demo([&from](const fs::path& root) {
		// The pilots, their campaign saves and the settings that name the last player.
		for (const auto& entry : fs::recursive_directory_iterator(from)) {
			const fs::path rel = fs::relative(entry.path(), from);
			const bool wanted = *rel.begin() == "data" ? rel.string().rfind("data/players", 0) == 0
			                                           : entry.path().extension() == ".ini";
			if (entry.is_regular_file() && wanted) {
				fs::create_directories((root / rel).parent_path());
				fs::copy_file(entry.path(), root / rel, fs::copy_options::overwrite_existing);
			}
		}
	});
	demo.demo_pilot = false;
	demo.small_window = true;
	demo.lighter_under_sanitizers = true;
	demo.window_res = DemoRun::Quarter_screen;
	const auto player = std::make_shared<returning_player>();
	executor::OnFrameExecutor->post([player] { return player->flip(); });
	const auto r = demo.play({}, false);
	std::ofstream(out) << player->callsign << "\n" << player->mission << "\n";
	ASSERT_EQ(r.code, 0);
}

TEST(DemoNewPlayerTest, APilotTypedAtAnEmptyUserFolderFliesTheDemoCampaign)
{
	if (const char* from = getenv(Second_start_from)) {
		play_second_start(from, getenv(Second_start_out));
		return;
	}
	// demo-01's fighters count as cleared at once and the mission ends a few seconds in, so the
	// run reaches the debriefing and the next mission soon.
	DemoRun demo([](const fs::path& root) {
		demo_test::replace_in(root / "data/missions/demo-01.vt2",
		                      "$Formula: ( is-destroyed-delay 0 \"Beta\" \"Gamma\" )", "$Formula: ( true )");
		demo_test::replace_in(root / "data/missions/demo-01.vt2", "( has-time-elapsed 180 )",
		                      "( has-time-elapsed 5 )");
	});
	demo.demo_pilot = false;
	demo.small_window = true;
	demo.lighter_under_sanitizers = true;
	demo.window_res = DemoRun::Quarter_screen;
	ASSERT_FALSE(fs::exists(demo.folder() / "data/players/Rookie.json"));
	const auto player = std::make_shared<new_player>();
	player->campaign_save = demo.folder() / "data/players/Rookie.demo.csg";
	player->saved_at_commit = demo.folder() / "accepted.csg";
	executor::OnFrameExecutor->post([player] { return player->flip(); });
	const auto r = demo.play({}, false);
	player->alive = false;

	EXPECT_EQ(r.code, 0);
	EXPECT_FALSE(r.forced_quit);
	EXPECT_GE(player->frames, 5) << "the run starts at the pilot selection screen";
	ASSERT_TRUE(fs::exists(demo.folder() / "data/players/Rookie.json"));
	std::ifstream pilot(demo.folder() / "data/players/Rookie.json");
	std::stringstream text;
	text << pilot.rdbuf();
	EXPECT_NE(text.str().find("\"demo\""), std::string::npos) << "a new pilot starts the demo campaign";
	EXPECT_NE(config_text(demo.folder()).find("LastPlayer=Rookie"), std::string::npos);
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_MAIN_MENU"));
	EXPECT_TRUE(DemoRun::has(r, "MISSION LOAD: 'demo-01"));

	// The loadout the player chose flies, and the campaign save keeps it.
	ASSERT_TRUE(player->flying) << "the commit entered the mission";
	ASSERT_GE(player->lance, 0);
	EXPECT_EQ(player->slot1_class, player->lance) << "the drag put the Lance in Alpha 2's slot";
	EXPECT_EQ(player->alpha2_class, player->lance) << "and Alpha 2 flies it";
	EXPECT_EQ(player->committed.unit_data[1].ship_class, player->lance);
	EXPECT_EQ(player->committed.unit_data[0].wep[1], player->pulse) << "Alpha 1's second gun";
	const auto slots = saved_slots(player->saved_at_commit, "demo-01", player->num_ships,
	                               player->num_weapons);
	ASSERT_EQ(slots.size(), static_cast<size_t>(MAX_WSS_SLOTS)) << "the campaign save holds the loadout";
	EXPECT_EQ(slots[1].ship_class, player->lance);
	EXPECT_EQ(slots[0].wep[1], player->pulse);
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();

	// The debriefing was accepted and the campaign went on to demo-02.
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_DEBRIEF"));
	EXPECT_NE(player->next_mission.find("demo-02"), std::string::npos) << player->next_mission;

	// A second start offers this pilot first and goes on with the campaign where it stands.
	const auto [callsign, mission] = start_again(demo.folder());
	EXPECT_EQ(callsign, "Rookie");
	EXPECT_NE(mission.find("demo-02"), std::string::npos) << mission;
}

} // namespace
