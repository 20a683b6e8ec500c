#pragma once

// Modular curve sets: a table entry binds named inputs of its host, through curves of the curve
// table, to named outputs; an output's value is the product of every curve bound to it. One
// definition per kind of host fixes the vocabulary at build time, so evaluation dispatches by index
// without tables of function pointers and allocates nothing.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "globalincs/pstypes.h"
#include "math/curve.h"
#include "parse/parselo.h"
#include "utils/Random.h"
#include "utils/RandomRange.h"

struct modular_curves_entry {
	int curve_idx = -1;
	util::ParsedRandomFloatRange scaling_factor = util::UniformFloatRange(1.0f);
	util::ParsedRandomFloatRange translation = util::UniformFloatRange(0.0f);
	bool wraparound = false;
};

// The random identity of one user of a set (one weapon in flight, one spawn volume).
struct modular_curves_entry_instance {
	int seed_scaling_factor = 0;
	int seed_translation = 0;
};

enum class ModularCurvesMathOperators { addition = 0, subtraction = 1, multiplication = 2, division = 3 };

// The seed of (input, output): the same pair gets the same seed in every definition, and a
// bijective mix of the packed pair keeps different pairs apart.
constexpr std::uint32_t modular_curves_inout_seed(size_t input, size_t output)
{
	std::uint32_t h = static_cast<std::uint32_t>((input << 8) | (output & 0xFF));
	h ^= h >> 16;
	h *= 0x85EBCA6Bu;
	h ^= h >> 13;
	h *= 0xC2B2AE35u;
	h ^= h >> 16;
	return h;
}

// Input kinds. Each yields a float for a host, or nothing when the value is unavailable (then the
// input counts as 1).

// The host itself (or, for a tuple host, the element Index) is the value.
template <size_t Index = 0>
struct modular_curves_self_input {
	template <typename Host>
	std::optional<float> operator()(const Host& host) const
	{
		if constexpr (requires { std::get<Index>(host); }) {
			return static_cast<float>(std::get<Index>(host));
		} else {
			return static_cast<float>(host);
		}
	}
};

// A function of the host (member access chains, global state, free functions of the host).
template <typename Function>
struct modular_curves_functional_input {
	Function function;

	template <typename Host>
	std::optional<float> operator()(const Host& host) const
	{
		const auto result = function(host);
		if constexpr (requires { result.has_value(); }) {
			if (!result.has_value()) {
				return std::nullopt;
			}
			return static_cast<float>(*result);
		} else {
			return static_cast<float>(result);
		}
	}
};

template <typename Function>
modular_curves_functional_input<Function> modular_curves_functional(Function function)
{
	return {function};
}

// Two inputs combined; a divisor of exactly 0 yields 1.
template <ModularCurvesMathOperators Op, typename A, typename B>
struct modular_curves_math_input {
	A a;
	B b;

	template <typename Host>
	std::optional<float> operator()(const Host& host) const
	{
		const float va = a(host).value_or(1.0f);
		const float vb = b(host).value_or(1.0f);
		switch (Op) {
		case ModularCurvesMathOperators::addition:
			return va + vb;
		case ModularCurvesMathOperators::subtraction:
			return va - vb;
		case ModularCurvesMathOperators::multiplication:
			return va * vb;
		case ModularCurvesMathOperators::division:
			return vb == 0.0f ? 1.0f : va / vb;
		}
		return 1.0f;
	}
};

template <ModularCurvesMathOperators Op, typename A, typename B>
modular_curves_math_input<Op, A, B> modular_curves_math(A a, B b)
{
	return {a, b};
}

template <typename Grabber>
struct modular_curves_input {
	const char* name;
	Grabber grabber;
};

template <typename Grabber>
constexpr modular_curves_input<Grabber> modular_input(const char* name, Grabber grabber)
{
	return {name, grabber};
}

template <typename Definition>
class modular_curves_set;

// Host: what the owner passes (one record, or a tuple of references). Output: an enumeration
// 0 … NumOutputs − 1; several names may select one output.
template <typename Host, typename Output, size_t NumOutputs, size_t NumOutputNames, typename... Grabbers>
class modular_curves_definition {
  public:
	using host_type = Host;
	using output_type = Output;
	static constexpr size_t num_outputs = NumOutputs;
	static constexpr size_t num_inputs = sizeof...(Grabbers);

	std::array<std::pair<const char*, Output>, NumOutputNames> outputs;
	std::tuple<modular_curves_input<Grabbers>...> inputs;

	constexpr modular_curves_definition(std::array<std::pair<const char*, Output>, NumOutputNames> outs,
	                                    modular_curves_input<Grabbers>... ins)
	    : outputs(outs), inputs(ins...)
	{
	}

	modular_curves_set<modular_curves_definition> make_modular_curve_set() const
	{
		return modular_curves_set<modular_curves_definition>(*this);
	}

	// The first input named so (without regard to case), else none.
	std::optional<size_t> find_input(const char* name) const
	{
		std::optional<size_t> found;
		size_t index = 0;
		std::apply(
		    [&](const auto&... input) {
			    ((found = (!found && !stricmp(input.name, name)) ? std::optional<size_t>(index) : found, ++index), ...);
		    },
		    inputs);
		return found;
	}

