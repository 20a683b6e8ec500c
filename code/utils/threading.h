#pragma once

// The worker-thread pool: a fixed set of threads that sleep at a gate until the game thread hands
// all of them one task, then wake together.

#include "globalincs/pstypes.h"

#include <cstdint>

namespace threading {

enum class WorkerThreadTask : uint8_t { EXIT = 0, COLLISION = 1 };

// Sizes the pool from -threads or the core count and starts it; once, right after the OS layer.
void init_task_pool();
// Hands out EXIT and joins every worker; the last step of game shutdown.
void shut_down_task_pool();

bool is_threading();
size_t get_num_workers();

// Starts a task on all workers.
void spin_up_threaded_task(WorkerThreadTask task);
// Waits until every worker has taken the current task, then closes the gate.
void spin_down_threaded_task();
// Waits until every worker has finished the current task and is back at the gate.
void spin_down_wait_complete();

// Physical core count from the text of "/proc/cpuinfo"; 0 when the text does not give one.
int parse_cpuinfo_cores(const TQX_string& cpuinfo);
// Workers wanted for a -threads value (0 when absent) and a physical core count.
size_t workers_for(int cmdline_threads, int physical_cores);

} // namespace threading
