/*
 * Runs a fixed pool of threads through rounds of one shared task, and works out how many threads
 * the pool should have. Workers sleep at a gate: spin_up_threaded_task stores the task and opens
 * it, spin_down_threaded_task closes it once the workers have counted themselves in, and
 * spin_down_wait_complete waits for them to count themselves back. A round calls these three in
 * that order. The gate and the two counts each have their own mutex and condition variable.
 */
#include "utils/threading.h"

#include "cmdline/cmdline.h"
#include "object/objcollide.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace threading {

namespace {

size_t num_threads = 0;
TQX_vector<std::thread> worker_threads;
std::atomic<WorkerThreadTask> worker_task{WorkerThreadTask::EXIT};

std::condition_variable wait_for_task;
std::mutex wait_for_task_mutex;
bool wait_for_task_condition = false;

std::condition_variable wait_for_spinup_tasks;
std::mutex wait_for_spinup_task_mutex;
size_t wait_for_spinup_tasks_counter = 0;

std::condition_variable wait_for_spindown_tasks;
std::mutex wait_for_spindown_task_mutex;
// Arrivals at the gate, which stand for finished tasks; the first arrival of a new thread counts
// too, though it has run nothing yet.
size_t wait_for_spindown_tasks_counter = 0;

void worker_loop(size_t threadIdx)
{
	for (;;) {
		{
			std::lock_guard<std::mutex> lk(wait_for_spindown_task_mutex);
			++wait_for_spindown_tasks_counter;
		}
		wait_for_spindown_tasks.notify_all();

		{
			std::unique_lock<std::mutex> lk(wait_for_task_mutex);
			wait_for_task.wait(lk, [] { return wait_for_task_condition; });
		}

		{
			std::lock_guard<std::mutex> lk(wait_for_spinup_task_mutex);
			// Counted before the task runs, so the gate can close while the work is still going
			// on.
			++wait_for_spinup_tasks_counter;
		}
		wait_for_spinup_tasks.notify_all();

		switch (worker_task.load(std::memory_order_acquire)) {
		case WorkerThreadTask::EXIT:
			return;
		case WorkerThreadTask::COLLISION:
			collide_mp_worker_thread(threadIdx);
			break;
		default:
			Error(LOCATION, "Invalid threaded worker task!");
			return;
		}
	}
}

int physical_cores()
{
	std::ifstream in("/proc/cpuinfo");
	if (in) {
		std::stringstream text;
		text << in.rdbuf();
		const int cores = parse_cpuinfo_cores(text.str());
		if (cores >= 1) {
			return cores;
		}
	}
	const unsigned hw = std::thread::hardware_concurrency();
	if (hw == 0) {
		Warning(LOCATION, "Could not autodetect available number of threads! Disabling multithreading...");
		return 1;
	}
	return static_cast<int>(hw);
}

} // namespace

// The first line with "cpu cores" decides: "cpu cores : 8" gives 8, and a bad value there gives 0
// without a look at later lines.
int parse_cpuinfo_cores(const TQX_string& cpuinfo)
{
	std::istringstream lines(cpuinfo);
	TQX_string line;
	while (std::getline(lines, line)) {
		if (line.find("cpu cores") == TQX_string::npos) {
			continue;
		}
		const auto sep = line.find(": ");
		if (sep == TQX_string::npos) {
			return 0;
		}
		const char* start = line.c_str() + sep + 2;
		char* end = nullptr;
		const long value = std::strtol(start, &end, 10);
		if (end == start || value < 1 || value > INT_MAX) {
			return 0;
		}
		return static_cast<int>(value);
	}
	return 0;
}

// One thread is left out of the count: -threads 4 gives 3 and -4 gives 3 as well, while 1 gives
// none. Without the option 6 cores give 5, and 16 give the cap of 7.
size_t workers_for(int cmdline_threads, int cores)
{
	if (cmdline_threads != 0) {
		// Widened first, since the absolute value of INT_MIN does not fit an int.
		const long long wanted = std::llabs(static_cast<long long>(cmdline_threads));
		return static_cast<size_t>(wanted - 1);
	}
	if (cores <= 1) {
		return 0;
	}
	return std::min<size_t>(static_cast<size_t>(cores - 1), 7);
}

void init_task_pool()
{
	num_threads = Cmdline_multithreading != 0 ? workers_for(Cmdline_multithreading, 0)
	                                          : workers_for(0, physical_cores());
	if (num_threads == 0) {
		return;
	}

	mprintf(("Spinning up threadpool with %d threads...\n", static_cast<int>(num_threads)));
	for (size_t i = 0; i < num_threads; ++i) {
		worker_threads.emplace_back(worker_loop, i);
	}
	// The first task resets the spin-down count; a worker still on its way to the gate would
	// otherwise count its arrival into that task's completion.
	spin_down_wait_complete();
}

void shut_down_task_pool()
{
	if (worker_threads.empty()) {
		num_threads = 0;
		return;
	}
	// The gate stays open until the joins are done, so a worker that reaches it late still gets
	// EXIT.
	spin_up_threaded_task(WorkerThreadTask::EXIT);
	for (auto& worker : worker_threads) {
		worker.join();
	}
	worker_threads.clear();
	num_threads = 0;

	// Leave the gate and counters as a fresh pool expects them.
	{
		std::lock_guard<std::mutex> lk(wait_for_task_mutex);
		wait_for_task_condition = false;
	}
	{
		std::lock_guard<std::mutex> lk(wait_for_spinup_task_mutex);
		wait_for_spinup_tasks_counter = 0;
	}
	{
		std::lock_guard<std::mutex> lk(wait_for_spindown_task_mutex);
		wait_for_spindown_tasks_counter = 0;
	}
}

bool is_threading()
{
	return num_threads > 0;
}

size_t get_num_workers()
{
	return worker_threads.size();
}

void spin_up_threaded_task(WorkerThreadTask task)
{
	{
		// Must come before the gate opens: arrivals left from the last round would satisfy the
		// next completion wait at once.
		std::lock_guard<std::mutex> lk(wait_for_spindown_task_mutex);
		wait_for_spindown_tasks_counter = 0;
	}
	worker_task.store(task, std::memory_order_seq_cst);
	{
		std::lock_guard<std::mutex> lk(wait_for_task_mutex);
		wait_for_task_condition = true;
	}
	wait_for_task.notify_all();
}

void spin_down_threaded_task()
{
	{
		std::unique_lock<std::mutex> lk(wait_for_spinup_task_mutex);
		wait_for_spinup_tasks.wait(lk, [] { return wait_for_spinup_tasks_counter >= num_threads; });
		wait_for_spinup_tasks_counter = 0;
	}
	std::lock_guard<std::mutex> lk(wait_for_task_mutex);
	wait_for_task_condition = false;
}

// The count is left standing, so a second call returns at once until the next
// spin_up_threaded_task clears it.
void spin_down_wait_complete()
{
	std::unique_lock<std::mutex> lk(wait_for_spindown_task_mutex);
	wait_for_spindown_tasks.wait(lk, [] { return wait_for_spindown_tasks_counter >= num_threads; });
}

} // namespace threading
