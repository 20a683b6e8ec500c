/*
 * Tests curve evaluation, exact integration and the two ways curves are read: inline definitions
 * and table files. Curves live in the global list Curves, whose first 30 entries are the built-in
 * easing shapes, and a keyframe that borrows another curve's shape refers to it by index in that
 * list. Evaluation tests therefore build keyframes directly and rely on fixed built-in indices,
 * while parsing tests load text or game files, run the reader and inspect what the list holds
 * afterwards.
 */
#include "math/curve_test_support.h"

#include <cmath>

#include "osapi/dialogs.h"

namespace {

// Fills the keyframes directly, without the parser's checks or repairs, so the caller must give
// them in ascending x. The curve is not added to Curves.
Curve make_curve(std::initializer_list<curve_keyframe> keys)
{
	Curve c("test");
	c.keyframes.assign(keys);
	return c;
}

// The meaning of p1 depends on the function: for Curve it is the index of the shaping curve in
// Curves, for Polynomial it is the exponent.
curve_keyframe key(float x, float y, CurveInterpFunction f = CurveInterpFunction::Linear, float p1 = 0.0f,
                   float p2 = 0.0f)
{
	return {{x, y}, f, p1, p2};
}

// Simpson's rule over [a, b]: the reference the exact integral must agree with.
double numeric_integral(const Curve& c, float a, float b)
{
	// Simpson's rule also needs an even number of intervals, so keep n even when changing it.
	const int n = 20000; // fine enough that the jumps of Constant stretches stay below the tolerance
	const double h = (static_cast<double>(b) - a) / n;
	double sum = c.GetValue(a) + c.GetValue(b);
	for (int i = 1; i < n; ++i) {
		// Interior points weigh 4 at odd and 2 at even positions, while the two ends, added above,
		// weigh 1.
		sum += c.GetValue(static_cast<float>(a + i * h)) * (i % 2 ? 4.0 : 2.0);
	}
	return sum * h / 3.0;
}

} // namespace

TEST_F(CurveTest, BuiltInEasingCurves)
{
	// Five families of six shapes each. The order matters because other tests pass index 6 for
	// EaseInQuad and expect the first curve from a table at 30.
	ASSERT_EQ(Curves.size(), 30u);
	EXPECT_EQ(Curves[0].name, "EaseInCirc");
	EXPECT_EQ(Curves[5].name, "EaseInOutCircRev");
	EXPECT_EQ(Curves[6].name, "EaseInQuad");
	EXPECT_EQ(Curves[29].name, "EaseInOutQuintRev");

	// Worked values: EaseInCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and EaseInQuadRev at 0.5 is 1
	// - 0.25 = 0.75. The inputs -1 and 2 lie outside the keyframes and take the value of the
	// nearest end.
	const struct {
		const char* name;
		float x, y;
	} cases[] = {
	    {"EaseInQuad", 0.5f, 0.25f},      {"EaseOutQuad", 0.5f, 0.75f},      {"EaseInOutQuad", 0.25f, 0.125f},
	    {"EaseInOutQuad", 0.75f, 0.875f}, {"EaseInQuadRev", 0.5f, 0.75f},     {"EaseInCubic", 0.5f, 0.125f},
	    {"EaseOutQuint", 0.5f, 0.96875f}, {"EaseInCirc", 0.6f, 0.2f},         {"EaseOutCirc", 0.4f, 0.8f},
	    {"EaseInOutCircRev", 1.0f, 0.0f}, {"EaseInQuart", -1.0f, 0.0f},       {"EaseInQuartRev", 2.0f, 0.0f},
	};
	for (const auto& c : cases) {
		EXPECT_NEAR(curve(c.name).GetValue(c.x), c.y, 1e-5f) << c.name << " at " << c.x;
	}
	EXPECT_NEAR(curve("EaseInQuad").GetValueIntegrated(1.0f), 1.0f / 3.0f, 1e-6f);
}

