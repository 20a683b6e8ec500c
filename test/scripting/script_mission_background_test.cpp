// The Mission library's nebula fog, background elements and skybox entries.

#include "bmpman/bitmap_fixture.h"
#include "mission/missionparse.h"
#include "nebula/neb.h"
#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/scripting.h"
#include "starfield/starfield.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

using namespace scripting;

namespace {

// Checks the fog, skybox and background element entries of the Mission library by evaluating Lua
// text and comparing the results with the engine's globals. The fixture writes images and a star
// table into a folder, loads them, and saves the fog, sensor range and skybox alpha values that
// scripts will change. Tests are mainly tables of expressions evaluated from top to bottom. State
// carries over from row to row, so moving a row can change what later ones should give.
class MissionBackgroundTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		images.write("data/effects/sun1.png", imgtest::png(imgtest::image::solid(8, 8, 0xffffffff)));
		images.write("data/effects/glow1.png", imgtest::png(imgtest::image::solid(8, 8, 0xffffffff)));
		images.write("data/effects/planet.png", imgtest::png(imgtest::image::solid(8, 8, 0x808080ff)));
		images.write_text("data/tables/stars.tbl", "#Background Bitmaps\n$Bitmap: planet\n#end\n"
		                                           "#Stars\n$Sun: sun1\n$Sunglow: glow1\n$SunRGBI: 1 1 1 1\n#end\n"
		                                           "#Motion Debris\n$Motion Debris Name: Default\n+Bitmap: a\n"
		                                           "+Bitmap: b\n+Bitmap: c\n+Bitmap: d\n$Motion Debris Name: Nebula\n"
		                                           "+Bitmap: a\n+Bitmap: b\n+Bitmap: c\n+Bitmap: d\n#end\n");
		// The order matters: the files are written, the rescan makes them visible, and only then
		// does stars_init read the table that names them.
		images.rescan();
		stars_init();
		stars_pre_level_init(true);
		saved_fog = Neb2_fog;
		saved_awacs = Neb2_awacs;
		saved_alpha = Nmodel_alpha;
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
	}
	void TearDown() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		Neb2_fog = saved_fog;
		Neb2_awacs = saved_awacs;
		Nmodel_alpha = saved_alpha;
		// The orientation is not saved in SetUp; it simply goes back to identity.
		Nmodel_orient = vmd_identity_matrix;
		stars_pre_level_init(true);
		stars_close();
	}
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	bmtest::ImageFolder images;
	std::vector<std::string> errors;
	neb2_fog_settings saved_fog;
	float saved_awacs = 0.0f;
	float saved_alpha = 1.0f;
};

TEST_F(MissionBackgroundTest, FogPropertiesKeepTheirRanges)
{
	// Each row wraps its assignment in a function called on the spot, because str() takes an
	// expression and not a statement. The near multiplier is the distance over 10 here: 3 gives
	// 30, and 45 gives 4.5. Values out of range are moved to the nearest limit, so visibility 1.5
	// becomes 1 and clip distance -100 becomes 0.
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
	    {"(function() mn.NebulaNearMult = 3 return mn.NebulaNearDistance end)()", "30"},
	    {"(function() mn.NebulaNearDistance = 45 return mn.NebulaNearMult end)()", "4.5"},
	    {"(function() mn.NebulaFarMult = 7 return mn.NebulaFarMult end)()", "1"},
	    {"(function() mn.NebulaClipDistance = -100 return mn.NebulaClipDistance end)()", "0"},
	    {"(function() mn.NebulaSkyboxClipDistance = 250 return mn.NebulaSkyboxClipDistance end)()", "250"},
	    {"(function() mn.NebulaVisibility = 1.5 return mn.NebulaVisibility end)()", "1"},
	    {"(function() mn.NebulaVisibility = -0.2 return mn.NebulaVisibility end)()", "0"},
	    {"(function() mn.NebulaSensorRange = 1200 return mn.NebulaSensorRange end)()", "1200"},
	    {"(function() mn.SkyboxAlpha = 2 return mn.SkyboxAlpha end)()", "1"},
	    {"(function() mn.SkyboxAlpha = 0.25 return mn.SkyboxAlpha end)()", "0.25"},
	    {"mn.Skybox:isValid()", "false"},
	    {"mn.getSkyboxInstance():isValid()", "false"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}
	// The 45 set by the second row is still there, as no later row touches the near distance.
	EXPECT_FLOAT_EQ(Neb2_fog.near_distance, 45.0f);
	EXPECT_FLOAT_EQ(Neb2_awacs, 1200.0f);

	ASSERT_TRUE(run("mn.SkyboxOrientation = ba.createOrientation(0.5, 0, 0)"));
	// Compared with a tolerance, since the angle is turned into an orientation and worked out
	// again from it.
	EXPECT_EQ(str("math.abs(mn.SkyboxOrientation.p - 0.5) < 1e-4"), "true");
	// Clamping is silent: none of the values out of range above counts as a script error.
	EXPECT_TRUE(errors.empty());
}

