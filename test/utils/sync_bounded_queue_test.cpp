/*
 * Drives sync_bounded_queue with one thread, with a single blocked partner and with many racing
 * threads, checking capacity, order, closing and wake-ups. Most threaded tests encode the producer
 * and its sequence number into an int, so a pulled value tells where it came from. A close is
 * reported either as a closed status or as a sync_queue_is_closed exception, and consumer threads
 * accept both as their end. Per-thread results are read after join, which makes them visible. A
 * lost wake-up shows as a hang, not as a failed expectation.
 */
#include "utils/sync_bounded_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

TEST(SyncBoundedQueueTest, HoldsExactlyItsMaximumAndReportsSize)
{
	sync_bounded_queue<int> queue(200);
	EXPECT_TRUE(queue.empty());
	EXPECT_EQ(queue.size(), 0u);
	for (int i = 0; i < 3; ++i) {
		queue.push_back(int(i));
	}
	EXPECT_EQ(queue.size(), 3u);
	for (int i = 3; i < 200; ++i) {
		EXPECT_EQ(queue.wait_push_back(i), queue_op_status::success);
	}
	EXPECT_EQ(queue.size(), 200u);

	// Pull and push across the ring's wrap point keep first-in-first-out order.
	for (int round = 0; round < 300; ++round) {
		// Before the pull the queue holds round to 199 + round, so pushing 200 + round keeps the
		// run unbroken. Round 200 pulls the first value this loop pushed, and 300 rounds go past
		// all 200 original elements.
		int value = -1;
		ASSERT_EQ(queue.try_pull_front(value), queue_op_status::success);
		ASSERT_EQ(value, round);
		queue.push_back(200 + round);
		ASSERT_EQ(queue.size(), 200u);
	}
}

TEST(SyncBoundedQueueTest, FullQueueMakesTheProducerWait)
{
	sync_bounded_queue<int> queue(2);
	queue.push_back(1);
	queue.push_back(2);
	std::atomic<bool> pushed{false};
	// No sleep is needed before the checks below. Whether the producer has not started yet or is
	// already waiting, pushed stays false and the size stays 2 until the main thread pulls.
	std::thread producer([&] {
		queue.push_back(3);
		pushed = true;
	});
	// The third push can only complete after a pull.
	EXPECT_FALSE(pushed.load());
	EXPECT_EQ(queue.size(), 2u);
	int value = 0;
	EXPECT_EQ(queue.wait_pull_front(value), queue_op_status::success);
	EXPECT_EQ(value, 1);
	producer.join();
	EXPECT_TRUE(pushed.load());
	EXPECT_EQ(queue.size(), 2u);
}

TEST(SyncBoundedQueueTest, ClosedQueueGivesBackWhatItHolds)
{
	sync_bounded_queue<std::unique_ptr<int>> queue(4);
	std::unique_ptr<int> out;
	EXPECT_EQ(queue.try_pull_front(out), queue_op_status::empty);

	queue.push_back(std::make_unique<int>(1));
	queue.push_back(std::make_unique<int>(2));
	queue.close();
	EXPECT_TRUE(queue.closed());
	EXPECT_THROW(queue.push_back(std::make_unique<int>(3)), sync_queue_is_closed);

	EXPECT_EQ(queue.try_pull_front(out), queue_op_status::success);
	EXPECT_EQ(*out, 1);
	EXPECT_EQ(queue.wait_pull_front(out), queue_op_status::success);
	EXPECT_EQ(*out, 2);
	EXPECT_EQ(queue.try_pull_front(out), queue_op_status::closed);
	EXPECT_EQ(queue.wait_pull_front(out), queue_op_status::closed);

	sync_bounded_queue<int> copies(1);
	// There is a free place here, so the closed status comes from the close and not from a lack of
	// room. Unlike push_back, wait_push_back reports an already closed queue by its return value.
	copies.close();
	EXPECT_EQ(copies.wait_push_back(5), queue_op_status::closed);
}

