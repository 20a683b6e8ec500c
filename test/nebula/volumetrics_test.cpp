// The volumetric nebula: its mission keys, parameter clamps, the volume built from a hull model,
// the transmittance query and the noise expressions read from mission text.

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "model/model_fixture.h"
#include "nebula/noise.h"
#include "nebula/volumetrics.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "render/3d.h"

namespace {

std::string definition(const std::string& extra = "")
{
	return "hull.qmf\n"
	       "+Position: 100, 0, 0\n"
	       "+Color: ( 255 128 0 )\n"
	       "+Visibility Opacity: 0.01\n"
	       "+Visibility Distance: 40\n" +
	       extra;
}

class VolumetricTest : public ModelFileTest {
  protected:
	void SetUp() override
	{
		ModelFileTest::SetUp();
		os::dialogs::set_warning_recorder(&warnings);
		saved_detail_ = Detail.nebula_detail;
		saved_eye_ = Eye_position;
	}
	// The parser is stopped before the base class cleans up, so no text stays open between tests.
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		Detail.nebula_detail = saved_detail_;
		Eye_position = saved_eye_;
		stop_parse();
		ModelFileTest::TearDown();
	}
	// The name given here is the one that warnings carry. The text stays open after the call,
	// until stop_parse().
	void read(volumetric_nebula& neb, const std::string& text)
	{
		load_table_text(text, "m.vt2");
		neb.parse_volumetric_nebula();
	}

	bmtest::ScopedBmpman bitmaps;
	std::vector<std::string> warnings;
	int saved_detail_ = 0;
	vec3d saved_eye_ = vmd_zero_vector;
};

