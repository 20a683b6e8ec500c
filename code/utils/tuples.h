#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

namespace util {
namespace tuples {

// Calls f with each element in index order. f is passed on by value at each step, so state it must
// share between calls lives behind a pointer or reference it holds.
template <size_t I = 0, typename F, typename... Tp>
void for_each(std::tuple<Tp...>&& t, F f)
{
	if constexpr (I < sizeof...(Tp)) {
		f(std::get<I>(std::move(t)));
		for_each<I + 1, F, Tp...>(std::move(t), f);
	}
}

} // namespace tuples
} // namespace util
