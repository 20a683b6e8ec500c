#pragma once

// Combines callables into one visitor for the standard variant visit.
template <typename... Ts>
struct overloads : Ts... {
	using Ts::operator()...;
};

template <typename... Ts>
overloads(Ts...) -> overloads<Ts...>;
