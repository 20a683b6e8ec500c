#pragma once

// A hand-driven clock for the shell's frame timing: the timer reads a counter the test moves.

#include <gtest/gtest.h>
#include "particle/ParticleManager.h"
#include "particle/particle.h"

#include <string>

#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "osapi/outwnd.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

namespace shelltest {

inline uint64 Fake_counter = 0;
// A real counter always moves between the timer's reads at start-up; the base read is one tick
// early to stand for that.
inline bool Base_read_pending = false;
inline uint64 fake_counter()
{
	if (Base_read_pending) {
		Base_read_pending = false;
		return Fake_counter - 1;
	}
	return Fake_counter;
}

class ShellClockTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_counter = 10'000'000; // microseconds
		timer_set_counter_source(fake_counter, 1000000);
		timer_close();
		Base_read_pending = true;
		timer_init();
		// The frame clock reads 0 only before anything ran.
		advance_ms(1);
		timer_start_frame();
		reset_shell_time();
		if (!outwnd_is_open()) {
			test::ScopedPlayerMode player;
			load_filter_info();
			outwnd_init();
		}
		outwnd_clear_log_history();
		// The shell tests have no data folder: the legacy particle art counts as loaded.
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = 0;
		restart_particle_manager();
	}
	void TearDown() override
	{
		particle::ParticleManager::shutdown();
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
		reset_shell_time();
		Cmdline_NoFPSCap = 0;
		timer_close();
		timer_set_counter_source(nullptr, 0);
		timer_init();
	}

	static void reset_shell_time()
	{
		if (game_time_is_stopped()) {
			game_start_time(false);
		}
		Game_time_compression = Desired_time_compression = 65536;
		Time_compression_change_rate = 0;
		Time_compression_locked = false;
		Last_time = 0;
		Last_delta_time = 0;
		FrametimeOverall = 0;
		Framerate_cap = 120;
		Pre_player_entry = false;
		Game_mode = 0;
		Framecount = 0;
	}

	static void advance_ms(uint64 ms) { Fake_counter += ms * 1000; }

	// Runs the call as a player's run does, so its log lines are written.
	template <typename F> static void logged(F&& call)
	{
		test::ScopedPlayerMode player;
		call();
	}

	static bool log_contains(const std::string& text)
	{
		for (const auto& entry : outwnd_get_log_history()) {
			if (entry.text.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	// The shell runs without a renderer here, so nothing else starts the bitmap manager.
	bmtest::ScopedBmpman bmpman;
};

} // namespace shelltest
