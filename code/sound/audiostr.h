#pragma once

// Streamed audio: music and voices read from their files a quarter second at a time by a timer
// thread. Streams are indexes 0..29; -1 means none and is accepted everywhere.

#include <cstddef>
#include <cstdint>

enum : int {
	STREAM_TYPE_EFFECTS = 0,
	STREAM_TYPE_EVENT_MUSIC = 1,
	STREAM_TYPE_MENU_MUSIC = 2,
	STREAM_TYPE_VOICE = 3,
	STREAM_TYPE_NONE = 4,
};

constexpr int MAX_AUDIO_STREAMS = 30;

void audiostream_init();
void audiostream_close();
bool audiostream_is_inited();

// -1 when no slot is free, the name is too long or the file does not open.
int audiostream_open(const char* filename, int type);
int audiostream_open_mem(const uint8_t* snddata, size_t snd_len, int type);
void audiostream_close_file(int i, bool fade = true);
void audiostream_close_all(bool fade);
// volume -1 plays at the stream's default volume.
void audiostream_play(int i, float volume = -1.0f, int looping = 1);
void audiostream_stop(int i, bool rewind = true, bool paused = false);
// via_sexp_or_script: the pause belongs to the mission (scripts, mission operators), not to the shell.
void audiostream_pause(int i, bool via_sexp_or_script = false);
void audiostream_unpause(int i, bool via_sexp_or_script = false);
void audiostream_pause_all(bool via_sexp_or_script = false);
void audiostream_unpause_all(bool via_sexp_or_script = false);
int audiostream_is_playing(int i);
// -1 for a free slot.
int audiostream_is_paused(int i);
void audiostream_set_volume(int i, float volume);
// Every open stream of the type (event music volume changes reach menu music too).
void audiostream_set_volume_all(float volume, int type);
double audiostream_get_duration(int i);
// Ends the stream with a fade after that many samples.
void audiostream_set_sample_cutoff(int i, unsigned int cutoff);
unsigned int audiostream_get_samples_committed(int i);
int audiostream_done_reading(int i);
// Bytes of one buffer fill of the stream, 0 for a free slot.
unsigned int audiostream_buffer_size(int i);
// The playback device came back: streams that were playing resume.
void audiostream_device_reopened();
