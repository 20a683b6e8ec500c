/*
 * Opens a movie through FFmpeg and feeds its decoded pictures, sound and subtitles into the
 * decoder's queues. initialize() must succeed before startDecoding(): it opens the inputs, chooses
 * streams and codecs, and gathers them in one DecoderStatus, which the stream decoders share by
 * pointer. startDecoding() then reads packets one at a time, routes them by stream index and
 * pushes the frames that come out, until the file ends or decoding is stopped. External subtitles
 * come from an input of their own, read on a second thread. close() drops the status and both
 * inputs.
 */
#include "cutscene/ffmpeg/FFMPEGDecoder.h"

#include <cctype>
#include <cmath>
#include <thread>

#include "cfile/cfile.h"
#include "cutscene/ffmpeg/internal.h"
#include "globalincs/safe_strings.h"
#include "libs/ffmpeg/FFmpeg.h"
#include "libs/ffmpeg/FFmpegContext.h"
#include "localization/localize.h"

namespace cutscene {
namespace ffmpeg {

namespace {

// Tried in this order, and the first file that opens wins: with both a "webm" and an "mp4" of a
// movie, the "webm" plays.
const char* const CHECKED_EXTENSIONS[] = {"webm", "mp4", "ogg", "png", "mve"};
const char* const CHECKED_SUBT_EXTENSIONS[] = {"srt"};

// Looks in the root folder before the movies folder. A missing file and one that FFmpeg cannot
// open both give null, so the caller simply goes on to its next extension.
std::unique_ptr<InputStream> open_stream(const TQX_string& name)
{
	int dir_type;
	if (cf_exists(name.c_str(), CF_TYPE_ROOT)) {
		dir_type = CF_TYPE_ROOT;
	} else if (cf_exists(name.c_str(), CF_TYPE_MOVIES)) {
		dir_type = CF_TYPE_MOVIES;
	} else {
		return nullptr;
	}
	try {
		return std::make_unique<InputStream>(libs::ffmpeg::FFmpegContext::createContext(name, dir_type));
	} catch (const libs::ffmpeg::FFmpegException& e) {
		mprintf(("Error opening %s: %s\n", name.c_str(), e.what()));
		return nullptr;
	}
}

// Chooses the format into which pictures are converted. RGB formats without alpha become BGR24,
// those with alpha BGRA, and anything else, including an unknown format, YUV420P. The returned
// value and *movie_format must describe the same layout, since one steers the conversion and the
// other is what getProperties() reports.
AVPixelFormat destination_format(int stream_format, FramePixelFormat* movie_format)
{
	switch (stream_format) {
	case AV_PIX_FMT_RGB24: case AV_PIX_FMT_BGR24: case AV_PIX_FMT_BGR8: case AV_PIX_FMT_BGR4:
	case AV_PIX_FMT_BGR4_BYTE: case AV_PIX_FMT_RGB8: case AV_PIX_FMT_RGB4: case AV_PIX_FMT_RGB4_BYTE:
	case AV_PIX_FMT_RGB48BE: case AV_PIX_FMT_RGB48LE: case AV_PIX_FMT_RGB565BE: case AV_PIX_FMT_RGB565LE:
	case AV_PIX_FMT_RGB555BE: case AV_PIX_FMT_RGB555LE: case AV_PIX_FMT_BGR565BE: case AV_PIX_FMT_BGR565LE:
	case AV_PIX_FMT_BGR555BE: case AV_PIX_FMT_BGR555LE: case AV_PIX_FMT_RGB444LE: case AV_PIX_FMT_RGB444BE:
	case AV_PIX_FMT_BGR444LE: case AV_PIX_FMT_BGR444BE: case AV_PIX_FMT_BGR48BE: case AV_PIX_FMT_BGR48LE:
	case AV_PIX_FMT_0RGB: case AV_PIX_FMT_RGB0: case AV_PIX_FMT_0BGR: case AV_PIX_FMT_BGR0:
		*movie_format = FramePixelFormat::BGR;
		return AV_PIX_FMT_BGR24;
	case AV_PIX_FMT_ARGB: case AV_PIX_FMT_RGBA: case AV_PIX_FMT_ABGR: case AV_PIX_FMT_BGRA:
	case AV_PIX_FMT_RGBA64BE: case AV_PIX_FMT_RGBA64LE: case AV_PIX_FMT_BGRA64BE: case AV_PIX_FMT_BGRA64LE:
		*movie_format = FramePixelFormat::BGRA;
		return AV_PIX_FMT_BGRA;
	default:
		*movie_format = FramePixelFormat::YUV420;
		return AV_PIX_FMT_YUV420P;
	}
}

CodecContextParameters copy_parameters(const AVCodecParameters* par)
{
	CodecContextParameters out;
	out.width = par->width;
	out.height = par->height;
	// FFmpeg keeps the pixel format of a video stream and the sample format of an audio stream in
	// the same field, so only the copy that fits the stream's type has a meaning.
	out.pixel_format = par->format;
	out.audio_format = par->format;
	out.sample_rate = par->sample_rate;
	// The mask is read only for a native channel order, where it is a bit set of speakers; other
	// orders give 0.
	out.channel_layout = par->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? par->ch_layout.u.mask : 0;
	out.codec_id = par->codec_id;
	return out;
}

const char* name_or_unknown(const char* name)
{
	return name != nullptr ? name : "<Unknown>";
}

// Allocates and opens a codec context; false when the parameters cannot be copied.
bool open_codec(AVCodecContext** ctx, const AVCodec* codec, const AVStream* stream, const char* kind, bool* opened)
{
	*ctx = avcodec_alloc_context3(codec);
	// Returns before *opened is written, so callers must look at the return value first.
	if (*ctx == nullptr) {
		mprintf(("FFMPEG: Failed to copy context parameters! Error: %s\n", "out of memory"));
		return false;
	}
	int err = avcodec_parameters_to_context(*ctx, stream->codecpar);
	if (err < 0) {
		mprintf(("FFMPEG: Failed to copy context parameters! Error: %s\n", ffmpeg_error_text(err).c_str()));
		return false;
	}
	(*ctx)->pkt_timebase = stream->time_base;
	err = avcodec_open2(*ctx, codec, nullptr);
	*opened = err >= 0;
	// A codec that will not open still returns true, with *opened false. This lets initialize()
	// give up on video but carry on without sound or subtitles.
	if (err < 0) {
		mprintf(("FFMPEG: Failed to open %s codec! Error: %s\n", kind, ffmpeg_error_text(err).c_str()));
		return true;
	}
	return true;
}

// av_find_best_stream returns one code when the file has no stream of the wanted type and another
// when streams exist but none has a decoder; the caller supplies a text for each case.
void log_best_stream_error(int err, const char* none, const char* no_codec, const char* unknown)
{
	if (err == AVERROR_STREAM_NOT_FOUND) {
		mprintf(("%s", none));
	} else if (err == AVERROR_DECODER_NOT_FOUND) {
		mprintf(("%s", no_codec));
	} else {
		mprintf(("%s", unknown));
	}
}

const char* current_language_name()
{
	if (Lcl_current_lang >= 0 && Lcl_current_lang < static_cast<int>(Lcl_languages.size())) {
		return Lcl_languages[Lcl_current_lang].lang_name;
	}
	// An index outside the language table counts as English, the same fallback that
	// normalize_language() uses.
	return "English";
}

const char* current_language_suffix()
{
	if (Lcl_current_lang >= 0 && Lcl_current_lang < static_cast<int>(Lcl_languages.size())) {
		return Lcl_languages[Lcl_current_lang].lang_ext;
	}
	// Without a valid language the subtitle file is looked up under the movie's plain name.
	return "";
}

// The end may also show only on the underlying reader while err holds some other code, so both are
// asked. The reader can be null and is tested first.
bool at_end_of_file(int err, AVFormatContext* ctx)
{
	return err == AVERROR_EOF || (ctx->pb != nullptr && avio_feof(ctx->pb));
}

} // namespace

// Turns a stream's language tag into a name that can be compared with the current language's. Case
// is ignored, so "GER" also gives "German". The value must not be null; the result is a constant
// string that nobody frees.
const char* normalize_language(const char* value)
{
	if (stricmp(value, "eng") == 0) {
		return "English";
	}
	if (stricmp(value, "ger") == 0) {
		return "German";
	}
	if (stricmp(value, "spa") == 0) {
		return "Spanish";
	}
	mprintf(("FFmpeg log: Found unknown language value '%s'!\n", value));
	return "English";
}

InputStream::InputStream(std::unique_ptr<libs::ffmpeg::FFmpegContext>&& ctx) : m_ctx(std::move(ctx)) {}
// Defined here because the header only declares FFmpegContext, and a unique_ptr needs the complete
// type to delete it.
InputStream::~InputStream() = default;

FFMPEGDecoder::FFMPEGDecoder() = default;
FFMPEGDecoder::~FFMPEGDecoder()
{
	// Harmless after an explicit close(), since resetting empty pointers does nothing.
	close();
}

bool FFMPEGDecoder::initialize(const TQX_string& fileName, const PlaybackProperties& properties)
{
	libs::ffmpeg::initialize();

	TQX_string base = fileName;
	for (char& c : base) {
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	}
	// Cuts at the first dot, so "Intro.mve" becomes "intro" and "intro.part.mve" does too. The
	// extension asked for therefore has no say in which file is opened.
	if (const size_t dot = base.find('.'); dot != TQX_string::npos) {
		base.resize(dot);
	}

	std::unique_ptr<InputStream> input;
	for (const char* ext : CHECKED_EXTENSIONS) {
		input = open_stream(base + "." + ext);
		if (input) {
			break;
		}
	}
	if (!input) {
		return false;
	}

	std::unique_ptr<InputStream> subtitles;
	const char* suffix = current_language_suffix();
	for (const char* ext : CHECKED_SUBT_EXTENSIONS) {
		// With base "intro" and suffix "xx" this looks for "intro-xx.srt"; with an empty suffix it
		// looks for "intro.srt". A missing suffixed file does not fall back to the plain name.
		const TQX_string name = suffix[0] != '\0' ? base + "-" + suffix + "." + ext : base + "." + ext;
		subtitles = open_stream(name);
		if (subtitles) {
			break;
		}
	}

	// Declared after both inputs, so an early return destroys it before the format contexts that
	// own its streams.
	auto status = std::make_unique<DecoderStatus>();
	AVFormatContext* const ctx = input->ctx()->ctx();

	// startDecoding() rewinds only the movie's own input on each loop, while the subtitle file is
	// read through once, so the two cannot be combined.
	if (subtitles && properties.looping) {
		mprintf(("FFmpeg: External subtitles and looping movies are not supported!\n"));
		return false;
	}

	const AVCodec* codec = nullptr;
	// Passing &codec makes FFmpeg skip streams for which it has no decoder. The decoder that is
	// kept is looked up again below from the stream's codec id.
	int index = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
	if (index < 0) {
		log_best_stream_error(index, "FFmpeg: No video stream found in file!\n",
		                      "FFmpeg: Codec for video stream could not be found!\n",
		                      "FFmpeg: Unknown error while finding video stream!\n");
		return false;
	}
	status->videoStreamIndex = index;
	status->videoStream = ctx->streams[index];
	status->videoCodecPars = copy_parameters(status->videoStream->codecpar);
	status->videoCodec = avcodec_find_decoder(status->videoCodecPars.codec_id);
	if (status->videoCodec == nullptr) {
		mprintf(("FFmpeg: Cannot find decoder for video stream!\n"));
		return false;
	}
	if (properties.looping && status->videoCodecPars.codec_id == AV_CODEC_ID_INTERPLAY_VIDEO) {
		mprintf(("FFmpeg: Looping is not supported for MVE movies!\n"));
		return false;
	}

	if (properties.with_audio) {
		codec = nullptr;
		// Naming the video stream as related makes FFmpeg prefer audio from the same program.
		// Failing to find any is only logged, and the movie goes on without sound.
		index = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, status->videoStreamIndex, &codec, 0);
		if (index < 0) {
			log_best_stream_error(index, "FFmpeg: No audio stream found in file!\n",
			                      "FFmpeg: Codec for audio stream could not be found!\n",
			                      "FFmpeg: Unknown error while finding audio stream!\n");
		} else {
			status->audioStreamIndex = index;
			status->audioStream = ctx->streams[index];
			status->audioCodecPars = copy_parameters(status->audioStream->codecpar);
			status->audioCodec = avcodec_find_decoder(status->audioCodecPars.codec_id);
			if (status->audioCodec == nullptr) {
				mprintf(("FFmpeg: Cannot find decoder for audio stream!\n"));
				// hasAudio() tests this index, so -1 is what switches the sound off.
				status->audioStreamIndex = -1;
			}
		}
	}