TEST(SyncBoundedQueueTest, CloseWakesBlockedConsumerAndProducer)
{
	// A thread that reaches its wait only after the close gets the closed status instead of the
	// exception; every thread must come back either way, and some must have been woken from the wait.
	int woken = 0;
	// Scheduling decides whether a thread is caught in its wait, so rounds repeat until at least
	// 10 wake-ups have been seen or 100 rounds are done.
	for (int round = 0; round < 100 && woken < 10; ++round) {
		sync_bounded_queue<int> empty_queue(1);
		sync_bounded_queue<int> full_queue(1);
		full_queue.push_back(0);

		std::atomic<int> started{0};
		std::atomic<int> thrown{0};
		std::atomic<int> closed_status{0};
		std::thread consumer([&] {
			int v;
			// Counted before the blocking call, so started reaching 2 shows that both threads are
			// about to wait, not that they do. The 100 yields after the loop give them time to get
			// there.
			++started;
			try {
				if (empty_queue.wait_pull_front(v) == queue_op_status::closed) {
					++closed_status;
				}
			} catch (const sync_queue_is_closed& e) {
				EXPECT_STREQ(e.what(), "Sync Bounded Queue is closed");
				++thrown;
			}
		});
		std::thread producer([&] {
			++started;
			try {
				if (full_queue.wait_push_back(1) == queue_op_status::closed) {
					++closed_status;
				}
			} catch (const sync_queue_is_closed&) {
				++thrown;
			}
		});
		while (started.load() < 2) {
			std::this_thread::yield();
		}
		for (int i = 0; i < 100; ++i) {
			std::this_thread::yield();
		}
		empty_queue.close();
		full_queue.close();
		consumer.join();
		producer.join();
		// Each thread ends in exactly one of the two counters. A pull or push that reported
		// success would raise neither and leave the sum below 2.
		ASSERT_EQ(thrown.load() + closed_status.load(), 2);
		woken += thrown.load();
	}
	EXPECT_GT(woken, 0);
}

TEST(SyncBoundedQueueTest, ManyProducersAndConsumersLoseAndDuplicateNothing)
{
	constexpr int Producers = 4;
	constexpr int Consumers = 3;
	constexpr int PerProducer = 5000;
	sync_bounded_queue<int> queue(8);

	// One counter per value: producer p's element i has index p * 5000 + i, so p = 2, i = 3 lands
	// at 10003, and the indexes run from 0 to 19999 without overlap.
	std::vector<std::atomic<int>> seen(Producers * PerProducer);
	std::vector<std::thread> threads;
	for (int p = 0; p < Producers; ++p) {
		threads.emplace_back([&queue, p] {
			for (int i = 0; i < PerProducer; ++i) {
				if (i % 2 == 0) {
					queue.push_back(p * PerProducer + i);
				} else {
					queue.wait_push_back(p * PerProducer + i);
				}
			}
		});
	}
	std::vector<std::thread> consumers;
	for (int c = 0; c < Consumers; ++c) {
		consumers.emplace_back([&queue, &seen] {
			int value;
			try {
				while (queue.wait_pull_front(value) == queue_op_status::success) {
					seen[value].fetch_add(1, std::memory_order_relaxed);
				}
			} catch (const sync_queue_is_closed&) {
			}
		});
	}
	// Producers are joined first, so no push can meet the close, and a queue found empty after
	// this point stays empty.
	for (auto& t : threads) {
		t.join();
	}
	// Consumers drain what is left before the close reaches them empty-handed.
	while (!queue.empty()) {
		std::this_thread::yield();
	}
	// An empty queue does not mean the last values are counted yet: a consumer may still be
	// between its pull and its fetch_add. The joins below settle that before seen is read.
	queue.close();
	for (auto& t : consumers) {
		t.join();
	}
	for (const auto& count : seen) {
		ASSERT_EQ(count.load(), 1);
	}
}

TEST(SyncBoundedQueueTest, ABlockedProducerGetsInWhenFewerThanABatchArePulled)
{
	// Sleeping producers are woken in batches; one pull must still let a waiting producer in, or a
	// consumer that pulls one element and then waits for its producer would wait for ever.
	sync_bounded_queue<int> queue(200);
	for (int i = 0; i < 200; ++i) {
		queue.push_back(int(i));
	}
	std::atomic<bool> pushed{false};
	std::thread producer([&] {
		queue.push_back(200);
		pushed = true;
	});
	int value = -1;
	ASSERT_EQ(queue.try_pull_front(value), queue_op_status::success);
	EXPECT_EQ(value, 0);
	producer.join();
	EXPECT_TRUE(pushed.load());
	EXPECT_EQ(queue.size(), 200u);
}

