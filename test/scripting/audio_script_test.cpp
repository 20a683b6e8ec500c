// The Audio library and the sound handles from a script's side, over the null sound device with a
// small sound table of the test's own.

#include "sound/sound_fixture.h"

#include <gtest/gtest.h>

#include "gamesnd/gamesnd.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "scripting/scripting.h"
#include "sound/audiostr.h"
#include "sound/ds.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using sound_test::ScopedSoundFiles;

// Drives the Audio library by running short Lua snippets and comparing their results as text.
// SetUp puts generated tones and a small sound table in place, parses the table and then starts a
// fresh Lua session. Tests act through run() and str(), read script errors through reported(), and
// look at the sound tables or stream slots directly where the script's view is not enough. Lua
// globals such as s or m carry handles from one snippet to the next within a test.
class AudioScriptTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// "long.wav" lasts a second, "short.wav" a tenth of one.
		const std::string table = "#Game Sounds Start\n"
		                          "$Name: 0 long.wav, 0, 1.0, 0\n$Name: 1 long.wav, 0, 1.0, 0\n"
		                          "$Name: 2 long.wav, 0, 1.0, 0\n$Name: 3 long.wav, 0, 1.0, 0\n"
		                          "$Name: 4 short.wav, 0, 1.0, 0\n$Name: 5 long.wav, 0, 0.5, 0\n"
		                          "$Name: Ranged\n+Filename: short.wav\n+Preload: no\n+Volume: 1.0\n"
		                          "#Game Sounds End\n"
		                          "#Interface Sounds Start\n$Name: 0 short.wav, 0, 1.0, 0\n"
		                          "#Interface Sounds End\n";
		// The tones are sized by samples: 22050 make one second and 2205 a tenth. The files have
		// to be in place before the table that names them is parsed.
		files = std::make_unique<ScopedSoundFiles>(std::vector<std::pair<std::string, std::vector<uint8_t>>>{
		    {"long.wav", sound_test::tone(22050)},
		    {"short.wav", sound_test::tone(2205)},
		    {"music.wav", sound_test::tone(22050)},
		    {"tables/sounds.tbl", std::vector<uint8_t>(table.begin(), table.end())}});
		gamesnd_parse_soundstbl(true);
		gamesnd_parse_soundstbl(false);
		// Drops the Lua state left by an earlier test, so that its globals cannot leak into this
		// one.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
	}
	void TearDown() override
	{
		// The script state goes first, while the sounds its handles refer to still exist and
		// errors can still be recorded. The files go last, after streams, sounds and tables have
		// been closed.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		audiostream_close_all(false);
		snd_stop_all();
		gamesnd_close();
		files.reset();
	}

	// Returns whether the snippet ran. A library call that reports an error can still count as
	// run, so tests check reported() separately.
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	// Evaluates a Lua expression and gives its tostring() text, so booleans, numbers and nil
	// compare alike. The expression really runs each time: str("s:stop()") stops the sound.
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts the recorded errors that contain the text; one error counts once, however often the
	// text occurs in it.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	std::unique_ptr<ScopedSoundFiles> files;
	std::vector<std::string> errors;
};

} // namespace