// Every shape's integral is the exact antiderivative of its value, across and beyond the keyframes.
TEST_F(CurveTest, IntegralIsTheAntiderivativeOfEveryShape)
{
	// Works on a copy, so the extra shapes do not shift or extend the global list that index 6
	// refers to.
	TQX_vector<Curve> shapes(Curves.begin(), Curves.end());
	shapes.push_back(make_curve({key(0, 1, CurveInterpFunction::Constant), key(1, 3), key(2, 0)}));
	shapes.push_back(make_curve({key(-1, 2, CurveInterpFunction::Curve, 6.0f), key(1.5f, -1)})); // EaseInQuad shape
	for (const auto& c : shapes) {
		for (const float x : {-0.5f, 0.3f, 0.5f, 0.8f, 1.0f, 1.7f, 2.5f}) {
			const float first = c.keyframes.front().pos.x;
			// The integral is zero at the first keyframe and the first value is held to its left,
			// so the area there is negative: a first point (0, 1) gives -0.5 at x = -0.5.
			const double expected = x < first ? c.keyframes.front().pos.y * (x - first) : numeric_integral(c, first, x);
			EXPECT_NEAR(c.GetValueIntegrated(x), expected, 2e-4) << c.name << " at " << x;
		}
	}
}

TEST_F(CurveTest, EvaluationAtTheEdges)
{
	const Curve single = make_curve({key(2, 5)});
	// Two keyframes share x = 1 to form a jump. The later one wins at that x, giving 7, and the
	// line on to (2, 9) passes 8 at 1.5.
	const Curve step = make_curve({key(0, 1, CurveInterpFunction::Constant), key(1, 3), key(1, 7), key(2, 9)});
	// With exponent 0 the shape is 1 from the start, even at x = 0, so the curve has the next
	// keyframe's 4 at once.
	const Curve poly0 = make_curve({key(0, 0, CurveInterpFunction::Polynomial, 0.0f, 1.0f), key(1, 4), key(2, 4)});
	const struct {
		const Curve& c;
		float x, y;
	} cases[] = {
	    {single, -10, 5}, {single, 2, 5},  {single, 10, 5}, {step, -1, 1}, {step, 0.5f, 1},
	    {step, 1, 7},     {step, 1.5f, 8}, {step, 2, 9},    {step, 5, 9},  {poly0, 0, 4},
	    {poly0, 1, 4},
	};
	for (const auto& c : cases) {
		EXPECT_FLOAT_EQ(c.c.GetValue(c.x), c.y) << c.c.keyframes.size() << " keys at " << c.x;
	}

	// A lone keyframe is a constant, integrated from its own x of 2: 5 * (4 - 2) = 10, and 5 * (0
	// - 2) = -10.
	EXPECT_FLOAT_EQ(single.GetValueIntegrated(4), 10.0f);
	EXPECT_FLOAT_EQ(single.GetValueIntegrated(0), -10.0f);
	EXPECT_FLOAT_EQ(make_curve({key(0, 0), key(1, 1)}).GetValueIntegrated(0.5f), 0.125f);
	// Equal x values enclose no area and must not turn the integral into NaN.
	EXPECT_FLOAT_EQ(step.GetValueIntegrated(2), 1.0f + 8.0f);
	EXPECT_FLOAT_EQ(Curve("empty").GetValue(0.5f), 0.0f);

	// No enumerator has the value 9. Building the curve raises nothing; the error comes when the
	// stretch is evaluated or integrated.
	Curve bad = make_curve({key(0, 0, static_cast<CurveInterpFunction>(9)), key(1, 1)});
	EXPECT_THROW(bad.GetValue(0.5f), os::dialogs::ErrorException);
	EXPECT_THROW(bad.GetValueIntegrated(0.5f), os::dialogs::ErrorException);
}