TEST(SyncBoundedQueueTest, EachProducersElementsArriveInItsOrder)
{
	constexpr int Producers = 8;
	constexpr int PerProducer = 4000;
	sync_bounded_queue<int> queue(16);
	std::vector<std::thread> threads;
	for (int p = 0; p < Producers; ++p) {
		threads.emplace_back([&queue, p] {
			for (int i = 0; i < PerProducer; ++i) {
				queue.push_back(p * PerProducer + i);
			}
		});
	}
	std::vector<int> next(Producers, 0);
	for (int n = 0; n < Producers * PerProducer; ++n) {
		int value = -1;
		ASSERT_EQ(queue.wait_pull_front(value), queue_op_status::success);
		// Undoes the producers' encoding: 8003 is element 3 of producer 2. With one consumer the
		// numbers must be consecutive, so a gap, a repeat or a swap fails the check.
		const int p = value / PerProducer;
		ASSERT_EQ(value % PerProducer, next[static_cast<size_t>(p)]) << "producer " << p;
		++next[static_cast<size_t>(p)];
	}
	for (auto& t : threads) {
		t.join();
	}
	EXPECT_TRUE(queue.empty());
}

TEST(SyncBoundedQueueTest, PushesWaitOnlyWhileTheWholeQueueIsFull)
{
	// Room one thread's pushes took and no longer use must serve other threads: these pushes from
	// the main thread have no consumer to wait for, so they must find it or hang.
	sync_bounded_queue<int> queue(200);
	std::thread first([&queue] {
		for (int i = 0; i < 160; ++i) {
			queue.push_back(int(i));
		}
	});
	first.join();
	for (int i = 160; i < 200; ++i) {
		queue.push_back(int(i));
	}
	EXPECT_EQ(queue.size(), 200u);

	std::atomic<bool> pushed{false};
	std::thread late([&] {
		queue.push_back(200);
		pushed = true;
	});
	int value = -1;
	ASSERT_EQ(queue.wait_pull_front(value), queue_op_status::success);
	late.join();
	EXPECT_TRUE(pushed.load());

	// Whatever order the threads' elements interleave in, each thread's come in its order.
	std::vector<int> pulled{value};
	// With late joined, no push is outstanding, so the first status other than success means the
	// queue is drained. The value pulled earlier is already in the list, hence 201 elements.
	while (queue.try_pull_front(value) == queue_op_status::success) {
		pulled.push_back(value);
	}
	ASSERT_EQ(pulled.size(), 201u);
	// Each counter starts one below its thread's first value, -1 before 0 and 159 before 160, so
	// last + 1 holds from the first element on.
	int last_first = -1;
	int last_main = 159;
	for (const int v : pulled) {
		int& last = v < 160 ? last_first : last_main;
		if (v != 200) {
			EXPECT_EQ(v, last + 1);
			last = v;
		}
	}
	EXPECT_EQ(last_first, 159);
	EXPECT_EQ(last_main, 199);
}

