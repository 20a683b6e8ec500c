/*
 * Runs packets through FFmpeg's codecs and queues the results in the form the player uses:
 * pictures in one pixel format, 16-bit stereo sound at 48000 Hz, and subtitle text with times in
 * seconds. Video and audio share send_and_receive, which passes each decoded frame to a handler;
 * subtitles use FFmpeg's older one-call interface instead. Pictures are queued one by one, while
 * sound is gathered into larger chunks, the last of which leaves only through finishDecoding.
 * Codec contexts belong to DecoderStatus, converters and output memory to the decoders.
 */
#include "cutscene/ffmpeg/internal.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include "tracing/categories.h"
#include "tracing/tracing.h"

namespace cutscene {
namespace ffmpeg {

TQX_string ffmpeg_error_text(int err)
{
	char buf[512];
	av_strerror(err, buf, sizeof(buf));
	return buf;
}

DecoderStatus::~DecoderStatus()
{
	avcodec_free_context(&videoCodecCtx);
	avcodec_free_context(&audioCodecCtx);
	avcodec_free_context(&subtitleCodecCtx);
}

namespace {

// Send the packet, receive every frame it finishes; a packet refused with "try again" is sent
// again after the receiving has made room.
template <typename Handle>
void send_and_receive(AVCodecContext* ctx, AVPacket* packet, AVFrame* frame, Handle&& handle)
{
	if (ctx == nullptr) {
		return;
	}
	while (true) {
		// A null packet tells the codec to drain, which is how finishDecoding gets the delayed
		// frames.
		const int sent = avcodec_send_packet(ctx, packet);
		while (avcodec_receive_frame(ctx, frame) >= 0) {
			handle(frame);
			av_frame_unref(frame);
		}
		if (sent != AVERROR(EAGAIN)) {
			return;
		}
	}
}

// Owns the AVFrame and its picture memory. av_image_alloc puts the planes in one block starting at
// data[0], outside the frame's reference counting, so the destructor frees that block itself
// before av_frame_free.
class FFMPEGVideoFrame : public VideoFrame {
  public:
	FFMPEGVideoFrame(AVFrame* frame, size_t width, size_t height) : _width(width), _height(height), _frame(frame) {}
	~FFMPEGVideoFrame() override
	{
		av_freep(&_frame->data[0]);
		av_frame_free(&_frame);
	}
	size_t getPlaneNumber() override { return _frame->format == AV_PIX_FMT_YUV420P ? 3 : 1; }
	FrameSize getPlaneSize(size_t plane) override
	{
		FrameSize size{_width, _height, static_cast<size_t>(_frame->linesize[plane])};
		// In YUV420P the two chroma planes have half the width and height: a 1280x720 picture has
		// chroma planes of 640x360.
		if (_frame->format == AV_PIX_FMT_YUV420P && plane > 0) {
			size.width /= 2;
			size.height /= 2;
		}
		return size;
	}
	void* getPlaneData(size_t plane) override { return _frame->data[plane]; }

  private:
	size_t _width;
	size_t _height;
	AVFrame* _frame;
};

} // namespace

// ---- Video ----

VideoDecoder::VideoDecoder(DecoderStatus* status, AVPixelFormat destinationFormat)
	: FFMPEGStreamDecoder(status), m_destinationFormat(destinationFormat)
{
	const AVCodecContext* ctx = status->videoCodecCtx;
	m_swsCtx = sws_getContext(ctx->width, ctx->height, ctx->pix_fmt, ctx->width, ctx->height, destinationFormat,
	                          SWS_BILINEAR, nullptr, nullptr, nullptr);
}

VideoDecoder::~VideoDecoder()
{
	sws_freeContext(m_swsCtx);
}

// Copies or converts one picture into memory of its own, since the decoder's frame is unreferenced
// as soon as the handler returns, then queues it.
void VideoDecoder::convertAndPushPicture(const AVFrame* frame)
{
	const AVCodecContext* ctx = m_status->videoCodecCtx;
	// The stream may change size mid-way; convert what this picture is.
	const int width = frame->width > 0 ? frame->width : ctx->width;
	const int height = frame->height > 0 ? frame->height : ctx->height;
	if (width != ctx->width || height != ctx->height) {
		return; // the presenter's planes are of the movie's size
	}
	AVFrame* out = av_frame_alloc();
	if (out == nullptr) {
		return;
	}
	out->format = m_destinationFormat;
	out->width = width;
	out->height = height;
	if (av_image_alloc(out->data, out->linesize, width, height, m_destinationFormat, 1) < 0) {
		av_frame_free(&out);
		return;
	}
	if (frame->format == m_destinationFormat) {
		av_image_copy(out->data, out->linesize, const_cast<const uint8_t**>(frame->data), frame->linesize,
		              m_destinationFormat, width, height);
	} else if (m_swsCtx != nullptr) {
		sws_scale(m_swsCtx, frame->data, frame->linesize, 0, height, out->data, out->linesize);
	}
	auto video = std::make_unique<FFMPEGVideoFrame>(out, static_cast<size_t>(width), static_cast<size_t>(height));
	video->id = ++m_frameId;
	// Stream ticks times the time base give seconds: timestamp 45000 at 1/90000 is 0.5.
	video->frameTime =
	    static_cast<double>(frame->best_effort_timestamp) * av_q2d(m_status->videoStream->time_base);
	pushFrame(std::move(video));
}

void VideoDecoder::decodePacket(AVPacket* packet)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::CutsceneFFmpegVideoDecoder);
	send_and_receive(m_status->videoCodecCtx, packet, m_decodeFrame,
	                 [this](const AVFrame* frame) { convertAndPushPicture(frame); });
}

