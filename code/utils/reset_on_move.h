#pragma once

// A member that gives its value away when its record is moved, so a moved-from record no longer
// claims a count, a bitmap handle or a list it used to hold.

#include <utility>

namespace util {

template <typename T, T NullVal = T()>
struct reset_on_move {
	T value;

	reset_on_move() : value(NullVal) {}
	reset_on_move(T val) : value(val) {}

	reset_on_move(const reset_on_move& other) = default;
	reset_on_move& operator=(const reset_on_move& other) = default;

	reset_on_move(reset_on_move&& other) noexcept : value(std::exchange(other.value, NullVal)) {}
	reset_on_move& operator=(reset_on_move&& other) noexcept
	{
		if (this != &other) {
			value = std::exchange(other.value, NullVal);
		}
		return *this;
	}

	reset_on_move& operator=(T val)
	{
		value = val;
		return *this;
	}

	operator T() const { return value; }
	T operator->() const { return value; }
};

} // namespace util
