/*
 * Checks that noise::NoiseProgram compiles its short text form or refuses it by returning no
 * value, and that a compiled program gives bounded, smooth and repeatable channels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "nebula/noise.h"

namespace {

TEST(NoiseTest, CompilesOnlyItsOwnTextForm)
{
	const struct {
		const char* text;
		bool ok;
		int octaves;
	} cases[] = {
	    {"simplex", true, 1}, {"SIMPLEX 2.5", true, 1}, {"fbm", true, 4},      {"fbm 1 8", true, 8},
	    {"", false, 0},       {"perlin", false, 0},     {"simplex 0", false, 0}, {"simplex 1 2", false, 0},
	    {"fbm 1 9", false, 0}, {"fbm 1 2 3", false, 0}, {"fbm x", false, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		// Names ignore case. A scale of 0, a ninth octave or surplus arguments refuse the text;
		// "fbm" without a count gets 4 octaves.
		const auto program = noise::NoiseProgram::compile(c.text);
		ASSERT_EQ(program.has_value(), c.ok);
		if (c.ok) {
			EXPECT_EQ(program->octaves(), c.octaves);
		}
	}
}

TEST(NoiseTest, ChannelsAreBoundedSmoothAndRepeatable)
{
	const auto program = *noise::NoiseProgram::compile("fbm 1 4");
	float previous = program.evaluate(0.0f, 0.3f)[0];
	bool varies = false;
	for (int i = 1; i < 500; ++i) {
		const float x = static_cast<float>(i) * 0.01f;
		const auto rgb = program.evaluate(x, 0.3f);
		for (const float c : rgb) {
			EXPECT_LE(std::abs(c), 1.05f);
		}
		// A step of 0.01 moves a channel by a small amount only.
		EXPECT_LT(std::abs(rgb[0] - previous), 0.2f);
		// The channels must differ somewhere, or the noise would be plain grey.
		varies = varies || std::abs(rgb[0] - rgb[1]) > 0.01f;
		previous = rgb[0];
		EXPECT_EQ(rgb, program.evaluate(x, 0.3f));
	}
	EXPECT_TRUE(varies);
}

} // namespace