	// Unknown names are the table's parse error and fall back to input 0.
	size_t get_input_idx_by_name(const char* name) const
	{
		const auto found = find_input(name);
		if (!found) {
			error_display(1, "Unexpected modular curve input %s!", name);
			return 0;
		}
		return *found;
	}

	std::optional<Output> find_output(const char* name) const
	{
		for (const auto& [output_name, value] : outputs) {
			if (!stricmp(output_name, name)) {
				return value;
			}
		}
		return std::nullopt;
	}

	float get_individual_input(size_t input_index, const Host& host) const
	{
		return input_at<0>(input_index, host);
	}

  private:
	template <size_t I>
	float input_at(size_t input_index, const Host& host) const
	{
		if constexpr (I < num_inputs) {
			if (input_index == I) {
				return std::get<I>(inputs).grabber(host).value_or(1.0f);
			}
			return input_at<I + 1>(input_index, host);
		} else {
			Assertion(false, "Modular Curves requested Input %zu which has no grabber!", input_index);
			return 1.0f;
		}
	}
};

template <typename Definition>
class modular_curves_set {
  public:
	using host_type = typename Definition::host_type;
	using output_type = typename Definition::output_type;

	explicit modular_curves_set(const Definition& definition) : m_definition(&definition) {}

	// Reads binding blocks while the next token is tag.
	void parse(const char* tag)
	{
		const float lowest = std::numeric_limits<float>::lowest() / 2.1f;
		const float highest = std::numeric_limits<float>::max() / 2.1f;
		while (optional_string(tag)) {
			required_string("+Input:");
			TQX_string input_name;
			stuff_string(input_name, STRING_TYPE_NAME);
			const size_t input = m_definition->get_input_idx_by_name(input_name.c_str());

			required_string("+Output:");
			TQX_string output_name;
			stuff_string(output_name, STRING_TYPE_NAME);
			auto output = m_definition->find_output(output_name.c_str());
			if (!output) {
				error_display(1, "Unexpected modular curve output %s!", output_name.c_str());
				output = static_cast<output_type>(0);
			}

			required_string_either("+Curve Name:", "+Curve:");
			modular_curves_entry entry;
			entry.curve_idx = curve_parse(" Unknown curve requested for modular curves!");
			if (entry.curve_idx < 0) {
				error_display(1, "Unknown curve requested for modular curves!");
			}
			if (optional_string("+Random Scaling Factor:")) {
				entry.scaling_factor = util::ParsedRandomFloatRange::parseRandomRange(lowest, highest);
			}
			if (optional_string("+Random Translation:")) {
				entry.translation = util::ParsedRandomFloatRange::parseRandomRange(lowest, highest);
			}
			if (optional_string("+Wraparound:")) {
				stuff_boolean(&entry.wraparound);
			}
			// A binding without a curve would index outside the curve table; it is dropped.
			if (entry.curve_idx >= 0) {
				m_curves[static_cast<size_t>(*output)].emplace_back(input, std::move(entry));
			}
		}
	}

	void add_curve(const char* input_name, output_type output, const modular_curves_entry& entry)
	{
		const auto input = m_definition->find_input(input_name);
		if (!input) {
			Error(LOCATION, "Unexpected modular curve input %s!", input_name);
			return;
		}
		m_curves[static_cast<size_t>(output)].emplace_back(*input, entry);
	}

	float get_output(output_type output, const host_type& host,
	                 const modular_curves_entry_instance* instance = nullptr) const
	{
		float result = 1.0f;
		const size_t o = static_cast<size_t>(output);
		for (const auto& [input, entry] : m_curves[o]) {
			const Curve& curve = Curves[entry.curve_idx];
			if (instance != nullptr) {
				const std::uint32_t seed =
				    modular_curves_inout_seed(input, o) ^ static_cast<std::uint32_t>(entry.curve_idx);
				entry.scaling_factor.seed(seed ^ static_cast<std::uint32_t>(instance->seed_scaling_factor));
				entry.translation.seed(seed ^ static_cast<std::uint32_t>(instance->seed_translation));
			}
			const float scale = entry.scaling_factor.next();
			const float translation = entry.translation.next();

			float x = m_definition->get_individual_input(input, host) / scale + translation;
			if (entry.wraparound && !curve.keyframes.empty()) {
				x = std::fmod(x, curve.keyframes.back().pos.x);
			}
			const float value = curve.GetValue(x);
			result *= value < 0.0f ? 0.0f : value;
		}
		return result;
	}

	float get_output_or_default(output_type output, const host_type& host, float default_value,
	                            const modular_curves_entry_instance* instance = nullptr) const
	{
		return has_curve(output) ? get_output(output, host, instance) : default_value;
	}

	bool has_curve(output_type output) const { return !m_curves[static_cast<size_t>(output)].empty(); }

	static modular_curves_entry_instance create_instance()
	{
		modular_curves_entry_instance instance;
		instance.seed_scaling_factor = util::Random::next();
		instance.seed_translation = util::Random::next();
		return instance;
	}

	void reset()
	{
		for (auto& list : m_curves) {
			list.clear();
		}
	}

  private:
	const Definition* m_definition;
	std::array<TQX_vector<std::pair<size_t, modular_curves_entry>>, Definition::num_outputs> m_curves;
};