TEST_F(CurveTest, InlineDefinitions)
{
	// The connector between two points picks the shape: -- is linear, -| holds the first value
	// until the next point, -/ eases in and /- eases out. The comma inside a point is optional.
	load("(0 0) -- (1 1)\n(0, 1) -| (0.5 0)\n( 0 0 ) -/ ( 1 1 ) /- ( 2 0 )\n(3 3) next", "weapons.tbl");
	const char* start = Parse_text;

	const int linear = curve_parse("");
	EXPECT_EQ(Curves[linear].name, ";weapons.tbl;1");
	ASSERT_EQ(Curves[linear].keyframes.size(), 2u);
	EXPECT_EQ(Curves[linear].keyframes[0].interp_func, CurveInterpFunction::Linear);
	EXPECT_EQ(Curves[linear].keyframes[1].interp_func, CurveInterpFunction::Linear);
	EXPECT_FLOAT_EQ(Curves[linear].GetValue(0.25f), 0.25f);

	const int step = curve_parse("");
	// An inline curve is named after its file and its one-based offset in the text. With the
	// newline at offset 14, the second definition starts at offset 15 and its name ends in 16.
	EXPECT_EQ(Curves[step].name, ";weapons.tbl;" + std::to_string(strchr(start + 1, '\n') - start + 2));
	EXPECT_FLOAT_EQ(Curves[step].GetValue(0.49f), 1.0f);
	EXPECT_FLOAT_EQ(Curves[step].GetValue(0.5f), 0.0f);

	const int eased = curve_parse("");
	ASSERT_EQ(Curves[eased].keyframes.size(), 3u);
	EXPECT_FLOAT_EQ(Curves[eased].GetValue(0.5f), 0.25f);
	// Halfway through the second stretch the ease-out shape has reached 0.75, so falling from 1 to
	// 0 leaves 0.25.
	EXPECT_FLOAT_EQ(Curves[eased].GetValue(1.5f), 0.25f);

	// No connector follows the point, so the curve ends there with one keyframe and the word after
	// it stays unread.
	const int lone = curve_parse("");
	EXPECT_EQ(Curves[lone].keyframes.size(), 1u);
	ignore_white_space();
	EXPECT_EQ(std::string(Mp), "next");
	EXPECT_EQ(Curves.size(), 34u);
}

TEST_F(CurveTest, ReferencesByName)
{
	load("EaseOutQuad\nEaseInQuad(0 1)\nNoSuchCurve\n");
	EXPECT_EQ(curve_parse(""), 7);
	EXPECT_EQ(curve_parse(""), 6);
	// A name ends at the parenthesis even without a space between them, and the parenthesis is
	// left for the caller.
	EXPECT_EQ(std::string(Mp).substr(0, 5), "(0 1)");
	// Steps over the five characters of "(0 1)" so that the next call starts at NoSuchCurve.
	Mp += 5;
	try {
		curve_parse(" Unknown curve requested for modular curves!");
		FAIL();
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_NE(std::string(e.what()).find(
		              "Curve NoSuchCurve not found! Unknown curve requested for modular curves!"),
		          std::string::npos)
		    << e.what();
	}
	EXPECT_EQ(curve_get_by_name("easeinquad"), -1); // names compare with case
}