TEST_F(VolumetricTest, ReadsItsKeysAndClampsThem)
{
	volumetric_nebula neb;
	read(neb, definition("+Steps: 500\n+Resolution: 9\n+Oversampling: 0\n+Smoothing: 0.2\n"
	                     "+Heyney Greenstein Coefficient: -3\n+Sun Falloff Factor: 2\n+Sun Steps: 1\n"
	                     "+Emissive Light Spread: 9\n+Emissive Light Intensity: 2\n+Emissive Light Falloff: 0\n"
	                     "+Noise:\n+Scale: ( 5 )\n+Color: ( 0 255 510 )\n+Intensity: 0.01\n"
	                     "+Function Base: simplexBasis(7) * 0.5\n+Resolution: 12\n"));
	EXPECT_EQ(neb.getHullQmf(), "hull.qmf");
	EXPECT_FLOAT_EQ(neb.getPos().xyz.x, 100.0f);
	EXPECT_FLOAT_EQ(neb.getNebulaColor()[1], 128.0f / 255.0f);
	EXPECT_FLOAT_EQ(neb.getAlphaLim(), 0.01f);
	EXPECT_FLOAT_EQ(neb.getOpacityDistance(), 40.0f);
	// 500 steps are cut to 100, and in the same way oversampling goes from 0 to 1, the scattering
	// coefficient from -3 to -1, the sun steps from 1 to 2, the emissive spread from 9 to 5 and
	// its falloff from 0 to 0.01. None of these produces a warning, only the two resolutions do.
	EXPECT_EQ(neb.getConfiguredSteps(), 100);
	EXPECT_EQ(neb.getResolution(), 8);
	EXPECT_EQ(neb.getOversampling(), 1);
	EXPECT_TRUE(neb.getConfiguredEdgeSmoothing());
	EXPECT_FLOAT_EQ(neb.getHenyeyGreensteinCoeff(), -1.0f);
	EXPECT_EQ(neb.getConfiguredGlobalLightSteps(), 2);
	EXPECT_FLOAT_EQ(neb.getEmissiveSpread(), 5.0f);
	EXPECT_FLOAT_EQ(neb.getEmissiveFalloff(), 0.01f);
	EXPECT_TRUE(neb.getNoiseActive());
	EXPECT_FLOAT_EQ(neb.getNoiseColorScale()[0], 5.0f);
	// With a single scale given, the second follows from the first: 5 * 0.56 = 2.8.
	EXPECT_FLOAT_EQ(neb.getNoiseColorScale()[1], 2.8f);
	// 510 / 255 would be 2, so the channel is limited to 1.
	EXPECT_FLOAT_EQ(neb.getNoiseColor()[2], 1.0f);
	EXPECT_FLOAT_EQ(neb.getNoiseColorIntensity(), 0.1f);
	EXPECT_EQ(neb.getNoiseResolution(), 8);
	ASSERT_TRUE(neb.getNoiseColorFunc1().has_value());
	// The expression is stored as text and is not compiled before the volume is built, so an error
	// in it does not show at this point.
	EXPECT_EQ(*neb.getNoiseColorFunc1(), "simplexBasis(7) * 0.5");
	ASSERT_EQ(warnings.size(), 2u);
	EXPECT_NE(warnings[0].find("m.vt2(line 7)"), std::string::npos) << warnings[0];
	EXPECT_NE(warnings[0].find("Volumetric nebula resolution was set to 9. Maximum is 8."), std::string::npos);
	EXPECT_NE(warnings[1].find("Volumetric nebula noise resolution was set to 12. Maximum is 8."), std::string::npos);

	// Scripts: absent values stay; noise cannot be switched on without a noise bitmap.
	neb.set_runtime_params(std::nullopt, 3);
	EXPECT_EQ(neb.getConfiguredSteps(), 3);
	EXPECT_FLOAT_EQ(neb.getOpacityDistance(), 40.0f);
	// The last argument asks for noise. No bitmap has been built, so the request has no effect and
	// noise that the mission had switched on ends up off.
	neb.set_runtime_params({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, true);
	EXPECT_FALSE(neb.getNoiseActive());
}

TEST_F(VolumetricTest, IncompleteColourStopsTheDefinition)
{
	const struct {
		const char* text;
		const char* message;
	} cases[] = {
	    {"hull.qmf\n+Position: 1, 2, 3\n+Color: ( 1 2 )\n", "Volumetric nebula color must be fully specified."},
	    {"hull.qmf\n+Position: 1, 2, 3\n+Color: ( 1 2 3 )\n+Visibility Opacity: 0.1\n+Visibility Distance: 9\n"
	     "+Noise:\n+Scale: ( )\n",
	     "Volumetric nebula noise scale must have at least the base scale."},
	    {"hull.qmf\n+Position: 1, 2, 3\n+Color: ( 1 2 3 )\n+Visibility Opacity: 0.1\n+Visibility Distance: 9\n"
	     "+Noise:\n+Scale: ( 2 )\n+Color: ( 1 )\n",
	     "Volumetric nebula noise color must be fully specified."},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		warnings.clear();
		// A new nebula for each case, so that the values checked below are defaults and not
		// leftovers.
		volumetric_nebula neb;
		read(neb, c.text);
		ASSERT_EQ(warnings.size(), 1u);
		EXPECT_NE(warnings[0].find(c.message), std::string::npos) << warnings[0];
		EXPECT_EQ(neb.getHullQmf(), "hull.qmf");
		// In the last case a scale of 2 was read before the bad colour, yet the scale is still 1:
		// the noise values are taken over together once they are complete. The hull name, read
		// earlier, stays.
		EXPECT_FLOAT_EQ(neb.getNoiseColorScale()[0], 1.0f) << "the bad noise is not applied";
	}
}

TEST_F(VolumetricTest, DetailLevelScalesTheMarch)
{
	volumetric_nebula neb;
	neb.set_runtime_params({}, 40, 12);
	// The configured 40 steps and 12 light steps are scaled down by the detail level and cut to
	// whole numbers. Of the levels tested, edge smoothing is on only at 4. The getConfigured
	// functions return the values without this scaling.
	const struct {
		int detail;
		int steps;
		int light_steps;
		bool smoothing;
	} cases[] = {{0, 8, 4, false}, {1, 22, 6, false}, {2, 25, 7, false}, {4, 33, 10, true}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.detail);
		Detail.nebula_detail = c.detail;
		EXPECT_EQ(neb.getSteps(), c.steps);
		EXPECT_EQ(neb.getGlobalLightSteps(), c.light_steps);
		EXPECT_EQ(neb.getEdgeSmoothing(), c.smoothing);
	}
	EXPECT_EQ(neb.getVolumeBitmapSmoothingSteps(), 1) << "smoothing 0 still blurs over one step";
	neb.set_runtime_params({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 6, 2, 0.25f);
	// Resolution 6 means 2^6 = 64 voxels on a side. With oversampling 2 and a smoothing of 0.25
	// this gives 64 * 2 * 0.25 = 32 steps.
	EXPECT_EQ(neb.getVolumeBitmapSmoothingSteps(), 32);
}

TEST_F(VolumetricTest, BuildsTheVolumeOfTheHullAndOccludesThroughIt)
{
	put("hull.qmf", qmf::write(qmf::single(qmf::box(10.0f))));
	Detail.nebula_detail = 2;
	volumetric_nebula neb;
	read(neb, definition());
	// Without a volume the query reports full transmittance, so callers need not ask first whether
	// it was built.
	EXPECT_FLOAT_EQ(neb.getAlphaToPos(vmd_zero_vector, 1.0f), 1.0f) << "nothing is built yet";
	neb.renderVolumeBitmap();
	ASSERT_TRUE(neb.isVolumeBitmapValid());
	// The hull is 20 m wide, and 1 % of that, 0.2 m, is added on both sides.
	EXPECT_NEAR(neb.getSize().xyz.x, 20.4f, 1e-3f);
	// Distances are stored relative to the diagonal of the cube, sqrt(3) * 20.4 = about 35.3 m,
	// which no distance inside it can exceed.
	EXPECT_NEAR(neb.getUDFScale(), std::sqrt(3.0f) * 20.4f, 1e-2f);

	const auto& texels = neb.getVolumeBitmapData();
	ASSERT_EQ(texels.size(), 64u * 64u * 64u * 4u);
	// Four bytes for a voxel, with x running fastest, then y, then z. Channel 3 holds how much of
	// the voxel is inside the hull and channel 2 the distance to its surface.
	const auto texel = [&](int x, int y, int z, int channel) { return texels[((z * 64 + y) * 64 + x) * 4 + channel]; };
	EXPECT_EQ(texel(32, 32, 32, 3), 255) << "the centre is inside";
	// The grid reaches 1 % past the hull, so the outer voxels are only partly inside.
	EXPECT_EQ(texel(0, 0, 0, 3), 9) << "1 of the corner's 27 samples";
	// In the middle of a face x and y are fully inside and one of three layers in z is, so 255 / 3
	// = 85. In the corner the same third applies on three axes, 255 / 27 = 9 after cutting off the
	// fraction.
	EXPECT_EQ(texel(32, 32, 0, 3), 85) << "1 of 3 samples deep";
	EXPECT_GT(texel(32, 32, 32, 2), texel(32, 32, 5, 2)) << "the distance grows away from the surface";
	EXPECT_EQ(texel(32, 32, 32, 0), 0);

	// The box spans x 89.6 .. 110.4 around the mission position.
	Eye_position = {{{0.0f, 0.0f, 0.0f}}};
	// With 1 % left after 40 m, a path of 20 m lets 0.01^(20/40) = 0.1 through. The bounds are
	// wide because the march takes a limited number of steps.
	const struct {
		vec3d target;
		float mult;
		float lo;
		float hi;
	} rays[] = {
	    {{{{50.0f, 0.0f, 0.0f}}}, 1.0f, 1.0f, 1.0f},        // stops in front of the box
	    {{{{200.0f, 0.0f, 0.0f}}}, 1.0f, 0.07f, 0.11f},     // 20 m of cloud with 1 % left after 40 m: about 0.1
	    {{{{200.0f, 0.0f, 0.0f}}}, 1000.0f, 0.95f, 1.0f},   // a large multiplier lets nearly all through
	    {{{{0.0f, 200.0f, 0.0f}}}, 1.0f, 1.0f, 1.0f},       // misses the box
	};
	for (const auto& r : rays) {
		SCOPED_TRACE(r.target.xyz.x + r.target.xyz.y);
		const float a = neb.getAlphaToPos(r.target, r.mult);
		EXPECT_GE(a, r.lo);
		EXPECT_LE(a, r.hi);
	}
	Eye_position = {{{100.0f, 0.0f, 0.0f}}};
	const vec3d out = {{{200.0f, 0.0f, 0.0f}}};
	const float from_inside = neb.getAlphaToPos(out, 1.0f);
	// From the centre 10 m of cloud are left, so about 0.01^(10/40) = 0.32 gets through.
	EXPECT_GT(from_inside, 0.25f) << "an eye inside marches from itself, through half the cloud";
	EXPECT_LT(from_inside, 0.36f);

	// Moving the cloud later does not move the box that was built.
	neb.set_runtime_params(vec3d{{{5000.0f, 0.0f, 0.0f}}});
	// The eye is still inside the box as built. The query uses the bounds stored with the volume,
	// so a new position has no effect on it until the volume is built again.
	EXPECT_FLOAT_EQ(neb.getAlphaToPos(out, 1.0f), from_inside);
}

TEST_F(VolumetricTest, MissingHullLeavesNoVolume)
{
	volumetric_nebula neb;
	read(neb, definition());
	// The definition itself is valid and parsing does not look for the model. The missing file
	// shows up here, as a warning, and the query then treats the space as clear.
	neb.renderVolumeBitmap();
	EXPECT_FALSE(neb.isVolumeBitmapValid());
	ASSERT_FALSE(warnings.empty());
	EXPECT_NE(warnings.back().find("Could not load model 'hull.qmf'.  Unable to render volume bitmap!"), std::string::npos);
	EXPECT_FLOAT_EQ(neb.getAlphaToPos(vec3d{{{200.0f, 0.0f, 0.0f}}}, 1.0f), 1.0f);
}

TEST_F(VolumetricTest, NoiseVolumeFromExpressionsOrTheDefault)
{
	put("hull.qmf", qmf::write(qmf::single(qmf::box(10.0f))));
	volumetric_nebula neb;
	read(neb, definition("+Noise:\n+Scale: ( 1 2 )\n+Color: ( 10 20 30 )\n"
	                     "+Function Base: scaleDomain(simplexBasis(3), 4) * 0.5 + 0.5\n"
	                     "+Function Sub: bogus(1)\n+Resolution: 4\n"));
	neb.renderVolumeBitmap();
	ASSERT_TRUE(neb.isVolumeBitmapValid());
	// Noise resolution 4 means 2^4 = 16 voxels on a side, again with four bytes for a voxel.
	EXPECT_EQ(neb.getNoiseVolumeBitmapData().size(), 16u * 16u * 16u * 4u);
	// The bad sub expression is reported once and replaced, so both channels are still filled and
	// the hull volume is not affected.
	ASSERT_EQ(warnings.size(), 1u) << "the bad sub expression falls back to the default noise";
	EXPECT_NE(warnings[0].find("bogus(1)"), std::string::npos);
	int varied = 0;
	const auto& data = neb.getNoiseVolumeBitmapData();
	// Compares the voxels from the second on with the first. Channels 0 and 3 are not used by the
	// noise and stay 0, and more than 100 differing voxels rule out a constant fill.
	for (size_t i = 4; i < data.size(); i += 4) {
		varied += data[i + 2] != data[2] ? 1 : 0;
		EXPECT_EQ(data[i], 0);
		EXPECT_EQ(data[i + 3], 0);
	}
	EXPECT_GT(varied, 100);
}

TEST(NoiseKernelTest, DefaultNoiseIsBoundedRepeatableAndSeamless)
{
	noise::NoiseKernel kernel;
	// The kernel owns the nodes and the calls return roots into it, so several noises can share
	// one kernel. The second argument shifts the seeds.
	const auto root = noise::default_noise(kernel, 0);
	const auto again = noise::default_noise(kernel, 0);
	const auto other = noise::default_noise(kernel, 3);
	int differs = 0;
	for (int i = 0; i < 200; ++i) {
		const double x = i * 0.013, y = i * 0.007, z = 1.0 - i * 0.004;
		const double v = kernel.evaluate(root, x, y, z);
		EXPECT_TRUE(std::isfinite(v));
		EXPECT_LE(std::abs(v), 2.0);
		// Compared for exact equality: two trees built alike must give the same bits, or a rebuilt
		// volume could look different.
		EXPECT_EQ(v, kernel.evaluate(again, x, y, z));
		differs += v != kernel.evaluate(other, x, y, z) ? 1 : 0;
	}
	EXPECT_GT(differs, 150) << "seed offsets give different noise";

	// Across each face of the tile the values continue from the opposite face.
	const int side = 16;
	const auto map = noise::map3d_seamless(kernel, root, side);
	const auto at = [&](int x, int y, int z) { return map[(static_cast<size_t>(z) * side + y) * side + x]; };
	double across = 0.0, within = 0.0;
	for (int a = 0; a < side; ++a) {
		for (int b = 0; b < side; ++b) {
			// Adds up the jumps between the last and the first layer on the three axes. "within"
			// does the same for the neighbouring layers 8 and 9 in the middle, as a measure of the
			// normal change.
			across += std::abs(at(side - 1, a, b) - at(0, a, b)) + std::abs(at(a, side - 1, b) - at(a, 0, b)) +
			          std::abs(at(a, b, side - 1) - at(a, b, 0));
			within += std::abs(at(side / 2, a, b) - at(side / 2 + 1, a, b)) +
			          std::abs(at(a, side / 2, b) - at(a, side / 2 + 1, b)) +
			          std::abs(at(a, b, side / 2) - at(a, b, side / 2 + 1));
		}
	}
	// A visible seam would make the jumps across the border much larger than those inside. The
	// small constant keeps the comparison valid if both sums are 0.
	EXPECT_LT(across, 2.0 * within + 1e-6);
}

TEST(NoiseKernelTest, ExpressionsCompileOrReportWhy)
{
	const struct {
		const char* text;
		bool ok;
		double at_origin;
	} cases[] = {
	    {"1 + 2 * 3", true, 7.0},
	    {"(1 + 2) * -3", true, -9.0},
	    {"multiply(constant(2), add(1, seed(4)))", true, 10.0},
	    {"bias(0.25, 0.5)", true, 0.25},
	    {"4 / 0", true, 0.0},
	    {"valueBasis(3, 1)", true, 0.0},
	    {"", false, 0.0},
	    {"1 +", false, 0.0},
	    {"(1", false, 0.0},
	    {"nosuch(1)", false, 0.0},
	    {"add(1)", false, 0.0},
	    {"1 2", false, 0.0},
	    {"1e999", false, 0.0},
	    {"$", false, 0.0},
	};
	// Multiplication binds tighter than addition, giving 7 for the first case. seed(4) counts as
	// the value 4, so the third is 2 * (1 + 4) = 10. A bias of 0.5 leaves its input as it is, and
	// a division by zero gives 0 so that no infinity gets into the volume. "1e999" is too large
	// for a double and is refused.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		noise::NoiseKernel kernel;
		std::string error;
		const auto root = noise::compile_expression(kernel, c.text, &error);
		ASSERT_EQ(root.has_value(), c.ok) << error;
		// valueBasis has to compile, but its value at the origin is not checked, so the number in
		// its row has no meaning.
		if (c.ok && std::string(c.text) != "valueBasis(3, 1)") {
			EXPECT_NEAR(kernel.evaluate(*root, 0.0, 0.0, 0.0), c.at_origin, 1e-9);
		}
		if (!c.ok) {
			EXPECT_FALSE(error.empty());
		}
	}
}

