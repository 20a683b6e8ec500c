/*
 * Plays and decodes small WebM movies made by the tests and compares pictures, sound and subtitles
 * with what went into them. Decoding runs on a thread of its own and fills queues, which either
 * the player or drain() empties. Texture uploads and screen flips are caught by replaced graphics
 * functions, so the picture can be checked byte by byte. Waiting loops carry a deadline of 30
 * seconds, because a stuck decoder should show up as a failed check.
 */
#include "bmpman/bitmap_fixture.h"
#include "cutscene/movie_writer.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "cutscene/ffmpeg/FFMPEGDecoder.h"
#include "cutscene/ffmpeg/internal.h"
#include "cutscene/movie.h"
#include "cutscene/player.h"
#include "cutscene/player/VideoPresenter.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "osapi/outwnd.h"
#include "sound/sound_fixture.h"
#include "test_util.h"

using movie_test::MovieSpec;
using sound_test::logged_text;
using sound_test::ScopedSoundFiles;

namespace {

std::vector<uint8_t> bytes(const std::string& s)
{
	return {s.begin(), s.end()};
}

// Last uploads of each texture, and flips, through the texture and flip slots.
class ScopedGraphicsCapture {
  public:
	ScopedGraphicsCapture() : m_update(gr_screen.gf_update_texture), m_flip(gr_screen.gf_flip), m_mode(gr_screen.mode)
	{
		// The mode and both functions are global, which is why the constructor saves all three
		// before it changes them.
		gr_screen.mode = GraphicsAPI::Default;
		gr_screen.gf_update_texture = [this](int handle, int bpp, const ubyte* data, int w, int h) {
			// The bytes are copied, so they can be checked after the upload has returned. A plane
			// of 320 by 240 at 8 bits takes 76800 bytes, and a new upload to the same texture
			// replaces the old one.
			uploads[handle].assign(data, data + static_cast<size_t>(w) * h * (bpp / 8));
			widths[handle] = w;
		};
		gr_screen.gf_flip = [this] { ++flips; };
	}
	~ScopedGraphicsCapture()
	{
		// The replacements hold a pointer to this object and would dangle if they stayed in place
		// after it is gone.
		gr_screen.gf_update_texture = m_update;
		gr_screen.gf_flip = m_flip;
		gr_screen.mode = m_mode;
	}
	std::map<int, std::vector<ubyte>> uploads;
	std::map<int, int> widths;
	int flips = 0;

  private:
	decltype(gr_screen.gf_update_texture) m_update;
	decltype(gr_screen.gf_flip) m_flip;
	GraphicsAPI m_mode;
};

// Decodes the whole movie on a thread of its own while this one drains the queues.
struct Drained {
	std::vector<cutscene::VideoFramePtr> video;
	std::vector<cutscene::AudioFramePtr> audio;
};
Drained drain(cutscene::Decoder& decoder)
{
	Drained out;
	std::thread worker([&decoder] { decoder.startDecoding(); });
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (std::chrono::steady_clock::now() < deadline) {
		cutscene::VideoFramePtr v;
		cutscene::AudioFramePtr a;
		cutscene::SubtitleFramePtr s;
		// The single | is deliberate: || would stop at the first queue that gave something and
		// leave the others waiting. Subtitles are taken out too, though they are not kept.
		const bool got = decoder.tryPopVideoFrame(v) | decoder.tryPopAudioData(a) | decoder.tryPopSubtitleData(s);
		if (v) {
			out.video.push_back(std::move(v));
		}
		if (a) {
			out.audio.push_back(std::move(a));
		}
		// Having got nothing is not enough to stop. A frame may arrive between the pops and the
		// end of decoding, so the video and audio queues are asked once more.
		if (!got && !decoder.isDecoding() && !decoder.isVideoFrameAvailable() && !decoder.isAudioFrameAvailable()) {
			break;
		}
		if (!got) {
			std::this_thread::yield();
		}
	}
	// The thread uses the caller's decoder by reference, so it has to finish before this function
	// returns.
	worker.join();
	return out;
}

// Start and end in milliseconds; the subtitle checks by step depend on these times.
const std::vector<movie_test::Cue> Cues = {{500, 1000, "Hello"}, {1200, 1800, "World"}};

class MovieTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		m_spec = MovieSpec{};
		m_movie = movie_test::make_movie(m_spec);
		// An empty movie means the encoders are missing. The tests are then skipped, as there is
		// nothing to decode.
		if (m_movie.empty()) {
			GTEST_SKIP() << "no VP8 or Vorbis encoder";
		}
	}

	MovieSpec m_spec;
	std::vector<uint8_t> m_movie;
	bmtest::ScopedBmpman m_bmpman; // the presenter's plane textures are created bitmaps
};

