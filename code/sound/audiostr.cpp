// Streamed audio: each open stream owns a reader, one source and eight buffers, refilled a quarter
// second at a time by a timer on the windowing library's timer thread.

#include "sound/audiostr.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>

#include <AL/al.h>
#include <AL/efx.h>
#include <SDL2/SDL.h>

#include "gamesnd/eventmusic.h"
#include "globalincs/safe_strings.h"
#include "io/timer.h"
#include "sound/ds.h"
#include "sound/ds_internal.h"
#include "sound/ffmpeg/FFmpegWaveFile.h"
#include "sound/openal.h"
#include "sound/sound.h"

namespace {

constexpr int NUM_BUFFERS = 8;
// Size of the two shared work buffers and also the cap on a stream's block size, which is what
// keeps a read inside them.
constexpr uint32_t BIGBUF_SIZE = 176400;
constexpr int ASF_USED = 1;
// Means no limit. It is the largest 32-bit value, so it fits size_t on 32-bit builds as well.
constexpr size_t NO_CUTOFF = 4294967295u;

bool Audiostream_inited = false;
std::unique_ptr<uint8_t[]> Wavedata_load_buffer;
std::unique_ptr<uint8_t[]> Wavedata_service_buffer;
// Each stream has its own lock, but all of them refill through the one service buffer; this lock
// keeps two refills from overwriting each other's data.
std::mutex Global_service_lock;

// Returns true when OpenAL reported an error, after logging it with the call site that the macro
// below fills in.
bool al_failed(const char* file, int line)
{
	if (const char* text = openal_error_string(false); text != nullptr) {
		nprintf(("Warning", "SOUND: %s:%d - OpenAL error = '%s'\n", file, line, text));
		return true;
	}
	return false;
}
#define AL_FAILED() al_failed(__FILE__, __LINE__)

// Repeating SDL timer that passes a user pointer to a plain callback on SDL's timer thread.
class Timer {
  public:
	// Overwrites the stored timer id, so a running timer must be removed first or it could no
	// longer be stopped. Returns false when SDL gave no timer.
	bool Create(uint32_t period, uint32_t res, void* user, void (*callback)(void*))
	{
		Assertion(callback != nullptr, "pfnCallback");
		Assertion(period > 10, "nPeriod > 10");
		Assertion(period >= res, "nPeriod >= nRes");
		m_nPeriod = period;
		m_nRes = res;
		m_dwUser = user;
		m_pfnCallback = callback;
		m_nIDTimer = SDL_AddTimer(period, TimeProc, this);
		return m_nIDTimer != 0;
	}
	// Does not wait for a callback already running: the slot lock serialises that.
	void destructor()
	{
		if (m_nIDTimer != 0) {
			SDL_RemoveTimer(m_nIDTimer);
			m_nIDTimer = 0;
		}
	}

  private:
	static Uint32 TimeProc(Uint32, void* param)
	{
		Timer* timer = static_cast<Timer*>(param);
		timer->m_pfnCallback(timer->m_dwUser);
		// SDL takes the return value as the next interval, and 0 would end the timer. Returning
		// the period keeps it repeating until it is removed.
		return timer->m_nPeriod;
	}

	void (*m_pfnCallback)(void*) = nullptr;
	void* m_dwUser = nullptr;
	uint32_t m_nPeriod = 0;
	uint32_t m_nRes = 0;
	SDL_TimerID m_nIDTimer = 0;
};

// One slot of the stream table, reused from file to file. Create or CreateMem opens the reader and
// makes the OpenAL objects, Play fills the queue and starts the timer, ServiceBuffer keeps the
// queue fed and carries out fades, and Destroy releases everything and frees the slot.
class AudioStream {
  public:
	// Read by the timer before it takes the lock, to skip a slot being closed.
	std::atomic<int> status{0};
	int type = STREAM_TYPE_NONE;
	bool paused_via_sexp_or_script = false;
	// Guards the slot against the timer thread; recursive because a service may end in a stop.
	mutable std::recursive_mutex write_lock;

