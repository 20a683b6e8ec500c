// The star table (background bitmaps, suns with flares, motion debris sets) and the measured sun
// discs that soften sun shadows.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "starfield/starfield.h"

namespace {

// Feeds small tables and images made on the spot to the star code, then reads its global lists and
// the recorded warnings. StarTableTest covers parsing, and BackgroundTest builds on it to place
// suns and bitmaps in a mission. SunDiscTest loads single sun images and follows the measured disc
// fraction into the tangent used for shadow softness. The star lists and settings are global, so
// the fixtures put settings back and close or reset the star state after each test.
bool has_warning(const std::vector<std::string>& warnings, const std::string& text)
{
	return std::any_of(warnings.begin(), warnings.end(),
	                   [&](const std::string& w) { return w.find(text) != std::string::npos; });
}

class StarTableTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_env_ = Cmdline_env;
		Cmdline_env = 0;
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		Cmdline_env = saved_env_;
		// The debris test changes both switches, and they would otherwise carry over into the next
		// test.
		Motion_debris_enabled = true;
		Motion_debris_override = false;
		stars_close();
	}
	// Writes the main table and, if given, one modular table that is parsed on top of it. The
	// rescan has to come before stars_init, or the new files would not be found.
	void tables(const std::string& base, const std::string& modular = "")
	{
		images.write_text("data/tables/stars.tbl", base);
		if (!modular.empty()) {
			images.write_text("data/tables/more-str.tbm", modular);
		}
		images.rescan();
		stars_init();
	}

	bmtest::ImageFolder images;
	std::vector<std::string> warnings;
	int saved_env_ = 0;
};

