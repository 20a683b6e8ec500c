// The speech front end: which sources speak, the text buffer, the options and the voice list.

#include <jansson.h>

#include "cmdline/cmdline.h"
#include "libs/jansson.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "osapi/osregistry.h"
#include "sound/speech.h"
#include "utils/unicode.h"

namespace {

using voice_entry = std::pair<int, TQX_string>;

const char* const Speech_config_keys[4] = {"SpeechTechroom", "SpeechBriefings", "SpeechIngame", "SpeechMulti"};
constexpr size_t SPEECH_BUFFER_LEN = 4096;

bool speech_inited = false;
bool Play_from[4] = {false, false, false, false};
TQX_string Speech_buffer;
size_t Speech_buffer_len = 0;
TQX_vector<voice_entry> voice_list_cache;

TQX_vector<voice_entry> voice_enumerator()
{
	if (voice_list_cache.empty()) {
		voice_list_cache = speech_enumerate_voices();
		if (voice_list_cache.empty()) {
			voice_list_cache.emplace_back(0, "No voices loaded");
		}
	}
	return voice_list_cache;
}

// The listeners apply changes made while running; the initial values are applied by vtspeech_init.
template <typename T, typename F>
options::ValueChangeListener<T> on_change(F apply)
{
	return [apply](const T& value, bool initial) {
		if (initial) {
			return false;
		}
		apply(value);
		return true;
	};
}

std::shared_ptr<const options::Option<bool>> switch_option(const char* key, const char* title, int title_id,
                                                           const char* desc, int desc_id, int kind)
{
	return options::OptionBuilder<bool>(key, options::LocalizedText{title, title_id},
	                                    options::LocalizedText{desc, desc_id})
	    .category(std::make_pair("Audio", 1826))
	    .level(options::ExpertLevel::Beginner)
	    .default_val(false)
	    .importance(0)
	    .change_listener(on_change<bool>([kind](bool on) { Play_from[kind] = on; }))
	    .finish();
}

const auto VolumeOption =
    options::OptionBuilder<float>("Speech.Volume", options::LocalizedText{"TTS Volume", 1920},
                                  options::LocalizedText{"Volume used for playing TTS speech", 1921})
        .category(std::make_pair("Audio", 1826))
        .range(0.0f, 100.0f)
        .default_val(100.0f)
        .importance(2)
        .change_listener(on_change<float>([](float v) { speech_set_volume(static_cast<int>(v)); }))
        .finish();

const auto RateOption =
    options::OptionBuilder<float>("Speech.Rate", options::LocalizedText{"TTS Rate", 1922},
                                  options::LocalizedText{"Speed of the TTS voice (100 = normal)", 1923})
        .category(std::make_pair("Audio", 1826))
        .range(50.0f, 150.0f)
        .default_val(100.0f)
        .importance(1)
        .change_listener(on_change<float>([](float v) { speech_set_rate(static_cast<int>(v)); }))
        .finish();

const auto VoiceOption =
    options::OptionBuilder<voice_entry>("Speech.Voice", options::LocalizedText{"TTS Voice", 1918},
                                        options::LocalizedText{"The voice used to read text", 1919})
        .category(std::make_pair("Audio", 1826))
        .level(options::ExpertLevel::Beginner)
        .flags({options::OptionFlags::ForceMultiValueSelection})
        .default_func([] { return voice_enumerator().front(); })
        .importance(3)
        .enumerator(voice_enumerator)
        .display([](const voice_entry& v) { return v.second; })
        .serializer([](const voice_entry& v) { return json_pack("{s:i, s:s}", "id", v.first, "name", v.second.c_str()); })
        .deserializer([](const json_t* value) {
	        int id = 0;
	        const char* name = nullptr;
	        json_error_t error;
	        if (json_unpack_ex(const_cast<json_t*>(value), &error, 0, "{s:i, s:s}", "id", &id, "name", &name) != 0) {
		        throw json_exception(error);
	        }
	        return voice_entry(id, name);
        })
        .change_listener(on_change<voice_entry>([](const voice_entry& v) {
	        speech_set_voice(v.first);
	        speech_set_volume(static_cast<int>(VolumeOption->getValue()));
	        speech_set_rate(static_cast<int>(RateOption->getValue()));
        }))
        .finish();

const auto BriefingOption = switch_option("Speech.Briefing", "TTS in briefings", 1924,
                                          "Enable or disable TTS in briefings", 1925, SPEECH_BRIEFINGS);
const auto TechroomOption = switch_option("Speech.Techroom", "TTS in techroom", 1926,
                                          "Enable or disable TTS in techroom", 1927, SPEECH_TECHROOM);
const auto IngameOption =
    switch_option("Speech.Ingame", "TTS in-game", 1928, "Enable or disable TTS in-game", 1929, SPEECH_INGAME);
const auto MultiOption = switch_option("Speech.Multi", "TTS in multiplayer", 1930,
                                       "Enable or disable TTS in multiplayer", 1931, SPEECH_MULTI);

} // namespace

