/*
 * Exercises the sound code from start-up through channel allocation, 3D volume, loading, fades and
 * reverb to received voice, on the library's null device. Most tests hold a ScopedSoundFiles, play
 * through the snd_ or ds_ calls and read the result back from the channel, the OpenAL source, the
 * log or a global. A switch that is read at start-up must be set before the fixture is
 * constructed. The volume levels, the default environment, the preset list and the timer source
 * outlast the fixture, so the tests that change them put them back at their end.
 */
#include "sound/sound_fixture.h"

#include <cmath>
#include <cstdlib>
#include <random>

#include <AL/al.h>
#include <gtest/gtest.h>

#include "cmdline/cmdline.h"
#include "gamesnd/gamesnd.h"
#include "io/timer.h"
#include "osapi/outwnd.h"
#include "render/3d.h"
#include "sound/ds.h"
#include "sound/ds_internal.h"
#include "sound/ffmpeg/FFmpegWaveFile.h"
#include "sound/openal.h"
#include "sound/rtvoice.h"
#include "sound/sound.h"
#include "test_util.h"

using sound_test::make_wav;
using sound_test::SampleFormat;
using sound_test::logged_text;
using sound_test::ScopedSoundFiles;

namespace {

// A game sound with one entry, medium priority and a limit of 8, so that playing it a few times
// does not run into the instance limit. Nothing is loaded here.
game_snd make_snd(const char* file, int min = 0, int max = 0, int flags = 0)
{
	game_snd gs;
	gs.name = file;
	gs.min = min;
	gs.max = max;
	gs.flags = flags;
	gs.sound_entries.emplace_back();
	strcpy(gs.sound_entries[0].filename, file);
	gs.enhanced_sound_data = EnhancedSoundData(SND_ENHANCED_PRIORITY_MEDIUM, 8);
	return gs;
}

// Restores a command-line switch the sound layer reads at start-up.
struct ScopedSwitch {
	int& value;
	int saved;
	ScopedSwitch(int& v, int now) : value(v), saved(v) { value = now; }
	~ScopedSwitch() { value = saved; }
};

// A mono 16-bit buffer of the given length, straight into the channel layer.
int make_buffer(int seconds = 4)
{
	const int sid = ds_create_buffer(22050, 16, 1, seconds);
	std::vector<ubyte> data(static_cast<size_t>(22050) * 2 * seconds, 0);
	EXPECT_EQ(ds_lock_data(sid, data.data(), static_cast<int>(data.size())), 0);
	return sid;
}

// Time for the fake counter in microseconds; it moves only when a test sets it.
uint64 Fake_us = 0;
uint64 fake_counter()
{
	return Fake_us;
}

} // namespace

TEST(SoundStart, LogsTheStartAndSizesTheChannelTable)
{
	std::unique_ptr<ScopedSoundFiles> files;
	const std::string log = logged_text([&] { files = std::make_unique<ScopedSoundFiles>(); });
	const size_t begin = log.find("Initializing OpenAL...\n");
	const size_t end = log.find("... OpenAL successfully initialized!\n");
	ASSERT_NE(begin, std::string::npos) << log;
	ASSERT_NE(end, std::string::npos) << log;
	EXPECT_LT(begin, end);
	EXPECT_NE(log.find("  Capture device: "), std::string::npos);
	EXPECT_TRUE(snd_is_inited());
	// The null device reports 255 mono sources; 32 stay free for streams and movies.
	EXPECT_EQ(ds_get_max_channels(), 223);
	// The first fixture must be gone before the second starts, or its destructor would close the
	// sound layer the second one uses.
	files.reset();

	// Plain rules keep the small table.
	const ScopedSwitch plain(Cmdline_no_enhanced_sound, 1);
	const ScopedSoundFiles again;
	EXPECT_EQ(ds_get_max_channels(), 32);
}

TEST(SoundStart, WithoutADeviceEveryPlayIsInvalid)
{
	// The threadsafe style starts the test binary anew for the child, where a plain fork would
	// inherit the driver list the library has already read. The fixture is told not to start sound
	// because its constructor expects a start to succeed. The child exits with 0 only if the start
	// failed, no play gave a valid handle and the layer reports itself closed.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    // A fresh process: the library reads its driver list once.
		    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
		    const ScopedSoundFiles files({{"tick.wav", sound_test::tone()}}, false);
		    const bool started = snd_init() != 0;
		    game_snd gs = make_snd("tick.wav", 0, 100);
		    const vec3d at = vmd_zero_vector;
		    const bool any = snd_play(&gs).isValid() || snd_play_3d(&gs, &at, &at).isValid() ||
		                     snd_play_looping(&gs).isValid();
		    std::exit(!started && !any && !snd_is_inited() ? 0 : 1);
	    },
	    ::testing::ExitedWithCode(0), "");
}

