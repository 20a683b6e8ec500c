#pragma once

// Streamed audio: music and voices read from their files a quarter second at a time.

enum : int {
	STREAM_TYPE_EFFECTS = 0,
	STREAM_TYPE_EVENT_MUSIC = 1,
	STREAM_TYPE_MENU_MUSIC = 2,
	STREAM_TYPE_VOICE = 3,
	STREAM_TYPE_NONE = 4,
};

void audiostream_init();
void audiostream_close();
// Every open stream of the type to the volume (event music volume changes reach menu music too).
void audiostream_set_volume_all(float volume, int type);
// The playback device came back: streams that were playing resume.
void audiostream_device_reopened();

// via_sexp_or_script: the pause belongs to the mission (scripts, mission operators), not to the shell.
void audiostream_pause_all(bool via_sexp_or_script = false);
void audiostream_unpause_all(bool via_sexp_or_script = false);
