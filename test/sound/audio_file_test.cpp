/*
 * Wave, Ogg and MPEG data built in memory are opened through FFmpegWaveFile and checked for the
 * format, size and number of the reads it delivers. A test opens a file from memory or by name,
 * may ask for another channel count, then drains it with read_all, whose last entry is the
 * negative result that ended the reading. The output format also depends on two global sound
 * settings, which ScopedQuality sets and puts back. The last test feeds damaged copies of such
 * files through the same path.
 */
#include "sound/sound_fixture.h"

#include <random>

#include <gtest/gtest.h>

#include "libs/ffmpeg/FFmpegContext.h"
#include "sound/ds.h"
#include "sound/ffmpeg/FFmpegWaveFile.h"
#include "test_util.h"

using sound::ffmpeg::FFmpegWaveFile;
using sound_test::make_wav;
using sound_test::SampleFormat;
using sound_test::ScopedSoundFiles;

namespace {

// Holds the two global settings for one scope. The member initialisers save the old values before
// the body overwrites them, and the destructor restores them even when an ASSERT leaves the test
// early.
struct ScopedQuality {
	int quality, is_float;
	ScopedQuality(int q, int f) : quality(Ds_sound_quality), is_float(Ds_float_supported)
	{
		Ds_sound_quality = q;
		Ds_float_supported = f;
	}
	~ScopedQuality()
	{
		Ds_sound_quality = quality;
		Ds_float_supported = is_float;
	}
};

// Reads the whole file in blocks; the sizes of every read.
std::vector<int> read_all(sound::IAudioFile& file, size_t block)
{
	std::vector<uint8_t> buf(block);
	std::vector<int> sizes;
	// The negative result that ends the loop is stored too, so an intact file read in one block
	// gives two entries. A read of zero bytes does not stop the loop; the cap of 100000 reads does
	// if no negative result comes.
	for (int got = 0; got >= 0 && sizes.size() < 100000;) {
		got = file.Read(buf.data(), buf.size());
		sizes.push_back(got);
	}
	return sizes;
}

} // namespace

TEST(AudioFile, DeliversTheEngineFormat)
{
	struct Case {
		SampleFormat format;
		int channels;
		int quality, float_ok;
		int bytes, out_channels;
	};
	// The last two columns are the expected bytes per sample and channels. Float stays at 4 bytes
	// only with quality 2 and float support; otherwise it drops to 2, or to 1 at quality 0.
	// Eight-bit input stays at 1 even at quality 2, and six channels become two.
	const Case cases[] = {
	    {SampleFormat::S16, 1, 1, 0, 2, 1}, {SampleFormat::U8, 2, 1, 0, 1, 2}, {SampleFormat::F32, 1, 1, 1, 2, 1},
	    {SampleFormat::F32, 2, 2, 1, 4, 2}, {SampleFormat::F32, 1, 2, 0, 2, 1}, {SampleFormat::F32, 1, 0, 1, 1, 1},
	    {SampleFormat::U8, 1, 2, 1, 1, 1},  {SampleFormat::S16, 6, 1, 0, 2, 2},
	};
	for (const Case& c : cases) {
		const ScopedQuality quality(c.quality, c.float_ok);
		const auto wav = make_wav(44100, c.channels, c.format, 4410);
		FFmpegWaveFile file;
		ASSERT_TRUE(file.OpenMem(wav.data(), wav.size()));
		const auto props = file.getFileProperties();
		const std::string label = std::to_string(c.channels) + "ch q" + std::to_string(c.quality);
		EXPECT_EQ(props.bytes_per_sample, c.bytes) << label;
		EXPECT_EQ(props.num_channels, c.out_channels) << label;
		EXPECT_EQ(props.sample_rate, 44100);
		EXPECT_EQ(props.total_samples, 4410) << label;
		EXPECT_NEAR(props.duration, 0.1, 1e-6);
		// The largest case is 4410 * 4 * 2 = 35280 bytes, far below the block of 1048576, so one
		// read takes everything and the second reports the end.
		const auto sizes = read_all(file, 1 << 20);
		ASSERT_EQ(sizes.size(), 2u);
		EXPECT_EQ(sizes[0], 4410 * c.bytes * c.out_channels) << label;
	}
}

TEST(AudioFile, ReadsInBlocksCuesAndFoldsToMono)
{
	const auto wav = make_wav(22050, 6, SampleFormat::S16, 5000);
	FFmpegWaveFile file;
	ASSERT_TRUE(file.OpenMem(wav.data(), wav.size()));
	EXPECT_NO_THROW(file.setResamplingProperties(sound::ResampleProperties{2})) << "5.1 is delivered as stereo";
	file.setResamplingProperties(sound::ResampleProperties{1});
	EXPECT_EQ(file.getFileProperties().num_channels, 1);

	const auto sizes = read_all(file, 4096);
	// 5000 mono samples of 2 bytes are 10000 bytes, which gives reads of 4096, 4096 and 1808, then
	// -1: four entries, or 10000 / 4096 + 2.
	const int total = 5000 * 2;
	ASSERT_EQ(sizes.size(), static_cast<size_t>(total / 4096 + 2));
	for (size_t i = 0; i + 2 < sizes.size(); ++i) {
		EXPECT_EQ(sizes[i], 4096);
	}
	EXPECT_EQ(sizes[sizes.size() - 2], total % 4096);
	EXPECT_EQ(sizes.back(), -1);

	// The file has been read to its end here, so this also shows that Cue works after the end was
	// reported.
	ASSERT_TRUE(file.Cue());
	std::vector<uint8_t> again(64);
	EXPECT_EQ(file.Read(again.data(), again.size()), 64);
	EXPECT_EQ(again[0], 0) << "the sine starts at zero again";
	EXPECT_EQ(again[1], 0);

	const auto mono = sound_test::tone(100);
	// Channels can be folded down but not added: one channel from a mono file is accepted, two
	// throw.
	FFmpegWaveFile single;
	ASSERT_TRUE(single.OpenMem(mono.data(), mono.size()));
	EXPECT_NO_THROW(single.setResamplingProperties(sound::ResampleProperties{1}));
	EXPECT_THROW(single.setResamplingProperties(sound::ResampleProperties{2}), libs::ffmpeg::FFmpegException);
}