TEST(SoundChannels, PlainRulesLimitInstancesByVolume)
{
	const ScopedSwitch plain(Cmdline_no_enhanced_sound, 1);
	const ScopedSoundFiles files;
	const int sid = make_buffer();
	const EnhancedSoundData data;

	// The third argument, 1, allows one instance of sound 7 at a time; 0 makes a must-play
	// request. An equal volume is enough to take over: 0.5 is refused against 0.8, but a second
	// 0.8 replaces the first.
	const sound_handle first = ds_play(sid, 7, 1, &data, 0.8f, 0.0f, 0);
	ASSERT_TRUE(first.isValid());
	EXPECT_FALSE(ds_play(sid, 7, 1, &data, 0.5f, 0.0f, 0).isValid()) << "a quieter second instance is refused";
	const sound_handle louder = ds_play(sid, 7, 1, &data, 0.8f, 0.0f, 0);
	ASSERT_TRUE(louder.isValid());
	EXPECT_EQ(ds_get_channel(first), -1) << "it took the first one's channel";
	EXPECT_EQ(louder.value(), first.value() + 1) << "signatures count up";

	// At full volume an instance is no candidate, so both play.
	ds_stop_channel_all();
	const sound_handle full = ds_play(sid, 9, 1, &data, 1.0f, 0.0f, 0);
	const sound_handle second = ds_play(sid, 9, 1, &data, 0.5f, 0.0f, 0);
	EXPECT_GE(ds_get_channel(full), 0);
	EXPECT_GE(ds_get_channel(second), 0);

	// All busy: only a must-play request takes the quietest other sound, and never a loop.
	ds_stop_channel_all();
	// The loop is the quietest sound at 0.1, yet the must-play request has to pass it over and
	// take the one at 0.3. Each sound here has its own id, so the instance limit plays no part.
	const sound_handle loop = ds_play(sid, 100, 0, &data, 0.1f, 0.0f, 1);
	sound_handle quiet;
	for (int i = 1; i < ds_get_max_channels(); ++i) {
		const sound_handle h = ds_play(sid, 100 + i, 0, &data, i == 5 ? 0.3f : 0.6f, 0.0f, 0);
		ASSERT_TRUE(h.isValid());
		if (i == 5) {
			quiet = h;
		}
	}
	// Louder than everything playing, but without must-play that does not help.
	EXPECT_FALSE(ds_play(sid, 999, 1, &data, 0.9f, 0.0f, 0).isValid());
	const sound_handle must = ds_play(sid, 998, 0, &data, 0.5f, 0.0f, 0);
	ASSERT_TRUE(must.isValid());
	EXPECT_EQ(ds_get_channel(quiet), -1);
	EXPECT_GE(ds_get_channel(loop), 0) << "a loop is never replaced";
}

TEST(SoundChannels, EnhancedRulesGiveWayByPriority)
{
	const ScopedSoundFiles files;
	const int sid = make_buffer();
	struct Case {
		int victim_priority;
		int request_priority;
		float request_volume;
		bool takes;
	};
	// Against a high request a medium sound gives way and a medium-high one does not. A must-play
	// request also has to be at least as loud as its victim: 0.5 against 0.5 is enough, 0.4 is
	// not.
	const Case cases[] = {
	    {SND_ENHANCED_PRIORITY_MEDIUM, SND_ENHANCED_PRIORITY_HIGH, 0.5f, true},
	    {SND_ENHANCED_PRIORITY_MEDIUM_HIGH, SND_ENHANCED_PRIORITY_HIGH, 0.5f, false},
	    {SND_ENHANCED_PRIORITY_MEDIUM_HIGH, SND_ENHANCED_PRIORITY_MUST_PLAY, 0.5f, true},
	    {SND_ENHANCED_PRIORITY_MEDIUM_HIGH, SND_ENHANCED_PRIORITY_MUST_PLAY, 0.4f, false}, // victim is louder
	};
	for (const Case& c : cases) {
		ds_close_all_channels();
		const EnhancedSoundData victim(c.victim_priority, 1);
		for (int i = 0; i < ds_get_max_channels(); ++i) {
			ASSERT_TRUE(ds_play(sid, 1000 + i, 1, &victim, 0.5f, 0.0f, 0).isValid());
		}
		// Sound 5000 has no instance yet, so its limit of 1 cannot be the reason for a refusal.
		const EnhancedSoundData request(c.request_priority, 1);
		EXPECT_EQ(ds_play(sid, 5000, 1, &request, c.request_volume, 0.0f, 0).isValid(), c.takes)
		    << c.victim_priority << " " << c.request_priority << " " << c.request_volume;
	}
}

