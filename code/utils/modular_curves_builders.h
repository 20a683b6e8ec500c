#pragma once

// Building blocks the engine's curve definitions share: inputs read from one element of a tuple
// host, whole input lists moved onto an element, and definitions made from such lists, so one list
// serves a host record and every tuple host that carries it.

#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

#include "utils/modular_curves.h"

// Evaluates Grabber on element Index of a tuple host.
template <size_t Index, typename Grabber>
struct modular_curves_element_input {
	Grabber grabber;

	template <typename Host>
	std::optional<float> operator()(const Host& host) const
	{
		return grabber(std::get<Index>(host));
	}
};

template <size_t Index, typename... Grabbers>
auto modular_curves_on_element(const std::tuple<modular_curves_input<Grabbers>...>& inputs)
{
	return std::apply(
	    [](const auto&... input) {
		    return std::make_tuple(modular_input(
		        input.name, modular_curves_element_input<Index, std::decay_t<decltype(input.grabber)>>{input.grabber})...);
	    },
	    inputs);
}

template <typename Host, typename Output, size_t NumOutputs, size_t NumOutputNames, typename... Grabbers>
auto make_modular_curves_definition(const std::array<std::pair<const char*, Output>, NumOutputNames>& outputs,
                                    const std::tuple<modular_curves_input<Grabbers>...>& inputs)
{
	return std::apply(
	    [&](const auto&... input) {
		    return modular_curves_definition<Host, Output, NumOutputs, NumOutputNames, Grabbers...>(outputs, input...);
	    },
	    inputs);
}

template <typename Definition>
using modular_curves_set_for = modular_curves_set<std::remove_cvref_t<Definition>>;
