/*
 * Builds test sounds as bytes in memory and a throwaway game folder to play them from. The
 * generators return whole files: WAV and MPEG data are put together byte by byte, while Ogg Vorbis
 * goes through FFmpeg into a memory buffer. ScopedSoundFiles writes such vectors to disk, starts
 * the file system and, if asked, the sound layer; its destructor closes both before deleting the
 * folder. It also changes the working directory and HOME of the process, so two of them must not
 * overlap: the first one destroyed would shut down the layers the other still uses.
 */
#include "sound/sound_fixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "osapi/configpath_testing.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "sound/sound.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace sound_test {

namespace {

// Appends the low bytes of v, least significant first, the order RIFF wants on any host. With
// bytes at 2, 0x1234 becomes 0x34, 0x12.
void put(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
	for (int i = 0; i < bytes; ++i) {
		out.push_back(static_cast<uint8_t>(v >> (8 * i)));
	}
}

void put_text(std::vector<uint8_t>& out, const char* text)
{
	for (int i = 0; i < 4; ++i) {
		out.push_back(static_cast<uint8_t>(text[i]));
	}
}

} // namespace

std::vector<uint8_t> make_wav(int rate, int channels, SampleFormat format, int frames, float hz)
{
	const int bytes = format == SampleFormat::U8 ? 1 : format == SampleFormat::S16 ? 2 : 4;
	const bool extensible = channels > 2;
	const uint32_t data_size = static_cast<uint32_t>(frames) * channels * bytes;
	// The extensible form needs 24 bytes more than the plain 16: a 2-byte size field and the 22
	// bytes it announces.
	const uint32_t fmt_size = extensible ? 40 : 16;
	std::vector<uint8_t> out;
	put_text(out, "RIFF");
	// The RIFF size leaves out its own 8-byte header. The default tone has 44100 bytes of samples,
	// so 4 + 24 + 8 + 44100 = 44136 is written in a file of 44144.
	put(out, 4 + (8 + fmt_size) + 8 + data_size, 4);
	put_text(out, "WAVE");
	put_text(out, "fmt ");
	put(out, fmt_size, 4);
	const uint16_t tag = format == SampleFormat::F32 ? 3 : 1;
	put(out, extensible ? 0xFFFE : tag, 2);
	put(out, static_cast<uint32_t>(channels), 2);
	put(out, static_cast<uint32_t>(rate), 4);
	put(out, static_cast<uint32_t>(rate * channels * bytes), 4);
	put(out, static_cast<uint32_t>(channels * bytes), 2);
	put(out, static_cast<uint32_t>(bytes * 8), 2);
	if (extensible) {
		put(out, 22, 2);
		put(out, static_cast<uint32_t>(bytes * 8), 2);
		put(out, channels == 6 ? 0x3F : (1u << channels) - 1, 4);
		// The format GUID: PCM or IEEE float, then the fixed tail.
		put(out, tag, 4);
		const uint8_t tail[] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
		out.insert(out.end(), std::begin(tail), std::end(tail));
	}
	put_text(out, "data");
	put(out, data_size, 4);
	for (int i = 0; i < frames; ++i) {
		const float s = 0.5f * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / static_cast<float>(rate));
		for (int c = 0; c < channels; ++c) {
			switch (format) {
			case SampleFormat::U8:
				out.push_back(static_cast<uint8_t>(128 + std::lround(s * 127.0f)));
				break;
			case SampleFormat::S16:
				put(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))), 2);
				break;
			case SampleFormat::F32: {
				uint32_t bits;
				// memcpy takes the float's bit pattern; a cast would convert the value and turn
				// 0.5 into 0.
				memcpy(&bits, &s, 4);
				put(out, bits, 4);
				break;
			}
			}
		}
	}
	return out;
}

std::vector<uint8_t> tone(int frames, int rate)
{
	return make_wav(rate, 1, SampleFormat::S16, frames);
}

std::vector<uint8_t> mpeg_layer1(const std::vector<mpeg_frame>& frames)
{
	std::vector<uint8_t> out;
	for (const mpeg_frame& f : frames) {
		// Sync, MPEG-1, layer I, no checksum; bit rate index 1; no padding; all bit allocations 0.
		const int rate_code = f.rate == 44100 ? 0 : f.rate == 48000 ? 1 : 2;
		const uint8_t header[] = {0xFF, 0xFF, static_cast<uint8_t>(0x10 | (rate_code << 2)),
		                          static_cast<uint8_t>(f.mono ? 0xC0 : 0x00)};
		out.insert(out.end(), std::begin(header), std::end(header));
		const size_t size = static_cast<size_t>(12 * 32000 / f.rate) * 4;
		out.insert(out.end(), size - sizeof(header), 0);
	}
	return out;
}

