#pragma once

// Least version: only the uniform float range the math library draws from. The full random
// ranges (normal and curve-shaped kinds, parsing, ParsedRandomRange) replace this in place.

#include <random>

namespace util {

// Seeds new ranges only; never the shared generator, so ranges differ on every run.
inline std::mt19937& seeder()
{
	thread_local std::mt19937 engine{std::random_device{}()};
	return engine;
}

template <typename ValueType>
class UniformRealDistribution {
  public:
	UniformRealDistribution(ValueType a = ValueType(0), ValueType b = ValueType(1)) : m_a(a), m_b(b) {}

	// c = (x - 1) / 2^31 in single precision, so the largest outputs round to exactly b.
	template <typename GeneratorType>
	ValueType operator()(GeneratorType& gen) const
	{
		const float c = static_cast<float>(gen() - 1) / 2147483648.0f;
		return m_a + (m_b - m_a) * c;
	}

	ValueType min() const { return m_a; }
	ValueType max() const { return m_b; }

  private:
	ValueType m_a;
	ValueType m_b;
};

template <typename ValueType, typename DistributionType, typename GeneratorType = std::minstd_rand>
class RandomRange {
  public:
	RandomRange() : m_generator(seeder()()), m_constant(true), m_minValue(), m_maxValue() {}

	RandomRange(ValueType a, ValueType b)
		: m_generator(seeder()()), m_distribution(a, b), m_constant(false),
		  m_minValue(m_distribution.min()), m_maxValue(m_distribution.max())
	{
	}

	ValueType next()
	{
		return m_constant ? m_minValue : m_distribution(m_generator);
	}

	ValueType min() const { return m_minValue; }
	ValueType max() const { return m_maxValue; }

  private:
	GeneratorType m_generator;
	DistributionType m_distribution;
	bool m_constant;
	ValueType m_minValue;
	ValueType m_maxValue;
};

template <typename T>
using UniformRange = RandomRange<T, UniformRealDistribution<T>>;
using UniformFloatRange = UniformRange<float>;

} // namespace util