TEST_F(CurveTest, TableEntriesAndModularTables)
{
	game_file("data/tables/curves.tbl", "#Curves\n"
	                                     "$Name: Ramp\n"
	                                     "$Keyframes: (0, 0): Linear\n"
	                                     "  (1, 2): Constant\n"
	                                     "$Name: Ease\n"
	                                     "$Keyframes: (0, 0): Polynomial, 3, false\n"
	                                     "  (0.5, 1): Circular, yes\n"
	                                     "  (1, 0): Ramp\n"
	                                     "  (2, 2): Constant\n"
	                                     "$Name: EaseInQuad\n"
	                                     "$Keyframes: (0, 5): Constant\n"
	                                     "  (1, 5): Constant\n"
	                                     "#End\n");
	game_file("data/tables/a-crv.tbm", "#Curves\n$Name: Ramp\n$Keyframes: (0, 1): Constant\n (1, 1): Constant\n#End\n");
	game_file("data/tables/b-crv.tbm", "#Curves\n$Name: Ramp\n$Keyframes: (0, 3): Constant\n (1, 3): Constant\n#End\n");
	start();
	const int uses_builtin = static_cast<int>(Curves.size());
	// Leftovers in the list, which must be gone after curves_init.
	Curves.push_back(make_curve({key(0, 0, CurveInterpFunction::Curve, 6.0f), key(1, 1)}));
	Curves.push_back(Curve("ignored"));
	curves_init();

	// The 30 built-ins plus Ramp and Ease. The table's EaseInQuad replaces the built-in in its
	// place and adds no entry.
	ASSERT_EQ(Curves.size(), 32u); // curves_init starts over
	EXPECT_EQ(curve_get_by_name("Ramp"), 30);
	EXPECT_EQ(curve_get_by_name("Ease"), 31);
	// The list of modular tables is read in reverse: b first, then a has the last word.
	EXPECT_EQ(curve("Ramp").keyframes.size(), 2u);
	EXPECT_FLOAT_EQ(curve("Ramp").GetValue(0.5f), 1.0f);
	EXPECT_FLOAT_EQ(curve("EaseInQuad").GetValue(0.5f), 5.0f);

	const Curve& ease = curve("Ease");
	ASSERT_EQ(ease.keyframes.size(), 4u);
	EXPECT_EQ(ease.keyframes[0].interp_func, CurveInterpFunction::Polynomial);
	EXPECT_FLOAT_EQ(ease.keyframes[0].param1, 3.0f);
	// The yes or no after the function is stored in the sign of param2: above zero for yes, zero
	// or below for no.
	EXPECT_LE(ease.keyframes[0].param2, 0.0f);
	EXPECT_GT(ease.keyframes[1].param2, 0.0f);
	EXPECT_EQ(ease.keyframes[2].interp_func, CurveInterpFunction::Curve);
	// A curve used as a shape is stored as its index, here Ramp's 30.
	EXPECT_FLOAT_EQ(ease.keyframes[2].param1, 30.0f);
	EXPECT_FLOAT_EQ(ease.GetValue(1.5f), 1.0f + 1.0f); // Ramp (now 1 everywhere) as the stretch's shape

	// A curve that follows a re-read built-in takes its new shape.
	Curves.push_back(make_curve({key(0, 0, CurveInterpFunction::Curve, 6.0f), key(1, 1)}));
	// Index 6 is looked up when the curve is evaluated, so it finds the table's EaseInQuad, which
	// is 5 throughout: 0 + (1 - 0) * 5 = 5.
	EXPECT_FLOAT_EQ(Curves.back().GetValue(0.5f), 5.0f);
	(void)uses_builtin;
}

TEST_F(CurveTest, BadEntriesWarnAndAreRepaired)
{
	game_file("data/tables/curves.tbl",
	          "#Curves\n"
	          "$Name: Odd (name)\n"
	          "$Keyframes: (0, 0): Linear\n"
	          "  (0.5, 1): Later\n"
	          "  (0.6, 1): Linear\n"
	          "  (0.4, 1): Linear\n"
	          "$Name: Later\n"
	          "$Keyframes: (0, 0): Linear\n"
	          "  (1, 1): Constant\n"
	          "$Name: Later\n"
	          "$Keyframes: (0, 0): Later\n"
	          "$Name: Loop\n"
	          "$Keyframes: (0, 0): Linear\n"
	          "$Name: Later\n"
	          "$Keyframes: (0, 0): Loop\n"
	          "$Name: Loop\n"
	          "$Keyframes: (0, 0): Later\n"
	          "  (1, 1): Linear\n"
	          "#End\n");
	start();
	// The reader has to get past many warnings in one run here, so this comes before curves_init.
	keep_going();
	curves_init();
	const auto seen = warnings();

	EXPECT_TRUE(any_contains(seen, "Curve name Odd (name) contains parentheses, which are not permitted."));
	EXPECT_TRUE(any_contains(seen, "Unrecognized interpolation function 'Later' used in 'Odd (name)'. Remember that "
	                               "any other curves used in this curve must have been defined before this one."));
	EXPECT_TRUE(any_contains(seen, "The keyframe (0.400000,1.000000) of Curve 'Odd (name)' has a smaller x value than "
	                               "the previous keyframe. They must increase in order. Skipping this keyframe..."));
	EXPECT_TRUE(any_contains(seen, "The last keyframe of Curve 'Odd (name)' has an x value less then 1. A (1, 1) "
	                               "point has been added."));
	EXPECT_TRUE(any_contains(seen, "Unrecognized interpolation function 'Later' used in 'Later'."));
	EXPECT_TRUE(any_contains(seen, "Unrecognized interpolation function 'Later' used in 'Loop'."));
	for (const auto& w : seen) {
		EXPECT_NE(w.find("curves.tbl(line "), std::string::npos) << w;
	}

	const Curve& odd = curve("Odd (name)");
	// The keyframes at 0.5 (unknown function) and 0.4 (goes backwards) are dropped, and (1, 1) is
	// appended because the last remaining x is 0.6.
	ASSERT_EQ(odd.keyframes.size(), 3u);
	EXPECT_FLOAT_EQ(odd.keyframes[1].pos.x, 0.6f);
	EXPECT_FLOAT_EQ(odd.keyframes[2].pos.x, 1.0f);
	EXPECT_EQ(odd.keyframes[2].interp_func, CurveInterpFunction::Constant);

	// Self- and mutual references are refused, so no chain of shapes loops.
	const Curve& later = curve("Later");
	const Curve& loop = curve("Loop");
	// The last Later entry takes Loop as its shape and gains an added (1, 1) point. Loop's second
	// entry then asks for Later, which would close a circle, so that keyframe is refused and just
	// (1, 1) remains.
	ASSERT_EQ(later.keyframes.size(), 2u);
	EXPECT_EQ(later.keyframes[0].interp_func, CurveInterpFunction::Curve);
	ASSERT_EQ(loop.keyframes.size(), 1u);
	EXPECT_FLOAT_EQ(later.GetValue(0.5f), 1.0f); // shaped by Loop, now 1 everywhere
	// Loop is 1 everywhere and starts at x = 1, so the area up to 2 is 1.
	EXPECT_FLOAT_EQ(loop.GetValueIntegrated(2.0f), 1.0f);
}

