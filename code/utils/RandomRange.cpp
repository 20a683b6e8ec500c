/*
 * Turns table text into random ranges and does the arithmetic of the curve-shaped distribution. A
 * keyword selects one of three parsers, which read numbers from the shared parse position, so the
 * order of their reads is the table syntax. Ranges given by two values are repaired and reported
 * through one common check. A curve range holds its curve by index and looks it up at each draw,
 * then inverts the curve's integral and maps the resulting x onto the output bounds.
 */
#include "utils/RandomRange.h"

#include <cmath>

#include "globalincs/pstypes.h"
#include "math/curve.h"
#include "parse/parselo.h"

namespace util {

// Each thread builds its own engine on its first call, so creating ranges on several threads needs
// no lock here.
std::mt19937& seeder()
{
	thread_local std::mt19937 engine{std::random_device{}()};
	return engine;
}

namespace {

// Rejects a negative index, one past the table and a curve without keyframes; callers rely on this
// before they use front() and back().
const Curve* usable_curve(int index)
{
	if (index < 0 || index >= static_cast<int>(Curves.size()) || Curves[index].keyframes.empty()) {
		return nullptr;
	}
	return &Curves[index];
}

// The x at which the curve's integral from its first keyframe reaches target, by bisection.
float invert_integral(const Curve& curve, float target, float total)
{
	float lo = curve.keyframes.front().pos.x;
	float hi = curve.keyframes.back().pos.x;
	// Bisection needs an integral that never falls as x rises, hence a curve without negative
	// values. It stops within 1% of the total area or after 16 halvings. For a constant curve of 1
	// over 0..1 and target 0.25, mid 0.5 gives 0.5, which is too much, and mid 0.25 then matches.
	for (int step = 0; step < 16; ++step) {
		const float mid = (lo + hi) / 2.0f;
		const float integral = curve.GetValueIntegrated(mid);
		if (std::fabs(integral - target) <= 0.01f * total) {
			return mid;
		}
		if (integral > target) {
			hi = mid;
		} else {
			lo = mid;
		}
	}
	return (lo + hi) / 2.0f;
}

float map_to_bounds(const Curve& curve, float x, float min, float max)
{
	const float first = curve.keyframes.front().pos.x;
	const float last = curve.keyframes.back().pos.x;
	// A domain of zero width, such as a single keyframe, would divide by zero below. Otherwise the
	// mapping is linear: x 0.5 in a domain 0..2 with bounds 10..20 gives 12.5.
	if (last == first) {
		return min;
	}
	return (x - first) / (last - first) * (max - min) + min;
}

// Reads one plain number or a list "( a b )"; returns how many values were read.
size_t parse_number_list(float (&values)[2])
{
	ignore_white_space();
	if (*Mp == '(') {
		return stuff_float_list(values, 2);
	}
	stuff_float(&values[0]);
	return 1;
}

// The repairs every two-value range gets, in this order, so the result lies within [min, max].
template <typename T>
void check_bounds(T& first, T& second, T min, T max)
{
	// Swapping comes first because clamping both ends to the same limits cannot reverse their
	// order again. A range wholly outside collapses onto one limit: 40, 30 within 0..20 becomes
	// 30, 40 and then 20, 20.
	if (first > second) {
		error_display(0, "Minimum value %f is more than maximum value %f!", static_cast<double>(first),
		              static_cast<double>(second));
		std::swap(first, second);
	}
	if (first < min) {
		error_display(0, "First value (%f) is less than the minimum %f!", static_cast<double>(first),
		              static_cast<double>(min));
		first = min;
	}
	if (first > max) {
		error_display(0, "First value (%f) is greater than the maximum %f!", static_cast<double>(first),
		              static_cast<double>(max));
		first = max;
	}
	if (second < min) {
		error_display(0, "Second value (%f) is less than the minimum %f!", static_cast<double>(second),
		              static_cast<double>(min));
		second = min;
	}
	if (second > max) {
		error_display(0, "Second value (%f) is greater than the maximum %f!", static_cast<double>(second),
		              static_cast<double>(max));
		second = max;
	}
}

} // namespace

float CurveNumberDistribution::sample(float canonical) const
{
	const Curve* curve = usable_curve(m_param.curve);
	if (curve == nullptr) {
		return 0.0f;
	}
	// The curve need not enclose an area of 1, so the draw is scaled by the total area instead of
	// the curve being normalised.
	const float total = curve->GetValueIntegrated(curve->keyframes.back().pos.x);
	const float x = invert_integral(*curve, canonical * total, total);
	return map_to_bounds(*curve, x, m_param.min, m_param.max);
}

float CurveNumberDistribution::min() const
{
	const Curve* curve = usable_curve(m_param.curve);
	return curve != nullptr ? curve->keyframes.front().pos.x : 0.0f;
}

float CurveNumberDistribution::max() const
{
	const Curve* curve = usable_curve(m_param.curve);
	return curve != nullptr ? curve->keyframes.back().pos.x : 0.0f;
}

float CurveNumberDistribution::avg() const
{
	const Curve* curve = usable_curve(m_param.curve);
	if (curve == nullptr) {
		return 0.0f;
	}
	const float first = curve->keyframes.front().pos.x;
	const float last = curve->keyframes.back().pos.x;
	const float total = curve->GetValueIntegrated(last);
	const float x = invert_integral(*curve, (first + last) / 2.0f, total);
	return map_to_bounds(*curve, x, m_param.min, m_param.max);
}

template <typename T>
UniformRange<T> parseUniformRange(T min, T max)
{
	Assertion(min <= max, "Invalid min-max values specified!");

	float values[2] = {0.0f, 0.0f};
	const size_t count = parse_number_list(values);
	if (count == 0) {
		error_display(0, "Need at least one value to form a random range!");
		return UniformRange<T>(T(0));
	}
	if (count == 1) {
		return UniformRange<T>(static_cast<T>(values[0]));
	}

	T first = static_cast<T>(values[0]);
	T second = static_cast<T>(values[1]);
	check_bounds(first, second, min, max);
	// Clamping can make both ends equal; the one-value constructor then yields a true constant,
	// which the two-value one never does.
	if (first == second) {
		return UniformRange<T>(first);
	}
	return UniformRange<T>(first, second);
}

// The template's body is visible only in this source file, so each type used elsewhere needs an
// explicit instantiation here.
template UniformRange<float> parseUniformRange<float>(float min, float max);

BoundedNormalFloatRange parseNormalFloatRange(float min, float max)
{
	float values[2] = {0.0f, 0.0f};
	const size_t count = parse_number_list(values);
	if (count == 0) {
		error_display(0, "Need at least one value to form a random range!");
		return BoundedNormalFloatRange();
	}

	BoundedNormalDistribution::param_type params;
	// The caller's limits go in first as defaults for the optional bounds read further down. With
	// limits 0..10, "( 5 2 ) 1 8" means mean 5, deviation 2 and draws clamped to 1..8.
	params.min = min;
	params.max = max;
	if (count == 1) {
		params.normal_parameters = std::normal_distribution<float>::param_type(values[0], 1.0f);
		return BoundedNormalFloatRange(params);
	}

	params.normal_parameters = std::normal_distribution<float>::param_type(values[0], values[1]);
	stuff_float_optional(&params.min);
	stuff_float_optional(&params.max);
	check_bounds(params.min, params.max, min, max);
	return BoundedNormalFloatRange(params);
}

CurveFloatRange parseCurveFloatRange(float min, float max)
{
	CurveNumberDistribution::param_type params;
	params.curve = curve_parse(" Random distributions using this curve will return 0.");

	optional_string("(");
	float bound_min = 0.0f;
	float bound_max = 0.0f;
	const bool has_min = stuff_float_optional(&bound_min) == 2;
	// The maximum is tried only after a minimum was read, so a lone number counts as the minimum.
	const bool has_max = has_min && stuff_float_optional(&bound_max) == 2;
	optional_string(")");

	// Checked only after the bounds and parentheses have been read, so the parse position is past
	// them even when the curve is unusable.
	const Curve* curve = usable_curve(params.curve);
	if (curve == nullptr) {
		params.curve = -1;
		return CurveFloatRange(params);
	}

	// A negative value would break the bisection, and a curve with no positive keyframe has no
	// area to draw from. Both cases set the index to -1, which makes every sample 0.
	bool above_zero = false;
	bool below_zero = false;
	for (const auto& kf : curve->keyframes) {
		below_zero = below_zero || kf.pos.y < 0.0f;
		above_zero = above_zero || kf.pos.y > 0.0f;
	}
	if (below_zero) {
		error_display(0, "Curve %s goes below zero along the Y axis. Random distributions using this curve will return 0.",
		              curve->name.c_str());
		params.curve = -1;
	} else if (!above_zero) {
		error_display(0,
		              "Curve %s has no values above zero along the Y axis. Random distributions using this curve will "
		              "return 0.",
		              curve->name.c_str());
		params.curve = -1;
	}

	if (!has_min || !has_max) {
		if (has_min) {
			error_display(0, "Minimum value but no maximum value specified for curve distribution %s!",
			              curve->name.c_str());
		}
		// Without a full pair of bounds, a lone minimum is dropped and the curve's own x domain
		// becomes the output range, still subject to the caller's limits.
		bound_min = curve->keyframes.front().pos.x;
		bound_max = curve->keyframes.back().pos.x;
	}
	check_bounds(bound_min, bound_max, min, max);
	params.min = bound_min;
	params.max = bound_max;
	return CurveFloatRange(params);
}

ParsedRandomRange<float> ParsedRandomRange<float>::parseRandomRange(float min, float max)
{
	// The uniform form has no keyword, so it must be the fallback once both keywords have failed
	// to match.
	if (optional_string("NORMAL")) {
		return parseNormalFloatRange(min, max);
	}
	if (optional_string("CURVE")) {
		return parseCurveFloatRange(min, max);
	}
	return parseUniformRange<float>(min, max);
}

} // namespace util
