#pragma once

// Packet reading and decoding for one audio stream; owns none of the contexts it is given.

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;

namespace sound {
namespace ffmpeg {

class FFmpegAudioReader {
  public:
	FFmpegAudioReader(AVFormatContext* format_ctx, AVCodecContext* codec_ctx, int stream_idx);

	// False once the stream has ended or the decoder failed.
	bool readFrame(AVFrame* decode_frame);

  private:
	int _stream_idx;
	AVFormatContext* _format_ctx;
	AVCodecContext* _codec_ctx;
};

} // namespace ffmpeg
} // namespace sound