TEST(SoundChannels, RolloffFollowsTheDistances)
{
	const ScopedSoundFiles files;
	const int sid = make_buffer();
	const EnhancedSoundData data(SND_ENHANCED_PRIORITY_MEDIUM, 4);
	const vec3d pos = vm_vec_new(1.0f, 2.0f, 3.0f);
	const sound_handle h = ds3d_play(sid, 1, &pos, nullptr, 10.0f, 100.0f, 0, 1.0f, 1.0f, &data);
	const int channel = ds_get_channel(h);
	ASSERT_GE(channel, 0);
	const ALuint src = ds_internal::ds_channel_source(channel);
	// The checks below fail on these start values, so a query that writes nothing cannot pass.
	ALfloat rolloff = -1.0f, ref = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
	alGetSourcef(src, AL_ROLLOFF_FACTOR, &rolloff);
	alGetSourcef(src, AL_REFERENCE_DISTANCE, &ref);
	alGetSource3f(src, AL_POSITION, &x, &y, &z);
	EXPECT_FLOAT_EQ(rolloff, 2.0f);
	EXPECT_FLOAT_EQ(ref, 10.0f);
	EXPECT_FLOAT_EQ(z, -3.0f) << "the library's frame mirrors z";

	// Equal distances leave no range to fade over; a factor of 0 makes the gain independent of
	// distance.
	ds3d_update_buffer(channel, 50.0f, 50.0f, nullptr, nullptr);
	alGetSourcef(src, AL_ROLLOFF_FACTOR, &rolloff);
	EXPECT_EQ(rolloff, 0.0f);
}

TEST(SoundInterface, ThreeDVolumeFallsOffOverTheWholeRange)
{
	const ScopedSoundFiles files({{"hum.wav", sound_test::tone()}});
	// Without 3D the computed volume reaches the channel, where it can be read back.
	const ScopedSwitch flat(Cmdline_no_3d_sound, 1);
	game_snd gs = make_snd("hum.wav", 100, 1000);
	const vec3d listener = vmd_zero_vector;
	struct Case {
		float distance;
		bool force;
		float gain; // < 0: nothing plays
	};
	// Up to min the volume is full; beyond it the played volume is 1 - distance / max, so 500 of
	// 1000 gives 0.5. Past max nothing plays unless forced, and then at volume 0.
	const Case cases[] = {{50.0f, false, 1.0f}, {500.0f, false, 0.5f}, {1001.0f, false, -1.0f}, {1001.0f, true, 0.0f}};
	for (const Case& c : cases) {
		const vec3d at = vm_vec_new(c.distance, 0.0f, 0.0f);
		const sound_handle h = snd_play_3d(&gs, &at, &listener, 0.0f, nullptr, false, 1.0f, 1, nullptr, 1.0f, c.force);
		if (c.gain < 0.0f) {
			EXPECT_FALSE(h.isValid()) << c.distance;
			continue;
		}
		ASSERT_TRUE(h.isValid()) << c.distance;
		EXPECT_NEAR(ds_get_volume(ds_get_channel(h)), c.gain, 1e-5f) << c.distance;
		snd_stop(h);
	}

	// The view's estimate starts its fall-off at min; equal distances stay finite.
	View_position = vmd_zero_vector;
	float vol = -1.0f, pan = -1.0f;
	const vec3d at550 = vm_vec_new(550.0f, 0.0f, 0.0f);
	// Here the fall-off is (max - distance) / (max - min): (1000 - 550) / (1000 - 100) = 0.5.
	EXPECT_EQ(snd_get_3d_vol_and_pan(&gs, &at550, &vol, &pan), 0);
	EXPECT_FLOAT_EQ(vol, 0.5f);
	EXPECT_FLOAT_EQ(pan, 1.0f) << "straight to the right";
	// With both distances 0 the volume becomes a step: 0 at a distance of 550 and 1 at the
	// listener's own position.
	gs.min = gs.max = 0;
	EXPECT_EQ(snd_get_3d_vol_and_pan(&gs, &at550, &vol, &pan), 0);
	EXPECT_EQ(vol, 0.0f);
	const vec3d here = vmd_zero_vector;
	EXPECT_EQ(snd_get_3d_vol_and_pan(&gs, &here, &vol, &pan), 0);
	EXPECT_EQ(vol, 1.0f);
}