TEST(AudioFile, OpensByNameWithTheKnownExtensions)
{
	const ScopedSoundFiles files({{"theme.ogg", sound_test::make_ogg(22050, 2, 22050)},
	                              {"odd.mp3", sound_test::tone(100)}},
	                             false);
	{
		FFmpegWaveFile file;
		ASSERT_TRUE(file.Open("theme.wav", false)) << "the extension is ignored";
		const auto props = file.getFileProperties();
		EXPECT_EQ(props.num_channels, 2);
		EXPECT_EQ(props.sample_rate, 22050);
		const auto sizes = read_all(file, 1 << 20);
		// One second is 22050 * 4 = 88200 bytes. The margin allows for a codec that need not
		// return the exact sample count.
		EXPECT_NEAR(sizes[0], 22050 * 4, 4096) << "about one second of stereo 16-bit";
	}
	{
		// With the second argument true the extension must match. The open fails although
		// theme.ogg is there, and the report names the file that was found instead.
		test::ReportCapture capture;
		FFmpegWaveFile file;
		EXPECT_FALSE(file.Open("theme.wav", true));
		EXPECT_NE(capture.reports().find("File theme.wav was not found with its specified extension, but another "
		                                 "file theme.ogg exists"),
		          std::string::npos);
	}
	FFmpegWaveFile wrong_ext;
	EXPECT_FALSE(wrong_ext.Open("odd.mp3", true));
	FFmpegWaveFile none;
	EXPECT_FALSE(none.Open("absent", false));
}

namespace {

// Stereo at 32 kHz, then mono, then 48 kHz stereo.
std::vector<uint8_t> changing_mpeg()
{
	// Twelve frames in three groups of four. The first group keeps the defaults, and it decides
	// the format that the opened file reports.
	std::vector<sound_test::mpeg_frame> frames(12);
	for (size_t i = 4; i < 8; ++i) {
		frames[i].mono = true;
	}
	for (size_t i = 8; i < frames.size(); ++i) {
		frames[i].rate = 48000;
	}
	return sound_test::mpeg_layer1(frames);
}

} // namespace

// The resampler is set up for the stream's first format; frames in another format rebuild it
// rather than being read as the first (past their planes).
TEST(AudioFile, FramesInAnotherFormatRebuildTheResampler)
{
	const auto bytes = changing_mpeg();
	FFmpegWaveFile file;
	ASSERT_TRUE(file.OpenMem(bytes.data(), bytes.size()));
	const auto props = file.getFileProperties();
	EXPECT_EQ(props.num_channels, 2);
	EXPECT_EQ(props.sample_rate, 32000);
	const auto sizes = read_all(file, 1 << 20);
	ASSERT_EQ(sizes.size(), 2u);
	EXPECT_EQ(sizes.back(), -1);
	// 384 samples a frame, the last four at 48 kHz delivered at 32 kHz; stereo 16-bit throughout.
	EXPECT_NEAR(sizes[0], (8 * 384 + 4 * 256) * 4, 256 * 4);
}

// Seeded mutations of valid files: every open and read ends with a result, never a crash.
TEST(AudioFile, MutatedFilesFailCleanly)
{
	std::vector<std::vector<uint8_t>> seeds = {make_wav(22050, 2, SampleFormat::S16, 2000),
	                                           make_wav(8000, 6, SampleFormat::F32, 500)};
	if (auto ogg = sound_test::make_ogg(22050, 1, 8000); !ogg.empty()) {
		seeds.push_back(std::move(ogg));
	}
	seeds.push_back(changing_mpeg());
	// A fixed seed makes each run try the same mutations, so a failure can be repeated.
	std::mt19937 rng(1234);
	int opened = 0;
	for (const auto& seed : seeds) {
		for (int round = 0; round < 150; ++round) {
			std::vector<uint8_t> bytes = seed;
			// One to twelve bytes are overwritten. Positions may repeat and a new value may equal
			// the old one, so a round can leave the data unchanged.
			const int flips = 1 + static_cast<int>(rng() % 12);
			for (int i = 0; i < flips; ++i) {
				bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
			}
			if (round % 5 == 0) {
				// Every fifth round also cuts the data to a length from zero to one byte short of
				// full, so empty input can occur.
				bytes.resize(rng() % bytes.size());
			}
			FFmpegWaveFile file;
			if (file.OpenMem(bytes.data(), bytes.size())) {
				++opened;
				read_all(file, 3000);
			}
		}
	}
	// If every mutated file were refused on opening, the reads would go untested and the test
	// would prove little.
	EXPECT_GT(opened, 0);
}