TEST(NoiseKernelTest, HostileExpressionsAreBoundedInDepthAndSize)
{
	// Brackets and the chain of minus signs below nest without end, which would exhaust the stack
	// of a recursive parser that has no depth limit. The long sum grows in width and the plain
	// digits are one character over the allowed length.
	const std::string deep = std::string(10000, '(') + "1" + std::string(10000, ')');
	std::string wide = "1";
	for (int i = 0; i < 2000; ++i) {
		wide += " + 1";
	}
	const std::string long_text(noise::Max_expression_length + 1, '1');
	const std::string negations = std::string(5000, '-') + "1";
	for (const std::string* text : std::initializer_list<const std::string*>{&deep, &wide, &long_text, &negations}) {
		noise::NoiseKernel kernel;
		std::string error;
		EXPECT_FALSE(noise::compile_expression(kernel, *text, &error).has_value());
		EXPECT_FALSE(error.empty());
		// Refused texts may leave nodes behind in the kernel, but no more than the limit and a few
		// extra, so memory use stays bounded as well.
		EXPECT_LE(kernel.size(), noise::Max_expression_nodes + 8);
	}

	// Seeded mutations of valid expressions never crash, and what compiles evaluates finitely.
	const std::string seeds[] = {"translateDomain(bias(scaleDomain(valueBasis(3, 0), 3), 0.4), "
	                             "multiply(scaleDomain(simplexBasis(2), 4), 0.6))",
	                             "add(1, 2) * (3 - seed(5)) / 2"};
	const char alphabet[] = "()+-*/,.0123456789abcdeisvxyz ";
	std::mt19937 rng(1234);
	// Even rounds start from the nested calls and odd ones from the arithmetic, so both forms are
	// covered.
	for (int round = 0; round < 3000; ++round) {
		std::string text = seeds[round % 2];
		const int edits = 1 + static_cast<int>(rng() % 6);
		for (int e = 0; e < edits && !text.empty(); ++e) {
			const size_t at = rng() % text.size();
			switch (rng() % 3) {
			case 0: text.erase(at, 1 + rng() % 3); break;
			case 1: text.insert(at, 1, alphabet[rng() % (sizeof(alphabet) - 1)]); break;
			default: text[at] = alphabet[rng() % (sizeof(alphabet) - 1)]; break;
			}
		}
		noise::NoiseKernel kernel;
		// A null error pointer is allowed for callers that do not want the message.
		const auto root = noise::compile_expression(kernel, text, nullptr);
		if (root) {
			kernel.evaluate(*root, 0.3, 0.6, 0.9);
		}
	}
}

} // namespace

