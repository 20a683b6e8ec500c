// The speech back end: espeak-ng synthesises each text into samples, which play on a channel of
// the sound layer like any other sound (so they follow its device, null device included).

#include "sound/speech.h"

#include <algorithm>
#include <cstring>

#include <espeak-ng/speak_lib.h>

#include "sound/ds.h"

namespace {

bool Speech_init = false;
int Speech_rate = 22050;
int Speech_volume = 100;
int Speech_sid = -1;
int Speech_sid_bytes = 0;
sound_handle Speech_handle;
TQX_vector<short> Synth_samples;

// The synthesiser's rate at 100%: its own default in words per minute.
constexpr int ESPEAK_NORMAL_WPM = 175;
// Longer texts are cut; a briefing paragraph takes well under this.
constexpr size_t MAX_SPEECH_SAMPLES = 22050u * 120u;

int synth_callback(short* wav, int numsamples, espeak_EVENT*)
{
	if (wav != nullptr && numsamples > 0 && Synth_samples.size() < MAX_SPEECH_SAMPLES) {
		const size_t take = std::min(static_cast<size_t>(numsamples), MAX_SPEECH_SAMPLES - Synth_samples.size());
		Synth_samples.insert(Synth_samples.end(), wav, wav + take);
	}
	return 0;
}

int speech_channel()
{
	return Speech_handle.isValid() ? ds_get_channel(Speech_handle) : -1;
}

} // namespace

bool speech_init()
{
	Speech_init = false;
	nprintf(("Speech", "Speech : Try to init the espeak-ng synthesiser...\n"));
	// Synchronous: samples come back through the callback, nothing plays behind our back.
	const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 500, nullptr, 0);
	if (rate <= 0) {
		nprintf(("Speech", "Speech : Unable to start the espeak-ng synthesiser!\n"));
		return false;
	}
	Speech_rate = rate;
	espeak_SetSynthCallback(synth_callback);
	nprintf(("Speech", "Speech : Init Completed!\n"));
	Speech_init = true;
	return true;
}

void speech_deinit()
{
	if (!Speech_init) {
		return;
	}
	speech_stop();
	if (Speech_sid >= 0) {
		ds_unload_buffer(Speech_sid);
		Speech_sid = -1;
		Speech_sid_bytes = 0;
	}
	espeak_Terminate();
	Speech_init = false;
}

bool speech_play(const char* text)
{
	if (!Speech_init) {
		return false;
	}
	if (text == nullptr || *text == '\0') {
		nprintf(("Speech", "Not playing speech because passed text is empty.\n"));
		return false;
	}
	speech_stop();
	Synth_samples.clear();
	const size_t size = strlen(text) + 1;
	if (espeak_Synth(text, size, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr) != EE_OK ||
	    Synth_samples.empty() || !ds_initialized) {
		nprintf(("Speech", "Speech : Error playing TTS string!\n"));
		return false;
	}
	const int bytes = static_cast<int>(Synth_samples.size() * sizeof(short));
	if (Speech_sid < 0 || bytes > Speech_sid_bytes) {
		if (Speech_sid >= 0) {
			ds_unload_buffer(Speech_sid);
		}
		const int seconds = bytes / (Speech_rate * 2) + 1;
		Speech_sid = ds_create_buffer(Speech_rate, 16, 1, seconds);
		Speech_sid_bytes = Speech_sid >= 0 ? seconds * Speech_rate * 2 : 0;
	}
	if (Speech_sid < 0 || ds_lock_data(Speech_sid, reinterpret_cast<const ubyte*>(Synth_samples.data()), bytes) != 0) {
		nprintf(("Speech", "Speech : Error playing TTS string!\n"));
		return false;
	}
	const EnhancedSoundData must(SND_ENHANCED_PRIORITY_MUST_PLAY, 1);
	Speech_handle =
	    ds_play(Speech_sid, -200, 0, &must, static_cast<float>(Speech_volume) / 100.0f, 0.0f, 0, false);
	return Speech_handle.isValid();
}

bool speech_stop()
{
	if (!Speech_init) {
		return false;
	}
	if (const int channel = speech_channel(); channel >= 0) {
		ds_stop_channel(channel);
	}
	Speech_handle = sound_handle::invalid();
	return true;
}

bool speech_pause()
{
	const int channel = Speech_init ? speech_channel() : -1;
	if (channel < 0) {
		return false;
	}
	ds_pause_channel(channel);
	return true;
}

bool speech_resume()
{
	if (!Speech_init || !Speech_handle.isValid()) {
		return false;
	}
	const int channel = ds_get_channel_raw(Speech_handle);
	if (channel < 0) {
		return false;
	}
	ds_resume_channel(channel);
	return true;
}

bool speech_is_speaking()
{
	const int channel = Speech_init ? speech_channel() : -1;
	return channel >= 0 && ds_is_channel_playing(channel) == 1;
}

bool speech_set_rate(int percent)
{
	if (!Speech_init) {
		return false;
	}
	const int clamped = std::clamp(percent, 50, 150);
	espeak_SetParameter(espeakRATE, ESPEAK_NORMAL_WPM * clamped / 100, 0);
	return true;
}

bool speech_set_voice(int index)
{
	if (!Speech_init) {
		return false;
	}
	const auto voices = speech_enumerate_voices();
	for (const auto& [number, name] : voices) {
		if (number == index) {
			return espeak_SetVoiceByName(name.c_str()) == EE_OK;
		}
	}
	return false;
}

bool speech_set_volume(int volume)
{
	if (!Speech_init) {
		return false;
	}
	Speech_volume = std::clamp(volume, 0, 100);
	if (const int channel = speech_channel(); channel >= 0) {
		ds_set_volume(channel, static_cast<float>(Speech_volume) / 100.0f);
	}
	return true;
}

TQX_vector<std::pair<int, TQX_string>> speech_enumerate_voices()
{
	TQX_vector<std::pair<int, TQX_string>> list;
	if (!Speech_init) {
		return list;
	}
	const espeak_VOICE** voices = espeak_ListVoices(nullptr);
	for (int i = 0; voices != nullptr && voices[i] != nullptr; ++i) {
		if (voices[i]->name != nullptr) {
			list.emplace_back(i, voices[i]->name);
		}
	}
	return list;
}