std::vector<uint8_t> make_ogg(int rate, int channels, int frames)
{
	const AVCodec* codec = avcodec_find_encoder_by_name("libvorbis");
	if (codec == nullptr) {
		codec = avcodec_find_encoder(AV_CODEC_ID_VORBIS);
	}
	if (codec == nullptr) {
		return {};
	}
	AVFormatContext* fmt = nullptr;
	if (avformat_alloc_output_context2(&fmt, nullptr, "ogg", nullptr) < 0) {
		return {};
	}
	AVStream* stream = avformat_new_stream(fmt, nullptr);
	AVCodecContext* enc = avcodec_alloc_context3(codec);
	enc->sample_rate = rate;
	av_channel_layout_default(&enc->ch_layout, channels);
	enc->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
	enc->time_base = AVRational{1, rate};
	// FFmpeg's own Vorbis encoder is marked experimental and will not open without this.
	enc->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
	// Must be set before the encoder opens: the codec headers then go into the extradata, which
	// the parameter copy below hands to the muxer.
	if (fmt->oformat->flags & AVFMT_GLOBALHEADER) {
		enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
	}
	std::vector<uint8_t> result;
	if (avcodec_open2(enc, codec, nullptr) == 0 && avcodec_parameters_from_context(stream->codecpar, enc) >= 0 &&
	    avio_open_dyn_buf(&fmt->pb) == 0) {
		stream->time_base = enc->time_base;
		if (avformat_write_header(fmt, nullptr) >= 0) {
			AVFrame* frame = av_frame_alloc();
			AVPacket* packet = av_packet_alloc();
			const int chunk = enc->frame_size > 0 ? enc->frame_size : 1024;
			auto drain = [&] {
				while (avcodec_receive_packet(enc, packet) == 0) {
					// avformat_write_header may replace the stream's time base, so packet times
					// are converted from the encoder's units first.
					av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
					packet->stream_index = stream->index;
					av_interleaved_write_frame(fmt, packet);
				}
			};
			for (int pos = 0; pos < frames; pos += chunk) {
				frame->nb_samples = std::min(chunk, frames - pos);
				frame->format = enc->sample_fmt;
				av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
				frame->sample_rate = rate;
				av_frame_get_buffer(frame, 0);
				for (int c = 0; c < channels; ++c) {
					float* plane = reinterpret_cast<float*>(frame->data[c]);
					for (int i = 0; i < frame->nb_samples; ++i) {
						plane[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(pos + i) / rate);
					}
				}
				frame->pts = pos;
				avcodec_send_frame(enc, frame);
				av_frame_unref(frame);
				drain();
			}
			// A null frame tells the encoder that the input has ended; the drain after it collects
			// the packets still held back, without which the sound would lose its end.
			avcodec_send_frame(enc, nullptr);
			drain();
			av_write_trailer(fmt);
			av_packet_free(&packet);
			av_frame_free(&frame);
		}
		uint8_t* buf = nullptr;
		const int size = avio_close_dyn_buf(fmt->pb, &buf);
		// Closing has freed the I/O context and handed over buf, which is ours to release with
		// av_free; the pointer is cleared so that nothing uses the dead context.
		fmt->pb = nullptr;
		result.assign(buf, buf + size);
		av_free(buf);
	}
	avcodec_free_context(&enc);
	avformat_free_context(fmt);
	return result;
}

ScopedSoundFiles::ScopedSoundFiles(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                                   bool start_sound)
{
	std::random_device rd;
	m_root = fs::temp_directory_path() / ("vt2_sound_" + std::to_string(rd()) + std::to_string(::getpid()));
	fs::create_directories(m_root / "game" / "data" / "sounds");
	fs::create_directories(m_root / "home");
	m_old_cwd = fs::current_path();
	if (const char* home = std::getenv("HOME")) {
		m_had_home = true;
		m_old_home = home;
	}
	setenv("HOME", (m_root / "home").c_str(), 1);
	Cmdline_portable_mode = false;
	Cmdline_mod = nullptr;
	os_config_path_reset_for_tests();
	fs::create_directories(os_get_config_path());
	for (const auto& [name, bytes] : files) {
		add(name, bytes);
	}
	// cfile_init gets no path, so the working directory must already be the game folder, and the
	// files are on disk before it runs.
	fs::current_path(m_root / "game");
	EXPECT_EQ(cfile_init(nullptr), 0);
	if (start_sound) {
		m_started_sound = snd_init() != 0;
		EXPECT_TRUE(m_started_sound) << "the null device must open";
	}
}

ScopedSoundFiles::~ScopedSoundFiles()
{
	// Runs even when start_sound was false, since a test may call snd_init itself.
	snd_close();
	cfile_close();
	fs::current_path(m_old_cwd);
	if (m_had_home) {
		setenv("HOME", m_old_home.c_str(), 1);
	} else {
		unsetenv("HOME");
	}
	os_config_path_reset_for_tests();
	std::error_code ec;
	// With ec a failed delete is ignored instead of throwing out of the destructor.
	fs::remove_all(m_root, ec);
}

std::string ScopedSoundFiles::add(const std::string& name, const std::vector<uint8_t>& bytes) const
{
	// A name with a folder ("tables/sounds.tbl") goes below data/ as it stands.
	const fs::path path = m_root / "game" / "data" / (name.find('/') == std::string::npos ? "sounds/" + name : name);
	fs::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	return path.string();
}

} // namespace sound_test

// The history is cleared just before the call, so the text holds nothing logged earlier. A log
// window opened here is not closed again.
std::string sound_test::logged_text(const std::function<void()>& call)
{
	test::ScopedPlayerMode player;
	if (!outwnd_is_open()) {
		load_filter_info();
		outwnd_init();
	}
	outwnd_clear_log_history();
	call();
	std::string text;
	for (const auto& entry : outwnd_get_log_history()) {
		text += entry.text;
	}
	return text;
}