TEST(SyncBoundedQueueTest, CloseRacingPushesAndPullsLosesNothingAndStrandsNobody)
{
	// Every push that returned is pulled exactly once, even when the close lands in the middle of
	// it; every thread comes back.
	constexpr int Producers = 6;
	constexpr int Consumers = 2;
	// Wide enough that no producer runs into the next one's values, while 6 * 2^20 still fits in a
	// 32-bit int.
	constexpr int Stride = 1 << 20;
	for (int round = 0; round < 20; ++round) {
		sync_bounded_queue<int> queue(static_cast<size_t>(1 + round % 7));
		std::vector<int> pushed(Producers, 0);
		std::vector<std::vector<int>> pulled(Consumers);
		std::atomic<int> pulls{0};
		std::vector<std::thread> threads;
		for (int p = 0; p < Producers; ++p) {
			threads.emplace_back([&, p] {
				try {
					for (int i = 0; i < Stride; ++i) {
						queue.push_back(p * Stride + i);
						// Reached only when push_back returned, so a push that threw is not
						// counted. Each producer writes its own slot, which needs no atomic.
						++pushed[static_cast<size_t>(p)];
					}
				} catch (const sync_queue_is_closed&) {
				}
			});
		}
		for (int c = 0; c < Consumers; ++c) {
			threads.emplace_back([&, c] {
				int value;
				try {
					while (queue.wait_pull_front(value) == queue_op_status::success) {
						pulled[static_cast<size_t>(c)].push_back(value);
						pulls.fetch_add(1, std::memory_order_relaxed);
					}
				} catch (const sync_queue_is_closed&) {
				}
			});
		}
		const int close_after = 200 + 300 * round;
		while (pulls.load(std::memory_order_relaxed) < close_after) {
			std::this_thread::yield();
		}
		queue.close();
		for (auto& t : threads) {
			t.join();
		}
		int left;
		EXPECT_EQ(queue.try_pull_front(left), queue_op_status::closed) << "round " << round;

		std::vector<int> next(Producers, 0);
		size_t total = 0;
		for (const auto& values : pulled) {
			std::vector<int> last(Producers, -1);
			for (const int v : values) {
				const size_t p = static_cast<size_t>(v / Stride);
				// The consumers share the elements, so one consumer may see gaps; the numbers it
				// gets from one producer must still rise.
				ASSERT_GT(v % Stride, last[p]) << "round " << round;
				last[p] = v % Stride;
				++next[p];
			}
			total += values.size();
		}
		for (size_t p = 0; p < static_cast<size_t>(Producers); ++p) {
			// Equality catches both a counted push that was not pulled and an element that got in
			// although its push threw.
			ASSERT_EQ(next[p], pushed[p]) << "round " << round << ", producer " << p;
		}
		EXPECT_EQ(total, static_cast<size_t>(std::accumulate(pushed.begin(), pushed.end(), 0)));
	}
}

namespace {

// Counts the values alive, the queue's slots among them.
struct counted_value {
	// Every constructor adds one and the destructor takes one off, so a moved-from value still
	// counts until it is destroyed. Assignment creates no object and leaves the count alone.
	static std::atomic<long> alive;
	int value = 0;
	counted_value() { alive.fetch_add(1, std::memory_order_relaxed); }
	explicit counted_value(int v) : value(v) { alive.fetch_add(1, std::memory_order_relaxed); }
	counted_value(const counted_value& other) : value(other.value) { alive.fetch_add(1, std::memory_order_relaxed); }
	counted_value(counted_value&& other) noexcept : value(other.value) { alive.fetch_add(1, std::memory_order_relaxed); }
	counted_value& operator=(const counted_value&) = default;
	counted_value& operator=(counted_value&&) noexcept = default;
	~counted_value() { alive.fetch_sub(1, std::memory_order_relaxed); }
};
std::atomic<long> counted_value::alive{0};

} // namespace

