/*
 * Checks how the task pool picks its size and how it starts, runs collision passes and stops.
 * Parsing and sizing are tested with tables of cases, while the pool tests set
 * Cmdline_multithreading before init_task_pool. The fixture undoes that global state, so one
 * test's pool does not reach the next.
 */
#include "utils/threading.h"

#include "cmdline/cmdline.h"
#include "object/objcollide.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Restores the -threads switch and stops any pool a test started.
class TaskPool : public ::testing::Test {
  protected:
	void TearDown() override
	{
		// Runs even after a failed ASSERT, so that no workers outlive their test.
		threading::shut_down_task_pool();
		Cmdline_multithreading = saved_threads;
		collide_mp_set_processing_done(true);
	}
	int saved_threads = Cmdline_multithreading;
};

} // namespace

TEST(ThreadingTest, CpuinfoCoreCount)
{
	struct Case {
		const char* text;
		int cores;
	};
	// The first cpu cores line wins, 4 and not 8; a bad number, a zero or a missing colon gives 0.
	const Case cases[] = {
		{"processor\t: 0\ncpu cores\t: 4\nprocessor\t: 1\ncpu cores\t: 8\n", 4},
		{"cpu cores\t: 16", 16},
		{"cpu cores\t: x\n", 0},
		{"cpu cores\t: 0\n", 0},
		{"cpu cores 4\n", 0},
		{"processor\t: 0\n", 0},
		{"", 0},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(threading::parse_cpuinfo_cores(c.text), c.cores) << c.text;
	}
}

TEST(ThreadingTest, PoolSize)
{
	struct Case {
		int cmdline;
		int cores;
		size_t workers;
	};
	// A nonzero setting means its absolute value less one, so -9 gives 8 whatever the cores. Zero
	// takes the cores less one, capped at 7: 16 gives 7 and 4 gives 3.
	const Case cases[] = {
		{1, 16, 0}, {9, 2, 8}, {-9, 2, 8}, {33, 4, 32}, {0, 16, 7}, {0, 4, 3}, {0, 8, 7}, {0, 1, 0},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(threading::workers_for(c.cmdline, c.cores), c.workers) << c.cmdline << " " << c.cores;
	}
}

TEST_F(TaskPool, SingleThreadMeansNoPool)
{
	Cmdline_multithreading = 1;
	threading::init_task_pool();
	EXPECT_FALSE(threading::is_threading());
	EXPECT_EQ(threading::get_num_workers(), 0u);
}

TEST_F(TaskPool, WorkersRunCollisionPassesAndExit)
{
	Cmdline_multithreading = 5;
	threading::init_task_pool();
	ASSERT_TRUE(threading::is_threading());
	ASSERT_EQ(threading::get_num_workers(), 4u);

	// The done flag is cleared before each spin-up and set before the wait for the workers to
	// finish.
	for (int pass = 0; pass < 50; ++pass) {
		collide_mp_set_processing_done(false);
		threading::spin_up_threaded_task(threading::WorkerThreadTask::COLLISION);
		threading::spin_down_threaded_task();
		collide_mp_set_processing_done(true);
		threading::spin_down_wait_complete();
	}
	threading::shut_down_task_pool();
	EXPECT_FALSE(threading::is_threading());
	EXPECT_EQ(threading::get_num_workers(), 0u);

	// A pool can be started again after a shutdown.
	Cmdline_multithreading = 3;
	threading::init_task_pool();
	EXPECT_EQ(threading::get_num_workers(), 2u);
}

TEST_F(TaskPool, DefaultSizeFollowsTheMachine)
{
	Cmdline_multithreading = 0;
	threading::init_task_pool();
	EXPECT_LE(threading::get_num_workers(), 7u);
	EXPECT_EQ(threading::is_threading(), threading::get_num_workers() > 0);
}
