#pragma once

// A controllable game clock so reduced-damping and shake stamps can be tested exactly.

#include <gtest/gtest.h>

#include "io/timer.h"

namespace physics_test {

inline uint64 Fake_counter = 0;
inline uint64 fake_counter()
{
	return Fake_counter;
}

class ClockTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_counter = 10000000;
		timer_set_counter_source(fake_counter, 1000000);
		timer_close();
		timer_init();
		timer_start_frame();
	}
	void TearDown() override
	{
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}
	static void advance_ms(uint64 ms)
	{
		Fake_counter += ms * 1000;
		timer_start_frame();
	}
};

} // namespace physics_test