TEST_F(StarTableTest, EntriesRepeatsAndFlares)
{
	// The base table holds the odd cases on purpose: a bitmap listed as both kinds, a size over
	// the limit, a gap between flare textures 1 and 3, a flare count that does not match the
	// glows, and a debris set with an empty name. The modular table then repeats one bitmap and
	// one sun.
	tables("#Background Bitmaps\n"
	       "$Bitmap: planet01\n"
	       "$BitmapX: planet01\n"
	       "$BitmapX: nebula02\n"
	       "#end\n"
	       "#Stars\n"
	       "$Sun: sunwhite\n"
	       "$Sunglow: sunglow\n"
	       "$SunRGBI: 1.0 0.9 0.8 2.0\n"
	       "$SunAngularSize: 120\n"
	       "$Flare:\n"
	       "+FlareCount: 7\n"
	       "$FlareTexture1: flare01\n"
	       "$FlareTexture3: flare03\n"
	       "$FlareGlow1:\n+FlareTexture: 0\n+FlarePos: 0.5\n+FlareScale: 1.5\n"
	       "$FlareGlow2:\n+FlareTexture: 2\n+FlarePos: 1.0\n+FlareScale: 0.5\n"
	       "$Sun: sunred\n"
	       "$Sunglow: sunglow\n"
	       "$SunRGBI: 1 0 0 1\n"
	       "$SunAngularSize: derived\n"
	       "$NoGlare:\n"
	       "#end\n"
	       "#Motion Debris\n"
	       "$Motion Debris Name: Default\n+Bitmap: d1\n+Bitmap: d2\n+Bitmap: d3\n+Bitmap: d4\n"
	       "$Motion Debris Name: Broken\n+Bitmap: d1\n+Bitmap:\n+Bitmap: d3\n+Bitmap: d4\n"
	       "#end\n",
	       "#Background Bitmaps\n"
	       "$BitmapX: nebula02\n"
	       "#end\n"
	       "#Stars\n"
	       "$Sun: SUNRED\n"
	       "$Sunglow: otherglow\n"
	       "$SunRGBI: 0 0 1 3\n"
	       "#end\n");

	// Five listings in the two tables give two entries, since a repeated name adds nothing.
	ASSERT_EQ(Starfield_bitmaps.size(), 2u);
	EXPECT_EQ(Starfield_bitmaps[0].xparent, 0) << "the first kind listed stays";
	EXPECT_TRUE(has_warning(warnings, "Starfield bitmap 'planet01' already listed as a xparent bitmap"));
	EXPECT_FALSE(has_warning(warnings, "'nebula02' listed more than once")) << "modular repeats are silent";

	ASSERT_EQ(Sun_bitmaps.size(), 2u);
	const starfield_bitmap& white = Sun_bitmaps[static_cast<size_t>(stars_find_sun("SunWhite"))];
	EXPECT_EQ(white.angular_size, SUN_ANGULAR_SIZE_MAX);
	EXPECT_TRUE(has_warning(warnings, "$SunAngularSize: for sun 'sunwhite' must be <= 90"));
	EXPECT_EQ(white.flare, 1);
	// Textures 1 and 3 land in slots 0 and 2. The count is of textures listed, not of the highest
	// slot used, so a loop that stops at the count would miss flare03.
	EXPECT_EQ(white.n_flare_bitmaps, 2);
	EXPECT_STREQ(white.flare_bitmaps[1].filename, "");
	EXPECT_STREQ(white.flare_bitmaps[2].filename, "flare03");
	EXPECT_EQ(white.n_flares, 2) << "the glows listed count, not +FlareCount:";
	// +FlareTexture: counts from zero, so 2 means $FlareTexture3:.
	EXPECT_EQ(white.flare_infos[1].tex_num, 2);
	EXPECT_EQ(white.glare, 1);
	EXPECT_EQ(white.xparent, 1);

	const starfield_bitmap& red = Sun_bitmaps[static_cast<size_t>(stars_find_sun("sunred"))];
	EXPECT_STREQ(red.glow_filename, "otherglow") << "a modular table replaces the whole sun";
	EXPECT_FLOAT_EQ(red.i, 3.0f);
	// The base table gave this sun $NoGlare:, but the modular entry does not repeat it, so glare
	// is back to its default of 1.
	EXPECT_EQ(red.glare, 1);
	EXPECT_EQ(red.angular_size, SUN_ANGULAR_SIZE_UNSPECIFIED);

	// The table spells it "Default"; names are matched without regard to case.
	EXPECT_GE(get_motion_debris_by_name("default"), 0);
	// One of its four +Bitmap: lines is empty, which leaves three, and a set that is not full is
	// removed whole.
	EXPECT_LT(get_motion_debris_by_name("Broken"), 0);
	EXPECT_TRUE(has_warning(warnings, "Not enough bitmaps defined for motion debris 'Broken'. Removing!"));
	EXPECT_TRUE(has_warning(warnings, "Motion debris 'Nebula' not found in stars.tbl"));
	EXPECT_EQ(stars_find_bitmap(nullptr), -1);
}

TEST_F(StarTableTest, DeprecatedDebrisListsAndNegativeSizes)
{
	tables("#Stars\n"
	       "$Sun: dim\n$Sunglow: g\n$SunRGBI: 1 1 1 1\n$SunAngularSize: -5\n"
	       "#end\n"
	       "#Motion Debris\n"
	       "$Debris: a1\n$Debris: a2\n$Debris: a3\n$Debris: a4\n$Debris: a5\n"
	       "$DebrisNeb: n1\n$DebrisNeb: n2\n"
	       "#end\n");
	// Unlike 120 degrees, which is brought down to the limit, a negative size is dropped and the
	// sun counts as having none.
	EXPECT_EQ(Sun_bitmaps[0].angular_size, SUN_ANGULAR_SIZE_UNSPECIFIED);
	EXPECT_TRUE(has_warning(warnings, "must be >= 0 (got -5.000000); ignoring it."));
	const int def = get_motion_debris_by_name("Default");
	ASSERT_GE(def, 0);
	// Slots 0 to 3 hold a1 to a4; the fifth name is refused with a warning and the set stays
	// usable.
	EXPECT_STREQ(Motion_debris_info[static_cast<size_t>(def)].bitmaps[3].name, "a4");
	EXPECT_TRUE(has_warning(warnings, "Could not load normal motion debris 'a5'; maximum of 4 exceeded."));
	EXPECT_LT(get_motion_debris_by_name("Nebula"), 0);
	EXPECT_TRUE(has_warning(warnings, "Not enough bitmaps defined for motion debris 'Nebula'. Skipping!"));
}