TEST(SoundInterface, LoadsEachFileOnceAndKeepsStereoOutOf3D)
{
	const ScopedSoundFiles files({{"mono.wav", sound_test::tone()},
	                              {"wide.wav", make_wav(22050, 2, SampleFormat::S16, 11025)}});
	game_snd flat_mono = make_snd("mono.wav");
	game_snd space_mono = make_snd("mono.wav", 0, 100, SND_FLAG_3D);
	game_snd flat_wide = make_snd("wide.wav");
	game_snd space_wide = make_snd("wide.wav", 0, 100, SND_FLAG_3D);
	// Mono data serves flat and 3D use alike, so both loads share one id. A stereo file gets a
	// separate load for 3D use, with a warning in the log.
	const sound_load_id a = snd_load(&flat_mono.sound_entries[0], &flat_mono.flags);
	const sound_load_id b = snd_load(&space_mono.sound_entries[0], &space_mono.flags);
	const sound_load_id c = snd_load(&flat_wide.sound_entries[0], &flat_wide.flags);
	std::string log;
	sound_load_id d;
	log = logged_text([&] { d = snd_load(&space_wide.sound_entries[0], &space_wide.flags); });
	EXPECT_EQ(a, b);
	EXPECT_NE(c, d);
	EXPECT_NE(log.find("Sound 'wide.wav' has more than one channel but is used as a 3D sound!"), std::string::npos)
	    << log;
	int bits = 0, rate = 0;
	snd_get_format(d, &bits, &rate);
	EXPECT_EQ(bits, 16);
	EXPECT_EQ(rate, 22050);
	EXPECT_EQ(snd_get_duration(a), 1000);

	// Unloading an inner entry: the game sound loads its file again on the next play.
	EXPECT_EQ(snd_unload(b), 1);
	Snds.push_back(flat_mono);
	snd_unload_cleanup();
	EXPECT_FALSE(Snds.back().sound_entries[0].id.isValid());
	EXPECT_TRUE(snd_play(&Snds.back()).isValid());
	EXPECT_TRUE(Snds.back().sound_entries[0].id.isValid());
	Snds.pop_back();

	game_snd missing = make_snd("nothing-here.wav");
	std::string warned = logged_text([&] { EXPECT_FALSE(snd_play(&missing).isValid()); });
	EXPECT_NE(warned.find("Failed to load one or more sounds for gamesnd nothing-here.wav!"), std::string::npos);
	EXPECT_TRUE(missing.flags & SND_FLAG_UNUSABLE);
}

// A file that opens but holds no samples is refused by name; a header's sample rate does not size
// what the load allocates.
TEST(SoundInterface, EmptyFilesAreRefusedAndHugeRatesLoadWhatTheFileHolds)
{
	const ScopedSoundFiles files({{"empty.wav", make_wav(22050, 1, SampleFormat::S16, 0)},
	                              {"fast.wav", make_wav(268435456, 1, SampleFormat::S16, 2000)}});
	game_snd empty = make_snd("empty.wav");
	sound_load_id id;
	const std::string log = logged_text([&] { id = snd_load(&empty.sound_entries[0], &empty.flags); });
	EXPECT_FALSE(id.isValid());
	EXPECT_NE(log.find("Sound 'empty.wav' holds no samples to play; it is not loaded."), std::string::npos) << log;

	game_snd fast = make_snd("fast.wav");
	logged_text([&] { id = snd_load(&fast.sound_entries[0], &fast.flags); });
	// Whether such a rate can be loaded is left open, and the check runs only if it was. 2000
	// frames at 268435456 Hz last about 0.007 ms, and even that must not be reported as a duration
	// of 0.
	if (id.isValid()) {
		EXPECT_GT(snd_get_duration(id), 0);
		snd_unload(id);
	}
}