	if (subtitles) {
		AVFormatContext* const sctx = subtitles->ctx()->ctx();
		codec = nullptr;
		index = av_find_best_stream(sctx, AVMEDIA_TYPE_SUBTITLE, -1, -1, &codec, 0);
		if (index < 0) {
			log_best_stream_error(index, "FFmpeg: No subtitle stream found in subtitle file!\n",
			                      "FFmpeg: Codec for subtitle stream could not be found!\n",
			                      "FFmpeg: Unknown error while finding subtitle stream!\n");
			// Dropping the file leaves subtitleStream null, so the search for a subtitle stream
			// inside the movie below still runs.
			subtitles.reset();
		} else {
			// This index counts within the subtitle file, not the movie, so it may equal the index
			// of an unrelated movie stream. startDecoding() creates no subtitle decoder of its own
			// for external subtitles and thus does not mix them up.
			status->subtitleStreamIndex = index;
			status->subtitleStream = sctx->streams[index];
			status->externalSubtitles = true;
			status->subtitleCodecPars = copy_parameters(status->subtitleStream->codecpar);
			status->subtitleCodec = avcodec_find_decoder(status->subtitleCodecPars.codec_id);
		}
	}
	if (status->subtitleStream == nullptr) {
		for (unsigned int i = 0; i < ctx->nb_streams; ++i) {
			AVStream* stream = ctx->streams[i];
			if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) {
				continue;
			}
			const AVDictionaryEntry* lang = av_dict_get(stream->metadata, "language", nullptr, 0);
			// A stream without a language tag is passed over; of those that match the current
			// language, the first is taken.
			if (lang == nullptr || stricmp(normalize_language(lang->value), current_language_name()) != 0) {
				continue;
			}
			status->subtitleStreamIndex = static_cast<int>(i);
			status->subtitleStream = stream;
			status->subtitleCodecPars = copy_parameters(stream->codecpar);
			status->subtitleCodec = avcodec_find_decoder(status->subtitleCodecPars.codec_id);
			break;
		}
	}