namespace {

// Seeded mutations of a full definition: the reader reports or stops, never crashes or hangs, and
// what it keeps stays within the clamps.
TEST_F(VolumetricTest, MalformedDefinitionsNeverCrashTheReader)
{
	// The numbers lie inside their ranges, with oversampling at its upper limit, so that one
	// inserted digit is enough to leave them: a resolution of 7 can turn into 77.
	const std::string valid = definition("+Steps: 20\n+Resolution: 7\n+Oversampling: 3\n+Smoothing: 0.1\n"
	                                     "+Noise:\n+Scale: ( 2 3 )\n+Color: ( 1 2 3 )\n+Intensity: 2\n"
	                                     "+Function Base: add(simplexBasis(1), 0.5)\n+Resolution: 6\n");
	const char alphabet[] = "+:()0123456789-. \nabcRSV$";
	std::mt19937 rng(77);
	running_unittests = false;
	Cmdline_noparseerrors = 1;
	for (int round = 0; round < 1500; ++round) {
		std::string text = valid;
		const int edits = 1 + static_cast<int>(rng() % 8);
		for (int e = 0; e < edits && !text.empty(); ++e) {
			const size_t at = rng() % text.size();
			switch (rng() % 3) {
			case 0: text.erase(at, 1 + rng() % 6); break;
			case 1: text.insert(at, 1, alphabet[rng() % (sizeof(alphabet) - 1)]); break;
			default: text[at] = alphabet[rng() % (sizeof(alphabet) - 1)]; break;
			}
		}
		// A new object in each round starts from the defaults, which lie inside the ranges too.
		// The checks below therefore hold even if reading stops at the first key.
		volumetric_nebula neb;
		try {
			read(neb, text);
		} catch (const parse::ParseException&) {
		}
		EXPECT_GE(neb.getResolution(), 6);
		EXPECT_LE(neb.getResolution(), 8);
		EXPECT_GE(neb.getOversampling(), 1);
		EXPECT_LE(neb.getOversampling(), 3);
		EXPECT_GE(neb.getNoiseResolution(), 4);
		EXPECT_LE(neb.getNoiseResolution(), 8);
		// Needed in each round, because an exception leaves read() with the text still open.
		stop_parse();
	}
	running_unittests = true;
	Cmdline_noparseerrors = 0;
}

} // namespace
