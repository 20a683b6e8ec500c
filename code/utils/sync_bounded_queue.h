#pragma once

// A fixed-capacity first-in-first-out queue for handing values between threads, with blocking and
// non-blocking push and pull and a closed state.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

enum class queue_op_status { success = 0, empty = 1, full = 2, closed = 3, busy = 4 };

class sync_queue_is_closed : public std::runtime_error {
  public:
	sync_queue_is_closed() : std::runtime_error("Sync Bounded Queue is closed") {}
};

namespace sync_queue_detail {

inline void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
	_mm_pause();
#endif
}

} // namespace sync_queue_detail

// One ring of max + 1 slots behind one mutex. Speed under many producers comes from how the two
// sides wake each other, not from splitting the ring: a consumer that woke a producer for every
// element it freed spent its time in the wake-up call while the producers fought it for the lock.
// So a consumer wakes sleeping producers only once a good part of the ring is free, and a woken
// thread passes the wake-up on to the next sleeper while there is still work for it. A consumer
// looks for a short, bounded while before it sleeps, which saves the sleep when a producer is just
// behind; a producer that did the same only took the lock from the consumer more often.
//
// A producer that sleeps on room freed a few elements at a time would never be woken, so its sleep
// has a limit that grows while it keeps finding the queue full; that costs a few wake-ups a second
// at most while a consumer has stopped with the queue full.
template <typename T>
class sync_bounded_queue {
  public:
	// Holds at most max_elems elements.
	explicit sync_bounded_queue(size_t max_elems)
		: capacity_((max_elems > 0 ? max_elems : 1) + 1), data_(std::make_unique<T[]>(capacity_)),
		  wake_room_(std::clamp<size_t>((capacity_ - 1) / 2, 1, 256))
	{
	}

	sync_bounded_queue(const sync_bounded_queue&) = delete;
	sync_bounded_queue& operator=(const sync_bounded_queue&) = delete;

	// Blocks while full; throws sync_queue_is_closed when the queue is or becomes closed.
	void push_back(T&& elem) { push(std::move(elem)); }

	queue_op_status wait_push_back(const T& elem)
	{
		{
			std::lock_guard<std::mutex> lock(mtx_);
			if (closed_) {
				return queue_op_status::closed;
			}
		}
		push(elem);
		return queue_op_status::success;
	}

	queue_op_status try_pull_front(T& elem) { return pull(elem, false); }

	// Blocks while empty; an empty closed queue answers closed, one closed during the wait throws.
	queue_op_status wait_pull_front(T& elem) { return pull(elem, true); }

	bool empty() const
	{
		std::lock_guard<std::mutex> lock(mtx_);
		return in_ == out_;
	}

	bool closed() const
	{
		std::lock_guard<std::mutex> lock(mtx_);
		return closed_;
	}

	// Elements pushed and not yet pulled.
	size_t size() const
	{
		std::lock_guard<std::mutex> lock(mtx_);
		return held();
	}

	void close()
	{
		{
			std::lock_guard<std::mutex> lock(mtx_);
			closed_ = true;
		}
		not_full_.notify_all();
		not_empty_.notify_all();
	}

  private:
	static constexpr int Pull_spins = 200;
	static constexpr std::chrono::microseconds First_full_wait{200};
	static constexpr std::chrono::microseconds Longest_full_wait{5000};

	size_t held() const { return (in_ + capacity_ - out_) % capacity_; }

	template <typename U>
	void push(U&& elem)
	{
		std::unique_lock<std::mutex> lock(mtx_);
		bool woken = false;
		auto limit = First_full_wait;
		for (;;) {
			if (closed_) {
				throw sync_queue_is_closed();
			}
			if ((in_ + 1) % capacity_ != out_) {
				break;
			}
			++waiting_full_;
			not_full_.wait_for(lock, limit);
			--waiting_full_;
			full_signalled_ = false;
			woken = true;
			limit = std::min(limit * 2, Longest_full_wait);
		}
		data_[in_] = std::forward<U>(elem);
		in_ = (in_ + 1) % capacity_;
		const size_t now_held = held();
		count_.store(now_held, std::memory_order_relaxed);
		const bool wake_consumer = waiting_empty_ > 0 && !empty_signalled_;
		empty_signalled_ = empty_signalled_ || wake_consumer;
		const bool pass_on = woken && now_held < capacity_ - 1 && waiting_full_ > 0 && !full_signalled_;
		full_signalled_ = full_signalled_ || pass_on;
		lock.unlock();
		if (wake_consumer) {
			not_empty_.notify_one();
		}
		if (pass_on) {
			not_full_.notify_one();
		}
	}

	queue_op_status pull(T& elem, bool wait)
	{
		std::unique_lock<std::mutex> lock(mtx_);
		bool woken = false;
		while (in_ == out_) {
			if (closed_) {
				if (woken) {
					throw sync_queue_is_closed();
				}
				return queue_op_status::closed;
			}
			if (!wait) {
				return queue_op_status::empty;
			}
			lock.unlock();
			for (int spins = 0; spins < Pull_spins && count_.load(std::memory_order_relaxed) == 0; ++spins) {
				sync_queue_detail::cpu_relax();
			}
			lock.lock();
			if (in_ != out_ || closed_) {
				continue;
			}
			++waiting_empty_;
			not_empty_.wait(lock);
			--waiting_empty_;
			empty_signalled_ = false;
			woken = true;
		}
		elem = std::move(data_[out_]);
		out_ = (out_ + 1) % capacity_;
		const size_t now_held = held();
		count_.store(now_held, std::memory_order_relaxed);
		const bool wake_producer = waiting_full_ > 0 && !full_signalled_ && capacity_ - 1 - now_held >= wake_room_;
		full_signalled_ = full_signalled_ || wake_producer;
		const bool pass_on = woken && now_held > 0 && waiting_empty_ > 0 && !empty_signalled_;
		empty_signalled_ = empty_signalled_ || pass_on;
		lock.unlock();
		if (wake_producer) {
			not_full_.notify_one();
		}
		if (pass_on) {
			not_empty_.notify_one();
		}
		return queue_op_status::success;
	}

	mutable std::mutex mtx_;
	std::condition_variable not_empty_;
	std::condition_variable not_full_;
	size_t waiting_full_ = 0;
	size_t waiting_empty_ = 0;
	// A wake-up sent and not yet taken by a sleeper of that side; later ones would be wasted calls.
	bool full_signalled_ = false;
	bool empty_signalled_ = false;
	const size_t capacity_;
	std::unique_ptr<T[]> data_;
	size_t in_ = 0;
	size_t out_ = 0;
	const size_t wake_room_; // free slots that make it worth waking a producer
	// The held count, for the consumer's look before sleeping, which does not take the lock.
	std::atomic<size_t> count_{0};
	bool closed_ = false;
};
