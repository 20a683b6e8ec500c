// The full nebula: its poof table, the fog colour from a pattern's palette, fog queries, poof
// control from missions and scripts, and the poof field around the eye.

#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "nebula/neb.h"
#include "nebula/neb_internal.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "test_util.h"

namespace {

// Microseconds, since FakeClock registers the source with 1000000 ticks per second. The start
// value of 10000000 is 10 s.
uint64 Fake_counter = 0;
uint64 fake_counter()
{
	return Fake_counter;
}

// Game time moved by hand, one frame at a time.
class FakeClock {
  public:
	// Replaces the counter before the timer is started again, then unpauses the timestamps so that
	// the fades, which are timed with them, can move on. The destructor puts the timer's own
	// counter back.
	FakeClock()
	{
		Fake_counter = 10000000;
		timer_set_counter_source(fake_counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		timer_start_frame();
	}
	~FakeClock()
	{
		timer_close();
		timer_set_counter_source(nullptr, 0);
		timer_init();
	}
	void advance(uint64 ms)
	{
		Fake_counter += ms * 1000;
		timer_start_frame();
	}
};

// Counts warnings and not occurrences: a message that holds the text twice counts once. Checking
// for exactly 1 therefore also catches a problem that is reported twice.
int count_matching(const std::vector<std::string>& warnings, const std::string& text)
{
	return static_cast<int>(std::count_if(warnings.begin(), warnings.end(),
	                                      [&](const std::string& w) { return w.find(text) != std::string::npos; }));
}

// Gives a test an empty image folder and an eye at the origin, and records the warnings. The
// nebula lives in globals, so TearDown() empties them to keep one test's poofs and flags out of
// the next.
class NebulaTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		os::dialogs::set_warning_recorder(&warnings);
		saved_detail_ = Detail.nebula_detail;
		saved_eye_ = Eye_position;
		Eye_position = vmd_zero_vector;
		Eye_matrix = vmd_identity_matrix;
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		Detail.nebula_detail = saved_detail_;
		Eye_position = saved_eye_;
		The_mission.flags.remove(Mission::Mission_Flags::Fullneb);
		Poof_info.clear();
		// A poof holds an index into Poof_info, so the two lists have to be emptied together.
		Neb2_poofs.clear();
		Neb2_poof_flags.clear();
		Poof_accum.clear();
		Neb2_bitmap_filenames.clear();
	}
	// Writes small grey images without a rescan. Call it before tables(), which does the rescan,
	// or the reader reports these bitmaps as not found.
	void poof_bitmaps(std::initializer_list<const char*> names)
	{
		for (const char* name : names) {
			images.write(std::string("data/effects/") + name + ".png",
			             imgtest::png(imgtest::image::solid(4, 4, 0x808080ffu)));
		}
	}
	// neb2_init() reads the base table first and the modular one after it, so modular entries can
	// change types that already exist.
	void tables(const std::string& base, const std::string& modular = "")
	{
		images.write_text("data/tables/nebula.tbl", base);
		if (!modular.empty()) {
			images.write_text("data/tables/more-neb.tbm", modular);
		}
		images.rescan();
		neb2_init();
	}
	// An unknown name fails the test but still yields entry 0, so the caller gets a valid
	// reference. The table must hold at least one type for that.
	const poof_info& poof(const char* name)
	{
		const int i = neb2_get_poof_index(name);
		EXPECT_GE(i, 0) << name;
		return Poof_info[static_cast<size_t>(std::max(i, 0))];
	}

	bmtest::ImageFolder images;
	std::vector<std::string> warnings;
	int saved_detail_ = 0;
	vec3d saved_eye_ = vmd_zero_vector;
};