TEST_F(AudioScriptTest, EntriesAreFoundByTheirNamesNeverByPosition)
{
	ASSERT_TRUE(gamesnd_game_sound_valid(gamesnd_get_by_name("Ranged")));
	// The parsed entry is given a range so that the script's single DefaultVolume has to pick one
	// end; the case below expects the upper one, 0.8.
	Snds[gamesnd_get_by_name("Ranged").value].volume_range = util::UniformFloatRange(0.4f, 0.8f);

	struct Case {
		const char* expr;
		const char* want;
	};
	// Numbers and strings both work as names: 5, '5' and 5.7 reach the same entry, and letter case
	// is ignored. An unknown name gives an invalid handle, whose queries answer -1 or an empty
	// string. The long decimals are float values printed as doubles, such as 0.8 as
	// 0.80000001192093.
	for (const Case& c : {
	         Case{"ad.getSoundentry(5):getFilename()", "long.wav"},
	         Case{"ad.getSoundentry('5').DefaultVolume", "0.5"},
	         Case{"ad.getSoundentry(5.7):getFilename()", "long.wav"},
	         Case{"ad.getSoundentry('ranged').DefaultVolume", "0.80000001192093"},
	         Case{"ad.getSoundentry(5000):isValid()", "false"},
	         Case{"ad.getSoundentry('nothing'):isValid()", "false"},
	         Case{"ad.getSoundentry(4):getDuration()", "0.10000000149012"},
	         Case{"ad.getSoundentry(4):tryLoad()", "true"},
	         Case{"ad.getSoundentry(5000):getDuration()", "-1"},
	         Case{"ad.getSoundentry(5000):getFilename()", ""},
	     }) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}

	ASSERT_TRUE(run("e = ad.getSoundentry(5); e.DefaultVolume = 1.5"));
	EXPECT_EQ(str("e.DefaultVolume"), "1") << "the volume is kept within 0 to 1";
	EXPECT_FLOAT_EQ(Snds[5].volume_range.min(), 1.0f) << "the table entry itself now has a fixed volume";

	// Writing to the read-only property reports an error but does not stop the script, so run()
	// still succeeds.
	ASSERT_TRUE(run("ad.MasterVoiceVolume = 0.1"));
	EXPECT_EQ(reported("This property is read-only!"), 1);
	EXPECT_NE(str("ad.MasterVoiceVolume"), "0.1");
}

TEST_F(AudioScriptTest, GameAndInterfaceSoundsByNumber)
{
	struct Case {
		const char* expr;
		const char* want;
		int errors;
	};
	// A game sound of -1 is quietly refused, while an unknown number is reported. Volume, panning
	// and priority out of range do not stop a sound from playing. The interface table has only
	// entry 0, so 3 is an error.
	for (const Case& c : {
	         Case{"ad.playGameSound(-1)", "false", 0},
	         Case{"ad.playGameSound(5, -3, 250, 7)", "true", 0},
	         Case{"ad.playGameSound(5000)", "false", 1},
	         Case{"ad.playInterfaceSound(0)", "true", 0},
	         Case{"ad.playInterfaceSoundByName('0')", "true", 0},
	         Case{"ad.playInterfaceSound(3)", "false", 1},
	         Case{"ad.playInterfaceSoundByName('none')", "false", 1},
	     }) {
		errors.clear();
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
		EXPECT_EQ(static_cast<int>(errors.size()), c.errors) << c.expr;
	}
	// Works because the unknown name is the last case: errors is cleared before each one, so only
	// its messages are left.
	EXPECT_EQ(reported("Invalid sound name none in playInterfaceSoundByName()"), 1);
}

TEST_F(AudioScriptTest, InstancesAnswerWhileTheirChannelHoldsThem)
{
	// Uses the one-second sound so that the instance is still alive through the checks below; the
	// short one could finish in between.
	ASSERT_TRUE(run("s = ad.playSound(ad.getSoundentry(5))"));
	ASSERT_EQ(str("s:isValid()"), "true");
	EXPECT_EQ(str("s.Pitch"), "1000") << "normal pitch";
	// Pitch is held between 100 and 100000: 50 becomes 100 and 500000 becomes 100000. The last
	// step restores normal pitch for the rest of the test.
	for (const auto& [set, want] : std::vector<std::pair<std::string, std::string>>{
	         {"2000", "2000"}, {"50", "100"}, {"500000", "100000"}, {"1000", "1000"}}) {
		ASSERT_TRUE(run("s.Pitch = " + set));
		EXPECT_EQ(str("s.Pitch"), want) << set;
	}
	// Position 0 is refused as well, so only values above 0 and within the sound's one second are
	// accepted.
	EXPECT_EQ(str("s:setPosition(0)"), "false");
	EXPECT_EQ(str("s:setPosition(1.5)"), "false") << "past the end of the sound";
	EXPECT_EQ(str("s:setPosition(0.5)"), "true");
	EXPECT_EQ(str("s:rewind(30)"), "true") << "the position stays where it is";
	EXPECT_EQ(str("s:setVolume(3)"), "true");
	EXPECT_EQ(str("s:setPanning(-2)"), "true");

	EXPECT_EQ(str("s:pause()"), "true");
	EXPECT_EQ(str("s:pause()"), "false") << "paused already";
	EXPECT_EQ(str("s:isValid()"), "true") << "a paused instance keeps its channel";
	EXPECT_EQ(str("s:resume()"), "true");
	EXPECT_EQ(str("s:resume()"), "false");

	EXPECT_EQ(str("s:stop()"), "true");
	// Once stopped, the Lua handle still exists but its calls return false, Pitch reads 0 and the
	// remaining time reads -1.
	for (const char* expr : {"s:isValid()", "s:isSoundValid()", "s:setVolume(0.5)", "s:isPlaying()", "s:stop()"}) {
		EXPECT_EQ(str(expr), "false") << expr;
	}
	EXPECT_EQ(str("s.Pitch"), "0");
	EXPECT_EQ(str("s:getRemainingTime()"), "-1");
	EXPECT_TRUE(errors.empty()) << "an ended instance is no script error";
}