TEST_F(StarTableTest, UnknownKeysAreSkippedAndParsingEnds)
{
	// The unknown key and the loose text stand between two sections of the same name. Both
	// sections must be read, which shows that parsing goes on after the junk.
	tables("#Background Bitmaps\n$Bitmap: one\n#end\n"
	       "$Nonsense: 4\n"
	       "just text\n"
	       "#Background Bitmaps\n$Bitmap: two\n#end\n");
	EXPECT_EQ(Starfield_bitmaps.size(), 2u);
}

TEST_F(StarTableTest, MotionDebrisChoice)
{
	// Choosing a set loads its bitmaps, so unlike in the parsing tests the images must exist.
	for (const char* name : {"d1", "d2", "d3", "d4"}) {
		images.write("data/effects/" + std::string(name) + ".png", imgtest::png(imgtest::image::solid(4, 4, 0xffffffff)));
	}
	tables("#Motion Debris\n"
	       "$Motion Debris Name: Default\n+Bitmap: d1\n+Bitmap: d2\n+Bitmap: d3\n+Bitmap: d4\n"
	       "#end\n");
	stars_load_debris(false);
	ASSERT_NE(Motion_debris_ptr, nullptr);
	EXPECT_GE(Motion_debris_ptr[0].bm, 0);
	EXPECT_EQ(Motion_debris_ptr[0].nframes, 1);

	// The pointer is kept so that the next call can be shown to leave the choice as it was, even
	// when it asks for a set that does not exist.
	motion_debris_bitmaps* const chosen = Motion_debris_ptr;
	Motion_debris_enabled = false;
	stars_load_debris(false, "Missing");
	EXPECT_EQ(Motion_debris_ptr, chosen) << "with the option off nothing changes";

	Motion_debris_enabled = true;
	stars_load_debris(true);
	// The table has no "Nebula" set. The full nebula request does not fall back to "Default": the
	// pointer is cleared and the override is set.
	EXPECT_EQ(Motion_debris_ptr, nullptr);
	EXPECT_TRUE(Motion_debris_override);
	EXPECT_TRUE(has_warning(warnings, "Motion debris 'nebula' not found in stars.tbl!"));
}

// A square bitmap with a bright disc of the given diameter in its middle.
imgtest::image disc_image(int size, int diameter, uint32_t rgba)
{
	// The background is opaque black, so only the disc adds brightness. Distances are taken from
	// pixel centres, hence the added half: with size 256 and diameter 64, the middle row is lit
	// from x 96 to 159, which is 64 pixels or a quarter of the width.
	imgtest::image img = imgtest::image::solid(size, size, 0x000000ff);
	const float c = static_cast<float>(size) / 2.0f;
	for (int y = 0; y < size; ++y) {
		for (int x = 0; x < size; ++x) {
			const float dx = static_cast<float>(x) + 0.5f - c;
			const float dy = static_cast<float>(y) + 0.5f - c;
			if (std::sqrt(dx * dx + dy * dy) <= static_cast<float>(diameter) / 2.0f) {
				uint8_t* p = img.at(x, y);
				// The colour is packed with red in the top byte and alpha in the lowest, and is
				// written out in that order.
				p[0] = static_cast<uint8_t>(rgba >> 24);
				p[1] = static_cast<uint8_t>(rgba >> 16);
				p[2] = static_cast<uint8_t>(rgba >> 8);
				p[3] = static_cast<uint8_t>(rgba);
			}
		}
	}
	return img;
}