TEST(SoundInterface, QuietRequestsAndSequentialCycles)
{
	const ScopedSoundFiles files({{"one.wav", sound_test::tone()}, {"two.wav", sound_test::tone()}});
	game_snd gs = make_snd("one.wav");
	gs.volume_range = util::UniformFloatRange(0.005f);
	EXPECT_FALSE(snd_play(&gs).isValid()) << "0.005 is too quiet in 2D";
	gs.volume_range = util::UniformFloatRange(1.0f);
	// From this value the next play picks entry 0, whatever the refused play left behind.
	gs.last_entry_index = std::numeric_limits<size_t>::max();

	gs.sound_entries.emplace_back();
	strcpy(gs.sound_entries[1].filename, "two.wav");
	std::vector<size_t> order;
	for (int i = 0; i < 3; ++i) {
		snd_play(&gs);
		order.push_back(gs.last_entry_index);
	}
	EXPECT_EQ(order, (std::vector<size_t>{0, 1, 0}));
}

TEST(SoundInterface, FadesFollowMissionTime)
{
	const ScopedSoundFiles files({{"loop.wav", sound_test::tone()}});
	Fake_us = 1000000;
	// One million ticks a second make a tick one microsecond. The timer is closed and started
	// again after the swap so that it begins on the fake clock, and ms in at_ms then counts from
	// the start of the mission.
	timer_set_counter_source(fake_counter, 1000000);
	timer_close();
	timer_init();
	timer_start_frame();
	timestamp_start_mission();
	auto at_ms = [](uint64 ms) {
		Fake_us = 1000000 + ms * 1000;
		timer_start_frame();
		snd_do_frame();
	};
	game_snd gs = make_snd("loop.wav");
	const sound_handle loop = snd_play_looping(&gs, 0.0f, -1, -1, 0.8f);
	ASSERT_TRUE(loop.isValid());

	at_ms(10000);
	// Type 2 is the effects level. It falls from 1.0 to 0.5 over 2000 ms, so halfway, at 11000, it
	// is 0.75 and the loop plays at 0.8 * 0.75 = 0.6. At 12500 the fade is over and the level
	// rests.
	snd_adjust_audio_volume(2, 0.5f, 2000);
	at_ms(11000);
	EXPECT_FLOAT_EQ(aav_effect_volume, 0.75f);
	EXPECT_NEAR(ds_get_volume(ds_get_channel(loop)), 0.8f * 0.75f, 1e-5f) << "loops follow the level";
	at_ms(12500);
	EXPECT_FLOAT_EQ(aav_effect_volume, 0.5f);

	// A target outside 0..1 ends clamped, not beyond full volume.
	snd_adjust_audio_volume(1, 1.5f, 1000);
	at_ms(14000);
	EXPECT_FLOAT_EQ(aav_voice_volume, 1.0f);
	// With a time of 0 the level changes at once, without waiting for a frame.
	snd_adjust_audio_volume(1, -2.0f, 0);
	EXPECT_FLOAT_EQ(aav_voice_volume, 0.0f);

	// The levels and the counter source are global; later tests need the normal levels and the
	// real clock.
	snd_aav_init();
	timer_close();
	timer_set_counter_source(nullptr, 0);
	timer_init();
}

TEST(SoundReverb, PresetsAndTheirLookups)
{
	ds_eax_add_builtin_presets();
	ds_eax_add_builtin_presets();
	EXPECT_EQ(ds_eax_get_preset_id("HANGAR"), 10);
	EXPECT_EQ(ds_eax_get_preset_id(""), -1);
	EXPECT_EQ(ds_eax_get_preset_id("Psychotic"), 25) << "listed once however often they are added";

	EAX_REVERBPROPERTIES er;
	ASSERT_EQ(ds_eax_get_all(&er, 3), 0);
	EXPECT_EQ(er.environment, 3u);
	// Volumes are linear gains: 0.316228 is 10^(-10/20), or -10 dB, and 0.891251 below is -1 dB.
	EXPECT_NEAR(er.fVolume, 0.316228f, 1e-6f);
	EXPECT_FLOAT_EQ(er.fDecayTime_sec, 1.49f);
	EXPECT_FLOAT_EQ(er.fDamping, 0.54f);
	EXPECT_NEAR(EFX_presets[0].flGainHF, 0.891251f, 1e-6f);
	EXPECT_NEAR(EFX_presets[0].flReflectionsGain, 0.050003f, 1e-6f);
	EXPECT_EQ(ds_eax_get_all(&er, 999), -1);

	EFXREVERBPROPERTIES* props = nullptr;
	// The new name takes its decay time from the Cave preset, number 8.
	ASSERT_EQ(ds_eax_get_prop(&props, "Deep cave", "Cave"), 0);
	EXPECT_EQ(props->name, "Deep cave");
	EXPECT_EQ(props->iDecayHFLimit, 0);
	EXPECT_EQ(props->flDecayTime, EFX_presets[8].flDecayTime);
	// An unknown template is not an error; the call still succeeds and fills in the properties.
	ASSERT_EQ(ds_eax_get_prop(&props, "Default", "no such template"), 0);
	EXPECT_FLOAT_EQ(props->flDecayHFRatio, 0.83f);
	EXPECT_EQ(static_cast<int>(SND_ENV_DEFAULT), ds_eax_get_preset_id("default"));
	// Drops what the two calls above added, leaving the built-in presets 0 to 25. The default
	// index would point past them, so it is reset too.
	EFX_presets.resize(26);
	SND_ENV_DEFAULT = 0;
}