TEST_F(NebulaTest, TableReadsPatternsPoofsAndReportsFileAndLine)
{
	poof_bitmaps({"neb01", "puff", "wisp"});
	tables("+Nebula: neb01\n"
	       "+Nebula: missing\n"
	       "#end\n"
	       "+Poof: puff\n"
	       "$Name: Wisp\n"
	       "$Bitmap: wisp\n"
	       "$Scale: 50\n"
	       "$Density: 0\n"
	       "$Alignment: vertical\n"
	       "$View Distance: -5\n"
	       "$Alpha: 0.5\n"
	       "$Name: Odd\n"
	       "+nocreate\n"
	       "$Bitmap: nothere\n"
	       "$Alignment: sideways\n"
	       "$Name: Thick\n"
	       "$Bitmap: puff\n"
	       "$Density: 1\n"
	       "$View Distance: 100\n"
	       "$Name: Zero\n"
	       "$Bitmap: puff\n"
	       "$View Distance: 0\n"
	       "#end\n",
	       "$Name: wisp\n"
	       "$Scale: 80\n"
	       "$Name: Ghost\n"
	       "+nocreate\n"
	       "$Bitmap: puff\n"
	       "$Name: Later\n"
	       "$Bitmap: puff\n"
	       "#end\n");

	// Patterns whose bitmap is not found are dropped, so of the two names one stays.
	ASSERT_EQ(Neb2_bitmap_filenames.size(), 1u);
	EXPECT_EQ(Neb2_bitmap_filenames[0], "neb01");
	// puff, Wisp, Odd, Thick and Zero come from the base table and Later from the modular one.
	// "Odd" stays although its bitmap is missing, because a bad value costs that value and not the
	// entry.
	ASSERT_EQ(Poof_info.size(), 6u);
	EXPECT_STREQ(Poof_info[0].name, "puff");
	EXPECT_STREQ(Poof_info[0].bitmap_filename, "puff");
	// The short "+Poof:" form names the type after its bitmap and gives it a view distance of 250,
	// while a "$Name:" entry without a valid distance keeps 360, as Wisp shows below.
	EXPECT_FLOAT_EQ(Poof_info[0].view_dist, 250.0f);

	const poof_info& wisp = poof("Wisp");
	EXPECT_FLOAT_EQ(wisp.scale.next(), 80.0f) << "the modular table changes the existing type";
	// The table gives a spacing d and the type stores 1 / d^3 poofs per cubic metre. The 0 in the
	// table is refused, so the default spacing of 150 stays, about 3e-7.
	EXPECT_NEAR(wisp.density, 1.0f / (150.0f * 150.0f * 150.0f), 1e-12f);
	EXPECT_FLOAT_EQ(wisp.alignment.xyz.y, 1.0f);
	EXPECT_FLOAT_EQ(wisp.view_dist, 360.0f);
	EXPECT_FLOAT_EQ(wisp.alpha.next(), 0.5f);
	EXPECT_FLOAT_EQ(poof("Odd").alignment.xyz.y, 0.0f);
	EXPECT_FLOAT_EQ(poof("Zero").view_dist, 0.0f);
	EXPECT_LT(neb2_get_poof_index("Ghost"), 0) << "+nocreate in a modular table makes nothing new";
	EXPECT_GE(neb2_get_poof_index("Later"), 0);
	// One bit for a type: 6 types need 6 / 8 + 1 = 1 byte. The extra byte covers a remainder, and
	// with an exact multiple of 8 it is spare.
	EXPECT_EQ(Neb2_poof_flags.size(), Poof_info.size() / 8 + 1);

	// The lines are counted from 1 in the base table text above, so inserting a line there shifts
	// the numbers after it. "Thick" has a poof per cubic metre and sees 100 m, a sphere of about
	// 4.2 million cubic metres, far over the limit of 100,000.
	const struct {
		const char* text;
		int line;
	} expected[] = {
	    {"Nebula bitmap missing was not found!, skipping!", 2},
	    {"Poof Wisp must have a density greater than 0.", 8},
	    {"Poof Wisp must have a positive view distance.", 10},
	    {"+nocreate flag used for nebula poof in non-modular table", 13},
	    {"Bitmap defined for nebula poof Odd was not found!", 14},
	    {"Unrecognized alignment type 'sideways' for nebula poof Odd", 15},
	    {"Poof Thick will have over 100,000 poofs on the field at once", 19},
	};
	for (const auto& e : expected) {
		SCOPED_TRACE(e.text);
		EXPECT_EQ(count_matching(warnings, e.text), 1);
		EXPECT_EQ(count_matching(warnings, "nebula.tbl(line " + std::to_string(e.line) + ")"), 1);
	}
	EXPECT_EQ(count_matching(warnings, "Zero will have over"), 0) << "a view distance of 0 is accepted";
}