// Shadow quality is raised to Medium because a sun is measured only when shadows are on. The
// override is set back to -1, which means that there is none; 0 would be a real size.
class SunDiscTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_quality_ = Shadow_quality;
		Shadow_quality = ShadowQuality::Medium;
	}
	void TearDown() override
	{
		Shadow_quality = saved_quality_;
		Sun_angular_size_override = -1.0f;
	}
	// Writes the image under the given name, loads it as a sun that has no size of its own and
	// returns the entry with its disc fraction filled in.
	starfield_bitmap sun(const std::string& name, const imgtest::image& img)
	{
		images.put("data/effects/" + name + ".png", imgtest::png(img));
		starfield_bitmap sbm;
		starfield_bitmap_entry_init(&sbm);
		strcpy_s(sbm.filename, name.c_str());
		EXPECT_TRUE(sun_bitmap_load(&sbm, false));
		return sbm;
	}

	bmtest::ImageFolder images;
	ShadowQuality saved_quality_ = ShadowQuality::Disabled;
};

TEST_F(SunDiscTest, MeasuredDiscsGiveTheLightItsSourceRadius)
{
	const starfield_bitmap bright = sun("bright", disc_image(256, 64, 0xffffffff));
	EXPECT_NEAR(bright.disc_fraction, 0.25f, 0.01f);
	// 0.003125 is the fraction 0.25 times 0.0125.
	EXPECT_NEAR(sun_angular_radius_tangent(&bright, 1.0f, -1.0f), 0.003125f, 0.0002f);
	// Grown in proportion, a scale of 100 would give 0.3125. The limit is half of 1.5 degrees,
	// since the result is for a radius: tan(0.75 degrees) is about 0.0131.
	EXPECT_NEAR(sun_angular_radius_tangent(&bright, 100.0f, -1.0f), std::tan(0.75f * 3.14159265f / 180.0f), 1e-6f)
	    << "capped at 1.5 degrees";

	const starfield_bitmap black = sun("black", imgtest::image::solid(32, 32, 0x000000ff));
	EXPECT_EQ(black.disc_fraction, 0.0f);
	EXPECT_EQ(sun_angular_radius_tangent(&black, 1.0f, -1.0f), 0.0f) << "hard shadows";

	// The colour is white but alpha is zero, so brightness has to be weighted by alpha to give no
	// disc.
	const starfield_bitmap clear = sun("clear", imgtest::image::solid(32, 32, 0xffffff00));
	EXPECT_EQ(clear.disc_fraction, 0.0f) << "fully transparent";
}

TEST_F(SunDiscTest, ExplicitSizesWinAndSkipTheMeasurement)
{
	images.put("data/effects/sized.png", imgtest::png(disc_image(64, 32, 0xffffffff)));
	starfield_bitmap sized;
	starfield_bitmap_entry_init(&sized);
	strcpy_s(sized.filename, "sized");
	sized.angular_size = 2.0f;
	ASSERT_TRUE(sun_bitmap_load(&sized, false));
	EXPECT_EQ(sized.disc_fraction, 0.0f) << "never measured";
	// The table gives 2 degrees across, so the radius is 1 degree. That is more than the 1.5
	// degree limit on measured discs allows, so the limit does not touch sizes that were set by
	// hand.
	EXPECT_NEAR(sun_angular_radius_tangent(&sized, 1.0f, -1.0f), std::tan(3.14159265f / 180.0f), 1e-6f);
	EXPECT_NEAR(sun_angular_radius_tangent(&sized, 1.0f, 4.0f), std::tan(2.0f * 3.14159265f / 180.0f), 1e-6f)
	    << "the mission's size comes before the table's";
	// Zero is a valid override and gives hard shadows; only a negative value hands the choice on
	// to the mission and then the table.
	Sun_angular_size_override = 0.0f;
	EXPECT_EQ(sun_angular_radius_tangent(&sized, 1.0f, 4.0f), 0.0f) << "the lab's override comes first";

	// The same image and no size set: only the shadow setting now keeps the disc from being
	// measured.
	Shadow_quality = ShadowQuality::Disabled;
	starfield_bitmap unmeasured;
	starfield_bitmap_entry_init(&unmeasured);
	strcpy_s(unmeasured.filename, "sized");
	ASSERT_TRUE(sun_bitmap_load(&unmeasured, false));
	EXPECT_EQ(unmeasured.disc_fraction, 0.0f) << "no shadows, no measurement";

	starfield_bitmap missing;
	starfield_bitmap_entry_init(&missing);
	strcpy_s(missing.filename, "nowhere");
	EXPECT_FALSE(sun_bitmap_load(&missing, false));
}

