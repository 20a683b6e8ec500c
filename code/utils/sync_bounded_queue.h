#pragma once

// A fixed-capacity first-in-first-out queue for handing values between threads, with blocking and
// non-blocking push and pull and a closed state.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

enum class queue_op_status { success = 0, empty = 1, full = 2, closed = 3, busy = 4 };

class sync_queue_is_closed : public std::runtime_error {
  public:
	sync_queue_is_closed() : std::runtime_error("Sync Bounded Queue is closed") {}
};

template <typename T>
class sync_bounded_queue {
  public:
	// Holds at most max_elems elements; one ring slot always stays free to tell full from empty.
	explicit sync_bounded_queue(size_t max_elems)
		: data_(std::make_unique<T[]>(max_elems + 1)), capacity_(max_elems + 1)
	{
	}

	sync_bounded_queue(const sync_bounded_queue&) = delete;
	sync_bounded_queue& operator=(const sync_bounded_queue&) = delete;

	void push_back(T&& elem)
	{
		std::unique_lock<std::mutex> lk(mtx_);
		push_locked(std::move(elem), lk);
	}

	queue_op_status wait_push_back(const T& elem)
	{
		std::unique_lock<std::mutex> lk(mtx_);
		if (closed_) {
			return queue_op_status::closed;
		}
		T copy(elem);
		push_locked(std::move(copy), lk);
		return queue_op_status::success;
	}

	queue_op_status try_pull_front(T& elem)
	{
		std::unique_lock<std::mutex> lk(mtx_);
		if (in_ == out_) {
			return closed_ ? queue_op_status::closed : queue_op_status::empty;
		}
		pull_locked(elem, lk);
		return queue_op_status::success;
	}

	queue_op_status wait_pull_front(T& elem)
	{
		std::unique_lock<std::mutex> lk(mtx_);
		if (in_ == out_ && closed_) {
			return queue_op_status::closed;
		}
		while (out_ == in_) {
			if (closed_) {
				throw sync_queue_is_closed();
			}
			++waiting_empty_;
			not_empty_.wait(lk);
		}
		pull_locked(elem, lk);
		return queue_op_status::success;
	}

	bool empty() const
	{
		std::lock_guard<std::mutex> lk(mtx_);
		return in_ == out_;
	}

	bool closed() const
	{
		std::lock_guard<std::mutex> lk(mtx_);
		return closed_;
	}

	size_t size() const
	{
		std::lock_guard<std::mutex> lk(mtx_);
		return (in_ + capacity_ - out_) % capacity_;
	}

	void close()
	{
		{
			std::lock_guard<std::mutex> lk(mtx_);
			closed_ = true;
		}
		not_empty_.notify_all();
		not_full_.notify_all();
	}

  private:
	// Wake-ups are counted so that only a waiting thread is notified, after the lock is released.
	// Pushers blocked on a full queue are woken together once it has drained to half, not one per
	// pulled element: one wake-up per element made every element cost a context switch, and many
	// pushers then moved fewer elements than one. A pusher may so wait while a few slots are free,
	// but only as long as the puller has stopped pulling, when it would soon block on a full queue
	// all the same. A waiter woken by close() or spuriously counts itself again when it waits again.
	void push_locked(T&& elem, std::unique_lock<std::mutex>& lk)
	{
		size_t next;
		int yields = 0;
		for (;;) {
			if (closed_) {
				throw sync_queue_is_closed();
			}
			next = (in_ + 1) % capacity_;
			if (next != out_) {
				break;
			}
			// A short wait for room costs less than a sleep and a wake-up; it watches the count
			// without the lock, so that the puller is not kept from it.
			if (yields < Full_yields) {
				lk.unlock();
				while (yields < Full_yields && count_.load(std::memory_order_relaxed) + 1 >= capacity_) {
					++yields;
					std::this_thread::yield();
				}
				lk.lock();
				continue;
			}
			++waiting_full_;
			not_full_.wait(lk);
		}
		data_[in_] = std::move(elem);
		in_ = next;
		count_.fetch_add(1, std::memory_order_relaxed);
		if (waiting_empty_ > 0) {
			--waiting_empty_;
			lk.unlock();
			not_empty_.notify_one();
		}
	}

	void pull_locked(T& elem, std::unique_lock<std::mutex>& lk)
	{
		elem = std::move(data_[out_]);
		out_ = (out_ + 1) % capacity_;
		count_.fetch_sub(1, std::memory_order_relaxed);
		if (waiting_full_ > 0 && 2 * ((in_ + capacity_ - out_) % capacity_) <= capacity_ - 1) {
			waiting_full_ = 0;
			lk.unlock();
			not_full_.notify_all();
		}
	}

	static constexpr int Full_yields = 32;
	mutable std::mutex mtx_;
	std::condition_variable not_empty_;
	std::condition_variable not_full_;
	size_t waiting_full_ = 0;
	size_t waiting_empty_ = 0;
	std::unique_ptr<T[]> data_;
	size_t in_ = 0;
	size_t out_ = 0;
	size_t capacity_;
	// Elements held, readable without the lock; only a hint for the waiting pushers.
	std::atomic<size_t> count_{0};
	bool closed_ = false;
};