	// Zeroes the OpenAL names without deleting them, so it belongs on a slot that Destroy has
	// already emptied. Status, type and default volume are left alone on purpose:
	// audiostream_use_next_free sets them just before Create runs this.
	void Init_Data()
	{
		m_pwavefile.reset();
		m_source_id = 0;
		std::fill(std::begin(m_buffer_ids), std::end(m_buffer_ids), 0u);
		m_fileProps = sound::AudioFileProperties{-1, -1.0, -1, -1, -1};
		m_fCued = m_fPlaying = m_bLooping = m_bFade = m_bDestroy_when_faded = false;
		m_bIsPaused = m_bReadingDone = m_bPastLimit = false;
		m_lVolume = 1.0f;
		m_lCutoffVolume = 0.0f;
		m_cbBufSize = 0;
		m_nBufService = 250;
		m_fade_timer_id = m_finished_id = 0;
		m_total_uncompressed_bytes_read = 0;
		m_max_uncompressed_bytes_to_read = NO_CUTOFF;
	}

	// On failure the reader is dropped but the slot stays claimed; the caller has to set the
	// status back to 0.
	bool Create(const char* name, bool keep_ext)
	{
		Init_Data();
		m_pwavefile = std::make_unique<sound::ffmpeg::FFmpegWaveFile>();
		if (!m_pwavefile->Open(name, keep_ext)) {
			nprintf(("Sound", "SOUND => Failed to open wave file %s\n", name));
			m_pwavefile.reset();
			return false;
		}
		return prepareOpened(name);
	}

	bool CreateMem(const uint8_t* data, size_t len)
	{
		Init_Data();
		m_pwavefile = std::make_unique<sound::ffmpeg::FFmpegWaveFile>();
		if (!m_pwavefile->OpenMem(data, len)) {
			nprintf(("Sound", "SOUND => Failed to open in-memory wave file \n"));
			m_pwavefile.reset();
			return false;
		}
		return prepareOpened("in-memory");
	}

	// Order matters: playback stops and the queue is detached before the deletes, because OpenAL
	// refuses to delete a buffer still attached to a source. It also works on a stream that never
	// played, since Stop then returns at once.
	void Destroy()
	{
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		Stop(false);
		unqueue_processed();
		if (m_source_id != 0) {
			alSourcei(m_source_id, AL_BUFFER, 0);
			alDeleteSources(1, &m_source_id);
			m_source_id = 0;
		}
		if (m_buffer_ids[0] != 0) {
			alDeleteBuffers(NUM_BUFFERS, m_buffer_ids);
			// Snd_sram is unsigned, so the subtraction is capped at its current value to keep it
			// from wrapping around.
			Snd_sram -= std::min(Snd_sram, static_cast<size_t>(m_cbBufSize) * NUM_BUFFERS);
		}
		std::fill(std::begin(m_buffer_ids), std::end(m_buffer_ids), 0u);
		m_pwavefile.reset();
		// Comes last, so the slot can't be claimed for another file while its old resources are
		// still being released.
		status = 0;
	}

	// A stream already playing starts over from the beginning. A paused one is still cued, so Cue
	// is skipped and the source continues where it stood.
	void Play(float volume, bool looping)
	{
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		if (m_buffer_ids[0] == 0) {
			return;
		}
		if (m_fPlaying && !m_bIsPaused) {
			Stop_and_Rewind();
		}
		m_bLooping = looping;
		if (!m_fCued) {
			Cue();
		}
		alSourcePlay(m_source_id);
		AL_FAILED();
		// Has to follow Cue, which puts m_lVolume back to 1.0.
		Set_Volume(volume);
		// The old timer goes first, otherwise two timers would service the same stream.
		m_timer.destructor();
		m_timer.Create(m_nBufService, m_nBufService, this, TimerCallback);
		m_fPlaying = true;
		m_bIsPaused = false;
	}

	// Keeps the queue and the cued state, so a later Play continues with the buffers at hand
	// instead of reading the file from its start. Does nothing when the stream isn't playing.
	void Stop(bool paused)
	{
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		if (!m_fPlaying) {
			return;
		}
		if (paused) {
			alSourcePause(m_source_id);
		} else {
			alSourceStop(m_source_id);
		}
		// A callback that is waiting for the lock meanwhile sees this flag cleared and returns
		// without touching the source.
		m_fPlaying = false;
		m_bIsPaused = paused;
		m_timer.destructor();
	}

	// Clearing m_fCued makes the next Play go through Cue, which rewinds the reader and fills the
	// queue anew.
	void Stop_and_Rewind()
	{
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		if (m_fPlaying) {
			alSourceStop(m_source_id);
			m_timer.destructor();
			m_fPlaying = false;
			m_bIsPaused = false;
		}
		// Must run after m_fPlaying is cleared, since unqueue_processed detaches the buffers still
		// queued just when the stream isn't playing.
		unqueue_processed();
		m_fCued = false;
		m_bReadingDone = false;
	}