void VideoDecoder::finishDecoding()
{
	send_and_receive(m_status->videoCodecCtx, nullptr, m_decodeFrame,
	                 [this](const AVFrame* frame) { convertAndPushPicture(frame); });
}

void VideoDecoder::flushBuffers()
{
	avcodec_flush_buffers(m_status->videoCodecCtx);
}

// ---- Audio ----

namespace {
constexpr int OUT_NUM_CHANNELS = 2;
constexpr int OUT_RATE = 48000;
constexpr AVSampleFormat OUT_FORMAT = AV_SAMPLE_FMT_S16;
} // namespace

AudioDecoder::AudioDecoder(DecoderStatus* status) : FFMPEGStreamDecoder(status)
{
	// Room for one second of stereo, 96000 shorts; handleDecodedFrame takes the capacity as its
	// limit for a chunk.
	m_audioBuffer.reserve(OUT_NUM_CHANNELS * OUT_RATE);
	const AVCodecContext* ctx = status->audioCodecCtx;
	AVChannelLayout in_layout;
	// The resampler needs a definite layout; when the stream names none, the default for its
	// channel count is used, with at least one channel.
	if (ctx->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || ctx->ch_layout.nb_channels <= 0) {
		av_channel_layout_default(&in_layout, std::max(ctx->ch_layout.nb_channels, 1));
	} else {
		av_channel_layout_copy(&in_layout, &ctx->ch_layout);
	}
	AVChannelLayout out_layout = AV_CHANNEL_LAYOUT_STEREO;
	// On failure swr_free also nulls the pointer, and handleDecodedFrame then drops the frames it
	// is given.
	if (swr_alloc_set_opts2(&m_resampleCtx, &out_layout, OUT_FORMAT, OUT_RATE, &in_layout, ctx->sample_fmt,
	                        ctx->sample_rate, 0, nullptr) < 0 ||
	    swr_init(m_resampleCtx) < 0) {
		swr_free(&m_resampleCtx);
	}
	av_channel_layout_uninit(&in_layout);

	const int rate = std::max(ctx->sample_rate, 1);
	// First size, for a 1024-sample frame, rounded up: from 44100 Hz that is 1115 samples per
	// channel.
	m_outNumSamples = m_maxOutNumSamples = static_cast<int>(av_rescale_rnd(1024, OUT_RATE, rate, AV_ROUND_UP));
	if (av_samples_alloc_array_and_samples(&m_outData, &m_outLinesize, OUT_NUM_CHANNELS, m_maxOutNumSamples,
	                                       OUT_FORMAT, 0) < 0) {
		mprintf(("FFMPEG: Failed to allocate samples array!\n"));
		m_outData = nullptr;
	}
}

AudioDecoder::~AudioDecoder()
{
	if (m_outData != nullptr) {
		av_freep(&m_outData[0]);
		av_freep(&m_outData);
	}
	swr_free(&m_resampleCtx);
}

