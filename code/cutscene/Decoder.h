#pragma once

// The movie decoder interface: a decoder runs on the player's thread and hands decoded pictures,
// sound and subtitles to the game thread through three bounded queues.

#include <atomic>
#include <cstddef>
#include <memory>

#include "globalincs/pstypes.h"
#include "utils/sync_bounded_queue.h"

namespace cutscene {

enum class FramePixelFormat { Invalid = 0, YUV420 = 1, BGR = 2, BGRA = 3 };

struct FrameSize {
	size_t width = 0;
	size_t height = 0;
	size_t stride = 0; // bytes from one row to the next
};

struct MovieProperties {
	FrameSize size;
	float fps = -1.0f;
	float duration = 0.0f; // seconds
	FramePixelFormat pixelFormat = FramePixelFormat::Invalid;
};

struct PlaybackProperties {
	bool with_audio = true;
	bool looping = false;
};

class VideoFrame {
  public:
	virtual ~VideoFrame() = default;
	virtual size_t getPlaneNumber() = 0;
	virtual FrameSize getPlaneSize(size_t plane) = 0;
	virtual void* getPlaneData(size_t plane) = 0;

	double frameTime = -1.0; // seconds from the movie's start
	int id = -1;
};
using VideoFramePtr = std::unique_ptr<VideoFrame>;

struct AudioFrame {
	TQX_vector<short> audioData; // interleaved 16-bit samples
	int channels = -1;
	int rate = -1;
};
using AudioFramePtr = std::unique_ptr<AudioFrame>;

struct SubtitleFrame {
	double displayStartTime = -1.0;
	double displayEndTime = -1.0;
	TQX_string text;
};
using SubtitleFramePtr = std::unique_ptr<SubtitleFrame>;

class Decoder {
  public:
	Decoder() = default;
	virtual ~Decoder() = default;
	Decoder(const Decoder&) = delete;
	Decoder& operator=(const Decoder&) = delete;

	virtual bool initialize(const TQX_string& fileName, const PlaybackProperties& properties) = 0;
	virtual MovieProperties getProperties() const = 0;
	// Runs on the decoder thread until decoding ends or is stopped.
	virtual void startDecoding() = 0;
	virtual bool hasAudio() const = 0;
	virtual bool hasSubtitles() const = 0;
	virtual void close() = 0;

	// Game thread: non-blocking pulls.
	bool tryPopVideoFrame(VideoFramePtr& out);
	bool tryPopAudioData(AudioFramePtr& out);
	bool tryPopSubtitleData(SubtitleFramePtr& out);

	bool isVideoFrameAvailable() const;
	bool isAudioFrameAvailable() const;
	bool isVideoQueueFull() const;
	bool isAudioQueueFull() const;
	bool isSubtitleQueueFull() const;
	size_t getVideoQueueSize() const;
	size_t getAudioQueueSize() const;

	bool isDecoding() const { return m_decoding; }
	// Clears the decoding flag and closes the queues, which wakes a blocked push.
	void stopDecoder();

  protected:
	void initializeQueues(size_t queueSize);

	// Decoder thread: block while the queue is full; a closed queue drops the frame.
	void pushFrameData(VideoFramePtr&& frame);
	void pushAudioData(AudioFramePtr&& data);
	void pushSubtitleData(SubtitleFramePtr&& data);

  private:
	std::unique_ptr<sync_bounded_queue<VideoFramePtr>> m_videoQueue;
	std::unique_ptr<sync_bounded_queue<AudioFramePtr>> m_audioQueue;
	std::unique_ptr<sync_bounded_queue<SubtitleFramePtr>> m_subtitleQueue;

	std::atomic<bool> m_decoding{true};
	size_t m_queueSize = 0;
};

} // namespace cutscene
