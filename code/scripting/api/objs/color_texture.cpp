// The "color" and "texture" script types.

#include "bmpman/bmpman.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

#include <utility>

namespace scripting {
namespace api {

namespace {

// The slot that holds the value's load reference: the animation's for one of its frames.
int reference_slot(int handle, int parent_handle)
{
	// For an animation whose first slot is 40, its third frame has handle 42 and parent 40, so the
	// result is 40. A texture that is not such a frame has parent -1 and yields its own handle.
	return parent_handle >= 0 ? parent_handle : handle;
}

} // namespace

// Each valid value owns one load reference, which the destructor gives back. With refcount set, a
// new reference is added here. Without it, the value takes over one the caller already holds, and
// the caller must not release that one itself.
texture_h::texture_h(int bm, bool refcount, int parent_bm) : handle(bm), parent_handle(parent_bm)
{
	if (refcount && isValid()) {
		// The count has to go up on the same slot that the destructor and texture_unload later
		// release, so all three choose it through reference_slot.
		if (bitmap_entry* entry = bm_get_entry(reference_slot(handle, parent_handle)); entry != nullptr) {
			entry->load_count++;
		}
	}
}

// The reference moves along with the two numbers. Leaving -1 in the source keeps its destructor
// from releasing what the new value now owns, and no count changes.
texture_h::texture_h(texture_h&& other) noexcept
	: handle(std::exchange(other.handle, -1)), parent_handle(std::exchange(other.parent_handle, -1))
{
}

texture_h& texture_h::operator=(texture_h&& other) noexcept
{
	// Swapping hands the old reference to the other value, whose destructor gives it back later.
	// This also makes assigning a value to itself harmless. Handle and parent must be swapped
	// together, or a release would go to the wrong slot.
	std::swap(handle, other.handle);
	std::swap(parent_handle, other.parent_handle);
	return *this;
}

texture_h::~texture_h()
{
	// A value emptied by a move or by texture_unload holds -1 and has nothing left to give back.
	if (isValid()) {
		bm_release(reference_slot(handle, parent_handle));
	}
}

bool texture_h::isValid() const
{
	// The bitmap manager is asked anew each time, so nothing about validity is cached in the
	// value.
	return bm_is_valid(handle);
}

namespace {

// ---- Color ----------------------------------------------------------------------------------------

template <ubyte color::*Channel>
int color_channel(lua_State* L)
{
	// One body serves the four channel properties, and the template argument picks the field. The
	// pointer leads into the script's own color, so an assignment changes that color directly.
	color* c = nullptr;
	float value = -1.0f;
	if (!ade_get_args(L, "o|f", get_l_Color()->GetPtr(&c), &value)) {
		return ade_set_args(L, "f", -1.0f);
	}
	// The second upvalue of the running closure tells an assignment from a read. Without this test
	// a plain read would take the default of -1, report an error and overwrite the channel with 0.
	if (lua_toboolean(L, lua_upvalueindex(2)) != 0) {
		if (value < 0.0f || value > 255.0f) {
			os::dialogs::LuaError(L, "Invalid color value %f!", value);
			// The value is clamped after the report because converting a float outside the range
			// of ubyte is undefined: -5 becomes 0 and 300 becomes 255. The cast then drops the
			// fraction, so 127.9 is stored as 127, and the script gets that stored number back.
			value = value < 0.0f ? 0.0f : 255.0f;
		}
		c->*Channel = static_cast<ubyte>(value);
	}
	return ade_set_args(L, "i", static_cast<int>(c->*Channel));
}
const ade_virtvar l_Color_Red("Red", color_channel<&color::red>, *get_l_Color(), "number",
                              "The 'red' value of the color in the range from 0 to 255", "number", "The 'red' value");
const ade_virtvar l_Color_Green("Green", color_channel<&color::green>, *get_l_Color(), "number",
                                "The 'green' value of the color in the range from 0 to 255", "number",
                                "The 'green' value");
const ade_virtvar l_Color_Blue("Blue", color_channel<&color::blue>, *get_l_Color(), "number",
                               "The 'blue' value of the color in the range from 0 to 255", "number",
                               "The 'blue' value");
const ade_virtvar l_Color_Alpha("Alpha", color_channel<&color::alpha>, *get_l_Color(), "number",
                                "The 'alpha' or opacity value of the color in the range from 0 to 255. 0 is totally "
                                "transparent, 255 is completely opaque.",
                                "number", "The 'alpha' value");

int color_copy(lua_State* L)
{
	color* c = nullptr;
	if (!ade_get_args(L, "o", get_l_Color()->GetPtr(&c))) {
		return ade_set_error(L, "o", get_l_Color()->Set(color{}));
	}
	// The color itself is passed on, not the pointer, so later changes to the copy leave the
	// original alone.
	return ade_set_args(L, "o", get_l_Color()->Set(*c));
}
const ade_func l_Color_copy("copy", color_copy, *get_l_Color(), nullptr, "Gets a copy of this color", "color",
                            "A copy of this color");

// ---- Texture --------------------------------------------------------------------------------------

int invalid_texture(lua_State* L)
{
	return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
}

int texture_eq(lua_State* L)
{
	texture_h* a = nullptr;
	texture_h* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_Texture()->GetPtr(&a), get_l_Texture()->GetPtr(&b))) {
		return 0;
	}
	// Only the slot numbers are compared, not pixels or parents. A frame reached by indexing thus
	// equals another value with the same slot, and two unloaded values, both at -1, are equal too.
	return ade_set_args(L, "b", a->handle == b->handle);
}
const ade_func l_Texture_eq("__eq", texture_eq, *get_l_Texture(), "texture, texture",
                            "Checks if two texture handles refer to the same texture", "boolean",
                            "True if textures are equal");

int texture_index(lua_State* L)
{
	texture_h* self = nullptr;
	int frame = -1;
	int ignored = 0;
	// Frame numbers start at 1, so 0 and below are refused before the bitmap manager is asked. The
	// optional third number is parsed and then dropped, which leaves the animation unchanged.
	if (!ade_get_args(L, "oi|i", get_l_Texture()->GetPtr(&self), &frame, &ignored) || frame < 1) {
		return invalid_texture(L);
	}
	if (!self->isValid()) {
		return invalid_texture(L);
	}
	int frames = 0;
	// The lookup returns the animation's first slot and its frame count. Counting from that slot
	// instead of self->handle is what lets an index mean the same frame whichever frame the script
	// holds.
	const int first = bm_get_info(self->handle, nullptr, nullptr, nullptr, &frames);
	if (first < 0 || frames < frame) {
		return invalid_texture(L);
	}
	// With first at 40 and frame 3, the new value gets handle 42 and parent 40, and adds one
	// reference to slot 40. Each frame value so keeps the whole animation loaded, even after the
	// script drops the value it was taken from.
	return ade_set_args(L, "o", get_l_Texture()->Set(texture_h(first + frame - 1, true, first)));
}
const ade_indexer l_Texture_indexer(texture_index, *get_l_Texture(), "number",
                                    "Returns texture handle to specified frame number in current texture's "
                                    "animation. This means that [1] will always return the first frame in an "
                                    "animation, no matter what frame an animation is. You cannot change a texture "
                                    "animation frame.",
                                    "texture", "Texture handle, or invalid texture handle if index is invalid");

// The load reference lies on the animation's slot for one of its frames: that is the one given
// back, so the frame slot is not released in the animation's place.
int texture_unload(lua_State* L)
{
	texture_h* t = nullptr;
	if (!ade_get_args(L, "o", get_l_Texture()->GetPtr(&t)) || !t->isValid()) {
		return 0;
	}
	// Gives back only this value's reference, so other values for the same slot keep theirs. The
	// slot must be worked out before the two fields are cleared, and the clearing is needed so
	// that the destructor does not release a second time.
	bm_release(reference_slot(t->handle, t->parent_handle));
	t->handle = -1;
	t->parent_handle = -1;
	return 0;
}
const ade_func l_Texture_unload("unload", texture_unload, *get_l_Texture(), nullptr,
                                "Unloads a texture from memory", nullptr, nullptr);

int texture_destroyRenderTarget(lua_State* L)
{
	texture_h* t = nullptr;
	if (!ade_get_args(L, "o", get_l_Texture()->GetPtr(&t)) || !t->isValid()) {
		return 0;
	}
	// Only the render target is released here. The value keeps its handle and its load reference,
	// which still go back through texture_unload or the destructor. A texture that is no render
	// target is reported to the script and left as it is.
	if (bm_is_render_target(t->handle)) {
		bm_release_rendertarget(t->handle);
	} else {
		os::dialogs::LuaError(L, "Tried to destroy a render target of a non-renderable texture!");
	}
	return 0;
}
const ade_func l_Texture_destroyRenderTarget("destroyRenderTarget", texture_destroyRenderTarget, *get_l_Texture(),
                                             nullptr, "Destroys a texture's render target. Call this when done "
                                                      "drawing to a texture, as it frees up resources.",
                                             nullptr, nullptr);

int texture_getFilename(lua_State* L)
{
	texture_h* t = nullptr;
	if (!ade_get_args(L, "o", get_l_Texture()->GetPtr(&t)) || !t->isValid()) {
		return ade_set_error(L, "s", "");
	}
	const char* name = bm_get_filename(t->handle);
	// The name may be null, and a script expects a string, so an empty one is returned instead.
	return ade_set_args(L, "s", name != nullptr ? name : "");
}
const ade_func l_Texture_getFilename("getFilename", texture_getFilename, *get_l_Texture(), nullptr,
                                     "Returns filename for texture", "string", "Filename, or empty string if handle "
                                                                               "is invalid");

template <bool Width>
int texture_size(lua_State* L)
{
	// Shared by getWidth and getHeight. Both dimensions are always fetched, and the template
	// argument decides which is returned.
	texture_h* t = nullptr;
	if (!ade_get_args(L, "o", get_l_Texture()->GetPtr(&t)) || !t->isValid()) {
		return ade_set_error(L, "i", 0);
	}
	int w = 0;
	int h = 0;
	if (bm_get_original_size(t->handle, &w, &h) < 0) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", Width ? w : h);
}
const ade_func l_Texture_getWidth("getWidth", texture_size<true>, *get_l_Texture(), nullptr,
                                  "Gets texture width", "number", "Texture width, or 0 if handle is invalid");
const ade_func l_Texture_getHeight("getHeight", texture_size<false>, *get_l_Texture(), nullptr,
                                   "Gets texture height", "number", "Texture height, or 0 if handle is invalid");

int texture_getFPS(lua_State* L)
{
	texture_h* t = nullptr;
	if (!ade_get_args(L, "o", get_l_Texture()->GetPtr(&t)) || !t->isValid()) {
		return ade_set_error(L, "i", 0);
	}
	int fps = 0;
	// The unused outputs are passed as null. The frame rate is the fifth output after the handle,
	// while the frame count read by texture_index and texture_getFramesLeft is the fourth.
	if (bm_get_info(t->handle, nullptr, nullptr, nullptr, nullptr, &fps) < 0) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", fps);
}
const ade_func l_Texture_getFPS("getFPS", texture_getFPS, *get_l_Texture(), nullptr,
                                "Gets frames-per-second of texture", "number",
                                "Texture FPS, or 0 if handle is invalid");

int texture_getFramesLeft(lua_State* L)
{
	texture_h* t = nullptr;
	if (!ade_get_args(L, "o", get_l_Texture()->GetPtr(&t)) || !t->isValid()) {
		return 0;
	}
	int frames = 0;
	if (bm_get_info(t->handle, nullptr, nullptr, nullptr, &frames) < 0) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", frames);
}
const ade_func l_Texture_getFramesLeft("getFramesLeft", texture_getFramesLeft, *get_l_Texture(), nullptr,
                                       "Gets number of frames left, from handle's position in animation", "number",
                                       "Frames left, or 0 if handle is invalid");

int texture_getFrame(lua_State* L)
{
	texture_h* t = nullptr;
	float elapsed = 0.0f;
	bool loop = false;
	if (!ade_get_args(L, "of|b", get_l_Texture()->GetPtr(&t), &elapsed, &loop) || !t->isValid()) {
		return 0;
	}
	// The bitmap manager counts frames from 0 and scripts count from 1. An offset of 0 becomes 1,
	// so the result can be used directly as an index on the texture.
	return ade_set_args(L, "i", 1 + bm_get_anim_frame(t->handle, elapsed, 0.0f, loop));
}
const ade_func l_Texture_getFrame("getFrame", texture_getFrame, *get_l_Texture(),
                                  "number ElapsedTimeSeconds, [boolean Loop]",
                                  "Get the frame number from the elapsed time of the animation<br>The 1st argument "
                                  "is the time that has elapsed since the animation started<br>If 2nd argument is "
                                  "set to true, the animation is expected to loop when the elapsed time exceeds the "
                                  "duration of a single playback",
                                  "number", "Frame number");

} // namespace

} // namespace api
} // namespace scripting