void AudioDecoder::handleDecodedFrame(AVFrame* frame)
{
	if (m_resampleCtx == nullptr || m_outData == nullptr || frame->sample_rate <= 0) {
		return;
	}
	// Samples still waiting in the resampler come out with this frame, so they count too. Rounding
	// up keeps the buffer from being too small: 1024 samples at 22050 Hz with no delay need 2230.
	m_outNumSamples = static_cast<int>(av_rescale_rnd(
	    swr_get_delay(m_resampleCtx, frame->sample_rate) + frame->nb_samples, OUT_RATE, frame->sample_rate,
	    AV_ROUND_UP));
	// Only the sample block is replaced; the pointer array stays. After a failed allocation the
	// size is set to 0, so the next frame with output tries again instead of writing through a
	// null block.
	if (m_outNumSamples > m_maxOutNumSamples) {
		av_freep(&m_outData[0]);
		if (av_samples_alloc(m_outData, &m_outLinesize, OUT_NUM_CHANNELS, m_outNumSamples, OUT_FORMAT, 1) < 0) {
			mprintf(("FFMPEG: Failed to allocate samples!!!\n"));
			m_maxOutNumSamples = 0;
			return;
		}
		m_maxOutNumSamples = m_outNumSamples;
	}
	const int converted = swr_convert(m_resampleCtx, m_outData, m_outNumSamples,
	                                  const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
	if (converted < 0) {
		mprintf(("FFMPEG: Error while converting audio!\n"));
		return;
	}
	// Counted over both channels: 1115 converted samples make 4460 bytes, or 2230 shorts.
	const int bytes = av_samples_get_buffer_size(nullptr, OUT_NUM_CHANNELS, converted, OUT_FORMAT, 1);
	if (bytes < 0) {
		mprintf(("FFMPEG: Could not get sample buffer size!\n"));
		return;
	}
	const auto* samples = reinterpret_cast<const short*>(m_outData[0]);
	const size_t count = static_cast<size_t>(bytes) / sizeof(short);
	// A frame's samples are never split between chunks. With a capacity of 96000, 95000 held
	// shorts and 2230 new ones, the 95000 are pushed and the 2230 begin the next chunk.
	if (m_audioBuffer.size() + count > m_audioBuffer.capacity()) {
		flushAudioBuffer();
		m_audioBuffer.assign(samples, samples + count);
	} else {
		m_audioBuffer.insert(m_audioBuffer.end(), samples, samples + count);
	}
}

void AudioDecoder::flushAudioBuffer()
{
	if (m_audioBuffer.empty()) {
		return;
	}
	auto frame = std::make_unique<AudioFrame>();
	// Copied, not moved: clear then keeps the buffer's capacity, on which the limit in
	// handleDecodedFrame rests.
	frame->audioData = m_audioBuffer;
	frame->channels = OUT_NUM_CHANNELS;
	frame->rate = OUT_RATE;
	pushFrame(std::move(frame));
	m_audioBuffer.clear();
}

void AudioDecoder::decodePacket(AVPacket* packet)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::CutsceneFFmpegAudioDecoder);
	send_and_receive(m_status->audioCodecCtx, packet, m_decodeFrame,
	                 [this](AVFrame* frame) { handleDecodedFrame(frame); });
}

void AudioDecoder::finishDecoding()
{
	send_and_receive(m_status->audioCodecCtx, nullptr, m_decodeFrame,
	                 [this](AVFrame* frame) { handleDecodedFrame(frame); });
	// The drained frames may leave a partly filled chunk, which nothing else would push.
	flushAudioBuffer();
}

void AudioDecoder::flushBuffers()
{
	if (m_status->audioCodecCtx != nullptr) {
		avcodec_flush_buffers(m_status->audioCodecCtx);
	}
}

// ---- Subtitles ----

TQX_string subtitle_text_from_ass(const char* line)
{
	// A full "Dialogue:" line has nine fields before the text; the media library's own event
	// lines (ReadOrder, Layer, Style, Name, MarginL, MarginR, MarginV, Effect) have eight.
	const bool dialogue = strncmp(line, "Dialogue:", 9) == 0;
	// Commas after the last counted field belong to the text. In "0,0,Default,,0,0,0,,Hello,
	// world" the eighth comma ends the Effect field, and "Hello, world" is kept whole.
	const int fields = dialogue ? 9 : 8;
	const char* p = line;
	int commas = 0;
	while (*p != '\0' && commas < fields) {
		if (*p++ == ',') {
			++commas;
		}
	}
	TQX_string text;
	if (commas < fields) {
		mprintf(("Received an ill-formed ASS line from FFmpeg! Text was '%s'.\n", line));
		text = line;
	} else {
		text = p;
	}
	TQX_string out;
	out.reserve(text.size());
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'N') {
			out += '\n';
			++i;
		} else {
			out += text[i];
		}
	}
	return out;
}

