// The lab's background read from mission files in a temporary game folder: only the background
// section is read, bad values are clamped and a broken file falls back to no background.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cmdline/cmdline.h"
#include "graphics/light.h"
#include "lab/renderer/lab_renderer.h"
#include "mission/mission_fixture.h"
#include "nebula/neb.h"
#include "starfield/starfield.h"
#include "text_mutation.h"

namespace {

using missiontest::MissionTest;

// Wraps a background section in the least a mission needs around it: a header, an empty objects
// section and the closing "#End". The argument must start with its own section tag. A newline is
// added after it, so "#End" begins a line of its own even when the argument has no final newline.
std::string background_mission(const std::string& background)
{
	return "#Mission Info\n$Version: 23.1\n$Name: Lab\n+Flags: 0\n\n#Objects\n\n" + background + "\n#End\n";
}

// Gives each test a temporary mission folder from the base class and puts back the globals that
// loading a background or a test itself changes.
class LabBackgroundTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		saved_extra_warn_ = Cmdline_extra_warn;
		saved_mode_ = gr_screen.mode;
	}
	void TearDown() override
	{
		Cmdline_extra_warn = saved_extra_warn_;
		gr_screen.mode = saved_mode_;
		// Needed even though use() clears the recorder itself: when a read throws, the last line
		// of use() is skipped and the recorder still points at this fixture's warning list.
		os::dialogs::set_warning_recorder(nullptr);
		// The star count is global and outlives the renderer. The first test expects 0 right after
		// making one, so no count may leak out of a test.
		Num_stars = 0;
		MissionTest::TearDown();
	}

	// Reads the background as the selector does, warnings recorded.
	void use(LabRenderer& renderer, const std::string& name)
	{
		os::dialogs::set_warning_recorder(&warnings);
		test::ScopedPlayerMode player;
		renderer.useBackground(name);
		os::dialogs::set_warning_recorder(nullptr);
	}

	bool saved_extra_warn_ = false;
	GraphicsAPI saved_mode_ = GraphicsAPI::Stub;
};

TEST_F(LabBackgroundTest, StarsAreCappedAndAZeroAmbientIsTheDefaultGrey)
{
	// 5000 is above the cap, so 2000 is expected below. The ambient value 0 stands for "not given"
	// and yields 0x78, or 120 of 255, in each colour channel.
	put("stars.vt2", background_mission("#Background bitmaps\n$Num stars: 5000\n$Ambient light level: 0\n"));
	LabRenderer renderer;
	EXPECT_EQ(renderer.currentMissionBackground, "None");
	EXPECT_EQ(Num_stars, 0);

	// The light values are only kept by a screen that draws.
	gr_screen.mode = GraphicsAPI::OpenGL;
	use(renderer, "stars");
	// The drawing mode is pretended only for this one read; the later reads run with the mode the
	// test started in.
	gr_screen.mode = saved_mode_;
	EXPECT_EQ(renderer.currentMissionBackground, "stars");
	EXPECT_EQ(Num_stars, 2000);
	for (int i = 0; i < 3; ++i) {
		EXPECT_FLOAT_EQ(gr_light_ambient[i], 0x78 / 255.0f) << i;
	}

	put("few.vt2", background_mission("#Background bitmaps\n$Num stars: -40\n$Ambient light level: 0\n"));
	use(renderer, "few");
	EXPECT_EQ(Num_stars, 0) << "a negative count is no stars";

	// "None" is the selector's name for no background, not a file: the stars go and motion debris
	// is switched off.
	use(renderer, "None");
	EXPECT_EQ(Num_stars, 0);
	EXPECT_TRUE(Motion_debris_override);
}