TEST(SunDiscWeights, FractionFromWeights)
{
	EXPECT_EQ(sun_disc_fraction_from_weights({}, 4, 4), 0.0f);
	// All 16 pixels are equally bright, yet a peak of 7 is too dim to count as a disc at all.
	EXPECT_EQ(sun_disc_fraction_from_weights(TQX_vector<ubyte>(16, 7), 4, 4), 0.0f) << "peak below 8";
	EXPECT_FLOAT_EQ(sun_disc_fraction_from_weights(TQX_vector<ubyte>(16, 200), 4, 4), 1.0f) << "capped at 1";
	TQX_vector<ubyte> weights;
	const ubyte bgra[] = {10, 200, 30, 128};
	ASSERT_TRUE(sun_disc_build_weights(bgra, 1, 1, 4, true, weights));
	// 200 is the largest of the three colour bytes and 128 is alpha: 25600 / 255 is cut to 100.
	// Without alpha the weight is the plain 200.
	EXPECT_EQ(weights[0], 200 * 128 / 255);
	ASSERT_TRUE(sun_disc_build_weights(bgra, 1, 1, 4, false, weights));
	EXPECT_EQ(weights[0], 200);
	EXPECT_FALSE(sun_disc_build_weights(bgra, 0, 1, 4, false, weights));
	// -1 says that nothing could be measured, which is not the same as 0 for an image without a
	// disc.
	EXPECT_EQ(sun_disc_measure_bitmap(-1), -1.0f);
}

} // namespace

