// The sound layer on a real device: the library's file backend mixes into a WAV file that the
// test reads back.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "gamesnd/gamesnd.h"
#include "math/vecmat.h"
#include "sound/ds.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"
#include "sound/wave_levels.h"
#include "test_util.h"

namespace {

// Builds a 3D sound with a single file entry. The test places it 40 units away, between min and
// max.
game_snd tone_sound(const char* file)
{
	game_snd gs;
	gs.name = file;
	gs.min = 10;
	gs.max = 500;
	gs.flags = SND_FLAG_3D;
	gs.sound_entries.emplace_back();
	strcpy(gs.sound_entries[0].filename, file);
	gs.enhanced_sound_data = EnhancedSoundData(SND_ENHANCED_PRIORITY_MUST_PLAY, 8);
	return gs;
}

} // namespace

TEST(SoundWaveOutput, ASoundLeftOfTheListenerIsLouderInTheLeftChannel)
{
	test::TempConfigFolder out;
	const auto wav = out.path() / "mix.wav";
	sound_test::send_output_to_wave_file(out.path() / "alsoft.conf", wav);
	{
		// The fixture lives only in this block, so it is destroyed before the WAV file is read
		// back.
		const sound_test::ScopedSoundFiles files({{"tone.wav", sound_test::tone(22050)}});
		ASSERT_TRUE(snd_is_inited());
		const matrix facing_ahead = vmd_identity_matrix;
		const vec3d at_origin = vmd_zero_vector;
		snd_update_listener(&at_origin, &at_origin, &facing_ahead);
		game_snd gs = tone_sound("tone.wav");
		// With the identity orientation the listener's right is +x, so a negative x is to the
		// left.
		const vec3d left{{{-40.0f, 0.0f, 0.0f}}};
		const sound_handle h = snd_play_3d(&gs, &left, &at_origin);
		ASSERT_TRUE(h.isValid());
		// The backend mixes in real time: the second-long tone is written while it plays.
		const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		// The time limit keeps a sound that never ends from hanging the test.
		while (snd_is_playing(h) && std::chrono::steady_clock::now() < give_up) {
			snd_do_frame();
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
	}
	const sound_test::wave_levels levels = sound_test::read_wave_levels(wav, 0.1);
	ASSERT_FALSE(levels.left.empty()) << "the backend wrote " << wav;
	double left = 0.0;
	double right = 0.0;
	// Levels are summed over the whole file. Silent stretches add nothing to either side, so the
	// start and end of the tone need not be located.
	for (size_t i = 0; i < levels.left.size(); ++i) {
		left += levels.left[i];
		right += levels.right[i];
	}
	// The floor keeps near silence, such as 1 against 0, from passing on the ratio below alone.
	EXPECT_GT(left, 100.0) << "the tone was mixed";
	EXPECT_GT(left, 2.0 * right);
}