	// The fade is carried out by ServiceBuffer, which runs while the stream plays. A silent stream
	// would never be serviced, so it is destroyed on the spot. Otherwise the slot stays in use
	// until the fade ends on the timer thread.
	void Fade_and_Destroy()
	{
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		if (!m_fPlaying || PlaybackDone()) {
			Destroy();
		} else {
			m_bFade = true;
			m_bDestroy_when_faded = true;
		}
	}

	// Takes no lock itself: it is called from ServiceBuffer, which already holds it. The fade
	// starts with the next service.
	void Fade_and_Stop()
	{
		m_bFade = true;
		m_bDestroy_when_faded = false;
	}

	void Set_Volume(float vol)
	{
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		m_lVolume = std::clamp(vol, 0.0f, 1.0f);
		if (m_source_id != 0) {
			alSourcef(m_source_id, AL_GAIN, m_lVolume);
		}
	}

	float Get_Volume() const { return locked([this] { return m_lVolume; }); }
	void Set_Default_Volume(float vol) { m_lDefaultVolume = vol; }
	float Get_Default_Volume() const { return m_lDefaultVolume; }
	bool Is_Playing() const { return locked([this] { return m_fPlaying; }); }
	bool Is_Paused() const { return locked([this] { return m_bIsPaused; }); }
	bool Is_Past_Limit() const { return locked([this] { return m_bPastLimit; }); }
	bool Is_looping() const { return locked([this] { return m_bLooping; }); }
	double Get_Duration() const { return m_fileProps.duration; }
	uint32_t Buffer_Size() const { return m_cbBufSize; }
	bool Has_File() const { return m_pwavefile != nullptr; }

	// Turns samples into bytes by sample size alone, so the samples of each channel count singly:
	// 88200 at 2 bytes is 176400 bytes, one second of 44100 Hz stereo. Call it after the first
	// Play, because Cue resets the limit to none.
	void Set_Sample_Cutoff(unsigned int cutoff)
	{
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		m_max_uncompressed_bytes_to_read = static_cast<size_t>(cutoff) * std::max(m_fileProps.bytes_per_sample, 1);
	}

	// Uses the same unit as the cutoff. The count leaves out the blocks that Cue queued in advance
	// and starts again when a looping file rewinds.
	unsigned int Get_Samples_Committed()
	{
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		return static_cast<unsigned int>(m_total_uncompressed_bytes_read / std::max(m_fileProps.bytes_per_sample, 1));
	}

	// Restarts a source that OpenAL stopped although the stream still counts as playing. Paused or
	// stopped streams have m_fPlaying cleared and are left as they are.
	void Resume_After_Device_Loss()
	{
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		if (status == ASF_USED && m_fPlaying && source_state() == AL_STOPPED) {
			alSourcePlay(m_source_id);
		}
	}

	static void TimerCallback(void* user) { static_cast<AudioStream*>(user)->ServiceBuffer(); }

  private:
	// The timer thread changes these flags under the lock, so the game thread reads them under it too.
	template <typename F>
	auto locked(F read) const -> decltype(read())
	{
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		return read();
	}

