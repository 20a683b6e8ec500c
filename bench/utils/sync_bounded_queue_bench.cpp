#include "utils/sync_bounded_queue.h"
#include "utils/threading.h"

#include "cmdline/cmdline.h"
#include "object/objcollide.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Pushes per_producer items from each of producers threads through a 200-element queue to one
// consumer (trace writers hand events through one like it); answers the seconds taken.
double run_queue(int producers, int per_producer)
{
	sync_bounded_queue<int> queue(200);
	const auto start = std::chrono::steady_clock::now();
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
		threads.emplace_back([&queue, per_producer] {
			for (int i = 0; i < per_producer; ++i) {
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
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

static void BM_SyncBoundedQueueThroughput(benchmark::State& state)
{
	const int producers = static_cast<int>(state.range(0));
	constexpr int PerProducer = 20000;
	for (auto _ : state) {
		run_queue(producers, PerProducer);
	}
	state.SetItemsProcessed(state.iterations() * producers * PerProducer);
}
BENCHMARK(BM_SyncBoundedQueueThroughput)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

// One producer against eight on the same total of items, alternating within each iteration so
// that both see the same load of the machine; "ratio" is eight-thread over one-thread throughput
// (the goal is at least 1). Run with repetitions and read the medians.
static void BM_SyncBoundedQueueOneVsEight(benchmark::State& state)
{
	constexpr int Total = 160000;
	double one = 0.0;
	double eight = 0.0;
	for (auto _ : state) {
		one += run_queue(1, Total);
		eight += run_queue(8, Total / 8);
	}
	const double n = static_cast<double>(state.iterations()) * Total;
	state.counters["one_items_per_s"] = n / one;
	state.counters["eight_items_per_s"] = n / eight;
	state.counters["ratio"] = one / eight;
}
BENCHMARK(BM_SyncBoundedQueueOneVsEight)->UseRealTime()->Iterations(5);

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
