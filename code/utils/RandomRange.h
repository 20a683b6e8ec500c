#pragma once

// Random ranges: table values that are a constant or a distribution (uniform, bounded normal,
// curve-shaped). Each range owns a small MINSTD engine seeded from a per-thread seeder, so drawing
// from a range never disturbs the shared generator's replayable sequence.

#include <cstdint>
#include <random>
#include <type_traits>
#include <utility>
#include <variant>

namespace util {

// Seeds new ranges only; seeded once per thread from the OS's nondeterministic source.
std::mt19937& seeder();

// The canonical draw in [0, 1]: float(x − 1) / 2^31 in single precision, so the largest engine
// outputs round to exactly 1.
template <typename GeneratorType>
float canonical_draw(GeneratorType& gen)
{
	return static_cast<float>(gen() - 1) / 2147483648.0f;
}

template <typename ValueType>
class UniformRealDistribution {
  public:
	struct param_type {
		ValueType a = ValueType(0);
		ValueType b = ValueType(1);
	};

	UniformRealDistribution(ValueType a = ValueType(0), ValueType b = ValueType(1)) : m_param{a, b} {}
	explicit UniformRealDistribution(const param_type& param) : m_param(param) {}

	template <typename GeneratorType>
	ValueType operator()(GeneratorType& gen)
	{
		return m_param.a + (m_param.b - m_param.a) * canonical_draw(gen);
	}

	ValueType min() const { return m_param.a; }
	ValueType max() const { return m_param.b; }
	ValueType avg() const { return (m_param.a + m_param.b) / ValueType(2); }

  private:
	param_type m_param;
};

template <typename ValueType>
class UniformIntDistribution {
  public:
	using param_type = typename std::uniform_int_distribution<ValueType>::param_type;

	UniformIntDistribution(ValueType a = ValueType(0), ValueType b = ValueType(1)) : m_dist(a, b) {}
	explicit UniformIntDistribution(const param_type& param) : m_dist(param) {}

	template <typename GeneratorType>
	ValueType operator()(GeneratorType& gen)
	{
		return m_dist(gen);
	}

	ValueType min() const { return m_dist.min(); }
	ValueType max() const { return m_dist.max(); }
	ValueType avg() const { return static_cast<ValueType>(m_dist.min() + (m_dist.max() - m_dist.min()) / 2); }

  private:
	std::uniform_int_distribution<ValueType> m_dist;
};

// A normal distribution whose draws are clamped to [min, max].
class BoundedNormalDistribution {
  public:
	struct param_type {
		std::normal_distribution<float>::param_type normal_parameters{0.5f, 1.0f};
		float min = 0.0f;
		float max = 1.0f;
	};

	BoundedNormalDistribution() = default;
	explicit BoundedNormalDistribution(const param_type& param) : m_param(param) {}

	// A fresh polar-method draw every time, so no spare value carries over between draws.
	template <typename GeneratorType>
	float operator()(GeneratorType& gen)
	{
		float u, v, s;
		do {
			u = -1.0f + 2.0f * canonical_draw(gen);
			v = -1.0f + 2.0f * canonical_draw(gen);
			s = u * u + v * v;
		} while (s > 1.0f || s == 0.0f);
		const float value = u * std::sqrt(-2.0f * std::log(s) / s) * m_param.normal_parameters.stddev() +
		                    m_param.normal_parameters.mean();
		return value < m_param.min ? m_param.min : (value > m_param.max ? m_param.max : value);
	}

	float min() const { return m_param.min; }
	float max() const { return m_param.max; }
	float avg() const { return m_param.normal_parameters.mean(); }

  private:
	param_type m_param;
};

// A curve of the curve table read as an unnormalised density over its keyframes' x domain, mapped
// onto [min, max]. With no curve (index < 0) everything is 0.
class CurveNumberDistribution {
  public:
	struct param_type {
		int curve = -1;
		float min = 0.0f;
		float max = 1.0f;
	};

	CurveNumberDistribution() = default;
	explicit CurveNumberDistribution(const param_type& param) : m_param(param) {}

	template <typename GeneratorType>
	float operator()(GeneratorType& gen)
	{
		return sample(canonical_draw(gen));
	}

	// The curve's domain, not the mapped bounds.
	float min() const;
	float max() const;
	float avg() const;
	int curve() const { return m_param.curve; }

