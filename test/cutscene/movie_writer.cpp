/*
 * Encodes short test movies straight into memory and formats subtitle cues as text. make_movie
 * sets up one encoder per stream, opens a memory buffer as the output, and then alternates between
 * sending a picture and sending the sound that belongs to it. Packets go through drain into the
 * muxer after each frame, and once more after the encoders are flushed. Encoders must be open
 * before the header is written, and the trailer comes after the last packet. The pictures follow
 * source_luma, so a test can work out what a decoded frame should show.
 */
#include "cutscene/movie_writer.h"

#include <cmath>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace movie_test {

// Left half climbs from 60 and right half falls from 200, so frame 10 shows 100 and 160. The
// levels cross between frames 17 (128 and 132) and 18 (132 and 128), so the halves differ on each
// frame. Values must fit a byte: frame 48 gives 252 on the left, the last that does.
int source_luma(const MovieSpec& spec, int frame, int x, int)
{
	return x < spec.width / 2 ? 60 + 4 * frame : 200 - 4 * frame;
}

namespace {

// Owns the codec context only. The stream belongs to the format context and goes with
// avformat_free_context.
struct Encoder {
	AVCodecContext* ctx = nullptr;
	AVStream* stream = nullptr;
	~Encoder() { avcodec_free_context(&ctx); }
};

// Moves finished packets from the encoder to the muxer. The loop ends when the encoder wants more
// input or is fully flushed, and both count as success; false means the muxer refused a packet.
bool drain(AVFormatContext* fmt, Encoder& enc, AVPacket* packet)
{
	while (avcodec_receive_packet(enc.ctx, packet) == 0) {
		// The muxer may pick its own stream time base when the header is written. With 1/15 in the
		// encoder and 1/1000 in the stream, timestamp 3 becomes 200.
		av_packet_rescale_ts(packet, enc.ctx->time_base, enc.stream->time_base);
		packet->stream_index = enc.stream->index;
		if (av_interleaved_write_frame(fmt, packet) < 0) {
			return false;
		}
	}
	return true;
}

} // namespace

