#pragma once

// The collision pass's memory of object pairs, keyed by the pair's 32-bit key. A crowded frame
// forms and looks up hundreds of thousands of pairs, so entries live in chunks in the order they
// were made (a new pair lands next to the last one, and entries never move: a reference stays good
// until that entry is erased) and an open-addressed table of slot numbers finds them. Walking the
// cache visits entries in slot order; erasing while walking is safe. Only the game thread uses it.

#include <cstdint>
#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "globalincs/pstypes.h"

template <typename Value>
class pair_cache {
  public:
	struct entry {
		uint first = 0;
		Value second{};
		operator std::pair<const uint, Value>() const { return {first, second}; }
	};

	template <typename Cache, typename Entry>
	class basic_iterator {
	  public:
		using iterator_category = std::forward_iterator_tag;
		using value_type = entry;
		using difference_type = std::ptrdiff_t;
		using pointer = Entry*;
		using reference = Entry&;
		basic_iterator(Cache* cache, uint32_t slot) : cache_(cache), slot_(slot) { skip_free(); }
		Entry& operator*() const { return cache_->slot_entry(slot_); }
		Entry* operator->() const { return &cache_->slot_entry(slot_); }
		basic_iterator& operator++()
		{
			++slot_;
			skip_free();
			return *this;
		}
		bool operator==(const basic_iterator& o) const { return slot_ == o.slot_; }
		bool operator!=(const basic_iterator& o) const { return slot_ != o.slot_; }
		uint32_t slot() const { return slot_; }

	  private:
		void skip_free()
		{
			while (slot_ < cache_->slots_made_ && !cache_->used_[slot_]) {
				++slot_;
			}
		}
		Cache* cache_;
		uint32_t slot_;
	};
	using iterator = basic_iterator<pair_cache, entry>;
	using const_iterator = basic_iterator<const pair_cache, const entry>;

	iterator begin() { return iterator(this, 0); }
	iterator end() { return iterator(this, slots_made_); }
	const_iterator begin() const { return const_iterator(this, 0); }
	const_iterator end() const { return const_iterator(this, slots_made_); }

	size_t size() const { return count_; }
	bool empty() const { return count_ == 0; }
	size_t bucket_count() const { return index_.size(); }

	Value& operator[](uint key)
	{
		if (index_.empty() || 2 * (count_ + 1) > index_.size()) {
			grow();
		}
		size_t at = home(key);
		for (;;) {
			const uint32_t slot = index_[at];
			if (slot == Empty) {
				break;
			}
			if (slot_entry(slot).first == key) {
				return slot_entry(slot).second;
			}
			at = (at + 1) & mask_;
		}
		const uint32_t slot = take_slot();
		entry& e = slot_entry(slot);
		e.first = key;
		e.second = Value{};
		index_[at] = slot;
		++count_;
		return e.second;
	}

	iterator find(uint key)
	{
		const size_t at = index_of(key);
		return at == NotFound ? end() : iterator(this, index_[at]);
	}
	const_iterator find(uint key) const
	{
		const size_t at = index_of(key);
		return at == NotFound ? end() : const_iterator(this, index_[at]);
	}
	size_t count(uint key) const { return index_of(key) == NotFound ? 0 : 1; }

	// The entry after the erased one, in walking order.
	iterator erase(iterator it)
	{
		const uint32_t slot = it.slot();
		remove_from_index(index_of(slot_entry(slot).first));
		used_[slot] = 0;
		free_.push_back(slot);
		--count_;
		return ++it;
	}
	size_t erase(uint key)
	{
		const size_t at = index_of(key);
		if (at == NotFound) {
			return 0;
		}
		const uint32_t slot = index_[at];
		remove_from_index(at);
		used_[slot] = 0;
		free_.push_back(slot);
		--count_;
		return 1;
	}

	// Keeps the memory for the next frame's pairs.
	void clear()
	{
		std::fill(index_.begin(), index_.end(), Empty);
		std::fill(used_.begin(), used_.end(), uint8_t{0});
		free_.clear();
		slots_made_ = 0;
		count_ = 0;
	}

  private:
	static constexpr uint32_t Empty = UINT32_MAX;
	static constexpr size_t NotFound = SIZE_MAX;
	static constexpr uint32_t Chunk_bits = 12;
	static constexpr uint32_t Chunk = 1u << Chunk_bits;

	entry& slot_entry(uint32_t slot) { return chunks_[slot >> Chunk_bits][slot & (Chunk - 1)]; }
	const entry& slot_entry(uint32_t slot) const { return chunks_[slot >> Chunk_bits][slot & (Chunk - 1)]; }

	size_t home(uint key) const { return static_cast<size_t>((key * 0x9E3779B1u) >> shift_) & mask_; }

	size_t index_of(uint key) const
	{
		if (index_.empty()) {
			return NotFound;
		}
		for (size_t at = home(key);; at = (at + 1) & mask_) {
			const uint32_t slot = index_[at];
			if (slot == Empty) {
				return NotFound;
			}
			if (slot_entry(slot).first == key) {
				return at;
			}
		}
	}

	// Linear probing without tombstones: later entries of the run move back into the hole.
	void remove_from_index(size_t hole)
	{
		for (size_t at = (hole + 1) & mask_;; at = (at + 1) & mask_) {
			const uint32_t slot = index_[at];
			if (slot == Empty) {
				break;
			}
			const size_t want = home(slot_entry(slot).first);
			// Moves back when its home is not within (hole, at], cyclically.
			const bool stays = hole <= at ? (hole < want && want <= at) : (hole < want || want <= at);
			if (!stays) {
				index_[hole] = slot;
				hole = at;
			}
		}
		index_[hole] = Empty;
	}

	uint32_t take_slot()
	{
		uint32_t slot;
		if (!free_.empty()) {
			slot = free_.back();
			free_.pop_back();
		} else {
			slot = slots_made_++;
			if ((slot >> Chunk_bits) >= chunks_.size()) {
				chunks_.push_back(std::make_unique<entry[]>(Chunk));
				used_.resize(chunks_.size() * Chunk, 0);
			}
		}
		used_[slot] = 1;
		return slot;
	}

	void grow()
	{
		const size_t size = index_.empty() ? 1024 : index_.size() * 2;
		index_.assign(size, Empty);
		mask_ = size - 1;
		shift_ = 32;
		for (size_t s = size; s > 1; s >>= 1) {
			--shift_;
		}
		for (uint32_t slot = 0; slot < slots_made_; ++slot) {
			if (!used_[slot]) {
				continue;
			}
			size_t at = home(slot_entry(slot).first);
			while (index_[at] != Empty) {
				at = (at + 1) & mask_;
			}
			index_[at] = slot;
		}
	}

	std::vector<std::unique_ptr<entry[]>> chunks_;
	std::vector<uint8_t> used_;
	std::vector<uint32_t> free_;
	std::vector<uint32_t> index_;
	size_t mask_ = 0;
	int shift_ = 32;
	uint32_t slots_made_ = 0;
	size_t count_ = 0;
};
