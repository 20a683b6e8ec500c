#pragma once

// Text to speech. The front end (vtspeech_) keeps the per-source switches, a text buffer and the
// speech options; the back end (speech_) synthesises with espeak-ng and plays through the sound
// layer. Text only ever reaches the synthesiser's library calls, never a shell.

#include <utility>

#include "globalincs/pstypes.h"

// Source kinds of vtspeech_play; a negative kind always speaks.
enum : int { SPEECH_TECHROOM = 0, SPEECH_BRIEFINGS = 1, SPEECH_INGAME = 2, SPEECH_MULTI = 3 };

bool vtspeech_init();
void vtspeech_deinit();
bool vtspeech_play(int kind, const char* text);
void vtspeech_stop();
void vtspeech_pause(bool pause);
bool vtspeech_playing();
void vtspeech_start_buffer();
void vtspeech_stuff_buffer(const char* text);
bool vtspeech_play_buffer(int kind);
bool vtspeech_play_from(int kind);
void vtspeech_options_cleanup();
// What is spoken of a text: '$' and the character after it are markup.
TQX_string vtspeech_sanitize_text(const char* text);

bool speech_init();
void speech_deinit();
bool speech_play(const char* text);
bool speech_stop();
bool speech_pause();
bool speech_resume();
bool speech_is_speaking();
bool speech_set_rate(int percent);
bool speech_set_voice(int index);
bool speech_set_volume(int volume);
// (voice number, name) of every installed voice.
TQX_vector<std::pair<int, TQX_string>> speech_enumerate_voices();