TEST_F(NebulaTest, ParseErrorKeepsWhatWasRead)
{
	poof_bitmaps({"puff"});
	bmtest::LogCapture log;
	log.run([&] {
		// The first "#end" closes an empty list of patterns. The unknown key after "First" ends
		// the reading: the error is logged and not thrown to the caller, the finished entry stays
		// and "Second" is not reached.
		tables("#end\n"
		       "$Name: First\n"
		       "$Bitmap: puff\n"
		       "$Bogus: 1\n"
		       "$Name: Second\n"
		       "$Bitmap: puff\n"
		       "#end\n");
	});
	ASSERT_EQ(Poof_info.size(), 1u);
	EXPECT_STREQ(Poof_info[0].name, "First");
	EXPECT_TRUE(log.logged("TABLES: Unable to parse 'nebula.tbl'!"));
}

TEST_F(NebulaTest, FogColourIsTheAverageOfThePatternPalette)
{
	imgtest::bytes palette(768, 0);
	const uint8_t entries[][3] = {{200, 100, 0}, {100, 50, 10}, {51, 0, 255}};
	for (size_t i = 0; i < 3; ++i) {
		// Starts at byte 30, which puts the three colours into palette entries 10 to 12. The rest
		// is black, also entries 0 to 3, which the pixels use, so the expected colour can come
		// only from the palette and not from the picture.
		std::copy(entries[i], entries[i] + 3, palette.begin() + static_cast<long>(i * 3 + 30));
	}
	images.write("data/effects/pattern.pcx", imgtest::pcx(2, 2, {0, 1, 2, 3}, palette));
	images.write("data/effects/black.pcx", imgtest::pcx(2, 2, {0, 0, 0, 0}, imgtest::bytes(768, 0)));
	images.rescan();

	// Black entries do not count in the average: red is (200 + 100 + 51) / 3 = 117, green 150 / 3
	// = 50 and blue 265 / 3 = 88 after cutting off the fraction. A palette with nothing but black
	// gives black, and a pattern that cannot be loaded gives the fixed default.
	const struct {
		const char* name;
		int rgb[3];
	} cases[] = {
	    {"pattern", {117, 50, 88}},
	    {"black", {0, 0, 0}},
	    {"nosuchpattern", {30, 52, 157}},
	    {"", {30, 52, 157}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// Starts at -1, a value no colour has, so a result that was not written shows up.
		int color[3] = {-1, -1, -1};
		neb2_generate_fog_color(c.name, color);
		EXPECT_EQ(color[0], c.rgb[0]);
		EXPECT_EQ(color[1], c.rgb[1]);
		EXPECT_EQ(color[2], c.rgb[2]);
	}

	// The mission's pattern gives the fog unless the mission set its own colour.
	poof_bitmaps({"puff"});
	tables("#end\n$Name: Puff\n$Bitmap: puff\n#end\n");
	The_mission.flags.set(Mission::Mission_Flags::Fullneb);
	strcpy_s(Neb2_texture_name, "pattern");
	Neb2_fog_color[0] = Neb2_fog_color[1] = Neb2_fog_color[2] = 9;
	// With true the mission's own colour of 9 stays. With false the colour is worked out again
	// from the pattern in Neb2_texture_name.
	neb2_post_level_init(true);
	EXPECT_EQ(Neb2_fog_color[0], 9);
	neb2_post_level_init(false);
	ubyte r = 0, g = 0, b = 0;
	neb2_get_fog_color(&r, &g, &b);
	EXPECT_EQ(r, 117);
	EXPECT_EQ(g, 50);
	EXPECT_EQ(b, 88);
	EXPECT_EQ(Neb2_render_mode, 2);
	EXPECT_GE(Poof_info[0].bitmap.first_frame, 0) << "poof bitmaps load at level start";
	// Closing the level releases the poof bitmaps, which leaves a negative first_frame, and also
	// takes the full nebula flag off the mission.
	neb2_level_close();
	EXPECT_LT(Poof_info[0].bitmap.first_frame, 0);
	EXPECT_FALSE(The_mission.flags[Mission::Mission_Flags::Fullneb]);
}

TEST_F(NebulaTest, PoofIndicesFromMissionsAndScriptsAreRangeChecked)
{
	poof_bitmaps({"puff"});
	tables("#end\n$Name: A\n$Bitmap: puff\n$Name: B\n$Bitmap: puff\n#end\n");
	// "b" finds type "B", so the names ignore case. An unknown name is passed over and does not
	// stop the others.
	neb2_set_poof_bits({"b", "nosuch"});
	EXPECT_FALSE(poof_is_used(0));
	EXPECT_TRUE(poof_is_used(1));

	const std::vector<uint8_t> before(Neb2_poof_flags.begin(), Neb2_poof_flags.end());
	// With two types the flags take one byte. Index 2 is the first unused bit inside that byte, 8
	// the first bit past it, and the last value is what an index of -1 turns into as size_t.
	for (const size_t bad : {size_t{2}, size_t{8}, size_t{4000}, static_cast<size_t>(-1)}) {
		SCOPED_TRACE(bad);
		warnings.clear();
		neb2_toggle_poof(bad, true);
		neb2_fade_poof(bad, 100, true);
		EXPECT_FALSE(poof_is_used(bad));
		// One warning from the toggle and one from the fade. poof_is_used() answers false without
		// a warning.
		EXPECT_EQ(count_matching(warnings, "out of range"), 2);
	}
	// Compares whole bytes, so a bit set in the unused part of the last byte would be noticed too.
	EXPECT_EQ(std::vector<uint8_t>(Neb2_poof_flags.begin(), Neb2_poof_flags.end()), before);
	test::run_console_command("neb2_select 7 1");
	EXPECT_EQ(std::vector<uint8_t>(Neb2_poof_flags.begin(), Neb2_poof_flags.end()), before);
	test::run_console_command("neb2_select 0 1");
	EXPECT_TRUE(poof_is_used(0));
}

TEST_F(NebulaTest, FogQueriesFollowTheMissionDistances)
{
	Neb2_fog.near_distance = 100.0f;
	Neb2_fog.visibility_1000m = 0.01f;
	float fnear = 0.0f, fdensity = 0.0f;
	// The density is what is left after one metre: 0.01 to the power 1/1000, about 0.9954. Raised
	// to 1000 it gives the mission's 0.01 again.
	neb2_get_adjusted_fog_values(&fnear, &fdensity);
	EXPECT_FLOAT_EQ(fnear, 100.0f);
	EXPECT_NEAR(std::pow(fdensity, 1000.0f), 0.01f, 1e-4f);

	nNf_near = fnear;
	nNf_density = fdensity;
	const vec3d inside = {{{0.0f, 0.0f, 50.0f}}};
	const vec3d far = {{{0.0f, 0.0f, 1100.0f}}};
	EXPECT_FLOAT_EQ(neb2_get_fog_visibility(&inside, 1.0f), 1.0f) << "clamped nearer than the near distance";
	// The fog counts from the near distance: 1100 - 100 = 1000 m leave 0.01. A multiplier of 2
	// halves the exponent, which leaves the square root of that, 0.1.
	EXPECT_NEAR(neb2_get_fog_visibility(&far, 1.0f), 0.01f, 1e-4f);
	EXPECT_NEAR(neb2_get_fog_visibility(&far, 2.0f), 0.1f, 1e-3f);

	The_mission.flags.set(Mission::Mission_Flags::Fullneb);
	// In a full nebula the alpha is multiplied by the visibility, 0.5 * 0.01 = 0.005. Without the
	// mission flag it comes back unchanged.
	EXPECT_NEAR(nebula_handle_alpha(0.5f, &far, 1.0f), 0.005f, 1e-4f);
	The_mission.flags.remove(Mission::Mission_Flags::Fullneb);
	EXPECT_FLOAT_EQ(nebula_handle_alpha(0.5f, &far, 1.0f), 0.5f);

	// Two shells: 0 up to magic, alpha at inner, 0 again at outer.
	const struct {
		float d;
		float alpha;
	} shells[] = {{5.0f, 0.0f}, {10.0f, 0.0f}, {30.0f, 0.4f}, {50.0f, 0.8f}, {150.0f, 0.4f}, {250.0f, 0.0f}, {300.0f, 0.0f}};
	for (const auto& s : shells) {
		SCOPED_TRACE(s.d);
		const vec3d v = {{{s.d, 0.0f, 0.0f}}};
		// Between the radii the alpha is linear: at 30 it is (30 - 10) / (50 - 10) = 0.5 of 0.8,
		// and at 150 half of the way from 50 to 250 has gone, which gives 0.4 again.
		EXPECT_NEAR(neb2_get_alpha_2shell(0.8f, 50.0f, 250.0f, 10.0f, &v), s.alpha, 1e-5f);
	}
}

TEST_F(NebulaTest, PoofFieldIsGeneratedAroundTheEyeAndRemovedBehindIt)
{
	poof_bitmaps({"puff"});
	tables("#end\n"
	       "$Name: Near\n$Bitmap: puff\n$Density: 60\n$View Distance: 200\n"
	       "$Name: Far\n$Bitmap: puff\n$Density: 120\n$View Distance: 400\n"
	       "#end\n");
	Detail.nebula_detail = 4;
	neb2_set_poof_bits({"Near", "Far"});
	neb2_poof_setup();
	// 40 is a fifth of 200, the shorter of the two view distances.
	EXPECT_FLOAT_EQ(Poof_dist_threshold, 40.0f);
	const double dn = 1.0 / (60.0 * 60.0 * 60.0), df = 1.0 / (120.0 * 120.0 * 120.0);
	// The squared densities are divided by the square of their sum. "Near" is 8 times as dense as
	// "Far", which gives (64 + 1) / 81, about 0.80. A single type would give 1.
	EXPECT_NEAR(Poof_density_multiplier, (dn * dn + df * df) / ((dn + df) * (dn + df)), 1e-5);

	// A last position this far off shares no space with the surroundings of the eye, so the whole
	// field counts as new and is filled.
	Poof_last_gen_pos = {{{999999.0f, 999999.0f, 999999.0f}}};
	upkeep_poofs();
	ASSERT_FALSE(Neb2_poofs.empty());
	for (const auto& p : Neb2_poofs) {
		// Poofs may lie up to 1.2 times their view distance away, here 240 m and 480 m.
		EXPECT_LE(vm_vec_mag(&p.pt), 1.2f * Poof_info[p.poof_info_index].view_dist + 1e-3f);
	}
	const size_t first = Neb2_poofs.size();

	// The eye moves away: what is out of reach goes; only newly entered space is filled.
	Poof_last_gen_pos = Eye_position;
	Eye_position = {{{0.0f, 0.0f, 5000.0f}}};
	upkeep_poofs();
	for (const auto& p : Neb2_poofs) {
		EXPECT_LE(vm_vec_dist(&p.pt, &Eye_position), 1.2f * Poof_info[p.poof_info_index].view_dist + 1e-3f);
	}
	// The move of 5000 m is longer than both ranges, so the old poofs all go and a full new field
	// is made. Positions are random, hence the loose bound of a quarter.
	EXPECT_GT(Neb2_poofs.size(), first / 4);

	// Without any poof bit the setup keeps its values and upkeep only removes.
	neb2_set_poof_bits({});
	neb2_poof_setup();
	EXPECT_FLOAT_EQ(Poof_dist_threshold, 40.0f);
	Poof_last_gen_pos = {{{999999.0f, 999999.0f, 999999.0f}}};
	upkeep_poofs();
	// The eye stands still and the poofs are within reach, but their types are switched off, and
	// that alone removes them.
	EXPECT_TRUE(Neb2_poofs.empty());
}

TEST_F(NebulaTest, FadesTurnPoofTypesOnAndOff)
{
	poof_bitmaps({"puff"});
	tables("#end\n$Name: A\n$Bitmap: puff\n#end\n");
	FakeClock clock;
	clock.advance(1000);
	// A duration of 0 is allowed. At the first update no time has passed, so the multiplier is 0,
	// and the fade ends at the next update with a later time.
	neb2_fade_poof(0, 0, true);
	neb2_calc_poof_fades();
	EXPECT_TRUE(poof_is_used(0)) << "a fade-in makes the type used at its first frame";
	EXPECT_FLOAT_EQ(Poof_info[0].fade_multiplier, 0.0f);
	clock.advance(2);
	neb2_calc_poof_fades();
	EXPECT_EQ(Poof_info[0].fade_duration, -1);
	// -1 in both fields means that no fade is running.
	EXPECT_FLOAT_EQ(Poof_info[0].fade_multiplier, -1.0f);

	neb2_fade_poof(0, 100, false);
	neb2_calc_poof_fades();
	EXPECT_TRUE(poof_is_used(0));
	clock.advance(50);
	neb2_calc_poof_fades();
	// Half of the 100 ms is over, so half is left. The tolerance of 0.02 allows for 2 ms of timer
	// rounding. The type stays used until the fade is over, at 110 ms in the next step.
	EXPECT_NEAR(Poof_info[0].fade_multiplier, 0.5f, 0.02f);
	clock.advance(60);
	neb2_calc_poof_fades();
	EXPECT_FALSE(poof_is_used(0)) << "a finished fade-out clears the type";
	EXPECT_EQ(Poof_info[0].fade_duration, -1);
}

TEST_F(NebulaTest, MalformedTablesNeverCrashTheReader)
{
	poof_bitmaps({"puff"});
	const std::string valid = "#end\n$Name: A\n$Bitmap: puff\n$Scale: ( 10 20 )\n$Density: 50\n"
	                          "$Alignment: vertical\n$Rotation: 5\n$View Distance: 300\n$Alpha: 0.4\n"
	                          "+Poof: puff\n#end\n";
	const char alphabet[] = "$+#:() 0123456789-.\nabdeEnN";
	// A fixed seed repeats the same 150 texts in each run, and a failing check prints its text, so
	// a failure can be reproduced.
	std::mt19937 rng(99);
	// Both switches are global to the program, so they are put back after the loop. The checks
	// inside are EXPECTs, which do not leave the test early.
	running_unittests = false;
	Cmdline_noparseerrors = 1;
	for (int round = 0; round < 150; ++round) {
		std::string text = valid;
		const int edits = 1 + static_cast<int>(rng() % 6);
		// Stops once the text is empty, because the modulo by its size would then divide by zero.
		// An erase that reaches past the end is cut short by std::string.
		for (int e = 0; e < edits && !text.empty(); ++e) {
			const size_t at = rng() % text.size();
			switch (rng() % 3) {
			case 0: text.erase(at, 1 + rng() % 6); break;
			case 1: text.insert(at, 1, alphabet[rng() % (sizeof(alphabet) - 1)]); break;
			default: text[at] = alphabet[rng() % (sizeof(alphabet) - 1)]; break;
			}
		}
		tables(text);
		for (const poof_info& p : Poof_info) {
			// Whatever was kept must be usable for the field: 0 is a valid view distance, a
			// negative one is not.
			EXPECT_GE(p.view_dist, 0.0f) << text;
			EXPECT_GE(p.density, 0.0f) << text;
		}
		EXPECT_EQ(Neb2_poof_flags.size(), Poof_info.size() / 8 + 1);
	}
	running_unittests = true;
	Cmdline_noparseerrors = 0;
}

TEST_F(NebulaTest, DrawingKeepsTheFieldOnlyInAFullNebulaMission)
{
	poof_bitmaps({"puff"});
	tables("#end\n$Name: Puff\n$Bitmap: puff\n#end\n");
	neb2_set_poof_bits({"Puff"});
	Eye_position = {{{10.0f, 20.0f, 30.0f}}};
	// Outside a nebula mission the render mode stays 0 and drawing makes no poofs, even with a
	// type switched on.
	neb2_post_level_init(false);
	EXPECT_EQ(Neb2_render_mode, 0) << "not a nebula mission";
	neb2_render_poofs();
	EXPECT_TRUE(Neb2_poofs.empty());

	The_mission.flags.set(Mission::Mission_Flags::Fullneb);
	neb2_post_level_init(false);
	EXPECT_EQ(Neb2_render_mode, 2);
	neb2_render_poofs();
	EXPECT_FALSE(Neb2_poofs.empty());
	// Drawing generates the field and notes where the eye was. The next draw compares the eye with
	// this position, so at an unmoved eye nothing is added.
	EXPECT_FLOAT_EQ(Poof_last_gen_pos.xyz.z, 30.0f);
	const size_t count = Neb2_poofs.size();
	neb2_render_poofs();
	EXPECT_EQ(Neb2_poofs.size(), count) << "no new generation before the eye moves";

	neb2_toggle_poof_finalize();
	EXPECT_TRUE(Neb2_poofs.empty());
	// Finalizing a toggle empties the field and moves the last position out of reach, so that the
	// next draw fills the field again with the types now switched on.
	EXPECT_FLOAT_EQ(Poof_last_gen_pos.xyz.x, 999999.0f);
	neb2_level_close();
}

TEST_F(NebulaTest, FogCullingSkipsOnlyHiddenObjectsOnceSwitchedOn)
{
	Neb2_fog.near_distance = 0.0f;
	Neb2_fog.visibility_1000m = 0.001f; // 3 % left after 508 m, 5 % after 434 m
	object obj;
	// A radius of 0 leaves the depth as the only distance that counts.
	obj.radius = 0.0f;
	obj.type = OBJ_SHIP;
	EXPECT_FALSE(neb2_skip_render(&obj, 5000.0f)) << "off by default";
	EXPECT_NE(test::run_console_command("neb_skip").find("Using neb object skipping!"), std::string::npos);
	// Ships, asteroids and props are hidden at 3 % visibility, weapons already at 5 %. At 450 m
	// about 4.5 % is left, which hides a weapon where a ship would still be drawn. Debris is not
	// culled at any visibility tested.
	const struct {
		int type;
		float depth;
		bool skipped;
	} cases[] = {
	    {OBJ_SHIP, 400.0f, false},    {OBJ_SHIP, 600.0f, true},     {OBJ_ASTEROID, 600.0f, true},
	    {OBJ_PROP, 600.0f, true},     {OBJ_WEAPON, 400.0f, false},  {OBJ_WEAPON, 450.0f, true},
	    {OBJ_DEBRIS, 5000.0f, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.type * 10000 + static_cast<int>(c.depth));
		obj.type = c.type;
		EXPECT_EQ(neb2_skip_render(&obj, c.depth), c.skipped);
	}
	// The command flips a global switch, so the second call also restores the default for the
	// tests that follow.
	EXPECT_NE(test::run_console_command("neb_skip").find("Not using neb object skipping!"), std::string::npos);
	EXPECT_EQ(neb_skip_opt, 0);
}

} // namespace