TEST_F(MissionBackgroundTest, ElementsAreAddedClampedIndexedAndRemoved)
{
	// All four numbers are out of range: scale 50 is cut to 18 and 0.01 raised to 0.1, division 0
	// is raised to 1 and 9 cut to 5.
	ASSERT_TRUE(run("a = mn.addBackgroundBitmapNew('planet', ba.createOrientation(0, 0, 0), 50, 0.01, 0, 9)"));
	ASSERT_EQ(Starfield_bitmap_instances.size(), 1u);
	EXPECT_FLOAT_EQ(Starfield_bitmap_instances[0].scale_x, 18.0f);
	EXPECT_FLOAT_EQ(Starfield_bitmap_instances[0].scale_y, 0.1f);
	EXPECT_EQ(Starfield_bitmap_instances[0].div_x, 1);
	EXPECT_EQ(Starfield_bitmap_instances[0].div_y, 5);
	// A nil orientation is accepted, and a fractional division loses its fraction: 2.7 gives 2.
	ASSERT_TRUE(run("b = mn.addBackgroundBitmapNew('planet', nil, 1, 1, 2.7, 1)"));
	EXPECT_EQ(Starfield_bitmap_instances[1].div_x, 2);
	ASSERT_TRUE(run("c = mn.addBackgroundBitmapNew('planet')"));

	// The rows depend on their order. Removing b, the second of three, leaves its place in the
	// list, so the count stays 3, b stays valid and a second removal succeeds too. The next bitmap
	// added takes that place: index 2 then reads scale 3 and the count is still 3.
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
	    {"#mn.BackgroundBitmaps", "3"},
	    {"mn.BackgroundBitmaps[3]:isValid()", "true"},
	    {"mn.BackgroundBitmaps[4]:isValid()", "false"},
	    {"mn.BackgroundBitmaps[0]:isValid()", "false"},
	    {"mn.removeBackgroundElement(b)", "true"},
	    {"#mn.BackgroundBitmaps", "3"},
	    {"mn.removeBackgroundElement(b)", "true"},
	    {"b:isValid()", "true"},
	    {"mn.addBackgroundBitmapNew('planet', nil, 3, 3).ScaleX", "3"},
	    {"mn.BackgroundBitmaps[2].ScaleX", "3"},
	    {"#mn.BackgroundBitmaps", "3"},
	    {"mn.addSunBitmapNew('sun1', nil, 2, 2):isValid()", "true"},
	    {"#mn.BackgroundSuns", "1"},
	    {"mn.BackgroundSuns[1]:isValid()", "true"},
	    {"mn.addSunBitmap('planet'):isValid()", "false"},
	    {"mn.addBackgroundBitmapNew('nothing'):isValid()", "false"},
	    {"mn.addBackgroundBitmapNew(string.rep('p', 40)):isValid()", "false"},
	    {"mn.removeBackgroundElement(mn.BackgroundSuns[9])", "false"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}
	EXPECT_EQ(reported("Background bitmap planet not found!"), 1) << "a bitmap is not a sun";
	EXPECT_EQ(reported("Background bitmap nothing not found!"), 1);
	// The name of 40 characters is refused for its length, with a different error from the one for
	// an unknown name.
	EXPECT_EQ(reported("is too long"), 1);
}

} // namespace
