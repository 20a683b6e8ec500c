// The demo-ui mod's tech room: opened from the scripted main hall by a key, paged through the
// demo's ship classes and its other lists by keys, and left for the main hall again.

#include "e2e/demo_run.h"

#include "executor/executor.h"
#include "gamesequence/gamesequence.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

namespace {

using demo_test::DemoRun;

// A player at the keyboard: T in the hall, then in the tech room one key every other frame.
struct tech_room_visitor {
	executor::CallbackResult flip()
	{
		const int state = gameseq_get_state();
		if (state == GS_STATE_MAIN_MENU) {
			if (++hall_frames == 1 && !visited) {
				demo_test::tap(SDL_SCANCODE_T);
			} else if (visited && hall_frames == 8) {
				gameseq_post_event(GS_EVENT_QUIT_GAME);
			}
		} else if (state == GS_STATE_TECH_MENU) {
			visited = true;
			hall_frames = 0;
			const int frame = ++room_frames;
			if (frame % 2 == 0 && step < static_cast<int>(keys.size())) {
				demo_test::tap(keys[static_cast<size_t>(step++)]);
			}
		}
		return finished ? executor::CallbackResult::Done : executor::CallbackResult::Reschedule;
	}

	std::vector<SDL_Scancode> keys;
	int hall_frames = 0;
	int room_frames = 0;
	int step = 0;
	bool visited = false;
	bool finished = false;
};

TEST(DemoUiTechRoomTest, MainHallOpensTheTechRoomWhichPagesItsShipsAndReturns)
{
	// The demo's eight ship classes once round and one back; then the
	// weapons, the credits, and back to the hall.
	const int ships = 8;
	auto visitor = std::make_shared<tech_room_visitor>();
	for (int i = 0; i < ships; ++i) {
		visitor->keys.push_back(SDL_SCANCODE_RIGHT);
	}
	for (SDL_Scancode k : {SDL_SCANCODE_LEFT, SDL_SCANCODE_W, SDL_SCANCODE_RIGHT, SDL_SCANCODE_C, SDL_SCANCODE_ESCAPE}) {
		visitor->keys.push_back(k);
	}
	executor::OnFrameExecutor->post([visitor] { return visitor->flip(); });
	DemoRun demo;
	const auto r = demo.play({"-mod", "demo-ui"}, false);
	visitor->finished = true;
	for (const auto& w : r.warnings) {
		ADD_FAILURE() << w;
	}
	EXPECT_FALSE(r.forced_quit);
	EXPECT_EQ(DemoRun::count(r, "DEMO-UI: main hall document shown"), 2) << "the hall again after the room";
	EXPECT_EQ(DemoRun::count(r, "DEMO-UI: tech room document shown"), 1);
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: tech room lists " + std::to_string(ships) + " ship classes"));
	EXPECT_TRUE(DemoRun::has(r, "ship classes, 8 weapon classes"));
	EXPECT_TRUE(DemoRun::has(r, ", 4 medals"));
	for (const char* name : {"Dart", "Lance", "Hawk", "Maul", "Warden", "Bastion", "Porter", "Crate"}) {
		EXPECT_TRUE(DemoRun::has(r, std::string(": ") + name)) << name << " is shown";
	}
	// Round the list to the first again, then one back to the last.
	EXPECT_EQ(DemoRun::count(r, "DEMO-UI: tech room ships 1: Dart"), 2);
	EXPECT_EQ(DemoRun::count(r, "DEMO-UI: tech room ships " + std::to_string(ships) + ":"), 2);
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: tech room weapons 2:"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: tech room credits 1: Credits"));
	EXPECT_TRUE(DemoRun::has(r, "Building credits for scripting API is complete!"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: tech room closed"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: main hall drew 5 frames"));
	if (HasFailure()) {
		for (const auto& line : r.log) {
			if (line.find("DEMO-UI") != std::string::npos) {
				ADD_FAILURE() << line;
			}
		}
	}
}

} // namespace
