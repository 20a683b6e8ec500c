/*
 * Checks how curves read from table text turn the fields of a small host struct into output
 * multipliers. A constant definition names the inputs and outputs; the fixture makes a set from
 * it, and a test fills that set by parsing loaded text or by adding an entry directly, then asks
 * for outputs by enum value. Curves bound to the same output multiply together, and an output
 * without a curve reads 1. Text has to be loaded before parse(), which reads on from the current
 * parse position.
 */
#include "utils/modular_curves.h"

#include "math/curve_test_support.h"

namespace {

struct Host {
	float age = 0.0f;
	int parent = 0; // negative: no parent, so "Parent Radius" is unavailable
	float a = 1.0f;
	float b = 0.0f;
};

enum class Out { Size, Alpha };

// Indexed by Host::parent, so a parent that is not negative must be 0 or 1.
const float Parent_radii[] = {5.0f, 7.0f};

// Three table names lead to two outputs: "Size Mult" and "Size" both feed Out::Size, so curves
// bound under either name combine. The order of entries matters as well, because an unknown name
// falls back to entry 0, here Age and Size.
const auto Definition = modular_curves_definition<Host, Out, 2, 3,
    modular_curves_functional_input<float (*)(const Host&)>,
    modular_curves_functional_input<std::optional<float> (*)(const Host&)>,
    modular_curves_math_input<ModularCurvesMathOperators::division,
        modular_curves_functional_input<float (*)(const Host&)>, modular_curves_functional_input<float (*)(const Host&)>>>(
    {{{"Size Mult", Out::Size}, {"Alpha Mult", Out::Alpha}, {"Size", Out::Size}}},
    modular_input("Age", modular_curves_functional(+[](const Host& h) { return h.age; })),
    modular_input("Parent Radius", modular_curves_functional(+[](const Host& h) -> std::optional<float> {
	    // The sign is tested before indexing, so a negative parent never reaches the array.
	    return h.parent < 0 ? std::nullopt : std::optional<float>(Parent_radii[h.parent]);
    })),
    modular_input("Ratio", modular_curves_math<ModularCurvesMathOperators::division>(
                               modular_curves_functional(+[](const Host& h) { return h.a; }),
                               modular_curves_functional(+[](const Host& h) { return h.b; }))));

class ModularCurvesTest : public CurveTest {
  protected:
	modular_curves_set<std::remove_const_t<decltype(Definition)>> set = Definition.make_modular_curve_set();
};

} // namespace

TEST_F(ModularCurvesTest, BindingsMultiplyInTableOrder)
{
	load("$Curve:\n+Input: age\n+Output: SIZE MULT\n+Curve: (0 0.5)\n"
	     "$Curve:\n+Input: Age\n+Output: Size\n+Curve Name: (0 0) -- (10 40)\n"
	     "$Curve:\n+Input: Parent Radius\n+Output: Alpha Mult\n+Curve: (0 0) -- (10 10)\n"
	     "$Other:");
	// One call reads consecutive $Curve: blocks and leaves Mp at the first tag that is something
	// else.
	set.parse("$Curve:");
	EXPECT_EQ(std::string(Mp).substr(0, 7), "$Other:");

	Host host;
	host.age = 1.0f;
	EXPECT_TRUE(set.has_curve(Out::Size));
	// At age 1 the first curve gives 0.5 and the line from (0 0) to (10 40) gives 4, so Size is 2.
	EXPECT_FLOAT_EQ(set.get_output(Out::Size, host), 0.5f * 4.0f);
	EXPECT_FLOAT_EQ(set.get_output(Out::Alpha, host), 5.0f);
	host.parent = -1; // an unavailable input reads 1, not 0
	EXPECT_FLOAT_EQ(set.get_output(Out::Alpha, host), 1.0f);

	set.reset();
	EXPECT_FALSE(set.has_curve(Out::Size));
	EXPECT_EQ(set.get_output(Out::Size, host), 1.0f);
	EXPECT_EQ(set.get_output_or_default(Out::Size, host, 3.0f), 3.0f);
}

