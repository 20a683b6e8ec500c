#include "shell_fixture.h"

#include <functional>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "executor/executor.h"
#include "popup/popup_internal.h"
#include "gamesequence/gamesequence.h"
#include "menuui/mainhall_fixture.h"
#include "menuui/mainhall.h"
#include "menuui/mainhallmenu.h"
#include "object/object.h"
#include "playerman/player.h"

namespace {

using shelltest::ShellClockTest;

// Drives state changes through the machine with the shell's own enter and leave handlers.
std::function<void()> Pending_change;

class ShellFlowTest : public ShellClockTest {
  protected:
	void SetUp() override
	{
		ShellClockTest::SetUp();
		obj_init(); // start-up makes the object lists before any state runs
		Player = &pilot_; // the main menu needs a pilot
		gameseq_init();
		static const gameseq_callbacks callbacks{[](int, int) {
			                                         if (Pending_change) {
				                                         Pending_change();
			                                         }
		                                         },
		                                         game_leave_state, game_enter_state, [](int) {}};
		previous_ = gameseq_set_callbacks(&callbacks);
	}
	void TearDown() override
	{
		main_hall_close();
		Main_hall = nullptr;
		Main_hall_defines.clear();
		gameseq_set_callbacks(&previous_);
		gameseq_init();
		Game_mode = 0;
		Player = nullptr;
		ShellClockTest::TearDown();
	}
	// The main menu opens the first hall of the game's table.
	static void give_a_hall(bmtest::ImageFolder& art)
	{
		mainhalltest::write_hall_files(std::filesystem::path(art.path("x")).parent_path(), mainhalltest::hall_table({"0"}));
		art.rescan();
		main_hall_table_init();
	}
	static void run(std::function<void()> change)
	{
		Pending_change = std::move(change);
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		gameseq_process_events();
		Pending_change = nullptr;
	}

  private:
	gameseq_callbacks previous_{};
	player pilot_;
};

TEST_F(ShellFlowTest, FailedMissionLoadReturnsToTheMainMenu)
{
	// The failure's popup needs its picture; nobody answers it, so it ends itself headless.
	bmtest::ImageFolder art;
	for (const char* name : {"Pop2", "slider0000", "slider0001", "slider0002"}) {
		art.write(std::string("data/interface/") + name + ".png", imgtest::png(imgtest::image::solid(16, 20, 0x000000ff)));
	}
	give_a_hall(art);
	popup_set_headless_frame_budget(3);
	Game_mode = GM_NORMAL;
	run([] { gameseq_set_state(GS_STATE_MAIN_MENU); });
	logged([] { run([] { gameseq_set_state(GS_STATE_GAME_PLAY); }); });
	EXPECT_TRUE(log_contains("=================== STARTING LEVEL LOAD =================="));
	EXPECT_TRUE(log_contains("Popup: Attempt to load the mission failed"));
	EXPECT_FALSE(log_contains("Level load took"));
	EXPECT_FALSE(Game_mode & GM_IN_MISSION);
	EXPECT_EQ(Game_loading_callback_inited, 0);
	// The failure posted the way back.
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);
	popup_set_headless_frame_budget(-1);
}

TEST_F(ShellFlowTest, PauseOverPlayStopsTimeAndThePopResumesIt)
{
	// The briefing opens the loadout frame, which needs its wing slot icons.
	bmtest::ImageFolder art;
	const imgtest::image slot = imgtest::image::solid(8, 8, 0x808080ff);
	art.put("data/interface/iconwing01.png", imgtest::apng(8, 8, {imgtest::apng_frame{slot}, imgtest::apng_frame{slot}}));
	give_a_hall(art);
	Game_mode = GM_NORMAL;
	run([] { gameseq_set_state(GS_STATE_BRIEFING); });
	run([] { gameseq_set_state(GS_STATE_GAME_PLAY); });
	EXPECT_TRUE(Game_mode & GM_IN_MISSION);
	EXPECT_FALSE(game_time_is_stopped());
	run([] { gameseq_push_state(GS_STATE_GAME_PAUSED); });
	EXPECT_TRUE(game_time_is_stopped());
	EXPECT_TRUE(Game_mode & GM_IN_MISSION); // the mission is only suspended
	run([] { gameseq_pop_state(); });
	EXPECT_FALSE(game_time_is_stopped());
	run([] { gameseq_set_state(GS_STATE_MAIN_MENU); });
	EXPECT_FALSE(Game_mode & GM_IN_MISSION);
}

TEST_F(ShellFlowTest, PausedFlightFrameSimulatesNothingButDrains)
{
	int simulated = 0;
	executor::OnSimulationExecutor->post([&simulated] {
		++simulated;
		return executor::CallbackResult::Done;
	});
	game_frame(true);
	EXPECT_EQ(simulated, 0);
	// The simulation frame drains the simulation executor after the move pass.
	game_simulation_frame();
	EXPECT_EQ(simulated, 1);
}

} // namespace
