#pragma once

// Sound and music files decoded through FFmpeg and converted on the fly to what the sound layer
// takes: at most stereo, the sample width capped by the sound quality, mono on request.

#include <memory>

#include "sound/IAudioFile.h"

struct AVCodecContext;
struct AVFrame;
struct AVStream;
struct SwrContext;

namespace libs {
namespace ffmpeg {
class FFmpegContext;
}
} // namespace libs

namespace sound {
namespace ffmpeg {

class FFmpegAudioReader;

struct AudioProperties {
	int sample_rate = -1;
	int64_t channel_layout = -1; // channel mask
	int format = -1;             // AVSampleFormat
};

class FFmpegWaveFile : public IAudioFile {
  public:
	FFmpegWaveFile();
	~FFmpegWaveFile() override;

	bool Open(const char* pszFilename, bool keep_ext) override;
	bool OpenMem(const uint8_t* snddata, size_t snd_len) override;
	bool Cue() override;
	int Read(uint8_t* pbDest, size_t cbSize) override;
	AudioFileProperties getFileProperties() override;
	void setResamplingProperties(const ResampleProperties& props) override;

  private:
	void prepareOpened();
	void setAdjustedAudioProperties(const AudioProperties& props);
	// From m_baseAudioProps to m_audioProps; false (and no context) when the library refuses.
	bool buildResampler();
	int getTotalSamples() const;
	int frameSize() const;
	// Converts into dest, at most max_frames frames; bytes written.
	int convert(uint8_t* dest, int max_frames, const AVFrame* frame);

	std::unique_ptr<libs::ffmpeg::FFmpegContext> m_ctx;
	AudioProperties m_baseAudioProps;
	AudioProperties m_audioProps;
	SwrContext* m_resampleCtx = nullptr;
	int m_audioStreamIndex = -1;
	AVStream* m_audioStream = nullptr;
	AVFrame* m_decodeFrame = nullptr;
	AVCodecContext* m_audioCodecCtx = nullptr;
	std::unique_ptr<FFmpegAudioReader> m_frameReader;
	char m_name[32] = {};
};

} // namespace ffmpeg
} // namespace sound
