// "./run.sh" alone: a new player types a callsign at the pilot selection screen of an empty user
// folder and goes on through the main hall into the demo campaign.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"

namespace fs = std::filesystem;
using demo_test::DemoRun;

namespace {

// Types the callsign and Enter once the pilot selection screen has drawn a few frames, as a player
// at the keyboard would.
struct callsign_typist {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		if (gameseq_get_state() == GS_STATE_MAIN_MENU) {
			// A hall that waits for the player is left by the ready room door, as a player would.
			if (++hall_frames == 10) {
				gameseq_post_event(GS_EVENT_NEW_CAMPAIGN);
			}
			return executor::CallbackResult::Reschedule;
		}
		if (gameseq_get_state() != GS_STATE_INITIAL_PLAYER_SELECT) {
			return executor::CallbackResult::Reschedule;
		}
		++frames;
		if (frames == 3) {
			SDL_Event e{};
			e.type = SDL_TEXTINPUT;
			strncpy(e.text.text, "Rookie", sizeof(e.text.text) - 1);
			SDL_PushEvent(&e);
		} else if (frames == 5) {
			demo_test::tap(SDL_SCANCODE_RETURN);
		}
		return executor::CallbackResult::Reschedule;
	}

	bool alive = true;
	int frames = 0;
	int hall_frames = 0;
};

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

TEST(DemoNewPlayerTest, APilotTypedAtAnEmptyUserFolderFliesTheDemoCampaign)
{
	DemoRun demo;
	demo.demo_pilot = false;
	demo.small_window = true;
	demo.lighter_under_sanitizers = true;
	demo.window_res = DemoRun::Quarter_screen;
	demo.quit_at = 2.0f;
	ASSERT_FALSE(fs::exists(demo.folder() / "data/players/Rookie.json"));
	const auto typist = std::make_shared<callsign_typist>();
	executor::OnFrameExecutor->post([typist] { return typist->flip(); });
	const auto r = demo.play({}, false);
	typist->alive = false;

	EXPECT_EQ(r.code, 0);
	EXPECT_FALSE(r.forced_quit);
	EXPECT_GE(typist->frames, 5) << "the run starts at the pilot selection screen";
	ASSERT_TRUE(fs::exists(demo.folder() / "data/players/Rookie.json"));
	std::ifstream pilot(demo.folder() / "data/players/Rookie.json");
	std::stringstream text;
	text << pilot.rdbuf();
	EXPECT_NE(text.str().find("\"demo\""), std::string::npos) << "a new pilot starts the demo campaign";
	EXPECT_NE(config_text(demo.folder()).find("LastPlayer=Rookie"), std::string::npos);
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_MAIN_MENU"));
	EXPECT_TRUE(DemoRun::has(r, "MISSION LOAD: 'demo-01"));
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

} // namespace