TEST_F(LabBackgroundTest, UnknownNebulaNamesWarnOnlyWithExtraWarnings)
{
	put("neb.vt2", background_mission("#Background bitmaps\n$Num stars: 10\n$Ambient light level: 0\n"
	                                  "+Nebula: Nowhere\n+Color: Plaid\n"));
	LabRenderer renderer;
	const struct {
		bool extra;
		int expected;
	} cases[] = {{false, 0}, {true, 1}};
	for (const auto& c : cases) {
		Cmdline_extra_warn = c.extra;
		// The list grows over reads, so it is emptied to count this case's warnings alone: none
		// without the extra warnings, one per unknown name with them.
		warnings.clear();
		use(renderer, "neb");
		EXPECT_EQ(warnings_containing("Unknown nebula Nowhere!"), c.expected) << c.extra;
		EXPECT_EQ(warnings_containing("Unknown nebula color Plaid!"), c.expected) << c.extra;
		// The unknown name selects no nebula whether or not it was reported.
		EXPECT_EQ(Nebula_index, -1);
	}
}

TEST_F(LabBackgroundTest, ABrokenOrMissingFileFallsBackToNoBackground)
{
	// "$Ambient light level:" is required after the star count.
	put("broken.vt2", background_mission("#Background bitmaps\n$Num stars: 10\n\n\n\n\n\n\n\n+Neb2: x\n"));
	LabRenderer renderer;
	use(renderer, "broken");
	EXPECT_EQ(renderer.currentMissionBackground, "None");
	EXPECT_EQ(Num_stars, 0);
	EXPECT_TRUE(log_contains("Lab: unable to read the background of broken.vt2"));

	// No file of this name was put in the folder, so this covers a failed open where the read
	// above covers a failed parse.
	use(renderer, "absent");
	EXPECT_EQ(renderer.currentMissionBackground, "None");
}

TEST_F(LabBackgroundTest, FuzzedMissionBackgroundsNeverEndTheProgram)
{
	// The unmutated text already holds out-of-range values, such as 300 and -5 in the fog colour,
	// so clamping is exercised even in rounds where the mutation hits something else.
	const std::string valid = background_mission(
	    "$Skybox Model: sky.qmf\n+Skybox Flags: 4\n$Lighting Profile: none\n"
	    "#Background bitmaps\n$Num stars: 500\n$Ambient light level: 1234567\n"
	    "+Neb2: neb2tex\n+Neb2Color: ( 300 -5 128 )\n+Neb2Flags: 3\n+Nebula: Nebula01\n+Color: Red\n+Pitch: 10\n"
	    "$Sun: SunBitmap\n+Angles: 0 0 0\n+Scale: 1\n$Starbitmap: Planet\n+Angles: 1 1 1\n+ScaleX: 1\n+ScaleY: 1\n"
	    "$Environment Map: env\n");
	static const char* const pieces[] = {"#Background bitmaps", "$Num stars:", "+Neb2Color:", "$Sun:", "(", ")",
	                                     "\"",  "99999999999", "%s%n", "+Nebula:", "$Bitmap List:", "\n"};
	// The fixed seed gives the same random numbers on each run, so a failing round can be
	// reproduced.
	std::mt19937 rng(97);
	// One renderer serves all 60 rounds: whatever a broken read leaves behind is carried into the
	// next, as it would be in a running lab.
	LabRenderer renderer;
	for (int i = 0; i < 60; ++i) {
		put("fuzz.vt2", test::mutate_text(valid, rng, pieces));
		try {
			use(renderer, "fuzz");
		} catch (const os::dialogs::DialogException&) {
			// A report of the engine's own stops this read; the next one starts afresh.
		}
		warnings.clear();
		EXPECT_GE(Num_stars, 0);
		EXPECT_LE(Num_stars, 2000);
		for (int c : Neb2_fog_color) {
			EXPECT_GE(c, 0);
			EXPECT_LE(c, 255);
		}
		// A length below the buffer size means the terminator still fits, however long a name the
		// mutation made.
		EXPECT_LT(strlen(Neb2_texture_name), sizeof(Neb2_texture_name));
	}
}

} // namespace