	bool opened = false;
	// Video is the one stream the movie cannot do without, so both kinds of failure end here.
	if (!open_codec(&status->videoCodecCtx, status->videoCodec, status->videoStream, "video", &opened) || !opened) {
		return false;
	}
	mprintf(("FFmpeg: Using video codec %s (%s).\n", name_or_unknown(status->videoCodec->long_name),
	         name_or_unknown(status->videoCodec->name)));

	if (status->audioStreamIndex >= 0) {
		if (!open_codec(&status->audioCodecCtx, status->audioCodec, status->audioStream, "audio", &opened)) {
			return false;
		}
		if (!opened) {
			// Without an open codec the movie plays silently.
			status->audioStreamIndex = -1;
		} else {
			mprintf(("FFmpeg: Using audio codec %s (%s).\n", name_or_unknown(status->audioCodec->long_name),
			         name_or_unknown(status->audioCodec->name)));
		}
	}

	if (status->subtitleStream != nullptr) {
		if (status->subtitleCodec == nullptr) {
			mprintf(("FFmpeg: Codec for subtitle stream could not be found!\n"));
			// hasSubtitles() tests this pointer, so it has to be cleared along with the index.
			status->subtitleStream = nullptr;
			status->subtitleStreamIndex = -1;
		} else {
			if (!open_codec(&status->subtitleCodecCtx, status->subtitleCodec, status->subtitleStream, "subtitle",
			                &opened)) {
				return false;
			}
			if (!opened) {
				status->subtitleStream = nullptr;
				status->subtitleStreamIndex = -1;
			} else {
				mprintf(("FFmpeg: Using subtitle codec %s (%s).\n", name_or_unknown(status->subtitleCodec->long_name),
				         name_or_unknown(status->subtitleCodec->name)));
			}
		}
	}
	// Keeps the rule that a subtitle input is held exactly when externalSubtitles is set;
	// startDecoding() and its subtitle thread rely on this pair.
	if (!status->externalSubtitles || status->subtitleStream == nullptr) {
		status->externalSubtitles = false;
		subtitles.reset();
	}

