/*
 * Opens a sound file or memory block through FFmpeg and delivers one audio stream as interleaved
 * samples. Both ways of opening end in prepareOpened, which sets up the decoder, picks the output
 * format and builds the resampler. Read then takes frames from the frame reader, passes them
 * through convert and fills the caller's buffer. m_baseAudioProps describes what the decoder gives
 * and may change mid-stream, while m_audioProps describes what the caller gets; the resampler
 * bridges the two and must be rebuilt when either changes.
 */
#include "sound/ffmpeg/FFmpegWaveFile.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "cfile/cfile.h"
#include "globalincs/safe_strings.h"
#include "libs/ffmpeg/FFmpeg.h"
#include "libs/ffmpeg/FFmpegContext.h"
#include "sound/ds.h"
#include "sound/ffmpeg/FFmpegAudioReader.h"

const char* audio_ext_list[NUM_AUDIO_EXT] = {".ogg", ".wav"};

namespace sound {
namespace ffmpeg {

using libs::ffmpeg::FFmpegContext;
using libs::ffmpeg::FFmpegException;

namespace {

constexpr int64_t MASK_MONO = AV_CH_FRONT_CENTER;
constexpr int64_t MASK_STEREO = AV_CH_FRONT_LEFT | AV_CH_FRONT_RIGHT;

TQX_string error_text(int err)
{
	char text[512];
	av_strerror(err, text, sizeof(text));
	return text;
}

// The count is the number of speaker bits in the mask, so MASK_STEREO gives 2. A mask the library
// rejects, such as 0, leaves the zeroed layout and gives 0.
int channels_of(int64_t mask)
{
	AVChannelLayout layout{};
	av_channel_layout_from_mask(&layout, static_cast<uint64_t>(mask));
	const int n = layout.nb_channels;
	av_channel_layout_uninit(&layout);
	return n;
}

// Layouts without a channel mask take the usual one for their channel count.
int64_t layout_mask(const AVChannelLayout& layout)
{
	if (layout.order == AV_CHANNEL_ORDER_NATIVE && layout.u.mask != 0) {
		return static_cast<int64_t>(layout.u.mask);
	}
	AVChannelLayout def{};
	av_channel_layout_default(&def, layout.nb_channels);
	const int64_t mask = def.order == AV_CHANNEL_ORDER_NATIVE ? static_cast<int64_t>(def.u.mask) : MASK_STEREO;
	av_channel_layout_uninit(&def);
	return mask;
}

// The sound quality caps the width; it is never raised above what the file holds.
int delivered_bytes_per_sample(int base_bytes)
{
	// With quality 2 and float support a 2-byte file stays at 2 and an 8-byte one comes down to 4.
	// With quality 1 a 4-byte file is delivered at 2.
	int limit = 1;
	if (Ds_sound_quality == 1) {
		limit = 2;
	} else if (Ds_sound_quality == 2) {
		limit = Ds_float_supported ? 4 : 2;
	}
	return std::min(base_bytes, limit);
}

// Four bytes mean float, not a 32-bit integer. All three formats are packed, which convert needs
// because it hands swr_convert a single output pointer.
AVSampleFormat format_for_width(int bytes)
{
	switch (bytes) {
	case 1:
		return AV_SAMPLE_FMT_U8;
	case 2:
		return AV_SAMPLE_FMT_S16;
	case 4:
		return AV_SAMPLE_FMT_FLT;
	default:
		os::dialogs::Error(LOCATION, "Unhandled switch value %d!", bytes);
		return AV_SAMPLE_FMT_NONE;
	}
}

bool has_known_extension(const char* name)
{
	TQX_string lower(name);
	for (auto& c : lower) {
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	}
	for (const char* ext : audio_ext_list) {
		if (lower.find(ext) != TQX_string::npos) {
			return true;
		}
	}
	return false;
}

} // namespace

FFmpegWaveFile::FFmpegWaveFile() : m_decodeFrame(av_frame_alloc()) {}

// m_ctx goes last because the frame reader and m_audioStream hold plain pointers into it. The free
// calls accept null, so a half-opened object is released the same way.
FFmpegWaveFile::~FFmpegWaveFile()
{
	av_frame_free(&m_decodeFrame);
	avcodec_free_context(&m_audioCodecCtx);
	swr_free(&m_resampleCtx);
	m_frameReader.reset();
	m_ctx.reset();
}

bool FFmpegWaveFile::Open(const char* pszFilename, bool keep_ext)
{
	strcpy_s(m_name, pszFilename);
	try {
		CFILE* file = nullptr;
		if (!keep_ext) {
			const CFileLocationExt found =
			    cf_find_file_location_ext(m_name, NUM_AUDIO_EXT, audio_ext_list, CF_TYPE_ANY);
			if (!found.found) {
				throw FFmpegException("File not found with any known extension.");
			}
			strcpy_s(m_name, found.name_ext.c_str());
			file = cfopen_special(found, "rb", CF_TYPE_ANY);
		} else {
			if (!has_known_extension(m_name)) {
				throw FFmpegException("Unknown file extension.");
			}
			const CFileLocation found = cf_find_file_location(m_name, CF_TYPE_ANY);
			if (!found.found) {
				// This second search only serves the warning; the open fails whichever way it
				// turns out.
				const CFileLocationExt other =
				    cf_find_file_location_ext(m_name, NUM_AUDIO_EXT, audio_ext_list, CF_TYPE_ANY);
				if (other.found) {
					Warning(LOCATION,
					        "File %s was not found with its specified extension, but another file %s exists in the "
					        "modpack.  Please update the extension and adjust audio specifications if necessary.",
					        m_name, other.name_ext.c_str());
				}
				throw FFmpegException("File not found.");
			}
			file = cfopen_special(found, "rb", CF_TYPE_ANY);
		}
		if (file == nullptr) {
			throw FFmpegException("Failed to open file.");
		}
		m_ctx = FFmpegContext::createContext(file);
		prepareOpened();
	} catch (const FFmpegException& e) {
		mprintf(("SOUND ==> Could not open wave file %s for streaming. Reason: %s\n", m_name, e.what()));
		return false;
	}
	return true;
}

bool FFmpegWaveFile::OpenMem(const uint8_t* snddata, size_t snd_len)
{
	strcpy_s(m_name, "soundfile-in-memory");
	try {
		m_ctx = FFmpegContext::createContextMem(snddata, snd_len);
		prepareOpened();
	} catch (const FFmpegException& e) {
		mprintf(("SOUND ==> Could not open wave file %s for streaming. Reason: %s\n", m_name, e.what()));
		return false;
	}
	return true;
}

// Needs m_ctx to be set. Failures are thrown as FFmpegException, which Open and OpenMem turn into
// a false return; what was already allocated stays in the members for the destructor.
void FFmpegWaveFile::prepareOpened()
{
	AVFormatContext* fmt = m_ctx->ctx();
	const AVCodec* codec = nullptr;
	m_audioStreamIndex = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
	if (m_audioStreamIndex < 0) {
		throw FFmpegException("Failed to find audio stream in file.");
	}
	m_audioStream = fmt->streams[m_audioStreamIndex];
	codec = avcodec_find_decoder(m_audioStream->codecpar->codec_id);
	if (codec == nullptr) {
		throw FFmpegException("Failed to find decoder for audio stream in file.");
	}
	m_audioCodecCtx = avcodec_alloc_context3(codec);
	if (m_audioCodecCtx == nullptr) {
		throw FFmpegException(error_text(AVERROR(ENOMEM)));
	}
	if (const int err = avcodec_parameters_to_context(m_audioCodecCtx, m_audioStream->codecpar); err < 0) {
		throw FFmpegException(error_text(err));
	}
	if (const int err = avcodec_open2(m_audioCodecCtx, codec, nullptr); err < 0) {
		throw FFmpegException(error_text(err));
	}

	const AVCodecParameters* par = m_audioStream->codecpar;
	if (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0 || par->format < 0) {
		throw FFmpegException("Audio stream has no usable format.");
	}
	m_baseAudioProps.sample_rate = par->sample_rate;
	m_baseAudioProps.format = par->format;
	m_baseAudioProps.channel_layout = layout_mask(par->ch_layout);

	AudioProperties out;
	out.sample_rate = m_baseAudioProps.sample_rate;
	// More than two channels, such as 5.1, are mixed down to stereo; mono and stereo keep their
	// layout.
	out.channel_layout =
	    channels_of(m_baseAudioProps.channel_layout) > 2 ? MASK_STEREO : m_baseAudioProps.channel_layout;
	const int base_bytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(m_baseAudioProps.format));
	out.format = format_for_width(delivered_bytes_per_sample(base_bytes));
	setAdjustedAudioProperties(out);

