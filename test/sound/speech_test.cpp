/*
 * Checks the filter that strips markup from text, then drives the speech calls through a full
 * session on top of the sound layer. The second test is one long sequence: init, refused and
 * accepted plays, stop, buffer, voices, deinit. Its order matters, as later calls work on state
 * that earlier ones left.
 */
#include "sound/sound_fixture.h"

#include <gtest/gtest.h>

#include "sound/speech.h"

TEST(Speech, MarkupIsNotSpoken)
{
	struct Case {
		const char* in;
		const char* out;
	};
	// A "$" takes the next character with it, a whole UTF-8 sequence if need be, and "$$x" goes as
	// one unit. The invalid byte 0xff is dropped without a substitute, so two spaces remain.
	const Case cases[] = {
	    {"Alpha $bBeta", "Alpha Beta"}, {"one $$xtwo", "one two"}, {"end$", "end"}, {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
	    {"$\xc3\xa9x", "x"},            {"bad \xff byte", "bad  byte"},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(vtspeech_sanitize_text(c.in), c.out) << c.in;
	}
}

TEST(Speech, SpeaksThroughTheSoundLayer)
{
	const sound_test::ScopedSoundFiles sound;
	ASSERT_TRUE(vtspeech_init());
	EXPECT_FALSE(vtspeech_play_from(SPEECH_BRIEFINGS)) << "every source starts switched off";
	EXPECT_FALSE(vtspeech_play(SPEECH_BRIEFINGS, "Not this one"));
	EXPECT_FALSE(vtspeech_play(4, "Out of range"));
	// Text that would break a command line is only text here.
	ASSERT_TRUE(vtspeech_play(-1, "Launch in 3; rm -rf / `reboot` $(halt) 'quoted'"));
	EXPECT_TRUE(vtspeech_playing());
	vtspeech_stop();
	EXPECT_FALSE(vtspeech_playing());

	vtspeech_start_buffer();
	vtspeech_stuff_buffer(std::string(4000, 'a').c_str());
	vtspeech_stuff_buffer(std::string(200, 'b').c_str()); // would reach 4096: refused
	vtspeech_stuff_buffer(" c");                          // and so is everything after it
	// The 4000 characters accepted before the refusal still play.
	EXPECT_TRUE(vtspeech_play_buffer(-1));
	EXPECT_FALSE(speech_set_voice(100000));
	EXPECT_FALSE(speech_enumerate_voices().empty());
	vtspeech_deinit();
}