	double fps = av_q2d(status->videoStream->r_frame_rate);
	if (fps < 1e-6) {
		fps = av_q2d(status->videoStream->avg_frame_rate);
	}
	if (fps < 1e-6) {
		fps = 1.0 / av_q2d(status->videoCodecCtx->time_base);
	}
	// A rate of 0/0 gives NaN and a time base of 0/1 gives infinity; neither can size a queue, so
	// both become 30.
	if (!std::isfinite(fps) || fps < 1e-6) {
		fps = 30.0;
	}
	// About two seconds of pictures ahead; bounded so a bogus rate cannot ask for a huge queue.
	const size_t queue = static_cast<size_t>(std::ceil(std::min(fps, 240.0))) * 2;
	// For example, 29.97 pictures per second rounds up to 30 and gives 60 entries, while a claimed
	// rate of 1000 is held to 240 and gives 480.
	initializeQueues(queue);

	// Members are set only from here on, after the last point of failure, so a false return leaves
	// them as they were.
	m_input = std::move(input);
	m_subtitleInput = std::move(subtitles);
	m_status = std::move(status);
	m_properties = properties;
	return true;
}

MovieProperties FFMPEGDecoder::getProperties() const
{
	MovieProperties props;
	// Before initialize() has succeeded, or after close(), the caller gets the default properties.
	if (!m_status) {
		return props;
	}
	// A negative size would turn into a huge number when converted to size_t, so it is raised to
	// 0.
	props.size.width = static_cast<size_t>(std::max(m_status->videoCodecPars.width, 0));
	props.size.height = static_cast<size_t>(std::max(m_status->videoCodecPars.height, 0));
	double fps = av_q2d(m_status->videoStream->r_frame_rate);
	if (fps < 1e-6) {
		fps = av_q2d(m_status->videoStream->avg_frame_rate);
	}
	if (fps < 1e-6) {
		fps = 1.0 / av_q2d(m_status->videoCodecCtx->time_base);
	}
	props.fps = static_cast<float>(fps);
	// The stream's length counts in units of its time base: 90000 units of 1/1000 second are 90
	// seconds.
	props.duration = m_status->videoStream->duration == AV_NOPTS_VALUE
	                     ? 0.0f
	                     : static_cast<float>(static_cast<double>(m_status->videoStream->duration) *
	                                          av_q2d(m_status->videoStream->time_base));
	// Some containers (WebM among them) give the length only for the whole file.
	if (props.duration <= 0.0f && m_input) {
		const AVFormatContext* ctx = m_input->ctx()->ctx();
		if (ctx != nullptr && ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0) {
			// The container's length is in microseconds: 12500000 gives 12.5 seconds.
			props.duration = static_cast<float>(static_cast<double>(ctx->duration) / AV_TIME_BASE);
		}
	}
	// Only the reported pixel format is wanted here. startDecoding() makes the same call with the
	// same input, so the frames match what is reported.
	destination_format(m_status->videoCodecPars.pixel_format, &props.pixelFormat);
	return props;
}

