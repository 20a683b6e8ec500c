#pragma once

// A fixed-capacity first-in-first-out queue for handing values between threads, with blocking and
// non-blocking push and pull and a closed state.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

enum class queue_op_status { success = 0, empty = 1, full = 2, closed = 3, busy = 4 };

class sync_queue_is_closed : public std::runtime_error {
  public:
	sync_queue_is_closed() : std::runtime_error("Sync Bounded Queue is closed") {}
};

// Pushes and pulls never take the mutex while there is room or an element: each slot carries a
// sequence number telling which lap of the ring it is ready for, so a producer and a consumer meet
// only on the slot they hand over, and producers race one another for the next position with a
// single compare-and-swap, taken only once the slot is free, so that a consumer never waits on a
// producer that is not running. Producers of a full queue sleep after a short spin, and the consumer
// wakes them together once a quarter of the ring is free rather than one per element: when every
// producer spun on the slot being freed, or one was woken per element, they took the processor and
// the cache line the consumer needed, and eight producers moved fewer elements than one. Consumers
// that find the queue empty sleep on a condition variable of their own; the other side takes the
// mutex only when its count of sleepers is above zero.
template <typename T>
class sync_bounded_queue {
	// A claimed slot must be filled or emptied without failing, or its lap would never complete.
	static_assert(std::is_nothrow_move_assignable_v<T>, "queue elements must move without throwing");

  public:
	// Holds at most max_elems elements.
	explicit sync_bounded_queue(size_t max_elems)
		: capacity_(max_elems > 0 ? max_elems : 1), wake_batch_(capacity_ >= 8 ? capacity_ / 4 : 1),
		  slots_(std::make_unique<Slot[]>(capacity_))
	{
		for (size_t i = 0; i < capacity_; ++i) {
			slots_[i].seq.store(2 * i, std::memory_order_relaxed);
		}
	}

	sync_bounded_queue(const sync_bounded_queue&) = delete;
	sync_bounded_queue& operator=(const sync_bounded_queue&) = delete;

	// Blocks while full; throws sync_queue_is_closed when the queue is or becomes closed.
	void push_back(T&& elem) { push(std::move(elem)); }

	queue_op_status wait_push_back(const T& elem)
	{
		if (closed_.load(std::memory_order_acquire)) {
			return queue_op_status::closed;
		}
		T copy(elem);
		push(std::move(copy));
		return queue_op_status::success;
	}

	queue_op_status try_pull_front(T& elem) { return pull(elem, false); }

	// Blocks while empty; an empty closed queue answers closed, one closed during the wait throws.
	queue_op_status wait_pull_front(T& elem) { return pull(elem, true); }

	bool empty() const { return size() == 0; }

	bool closed() const { return closed_.load(std::memory_order_acquire); }

	// Elements pushed and not yet pulled, counting those being handed over at this moment.
	size_t size() const
	{
		const size_t out = out_.load(std::memory_order_acquire);
		const size_t in = in_.load(std::memory_order_acquire);
		const size_t held = in - out;
		return held > capacity_ ? capacity_ : held;
	}

	void close()
	{
		{
			std::lock_guard<std::mutex> lk(mtx_);
			closed_.store(true, std::memory_order_seq_cst);
		}
		not_empty_.notify_all();
		not_full_.notify_all();
	}

  private:
	struct alignas(64) Slot {
		std::atomic<size_t> seq{0};
		T value{};
	};

	// Signed distance between a slot's sequence number and the one a thread expects of it. A slot is
	// free for position p at 2p and holds p's element at 2p + 1; with plain p and p + 1 a ring of one
	// slot could not tell its element from the room for the next.
	static std::ptrdiff_t lag(size_t seq, size_t expected) { return static_cast<std::ptrdiff_t>(seq - expected); }

	template <typename U>
	void push(U&& elem)
	{
		int spins = 0;
		for (;;) {
			if (closed_.load(std::memory_order_acquire)) {
				throw sync_queue_is_closed();
			}
			size_t pos = in_.load(std::memory_order_relaxed);
			Slot& slot = slots_[pos % capacity_];
			const std::ptrdiff_t d = lag(slot.seq.load(std::memory_order_acquire), 2 * pos);
			if (d == 0) {
				if (in_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
					slot.value = std::forward<U>(elem);
					slot.seq.store(2 * pos + 1, std::memory_order_release);
					wake_one_consumer();
					return;
				}
			} else if (d < 0) {
				// The slot still holds the element of the previous lap: full.
				if (spins < Pause_limit) {
					relax(spins);
				} else {
					sleep_while_full();
					spins = 0;
				}
			}
			// d > 0: another producer took this position; look again.
		}
	}

