/*
 * Times the evaluation of a single keyframed curve and of a modular curve set. The first benchmark
 * varies the number of keyframes, the second how many times one named curve is attached to the
 * same output, with 0 as the bare cost of the call. Both advance their input by 0.0137 per call
 * and wrap once it reaches 1, so successive calls do not repeat one point.
 */
#include <benchmark/benchmark.h>

#include "math/curve.h"
#include "utils/modular_curves.h"

namespace {

// Needs at least two keyframes, because x is divided by keyframes - 1. Three give the points (0,
// 0), (0.5, 0.25) and (1, 1), with interpolation functions 1, 2 and 3 in turn.
Curve make_curve(int keyframes)
{
	Curve curve("bench");
	for (int i = 0; i < keyframes; ++i) {
		const float x = static_cast<float>(i) / static_cast<float>(keyframes - 1);
		curve.keyframes.push_back({{x, x * x}, static_cast<CurveInterpFunction>(1 + i % 3), 2.0f, 1.0f});
	}
	return curve;
}

void BM_CurveGetValue(benchmark::State& state)
{
	const Curve curve = make_curve(static_cast<int>(state.range(0)));
	float x = 0.0f;
	for (auto _ : state) {
		benchmark::DoNotOptimize(curve.GetValue(x));
		x = x >= 1.0f ? 0.0f : x + 0.0137f;
	}
}
BENCHMARK(BM_CurveGetValue)->Arg(2)->Arg(8)->Arg(64);

struct Host {
	float age;
};
enum class Out { Size };

const auto Definition = modular_curves_definition<Host, Out, 1, 1, modular_curves_functional_input<float (*)(const Host&)>>(
    {{{"Size", Out::Size}}}, modular_input("Age", modular_curves_functional(+[](const Host& h) { return h.age; })));

void BM_ModularCurveGetOutput(benchmark::State& state)
{
	// Filled only when empty, since this function runs several times in one process and shares the
	// global list.
	if (Curves.empty()) {
		fill_default_curves();
	}
	auto set = Definition.make_modular_curve_set();
	modular_curves_entry entry;
	entry.curve_idx = curve_get_by_name("EaseInOutQuad");
	for (int i = 0; i < state.range(0); ++i) {
		set.add_curve("Age", Out::Size, entry);
	}
	const auto instance = set.create_instance();
	Host host{0.0f};
	for (auto _ : state) {
		benchmark::DoNotOptimize(set.get_output(Out::Size, host, &instance));
		host.age = host.age >= 1.0f ? 0.0f : host.age + 0.0137f;
	}
}
BENCHMARK(BM_ModularCurveGetOutput)->Arg(0)->Arg(1)->Arg(4);

} // namespace
