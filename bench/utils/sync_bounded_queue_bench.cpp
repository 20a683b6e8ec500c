#include "utils/sync_bounded_queue.h"
#include "utils/threading.h"

#include "cmdline/cmdline.h"
#include "object/objcollide.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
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

// One producer against eight on the same total of items, the two runs alternating so that both
// see the same load of the machine; "ratio" is the median over five pairs of eight-producer over
// one-producer throughput (the goal is at least 1). With a non-zero argument every hardware thread
// also runs a busy loop, so the queue's threads compete with a machine that has no core to spare.
static void BM_SyncBoundedQueueOneVsEight(benchmark::State& state)
{
	constexpr int Total = 160000;
	constexpr int Pairs = 5;
	std::atomic<bool> stop{false};
	std::vector<std::thread> busy;
	if (state.range(0) != 0) {
		const unsigned n = std::max(1u, std::thread::hardware_concurrency());
		for (unsigned i = 0; i < n; ++i) {
			busy.emplace_back([&stop] {
				unsigned x = 1;
				while (!stop.load(std::memory_order_relaxed)) {
					x = x * 1664525u + 1013904223u;
					benchmark::DoNotOptimize(x);
				}
			});
		}
	}
	std::vector<double> ratios;
	double one = 0.0;
	double eight = 0.0;
	for (auto _ : state) {
		for (int pair = 0; pair < Pairs; ++pair) {
			const double t1 = run_queue(1, Total);
			const double t8 = run_queue(8, Total / 8);
			one += t1;
			eight += t8;
			ratios.push_back(t1 / t8);
		}
	}
	stop = true;
	for (auto& t : busy) {
		t.join();
	}
	std::sort(ratios.begin(), ratios.end());
	const double n = static_cast<double>(state.iterations()) * Pairs * Total;
	state.counters["one_items_per_s"] = n / one;
	state.counters["eight_items_per_s"] = n / eight;
	state.counters["ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_SyncBoundedQueueOneVsEight)->Arg(0)->Arg(1)->ArgName("busy")->UseRealTime()->Iterations(1);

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