	queue_op_status pull(T& elem, bool wait)
	{
		int spins = 0;
		bool waited = false;
		for (;;) {
			size_t pos = out_.load(std::memory_order_relaxed);
			Slot& slot = slots_[pos % capacity_];
			const std::ptrdiff_t d = lag(slot.seq.load(std::memory_order_acquire), 2 * pos + 1);
			if (d == 0) {
				if (out_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
					elem = std::move(slot.value);
					release_slot(slot, pos);
					return queue_op_status::success;
				}
				continue;
			}
			if (d > 0) {
				continue; // another consumer took this position
			}
			// Nothing published at this position. The closed flag is read first so that every push
			// made before the close is seen by the test for emptiness below.
			const bool is_closed = closed_.load(std::memory_order_acquire);
			if (in_.load(std::memory_order_acquire) != pos) {
				// A producer has claimed the slot and is moving its element in.
				relax(spins);
				continue;
			}
			if (is_closed) {
				if (wait && waited) {
					throw sync_queue_is_closed();
				}
				return queue_op_status::closed;
			}
			// Producers asleep since before the last batch of room came free have room now.
			wake_producers(true);
			if (!wait) {
				return queue_op_status::empty;
			}
			waited = true;
			if (!backoff(spins)) {
				sleep_while_empty();
				spins = 0;
			}
		}
	}

	// Frees the slot of pos for the position one lap on; producers asleep are woken when a batch
	// of slots has come free.
	void release_slot(Slot& slot, size_t pos)
	{
		slot.seq.store(2 * (pos + capacity_), std::memory_order_release);
		if ((pos + 1) % wake_batch_ == 0) {
			wake_producers(false);
		}
	}

	// One producer refills a batch of room faster than several that fight over it and over the
	// processor; all are woken once the queue runs dry.
	void wake_producers(bool all)
	{
		std::atomic_thread_fence(std::memory_order_seq_cst);
		if (waiting_full_.load(std::memory_order_relaxed) == 0) {
			return;
		}
		if (all) {
			not_full_.notify_all();
		} else {
			not_full_.notify_one();
		}
	}

	// The sleeper counts itself in before its last look at the queue, and the consumer looks at the
	// count after freeing slots; the fences make sure one of them sees the other. The consumer
	// notifies without the mutex, since a producer preempted while holding it would stall the
	// consumer for a whole time slice; a wake-up that falls between a producer's last look and its
	// wait is made up for by the short timed wait, which also finds room that comes free between two
	// batches, so a consumer that stops pulling for a while cannot strand a producer.
	void sleep_while_full()
	{
		std::unique_lock<std::mutex> lk(mtx_);
		waiting_full_.fetch_add(1, std::memory_order_seq_cst);
		std::atomic_thread_fence(std::memory_order_seq_cst);
		while (is_full() && !closed_.load(std::memory_order_acquire)) {
			not_full_.wait_for(lk, Full_recheck);
		}
		waiting_full_.fetch_sub(1, std::memory_order_relaxed);
	}

	bool is_full() const
	{
		const size_t pos = in_.load(std::memory_order_acquire);
		return lag(slots_[pos % capacity_].seq.load(std::memory_order_acquire), 2 * pos) < 0;
	}

	bool is_empty() const { return in_.load(std::memory_order_acquire) == out_.load(std::memory_order_acquire); }

	// Spinning covers the common case of the other side being a few hundred nanoseconds behind;
	// answers false once sleeping is cheaper.
	static bool backoff(int& spins)
	{
		if (spins >= Spin_limit) {
			return false;
		}
		relax(spins);
		return true;
	}

	static void relax(int& spins)
	{
		if (spins++ < Pause_limit) {
#if defined(__x86_64__) || defined(__i386__)
			_mm_pause();
#endif
		} else {
			std::this_thread::yield();
		}
	}

	// As for producers, the sleeper counts itself in before it looks at the queue again and the
	// mutex it holds until it waits keeps a wake-up from falling between its last look and its wait.
	// A producer takes the count of the consumer it wakes, so that the next element does not pay for
	// a wake-up again while that one is still getting back to a processor; a consumer that wakes
	// spuriously and sleeps again counts itself twice, which costs one spare wake-up and nothing more.
	void sleep_while_empty()
	{
		std::unique_lock<std::mutex> lk(mtx_);
		for (;;) {
			waiting_empty_.fetch_add(1, std::memory_order_seq_cst);
			std::atomic_thread_fence(std::memory_order_seq_cst);
			if (!is_empty() || closed_.load(std::memory_order_acquire)) {
				waiting_empty_.fetch_sub(1, std::memory_order_relaxed);
				return;
			}
			not_empty_.wait(lk);
			if (!is_empty() || closed_.load(std::memory_order_acquire)) {
				return;
			}
		}
	}

	void wake_one_consumer()
	{
		std::atomic_thread_fence(std::memory_order_seq_cst);
		if (waiting_empty_.load(std::memory_order_relaxed) == 0) {
			return;
		}
		{
			std::lock_guard<std::mutex> lk(mtx_);
			if (waiting_empty_.load(std::memory_order_relaxed) == 0) {
				return;
			}
			waiting_empty_.fetch_sub(1, std::memory_order_relaxed);
		}
		not_empty_.notify_one();
	}

	static constexpr int Pause_limit = 64;
	static constexpr int Spin_limit = 256;
	static constexpr std::chrono::milliseconds Full_recheck{1};

	const size_t capacity_;
	const size_t wake_batch_;
	std::unique_ptr<Slot[]> slots_;
	alignas(64) std::atomic<size_t> in_{0};  // position of the next push
	alignas(64) std::atomic<size_t> out_{0}; // position of the next pull
	alignas(64) std::atomic<bool> closed_{false};
	std::atomic<size_t> waiting_full_{0};
	std::atomic<size_t> waiting_empty_{0};
	mutable std::mutex mtx_;
	std::condition_variable not_full_;
	std::condition_variable not_empty_;
};
