#include "utils/sync_bounded_queue.h"
#include "utils/threading.h"

#include "cmdline/cmdline.h"
#include "object/objcollide.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

// Trace writers hand events through a 200-element queue; producers stall while it is full.
static void BM_SyncBoundedQueueThroughput(benchmark::State& state)
{
	const int producers = static_cast<int>(state.range(0));
	constexpr int PerProducer = 20000;
	for (auto _ : state) {
		sync_bounded_queue<int> queue(200);
		std::thread consumer([&queue] {
			int value;
			try {
				while (queue.wait_pull_front(value) == queue_op_status::success) {
					benchmark::DoNotOptimize(value);
				}
			} catch (const sync_queue_is_closed&) {
			}
		});
		std::vector<std::thread> threads;
		for (int p = 0; p < producers; ++p) {
			threads.emplace_back([&queue] {
				for (int i = 0; i < PerProducer; ++i) {
					queue.push_back(int(i));
				}
			});
		}
		for (auto& t : threads) {
			t.join();
		}
		while (!queue.empty()) {
			std::this_thread::yield();
		}
		queue.close();
		consumer.join();
	}
	state.SetItemsProcessed(state.iterations() * producers * PerProducer);
}
BENCHMARK(BM_SyncBoundedQueueThroughput)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

// The three handshakes of one collision pass with 7 workers.
static void BM_TaskPoolCollisionHandshake(benchmark::State& state)
{
	const int saved = Cmdline_multithreading;
	Cmdline_multithreading = 8;
	threading::init_task_pool();
	for (auto _ : state) {
		collide_mp_set_processing_done(false);
		threading::spin_up_threaded_task(threading::WorkerThreadTask::COLLISION);
		threading::spin_down_threaded_task();
		collide_mp_set_processing_done(true);
		threading::spin_down_wait_complete();
	}
	threading::shut_down_task_pool();
	Cmdline_multithreading = saved;
}
BENCHMARK(BM_TaskPoolCollisionHandshake)->UseRealTime();
