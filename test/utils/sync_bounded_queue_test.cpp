#include "utils/sync_bounded_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>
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
	copies.close();
	EXPECT_EQ(copies.wait_push_back(5), queue_op_status::closed);
}

TEST(SyncBoundedQueueTest, CloseWakesBlockedConsumerAndProducer)
{
	// A thread that reaches its wait only after the close gets the closed status instead of the
	// exception; every thread must come back either way, and some must have been woken from the wait.
	int woken = 0;
	for (int round = 0; round < 100 && woken < 10; ++round) {
		sync_bounded_queue<int> empty_queue(1);
		sync_bounded_queue<int> full_queue(1);
		full_queue.push_back(0);

		std::atomic<int> started{0};
		std::atomic<int> thrown{0};
		std::atomic<int> closed_status{0};
		std::thread consumer([&] {
			int v;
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
	for (auto& t : threads) {
		t.join();
	}
	// Consumers drain what is left before the close reaches them empty-handed.
	while (!queue.empty()) {
		std::this_thread::yield();
	}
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
		const int p = value / PerProducer;
		ASSERT_EQ(value % PerProducer, next[static_cast<size_t>(p)]) << "producer " << p;
		++next[static_cast<size_t>(p)];
	}
	for (auto& t : threads) {
		t.join();
	}
	EXPECT_TRUE(queue.empty());
}