bool FFMPEGDecoder::hasAudio() const
{
	return m_status && m_status->audioStreamIndex >= 0;
}

bool FFMPEGDecoder::hasSubtitles() const
{
	return m_status && m_status->subtitleStream != nullptr;
}

bool FFMPEGDecoder::hasExternalSubtitle() const
{
	return m_status && m_status->externalSubtitles;
}

void FFMPEGDecoder::close()
{
	// Goes first because its stream pointers refer to memory owned by the format contexts of the
	// two inputs.
	m_status.reset();
	m_input.reset();
	m_subtitleInput.reset();
}

// Runs on the thread that startDecoding() starts and reads only m_subtitleInput, so it does not
// share a format context with the main loop.
void FFMPEGDecoder::runSubtitleDecoder()
{
	SubtitleDecoder decoder(m_status.get());
	AVFormatContext* const ctx = m_subtitleInput->ctx()->ctx();
	AVPacket* packet = av_packet_alloc();
	if (packet == nullptr) {
		return;
	}
	while (isDecoding()) {
		const int err = av_read_frame(ctx, packet);
		if (err < 0) {
			if (at_end_of_file(err, ctx)) {
				break;
			}
			mprintf(("FFMPEG: Failed to read frame! Error: %s\n", ffmpeg_error_text(err).c_str()));
			continue;
		}
		if (packet->stream_index == m_status->subtitleStreamIndex) {
			decoder.decodePacket(packet);
			// One packet may yield several subtitles or none, so the decoder is emptied before the
			// next packet is read.
			while (auto frame = decoder.getFrame()) {
				pushSubtitleData(std::move(frame));
			}
		}
		// av_read_frame hands over a reference to the packet's data, which must be released before
		// the packet is used again.
		av_packet_unref(packet);
	}
	// Collects what the decoder still holds at the end of the file; pointless once decoding has
	// been stopped, so it is skipped then.
	if (isDecoding()) {
		decoder.finishDecoding();
		while (auto frame = decoder.getFrame()) {
			pushSubtitleData(std::move(frame));
		}
	}
	av_packet_free(&packet);
}

