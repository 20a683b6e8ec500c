/*
 * Pulls decoded audio frames one at a time, first from the decoder and, when that asks for input,
 * by feeding it the packets of one stream until a frame comes out.
 */
#include "sound/ffmpeg/FFmpegAudioReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace sound {
namespace ffmpeg {

FFmpegAudioReader::FFmpegAudioReader(AVFormatContext* format_ctx, AVCodecContext* codec_ctx, int stream_idx)
    : _stream_idx(stream_idx), _format_ctx(format_ctx), _codec_ctx(codec_ctx)
{
}

bool FFmpegAudioReader::readFrame(AVFrame* decode_frame)
{
	// One packet may decode to several frames, so leftovers are taken before more input is sent.
	const int held = avcodec_receive_frame(_codec_ctx, decode_frame);
	if (held == 0) {
		return true;
	}
	if (held != AVERROR(EAGAIN)) {
		return false; // end of stream or a decoder error
	}

	AVPacket* packet = av_packet_alloc();
	if (packet == nullptr) {
		return false;
	}
	bool result = false;
	while (true) {
		if (av_read_frame(_format_ctx, packet) < 0) {
			// Drain what the decoder still holds.
			result = avcodec_send_packet(_codec_ctx, nullptr) >= 0 &&
			         avcodec_receive_frame(_codec_ctx, decode_frame) == 0;
			break;
		}
		if (packet->stream_index != _stream_idx) {
			av_packet_unref(packet);
			continue;
		}
		const int sent = avcodec_send_packet(_codec_ctx, packet);
		// The decoder keeps its own reference to the data, so the packet can be emptied for the
		// next read whatever the send returned.
		av_packet_unref(packet);
		if (sent < 0) {
			break;
		}
		const int got = avcodec_receive_frame(_codec_ctx, decode_frame);
		if (got == 0) {
			result = true;
			break;
		}
		if (got != AVERROR(EAGAIN)) {
			break;
		}
	}
	av_packet_free(&packet);
	return result;
}

} // namespace ffmpeg
} // namespace sound