TEST_F(MovieTest, PlayerShowsTheSourcePicturesAndSubtitlesOnTime)
{
	// The subtitle file shares the movie's base name, which is how the player finds it.
	const ScopedSoundFiles files({{"movies/intro.webm", m_movie}, {"movies/intro.srt", bytes(movie_test::make_srt(Cues))}});
	ScopedGraphicsCapture capture;
	// A mixed-case name with another extension finds the lower-case WebM.
	auto player = cutscene::Player::newPlayer("Intro.MVE");
	ASSERT_NE(player, nullptr);
	const auto& props = player->getMovieProperties();
	EXPECT_EQ(props.size.width, 320u);
	EXPECT_EQ(props.size.height, 240u);
	EXPECT_FLOAT_EQ(props.fps, 15.0f);
	EXPECT_EQ(props.pixelFormat, cutscene::FramePixelFormat::YUV420);
	const cutscene::PlayerState& state = player->getInternalState();
	EXPECT_TRUE(state.hasAudio);
	EXPECT_TRUE(state.audioInited) << "the null device takes the movie's source";
	ASSERT_NE(state.videoPresenter, nullptr);
	// Plane 0 holds the brightness of the YUV picture, the part compared with the source below.
	const int y_plane = state.videoPresenter->planeTextureHandle(0);

	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	// Decoding has only just begun on its thread. Updating before enough is queued would make the
	// timing of the steps unreliable.
	while (!player->isPlaybackReady() && std::chrono::steady_clock::now() < deadline) {
		std::this_thread::yield();
	}
	ASSERT_TRUE(player->isPlaybackReady());

	// One picture at 15 per second, 66666 microseconds after the division. The first update passes
	// 0, so step n stands at about n/15 of a second.
	const uint64_t step_us = 1000000 / 15;
	std::map<int, std::string> subtitle_at_step;
	int shown = 0;
	int last_id = 0;
	for (int step = 0; step < 200 && player->update(step == 0 ? 0 : step_us); ++step) {
		subtitle_at_step[step] = player->getCurrentSubtitle();
		// No new picture came in this step, so the stored upload is still the previous one and has
		// been checked already.
		if (!state.newFrameAdded) {
			continue;
		}
		ASSERT_NE(state.currentFrame, nullptr);
		const int id = state.currentFrame->id;
		EXPECT_GT(id, last_id) << "pictures come in order";
		last_id = id;
		++shown;
		const auto& y = capture.uploads[y_plane];
		ASSERT_EQ(y.size(), 320u * 240u);
		for (const int x : {40, 120, 200, 280}) {
			// Picture numbers start at 1 and the source counts from 0, hence id - 1. The tolerance
			// of 12 allows for the lossy VP8 coding.
			const int want = movie_test::source_luma(m_spec, id - 1, x, 120);
			EXPECT_NEAR(y[120 * 320 + x], want, 12) << "frame " << id << " x " << x;
		}
	}
	EXPECT_GE(shown, 28) << "one picture a step, the last one left unshown at most";
	// Step 3 is 3/15 = 0.2 s, before the first cue at 0.5 s; step 17 falls in the gap between 1.0
	// and 1.2 s. A step that was never reached would read as empty text and fail the two checks
	// for words.
	EXPECT_EQ(subtitle_at_step[3], "") << "0.2 s";
	EXPECT_EQ(subtitle_at_step[9], "Hello") << "0.6 s";
	EXPECT_EQ(subtitle_at_step[17], "") << "1.13 s: the first cue is over";
	EXPECT_EQ(subtitle_at_step[21], "World") << "1.4 s";
	player->stopPlayback();
}

TEST_F(MovieTest, DecoderDeliversStereo48kSoundAndNumberedPictures)
{
	const ScopedSoundFiles files({{"movies/intro.webm", m_movie}});
	cutscene::ffmpeg::FFMPEGDecoder decoder;
	ASSERT_TRUE(decoder.initialize("intro", cutscene::PlaybackProperties()));
	EXPECT_TRUE(decoder.hasAudio());
	EXPECT_FALSE(decoder.hasSubtitles());
	const Drained d = drain(decoder);
	// Two seconds at 15 pictures each. Index 15 is therefore the sixteenth picture, due at 1.0 s.
	ASSERT_EQ(d.video.size(), 30u);
	EXPECT_EQ(d.video.front()->id, 1);
	EXPECT_NEAR(d.video[15]->frameTime, 1.0, 0.01);
	EXPECT_EQ(d.video.front()->getPlaneNumber(), 3u);
	// In YUV420 the colour planes have half the width of the picture, 160 of 320.
	EXPECT_EQ(d.video.front()->getPlaneSize(1).width, 160u);
	ASSERT_FALSE(d.audio.empty());
	size_t samples = 0;
	for (const auto& a : d.audio) {
		EXPECT_EQ(a->channels, 2);
		EXPECT_EQ(a->rate, 48000);
		EXPECT_LE(a->audioData.size(), 2u * 48000u) << "at most a second a chunk";
		// Left and right samples alternate in the data, so halving the size gives the samples of
		// one channel.
		samples += a->audioData.size() / 2;
	}
	EXPECT_NEAR(static_cast<double>(samples), 2.0 * 48000, 48000 * 0.1) << "two seconds of sound";
	decoder.close();
}

