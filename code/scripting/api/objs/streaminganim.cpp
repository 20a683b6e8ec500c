// The "streaminganim" script type.

#include "scripting/api/objs/streaminganim.h"

#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "pngutils/apng.h"
#include "scripting/api/libs/graphics.h"
#include "scripting/api/objs/declared_types.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <cstring>

namespace scripting {
namespace api {

// Wraps a generic_anim so that Lua can hold, steer and draw a streaming animation. Each handle
// owns its animation: moving passes it on and blanks the source, and the destructor unloads it.
// Most members go through valid_anim and give nil when the handle names no animation. The
// direction flags set by Loop, Pause and Reverse live in the same record that process hands to the
// renderer, together with the frame time that drives playback.
streaminganim_h::streaminganim_h(const char* filename)
{
	char name[NAME_LENGTH] = "";
	// At most 31 characters are taken, and strncpy adds no terminator when the source is that
	// long, so the next line writes it. A null name becomes an empty one.
	strncpy(name, filename != nullptr ? filename : "", 31);
	name[31] = '\0';
	// Only the last dot counts: intro.v2.ani becomes intro.v2.
	if (char* dot = strrchr(name, '.'); dot != nullptr) {
		mprintf(("Someone passed an extension to streaminganim_h for file '%s'\n", filename));
		*dot = '\0';
	}
	generic_anim_init(&ga, name);
}

streaminganim_h::streaminganim_h(streaminganim_h&& other) noexcept : ga(other.ga)
{
	// The copied record shares its resources with the source. Blanking the source leaves one
	// owner, so its destructor does not unload what this handle now uses.
	generic_anim_init(&other.ga);
}

streaminganim_h& streaminganim_h::operator=(streaminganim_h&& other) noexcept
{
	// Without this test, moving a handle onto itself would unload its animation and then blank it.
	// The old animation must be unloaded before the record is overwritten, or nothing would refer
	// to it any more.
	if (this != &other) {
		generic_anim_unload(&ga);
		ga = other.ga;
		generic_anim_init(&other.ga);
	}
	return *this;
}

streaminganim_h::~streaminganim_h()
{
	generic_anim_unload(&ga);
}

namespace {

// Reads the second upvalue of the running closure, which tells an assignment to the member from a
// plain read.
bool setting(lua_State* L)
{
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

// The handle when the arguments read and it names an animation; else null.
template <typename... Args>
streaminganim_h* valid_anim(lua_State* L, const char* fmt, Args... args)
{
	streaminganim_h* sah = nullptr;
	// The format must start with o for the handle; the pointers that follow fill the rest. The
	// handle is tested only after a successful read, as sah is null until then.
	if (!ade_get_args(L, fmt, get_l_streaminganim()->GetPtr(&sah), args...) || !sah->isValid()) {
		return nullptr;
	}
	return sah;
}

// One body for three properties, each kept as a bit of direction. SetMeansBit tells whether true
// is stored as a set or a cleared bit. Loop is the inverted case: its bit means no looping, so
// assigning true clears it, and a cleared bit is read back as true.
template <ubyte Bit, bool SetMeansBit>
int anim_direction_flag(lua_State* L)
{
	bool value = false;
	streaminganim_h* sah = valid_anim(L, "o|b", &value);
	if (sah == nullptr) {
		return 0;
	}
	// Assigning nil changes nothing; without these tests it would act like the false that value
	// starts with.
	if (setting(L) && lua_gettop(L) >= 2 && !lua_isnil(L, 2)) {
		if (value == SetMeansBit) {
			sah->ga.direction |= Bit;
		} else {
			sah->ga.direction &= static_cast<ubyte>(~Bit);
		}
	}
	const bool bit = (sah->ga.direction & Bit) != 0;
	return ade_set_args(L, "b", bit == SetMeansBit);
}
const ade_virtvar l_streaminganim_Loop("Loop", anim_direction_flag<GENERIC_ANIM_DIRECTION_NOLOOP, false>,
                                       l_streaminganim, "boolean", "Make the streaming animation loop.", "boolean",
                                       "Is the animation looping, or nil if anim invalid");
const ade_virtvar l_streaminganim_Pause("Pause", anim_direction_flag<GENERIC_ANIM_DIRECTION_PAUSED, true>,
                                        l_streaminganim, "boolean", "Pause the streaming animation.", "boolean",
                                        "Is the animation paused, or nil if anim invalid");
const ade_virtvar l_streaminganim_Reverse("Reverse", anim_direction_flag<GENERIC_ANIM_DIRECTION_BACKWARDS, true>,
                                          l_streaminganim, "boolean", "Make the streaming animation play in reverse.",
                                          "boolean", "Is the animation playing in reverse, or nil if anim invalid");

int anim_Grayscale(lua_State* L)
{
	bool value = false;
	streaminganim_h* sah = valid_anim(L, "o|b", &value);
	if (sah == nullptr) {
		return 0;
	}
	if (setting(L)) {
		// The flag is fixed by the time a script holds the handle, so an assignment is only
		// reported; the current value is returned all the same.
		os::dialogs::LuaError(L, "This variable can only be set before the anim is loaded.");
	}
	return ade_set_args(L, "b", sah->ga.use_hud_color);
}
const ade_virtvar l_streaminganim_Grayscale("Grayscale", anim_Grayscale, l_streaminganim, "boolean",
                                            "Whether the streaming animation is drawn as grayscale multiplied by the "
                                            "current color (the HUD method).",
                                            "boolean", "Boolean flag");

int anim_getFilename(lua_State* L)
{
	streaminganim_h* sah = valid_anim(L, "o");
	if (sah == nullptr) {
		return 0;
	}
	// Opening the stream stores the name of the file found, extension and all.
	char name[NAME_LENGTH];
	strncpy(name, sah->ga.filename, NAME_LENGTH - 1);
	name[NAME_LENGTH - 1] = '\0';
	if (char* dot = strrchr(name, '.'); dot != nullptr) {
		*dot = '\0';
	}
	return ade_set_args(L, "s", name);
}
const ade_func l_streaminganim_getFilename("getFilename", anim_getFilename, l_streaminganim, nullptr,
                                           "Get the filename of the animation", "string",
                                           "Filename or nil if invalid");

int anim_getFrameCount(lua_State* L)
{
	streaminganim_h* sah = valid_anim(L, "o");
	if (sah == nullptr) {
		return 0;
	}
	return ade_set_args(L, "i", sah->ga.num_frames);
}
const ade_func l_streaminganim_getFrameCount("getFrameCount", anim_getFrameCount, l_streaminganim, nullptr,
                                             "Get the number of frames in the animation.", "number",
                                             "Total number of frames");

int anim_getFrameIndex(lua_State* L)
{
	streaminganim_h* sah = valid_anim(L, "o");
	// Frames are counted from 0 inside and from 1 in Lua, so frame 0 is returned as 1. An index
	// outside the frame count gives nil.
	if (sah == nullptr || sah->ga.current_frame < 0 || sah->ga.current_frame >= sah->ga.num_frames) {
		return 0;
	}
	return ade_set_args(L, "i", sah->ga.current_frame + 1);
}
const ade_func l_streaminganim_getFrameIndex("getFrameIndex", anim_getFrameIndex, l_streaminganim, nullptr,
                                             "Get the current frame index of the animation", "number",
                                             "Current frame index");

template <bool Height>
int anim_size(lua_State* L)
{
	streaminganim_h* sah = valid_anim(L, "o");
	if (sah == nullptr) {
		return 0;
	}
	return ade_set_args(L, "i", Height ? sah->ga.height : sah->ga.width);
}
const ade_func l_streaminganim_getHeight("getHeight", anim_size<true>, l_streaminganim, nullptr,
                                         "Get the height of the animation in pixels", "number",
                                         "Height or nil if invalid");
const ade_func l_streaminganim_getWidth("getWidth", anim_size<false>, l_streaminganim, nullptr,
                                        "Get the width of the animation in pixels", "number",
                                        "Width or nil if invalid");

int anim_preload(lua_State* L)
{
	streaminganim_h* sah = nullptr;
	// Only a PNG animation with an open decoder can be preloaded; other types give nil.
	if (!ade_get_args(L, "o", get_l_streaminganim()->GetPtr(&sah)) || sah->ga.type != BM_TYPE_PNG ||
	    sah->ga.png.anim == nullptr) {
		return 0;
	}
	try {
		// Decoder errors are caught and logged here, so no C++ exception travels out through the
		// Lua call.
		sah->ga.png.anim->preload();
	} catch (const apng::ApngException& e) {
		mprintf(("Failed to preload APNG file '%s': %s\n", sah->ga.filename, e.what()));
		return 0;
	}
	return ade_set_args(L, "b", true);
}
const ade_func l_streaminganim_preload("preload", anim_preload, l_streaminganim, nullptr,
                                       "Load all apng animations into memory, enabling apng frame cache if not "
                                       "already enabled",
                                       "boolean", "true if preload was successful, nil if a syntax/type error occurs");

// A plain cast would cut towards zero; this turns 2.5 into 3 and -2.5 into -3.
int round_half_away(float v)
{
	return static_cast<int>(std::lround(v));
}

int anim_process(lua_State* L)
{
	// INT_MAX marks a corner that the script left out, which means the natural size on that axis.
	int x1 = 0, y1 = 0, x2 = INT_MAX, y2 = INT_MAX;
	float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f, alpha = 1.0f;
	bool draw = true;
	streaminganim_h* sah = valid_anim(L, "o|iiiifffffb", &x1, &y1, &x2, &y2, &u0, &v0, &u1, &v1, &alpha, &draw);
	if (sah == nullptr) {
		return 0;
	}
	generic_anim& ga = sah->ga;
	if (ga.use_hud_color) {
		// The HUD's way: the frame goes through a scaled screen rather than the drawing data.
		const float scale_x = x2 != INT_MAX && ga.width > 0 ? static_cast<float>(x2 - x1) / ga.width : 1.0f;
		// With a height of 100, y1 of 50 and y2 of 250 the scale is 2. The screen is then treated
		// as half as high and the start becomes 25, which lands on 50 again once scaled up. The
		// height test avoids a division by zero.
		const float scale_y = y2 != INT_MAX && ga.height > 0 ? static_cast<float>(y2 - y1) / ga.height : 1.0f;
		// Corners left of or above the start would ask for a screen of negative size.
		if (scale_x > 0.0f && scale_y > 0.0f) {
			gr_set_screen_scale(round_half_away(gr_screen.max_w / scale_x), round_half_away(gr_screen.max_h / scale_y),
			                    -1, -1, gr_screen.max_w, gr_screen.max_h, gr_screen.center_w, gr_screen.center_h,
			                    false);
			generic_anim_render(&ga, flFrametime, round_half_away(x1 / scale_x), round_half_away(y1 / scale_y), false,
			                    nullptr, 1.0f);
			// Undoes the scaling set just before, which would otherwise carry over into later
			// drawing.
			gr_reset_screen_scale();
		}
		return ade_set_args(L, "b", true);
	}
	generic_extras ge;
	// The second corner is a position, not a size: x1 of 10 and x2 of 110 give a width of 100.
	ge.width = x2 != INT_MAX ? x2 - x1 : ga.width;
	ge.height = y2 != INT_MAX ? y2 - y1 : ga.height;
	ge.u0 = u0;
	ge.v0 = v0;
	ge.u1 = u1;
	ge.v1 = v1;
	ge.alpha = alpha;
	ge.draw = draw;
	ge.resize_mode = get_resize_mode();
	// The frame time is passed on each call, so a script should process an animation once per
	// frame; a second call would advance it again.
	generic_anim_render(&ga, flFrametime, x1, y1, false, &ge, 1.0f);
	return ade_set_args(L, "b", true);
}
const ade_func l_streaminganim_process(
	"process", anim_process, l_streaminganim,
	"[number x1, number y1, number x2, number y2, number u0, number v0, number u1, number v1, number alpha, boolean "
	"draw]",
	"Processes a streaming animation, including selecting the correct frame & drawing it.", "boolean",
	"True if processing was successful, otherwise nil");

int anim_reset(lua_State* L)
{
	streaminganim_h* sah = nullptr;
	if (!ade_get_args(L, "o", get_l_streaminganim()->GetPtr(&sah))) {
		return 0;
	}
	generic_anim& ga = sah->ga;
	ga.current_frame = 0;
	ga.anim_time = 0.0f;
	// PNG animations keep their own position in the decoder, so clearing the counters above is not
	// enough. A failed rewind is logged and the reset still returns true.
	if (ga.type == BM_TYPE_PNG && ga.png.anim != nullptr) {
		try {
			ga.png.anim->goto_start();
		} catch (const apng::ApngException& e) {
			mprintf(("Failed to rewind APNG file '%s': %s\n", ga.filename, e.what()));
		}
		ga.png.previous_frame_time = 0.0f;
	}
	return ade_set_args(L, "b", true);
}
const ade_func l_streaminganim_reset("reset", anim_reset, l_streaminganim, nullptr,
                                     "Reset a streaming animation back to its 1st frame", "boolean",
                                     "True if successful, otherwise nil");

int anim_timeLeft(lua_State* L)
{
	streaminganim_h* sah = valid_anim(L, "o");
	if (sah == nullptr) {
		return 0;
	}
	const generic_anim& ga = sah->ga;
	// Backwards play runs the time down to 0, so the time itself is what is left. With a total of
	// 4 seconds and a time of 1, forwards leaves 3 and backwards 1.
	float left = (ga.direction & GENERIC_ANIM_DIRECTION_BACKWARDS) ? ga.anim_time : ga.total_time - ga.anim_time;
	// Remainders under 5 milliseconds, negative ones included, become exactly 0, so a script can
	// compare with 0 to detect the end.
	if (left < 0.005f) {
		left = 0.0f;
	}
	return ade_set_args(L, "f", left);
}
const ade_func l_streaminganim_timeLeft("timeLeft", anim_timeLeft, l_streaminganim, nullptr,
                                        "Get the amount of time left in the animation, in seconds", "number",
                                        "Time left in secs or nil if invalid");

int anim_unload(lua_State* L)
{
	streaminganim_h* sah = nullptr;
	if (!ade_get_args(L, "o", get_l_streaminganim()->GetPtr(&sah))) {
		return 0;
	}
	// The handle outlives this call, and its destructor unloads the same record again, so
	// generic_anim_unload has to accept a record that is already unloaded.
	generic_anim_unload(&sah->ga);
	return ade_set_args(L, "b", true);
}
const ade_func l_streaminganim_unload("unload", anim_unload, l_streaminganim, nullptr,
                                      "Unloads a streaming animation from memory", nullptr, nullptr);

} // namespace
} // namespace api
} // namespace scripting
