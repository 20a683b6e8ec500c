#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

#include "globalincs/vmallocator.h"
#include "osapi/dialogs.h"

// Told of every change to a flag set of family T. A family whose changes others must notice
// specialises it right after its enumeration.
template <typename T>
struct flagset_changed {
	static void notify() {}
};

// A fixed-size bit set typed by one flag enumeration, so flags of one family cannot be used in
// another's set. The enumeration is numbered from 0 and ends with NUM_VALUES.
template <typename T, size_t SIZE = static_cast<size_t>(T::NUM_VALUES)>
class flagset {
  protected:
	std::bitset<SIZE> values;

  public:
	flagset() = default;
	flagset(const flagset&) = default;

	flagset& operator=(const flagset& other)
	{
		values = other.values;
		flagset_changed<T>::notify();
		return *this;
	}

	flagset(const std::initializer_list<T>& flags)
	{
		for (auto flag : flags) {
			set(flag);
		}
	}

	bool operator[](T idx) const { return values[static_cast<size_t>(idx)]; }

	flagset<T, SIZE>& set(T idx, bool value = true)
	{
		const auto bit = static_cast<size_t>(idx);
		if (bit >= values.size()) {
			os::dialogs::AssertMessage("static_cast<size_t>(idx) < values.size()", __FILE__, __LINE__,
			                           "Invalid value passed to flagset::set(), get a stacktrace, a coder, an old "
			                           "priest and a young priest.");
		}
		// Refused even when the report returns: the bit set's own range check throws.
		values.set(bit, value);
		flagset_changed<T>::notify();
		return *this;
	}

	flagset<T, SIZE>& remove(T idx) { return set(idx, false); }

	flagset<T, SIZE>& toggle(T idx)
	{
		values.flip(static_cast<size_t>(idx));
		flagset_changed<T>::notify();
		return *this;
	}

	void reset()
	{
		values.reset();
		flagset_changed<T>::notify();
	}

	flagset<T, SIZE> operator+(T flag) const
	{
		flagset<T, SIZE> result = *this;
		result.set(flag);
		return result;
	}

	flagset<T, SIZE> operator-(T flag) const
	{
		flagset<T, SIZE> result = *this;
		result.remove(flag);
		return result;
	}

	flagset<T, SIZE>& operator+=(T flag) { return set(flag); }
	void operator|=(T flag) { set(flag); }

	flagset<T, SIZE>& operator|=(const flagset<T, SIZE>& other)
	{
		values |= other.values;
		flagset_changed<T>::notify();
		return *this;
	}

	flagset<T, SIZE> operator|(const flagset<T, SIZE>& other) const
	{
		flagset<T, SIZE> result = *this;
		result.values |= other.values;
		return result;
	}

	flagset<T, SIZE> operator&(const flagset<T, SIZE>& other) const
	{
		flagset<T, SIZE> result = *this;
		result.values &= other.values;
		return result;
	}

	bool operator==(const flagset<T, SIZE>& other) const { return values == other.values; }
	bool operator!=(const flagset<T, SIZE>& other) const { return values != other.values; }

	bool any_set() const { return values.any(); }
	bool none_set() const { return values.none(); }

	template <typename... Flags>
	bool any_of(T first, Flags... rest) const
	{
		if ((*this)[first]) {
			return true;
		}
		if constexpr (sizeof...(rest) > 0) {
			return any_of(rest...);
		} else {
			return false;
		}
	}

	template <typename... Flags>
	bool none_of(T first, Flags... rest) const
	{
		return !any_of(first, rest...);
	}

	template <typename Iter>
	flagset<T, SIZE>& set_multiple(Iter begin, Iter end)
	{
		for (auto it = begin; it != end; ++it) {
			set(*it);
		}
		return *this;
	}

	template <typename Iter>
	flagset<T, SIZE>& set_multiple_from_source(const flagset<T, SIZE>& source, Iter begin, Iter end)
	{
		for (auto it = begin; it != end; ++it) {
			if (source[*it]) {
				set(*it);
			}
		}
		return *this;
	}

	std::uint64_t to_u64() const
	{
		if constexpr (SIZE <= 64) {
			return values.to_ullong();
		} else {
			return (values & std::bitset<SIZE>(~std::uint64_t(0))).to_ullong();
		}
	}

	// Bits at or above SIZE are dropped.
	void from_u64(std::uint64_t num)
	{
		values = std::bitset<SIZE>(num);
		flagset_changed<T>::notify();
	}

	// Packs flag i into bit i % 8 of byte i / 8, appended after what the vector holds.
	size_t to_ubyte_vector(TQX_vector<std::uint8_t>& out_vector) const
	{
		std::uint8_t current = 0;
		size_t bit = 0;
		for (size_t i = 0; i < SIZE; ++i) {
			if (bit == 8) {
				out_vector.push_back(current);
				current = 0;
				bit = 0;
			}
			if (values[i]) {
				current |= static_cast<std::uint8_t>(1u << bit);
			}
			++bit;
		}
		out_vector.push_back(current);
		return out_vector.size();
	}

	// Sets the flags whose bits are 1; flags with 0 bits are left as they are.
	void set_from_vector(const TQX_vector<std::uint8_t>& in_vector)
	{
		size_t pos = 0;
		for (auto byte : in_vector) {
			for (size_t bit = 0; bit < 8; ++bit) {
				if (pos >= SIZE) {
					return;
				}
				if (byte & (1u << bit)) {
					values.set(pos);
					flagset_changed<T>::notify();
				}
				++pos;
			}
		}
	}

	// For up to 64 flags this is the word itself; the standard library's bitset hash is not.
	size_t hash() const
	{
		if constexpr (SIZE <= 64) {
			return static_cast<size_t>(values.to_ullong());
		} else {
			const std::bitset<SIZE> low_word(~std::uint64_t(0));
			size_t seed = 0;
			for (size_t shift = 0; shift < SIZE; shift += 64) {
				const std::uint64_t word = ((values >> shift) & low_word).to_ullong();
				seed ^= std::hash<std::uint64_t>{}(word) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
			}
			return seed;
		}
	}
};

// One row of a flag-name table: how a flag is named in table files.
template <typename T>
struct flag_def_list_new {
	const char* name;
	T def;
	bool in_use;
	// Special rows carry a parse function; the table reader leaves their names for its special pass.
	bool is_special = false;
};

template <typename T, typename... Args>
struct special_flag_def_list_new : public flag_def_list_new<T> {
	std::function<void(const TQX_string&, Args...)> parse_special;

	special_flag_def_list_new(const char* name, T def, bool in_use)
	    : flag_def_list_new<T>{name, def, in_use, false}
	{
	}

	special_flag_def_list_new(const char* name, T def, bool in_use,
	                          std::function<void(const TQX_string&, Args...)> parse)
	    : flag_def_list_new<T>{name, def, in_use, true}, parse_special(std::move(parse))
	{
	}
};

namespace std {
template <typename T, size_t SIZE>
struct hash<flagset<T, SIZE>> {
	size_t operator()(const flagset<T, SIZE>& set) const { return set.hash(); }
};
} // namespace std