namespace {

// Adds to the table fixture one known sun, one known bitmap and both debris sets, then resets the
// level state. The base SetUp must run first because it installs the warning recorder and turns
// environment maps off. TearDown goes the other way round: placed suns and bitmaps are cleared
// before the base class closes the star tables they refer to.
class BackgroundTest : public StarTableTest {
  protected:
	void SetUp() override
	{
		StarTableTest::SetUp();
		images.write("data/effects/sun1.png", imgtest::png(disc_image(32, 8, 0xffffffff)));
		images.write("data/effects/glow1.png", imgtest::png(imgtest::image::solid(8, 8, 0xffffffff)));
		images.write("data/effects/planet.png", imgtest::png(imgtest::image::solid(8, 8, 0x808080ff)));
		tables("#Background Bitmaps\n$Bitmap: planet\n#end\n"
		       "#Stars\n$Sun: sun1\n$Sunglow: glow1\n$SunRGBI: 1 1 1 1\n#end\n"
		       "#Motion Debris\n$Motion Debris Name: Default\n+Bitmap: a\n+Bitmap: b\n+Bitmap: c\n+Bitmap: d\n"
		       "$Motion Debris Name: Nebula\n+Bitmap: a\n+Bitmap: b\n+Bitmap: c\n+Bitmap: d\n#end\n");
		stars_pre_level_init(true);
	}
	void TearDown() override
	{
		stars_pre_level_init(true);
		StarTableTest::TearDown();
	}
	static starfield_list_entry entry(const char* name)
	{
		starfield_list_entry e;
		strcpy_s(e.filename, name);
		return e;
	}
};

TEST_F(BackgroundTest, FirstValidBackgroundFallsBackInOrder)
{
	// Backgrounds 0, 1 and 2 get an unknown, a known and an unknown sun, so only number 1 is
	// valid.
	for (const char* sun : {"nosuchsun", "sun1", "alsomissing"}) {
		stars_add_blank_background(false);
		Backgrounds.back().suns.push_back(entry(sun));
	}
	EXPECT_EQ(stars_get_first_valid_background(), 1);
	// One unknown bitmap is enough to rule out background 1, although its sun is fine.
	Backgrounds[1].bitmaps.push_back(entry("nosuchbitmap"));
	EXPECT_EQ(stars_get_first_valid_background(), 2) << "the last is taken unchecked";
	Backgrounds.clear();
	EXPECT_EQ(stars_get_first_valid_background(), -1);

	stars_add_blank_background(false);
	stars_add_blank_background(true);
	EXPECT_TRUE(Backgrounds[1].flags[Starfield::Background_Flags::Corrected_angles_in_mission_file]);
	stars_pack_backgrounds();
	EXPECT_TRUE(Backgrounds.empty()) << "the game keeps no empty background";

	// The text counts from 1 and the stored index from 0, so "2" becomes 1; "two" is no number and
	// adds nothing.
	stars_preload_background("2");
	stars_preload_background("two");
	EXPECT_EQ(Preload_background_indexes, (TQX_vector<int>{1}));
}

TEST_F(BackgroundTest, PlacedSunsReuseFreedSlotsAndBitmapsBuildTheirTriangles)
{
	const starfield_list_entry sun = entry("sun1");
	EXPECT_EQ(stars_add_sun_entry(&sun), 0);
	EXPECT_EQ(stars_add_sun_entry(&sun), 1);
	// Slot 0 is only marked free and slot 1 keeps its number, so indexes held elsewhere stay
	// valid.
	stars_mark_instance_unused(0, true);
	EXPECT_STREQ(stars_get_name_from_instance(0, true), "<none>");
	EXPECT_EQ(stars_add_sun_entry(&sun), 0) << "the freed slot is used again";
	const starfield_list_entry unknown = entry("nosuchsun");
	EXPECT_EQ(stars_add_sun_entry(&unknown), -1);
	EXPECT_TRUE(has_warning(warnings, "Trying to add a sun 'nosuchsun' that does not exist in stars.tbl!"));

	starfield_list_entry planet = entry("planet");
	planet.div_x = 4;
	planet.div_y = 8;
	const int slot = stars_add_bitmap_entry(&planet);
	ASSERT_EQ(slot, 0);
	const starfield_bitmap_instance& sbi = Starfield_bitmap_instances[0];
	// The entry asks for 4 by 8 divisions. With the limits that leaves 1 by 5 cells, each of two
	// triangles: 5 * 6 = 30 vertices.
	EXPECT_EQ(sbi.n_verts, 30) << "one column, at most five rows";
	for (int i = 0; i < sbi.n_verts; ++i) {
		EXPECT_NEAR(vm_vec_mag(&sbi.verts[i].world), 1000.0f, 0.5f);
	}

	starfield_list_entry moved;
	stars_get_data(false, 0, moved);
	// The entry gives back the 8 that was asked for, not the 5 rows that were built.
	EXPECT_EQ(moved.div_y, 8);
	moved.div_y = 1;
	stars_set_data(false, 0, moved);
	// Setting the data builds the vertices anew: one cell is 6 vertices.
	EXPECT_EQ(Starfield_bitmap_instances[0].n_verts, 6);
}

TEST_F(BackgroundTest, SunAnglesCorrectBackAndForth)
{
	angles a{0.3f, 0.2f, 1.0f};
	const angles original = a;
	stars_correct_background_sun_angles(&a);
	stars_uncorrect_background_sun_angles(&a);
	matrix m1, m2;
	vm_angles_2_matrix(&m1, &original);
	vm_angles_2_matrix(&m2, &a);
	// Different angles can stand for the same direction, so the forward vectors are compared and
	// not the angles. For unit vectors a dot product of 1 means that they point the same way.
	EXPECT_NEAR(vm_vec_dot(&m1.vec.fvec, &m2.vec.fvec), 1.0f, 1e-4f);
	// The way back also has to leave the angles in range: no negative pitch, and a heading below a
	// full turn.
	EXPECT_GE(a.p, 0.0f);
	EXPECT_LT(a.h, PI2);
}

} // namespace