TEST(SoundReverb, EnvironmentsOnARunningEffect)
{
	// Sound is not started by the fixture, since the option has to be on first.
	const ScopedSoundFiles files({}, false);
	// The in-game option is read once at start; here it is switched on for this start only.
	const bool saved = ds_internal::Ds_ingame_efx;
	ds_internal::Ds_ingame_efx = true;
	const int started = snd_init();
	ds_internal::Ds_ingame_efx = saved;
	ASSERT_EQ(started, 1);
	ASSERT_TRUE(sound_env_supported());
	EAX_REVERBPROPERTIES er;
	EXPECT_EQ(ds_eax_get_all(&er, -1), -1) << "it starts with no environment";

	ASSERT_EQ(ds_eax_set_all(0, 0.5f, 0.5f, 2.0f), 0);
	ASSERT_EQ(ds_eax_get_all(&er, -1), 0);
	EXPECT_EQ(er.environment, 0u);
	EXPECT_FLOAT_EQ(er.fVolume, 0.5f);
	EXPECT_FLOAT_EQ(er.fDamping, 0.5f);
	EXPECT_FLOAT_EQ(er.fDecayTime_sec, 2.0f);

	// Out-of-range values are clamped one by one: 30 to 20, 0 to 0.1 and -1 to 0. The index -1 in
	// ds_eax_get_all reads the running environment, not a preset.
	ds_eax_set_decay_time(30.0f);
	ds_eax_set_damping(0.0f);
	ds_eax_set_volume(-1.0f);
	ASSERT_EQ(ds_eax_get_all(&er, -1), 0);
	EXPECT_FLOAT_EQ(er.fDecayTime_sec, 20.0f);
	EXPECT_FLOAT_EQ(er.fDamping, 0.1f);
	EXPECT_FLOAT_EQ(er.fVolume, 0.0f);

	sound_env se;
	ASSERT_EQ(sound_env_get(&se, 3), 0);
	EXPECT_EQ(sound_env_set(&se), 0);
	EXPECT_EQ(sound_env_disable(), 0);
	EXPECT_EQ(ds_eax_get_all(&er, -1), -1);
}

TEST(SoundVoice, ReceivedVoiceIsCutToItsBuffer)
{
	const ScopedSoundFiles files;
	EXPECT_EQ(dscap_supported(), 0) << "no capture device here";
	unsigned char raw[16];
	EXPECT_EQ(dscap_get_raw_data(raw, sizeof(raw)), 0);
	EXPECT_EQ(rtvoice_init_recording(0), -1);

	ASSERT_EQ(rtvoice_init_playback(), 0);
	const int index = rtvoice_create_playback_buffer();
	ASSERT_EQ(index, 0);
	// A peer claiming far more than 8 seconds of 11025 Hz 8-bit audio gets 88200 bytes.
	std::vector<unsigned char> chunk(200000, 128);
	const sound_handle h = rtvoice_play(index, chunk.data(), static_cast<int>(chunk.size()));
	ASSERT_TRUE(h.isValid());
	EXPECT_EQ(ds_get_channel_size(ds_get_channel(h)), 88200u);
	// The same index is used again right after the first chunk, so a playback carried on from the
	// old position would show here.
	const sound_handle again = rtvoice_play(index, chunk.data(), 1000);
	ASSERT_TRUE(again.isValid());
	EXPECT_EQ(ds_get_play_position(ds_get_channel(again)), 0u) << "a new chunk starts from its beginning";
	rtvoice_free_playback_buffer(index);
	rtvoice_close_playback();
}
