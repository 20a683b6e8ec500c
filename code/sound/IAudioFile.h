#pragma once

// The one way sound and music files reach the engine: open by name or from memory, learn the
// format of what Read delivers, read interleaved PCM.

#include <cstddef>
#include <cstdint>

// Known sound and music file extensions, in the order they are tried.
constexpr int NUM_AUDIO_EXT = 2;
extern const char* audio_ext_list[NUM_AUDIO_EXT];

namespace sound {

// Of the converted output, not of the file as stored.
struct AudioFileProperties {
	int bytes_per_sample = 0; // 1 unsigned, 2 signed 16-bit, 4 float
	double duration = 0.0;    // seconds
	int total_samples = 0;    // sample frames
	int num_channels = 0;
	int sample_rate = 0;
};

struct ResampleProperties {
	int num_channels = -1; // -1 keeps the layout
};

class IAudioFile {
  public:
	virtual ~IAudioFile() = default;

	// keep_ext false: the extension is ignored and the known audio extensions are tried.
	virtual bool Open(const char* pszFilename, bool keep_ext) = 0;
	virtual bool OpenMem(const uint8_t* snddata, size_t snd_len) = 0;
	// Back to the first sample.
	virtual bool Cue() = 0;
	// Bytes written: cbSize unless the file ended; -1 when it had ended and nothing was written.
	virtual int Read(uint8_t* pbDest, size_t cbSize) = 0;
	virtual AudioFileProperties getFileProperties() = 0;
	virtual void setResamplingProperties(const ResampleProperties& props) = 0;
};

} // namespace sound
