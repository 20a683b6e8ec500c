// The "Testing" script library ("ts"): experimental entries.

#include "cutscene/movie.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "scripting/api/objs/declared_types.h"
#include "sound/audiostr.h"

#include <lua.hpp>

#include <vector>

namespace scripting {
namespace api {

// Registers loosely related script functions that share no state with each other: opening an audio
// stream from bytes in memory, plotting a movement curve, dumping the Lua stack, reading player
// and network settings, and playing a movie. Each is a plain function on the Lua state, paired
// with an ade_func object that binds it to the Testing library and carries its help text.
const ade_lib l_Testing("Testing", nullptr, "ts", "Experimental or testing stuff");

namespace {

int testing_openAudioStreamMem(lua_State* L)
{
	// The sound data is taken as a raw Lua value so that its type can be checked and its bytes
	// read together with their length. A plain C string would end at the first zero byte.
	luacpp::LuaValue data;
	enum_h type;
	if (!ade_get_args(L, "ao", &data, get_l_Enum()->Get(&type))) {
		return ade_set_args(L, "o", get_l_AudioStream()->Set(-1));
	}
	int category = -1;
	// Maps the script's stream constants to the engine's categories. Another enumeration value is
	// reported and gives an invalid handle before the data is looked at.
	switch (type.index) {
	case LE_ASF_EVENTMUSIC:
		category = STREAM_TYPE_EVENT_MUSIC;
		break;
	case LE_ASF_MENUMUSIC:
		category = STREAM_TYPE_MENU_MUSIC;
		break;
	case LE_ASF_VOICE:
		category = STREAM_TYPE_VOICE;
		break;
	default:
		os::dialogs::LuaError(L, "Invalid audio stream type %d.", static_cast<int>(type.index));
		return ade_set_args(L, "o", get_l_AudioStream()->Set(-1));
	}
	// Numbers pass this test because Lua can convert them to text; whether that text is audio is
	// left to the open call.
	if (!data.is(luacpp::ValueType::STRING) && !data.is(luacpp::ValueType::NUMBER)) {
		os::dialogs::LuaError(L, "Expected binary string containing audio.");
		return ade_set_args(L, "o", get_l_AudioStream()->Set(-1));
	}
	// lua_tolstring works on a stack slot and turns a number there into a string, so it is given a
	// pushed value on top of the stack.
	data.pushValue(L);
	size_t len = 0;
	// The pointer is sure to stay valid only while the string is on the stack, so the pop has to
	// come after the open call.
	const char* bytes = lua_tolstring(L, -1, &len);
	const int stream =
	    bytes != nullptr ? audiostream_open_mem(reinterpret_cast<const uint8_t*>(bytes), len, category) : -1;
	lua_pop(L, 1);
	// A negative value covers both a failed conversion, where the open call was skipped, and a
	// failed open.
	if (stream < 0) {
		os::dialogs::LuaError(L, "Stream could not be opened. Did you pass valid audio?");
		return ade_set_args(L, "o", get_l_AudioStream()->Set(-1));
	}
	return ade_set_args(L, "o", get_l_AudioStream()->Set(stream));
}
const ade_func l_Testing_openAudioStreamMem("openAudioStreamMem", testing_openAudioStreamMem, l_Testing,
                                            "string snddata, enumeration stream_type /* AUDIOSTREAM_* */",
                                            "Opens an audio stream of the specified in-memory file contents and "
                                            "type.",
                                            "audio_stream", "A handle to the opened stream or invalid on error");

int testing_avdTest(lua_State*)
{
	// Created on the first call and kept for later ones, so the parameters are set once and the
	// object's state carries over between calls.
	static avd_movement* profile = nullptr;
	if (profile == nullptr) {
		profile = new avd_movement();
		profile->setAVD(10.0f, 3.0f, 1.0f, 1.0f, 0.0f);
	}
	const int bottom = gr_screen.clip_bottom;
	float pos = 0.0f;
	float vel = 0.0f;
	// Plots times from 0 to 2.999 in steps of 0.001, position in green and velocity in red. Ten
	// samples share a pixel column, so i = 2999 lands in column 299. Values are scaled by 10 and
	// measured from the bottom of the clip area.
	for (int i = 0; i < 3000; ++i) {
		profile->get(static_cast<float>(i) / 1000.0f, &pos, &vel);
		gr_set_color(0, 255, 0);
		gr_pixel(i / 10, bottom - static_cast<int>(10.0f * pos), GR_RESIZE_NONE);
		gr_set_color(255, 0, 0);
		gr_pixel(i / 10, bottom - static_cast<int>(10.0f * vel), GR_RESIZE_NONE);
		// This overload takes no time and overwrites pos and vel, which are then drawn in white.
		// Their column follows the clock and wraps every 3000 ms: a timestamp of 7250 gives column
		// 125.
		profile->get(&pos, &vel);
		gr_set_color(255, 255, 255);
		const int x = (timestamp() % 3000) / 10;
		gr_pixel(x, bottom - static_cast<int>(10.0f * pos), GR_RESIZE_NONE);
		gr_pixel(x, bottom - static_cast<int>(10.0f * vel), GR_RESIZE_NONE);
	}
	return 0;
}
const ade_func l_Testing_avdTest("avdTest", testing_avdTest, l_Testing, nullptr, "Test the AVD Physics code", nullptr,
                                 nullptr);

int testing_createParticle(lua_State* L)
{
	vec3d pos = vmd_zero_vector;
	vec3d vel = vmd_zero_vector;
	float life = 0.0f;
	float radius = 0.0f;
	enum_h type;
	float tracer = -1.0f;
	bool reverse = false;
	texture_h* texture = nullptr;
	object_h* attached = nullptr;
	// The arguments are parsed, those after the bar being optional, but the values aren't used: no
	// particle is created and the script gets nothing back.
	ade_get_args(L, "ooffo|fboo", get_l_Vector()->Get(&pos), get_l_Vector()->Get(&vel), &life, &radius,
	             get_l_Enum()->Get(&type), &tracer, &reverse, get_l_Texture()->GetPtr(&texture),
	             get_l_Object()->GetPtr(&attached));
	return 0;
}
const ade_func l_Testing_createParticle(
	"createParticle", testing_createParticle, l_Testing,
	"vector Position, vector Velocity, number Lifetime, number Radius, enumeration Type, [number TracerLength=-1, "
	"boolean Reverse=false, texture Texture=Nil, object AttachedObject=Nil]",
	"Creates a particle. Use PARTICLE_* enumerations for type.", "particle", "Nothing",
	gameversion::version(19, 0, 0, 0),
	"Not available in the testing library anymore. Use gr.createPersistentParticle instead.");

int testing_getStack(lua_State* L)
{
	// The dump is limited to this buffer, whose size is passed on with it.
	std::vector<char> buf(10240, '\0');
	ade_stackdump(L, buf.data(), buf.size());
	return ade_set_args(L, "s", buf.data());
}
const ade_func l_Testing_getStack("getStack", testing_getStack, l_Testing, nullptr, "Generates an ADE stackdump",
                                  "string", "Current Lua stack");

int testing_isCurrentPlayerMulti(lua_State* L)
{
	// Without a current player there are no flags to read, so the answer is false.
	if (Player == nullptr) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", (Player->flags & PLAYER_FLAGS_IS_MULTI) != 0);
}
const ade_func l_Testing_isCurrentPlayerMulti("isCurrentPlayerMulti", testing_isCurrentPlayerMulti, l_Testing, nullptr,
                                              "Returns whether current player is a multiplayer pilot or not.",
                                              "boolean", "Whether current player is a multiplayer pilot or not");

int testing_isKVNEnabled(lua_State* L)
{
	return ade_set_args(L, "b", Multi_options_g.kvn);
}
const ade_func l_Testing_isKVNEnabled("isKVNEnabled", testing_isKVNEnabled, l_Testing, nullptr,
                                      "Returns whether the online game service is enabled or not.", "boolean",
                                      "Whether the online game service is enabled or not");

int testing_playCutscene(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "s", &name)) {
		return ade_set_args(L, "b", false);
	}
	movie::play(name, false);
	return ade_set_args(L, "b", true);
}
const ade_func l_Testing_playCutscene("playCutscene", testing_playCutscene, l_Testing, "",
                                      "Forces a cutscene by the specified filename string to play. Should really "
                                      "only be used in a non-gameplay state (i.e. start of GS_STATE_BRIEFING) "
                                      "otherwise odd side effects may occur. Highly Experimental.",
                                      "string", "true if the cutscene was started, false on bad arguments");

} // namespace

} // namespace api
} // namespace scripting