std::vector<uint8_t> make_movie(const MovieSpec& spec)
{
	const AVCodec* vcodec = avcodec_find_encoder_by_name("libvpx");
	const AVCodec* acodec = avcodec_find_encoder_by_name("libvorbis");
	if (vcodec == nullptr || (spec.audio && acodec == nullptr)) {
		return {};
	}
	AVFormatContext* fmt = nullptr;
	if (avformat_alloc_output_context2(&fmt, nullptr, spec.container, nullptr) < 0) {
		return {};
	}
	std::vector<uint8_t> result;
	Encoder video;
	Encoder audio;
	video.stream = avformat_new_stream(fmt, nullptr);
	video.ctx = avcodec_alloc_context3(vcodec);
	video.ctx->width = spec.width;
	video.ctx->height = spec.height;
	video.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
	video.ctx->time_base = AVRational{1, spec.fps};
	video.ctx->framerate = AVRational{spec.fps, 1};
	video.ctx->bit_rate = 4000000;
	video.ctx->gop_size = 10;
	av_opt_set(video.ctx->priv_data, "deadline", "realtime", 0);
	av_opt_set_int(video.ctx->priv_data, "crf", 4, 0);
	video.ctx->qmin = 0;
	video.ctx->qmax = 10;
	// Containers of this kind keep codec setup data in their header, so the flag has to be set
	// before the encoder is opened.
	if (fmt->oformat->flags & AVFMT_GLOBALHEADER) {
		video.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
	}
	bool ok = avcodec_open2(video.ctx, vcodec, nullptr) == 0 &&
	          avcodec_parameters_from_context(video.stream->codecpar, video.ctx) >= 0;
	video.stream->time_base = video.ctx->time_base;
	video.stream->avg_frame_rate = video.ctx->framerate;

	const int rate = 44100;
	if (ok && spec.audio) {
		audio.stream = avformat_new_stream(fmt, nullptr);
		audio.ctx = avcodec_alloc_context3(acodec);
		audio.ctx->sample_rate = rate;
		av_channel_layout_default(&audio.ctx->ch_layout, 1);
		audio.ctx->sample_fmt = acodec->sample_fmts != nullptr ? acodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
		audio.ctx->time_base = AVRational{1, rate};
		if (fmt->oformat->flags & AVFMT_GLOBALHEADER) {
			audio.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
		}
		ok = avcodec_open2(audio.ctx, acodec, nullptr) == 0 &&
		     avcodec_parameters_from_context(audio.stream->codecpar, audio.ctx) >= 0;
		audio.stream->time_base = audio.ctx->time_base;
	}
	ok = ok && avio_open_dyn_buf(&fmt->pb) == 0;
	if (ok && avformat_write_header(fmt, nullptr) >= 0) {
		AVFrame* frame = av_frame_alloc();
		AVPacket* packet = av_packet_alloc();
		int audio_pos = 0;
		// 30 frames at 15 fps give 88200 samples. The product is an int, which holds up to 48695
		// frames.
		const int total_samples = rate * spec.frames / spec.fps;
		for (int f = 0; f < spec.frames && ok; ++f) {
			frame->format = AV_PIX_FMT_YUV420P;
			frame->width = spec.width;
			frame->height = spec.height;
			// Needs format and size set first. Each picture gets new buffers because the encoder
			// may still hold a reference to the last one.
			av_frame_get_buffer(frame, 0);
			for (int y = 0; y < spec.height; ++y) {
				for (int x = 0; x < spec.width; ++x) {
					frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(source_luma(spec, f, x, y));
				}
			}
			// Chroma planes are half size, rounded up for odd dimensions; 128 is neutral, which
			// leaves pure grey.
			for (int p = 1; p < 3; ++p) {
				for (int y = 0; y < (spec.height + 1) / 2; ++y) {
					for (int x = 0; x < (spec.width + 1) / 2; ++x) {
						frame->data[p][y * frame->linesize[p] + x] = 128;
					}
				}
			}
			frame->pts = f;
			ok = avcodec_send_frame(video.ctx, frame) >= 0 && drain(fmt, video, packet);
			av_frame_unref(frame);

			// Sound up to the end of this picture, in the encoder's frame size.
			const int until = rate * (f + 1) / spec.fps;
			// A frame size of 0 means the encoder takes any length, so 1024 is used.
			const int chunk = audio.ctx != nullptr && audio.ctx->frame_size > 0 ? audio.ctx->frame_size : 1024;
			while (ok && audio.ctx != nullptr && audio_pos < until && audio_pos < total_samples) {
				// Only the final chunk can be shorter: in 1024s, 88200 samples make 86 full chunks
				// and one of 136.
				frame->nb_samples = std::min(chunk, total_samples - audio_pos);
				frame->format = audio.ctx->sample_fmt;
				av_channel_layout_copy(&frame->ch_layout, &audio.ctx->ch_layout);
				frame->sample_rate = rate;
				av_frame_get_buffer(frame, 0);
				auto* plane = reinterpret_cast<float*>(frame->data[0]);
				for (int i = 0; i < frame->nb_samples; ++i) {
					plane[i] = 0.3f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(audio_pos + i) / rate);
				}
				frame->pts = audio_pos;
				audio_pos += frame->nb_samples;
				ok = avcodec_send_frame(audio.ctx, frame) >= 0 && drain(fmt, audio, packet);
				av_frame_unref(frame);
			}
		}
		// A null frame tells the encoder that input has ended, so drain can fetch the packets it
		// still held back.
		avcodec_send_frame(video.ctx, nullptr);
		drain(fmt, video, packet);
		if (audio.ctx != nullptr) {
			avcodec_send_frame(audio.ctx, nullptr);
			drain(fmt, audio, packet);
		}
		av_write_trailer(fmt);
		av_packet_free(&packet);
		av_frame_free(&frame);
	}
	if (fmt->pb != nullptr) {
		uint8_t* buf = nullptr;
		// Closing frees the I/O context and hands the bytes to the caller, hence the cleared
		// pointer and the av_free below.
		const int size = avio_close_dyn_buf(fmt->pb, &buf);
		fmt->pb = nullptr;
		if (ok && size > 0) {
			result.assign(buf, buf + size);
		}
		av_free(buf);
	}
	avformat_free_context(fmt);
	return result;
}

std::string make_srt(const std::vector<Cue>& cues)
{
	std::string out;
	int n = 1;
	// 3723004 ms becomes 01:02:03,004.
	auto stamp = [](int ms) {
		char buf[32];
		snprintf(buf, sizeof(buf), "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
		return std::string(buf);
	};
	for (const Cue& c : cues) {
		out += std::to_string(n++) + "\n" + stamp(c.start_ms) + " --> " + stamp(c.end_ms) + "\n" + c.text + "\n\n";
	}
	return out;
}

} // namespace movie_test