  private:
	param_type m_param;

	float sample(float canonical) const;
};

template <typename ValueType, typename DistributionType, typename GeneratorType = std::minstd_rand>
class RandomRange {
  public:
	using result_type = typename GeneratorType::result_type;
	using param_type = typename DistributionType::param_type;

	RandomRange() : m_generator(seeder()()), m_constant(true), m_minValue(), m_maxValue() {}

	explicit RandomRange(const ValueType& val) : RandomRange()
	{
		m_minValue = val;
		m_maxValue = val;
	}

	// Never constant, even when a equals b.
	RandomRange(const ValueType& a, const ValueType& b)
	    : m_generator(seeder()()), m_distribution(a, b), m_constant(false), m_minValue(m_distribution.min()),
	      m_maxValue(m_distribution.max())
	{
	}

	explicit RandomRange(const param_type& params)
	    : m_generator(seeder()()), m_distribution(params), m_constant(false), m_minValue(m_distribution.min()),
	      m_maxValue(m_distribution.max())
	{
	}

	// Drawing advances the range's own engine, also through a const reference.
	ValueType next() const { return m_constant ? m_minValue : m_distribution(m_generator); }
	ValueType min() const { return m_minValue; }
	ValueType max() const { return m_maxValue; }
	ValueType avg() const { return m_constant ? m_minValue : m_distribution.avg(); }
	bool isConstant() const { return m_constant; }

	void seed(result_type s) const
	{
		if (!m_constant) {
			m_generator.seed(s);
		}
	}

  private:
	mutable GeneratorType m_generator;
	mutable DistributionType m_distribution;
	bool m_constant;
	ValueType m_minValue;
	ValueType m_maxValue;
};

template <typename T>
using UniformRange =
    RandomRange<T, std::conditional_t<std::is_integral_v<T>, UniformIntDistribution<T>, UniformRealDistribution<T>>>;
using UniformFloatRange = UniformRange<float>;
using BoundedNormalFloatRange = RandomRange<float, BoundedNormalDistribution>;
using CurveFloatRange = RandomRange<float, CurveNumberDistribution>;

template <typename T>
class ParsedRandomRange;

// Whichever float range kind a table entry chose; copied by value with its engine state.
template <>
class ParsedRandomRange<float> {
  public:
	ParsedRandomRange() : m_range(UniformFloatRange(0.0f)) {}
	ParsedRandomRange(const UniformFloatRange& range) : m_range(range) {}
	ParsedRandomRange(const BoundedNormalFloatRange& range) : m_range(range) {}
	ParsedRandomRange(const CurveFloatRange& range) : m_range(range) {}

	ParsedRandomRange& operator=(const UniformFloatRange& range)
	{
		m_range = range;
		return *this;
	}
	ParsedRandomRange& operator=(const BoundedNormalFloatRange& range)
	{
		m_range = range;
		return *this;
	}
	ParsedRandomRange& operator=(const CurveFloatRange& range)
	{
		m_range = range;
		return *this;
	}

	float next() const
	{
		return std::visit([](const auto& range) { return range.next(); }, m_range);
	}
	float min() const
	{
		return std::visit([](const auto& range) { return range.min(); }, m_range);
	}
	float max() const
	{
		return std::visit([](const auto& range) { return range.max(); }, m_range);
	}
	float avg() const
	{
		return std::visit([](const auto& range) { return range.avg(); }, m_range);
	}
	void seed(unsigned int s) const
	{
		std::visit([s](const auto& range) { range.seed(s); }, m_range);
	}

	// "NORMAL …", "CURVE …" or a uniform value at the parse position, kept within [min, max].
	static ParsedRandomRange parseRandomRange(float min, float max);

  private:
	std::variant<UniformFloatRange, BoundedNormalFloatRange, CurveFloatRange> m_range;
};

using ParsedRandomFloatRange = ParsedRandomRange<float>;

// One value (a constant) or "( a b )" at the parse position; min <= max bound what the table may
// ask for.
template <typename T>
UniformRange<T> parseUniformRange(T min, T max);
BoundedNormalFloatRange parseNormalFloatRange(float min, float max);
CurveFloatRange parseCurveFloatRange(float min, float max);

} // namespace util