TEST_F(CurveTest, BrokenFilesKeepWhatWasRead)
{
	// Each file breaks differently: this one lacks the #Curves header, while a and c end without
	// #End. Modular tables are read in reverse order, so b and a are still read after c has
	// failed.
	game_file("data/tables/curves.tbl", "$Name: NoHeader\n$Keyframes: (0, 0): Linear\n");
	game_file("data/tables/a-crv.tbm", "#Curves\n$Name: Kept\n$Keyframes: (0, 0): Linear\n (1, 1): Linear\n"
	                                   "$Name: EaseInQuad\n$Keyframes: (0, 2): Linear\n");
	game_file("data/tables/c-crv.tbm", "#Curves\n$Name: Lost\n$Keyframes: (0, 0): Linear\n (1, 1): Linear\n");
	game_file("data/tables/b-crv.tbm", "#Curves\n$Name: Empty\n$Keyframes: (0, 0): Nothing\n#End\n");
	start();
	keep_going();
	curves_init();

	EXPECT_TRUE(logged("TABLES: Unable to parse 'curves.tbl'!  Error message = "));
	EXPECT_TRUE(logged("TABLES: Unable to parse 'a-crv.tbm'!  Error message = Syntax error."));
	EXPECT_TRUE(logged("Reading parenthesized vec2d.  Found ["));
	EXPECT_EQ(curve_get_by_name("NoHeader"), -1);
	// Kept was complete before the entry that ran into the end of the file, so it survives that
	// failure.
	EXPECT_GE(curve_get_by_name("Kept"), 0);
	EXPECT_EQ(curve_get_by_name("Lost"), -1); // the entry that failed is not added
	EXPECT_FLOAT_EQ(curve("EaseInQuad").GetValue(0.5f), 2.0f); // re-read keeps what it had read

	// An entry whose every keyframe was refused still evaluates.
	const Curve& empty = curve("Empty");
	ASSERT_EQ(empty.keyframes.size(), 1u);
	// The added (1, 1) is the lone point, so its value also holds to the left, at x = 0.
	EXPECT_FLOAT_EQ(empty.GetValue(0.0f), 1.0f);
	EXPECT_TRUE(any_contains(warnings(), "Curve 'Empty' has no usable keyframes. A (1, 1) point has been added."));
}
