/*
 * Builds the five script functions for whichever library handle it is given. make_family binds
 * play and enabled to a speech source fixed at compile time, so a screen asks about and speaks
 * from the same source. The stop, pause and playing functions pass no source to the speech module,
 * so they are shared as they stand and are not tied to the screen that began the speech.
 */
#pragma once

// The text-to-speech entries that the briefing, command briefing and debriefing screen libraries
// share, each speaking from its own source.

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "sound/speech.h"

#include <lua.hpp>

namespace scripting {
namespace api {
namespace ui_speech {

template <int Source>
int play(lua_State* L)
{
	const char* text = nullptr;
	if (ade_get_args(L, "s", &text)) {
		vtspeech_play(Source, text);
	}
	return 0;
}

inline int stop(lua_State*)
{
	vtspeech_stop();
	return 0;
}

inline int pause(lua_State* L)
{
	bool paused = false;
	if (ade_get_args(L, "b", &paused)) {
		vtspeech_pause(paused);
	}
	return 0;
}

inline int playing(lua_State* L)
{
	return ade_set_args(L, "b", vtspeech_playing());
}

template <int Source>
int enabled(lua_State* L)
{
	return ade_set_args(L, "b", vtspeech_play_from(Source));
}

// The five entries of one library.
struct family {
	ade_func play_f, stop_f, pause_f, playing_f, enabled_f;
};

template <int Source>
family make_family(const ade_lib_handle& lib)
{
	// The values must follow the member order of family: play, stop, pause, playing, enabled. All
	// five have the same type, so swapping two would still compile.
	return family{
	    ade_func("playTextToSpeech", &play<Source>, lib, "string text", "Plays the given text as text to speech",
	             nullptr, nullptr),
	    ade_func("stopTextToSpeech", &stop, lib, nullptr, "Stops the text to speech", nullptr, nullptr),
	    ade_func("pauseTextToSpeech", &pause, lib, "boolean pause", "Pauses or resumes the text to speech", nullptr,
	             nullptr),
	    ade_func("isTextToSpeechPlaying", &playing, lib, nullptr, "Checks if text to speech is playing", "boolean",
	             "true if speech is playing, false otherwise"),
	    ade_func("isTextToSpeechEnabled", &enabled<Source>, lib, nullptr,
	             "Checks if text to speech is enabled for this screen", "boolean",
	             "true if speech is initialized and enabled, false otherwise"),
	};
}

} // namespace ui_speech
} // namespace api
} // namespace scripting