	nprintf(("SOUND", "SOUND => %s => Using codec %s (%s)\n", m_name, codec->long_name ? codec->long_name : "",
	         codec->name));
	// The result is ignored, so a source that cannot seek still opens. The frame reader is made
	// last, and Read returns -1 while it is missing.
	Cue();
	m_frameReader = std::make_unique<FFmpegAudioReader>(fmt, m_audioCodecCtx, m_audioStreamIndex);
	nprintf(("SOUND", "SOUND => Successfully opened: %s\n", m_name));
}

// Only the output side changes here. On failure m_audioProps already holds the new values, but
// there is no resampler and Read returns -1.
void FFmpegWaveFile::setAdjustedAudioProperties(const AudioProperties& props)
{
	m_audioProps = props;
	buildResampler();
	Assertion(m_resampleCtx != nullptr, "Resample context creation failed! This should not happen!");
	if (m_resampleCtx == nullptr) {
		throw FFmpegException("Resample context creation failed!");
	}
}

bool FFmpegWaveFile::buildResampler()
{
	swr_free(&m_resampleCtx);
	const AudioProperties& props = m_audioProps;
	AVChannelLayout out_layout{};
	AVChannelLayout in_layout{};
	av_channel_layout_from_mask(&out_layout, static_cast<uint64_t>(props.channel_layout));
	av_channel_layout_from_mask(&in_layout, static_cast<uint64_t>(m_baseAudioProps.channel_layout));
	const int err = swr_alloc_set_opts2(&m_resampleCtx, &out_layout, static_cast<AVSampleFormat>(props.format),
	                                    props.sample_rate, &in_layout,
	                                    static_cast<AVSampleFormat>(m_baseAudioProps.format),
	                                    m_baseAudioProps.sample_rate, 0, nullptr);
	av_channel_layout_uninit(&out_layout);
	av_channel_layout_uninit(&in_layout);
	// A context that fails to initialise is freed, so callers need only test m_resampleCtx for
	// null.
	if (err < 0 || swr_init(m_resampleCtx) < 0) {
		swr_free(&m_resampleCtx);
	}
	return m_resampleCtx != nullptr;
}

// Rewinds so that the next Read starts from the beginning. The decoder is left untouched when
// nothing is open or the seek fails.
bool FFmpegWaveFile::Cue()
{
	if (m_ctx == nullptr || av_seek_frame(m_ctx->ctx(), m_audioStreamIndex, 0, AVSEEK_FLAG_BYTE) < 0) {
		return false;
	}
	// Once drained at the end of the stream, the decoder takes no more packets until it is
	// flushed, so a replay would give nothing without this.
	avcodec_flush_buffers(m_audioCodecCtx);
	avformat_flush(m_ctx->ctx());
	if (m_resampleCtx != nullptr) {
		// Samples held from before the seek belong to the old position.
		swr_init(m_resampleCtx);
	}
	return true;
}

// Bytes for one sample in each output channel: 16-bit stereo gives 2 * 2 = 4.
int FFmpegWaveFile::frameSize() const
{
	return av_get_bytes_per_sample(static_cast<AVSampleFormat>(m_audioProps.format)) *
	       channels_of(m_audioProps.channel_layout);
}

// A null frame feeds nothing in and draws out what the resampler still holds. Samples beyond
// max_frames stay in the resampler for a later call. A conversion error counts as 0 bytes.
int FFmpegWaveFile::convert(uint8_t* dest, int max_frames, const AVFrame* frame)
{
	if (frame != nullptr) {
		// A stream may change its rate, layout or sample format from one frame to the next; the
		// resampler reads each frame as the format it was set up for.
		const int64_t mask = layout_mask(frame->ch_layout);
		if (frame->sample_rate != m_baseAudioProps.sample_rate || frame->format != m_baseAudioProps.format ||
		    mask != m_baseAudioProps.channel_layout) {
			// A frame without a usable format is dropped before anything changes, so the present
			// resampler still fits the next one.
			if (frame->sample_rate <= 0 || frame->format < 0 || frame->ch_layout.nb_channels <= 0) {
				return 0;
			}
			nprintf(("SOUND", "SOUND => %s changes its format at a frame; the resampler is set up again\n", m_name));
			// Only the input side follows the frame, so the caller keeps receiving the same
			// format. If a 44100 Hz file switches to 48000, the new resampler converts 48000 to
			// 44100.
			m_baseAudioProps.sample_rate = frame->sample_rate;
			m_baseAudioProps.format = frame->format;
			m_baseAudioProps.channel_layout = mask;
			if (!buildResampler()) {
				mprintf(("SOUND ==> %s: no resampler for the format of a later frame; decoding stops\n", m_name));
				return 0;
			}
		}
	}
	if (m_resampleCtx == nullptr) {
		return 0;
	}
	const uint8_t** in = frame != nullptr ? const_cast<const uint8_t**>(frame->extended_data) : nullptr;
	const int in_count = frame != nullptr ? frame->nb_samples : 0;
	const int frames = swr_convert(m_resampleCtx, &dest, max_frames, in, in_count);
	return frames < 0 ? 0 : frames * frameSize();
}

// Writes whole frames only and returns the bytes written, or -1 when nothing is open or the stream
// is used up. With 4-byte frames, a 10-byte buffer takes 2 frames and returns 8.
int FFmpegWaveFile::Read(uint8_t* pbDest, size_t cbSize)
{
	if (m_frameReader == nullptr || m_resampleCtx == nullptr) {
		return -1;
	}
	const int frame_size = frameSize();
	size_t written = 0;
	// The previous call may have decoded more than fitted. At an unchanged rate, 1152 samples into
	// room for 1000 leave 152 in the resampler, and these must come out before newer ones.
	if (swr_get_out_samples(m_resampleCtx, 0) > 0) {
		written += convert(pbDest, static_cast<int>(cbSize / frame_size), nullptr);
	}
	while (cbSize - written >= static_cast<size_t>(frame_size)) {
		const int space_frames = static_cast<int>((cbSize - written) / frame_size);
		if (!m_frameReader->readFrame(m_decodeFrame)) {
			// At the end, a last flush collects what the resampler still holds. Bytes already
			// written are returned first; -1 comes only when there are none.
			written += convert(pbDest + written, space_frames, nullptr);
			return written == 0 ? -1 : static_cast<int>(written);
		}
		const int advance = convert(pbDest + written, space_frames, m_decodeFrame);
		av_frame_unref(m_decodeFrame);
		// Zero bytes from convert may just mean a frame without output, so decoding goes on; only
		// a lost resampler ends the read here.
		if (m_resampleCtx == nullptr) {
			return written == 0 ? -1 : static_cast<int>(written);
		}
		Assertion(static_cast<size_t>(advance) <= cbSize - written,
		          "Buffer overrun!!! Decoding has written more data into the buffer than available!");
		written += advance;
	}
	return static_cast<int>(written);
}

int FFmpegWaveFile::getTotalSamples() const
{
	int64_t duration = m_audioStream->duration;
	AVRational tb = m_audioStream->time_base;
	if (duration == AV_NOPTS_VALUE || duration < 0) {
		// Some containers know the length only for the whole file.
		duration = m_ctx->ctx()->duration == AV_NOPTS_VALUE ? 0 : m_ctx->ctx()->duration;
		// The container's length counts in millionths of a second, so the time base has to change
		// together with the value.
		tb = AVRational{1, AV_TIME_BASE};
	}
	const int64_t total = av_rescale_rnd(static_cast<int>(duration), static_cast<int64_t>(tb.num) * m_audioProps.sample_rate,
	                                     tb.den, AV_ROUND_UP);
	return static_cast<int>(std::clamp<int64_t>(total, 0, INT32_MAX));
}

AudioFileProperties FFmpegWaveFile::getFileProperties()
{
	AudioFileProperties props;
	if (m_audioStream == nullptr) {
		return props;
	}
	props.bytes_per_sample = av_get_bytes_per_sample(static_cast<AVSampleFormat>(m_audioProps.format));
	if (m_audioStream->duration != AV_NOPTS_VALUE && m_audioStream->duration >= 0) {
		props.duration = static_cast<double>(m_audioStream->duration) * av_q2d(m_audioStream->time_base);
	} else if (m_ctx->ctx()->duration != AV_NOPTS_VALUE) {
		props.duration = static_cast<double>(m_ctx->ctx()->duration) / AV_TIME_BASE;
	}
	props.total_samples = getTotalSamples();
	props.num_channels = channels_of(m_audioProps.channel_layout);
	props.sample_rate = m_audioProps.sample_rate;
	return props;
}

// Asking for the present channel count does nothing, and the only change accepted is to mono. Any
// other count throws FFmpegException, which is not caught here, so the caller has to handle it.
void FFmpegWaveFile::setResamplingProperties(const ResampleProperties& props)
{
	if (channels_of(m_audioProps.channel_layout) == props.num_channels) {
		return;
	}
	if (props.num_channels != 1) {
		throw FFmpegException("Number of channels to resample to is not supported!");
	}
	AudioProperties mono = m_audioProps;
	mono.channel_layout = MASK_MONO;
	setAdjustedAudioProperties(mono);
}

} // namespace ffmpeg
} // namespace sound
