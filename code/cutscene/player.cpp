/*
 * Plays a decoded movie against a clock: a thread runs the decoder, while the caller's update
 * calls take finished frames from its queues. Playback time starts once a queue is full or
 * decoding has ended, and from then on picks the picture and subtitle to show; sound goes to a
 * streaming OpenAL source that runs at its own pace. PlayerState holds the current frames, the
 * clock and the audio buffers. Shutdown stops the decoder, releases audio and video, joins the
 * thread and only then closes the decoder.
 */
#include "cutscene/player.h"

#include <exception>

#include "cmdline/cmdline.h"
#include "cutscene/ffmpeg/FFMPEGDecoder.h"
#include "cutscene/player/VideoPresenter.h"
#include "graphics/2d.h"
#include "sound/openal.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

namespace cutscene {

namespace {
constexpr size_t NUM_AUDIO_BUFFERS = 15;

// Checks that give up: logged as a warning with the place.
bool al_failed_giving_up(const char* file, int line)
{
	// alGetError also clears the error, so a check sees only what happened since the last one.
	const ALenum err = alGetError();
	if (err == AL_NO_ERROR) {
		return false;
	}
	nprintf(("Warning", "SOUND: %s:%d - OpenAL error = '%s'\n", file, line, alGetString(err)));
	return true;
}

// Checks that carry on.
bool al_failed(const char* file, int line)
{
	const ALenum err = alGetError();
	if (err == AL_NO_ERROR) {
		return false;
	}
	nprintf(("Sound", "OpenAL ERROR: \"%s\" in %s, line %i\n", alGetString(err), file, line));
	return true;
}

#define AL_GIVE_UP() al_failed_giving_up(__FILE__, __LINE__)
#define AL_LOG() al_failed(__FILE__, __LINE__)

double movie_time(const PlayerState& state)
{
	return static_cast<double>(state.playback_time) * 1e-6;
}

// One full queue is enough to start. A movie too short to fill one starts when decoding ends.
bool begin_condition(const Decoder& decoder)
{
	return decoder.isVideoQueueFull() || decoder.isAudioQueueFull() || decoder.isSubtitleQueueFull() ||
	       !decoder.isDecoding();
}
} // namespace

PlayerState::PlayerState() = default;
PlayerState::~PlayerState() = default;

std::unique_ptr<Player> Player::newPlayer(const TQX_string& name, const PlaybackProperties& properties)
{
	mprintf(("Creating player for movie '%s'.\n", name.c_str()));
	std::unique_ptr<Decoder> decoder = std::make_unique<ffmpeg::FFMPEGDecoder>();
	if (!decoder->initialize(name, properties)) {
		return nullptr;
	}
	return std::make_unique<Player>(std::move(decoder), properties);
}

Player::Player(std::unique_ptr<Decoder>&& decoder, const PlaybackProperties& properties)
	: m_decoder(std::move(decoder))
{
	Assertion(!m_state.videoInited,
	          "Internal State has been initialized before! Create a new player for replaying a movie.");

	Decoder* const dec = m_decoder.get();
	// The thread uses the raw decoder pointer, so it must be joined before m_decoder goes away.
	// Exceptions are caught here because one leaving a thread function ends the program.
	m_decoderThread = std::make_unique<std::thread>([dec]() {
		try {
			dec->startDecoding();
		} catch (const std::exception& e) {
			mprintf(("Video: An exception was thrown while decoding the video: %s\n", e.what()));
			// Ending the movie beats a movie that only a skip key can end.
			dec->stopDecoder();
		} catch (...) {
			mprintf(("Video: An exception was thrown while decoding the video!\n"));
			dec->stopDecoder();
		}
	});

	m_state.props = m_decoder->getProperties();
	m_state.decoder = m_decoder.get();

	// Without a presenter frames are still timed and consumed, but nothing is uploaded or drawn.
	if (gr_screen.mode != GraphicsAPI::Stub) {
		m_state.videoPresenter = std::make_unique<player::VideoPresenter>(m_state.props);
	}
	m_state.videoInited = true;

	if (!properties.with_audio) {
		return;
	}
	if (!m_decoder->hasAudio() || Cmdline_vantor_no_sound) {
		m_state.hasAudio = false;
		return;
	}
	m_state.hasAudio = true;
	// Clears an old error that would otherwise be blamed on alGenSources.
	alGetError();
	alGenSources(1, &m_state.audioSid);
	if (AL_GIVE_UP()) {
		m_state.audioSid = 0;
		return;
	}
	alSourcef(m_state.audioSid, AL_GAIN, 1.0f);
	AL_LOG();
	m_state.audioBuffers.assign(NUM_AUDIO_BUFFERS, 0);
	alGenBuffers(static_cast<ALsizei>(NUM_AUDIO_BUFFERS), m_state.audioBuffers.data());
	if (AL_GIVE_UP()) {
		// The source is given back here because closeAudio does nothing while audioInited is
		// false.
		alDeleteSources(1, &m_state.audioSid);
		m_state.audioSid = 0;
		m_state.audioBuffers.clear();
		return;
	}
	for (ALuint buffer : m_state.audioBuffers) {
		m_state.unqueuedAudioBuffers.push_back(buffer);
	}
	m_state.audioInited = true;
}

// The second stop and join cover a thread still running when videoInited was already false. close
// waits until the thread can no longer use the decoder.
Player::~Player()
{
	if (m_state.videoInited) {
		stopPlayback();
	}
	if (m_decoderThread && m_decoderThread->joinable()) {
		m_decoder->stopDecoder();
		m_decoderThread->join();
	}
	m_decoder->close();
}

bool Player::update(uint64_t microseconds)
{
	// The call that starts playback adds no time, so buffering does not use up the movie's first
	// seconds.
	if (m_state.playbackHasBegun) {
		m_state.playback_time += microseconds;
	}
	return processDecoderData();
}

bool Player::isPlaybackReady() const
{
	return m_state.playbackHasBegun || begin_condition(*m_decoder);
}

void Player::draw(float x1, float y1, float x2, float y2, float alpha)
{
	if (m_state.currentFrame && m_state.videoPresenter) {
		m_state.videoPresenter->displayFrame(x1, y1, x2, y2, alpha);
	}
}

TQX_string Player::getCurrentSubtitle() const
{
	return m_state.currentSubtitle ? m_state.currentSubtitle->text : TQX_string();
}

void Player::stopPlayback()
{
	m_decoder->stopDecoder();
	closeAudio();
	closeVideo();
	if (m_decoderThread && m_decoderThread->joinable()) {
		m_decoderThread->join();
	}
}

bool Player::processDecoderData()
{
	if (!m_state.playbackHasBegun) {
		if (!begin_condition(*m_decoder)) {
			return true;
		}
		m_state.playbackHasBegun = true;
	}
	processVideoData();
	processSubtitleData();
	const bool audioPlaying = processAudioData();

	return m_decoder->isDecoding() || audioPlaying || (m_decoder->isAudioFrameAvailable() && m_decoder->hasAudio()) ||
	       m_decoder->isVideoFrameAvailable();
}

void Player::processVideoData()
{
	tracing::complete::ScopedCompleteEvent trace(tracing::CutsceneProcessVideoData);
	m_state.newFrameAdded = false;
	if (!m_decoder->isVideoFrameAvailable()) {
		return;
	}
	if (!m_state.currentFrame && !m_state.nextFrame) {
		const bool popped = m_decoder->tryPopVideoFrame(m_state.nextFrame);
		Assertion(popped, "Failed to pop frame!");
		if (!popped) {
			return;
		}
	}
	if (!m_state.nextFrame && !m_decoder->tryPopVideoFrame(m_state.nextFrame)) {
		return;
	}
	double now = movie_time(m_state);
	if (now < m_state.nextFrame->frameTime) {
		return;
	}
	// Catches up by skipping late pictures. With frames at 0.04, 0.08 and 0.12 and now at 0.10,
	// the loop stops with 0.08 as current and 0.12 as next, and only 0.08 is uploaded.
	while (m_state.nextFrame && now >= m_state.nextFrame->frameTime) {
		if (m_state.currentFrame && m_state.nextFrame->frameTime < m_state.currentFrame->frameTime) {
			// A looping movie started over.
			m_state.playback_time = 0;
			// now must follow the reset, or the loop would run through the new round's frames at
			// the old time.
			now = movie_time(m_state);
		}
		m_state.currentFrame = std::move(m_state.nextFrame);
		if (!m_decoder->tryPopVideoFrame(m_state.nextFrame)) {
			m_state.nextFrame.reset();
			break;
		}
	}
	if (m_state.videoPresenter) {
		m_state.videoPresenter->uploadVideoFrame(m_state.currentFrame.get());
		m_state.newFrameAdded = true;
	}
}

void Player::processSubtitleData()
{
	SubtitleFramePtr sub;
	while (m_decoder->tryPopSubtitleData(sub)) {
		m_state.queued_subtitles.push_back(std::move(sub));
	}
	const double now = movie_time(m_state);
	// A subtitle stays until its end time even if the next has started.
	if (m_state.currentSubtitle && now <= m_state.currentSubtitle->displayEndTime) {
		return;
	}
	m_state.currentSubtitle.reset();
	// Takes the latest that has started: with starts at 1.0, 2.0 and 5.0 and now at 3.0, the one
	// at 2.0 is shown. This relies on the queue being in start order.
	while (!m_state.queued_subtitles.empty() && m_state.queued_subtitles.front()->displayStartTime <= now) {
		m_state.currentSubtitle = std::move(m_state.queued_subtitles.front());
		m_state.queued_subtitles.pop_front();
	}
}

bool Player::processAudioData()
{
	tracing::complete::ScopedCompleteEvent trace(tracing::CutsceneProcessAudioData);
	if (!m_state.audioInited) {
		// With no audio output the queue is emptied and thrown away; left alone, waiting audio
		// would keep processDecoderData returning true after the picture ends.
		if (m_decoder->hasAudio()) {
			AudioFramePtr dropped;
			while (m_decoder->tryPopAudioData(dropped)) {
			}
		}
		return false;
	}
	ALint processed = 0;
	alGetSourcei(m_state.audioSid, AL_BUFFERS_PROCESSED, &processed);
	AL_LOG();
	for (ALint i = 0; i < processed; ++i) {
		ALuint buffer = 0;
		alSourceUnqueueBuffers(m_state.audioSid, 1, &buffer);
		if (!AL_LOG()) {
			m_state.unqueuedAudioBuffers.push_back(buffer);
		}
	}
	AudioFramePtr frame;
	// The free buffer is checked first, so no chunk is popped without somewhere to put it.
	while (!m_state.unqueuedAudioBuffers.empty() && m_decoder->tryPopAudioData(frame)) {
		const ALuint buffer = m_state.unqueuedAudioBuffers.front();
		m_state.unqueuedAudioBuffers.pop_front();
		const ALenum format = frame->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
		alBufferData(buffer, format, frame->audioData.data(),
		             static_cast<ALsizei>(frame->audioData.size() * sizeof(short)), frame->rate);
		if (AL_LOG()) {
			return false;
		}
		alSourceQueueBuffers(m_state.audioSid, 1, &buffer);
		if (AL_LOG()) {
			return false;
		}
	}
	ALint state = 0;
	ALint queued = 0;
	alGetSourcei(m_state.audioSid, AL_SOURCE_STATE, &state);
	alGetSourcei(m_state.audioSid, AL_BUFFERS_QUEUED, &queued);
	if (AL_LOG()) {
		return false;
	}
	// A source that ran out of buffers stops by itself, so it is started again once there is
	// something queued.
	if (state != AL_PLAYING && queued > 0) {
		alSourcePlay(m_state.audioSid);
		AL_LOG();
	}
	alGetSourcei(m_state.audioSid, AL_SOURCE_STATE, &state);
	if (AL_LOG()) {
		return false;
	}
	return state == AL_PLAYING;
}

void Player::closeAudio()
{
	if (!m_state.audioInited) {
		return;
	}
	// Stopping marks the queued buffers as processed, so the loop below can unqueue them. OpenAL
	// refuses to delete a buffer that is still attached to a source.
	alSourceStop(m_state.audioSid);
	AL_LOG();
	ALint processed = 0;
	alGetSourcei(m_state.audioSid, AL_BUFFERS_PROCESSED, &processed);
	AL_LOG();
	for (ALint i = 0; i < processed; ++i) {
		ALuint buffer = 0;
		alSourceUnqueueBuffers(m_state.audioSid, 1, &buffer);
		AL_LOG();
	}
	alDeleteSources(1, &m_state.audioSid);
	AL_LOG();
	for (ALuint buffer : m_state.audioBuffers) {
		if (buffer != 0 && alIsBuffer(buffer)) {
			alDeleteBuffers(1, &buffer);
			AL_LOG();
		}
	}
	m_state.audioBuffers.clear();
	m_state.unqueuedAudioBuffers.clear();
	m_state.audioInited = false;
}

void Player::closeVideo()
{
	if (!m_state.videoInited) {
		return;
	}
	m_state.videoPresenter.reset();
	// Cleared so that the destructor does not run stopPlayback again.
	m_state.videoInited = false;
}

} // namespace cutscene
