#pragma once

// Plays one movie once: the decoder runs on a thread of its own, and each update takes what is
// due out of its queues: the picture for the presenter, the subtitle, and the sound for one
// OpenAL source of the movie's own.

#include <cstdint>
#include <deque>
#include <memory>
#include <thread>

#include <AL/al.h>

#include "cutscene/Decoder.h"

namespace cutscene {

namespace player {
class VideoPresenter;
}

struct PlayerState {
	MovieProperties props;
	Decoder* decoder = nullptr;

	bool playbackHasBegun = false;
	uint64_t playback_time = 0; // microseconds since playback began

	bool audioInited = false;
	bool hasAudio = false;
	ALuint audioSid = 0;
	TQX_vector<ALuint> audioBuffers;
	std::deque<ALuint> unqueuedAudioBuffers;

	bool videoInited = false;
	VideoFramePtr currentFrame;
	VideoFramePtr nextFrame;
	bool newFrameAdded = false;
	std::unique_ptr<player::VideoPresenter> videoPresenter;

	std::deque<SubtitleFramePtr> queued_subtitles;
	SubtitleFramePtr currentSubtitle;

	PlayerState();
	~PlayerState();
	PlayerState(const PlayerState&) = delete;
	PlayerState& operator=(const PlayerState&) = delete;
};

class Player {
  public:
	// Null when no decoder takes the file.
	static std::unique_ptr<Player> newPlayer(const TQX_string& name,
	                                         const PlaybackProperties& properties = PlaybackProperties());

	Player(std::unique_ptr<Decoder>&& decoder, const PlaybackProperties& properties);
	~Player();
	Player(const Player&) = delete;
	Player& operator=(const Player&) = delete;

	// False once the movie has ended.
	bool update(uint64_t microseconds);
	bool isPlaybackReady() const;
	void draw(float x1, float y1, float x2, float y2, float alpha);
	TQX_string getCurrentSubtitle() const;
	const MovieProperties& getMovieProperties() const { return m_state.props; }
	const PlayerState& getInternalState() const { return m_state; }
	void stopPlayback();

  private:
	bool processDecoderData();
	void processVideoData();
	void processSubtitleData();
	bool processAudioData();
	void closeAudio();
	void closeVideo();

	std::unique_ptr<Decoder> m_decoder;
	std::unique_ptr<std::thread> m_decoderThread;
	PlayerState m_state;
};

} // namespace cutscene