TEST_F(AudioScriptTest, AFinishedSoundsHandleIsInvalid)
{
	ASSERT_TRUE(run("s = ad.play3DSound(ad.getSoundentry(4))"));
	ASSERT_EQ(str("s:isValid()"), "true");
	EXPECT_EQ(str("s:updatePosition(ba.createVector(1, 2, 3))"), "true");
	// The sound ends by the passing of time, so the test polls. The limit of ten seconds turns a
	// sound that never ends into a failed check instead of a hang, and the steady clock is not
	// affected by changes to the system time.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (str("s:isValid()") == "true" && std::chrono::steady_clock::now() < deadline) {
		std::this_thread::yield();
	}
	EXPECT_EQ(str("s:isValid()"), "false") << "the tenth of a second has long passed";
	EXPECT_EQ(str("s:updatePosition(ba.createVector(1, 2, 3))"), "false");
}

TEST_F(AudioScriptTest, LooseSoundFiles)
{
	ASSERT_TRUE(run("f = ad.loadSoundfile('long.wav')"));
	EXPECT_EQ(str("f.Filename"), "long.wav");
	EXPECT_EQ(str("f.Duration"), "1");

	// A negative volume is reported and yields an invalid sound handle, not a nil, so the script
	// can still call methods on it.
	ASSERT_TRUE(run("bad = f:play(-1)"));
	EXPECT_EQ(reported("Invalid volume value of -1.000000 specified!"), 1);
	EXPECT_EQ(str("bad:isSoundValid()"), "false");

	ASSERT_TRUE(run("s = f:play(0.5)"));
	// The two checks differ: isSoundValid() asks about the playing sound, while isValid() also
	// wants a table entry. Seeking depends on the latter and fails here.
	EXPECT_EQ(str("s:isSoundValid()"), "true");
	EXPECT_EQ(str("s:isValid()"), "false") << "a sound of a loose file has no table entry";
	for (const char* expr : {"s:setPosition(0.5)", "s:rewind(0.1)", "s:skip(0.1)"}) {
		EXPECT_EQ(str(expr), "false") << expr;
	}
	ASSERT_TRUE(run("s:stop()"));

	EXPECT_EQ(str("f:unload()"), "true");
	// The first unload clears the handle, so a second has nothing to release; the duration and the
	// name then read as for an invalid file.
	EXPECT_EQ(str("f:unload()"), "false");
	EXPECT_EQ(str("f.Duration"), "-1");
	EXPECT_EQ(str("f.Filename"), "");

	// A name longer than the sound layer's file name field is refused, not cut or fatal.
	ASSERT_TRUE(run("long = ad.loadSoundfile(('x'):rep(40) .. '.wav')"));
	EXPECT_EQ(str("long:isValid()"), "false");
	EXPECT_EQ(reported("is too long"), 1);
	EXPECT_EQ(str("ad.loadSoundfile('missing.wav'):isValid()"), "false");
}

