/*
 * Declares the state and decoder classes that turn compressed packets into movie frames. The base
 * template holds a scratch AVFrame and a queue: a subclass decodes, adds its results with
 * pushFrame, and the caller collects them with getFrame. The three decoders reach their codec
 * contexts through a shared DecoderStatus, which they do not own and which must stay alive while
 * they are in use. At the end of a stream finishDecoding has to run, followed by more getFrame
 * calls, or frames still held by the codec are lost.
 */
#pragma once

// The FFmpeg movie decoder's shared records and its per-stream decoders, which turn packets into
// the player's frame records on the decoder (or subtitle) thread.

#include <deque>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "cutscene/Decoder.h"

namespace cutscene {
namespace ffmpeg {

struct CodecContextParameters {
	int width = -1;
	int height = -1;
	int pixel_format = -1;
	uint64_t channel_layout = 0;
	int sample_rate = -1;
	int audio_format = -1;
	AVCodecID codec_id = AV_CODEC_ID_NONE;
};

// Until filled in, a stream has index -1 and null pointers. The destructor frees the three codec
// contexts, so a copy would free them twice; copying is therefore deleted. The AVStream pointers
// are not freed here.
struct DecoderStatus {
	int videoStreamIndex = -1;
	AVStream* videoStream = nullptr;
	CodecContextParameters videoCodecPars;
	const AVCodec* videoCodec = nullptr;
	AVCodecContext* videoCodecCtx = nullptr;

	int audioStreamIndex = -1;
	AVStream* audioStream = nullptr;
	CodecContextParameters audioCodecPars;
	const AVCodec* audioCodec = nullptr;
	AVCodecContext* audioCodecCtx = nullptr;

	bool externalSubtitles = false;
	int subtitleStreamIndex = -1;
	AVStream* subtitleStream = nullptr;
	CodecContextParameters subtitleCodecPars;
	const AVCodec* subtitleCodec = nullptr;
	AVCodecContext* subtitleCodecCtx = nullptr;

	DecoderStatus() = default;
	~DecoderStatus();
	DecoderStatus(const DecoderStatus&) = delete;
	DecoderStatus& operator=(const DecoderStatus&) = delete;
};

template <typename Frame>
class FFMPEGStreamDecoder {
  public:
	explicit FFMPEGStreamDecoder(DecoderStatus* status) : m_status(status), m_decodeFrame(av_frame_alloc()) {}
	virtual ~FFMPEGStreamDecoder() { av_frame_free(&m_decodeFrame); }
	FFMPEGStreamDecoder(const FFMPEGStreamDecoder&) = delete;
	FFMPEGStreamDecoder& operator=(const FFMPEGStreamDecoder&) = delete;

	virtual void decodePacket(AVPacket* packet) = 0;
	virtual void finishDecoding() = 0;
	virtual void flushBuffers() = 0;

	// Hands over the oldest frame and its ownership, or null once the queue is empty. One packet
	// may yield no frame or several, so a caller has to loop until null.
	std::unique_ptr<Frame> getFrame()
	{
		if (m_decodedFrames.empty()) {
			return nullptr;
		}
		auto frame = std::move(m_decodedFrames.front());
		m_decodedFrames.pop_front();
		return frame;
	}

  protected:
	void pushFrame(std::unique_ptr<Frame>&& frame) { m_decodedFrames.push_back(std::move(frame)); }

	DecoderStatus* m_status;
	// Reused for each receive; its contents last only until the frame handler returns.
	AVFrame* m_decodeFrame;
	std::deque<std::unique_ptr<Frame>> m_decodedFrames;
};

class VideoDecoder : public FFMPEGStreamDecoder<VideoFrame> {
  public:
	VideoDecoder(DecoderStatus* status, AVPixelFormat destinationFormat);
	~VideoDecoder() override;

	void decodePacket(AVPacket* packet) override;
	void finishDecoding() override;
	void flushBuffers() override;

  private:
	void convertAndPushPicture(const AVFrame* frame);

	// Raised before use, so the first picture gets id 1.
	int m_frameId = 0;
	SwsContext* m_swsCtx = nullptr;
	AVPixelFormat m_destinationFormat;
};

class AudioDecoder : public FFMPEGStreamDecoder<AudioFrame> {
  public:
	explicit AudioDecoder(DecoderStatus* status);
	~AudioDecoder() override;

	void decodePacket(AVPacket* packet) override;
	void finishDecoding() override;
	void flushBuffers() override;

  private:
	void handleDecodedFrame(AVFrame* frame);
	void flushAudioBuffer();

	SwrContext* m_resampleCtx = nullptr;
	uint8_t** m_outData = nullptr;
	int m_outLinesize = 0;
	// Samples per channel that m_outData has room for; handleDecodedFrame reallocates when a frame
	// needs more.
	int m_maxOutNumSamples = 0;
	int m_outNumSamples = 0;
	TQX_vector<short> m_audioBuffer;
};

class SubtitleDecoder : public FFMPEGStreamDecoder<SubtitleFrame> {
  public:
	explicit SubtitleDecoder(DecoderStatus* status);

	void decodePacket(AVPacket* packet) override;
	void finishDecoding() override;
	void flushBuffers() override;

  private:
	void pushSubtitleFrame(AVPacket* packet, AVSubtitle* subtitle);
};

// The text field of an ASS event line, with "\N" made line breaks; a line with too few fields
// is taken whole.
TQX_string subtitle_text_from_ass(const char* line);
// FFmpeg's error text, read into a 512-character buffer.
TQX_string ffmpeg_error_text(int err);

} // namespace ffmpeg
} // namespace cutscene
