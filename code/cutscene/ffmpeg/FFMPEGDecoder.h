#pragma once

// The movie decoder over FFmpeg: finds the movie under its known extensions, chooses the video,
// audio and subtitle streams (an external ".srt" in the player's language first), and decodes
// them into the player's queues.

#include <memory>

#include "cutscene/Decoder.h"

namespace libs {
namespace ffmpeg {
class FFmpegContext;
}
} // namespace libs

namespace cutscene {
namespace ffmpeg {

struct DecoderStatus;

class InputStream {
  public:
	explicit InputStream(std::unique_ptr<libs::ffmpeg::FFmpegContext>&& ctx);
	~InputStream();
	libs::ffmpeg::FFmpegContext* ctx() { return m_ctx.get(); }

  private:
	std::unique_ptr<libs::ffmpeg::FFmpegContext> m_ctx;
};

class FFMPEGDecoder : public Decoder {
  public:
	FFMPEGDecoder();
	~FFMPEGDecoder() override;

	bool initialize(const TQX_string& fileName, const PlaybackProperties& properties) override;
	MovieProperties getProperties() const override;
	void startDecoding() override;
	bool hasAudio() const override;
	bool hasSubtitles() const override;
	bool hasExternalSubtitle() const;
	void close() override;

  private:
	void runSubtitleDecoder();

	std::unique_ptr<InputStream> m_input;
	std::unique_ptr<InputStream> m_subtitleInput;
	std::unique_ptr<DecoderStatus> m_status;
	PlaybackProperties m_properties;
};

// "eng", "ger" and "spa" become the language names; anything else is English.
const char* normalize_language(const char* value);

} // namespace ffmpeg
} // namespace cutscene