TEST_F(ModularCurvesTest, ScalingTranslationWraparoundAndNegatives)
{
	load("$Curve:\n+Input: Age\n+Output: Size\n+Curve: (0 0) -- (1 1)\n"
	     "+Random Scaling Factor: 2\n+Random Translation: 0.25\n"
	     "$Curve:\n+Input: Age\n+Output: Alpha Mult\n+Curve: (0 0.1) -- (1 1)\n+Wraparound: true\n");
	set.parse("$Curve:");
	Host host;
	host.age = 1.0f;
	// The input is divided by the scaling factor and then translated: 1 / 2 + 0.25 = 0.75, which
	// the identity curve passes on.
	EXPECT_FLOAT_EQ(set.get_output(Out::Size, host), 0.75f);
	host.age = 2.25f;
	// Wraparound takes 2.25 back to 0.25 in the curve's 0 to 1 domain. The -0.25 below stays
	// negative, lies left of the first key and so reads that key's 0.1.
	EXPECT_FLOAT_EQ(set.get_output(Out::Alpha, host), 0.1f + 0.9f * 0.25f);
	host.age = -0.25f;
	EXPECT_FLOAT_EQ(set.get_output(Out::Alpha, host), 0.1f); // the remainder keeps the sign

	set.reset();
	modular_curves_entry below;
	load("(0 -1) -- (1 1)");
	below.curve_idx = curve_parse("");
	set.add_curve("Age", Out::Size, below);
	host.age = 0.25f;
	// The line from -1 to 1 is at -0.5 here; a negative result is raised to 0.
	EXPECT_EQ(set.get_output(Out::Size, host), 0.0f);
	EXPECT_THROW(set.add_curve("Nope", Out::Size, below), os::dialogs::ErrorException);
}

TEST_F(ModularCurvesTest, DivisionByZeroAndInstances)
{
	load("$Curve:\n+Input: Ratio\n+Output: Size\n+Curve: (0 0) -- (100 100)\n"
	     "+Random Scaling Factor: ( 1 2 )\n+Random Translation: ( 0 1 )\n");
	set.parse("$Curve:");
	Host host;
	host.a = 6.0f;
	host.b = 3.0f;

	const auto first = set.create_instance();
	const auto second = set.create_instance();
	// With a ratio of 2, a factor s in 1 to 2 and a translation t in 0 to 1, the result is 2 / s +
	// t, hence the bounds 1 and 3 below. An instance pins s and t, so repeated reads agree.
	const float v1 = set.get_output(Out::Size, host, &first);
	EXPECT_EQ(set.get_output(Out::Size, host, &first), v1);
	EXPECT_NE(set.get_output(Out::Size, host, &second), v1);
	EXPECT_GE(v1, 1.0f);
	EXPECT_LE(v1, 3.0f);
	EXPECT_NE(set.get_output(Out::Size, host), set.get_output(Out::Size, host)); // without an instance, drawn anew

	host.b = 0.0f;
	// A zero divisor makes the ratio read 1, so the result is 1 / s + t, between 0.5 and 2.
	const float at_one = set.get_output(Out::Size, host, &first);
	EXPECT_GE(at_one, 0.5f);
	EXPECT_LE(at_one, 2.0f);
}

TEST_F(ModularCurvesTest, UnknownNamesReportParseErrors)
{
	load("$Curve:\n+Input: Speed\n+Output: Size\n+Curve: EaseInQuad\n");
	EXPECT_THROW(set.parse("$Curve:"), os::dialogs::ErrorException);
	load("$Curve:\n+Input: Age\n+Output: Width\n+Curve: EaseInQuad\n");
	EXPECT_THROW(set.parse("$Curve:"), os::dialogs::ErrorException);

	keep_going();
	load("$Curve:\n+Input: Speed\n+Output: Width\n+Curve: EaseInQuad\n"
	     "$Curve:\n+Input: Age\n+Output: Alpha Mult\n+Curve: Nowhere\n");
	set.parse("$Curve:");
	const auto seen = warnings();
	EXPECT_TRUE(any_contains(seen, "Unexpected modular curve input Speed!"));
	EXPECT_TRUE(any_contains(seen, "Unexpected modular curve output Width!"));
	EXPECT_TRUE(any_contains(seen, "Curve Nowhere not found! Unknown curve requested for modular curves!"));
	EXPECT_TRUE(any_contains(seen, "Error: Unknown curve requested for modular curves!"));
	// Downgraded: input 0 and output 0; the binding without a curve is dropped.
	EXPECT_TRUE(set.has_curve(Out::Size));
	EXPECT_FALSE(set.has_curve(Out::Alpha));
	Host host;
	host.age = 0.5f;
	// EaseInQuad squares 0.5. A second curve on Size would give 0.0625, so the two parses that
	// threw left no binding behind.
	EXPECT_FLOAT_EQ(set.get_output(Out::Size, host), 0.25f);
}
