// Music handles kept in number variables, their checks and replays, and the sound arguments.

#include "ship_ops_fixture.h"

#include "cmdline/cmdline.h"

namespace shipops {
namespace {

// Exercises the formulas that open, close and play sounds, with the music handle kept as text in a
// mission variable. Slot 0 holds the number variable Handle and slot 1 the string variable Name,
// so tests can offer a right and a wrong kind of destination. The text of slot 0 afterwards shows
// what the formula stored, and the warnings show which check stopped it. TearDown closes the music
// before it deletes the variables.
class SexpSceneMusicTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		// The 7 is a marker: a failed open overwrites it with -1, while no attempt leaves it.
		sexp_add_variable("7", "Handle", SEXP_VARIABLE_NUMBER, 0);
		sexp_add_variable("x", "Name", SEXP_VARIABLE_STRING, 1);
	}
	void TearDown() override
	{
		sexp_music_close();
		// The switch is global, so a test that set it must not leave later tests without music.
		Cmdline_vantor_no_music = 0;
		sexp_variable_delete(0);
		sexp_variable_delete(1);
		ShipOpsTest::TearDown();
	}
};

TEST_F(SexpSceneMusicTest, HandleVariablesAreCheckedAndHoldTheStream)
{
	// No sound device is started here: the stream cannot open and the variable says so.
	run_warned("( play-sound-from-file \"theme.ogg\" 1 0 @Handle )");
	EXPECT_EQ(warnings_containing("could not create audio handle for 'theme.ogg'"), 1);
	EXPECT_STREQ(Sexp_variables[0].text, "-1");

	run_warned("( play-sound-from-file \"theme.ogg\" 1 0 @Name )");
	EXPECT_EQ(warnings_containing("play-sound-from-file: Variable Name must be a number variable!"), 1);
	// Writing the text directly gives the variable a number that no open call ever returned.
	strcpy_s(Sexp_variables[0].text, "42");
	run_warned("( close-sound-from-file ( true ) @Handle )");
	EXPECT_EQ(warnings_containing("In sexp_stop_music, variable Handle did not store a valid music handle!"), 1)
	    << "42 is no stream of the list";
	run_warned("( play-sound-from-file \"../../x.ogg\" )");
	EXPECT_EQ(warnings_containing("is not a plain file name"), 1);
}

TEST_F(SexpSceneMusicTest, NoMusicMakesTheHandleRoutinesDoNothing)
{
	Cmdline_vantor_no_music = 1;
	run_warned("( play-sound-from-file \"theme.ogg\" 0 0 @Handle )");
	EXPECT_EQ(warnings_containing("could not create audio handle"), 0);
	// With music off no file is opened, so only the missing index is reported. Closing stays
	// silent, although 7 is no open stream either.
	EXPECT_EQ(warnings_containing("In sexp_start_music, no music handle index available for variable Handle!"), 1);
	EXPECT_STREQ(Sexp_variables[0].text, "7") << "nothing was loaded";
	run_warned("( close-sound-from-file ( true ) @Handle )");
	EXPECT_EQ(warnings_containing("In sexp_stop_music"), 0);
}

TEST_F(SexpSceneMusicTest, ReplaysBoundTheVariableTheyReceive)
{
	// The payload is built by hand: one byte, then the variable's index. Index 1 does exist, so a
	// range check alone would let it through; its type must be checked too.
	std::vector<ubyte> forged;
	forged.push_back(1); // fade
	put_int(forged, 1);  // the string variable
	as_client(entry(OP_CLOSE_SOUND_FROM_FILE, forged));
	EXPECT_EQ(warnings_containing("invalid variable in multi_sexp_close_sound_from_file"), 1);

	const auto packet = as_host({"( play-sound-from-table 0 0 0 \"<none>\" )"});
	// An empty packet would let the replay check below pass without replaying anything.
	ASSERT_FALSE(packet.empty());
	as_client(packet);
	EXPECT_EQ(warnings_containing("multi_sexp_play_sound_from_table"), 0);
	run_warned("( play-sound-from-table 0 0 0 \"No Such Sound\" )");
	EXPECT_EQ(warnings_containing("unrecognized sound name \"No Such Sound\"!"), 1);
}

} // namespace
} // namespace shipops