TEST_F(MovieTest, AssLinesGiveTheirTextField)
{
	struct Case {
		const char* line;
		const char* text;
	};
	// The bare form has its text after the eighth comma, the Dialogue form after the ninth because
	// it carries start and end times. Commas inside the text are kept, and \N becomes a line
	// break. A line with too few fields is returned unchanged.
	const Case cases[] = {
	    {"0,0,Default,,0,0,0,,Hello, there\\Nfriend", "Hello, there\nfriend"},
	    {"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Later, on", "Later, on"},
	    {"0,0,Default,Short", "0,0,Default,Short"},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(cutscene::ffmpeg::subtitle_text_from_ass(c.line), c.text) << c.line;
	}
	EXPECT_STREQ(cutscene::ffmpeg::normalize_language("GER"), "German");
	// An unknown language code falls back to English.
	EXPECT_STREQ(cutscene::ffmpeg::normalize_language("xx"), "English");
}

// Skip keys act on release; a held key and mouse buttons do not skip.
TEST_F(MovieTest, PlayRunsUntilTheEndOrARelease)
{
	const ScopedSoundFiles files({{"movies/intro.webm", m_movie}});
	ScopedGraphicsCapture capture;
	timer_init();
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
	auto push_key = [](Uint32 type, SDL_Keycode key) {
		SDL_Event e{};
		e.type = type;
		e.key.keysym.sym = key;
		e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
		SDL_PushEvent(&e);
	};

	// The events are queued before play() starts and are read while the movie runs. Neither
	// pressing Escape nor releasing a mouse button may end it.
	push_key(SDL_KEYDOWN, SDLK_ESCAPE);
	SDL_Event click{};
	click.type = SDL_MOUSEBUTTONUP;
	SDL_PushEvent(&click);
	EXPECT_TRUE(movie::play("intro", false));
	EXPECT_GE(capture.flips, 30) << "played to its end";
	EXPECT_FALSE(Movie_active);

	capture.flips = 0;
	// The same key as a release ends the movie almost at once, which the low flip count shows.
	push_key(SDL_KEYUP, SDLK_ESCAPE);
	EXPECT_TRUE(movie::play("intro", false));
	EXPECT_LT(capture.flips, 10) << "skipped at once";

	// play() returns true even for a movie that cannot be opened; the failure shows only in the
	// log.
	const std::string log = logged_text([] { EXPECT_TRUE(movie::play("nothing", false)) << "playback was attempted"; });
	EXPECT_NE(log.find("MOVIE ERROR: Found invalid movie! (nothing)\n"), std::string::npos) << log;

	capture.flips = 0;
	logged_text([] { EXPECT_TRUE(movie::play_two("nothing", "intro")); });
	EXPECT_GE(capture.flips, 30) << "a first movie that does not open still lets the second play";
	SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Damaged movies from seeded mutations: each one opens or is refused, and decoding ends.
TEST_F(MovieTest, DamagedMoviesEndInsteadOfHanging)
{
	// The generator's raw numbers are fixed by the C++ standard, so every run damages the same
	// bytes.
	std::mt19937 rng(47);
	for (int seed = 0; seed < 12; ++seed) {
		std::vector<uint8_t> bad = m_movie;
		// Seeds 3, 7 and 11 cut the movie to a third; the other nine get 24 random bytes.
		if (seed % 4 == 3) {
			bad.resize(bad.size() / 3);
		} else {
			for (int n = 0; n < 24; ++n) {
				// The first 256 bytes stay intact, so the damage falls behind the start of the
				// file. The remainder keeps the position inside the data.
				bad[256 + rng() % (bad.size() - 256)] = static_cast<uint8_t>(rng());
			}
		}
		const ScopedSoundFiles files({{"movies/bad.webm", bad}});
		SCOPED_TRACE(seed);
		cutscene::ffmpeg::FFMPEGDecoder decoder;
		// Refusing the file is a valid outcome. If it opens, decoding must end with no more
		// pictures than the source had.
		if (decoder.initialize("bad", cutscene::PlaybackProperties())) {
			const Drained d = drain(decoder);
			EXPECT_LE(d.video.size(), 30u);
			EXPECT_FALSE(decoder.isDecoding());
		}
		decoder.close();

		// Through the player as well: the movie reports its end once the decoder has stopped.
		if (seed % 3 == 0) {
			ScopedGraphicsCapture capture;
			auto player = cutscene::Player::newPlayer("bad");
			// The player may refuse the movie as well, and there is then nothing to run.
			if (player) {
				const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
				bool playing = true;
				while (playing && std::chrono::steady_clock::now() < deadline) {
					playing = player->update(1000000 / 15);
				}
				// Still true here means that the deadline ended the loop and not the movie.
				EXPECT_FALSE(playing) << "the damaged movie ended";
				player->stopPlayback();
			}
		}
	}
}

} // namespace