TQX_string vtspeech_sanitize_text(const char* text)
{
	TQX_string out;
	if (text == nullptr) {
		return out;
	}
	const char* p = text;
	const char* end = text + strlen(text);
	bool dropping = false;
	while (p < end) {
		uint32_t cp = 0;
		try {
			cp = utf8::next(p, end);
		} catch (const utf8::exception&) {
			++p; // an invalid byte is skipped
			continue;
		}
		if (dropping) {
			// A run of '$' keeps dropping until the first other character, which goes too.
			dropping = cp == '$';
			continue;
		}
		if (cp == '$') {
			dropping = true;
			continue;
		}
		utf8::append(static_cast<utf8::uint32_t>(cp), std::back_inserter(out));
	}
	return out;
}

bool vtspeech_init()
{
	if (speech_inited) {
		return true;
	}
	if (Cmdline_vantor_no_sound || !speech_init()) {
		return false;
	}
	if (Using_in_game_options) {
		Play_from[SPEECH_TECHROOM] = TechroomOption->getValue();
		Play_from[SPEECH_BRIEFINGS] = BriefingOption->getValue();
		Play_from[SPEECH_INGAME] = IngameOption->getValue();
		Play_from[SPEECH_MULTI] = MultiOption->getValue();
		speech_set_voice(VoiceOption->getValue().first);
		speech_set_volume(static_cast<int>(VolumeOption->getValue()));
		speech_set_rate(static_cast<int>(RateOption->getValue()));
	} else {
		for (int i = 0; i < 4; ++i) {
			Play_from[i] = os_config_read_uint(nullptr, Speech_config_keys[i], 0) != 0;
			nprintf(("Speech", "Play %s: %s\n", Speech_config_keys[i], Play_from[i] ? "true" : "false"));
		}
		speech_set_voice(static_cast<int>(os_config_read_uint(nullptr, "SpeechVoice", 0)));
		speech_set_volume(static_cast<int>(os_config_read_uint(nullptr, "SpeechVolume", 100)));
		speech_set_rate(static_cast<int>(os_config_read_uint(nullptr, "SpeechRate", 100)));
	}
	speech_inited = true;
	return true;
}

void vtspeech_deinit()
{
	if (speech_inited) {
		speech_deinit();
		speech_inited = false;
	}
}

bool vtspeech_play(int kind, const char* text)
{
	if (text == nullptr) {
		nprintf(("Speech", "Not playing speech because passed text is null.\n"));
		return false;
	}
	if (!speech_inited) {
		nprintf(("Speech", "Aborting vtspech_play because speech_inited is false.\n"));
		return false;
	}
	if (kind >= 4) {
		nprintf(("Speech", "Aborting vtspeech_play because speech type is out of range.\n"));
		return false;
	}
	if (kind >= 0 && !Play_from[kind]) {
		nprintf(("Speech", "Aborting vtspeech_play because we aren't supposed to play from type %s.\n",
		         Speech_config_keys[kind]));
		return false;
	}
	return speech_play(vtspeech_sanitize_text(text).c_str());
}

void vtspeech_stop()
{
	if (speech_inited) {
		speech_stop();
	}
}

void vtspeech_pause(bool pause)
{
	if (speech_inited) {
		pause ? speech_pause() : speech_resume();
	}
}

bool vtspeech_playing()
{
	return speech_inited && speech_is_speaking();
}

void vtspeech_start_buffer()
{
	Speech_buffer.clear();
	Speech_buffer_len = 0;
}

void vtspeech_stuff_buffer(const char* text)
{
	if (!speech_inited || text == nullptr) {
		return;
	}
	const size_t len = strlen(text);
	// Once a piece is refused, later ones are too, so a cut text never continues mid-way.
	if (Speech_buffer_len + len < SPEECH_BUFFER_LEN) {
		Speech_buffer += text;
	}
	Speech_buffer_len += len;
}

bool vtspeech_play_buffer(int kind)
{
	return speech_inited && vtspeech_play(kind, Speech_buffer.c_str());
}

bool vtspeech_play_from(int kind)
{
	Assertion(kind >= 0 && kind < 4, "Invalid speech source %d", kind);
	return speech_inited && kind >= 0 && kind < 4 && Play_from[kind];
}

void vtspeech_options_cleanup()
{
	voice_list_cache.clear();
	voice_list_cache.shrink_to_fit();
}
