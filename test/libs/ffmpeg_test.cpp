/*
 * Checks the FFmpeg wrapper: its version test, its log filter, the in-memory byte cursor and the
 * contexts that open media from memory or from engine files. Media comes from WAV bytes built
 * here, so a test knows the format, rate and stream count it must find. A context that opens goes
 * through expect_pcm_stream, while one that should fail runs inside thrown_message, which turns
 * the exception into a string to compare. The engine file tests use the CFileTest fixture, and the
 * rest need no engine set up.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "cfile/cfile_fixture.h"
#include "libs/ffmpeg/FFmpeg.h"
#include "libs/ffmpeg/FFmpegContext.h"

using libs::ffmpeg::FFmpegContext;
using libs::ffmpeg::FFmpegException;

namespace {

// Low byte first, because RIFF numbers are little-endian: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t>& out, uint16_t v)
{
	out.push_back(static_cast<uint8_t>(v));
	out.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, which keeps all four bytes little-endian.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
	put16(out, static_cast<uint16_t>(v));
	put16(out, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit PCM WAV: the 44-byte RIFF header and a ramp of samples.
std::vector<uint8_t> make_wav(uint32_t samples, uint32_t rate = 22050)
{
	std::vector<uint8_t> out;
	// Each mono 16-bit sample takes two bytes, so 400 samples give 800.
	const uint32_t data_size = samples * 2;
	for (const char c : std::string("RIFF")) {
		out.push_back(static_cast<uint8_t>(c));
	}
	// The RIFF size leaves out its own eight-byte tag and size field: 44 - 8 = 36 header bytes
	// plus the samples, or 836 for 400 samples.
	put32(out, 36 + data_size);
	for (const char c : std::string("WAVEfmt ")) {
		out.push_back(static_cast<uint8_t>(c));
	}
	// The length of the format block, which is the 16 bytes written by the next six fields.
	put32(out, 16);
	put16(out, 1); // PCM
	put16(out, 1); // channels
	put32(out, rate);
	// Bytes per second, then bytes per sample frame and bits per sample. The three must agree with
	// one channel of 16 bits.
	put32(out, rate * 2);
	put16(out, 2);
	put16(out, 16);
	for (const char c : std::string("data")) {
		out.push_back(static_cast<uint8_t>(c));
	}
	put32(out, data_size);
	for (uint32_t i = 0; i < samples; ++i) {
		// The ramp passes 32767 at i = 338 (32786), from where the same bits read as negative
		// samples.
		put16(out, static_cast<uint16_t>(i * 97));
	}
	return out;
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, and the
// calling test carries on.
void expect_pcm_stream(FFmpegContext& context, uint32_t rate)
{
	AVFormatContext* ctx = context.ctx();
	ASSERT_NE(ctx, nullptr);
	ASSERT_EQ(ctx->nb_streams, 1u);
	EXPECT_STREQ(ctx->iformat->name, "wav");
	EXPECT_EQ(ctx->streams[0]->codecpar->codec_type, AVMEDIA_TYPE_AUDIO);
	EXPECT_EQ(ctx->streams[0]->codecpar->sample_rate, static_cast<int>(rate));
	// This flag marks a context that reads through a caller's I/O object instead of opening a file
	// itself.
	EXPECT_NE(ctx->flags & AVFMT_FLAG_CUSTOM_IO, 0);
	AVPacket* packet = av_packet_alloc();
	EXPECT_EQ(av_read_frame(ctx, packet), 0);
	av_packet_free(&packet);
}

// Wraps the variadic arguments in a va_list, the form format_log_message takes, and closes it
// before returning.
std::string log_text(int level, const char* fmt, ...)
{
	va_list args;
	va_start(args, fmt);
	std::string text = libs::ffmpeg::format_log_message(nullptr, level, fmt, args);
	va_end(args);
	return text;
}

// Catches FFmpegException only, so an exception of another type escapes and fails the test. The
// fixed text at the end stands for a call that returned normally.
std::string thrown_message(const std::function<void()>& call)
{
	try {
		call();
	} catch (const FFmpegException& e) {
		return e.what();
	}
	return "(nothing thrown)";
}

} // namespace

TEST(FFmpegTest, VersionCheckAcceptsNewerMinorsOnly)
{
	// The macro packs major, minor and micro into one integer as major << 16 | minor << 8 | micro,
	// so versions of one major compare in order.
	const unsigned int built = AV_VERSION_INT(60, 16, 100);
	EXPECT_NO_THROW(libs::ffmpeg::check_version("libavformat", built, built));
	EXPECT_NO_THROW(libs::ffmpeg::check_version("libavformat", AV_VERSION_INT(60, 20, 0), built));
	// Minor 10 is older than the 16 built against, so it is refused although the major matches.
	EXPECT_THROW(libs::ffmpeg::check_version("libavformat", AV_VERSION_INT(60, 10, 100), built),
	             os::dialogs::ErrorException);
	try {
		libs::ffmpeg::check_version("libavformat", AV_VERSION_INT(61, 0, 0), built);
		FAIL() << "another major version is fatal";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("The major version of the libavformat library is not the same"),
		          std::string::npos);
		EXPECT_NE(std::string(e.what()).find("Current major version is 61 but this executable was compiled with "
		                                     "major version 60."),
		          std::string::npos);
	}

	// The libraries on this machine are the ones the engine was built with.
	EXPECT_NO_THROW(libs::ffmpeg::initialize());
	// A second call must be as harmless as the first.
	EXPECT_NO_THROW(libs::ffmpeg::initialize());
	EXPECT_EQ(av_log_get_level(), AV_LOG_WARNING);
}

TEST(FFmpegTest, LogKeepsWarningsAndWorse)
{
	// FFmpeg levels grow as messages matter less, so info and verbose lie above the warning level
	// and give an empty string.
	EXPECT_EQ(log_text(AV_LOG_INFO, "info %d\n", 1), "");
	EXPECT_EQ(log_text(AV_LOG_VERBOSE, "verbose\n"), "");
	EXPECT_EQ(log_text(AV_LOG_ERROR, "broken %s\n", "stream"), "broken stream\n");
	EXPECT_EQ(log_text(AV_LOG_WARNING, "careful\n"), "careful\n");
}

TEST(FFmpegTest, OpensMediaFromMemory)
{
	const auto wav = make_wav(400);
	auto context = FFmpegContext::createContextMem(wav.data(), wav.size());
	expect_pcm_stream(*context, 22050);

	const std::vector<uint8_t> garbage = data_fixtures::sample_bytes(600, 7);
	const std::string message = thrown_message([&] { FFmpegContext::createContextMem(garbage.data(), garbage.size()); });
	// Searching backwards from position 0 can match only at the start, so this tests for a prefix.
	EXPECT_EQ(message.rfind("Could not open movie file! Error: ", 0), 0u) << message;
	// Some reason must follow the prefix.
	EXPECT_GT(message.size(), strlen("Could not open movie file! Error: "));

	EXPECT_NE(thrown_message([] { FFmpegContext::createContextMem(nullptr, 0); }), "(nothing thrown)");
}

TEST(FFmpegTest, MemoryCursorReadsAndSeeks)
{
	// Ten bytes with the position at 0; each call below starts where the last one left off.
	libs::ffmpeg::MemFileCursor mem{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0};
	uint8_t buf[16] = {};
	// Asking for the size must not move the position, as the next read still starts at the first
	// byte.
	EXPECT_EQ(libs::ffmpeg::memfile_seek(&mem, 0, AVSEEK_SIZE), 10);
	EXPECT_EQ(libs::ffmpeg::memfile_read(&mem, buf, 4), 4);
	EXPECT_EQ(buf[3], 4);
	// From 4, two further on is 6, so the next byte read is 7.
	EXPECT_EQ(libs::ffmpeg::memfile_seek(&mem, 2, SEEK_CUR), 6);
	// Only four bytes remain, so a request for 16 is cut short; the end is reported by the read
	// after it.
	EXPECT_EQ(libs::ffmpeg::memfile_read(&mem, buf, 16), 4);
	EXPECT_EQ(buf[0], 7);
	EXPECT_EQ(libs::ffmpeg::memfile_read(&mem, buf, 16), AVERROR_EOF);

	EXPECT_EQ(libs::ffmpeg::memfile_seek(&mem, -3, SEEK_END), 7);
	// 10 + 20 lies past the end and is held at 10.
	EXPECT_EQ(libs::ffmpeg::memfile_seek(&mem, 20, SEEK_END), 10);
	EXPECT_EQ(libs::ffmpeg::memfile_read(&mem, buf, 1), AVERROR_EOF);
	EXPECT_EQ(libs::ffmpeg::memfile_seek(&mem, 1, SEEK_SET), 1);
	// An unknown seek mode leaves the position at 1.
	EXPECT_EQ(libs::ffmpeg::memfile_seek(&mem, 0, 42), 1);
	// Before the start wraps around as unsigned and clamps to the end.
	EXPECT_EQ(libs::ffmpeg::memfile_seek(&mem, -5, SEEK_CUR), 10);
}

using FFmpegFileTest = CFileTest;

TEST_F(FFmpegFileTest, OpensMediaFromEngineFiles)
{
	const auto wav = make_wav(300, 11025);
	data_fixtures::TempFolder scratch;
	game_file("data/sounds/beep.wav", std::string(wav.begin(), wav.end()));
	start();

	auto by_path = FFmpegContext::createContext("beep.wav", CF_TYPE_SOUNDS);
	expect_pcm_stream(*by_path, 11025);

	// A context that opens takes this file over, so the test does not close it.
	CFILE* file = cfopen("beep.wav", "rb", CF_TYPE_SOUNDS);
	ASSERT_NE(file, nullptr);
	auto by_file = FFmpegContext::createContext(file);
	expect_pcm_stream(*by_file, 11025);
	by_file.reset(); // closes the file it took over
	EXPECT_FALSE(cf_is_valid(file));

	EXPECT_EQ(thrown_message([] { FFmpegContext::createContext("missing.wav", CF_TYPE_SOUNDS); }),
	          "Failed to open file!");
	EXPECT_THROW(FFmpegContext::createContext(nullptr), os::dialogs::AssertException);
}

TEST(FFmpegTest, PlaylistsCannotOpenOtherFiles)
{
	// A concatenation list that names a local file: the engine hands over its own stream only.
	data_fixtures::TempFolder scratch;
	scratch.write("secret.wav", make_wav(300));
	// The working directory belongs to the whole process, so it is put back before the final
	// check. While it is changed, the relative name in the list leads to a real file; otherwise
	// the open could fail merely because nothing was there.
	const auto previous = std::filesystem::current_path();
	std::filesystem::current_path(scratch.path());
	const std::string list = "ffconcat version 1.0\nfile 'secret.wav'\n";
	const std::string message = thrown_message([&] {
		auto ctx = FFmpegContext::createContextMem(reinterpret_cast<const uint8_t*>(list.data()), list.size());
		// Opening may succeed for the list itself; its first read must not reach the named file.
		AVPacket* packet = av_packet_alloc();
		const int err = av_read_frame(ctx->ctx(), packet);
		av_packet_free(&packet);
		// A failed read is turned into the same exception as a failed open, so a refusal at either
		// point passes.
		if (err < 0) {
			throw FFmpegException("read refused");
		}
	});
	std::filesystem::current_path(previous);
	EXPECT_NE(message, "(nothing thrown)");
}
