#pragma once

// A fixed-capacity first-in-first-out queue for handing values between threads, with blocking and
// non-blocking push and pull and a closed state.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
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

// A lock for sections of a few instructions. Its release is a plain store: an exchange there,
// which a sleeping waiter would need, made every push wait for its stores to reach the consumer.
// A waiter spins and then yields; holders never block while holding it.
class tiny_lock {
  public:
	void lock()
	{
		while (!try_lock()) {
			for (int spins = 0; state_.load(std::memory_order_relaxed); ++spins) {
				if (spins < 64) {
					cpu_relax();
				} else {
					std::this_thread::yield();
				}
			}
		}
	}

	bool try_lock()
	{
		bool expected = false;
		return state_.compare_exchange_strong(expected, true, std::memory_order_acquire);
	}

	void unlock() { state_.store(false, std::memory_order_release); }

  private:
	std::atomic<bool> state_{false};
};

// A thread about to sleep and one that has just changed the queue must not both miss the other's
// write. The sleeper's side is rare, so it pays for a barrier on every running thread of the
// process and the busy side needs none of its own: a fence there waited for every push's stores to
// reach the consumer. Without the system call both sides fence.
inline bool process_barrier_ready()
{
#if defined(__linux__) && defined(__NR_membarrier)
	static const bool ready = syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
	return ready;
#else
	return false;
#endif
}

inline void busy_side_barrier(bool process_barrier)
{
	if (process_barrier) {
		std::atomic_signal_fence(std::memory_order_seq_cst);
	} else {
		std::atomic_thread_fence(std::memory_order_seq_cst);
	}
}

inline void sleeper_side_barrier(bool process_barrier)
{
#if defined(__linux__) && defined(__NR_membarrier)
	if (process_barrier && syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0) {
		return;
	}
#else
	(void)process_barrier;
#endif
	std::atomic_thread_fence(std::memory_order_seq_cst);
}

// The lane a thread pushes into, fixed for its lifetime so that its elements stay in order.
inline unsigned thread_lane()
{
	static std::atomic<unsigned> next{0};
	thread_local const unsigned lane = next.fetch_add(1, std::memory_order_relaxed);
	return lane;
}

} // namespace sync_queue_detail

// Each producing thread pushes into a lane of its own, a ring that only it writes and the consumer
// reads, so producers never meet on a shared index: when they raced for one, eight producers moved
// a tenth of what one did. The bound holds through room the lanes own: every element sits on room
// of its lane, and the room of all lanes plus a shared pool is the queue's maximum. The lanes in use
// share the room evenly, and each keeps what the consumer frees in it, so a producer that keeps
// pushing touches nothing shared; one whose lane is full takes free room from the other lanes
// before it waits, so a push waits only while the whole queue is full. The consumer takes up to a
// batch from one lane before it moves on, reading the lane's head once per batch. Pulls from
// different lanes come in no fixed order; each producer's elements come in the order pushed.
//
// A lane stores its elements in a chain of small blocks taken from a free list the whole queue
// shares: a ring of full capacity per lane held sixteen times the queue's maximum. The producer
// links a block before it publishes the first element in it, the consumer hands a block back once
// it has moved past it, so the blocks in use never cover more than the elements held plus two
// partly used blocks per lane.
//
// Sleepers count themselves in and look once more before they wait on an epoch counter; the other
// side looks at the count after its change, and a barrier that the sleeper pays for makes one of
// them see the other. A wake-up stays pending until a sleeper next counts itself in, so a consumer
// pulling from a full queue pays for one wake-up per round of sleepers rather than one per element.
template <typename T>
class sync_bounded_queue {
	// An element that failed to move would leave a hole in its lane.
	static_assert(std::is_nothrow_move_assignable_v<T>, "queue elements must move without throwing");

  public:
	// Holds at most max_elems elements.
	explicit sync_bounded_queue(size_t max_elems)
		: capacity_(max_elems > 0 ? max_elems : 1), chunk_(capacity_ >= 16 ? capacity_ / 8 : 1),
		  block_size_(std::clamp<size_t>(capacity_ / 32, 1, 256)), pool_(capacity_)
	{
		free_blocks_.reserve(capacity_ / block_size_ + 2 * Lanes + 1);
	}