SubtitleDecoder::SubtitleDecoder(DecoderStatus* status) : FFMPEGStreamDecoder(status) {}

// Queues the text of one decoded subtitle with its start and end in seconds. Bitmaps, empty
// results and subtitles without a usable time are dropped; the caller still frees the AVSubtitle.
void SubtitleDecoder::pushSubtitleFrame(AVPacket* packet, AVSubtitle* subtitle)
{
	if (subtitle->format != 1) {
		mprintf(("FFmpeg: Detected a non-text subtitle! This is not supported yet!\n"));
		return;
	}
	if (subtitle->num_rects == 0) {
		return;
	}
	// The subtitle's own time comes first; the packet's is the fallback and counts in stream
	// ticks: 5000 at 1/1000 is 5.0 seconds.
	int64_t pts = subtitle->pts;
	double time_base = av_q2d(m_status->subtitleStream->time_base);
	if (pts == AV_NOPTS_VALUE) {
		pts = packet != nullptr ? packet->pts : AV_NOPTS_VALUE;
	} else {
		// The subtitle's own time is in microseconds.
		time_base = 1.0 / AV_TIME_BASE;
	}
	if (pts == AV_NOPTS_VALUE) {
		return;
	}
	const double packet_time = static_cast<double>(pts) * time_base;
	auto frame = std::make_unique<SubtitleFrame>();
	// Display times are milliseconds relative to that time, so 0 and 2000 at 5.0 give 5.0 to 7.0.
	frame->displayStartTime = packet_time + subtitle->start_display_time / 1000.0;
	frame->displayEndTime = packet_time + subtitle->end_display_time / 1000.0;
	// With no end time, the packet's duration sets it: 2500 ticks at 1/1000 end the subtitle 2.5
	// seconds after its start.
	if (subtitle->end_display_time == 0 && m_status->subtitleStream->time_base.num != 0 && packet != nullptr) {
		frame->displayEndTime =
		    frame->displayStartTime + static_cast<double>(packet->duration) * av_q2d(m_status->subtitleStream->time_base);
	}
	const AVSubtitleRect* rect = subtitle->rects[0];
	switch (rect->type) {
	case SUBTITLE_BITMAP:
		mprintf(("FFmpeg: Detected a non-text subtitle! This is not supported yet!\n"));
		return;
	case SUBTITLE_TEXT:
		frame->text = rect->text != nullptr ? rect->text : "";
		break;
	case SUBTITLE_ASS:
		frame->text = subtitle_text_from_ass(rect->ass != nullptr ? rect->ass : "");
		break;
	default:
		mprintf(("FFmpeg: Detected unknown subtitle name in movie!\n"));
		return;
	}
	frame->text.erase(std::remove(frame->text.begin(), frame->text.end(), '\r'), frame->text.end());
	pushFrame(std::move(frame));
}

void SubtitleDecoder::decodePacket(AVPacket* packet)
{
	AVSubtitle subtitle;
	int got = 0;
	if (avcodec_decode_subtitle2(m_status->subtitleCodecCtx, &subtitle, &got, packet) >= 0 && got) {
		pushSubtitleFrame(packet, &subtitle);
		avsubtitle_free(&subtitle);
	}
}

// An empty packet drains the codec. The loop ends at the first call without a subtitle, and the
// guard caps it at 1024 in case the codec keeps returning one. The packet carries no time, so a
// subtitle without its own time is dropped.
void SubtitleDecoder::finishDecoding()
{
	AVPacket* empty = av_packet_alloc();
	if (empty == nullptr) {
		return;
	}
	for (int guard = 0; guard < 1024; ++guard) {
		AVSubtitle subtitle;
		int got = 0;
		if (avcodec_decode_subtitle2(m_status->subtitleCodecCtx, &subtitle, &got, empty) < 0 || !got) {
			break;
		}
		pushSubtitleFrame(empty, &subtitle);
		avsubtitle_free(&subtitle);
	}
	av_packet_free(&empty);
}

void SubtitleDecoder::flushBuffers()
{
	if (m_status->subtitleCodecCtx != nullptr) {
		avcodec_flush_buffers(m_status->subtitleCodecCtx);
	}
}

} // namespace ffmpeg
} // namespace cutscene