TEST_F(AudioScriptTest, StreamsAndMusic)
{
	// MOUSE_LEFT_BUTTON is a constant of another kind; its value, 4, is no stream type, and the
	// message gives that number.
	ASSERT_TRUE(run("bad = ad.openAudioStream('m', MOUSE_LEFT_BUTTON)"));
	EXPECT_EQ(reported("Invalid audio stream type 4."), 1);
	EXPECT_EQ(str("bad:isValid()"), "false");

	ASSERT_TRUE(run("st = ad.openAudioStream('music.wav', AUDIOSTREAM_VOICE)"));
	ASSERT_EQ(str("st:isValid()"), "true");
	EXPECT_EQ(str("st:getDuration()"), "1");
	EXPECT_EQ(str("st:play(5)"), "true") << "a volume past 1 is clamped";
	EXPECT_EQ(str("st:isPlaying()"), "true");
	EXPECT_EQ(str("st:pause()"), "true");
	EXPECT_EQ(str("st:isPlaying()"), "false");
	EXPECT_EQ(str("st:unpause()"), "true");
	EXPECT_EQ(str("st:setVolume(-2)"), "true");
	EXPECT_EQ(str("st:stop()"), "true");
	EXPECT_EQ(str("st:close(false)"), "true");
	EXPECT_EQ(str("st:close()"), "false") << "the handle was cleared";
	// select('#', ...) counts the returned values. It tells an empty result, 0, from a returned
	// nil, which would count as 1.
	EXPECT_EQ(str("select('#', st:getDuration())"), "0") << "no value at all";

	// Menu music at the music volume, looping; slots outside the table are left alone.
	ASSERT_TRUE(run("m = ad.playMusic('music.wav', 0.1)"));
	// playMusic returns a plain slot number, which lets the test query the stream layer directly.
	const int slot = std::stoi(str("m"));
	ASSERT_GE(slot, 0);
	EXPECT_EQ(audiostream_is_playing(slot), 1);
	// Here -1 is not an ignored slot: it pauses the music that is playing. Slot 30 below is just
	// past the last of the thirty, 0 to 29, and changes nothing.
	ASSERT_TRUE(run("ad.pauseMusic(-1, true)"));
	EXPECT_EQ(audiostream_is_paused(slot), 1);
	ASSERT_TRUE(run("ad.pauseMusic(30, false)"));
	EXPECT_EQ(audiostream_is_paused(slot), 1);
	ASSERT_TRUE(run("ad.pauseMusic(m, false)"));
	EXPECT_EQ(audiostream_is_playing(slot), 1);
	ASSERT_TRUE(run("ad.stopMusic(40, false, 'credits')"));
	ASSERT_TRUE(run("ad.stopMusic(m, false, 'CREDITS')"));
	EXPECT_EQ(audiostream_is_playing(slot), 1) << "a music type leaves the slot alone";
	// An unknown type is reported, and the slot keeps playing until the call without a type stops
	// it.
	ASSERT_TRUE(run("ad.stopMusic(m, false, 'radio')"));
	EXPECT_EQ(reported("Invalid music type (radio) passed to stopMusic"), 1);
	ASSERT_TRUE(run("ad.stopMusic(m)"));
	EXPECT_EQ(audiostream_is_playing(slot), 0);

	// Thirty slots in all.
	ASSERT_TRUE(run("opened = {} for i = 1, 30 do "
	                "opened[i] = ad.openAudioStream('music.wav', AUDIOSTREAM_MENUMUSIC) end"));
	// Getting all thirty also shows that the stream and the music used above gave their slots
	// back.
	EXPECT_EQ(str("opened[30]:isValid()"), "true");
	const std::string log = sound_test::logged_text([&] {
		// The sound layer's own category, as a player's filter file switches it on.
		const int filter_state = Outwnd_no_filter_file;
		Outwnd_no_filter_file = OUTWND_FILTER_FILE_READ;
		outwnd_print("Sound", "");
		outwnd_set_filter_enabled("Sound", true);
		outwnd_clear_log_history();
		// An EXPECT here lets the lines that restore the filter run even on failure; an ASSERT
		// would leave the lambda early.
		EXPECT_TRUE(run("extra = ad.openAudioStream('music.wav', AUDIOSTREAM_MENUMUSIC)"));
		outwnd_set_filter_enabled("Sound", false);
		Outwnd_no_filter_file = filter_state;
	});
	EXPECT_NE(log.find("SOUND => No more audio streams available!"), std::string::npos) << log;
	EXPECT_EQ(str("extra:isValid()"), "false");
}