	~sync_bounded_queue()
	{
		for (Lane& lane : lanes_) {
			for (Block* block = lane.front; block;) {
				Block* next = block->next.load(std::memory_order_relaxed);
				delete block;
				block = next;
			}
		}
		for (Block* block : free_blocks_) {
			delete block;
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

	// Elements pushed and not yet pulled.
	size_t size() const
	{
		size_t held = 0;
		const uint32_t used = used_lanes_.load(std::memory_order_acquire);
		for (unsigned i = 0; i < Lanes; ++i) {
			if (used & (1u << i)) {
				const size_t tail = lanes_[i].tail.load(std::memory_order_acquire);
				held += lanes_[i].head.load(std::memory_order_acquire) - tail;
			}
		}
		return held > capacity_ ? capacity_ : held;
	}

	// Element slots allocated so far, whether in use or on the free list.
	size_t allocated_slots() const
	{
		std::lock_guard<std::mutex> guard(blocks_mutex_);
		return blocks_made_ * block_size_;
	}

	// Slots of the blocks one lane may hold besides those its elements fill.
	size_t block_slots() const { return block_size_; }

	void close()
	{
		closed_.store(true, std::memory_order_seq_cst);
		bump(full_epoch_);
		bump(empty_epoch_);
	}

  private:
	static constexpr unsigned Lanes = 16;
	static constexpr size_t Pull_batch = 32;
	static constexpr int Pause_spins = 1024;
	static constexpr int Yield_spins = 16;

	struct Block {
		explicit Block(size_t size) : slots(std::make_unique<T[]>(size)) {}
		std::unique_ptr<T[]> slots;
		std::atomic<Block*> next{nullptr};
	};

	struct alignas(64) Lane {
		// The producers' own line, written under the lock; a consumer reading it would slow every
		// push, since taking the lock waits for the line to come back.
		sync_queue_detail::tiny_lock lock;
		std::atomic<size_t> room{0}; // elements the lane may hold; thieves lower it under the lock
		size_t tail_seen = 0;        // the consumer's tail as last read by the producer
		Block* back = nullptr;       // the block the next push writes into once begun
		alignas(64) std::atomic<size_t> head{0}; // position of the next push
		// Written by consumers under pull_lock_.
		alignas(64) std::atomic<size_t> tail{0}; // position of the next pull
		size_t head_seen = 0;                    // the producer's head as last read by the consumer
		Block* front = nullptr;                  // the block holding the next pull
	};

	static void bump(std::atomic<uint32_t>& epoch)
	{
		epoch.fetch_add(1, std::memory_order_seq_cst);
		epoch.notify_all();
	}

	// Wakes the sleepers of one side unless a wake-up of theirs is still pending.
	void wake(const std::atomic<int>& sleepers, std::atomic<bool>& pending, std::atomic<uint32_t>& epoch)
	{
		sync_queue_detail::busy_side_barrier(process_barrier_);
		if (sleepers.load(std::memory_order_relaxed) > 0 && !pending.load(std::memory_order_relaxed) &&
			!pending.exchange(true, std::memory_order_acq_rel)) {
			bump(epoch);
		}
	}

	// Sleeps until the epoch moves on, unless ready() finds there is no need. The sleeper clears a
	// pending wake-up before it counts itself in, since one left over from a round that has ended
	// would keep every later wake-up from being sent; it reads the epoch before that, so that a
	// wake-up set pending after the clear always moves the epoch past the value it waits on.
	template <typename Ready>
	void sleep(std::atomic<int>& sleepers, std::atomic<bool>& pending, std::atomic<uint32_t>& epoch, Ready ready)
	{
		const uint32_t seen = epoch.load(std::memory_order_seq_cst);
		pending.store(false, std::memory_order_seq_cst);
		sleepers.fetch_add(1, std::memory_order_seq_cst);
		sync_queue_detail::sleeper_side_barrier(process_barrier_);
		if (!ready() && !closed_.load(std::memory_order_acquire)) {
			epoch.wait(seen, std::memory_order_acquire);
		}
		sleepers.fetch_sub(1, std::memory_order_relaxed);
	}

	static bool spin(int& spins)
	{
		if (spins < Pause_spins) {
			sync_queue_detail::cpu_relax();
		} else if (spins < Pause_spins + Yield_spins) {
			std::this_thread::yield();
		} else {
			return false;
		}
		++spins;
		return true;
	}

	Lane& my_lane()
	{
		const unsigned index = sync_queue_detail::thread_lane() % Lanes;
		Lane& lane = lanes_[index];
		if (!(used_lanes_.load(std::memory_order_relaxed) & (1u << index))) {
			lane.lock.lock();
			if (!lane.back) {
				lane.back = lane.front = get_block();
			}
			lane.lock.unlock();
			used_lanes_.fetch_or(1u << index, std::memory_order_acq_rel);
		}
		return lane;
	}

	// Room of the lane not taken by its elements; the caller holds the lane's lock.
	size_t free_room(Lane& lane, bool reread)
	{
		const size_t head = lane.head.load(std::memory_order_relaxed);
		const size_t room = lane.room.load(std::memory_order_relaxed);
		if (head - lane.tail_seen < room || !reread) {
			return room - (head - lane.tail_seen);
		}
		lane.tail_seen = lane.tail.load(std::memory_order_acquire);
		return room - (head - lane.tail_seen);
	}

	Block* get_block()
	{
		std::lock_guard<std::mutex> guard(blocks_mutex_);
		if (free_blocks_.empty()) {
			++blocks_made_;
			return new Block(block_size_);
		}
		Block* block = free_blocks_.back();
		free_blocks_.pop_back();
		block->next.store(nullptr, std::memory_order_relaxed);
		return block;
	}

	void put_block(Block* block)
	{
		std::lock_guard<std::mutex> guard(blocks_mutex_);
		free_blocks_.push_back(block);
	}

	size_t take_from_pool(size_t want)
	{
		size_t pool = pool_.load(std::memory_order_relaxed);
		while (pool > 0) {
			const size_t take = pool < want ? pool : want;
			if (pool_.compare_exchange_weak(pool, pool - take, std::memory_order_acq_rel)) {
				return take;
			}
		}
		return 0;
	}

	template <typename U>
	void push(U&& elem)
	{
		Lane& lane = my_lane();
		bool spun = false;
		for (;;) {
			lane.lock.lock();
			if (closed_.load(std::memory_order_acquire)) {
				lane.lock.unlock();
				throw sync_queue_is_closed();
			}
			// Lanes in use share the room evenly, the pool evening it out: the first producer to
			// start would otherwise hold nearly all of it and the others get scraps, which costs
			// the consumer a turn for every few elements.
			const uint32_t used = used_lanes_.load(std::memory_order_relaxed);
			const size_t fair = std::max<size_t>(1, capacity_ / static_cast<size_t>(std::popcount(used)));
			const size_t room = lane.room.load(std::memory_order_relaxed);
			const size_t free = free_room(lane, true);
			size_t spare = 0;
			size_t given = 0;
			if (free == 0) {
				// At its share, a lane whose elements the consumer is about to free waits for them
				// before it takes more of the pool.
				if (!spun && room >= fair && lane.head.load(std::memory_order_relaxed) != lane.tail_seen) {
					lane.lock.unlock();
					spin_for_own_room(lane);
					spun = true;
					continue;
				}
				spare = take_from_pool(room < fair ? fair - room : chunk_);
				lane.room.fetch_add(spare, std::memory_order_relaxed);
			} else if (room > fair && free > 1) {
				given = std::min(free - 1, room - fair);
				lane.room.fetch_sub(given, std::memory_order_relaxed);
				pool_.fetch_add(given, std::memory_order_acq_rel);
			}
			if (free_room(lane, false) > 0) {
				const size_t head = lane.head.load(std::memory_order_relaxed);
				if (head % block_size_ == 0 && head > 0) {
					Block* block;
					try {
						block = get_block();
					} catch (...) {
						lane.lock.unlock();
						throw;
					}
					lane.back->next.store(block, std::memory_order_release);
					lane.back = block;
				}
				lane.back->slots[head % block_size_] = std::forward<U>(elem);
				lane.head.store(head + 1, std::memory_order_release);
				lane.lock.unlock();
				wake(empty_sleepers_, empty_wake_pending_, empty_epoch_);
				if (spare > 1 || given > 0) {
					// Room that others may have missed while it moved between the pool and this lane.
					wake(full_sleepers_, full_wake_pending_, full_epoch_);
				}
				return;
			}
			lane.lock.unlock();
			wait_for_room(lane);
			spun = false;
		}
	}

	// The consumer frees a lane's elements a turn at a time; refilling after each single one
	// would have both sides fight over the lane's lines. Waiting for half of them is bounded by
	// the spin, after which any room at all will do.
	void spin_for_own_room(Lane& lane)
	{
		const size_t head = lane.head.load(std::memory_order_relaxed);
		const size_t enough = lane.tail_seen + (head - lane.tail_seen + 1) / 2;
		for (int spins = 0; spin(spins);) {
			if (spins % 16 == 0 &&
				(static_cast<std::ptrdiff_t>(lane.tail.load(std::memory_order_acquire) - enough) >= 0 ||
					closed_.load(std::memory_order_relaxed))) {
				return;
			}
		}
	}

	// Answers once room may have come: in the lane's own ring, taken from other lanes, or closed.
	void wait_for_room(Lane& lane)
	{
		for (;;) {
			if (closed_.load(std::memory_order_acquire)) {
				return;
			}
			const size_t got = take_room(lane);
			if (got > 0) {
				if (got > 1) {
					wake(full_sleepers_, full_wake_pending_, full_epoch_);
				}
				return;
			}
			sleep(full_sleepers_, full_wake_pending_, full_epoch_, [this] { return any_room(); });
		}
	}

	// Moves room into the lane from the pool or, failing that, from what other lanes hold beyond
	// their elements; answers how much it moved, or 1 when the lane's own room has come back. One
	// thief at a time, so that room in the hands of one is never missed by the others.
	size_t take_room(Lane& own)
	{
		std::lock_guard<std::mutex> guard(steal_mutex_);
		own.lock.lock();
		const bool own_room = free_room(own, true) > 0;
		own.lock.unlock();
		if (own_room) {
			return 1;
		}
		size_t got = take_from_pool(chunk_);
		const uint32_t used = used_lanes_.load(std::memory_order_acquire);
		for (unsigned i = 0; i < Lanes && got == 0; ++i) {
			Lane& lane = lanes_[i];
			if (&lane == &own || !(used & (1u << i))) {
				continue;
			}
			lane.lock.lock();
			got = free_room(lane, true);
			lane.room.fetch_sub(got, std::memory_order_relaxed);
			lane.lock.unlock();
		}
		if (got > 0) {
			own.lock.lock();
			own.room.fetch_add(got, std::memory_order_relaxed);
			own.lock.unlock();
		}
		return got;
	}

	// Whether room is free anywhere, read without locks for the last look before sleeping.
	bool any_room() const
	{
		if (pool_.load(std::memory_order_seq_cst) > 0) {
			return true;
		}
		const uint32_t used = used_lanes_.load(std::memory_order_acquire);
		for (unsigned i = 0; i < Lanes; ++i) {
			if (used & (1u << i)) {
				const Lane& lane = lanes_[i];
				const size_t tail = lane.tail.load(std::memory_order_seq_cst);
				if (lane.head.load(std::memory_order_seq_cst) - tail < lane.room.load(std::memory_order_seq_cst)) {
					return true;
				}
			}
		}
		return false;
	}

	bool any_element() const
	{
		const uint32_t used = used_lanes_.load(std::memory_order_acquire);
		for (unsigned i = 0; i < Lanes; ++i) {
			if ((used & (1u << i)) &&
				lanes_[i].head.load(std::memory_order_seq_cst) != lanes_[i].tail.load(std::memory_order_relaxed)) {
				return true;
			}
		}
		return false;
	}

	// Takes the next element in lane order; the caller holds pull_lock_.
	bool take(T& elem)
	{
		const uint32_t used = used_lanes_.load(std::memory_order_acquire);
		for (unsigned n = 0; n <= Lanes; ++n) {
			if (used & (1u << cursor_)) {
				Lane& lane = lanes_[cursor_];
				const size_t tail = lane.tail.load(std::memory_order_relaxed);
				// The head is read at the start of a turn only: a consumer that follows a producer
				// element by element pulls its lines away from it at every push.
				if (taken_ == 0 && lane.head_seen == tail) {
					lane.head_seen = lane.head.load(std::memory_order_acquire);
				}
				if (lane.head_seen != tail && taken_ < Pull_batch) {
					if (tail % block_size_ == 0 && tail > 0) {
						// The producer linked the next block before it published this element.
						Block* done = lane.front;
						lane.front = done->next.load(std::memory_order_acquire);
						put_block(done);
					}
					elem = std::move(lane.front->slots[tail % block_size_]);
					lane.tail.store(tail + 1, std::memory_order_release);
					++taken_;
					return true;
				}
			}
			cursor_ = (cursor_ + 1) % Lanes;
			taken_ = 0;
		}
		return false;
	}

	queue_op_status pull(T& elem, bool wait)
	{
		bool waited = false;
		for (;;) {
			pull_lock_.lock();
			bool got = take(elem);
			if (!got && closed_.load(std::memory_order_acquire)) {
				// A push that saw the queue open finishes under its lane's lock; wait it out.
				const uint32_t used = used_lanes_.load(std::memory_order_acquire);
				for (unsigned i = 0; i < Lanes; ++i) {
					if (used & (1u << i)) {
						lanes_[i].lock.lock();
						lanes_[i].lock.unlock();
					}
				}
				got = take(elem);
				if (!got) {
					pull_lock_.unlock();
					if (wait && waited) {
						throw sync_queue_is_closed();
					}
					return queue_op_status::closed;
				}
			}
			pull_lock_.unlock();
			if (got) {
				wake(full_sleepers_, full_wake_pending_, full_epoch_);
				return queue_op_status::success;
			}
			if (!wait) {
				return queue_op_status::empty;
			}
			waited = true;
			bool ready = false;
			// Looking less often leaves the producers their lines for longer.
			for (int spins = 0; !ready && spin(spins);) {
				if (spins % 64 == 0) {
					ready = any_element() || closed_.load(std::memory_order_relaxed);
				}
			}
			if (!ready) {
				sleep(empty_sleepers_, empty_wake_pending_, empty_epoch_, [this] { return any_element(); });
			}
		}
	}

	const size_t capacity_;
	const size_t chunk_;
	const size_t block_size_;
	const bool process_barrier_ = sync_queue_detail::process_barrier_ready();
	Lane lanes_[Lanes];
	alignas(64) std::atomic<uint32_t> used_lanes_{0};
	std::atomic<bool> closed_{false};
	alignas(64) std::atomic<size_t> pool_; // room held by no lane
	std::mutex steal_mutex_;
	mutable std::mutex blocks_mutex_;
	std::vector<Block*> free_blocks_; // reserved in full by the constructor, so handing back never allocates
	size_t blocks_made_ = 0;
	alignas(64) std::atomic<int> full_sleepers_{0};
	std::atomic<bool> full_wake_pending_{false};
	std::atomic<uint32_t> full_epoch_{0};
	alignas(64) std::atomic<int> empty_sleepers_{0};
	std::atomic<bool> empty_wake_pending_{false};
	std::atomic<uint32_t> empty_epoch_{0};
	alignas(64) sync_queue_detail::tiny_lock pull_lock_;
	unsigned cursor_ = 0;
	size_t taken_ = 0;
};
