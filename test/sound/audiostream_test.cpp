/*
 * Streams are opened from in-memory sound files and checked for buffer sizes, slot limits, pause
 * rules and refilling in the background. audiostream_open returns a slot index that the other
 * calls take, or -1 when it refuses. The slots are shared by the whole process, so each test
 * closes what it opened.
 */
#include "sound/sound_fixture.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "sound/audiostr.h"
#include "sound/ds.h"
#include "test_util.h"

using sound_test::make_wav;
using sound_test::SampleFormat;
using sound_test::ScopedSoundFiles;

TEST(AudioStream, FillSizesFollowTheFormat)
{
	const ScopedSoundFiles files({{"a.wav", make_wav(44100, 2, SampleFormat::S16, 4410)},
	                              {"b.wav", make_wav(22050, 1, SampleFormat::S16, 2205)},
	                              {"c.wav", make_wav(48000, 2, SampleFormat::F32, 4800)}});
	const int saved_quality = Ds_sound_quality;
	Ds_sound_quality = 2;
	struct Case {
		const char* name;
		unsigned int bytes;
	};
	// Each size is about a quarter of a second. For a.wav, 44100 * 2 channels * 2 bytes / 4 =
	// 44100; for b.wav the quarter is 11025 and the buffer slightly larger. Float stereo needs 8
	// bytes a sample pair, or 4 where float is not supported.
	for (const Case& c : {Case{"a.wav", 44100}, Case{"b.wav", 11040}, Case{"c.wav", Ds_float_supported ? 96000u : 48000u}}) {
		const int i = audiostream_open(c.name, STREAM_TYPE_VOICE);
		ASSERT_GE(i, 0) << c.name;
		EXPECT_EQ(audiostream_buffer_size(i), c.bytes) << c.name;
		audiostream_close_file(i, false);
	}
	Ds_sound_quality = saved_quality;
}

TEST(AudioStream, SlotsNamesAndPauses)
{
	const ScopedSoundFiles files({{"music.wav", sound_test::tone(22050)}});
	std::vector<int> open;
	for (int n = 0; n < MAX_AUDIO_STREAMS; ++n) {
		open.push_back(audiostream_open("music.wav", STREAM_TYPE_MENU_MUSIC));
		ASSERT_GE(open.back(), 0);
	}
	EXPECT_EQ(audiostream_open("music.wav", STREAM_TYPE_MENU_MUSIC), -1) << "the 31st stream has no slot";
	audiostream_close_all(false);
	EXPECT_EQ(audiostream_is_paused(open[0]), -1) << "a free slot";

	{
		// A name of 32 characters is refused. The capture keeps the report raised by this expected
		// failure inside the block.
		test::ReportCapture capture;
		EXPECT_EQ(audiostream_open(std::string(32, 'm').c_str(), STREAM_TYPE_VOICE), -1);
	}
	EXPECT_EQ(audiostream_open("music", STREAM_TYPE_EFFECTS + 7), -1);

	const int i = audiostream_open("music.ogg", STREAM_TYPE_VOICE); // found through the extension list
	ASSERT_GE(i, 0);
	audiostream_play(i, -1.0f, 1);
	EXPECT_EQ(audiostream_is_playing(i), 1);
	// The argument true marks the pause as a script's, and only an unpause with the same mark
	// lifts it.
	audiostream_pause_all(true);
	EXPECT_EQ(audiostream_is_paused(i), 1);
	audiostream_unpause_all(false);
	EXPECT_EQ(audiostream_is_paused(i), 1) << "a script's pause outlasts the shell's unpause";
	audiostream_unpause_all(true);
	EXPECT_EQ(audiostream_is_playing(i), 1);
	audiostream_close_file(i, false);
}

// The refill timer and game-thread calls on one stream; run under ThreadSanitizer this checks
// that both sides take the slot's lock.
TEST(AudioStream, TimerRefillsWhileTheGameThreadSteers)
{
	// Four seconds is many times the quarter-second buffer, so plenty is left to queue after
	// playback starts.
	const ScopedSoundFiles files({{"long.wav", make_wav(22050, 1, SampleFormat::S16, 22050 * 4)}});
	const int i = audiostream_open("long.wav", STREAM_TYPE_EVENT_MUSIC);
	ASSERT_GE(i, 0);
	audiostream_play(i, 0.5f, 1);
	const unsigned int initial = audiostream_get_samples_committed(i);
	// The refill timer runs in real time, so the wait does too. The limit turns a timer that never
	// refills into a failed check instead of a hang.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	// Pausing and resuming at once, then setting the volume in the loop, makes calls from this
	// thread overlap with the timer's refills.
	audiostream_pause(i);
	audiostream_unpause(i);
	while (audiostream_get_samples_committed(i) <= initial && std::chrono::steady_clock::now() < deadline) {
		audiostream_set_volume(i, 0.4f);
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	EXPECT_GT(audiostream_get_samples_committed(i), initial) << "the timer queued more audio";
	audiostream_stop(i);
	EXPECT_EQ(audiostream_is_playing(i), 0);
	audiostream_close_file(i, false);
}