TEST(SyncBoundedQueueTest, EightProducersFillingItKeepItsMemoryToItsMaximum)
{
	// Every producer pushes until it blocks while the consumer keeps the queue churning; the queue
	// never holds more than its maximum, and the values alive are its slots plus the one each
	// thread has in hand.
	constexpr long Producers = 8;
	for (const size_t capacity : {size_t(1), size_t(7), size_t(200), size_t(5000)}) {
		const long before = counted_value::alive.load();
		{
			sync_bounded_queue<counted_value> queue(capacity);
			// The queue's constructor builds its slots up front, one more than the capacity: a
			// queue of 7 makes 8 values.
			const long slots = counted_value::alive.load() - before;
			EXPECT_EQ(slots, static_cast<long>(capacity) + 1);
			std::atomic<size_t> pushed{0};
			std::atomic<long> peak{0};
			std::vector<std::thread> threads;
			for (long p = 0; p < Producers; ++p) {
				threads.emplace_back([&queue, &pushed] {
					try {
						for (;;) {
							queue.push_back(counted_value(1));
							pushed.fetch_add(1, std::memory_order_relaxed);
						}
					} catch (const sync_queue_is_closed&) {
					}
				});
			}
			while (pushed.load() < capacity) {
				std::this_thread::yield();
			}
			counted_value value;
			// Pulls more than 20 times the capacity, so the ring is gone round repeatedly while
			// producers press on it.
			for (size_t i = 0; i < 20 * capacity + 1000; ++i) {
				ASSERT_EQ(queue.wait_pull_front(value), queue_op_status::success);
				ASSERT_LE(queue.size(), capacity);
				peak = std::max(peak.load(), counted_value::alive.load() - before);
			}
			while (queue.size() < capacity) {
				std::this_thread::yield();
			}
			EXPECT_EQ(queue.size(), capacity) << "capacity " << capacity;
			// The allowance is one temporary for each of the 8 producers plus the consumer's own
			// value: at capacity 7 the limit is 8 + 8 + 1 = 17.
			EXPECT_LE(peak.load(), slots + Producers + 1) << "capacity " << capacity;
			queue.close();
			for (auto& t : threads) {
				t.join();
			}
		}
		EXPECT_EQ(counted_value::alive.load(), before);
	}
}

TEST(SyncBoundedQueueTest, SeededStressLosesDuplicatesAndReordersNothing)
{
	// Producers and consumers mix blocking and non-blocking calls on queues of several sizes;
	// every element arrives exactly once, and each consumer sees each producer's in order.
	constexpr int Producers = 6;
	constexpr int Consumers = 3;
	constexpr int PerProducer = 50000;
	for (const unsigned seed : {1u, 2u}) {
		// The seed fixes the capacity and each thread's mix of calls; how the threads interleave
		// still varies from run to run.
		std::mt19937 rng(seed);
		sync_bounded_queue<int> queue(std::uniform_int_distribution<size_t>(1, 300)(rng));
		std::vector<std::atomic<int>> seen(Producers * PerProducer);
		std::atomic<int> order_faults{0};
		std::vector<std::thread> threads;
		for (int p = 0; p < Producers; ++p) {
			const unsigned thread_seed = static_cast<unsigned>(rng());
			threads.emplace_back([&queue, p, thread_seed] {
				std::mt19937 local(thread_seed);
				for (int i = 0; i < PerProducer; ++i) {
					if (local() % 2) {
						queue.push_back(p * PerProducer + i);
					} else {
						ASSERT_EQ(queue.wait_push_back(p * PerProducer + i), queue_op_status::success);
					}
				}
			});
		}
		std::vector<std::thread> consumers;
		for (int c = 0; c < Consumers; ++c) {
			const unsigned thread_seed = static_cast<unsigned>(rng());
			consumers.emplace_back([&, thread_seed] {
				std::mt19937 local(thread_seed);
				std::vector<int> last(Producers, -1);
				int value;
				try {
					for (;;) {
						queue_op_status status;
						if (local() % 4 == 0) {
							status = queue.try_pull_front(value);
							if (status == queue_op_status::empty) {
								// Nothing to pull yet is not the end: this skips the status check
								// below, which would stop the consumer.
								std::this_thread::yield();
								continue;
							}
						} else {
							status = queue.wait_pull_front(value);
						}
						if (status != queue_op_status::success) {
							break;
						}
						seen[static_cast<size_t>(value)].fetch_add(1, std::memory_order_relaxed);
						int& previous = last[static_cast<size_t>(value / PerProducer)];
						// Equal counts as a fault too, so a duplicate seen by the same consumer is
						// caught. Faults are tallied instead of ending the loop, which keeps the
						// queue draining for the producers.
						if (value % PerProducer <= previous) {
							order_faults.fetch_add(1, std::memory_order_relaxed);
						}
						previous = value % PerProducer;
					}
				} catch (const sync_queue_is_closed&) {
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
		for (auto& t : consumers) {
			t.join();
		}
		EXPECT_EQ(order_faults.load(), 0) << "seed " << seed;
		size_t wrong = 0;
		for (const auto& count : seen) {
			wrong += count.load() != 1;
		}
		EXPECT_EQ(wrong, 0u) << "seed " << seed;
	}
}