	// Derives the block size from the format, then creates the source and the buffers. On failure
	// it releases whatever was made, leaving no names or reader behind.
	bool prepareOpened(const char* name)
	{
		m_fileProps = m_pwavefile->getFileProperties();
		const uint32_t frame = static_cast<uint32_t>(m_fileProps.bytes_per_sample * m_fileProps.num_channels);
		// A quarter second of sound, cut to whole frames and then topped up. 44100 Hz 16-bit
		// stereo gives 176400 >> 2 = 44100 bytes and needs no change. 22050 Hz 16-bit mono gives
		// 11025, cut to 11024, and the remainder 8 modulo 12 adds 16, making 11040.
		uint32_t size = (static_cast<uint32_t>(m_fileProps.sample_rate) * frame) >> 2;
		// Guards the modulo against a frame size of 0; the resulting size of 0 is then rejected
		// below.
		if (frame > 0) {
			size -= size % frame;
			size += 2 * (size % 12);
		}
		m_cbBufSize = std::min(size, BIGBUF_SIZE);

		// Discards any error left by earlier calls, so the checks that follow judge just the calls
		// made here.
		alGetError();
		alGenSources(1, &m_source_id);
		bool ok = !AL_FAILED();
		if (ok) {
			alGenBuffers(NUM_BUFFERS, m_buffer_ids);
			ok = !AL_FAILED();
			if (!ok) {
				// Zeroed so that the cleanup below doesn't delete names that were never created.
				std::fill(std::begin(m_buffer_ids), std::end(m_buffer_ids), 0u);
			}
		}
		if (!ok || m_cbBufSize == 0) {
			mprintf(("AUDIOSTR => ErrorExit for ::prepareOpened() on wave file: %s\n", name));
			if (m_source_id != 0) {
				alDeleteSources(1, &m_source_id);
				m_source_id = 0;
			}
			if (m_buffer_ids[0] != 0) {
				alDeleteBuffers(NUM_BUFFERS, m_buffer_ids);
				std::fill(std::begin(m_buffer_ids), std::end(m_buffer_ids), 0u);
			}
			m_pwavefile.reset();
			return false;
		}
		alSourcef(m_source_id, AL_ROLLOFF_FACTOR, 1.0f);
		// Relative to the listener at position zero, the stream sounds the same wherever the
		// listener moves.
		alSourcei(m_source_id, AL_SOURCE_RELATIVE, AL_TRUE);
		alSource3f(m_source_id, AL_POSITION, 0.0f, 0.0f, 0.0f);
		alSource3f(m_source_id, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
		alSourcef(m_source_id, AL_GAIN, 1.0f);
		alSourcef(m_source_id, AL_PITCH, 1.0f);
		if (type == STREAM_TYPE_EFFECTS && Ds_use_eax) {
			alSource3i(m_source_id, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(ds_internal::AL_EFX_aux_id), 0,
			           AL_FILTER_NULL);
		}
		// Counts all eight buffers at full block size; Destroy subtracts the same product, so both
		// must change together.
		Snd_sram += static_cast<size_t>(m_cbBufSize) * NUM_BUFFERS;
		return true;
	}

	ALint source_state() const
	{
		// Preset so that a failed query reads as a source that has not started.
		ALint state = AL_INITIAL;
		alGetSourcei(m_source_id, AL_SOURCE_STATE, &state);
		return state;
	}

	// Takes the played buffers off the queue, and the remaining ones too when the stream isn't
	// playing. The buffers stay allocated for reuse.
	void unqueue_processed()
	{
		if (m_source_id == 0) {
			return;
		}
		ALint processed = 0;
		alGetSourcei(m_source_id, AL_BUFFERS_PROCESSED, &processed);
		for (ALint i = 0; i < processed; ++i) {
			ALuint buf = 0;
			alSourceUnqueueBuffers(m_source_id, 1, &buf);
		}
		if (!m_fPlaying) {
			// A stopped source may still list buffers as queued: detach them all.
			alSourcei(m_source_id, AL_BUFFER, 0);
		}
		// Drops errors from the detaching, so that the next AL_FAILED doesn't blame an unrelated
		// call.
		alGetError();
	}

	// One read of a buffer's worth, rewinding a looping file at its end.
	int read_block(uint8_t* buf)
	{
		// A short last block is returned as it is; the end shows up as -1 on the read after it. A
		// looping file is then rewound and read within the same call, so the queue gets no gap. If
		// that read fails as well, reading is over.
		int got = m_pwavefile->Read(buf, m_cbBufSize);
		if (got < 0 && m_bLooping) {
			m_pwavefile->Cue();
			m_total_uncompressed_bytes_read = 0;
			got = m_pwavefile->Read(buf, m_cbBufSize);
		}
		if (got < 0) {
			m_bReadingDone = true;
		}
		return got;
	}

	// Queues the buffer just when OpenAL accepted the data. The buffer must not be in the queue at
	// this point, as the data of a queued buffer can't be replaced.
	bool upload(ALuint buffer, const uint8_t* data, int bytes)
	{
		const ALenum format = openal_get_format(m_fileProps.bytes_per_sample * 8, m_fileProps.num_channels);
		alBufferData(buffer, format, data, bytes, m_fileProps.sample_rate);
		if (AL_FAILED()) {
			return false;
		}
		alSourceQueueBuffers(m_source_id, 1, &buffer);
		return !AL_FAILED();
	}

	// With `service` false it fills all buffers from the start, which needs them detached; with
	// true it refills the ones already played. Having nothing left to read counts as success.
	bool WriteWaveData(bool service)
	{
		if (m_bReadingDone || m_buffer_ids[0] == 0 || m_pwavefile == nullptr) {
			return true;
		}
		size_t queued = 0;
		if (!service) {
			// A short file leaves buffers unused. At quarter-second blocks, 0.6 seconds fill three
			// buffers, and the fourth read gets -1 and sets m_bReadingDone before playback has
			// begun.
			for (ALuint buffer : m_buffer_ids) {
				const int got = read_block(Wavedata_load_buffer.get());
				if (got < 0) {
					break;
				}
				if (got > 0) {
					if (!upload(buffer, Wavedata_load_buffer.get(), got)) {
						return false;
					}
					queued += static_cast<size_t>(got);
				}
			}
		} else {
			// Taken while the stream's own lock is held. Code that needs both must keep this
			// order, or two threads could block each other.
			std::lock_guard<std::mutex> global(Global_service_lock);
			ALint processed = 0;
			alGetSourcei(m_source_id, AL_BUFFERS_PROCESSED, &processed);
			for (ALint i = 0; i < processed && !m_bReadingDone; ++i) {
				ALuint buffer = 0;
				// At the end of the file the buffer isn't queued again, so the queue drains and
				// the source comes to a stop.
				alSourceUnqueueBuffers(m_source_id, 1, &buffer);
				AL_FAILED();
				const int got = read_block(Wavedata_service_buffer.get());
				if (got > 0 && upload(buffer, Wavedata_service_buffer.get(), got)) {
					queued += static_cast<size_t>(got);
				}
			}
		}
		m_total_uncompressed_bytes_read += queued;
		return true;
	}

	// Used as a yes or no: 0 when all eight buffers are queued and none has been played, or when
	// the query failed. Once the file has ended the queue is shorter, so ServiceBuffer gets
	// through to its end-of-playback check.
	uint32_t GetMaxWriteSize()
	{
		ALint processed = 0;
		ALint queued = 0;
		alGetSourcei(m_source_id, AL_BUFFERS_PROCESSED, &processed);
		alGetSourcei(m_source_id, AL_BUFFERS_QUEUED, &queued);
		if (AL_FAILED()) {
			return 0;
		}
		return processed == 0 && queued > NUM_BUFFERS - 1 ? 0 : m_cbBufSize;
	}

	// Both conditions are needed, since queued buffers go on sounding after the last read.
	bool PlaybackDone() { return m_bReadingDone && source_state() != AL_PLAYING; }

	// Prepares a stream for its first Play after opening or rewinding; once cued, it does nothing.
	void Cue()
	{
		if (m_fCued) {
			return;
		}
		m_bFade = false;
		m_fade_timer_id = m_finished_id = 0;
		m_bPastLimit = false;
		m_lVolume = 1.0f;
		m_pwavefile->Cue();
		// The buffers have to be off the queue before WriteWaveData loads them, and m_bReadingDone
		// has to be cleared, or WriteWaveData would return without reading.
		unqueue_processed();
		m_bReadingDone = false;
		WriteWaveData(false);
		m_fCued = true;
		// Zeroed after the first fill, so the cutoff and the committed count cover just what is
		// streamed during playback.
		m_total_uncompressed_bytes_read = 0;
		m_max_uncompressed_bytes_to_read = NO_CUTOFF;
	}

	// The periodic work on the timer thread: advance a fade, refill played buffers, watch the
	// cutoff, restart after an underrun, and finish or loop at the end.
	void ServiceBuffer()
	{
		// The first test avoids waiting for the lock of a slot being closed. The second is needed
		// because the stream may have been stopped or destroyed while this thread waited.
		if (status != ASF_USED) {
			return;
		}
		std::lock_guard<std::recursive_mutex> guard(write_lock);
		if (status != ASF_USED || !m_fPlaying || !ds_device_connected()) {
			return;
		}
		if (m_bFade) {
			// Zero means the fade has just begun. Each service multiplies the volume by 0.65 until
			// it is down to 3% of the start: after eight steps it is at 3.2%, after nine at 2.1%,
			// so a fade takes about nine services, a little over two seconds.
			if (m_lCutoffVolume == 0.0f) {
				m_lCutoffVolume = m_lVolume * 0.03f;
			}
			Set_Volume(m_lVolume * 0.65f);
			if (m_lVolume <= m_lCutoffVolume) {
				m_bFade = false;
				m_lCutoffVolume = 0.0f;
				if (m_bDestroy_when_faded) {
					Destroy();
				} else {
					Stop_and_Rewind();
				}
				// Nothing below may run after this, because Destroy has deleted the source and the
				// reader.
				return;
			}
		}
		if (GetMaxWriteSize() == 0) {
			return;
		}
		if (!WriteWaveData(true)) {
			Int3();
			return;
		}
		// Real time from the windowing library: safe on the timer thread.
		const uint32_t now = SDL_GetTicks();
		// Reaching the cutoff sets two deadlines and then lifts the limit so that this happens
		// once. Reached at tick 10000, they are 11700 and 12000; with services exactly 250 ms
		// apart the fade is requested at 11750 and m_bPastLimit set at 12250, as the comparisons
		// are strict.
		if (m_total_uncompressed_bytes_read >= m_max_uncompressed_bytes_to_read) {
			m_fade_timer_id = now + 1700;
			m_finished_id = now + 2000;
			m_max_uncompressed_bytes_to_read = NO_CUTOFF;
		}
		if (m_fade_timer_id != 0 && now > m_fade_timer_id) {
			m_fade_timer_id = 0;
			Fade_and_Stop();
		}
		if (m_finished_id != 0 && now > m_finished_id) {
			m_finished_id = 0;
			m_bPastLimit = true;
		}
		ALint queued = 0;
		alGetSourcei(m_source_id, AL_BUFFERS_QUEUED, &queued);
		// A source that used up its buffers before the refill has stopped by itself, and queuing
		// new data doesn't start it again.
		if (source_state() == AL_STOPPED && !m_bReadingDone && queued > 0) {
			nprintf(("Sound", "SOUND => Audiostream underrun, restarting playback\n"));
			alSourcePlay(m_source_id);
		}
		if (PlaybackDone()) {
			if (m_bDestroy_when_faded) {
				Destroy();
			} else if (!m_bLooping || m_bFade) {
				Stop_and_Rewind();
			} else {
				const float vol = m_lVolume;
				Stop_and_Rewind();
				Play(vol, true);
			}
		}
	}

	ALuint m_source_id = 0;
	// The first name also tells whether the stream has buffers at all: 0 means none.
	ALuint m_buffer_ids[NUM_BUFFERS] = {};
	Timer m_timer;
	std::unique_ptr<sound::IAudioFile> m_pwavefile;
	sound::AudioFileProperties m_fileProps{-1, -1.0, -1, -1, -1};
	// True while the reader and the queue have been prepared by Cue; a pause keeps it, a rewind
	// clears it.
	bool m_fCued = false;
	bool m_fPlaying = false;
	uint32_t m_cbBufSize = 0;
	uint32_t m_nBufService = 250;
	bool m_bLooping = false;
	bool m_bFade = false;
	bool m_bDestroy_when_faded = false;
	float m_lVolume = 1.0f;
	float m_lCutoffVolume = 0.0f;
	bool m_bIsPaused = false;
	bool m_bReadingDone = false;
	// This and m_finished_id hold SDL tick values, not timer ids; 0 means no deadline is set.
	uint32_t m_fade_timer_id = 0;
	uint32_t m_finished_id = 0;
	bool m_bPastLimit = false;
	float m_lDefaultVolume = 1.0f;
	size_t m_total_uncompressed_bytes_read = 0;
	size_t m_max_uncompressed_bytes_to_read = NO_CUTOFF;
};

// The index into this table is the handle that the functions below take and return.
AudioStream Audio_streams[MAX_AUDIO_STREAMS];

// Turns a handle into its stream. -1 is quietly accepted as no stream, other values outside the
// table assert, and a free slot gives nullptr. Callers therefore need no special care for a stream
// that destroyed itself after a fade.
AudioStream* used_slot(int i)
{
	if (i == -1) {
		return nullptr;
	}
	Assertion(i >= 0 && i < MAX_AUDIO_STREAMS, "i >= 0 && i < MAX_AUDIO_STREAMS");
	if (i < 0 || i >= MAX_AUDIO_STREAMS || Audio_streams[i].status != ASF_USED) {
		return nullptr;
	}
	return &Audio_streams[i];
}

float default_volume_for(int type)
{
	switch (type) {
	case STREAM_TYPE_EFFECTS:
		return Master_sound_volume * aav_effect_volume;
	case STREAM_TYPE_EVENT_MUSIC:
		return Master_event_music_volume * aav_music_volume;
	case STREAM_TYPE_MENU_MUSIC:
		return Master_event_music_volume;
	case STREAM_TYPE_VOICE:
		return Master_voice_volume * aav_voice_volume;
	default:
		return -1.0f;
	}
}

// Claims the slot by setting its status, so a caller whose open fails afterwards has to set it
// back to 0. Returns -1 when no slot is free, the type is unknown or sound isn't initialised.
int audiostream_use_next_free(int type)
{
	if (!Audiostream_inited || !snd_is_inited()) {
		return -1;
	}
	for (int i = 0; i < MAX_AUDIO_STREAMS; ++i) {
		AudioStream& s = Audio_streams[i];
		if (s.status == 0) {
			if (type < STREAM_TYPE_EFFECTS || type > STREAM_TYPE_VOICE) {
				return -1;
			}
			s.status = ASF_USED;
			s.type = type;
			s.Set_Default_Volume(default_volume_for(type));
			return i;
		}
	}
	nprintf(("Sound", "SOUND => No more audio streams available!\n"));
	return -1;
}

} // namespace

void audiostream_init()
{
	if (Audiostream_inited) {
		return;
	}
	Wavedata_load_buffer = std::make_unique<uint8_t[]>(BIGBUF_SIZE);
	Wavedata_service_buffer = std::make_unique<uint8_t[]>(BIGBUF_SIZE);
	for (auto& s : Audio_streams) {
		s.Init_Data();
		s.status = 0;
		s.type = STREAM_TYPE_NONE;
		s.paused_via_sexp_or_script = false;
	}
	Audiostream_inited = true;
}

void audiostream_close()
{
	if (!Audiostream_inited) {
		return;
	}
	for (auto& s : Audio_streams) {
		if (s.status == ASF_USED) {
			// Destroy still takes the slot's lock, so it waits for a service that is already past
			// its checks.
			s.status = 0; // a service running now skips the slot
			s.Destroy();
		}
	}
	// The work buffers go last, because a service may be reading into them until its stream has
	// been destroyed.
	Wavedata_load_buffer.reset();
	Wavedata_service_buffer.reset();
	Audiostream_inited = false;
}

bool audiostream_is_inited()
{
	return Audiostream_inited;
}

int audiostream_open(const char* filename, int type)
{
	const int i = audiostream_use_next_free(type);
	if (i < 0) {
		return -1;
	}
	AudioStream& s = Audio_streams[i];
	// Names come from tables, missions and scripts: one too long for the slot is refused.
	if (filename == nullptr || strlen(filename) >= 32) {
		Warning(LOCATION, "Audio stream name '%s' is too long (31 characters at most).",
		        filename != nullptr ? filename : "");
		s.status = 0;
		return -1;
	}
	char name[32];
	strcpy_s(name, filename);
	// Event music keeps its extension. For other types it is cut, so the reader tries the known
	// ones: "voice.ogg" becomes "voice". A dot with just one character after it stays, as in
	// "part.a".
	if (type != STREAM_TYPE_EVENT_MUSIC) {
		if (char* dot = strrchr(name, '.'); dot != nullptr && strlen(dot) > 2) {
			*dot = '\0';
		}
	}
	if (!s.Create(name, type == STREAM_TYPE_EVENT_MUSIC)) {
		s.status = 0;
		return -1;
	}
	return i;
}

int audiostream_open_mem(const uint8_t* snddata, size_t snd_len, int type)
{
	const int i = audiostream_use_next_free(type);
	if (i < 0) {
		return -1;
	}
	if (!Audio_streams[i].CreateMem(snddata, snd_len)) {
		Audio_streams[i].status = 0;
		return -1;
	}
	return i;
}

void audiostream_close_file(int i, bool fade)
{
	if (!Audiostream_inited) {
		return;
	}
	if (AudioStream* s = used_slot(i)) {
		if (fade) {
			s->Fade_and_Destroy();
		} else {
			s->Destroy();
		}
	}
}

void audiostream_close_all(bool fade)
{
	for (int i = 0; i < MAX_AUDIO_STREAMS; ++i) {
		if (Audio_streams[i].status == ASF_USED) {
			audiostream_close_file(i, fade);
		}
	}
}

// A volume of -1 asks for the stream's default. Whatever volume is used becomes the new default.
void audiostream_play(int i, float volume, int looping)
{
	if (!Audiostream_inited) {
		return;
	}
	Assertion(looping >= 0, "looping >= 0");
	AudioStream* s = used_slot(i);
	if (s == nullptr) {
		return;
	}
	if (volume == -1.0f) {
		volume = s->Get_Default_Volume();
	}
	Assertion(volume >= 0.0f && volume <= 1.0f, "volume >= 0.0f && volume <= 1.0f");
	volume = std::clamp(volume, 0.0f, 1.0f);
	s->Set_Default_Volume(volume);
	s->Play(volume, looping != 0);
}

void audiostream_stop(int i, bool rewind, bool paused)
{
	if (!Audiostream_inited) {
		return;
	}
	if (AudioStream* s = used_slot(i)) {
		// `rewind` wins: the value of `paused` counts just when it is false.
		if (rewind) {
			s->Stop_and_Rewind();
		} else {
			s->Stop(paused);
		}
	}
}

void audiostream_pause(int i, bool via_sexp_or_script)
{
	if (AudioStream* s = used_slot(i)) {
		if (s->Is_Playing()) {
			s->Stop(true);
		}
		// Set even when the stream wasn't playing, so the mark alone doesn't prove that this call
		// paused it.
		if (via_sexp_or_script) {
			s->paused_via_sexp_or_script = true;
		}
	}
}

void audiostream_unpause(int i, bool via_sexp_or_script)
{
	if (AudioStream* s = used_slot(i)) {
		if (s->Is_Paused()) {
			// Goes through the normal play path, which keeps the position because the paused
			// stream is still cued. Volume and looping are passed on from the stream itself.
			audiostream_play(i, s->Get_Volume(), s->Is_looping() ? 1 : 0);
		}
		if (via_sexp_or_script) {
			s->paused_via_sexp_or_script = false;
		}
	}
}

void audiostream_pause_all(bool via_sexp_or_script)
{
	for (int i = 0; i < MAX_AUDIO_STREAMS; ++i) {
		audiostream_pause(i, via_sexp_or_script);
	}
}

void audiostream_unpause_all(bool via_sexp_or_script)
{
	for (int i = 0; i < MAX_AUDIO_STREAMS; ++i) {
		const AudioStream* s = used_slot(i);
		// A stream marked as paused by a mission expression or script stays paused through a
		// general unpause; a call from that same side releases it.
		if (s != nullptr && (!s->paused_via_sexp_or_script || via_sexp_or_script)) {
			audiostream_unpause(i, via_sexp_or_script);
		}
	}
}

int audiostream_is_playing(int i)
{
	const AudioStream* s = used_slot(i);
	return s != nullptr && s->Is_Playing() ? 1 : 0;
}

// Has three results: -1 as the handle gives 0, but a free slot gives -1, so callers should compare
// with 1 rather than test for nonzero.
int audiostream_is_paused(int i)
{
	if (i == -1) {
		return 0;
	}
	const AudioStream* s = used_slot(i);
	return s == nullptr ? -1 : (s->Is_Paused() ? 1 : 0);
}

void audiostream_set_volume(int i, float volume)
{
	Assertion(volume >= 0.0f && volume <= 1.0f, "volume >= 0.0f && volume <= 1.0f");
	if (AudioStream* s = used_slot(i)) {
		s->Set_Volume(volume);
	}
}

// Setting the event music volume also covers menu music; the reverse does not hold.
void audiostream_set_volume_all(float volume, int type)
{
	for (auto& s : Audio_streams) {
		if (s.status == ASF_USED &&
		    (s.type == type || (type == STREAM_TYPE_EVENT_MUSIC && s.type == STREAM_TYPE_MENU_MUSIC))) {
			s.Set_Volume(volume);
		}
	}
}

// No handle (-1) gives 0.0 seconds, while a free slot gives -1.0.
double audiostream_get_duration(int i)
{
	if (i == -1) {
		return 0.0;
	}
	const AudioStream* s = used_slot(i);
	return s == nullptr ? -1.0 : s->Get_Duration();
}

void audiostream_set_sample_cutoff(int i, unsigned int cutoff)
{
	Assertion(cutoff > 0, "cutoff > 0");
	if (AudioStream* s = used_slot(i); s != nullptr && s->Has_File()) {
		s->Set_Sample_Cutoff(cutoff);
	}
}

unsigned int audiostream_get_samples_committed(int i)
{
	AudioStream* s = used_slot(i);
	return s != nullptr && s->Has_File() ? s->Get_Samples_Committed() : 0;
}

// Reports that the cutoff set by audiostream_set_sample_cutoff has passed, including its delay of
// two seconds, and not that the file has been read to its end.
int audiostream_done_reading(int i)
{
	const AudioStream* s = used_slot(i);
	return s != nullptr && s->Is_Past_Limit() ? 1 : 0;
}

// The size in bytes of one of the stream's buffers, not of all eight together.
unsigned int audiostream_buffer_size(int i)
{
	const AudioStream* s = used_slot(i);
	return s != nullptr ? s->Buffer_Size() : 0;
}

void audiostream_device_reopened()
{
	if (!Audiostream_inited) {
		return;
	}
	// No status test is needed in this loop, since each stream checks its own state under its
	// lock.
	for (auto& s : Audio_streams) {
		s.Resume_After_Device_Loss();
	}
}