// Does its work on the calling thread and returns when the movie has ended or decoding is stopped.
// It reads m_status and m_input without a test, so initialize() must have succeeded.
void FFMPEGDecoder::startDecoding()
{
	FramePixelFormat movie_format;
	const AVPixelFormat destination = destination_format(m_status->videoCodecPars.pixel_format, &movie_format);
	VideoDecoder video(m_status.get(), destination);
	std::unique_ptr<AudioDecoder> audio = hasAudio() ? std::make_unique<AudioDecoder>(m_status.get()) : nullptr;
	// Subtitles inside the movie arrive among its other packets and are decoded in the loop below;
	// external ones get the thread instead.
	std::unique_ptr<SubtitleDecoder> subtitle =
	    hasSubtitles() && !hasExternalSubtitle() ? std::make_unique<SubtitleDecoder>(m_status.get()) : nullptr;

	std::thread subtitle_thread;
	if (hasExternalSubtitle() && m_subtitleInput) {
		subtitle_thread = std::thread([this] {
			// An exception that leaves a thread's function ends the whole program, so it is caught
			// here and costs only the remaining subtitles.
			try {
				runSubtitleDecoder();
			} catch (...) {
				mprintf(("Video: An exception was thrown while decoding the subtitles!\n"));
			}
		});
	}

	AVFormatContext* const ctx = m_input->ctx()->ctx();
	AVPacket* packet = av_packet_alloc();
	// A read error that repeats without progress would never reach the end of the file.
	constexpr int max_consecutive_errors = 64;
	do {
		// Runs on the first pass too, where it seeks to the start of a freshly opened file. A
		// movie that does not loop is not seeked at all.
		if (m_properties.looping) {
			const int err = av_seek_frame(ctx, -1, 0, AVSEEK_FLAG_BACKWARD);
			if (err < 0) {
				mprintf(("FFMPEG: Failed to seek to start of movie file! Error: %s\n", ffmpeg_error_text(err).c_str()));
				break;
			}
		}
		// After a seek, or after the draining at the end of a pass, a codec must be flushed before
		// it takes packets from the start again.
		video.flushBuffers();
		if (audio) {
			audio->flushBuffers();
		}
		if (subtitle) {
			subtitle->flushBuffers();
		}
		int errors = 0;
		while (isDecoding() && packet != nullptr) {
			const int err = av_read_frame(ctx, packet);
			if (err < 0) {
				// The end of the file stops the pass at once and is not counted. Other errors are
				// retried: 64 in a row are logged, and the 65th ends the pass.
				if (at_end_of_file(err, ctx) || ++errors > max_consecutive_errors) {
					break;
				}
				mprintf(("FFMPEG: Failed to read frame! Error: %s\n", ffmpeg_error_text(err).c_str()));
				continue;
			}
			// Any successful read starts the count afresh, so scattered errors do not add up.
			errors = 0;
			// Packets of streams that were not chosen match none of the branches and are just
			// released.
			if (packet->stream_index == m_status->videoStreamIndex) {
				video.decodePacket(packet);
				while (auto frame = video.getFrame()) {
					pushFrameData(std::move(frame));
				}
			} else if (audio && packet->stream_index == m_status->audioStreamIndex) {
				audio->decodePacket(packet);
				while (auto frame = audio->getFrame()) {
					pushAudioData(std::move(frame));
				}
			} else if (subtitle && packet->stream_index == m_status->subtitleStreamIndex) {
				subtitle->decodePacket(packet);
				while (auto frame = subtitle->getFrame()) {
					pushSubtitleData(std::move(frame));
				}
			}
			av_packet_unref(packet);
		}
		// Codecs may hold pictures back to put them in order, so the last ones come out only after
		// the end is signalled. This is skipped when decoding was stopped.
		if (isDecoding()) {
			video.finishDecoding();
			while (auto frame = video.getFrame()) {
				pushFrameData(std::move(frame));
			}
			if (audio) {
				audio->finishDecoding();
				while (auto frame = audio->getFrame()) {
					pushAudioData(std::move(frame));
				}
			}
		}
	} while (m_properties.looping && isDecoding());
	av_packet_free(&packet);

	// Comes before the join because the subtitle thread keeps working for as long as isDecoding()
	// holds.
	stopDecoder();
	// A std::thread that is still joinable when destroyed ends the program, and this one uses
	// m_status and m_subtitleInput, so it must finish before the function returns.
	if (subtitle_thread.joinable()) {
		subtitle_thread.join();
	}
}

} // namespace ffmpeg
} // namespace cutscene
