// The image members of the "Graphics" library: images and textures drawn on the current render
// target, textures made to be drawn into and the switch between them and the screen, the PNG
// capture of the target, and the streaming animations and movies scripts open.

#include "bmpman/bmpman.h"
#include "cutscene/player.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "scripting/api/libs/graphics.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <climits>

// Turns script calls into work for the bitmap manager, the movie player and the renderer: a
// handler reads its Lua arguments, calls the engine and pushes the result, and the ade_func and
// ade_virtvar objects tie it to its script name and help text. What the handlers share is engine
// state, chiefly gr_screen and the current render target. Drawing goes to whichever target was set
// last, so a script that switches to a texture has to switch back before it draws to the screen
// again. The drawing functions, setTarget and the capture give an error result until Gr_inited is
// set.
extern bool Gr_inited;

namespace scripting {
namespace api {
namespace {

// One C function serves both the read and the write of a virtual variable, and the second upvalue
// of its Lua closure says which of the two is under way. True means an assignment.
bool setting(lua_State* L)
{
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

// Marks a size or corner argument that was not given.
constexpr int NOT_GIVEN = INT_MAX;

// ---- Render targets -------------------------------------------------------------------------------

int graphics_CurrentRenderTarget(lua_State* L)
{
	// Assigning nil, or nothing at all, means back to the screen. The value sits at stack position
	// 2 because position 1 holds the object the variable belongs to. The case is settled here so
	// that it does not depend on how argument parsing treats a nil.
	if (setting(L) && (lua_gettop(L) < 2 || lua_isnil(L, 2))) {
		bm_set_render_target(-1, -1);
		return ade_set_args(L, "o", get_l_Texture()->Set(texture_h(gr_screen.rendering_to_texture)));
	}
	texture_h* th = nullptr;
	// The star skips the object at position 1 and the bar makes the texture optional, so a plain
	// read gets through with th still null.
	if (!ade_get_args(L, "*|o", get_l_Texture()->GetPtr(&th))) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	if (setting(L)) {
		// An invalid handle is treated like nil: the target goes back to the screen instead of
		// staying on the texture set before.
		if (th != nullptr && th->isValid()) {
			bm_set_render_target(th->handle, 0);
		} else {
			bm_set_render_target(-1, -1);
		}
	}
	// Read from gr_screen after the switch, so an assignment yields the target now in force, which
	// can differ from the value the script passed in.
	return ade_set_args(L, "o", get_l_Texture()->Set(texture_h(gr_screen.rendering_to_texture)));
}
const ade_virtvar l_Graphics_CurrentRenderTarget("CurrentRenderTarget", graphics_CurrentRenderTarget, l_Graphics,
                                                 "texture", "Current rendering target", "texture",
                                                 "Current rendering target, or invalid texture handle if screen is "
                                                 "render target");

int graphics_setTarget(lua_State* L)
{
	if (!Gr_inited) {
		return ade_set_error(L, "b", false);
	}
	texture_h* th = nullptr;
	// The result is not checked because a call without a texture is legal. th then stays null and
	// the target becomes -1, which stands for the screen.
	ade_get_args(L, "|o", get_l_Texture()->GetPtr(&th));
	const int target = th != nullptr && th->isValid() ? th->handle : -1;
	// Reports the outcome of the switch itself, where CurrentRenderTarget hands back the resulting
	// target.
	return ade_set_args(L, "b", bm_set_render_target(target, 0));
}
const ade_func l_Graphics_setTarget("setTarget", graphics_setTarget, l_Graphics, "[texture Texture]",
                                    "If texture is specified, sets current rendering surface to a texture.Otherwise, "
                                    "sets rendering surface back to screen.",
                                    "boolean", "True if successful, false otherwise");

// ---- Streaming animations -------------------------------------------------------------------------

int graphics_loadStreamingAnim(lua_State* L)
{
	const char* name = nullptr;
	// These defaults are what a script gets with a file name alone: a cached stream that plays
	// forwards once, unpaused and in its own colours. cache is the one option that starts out
	// true.
	bool loop = false, reverse = false, pause = false, cache = true, grayscale = false;
	if (!ade_get_args(L, "s|bbbbb", &name, &loop, &reverse, &pause, &cache, &grayscale)) {
		// Bad arguments return no value, so the script sees nil here, but an invalid handle when
		// the arguments are fine and the file cannot be opened.
		return 0;
	}
	streaminganim_h sah(name);
	// This flag is the inverse of its argument: looping is the state without the bit. The options
	// are ORed in one by one, so reverse and pause with loop left false give three bits side by
	// side. They have to be in place before generic_anim_stream opens the animation.
	if (!loop) {
		sah.ga.direction |= GENERIC_ANIM_DIRECTION_NOLOOP;
	}
	if (reverse) {
		sah.ga.direction |= GENERIC_ANIM_DIRECTION_BACKWARDS;
	}
	if (pause) {
		sah.ga.direction |= GENERIC_ANIM_DIRECTION_PAUSED;
	}
	if (grayscale) {
		sah.ga.use_hud_color = true;
	}
	// A stream that fails to open leaves the handle without frames, which is what makes it invalid.
	generic_anim_stream(&sah.ga, cache);
	// sah is given up by the move and must not be used after this line.
	return ade_set_args(L, "o", get_l_streaminganim()->Set(std::move(sah)));
}
const ade_func l_Graphics_loadStreamingAnim(
	"loadStreamingAnim", graphics_loadStreamingAnim, l_Graphics,
	"string Filename, [boolean loop, boolean reverse, boolean pause, boolean cache, boolean grayscale]",
	"Plays a streaming animation, returning its handle. The optional booleans (except cache and grayscale) can also "
	"be set via the handle's virtvars<br>cache is best set to false when loading animations that are only intended to "
	"play once, e.g. headz<br>Remember to call the unload() function when you're finished using the animation to free "
	"up memory.",
	"streaminganim", "Streaming animation handle, or invalid handle if animation couldn't be loaded");

// ---- Textures -------------------------------------------------------------------------------------

int graphics_createTexture(lua_State* L)
{
	// These sizes stand for whatever the script leaves out, so a call with just a width of 256
	// makes a target 256 wide and 512 high.
	int w = 512, h = 512;
	enum_h* type = nullptr;
	// Failed parsing counts as an error only if the script passed something. A call with no
	// arguments goes on with the defaults whatever ade_get_args returns.
	if (!ade_get_args(L, "|iio", &w, &h, get_l_Enum()->GetPtr(&type)) && lua_gettop(L) > 0) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	// The renderer would make a target of no size (or of a negative one) and report it made.
	if (w <= 0 || h <= 0) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	// TEXTURE_STATIC is the one value that selects the static kind. A missing type and every other
	// enumeration give a dynamic target.
	const int kind = type != nullptr && type->index == LE_TEXTURE_STATIC ? BMP_RT_STATIC : BMP_RT_DYNAMIC;
	// The depth flag goes with both kinds, so scenes that need depth testing can be drawn into
	// either.
	const int bm = bm_make_render_target(w, h, kind | BMP_RT_DEPTH);
	if (bm < 0) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	return ade_set_args(L, "o", get_l_Texture()->Set(texture_h(bm)));
}
const ade_func l_Graphics_createTexture("createTexture", graphics_createTexture, l_Graphics,
                                        "[number Width=512, number Height=512, enumeration Type=TEXTURE_DYNAMIC]",
                                        "Creates a texture for rendering to.Types are TEXTURE_STATIC - for infrequent "
                                        "rendering - and TEXTURE_DYNAMIC - for frequent rendering.",
                                        "texture", "New texture handle, or invalid texture handle if texture couldn't "
                                        "be created");

int graphics_loadTexture(lua_State* L)
{
	const char* name = nullptr;
	bool animation = false, no_drop_frames = false;
	if (!ade_get_args(L, "s|bb", &name, &animation, &no_drop_frames)) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	// A negative bm means nothing is loaded yet, and that drives the fallback. With animation set,
	// the animation loader is tried first and bm_load follows if it failed, so a still image loads
	// with either setting. no_drop_frames matters to the animation loader alone.
	int bm = -1;
	if (animation) {
		bm = bm_load_animation(name, nullptr, nullptr, nullptr, nullptr, no_drop_frames, -1, false);
	}
	if (bm < 0) {
		bm = bm_load(name, -1);
	}
	if (bm < 0) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	return ade_set_args(L, "o", get_l_Texture()->Set(texture_h(bm, false)));
}
const ade_func l_Graphics_loadTexture(
	"loadTexture", graphics_loadTexture, l_Graphics, "string Filename, [boolean LoadIfAnimation, boolean NoDropFrames]",
	"Gets a handle to a texture. If second argument is set to true, animations will also be loaded.If third argument "
	"is set to true, every other animation frame will not be loaded if system has less than 48 MB "
	"memory.<br><strong>IMPORTANT:</strong> Textures will not be unload themselves unless you explicitly tell them to "
	"do so.When you are done with a texture, call the unload() function to free up memory.",
	"texture", "Texture handle, or invalid texture handle if texture couldn't be loaded");

// ---- Drawing images -------------------------------------------------------------------------------

struct image_args {
	// Stays negative until read_image_args has found a bitmap.
	int bm = -1;
	// x2 and y2 carry two meanings: the far corner for drawImage, the width and height for
	// drawImageCentered. draw_image decides which. The marker is needed because 0 and negative
	// numbers are values a script may pass.
	int x = 0, y = 0, x2 = NOT_GIVEN, y2 = NOT_GIVEN;
	// U and V of the upper left corner, then of the lower right. The default shows the whole
	// image, while 0, 0, 0.5, 1 would show its left half.
	float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
	float alpha = 1.0f;
	bool aa = false;
	float angle = 0.0f;
};

// -1: the error result; 0: the plain failure; 1: the bitmap and arguments are in a.
int read_image_args(lua_State* L, image_args& a)
{
	// lua_isstring is true for numbers too, so a number in first place is taken as a file name.
	// Whatever is not a string has to be a texture handle.
	if (lua_isstring(L, 1)) {
		const char* name = nullptr;
		// The optional tail is the same in both branches. A new argument has to go into both
		// format strings and both pointer lists at the same position.
		if (!ade_get_args(L, "s|iiiifffffbf", &name, &a.x, &a.y, &a.x2, &a.y2, &a.uv[0], &a.uv[1], &a.uv[2],
		                  &a.uv[3], &a.alpha, &a.aa, &a.angle)) {
			return -1;
		}
		a.bm = Script_system.LoadBm(name);
		// A file that does not load is an ordinary outcome, so it gets 0 and not the error code
		// used for bad arguments.
		if (a.bm < 0) {
			return 0;
		}
	} else {
		texture_h* th = nullptr;
		// The texture is required here, and the second operand runs after parsing succeeded, so th
		// is set by the time isValid is called.
		if (!ade_get_args(L, "o|iiiifffffbf", get_l_Texture()->GetPtr(&th), &a.x, &a.y, &a.x2, &a.y2, &a.uv[0],
		                  &a.uv[1], &a.uv[2], &a.uv[3], &a.alpha, &a.aa, &a.angle) ||
		    !th->isValid()) {
			return -1;
		}
		a.bm = th->handle;
	}
	return bm_is_valid(a.bm) ? 1 : -1;
}

// One body serves drawImage and drawImageCentered. Centered is fixed at compile time and changes
// how x2 and y2 are read and where the rectangle starts.
template <bool Centered>
int draw_image(lua_State* L)
{
	if (!Gr_inited) {
		return ade_set_error(L, "b", false);
	}
	// Lives until the function returns, so it spans the file load in read_image_args as well as
	// the draw, on every way out below.
	LuaScreenContext ctx;
	image_args a;
	const int read = read_image_args(L, a);
	if (read <= 0) {
		// Both outcomes push false. They differ in whether it leaves through ade_set_error or as a
		// normal result.
		return read < 0 ? ade_set_error(L, "b", false) : ade_set_args(L, "b", false);
	}
	int w = 0, h = 0;
	// The original size supplies whichever dimension the script left out, so it has to be known
	// before x2 and y2 are looked at.
	if (bm_get_original_size(a.bm, &w, &h) < 0) {
		return ade_set_args(L, "b", false);
	}
	int x = a.x, y = a.y;
	if (Centered) {
		// Here x2 and y2 are a width and a height. With x = 100 and a width of 50 the rectangle
		// runs from 75 to 125. The half is an integer division, so a width of 51 also starts at 75
		// and the odd pixel falls on the right.
		if (a.x2 != NOT_GIVEN) {
			w = a.x2;
		}
		if (a.y2 != NOT_GIVEN) {
			h = a.y2;
		}
		x -= w / 2;
		y -= h / 2;
	} else {
		// Here x2 and y2 are a corner: x = 100 with x2 = 150 gives a width of 50. The axes are
		// settled separately, so a script can give X2 and keep the original height.
		if (a.x2 != NOT_GIVEN) {
			w = a.x2 - a.x;
		}
		if (a.y2 != NOT_GIVEN) {
			h = a.y2 - a.y;
		}
	}
	// The bitmap, opacity and alpha become current renderer state. This has to come before the
	// list call, which is given the rectangle but no bitmap.
	gr_set_bitmap(a.bm, lua_Opacity_type, GR_BITBLT_MODE_NORMAL, a.alpha);
	bitmap_rect_list rect(x, y, w, h, a.uv[0], a.uv[1], a.uv[2], a.uv[3]);
	// The branches differ in how colour is applied: the aa call tints a monochrome image with the
	// active colour. The rectangle, the resize mode and the angle are the same for both.
	if (a.aa) {
		gr_aabitmap_list(&rect, 1, lua_ResizeMode, a.angle);
	} else {
		gr_bitmap_list(&rect, 1, lua_ResizeMode, a.angle);
	}
	return ade_set_args(L, "b", true);
}

// Shared by the two registrations below so that their help texts agree. The tail closes the square
// bracket that each registration opens.
#define VT2_IMAGE_ARGS_TAIL                                                                                            \
	"number UVX1 = 0.0, number UVY1 = 0.0, number UVX2=1.0, number UVY2=1.0, number alpha=1.0, boolean aaImage = "    \
	"false, number angle = 0.0]"
#define VT2_IMAGE_DESC_TAIL                                                                                            \
	"Any image extension passed will be ignored.The UV variables specify the UV value for each corner of the image. " \
	"In UV coordinates, (0,0) is the top left of the image; (1,1) is the lower right. If aaImage is true, image "     \
	"needs to be monochrome and will be drawn tinted with the currently active color.The angle variable can be used " \
	"to rotate the image in radians."

const ade_func l_Graphics_drawImage("drawImage", draw_image<false>, l_Graphics,
                                    "string|texture fileNameOrTexture, [number X1=0, number Y1=0, number X2, number "
                                    "Y2, " VT2_IMAGE_ARGS_TAIL,
                                    "Draws an image file or texture. " VT2_IMAGE_DESC_TAIL, "boolean",
                                    "Whether image was drawn");
const ade_func l_Graphics_drawImageCentered("drawImageCentered", draw_image<true>, l_Graphics,
                                            "string|texture fileNameOrTexture, [number X=0, number Y=0, number W, "
                                            "number H, " VT2_IMAGE_ARGS_TAIL,
                                            "Draws an image file or texture centered on the X,Y position. "
                                            VT2_IMAGE_DESC_TAIL,
                                            "boolean", "Whether image was drawn");
#undef VT2_IMAGE_ARGS_TAIL
#undef VT2_IMAGE_DESC_TAIL

int graphics_drawMonochromeImage(lua_State* L)
{
	if (!Gr_inited) {
		return ade_set_error(L, "b", false);
	}
	LuaScreenContext ctx;
	int bm = -1;
	// The position is required by both format strings below, unlike in drawImage, where it may be
	// left out. x2 and y2 are the far corner.
	int x = 0, y = 0, x2 = NOT_GIVEN, y2 = NOT_GIVEN;
	float alpha = 1.0f;
	if (lua_isstring(L, 1)) {
		const char* name = nullptr;
		if (!ade_get_args(L, "sii|iif", &name, &x, &y, &x2, &y2, &alpha)) {
			return ade_set_error(L, "b", false);
		}
		bm = Script_system.LoadBm(name);
		if (bm < 0) {
			return ade_set_args(L, "b", false);
		}
	} else {
		texture_h* th = nullptr;
		if (!ade_get_args(L, "oii|iif", get_l_Texture()->GetPtr(&th), &x, &y, &x2, &y2, &alpha) || !th->isValid()) {
			return ade_set_error(L, "b", false);
		}
		bm = th->handle;
	}
	if (!bm_is_valid(bm)) {
		return ade_set_error(L, "b", false);
	}
	int w = 0, h = 0;
	if (bm_get_info(bm, &w, &h) < 0) {
		return ade_set_args(L, "b", false);
	}
	// A corner becomes a size by subtracting the start, so x = 20 with x2 = 84 draws 64 wide.
	// Without x2 the width from bm_get_info stands.
	if (x2 != NOT_GIVEN) {
		w = x2 - x;
	}
	if (y2 != NOT_GIVEN) {
		h = y2 - y;
	}
	// alpha reaches the draw through this state, since gr_aabitmap_ex is given neither the bitmap
	// nor the alpha.
	gr_set_bitmap(bm, lua_Opacity_type, GR_BITBLT_MODE_NORMAL, alpha);
	gr_aabitmap_ex(x, y, w, h, 0, 0, lua_ResizeMode, false, 1.0f);
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_drawMonochromeImage("drawMonochromeImage", graphics_drawMonochromeImage, l_Graphics,
                                              "string|texture fileNameOrTexture, number X1, number Y1, [number X2, "
                                              "number Y2, number alpha=1.0]",
                                              "Draws a monochrome image from a texture or file using the current color",
                                              "boolean", "Whether image was drawn", gameversion::version(21, 0, 0, 0),
                                              "gr.drawImage now has support for drawing monochrome images with full UV "
                                              "scaling support");

// One body for both size queries. Both dimensions are fetched either way, and Height picks at
// compile time which one is returned.
template <bool Height>
int image_size(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "s", &name)) {
		return ade_set_error(L, "i", 0);
	}
	const int bm = bm_load(name, -1);
	int w = 0, h = 0;
	// The size is asked of a loaded bitmap, not of the file. The or stops at a negative bm, so a
	// failed load never reaches bm_get_original_size.
	if (bm < 0 || bm_get_original_size(bm, &w, &h) < 0) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", Height ? h : w);
}
const ade_func l_Graphics_getImageWidth("getImageWidth", image_size<false>, l_Graphics, "string Filename",
                                        "Gets the original image width", "number",
                                        "Image width, or 0 if filename is invalid");
const ade_func l_Graphics_getImageHeight("getImageHeight", image_size<true>, l_Graphics, "string name",
                                         "Gets the original image height", "number",
                                         "Image height, or 0 if filename is invalid");

// ---- Movies and capture ---------------------------------------------------------------------------

int graphics_openMovie(lua_State* L)
{
	const char* name = nullptr;
	bool looping = false, with_audio = false;
	if (!ade_get_args(L, "s|bb", &name, &looping, &with_audio)) {
		return ade_set_error(L, "o", get_l_MoviePlayer()->Set(movie_player_h()));
	}
	// The options are filled in first because newPlayer takes them together with the name.
	cutscene::PlaybackProperties props;
	props.looping = looping;
	props.with_audio = with_audio;
	// The player goes straight into the handle without a test, so a movie that could not be opened
	// shows up as an invalid handle and not as an error from this function.
	return ade_set_args(L, "o", get_l_MoviePlayer()->Set(movie_player_h(cutscene::Player::newPlayer(name, props))));
}
const ade_func l_Graphics_openMovie("openMovie", graphics_openMovie, l_Graphics,
                                    "string name, [boolean looping = false, boolean withAudio = false]",
                                    "Opens the movie with the specified name. If the name has an extension it will be "
                                    "removed. This function will try all movie formats supported by the engine and "
                                    "use the first that is found.",
                                    "movie_player", "The cutscene player handle or invalid handle if cutscene could "
                                    "not be opened.");

int graphics_screenToBlob(lua_State* L)
{
	if (!Gr_inited) {
		return ade_set_error(L, "s", "");
	}
	// The capture is a function pointer in gr_screen that may be unset. The script then gets an
	// empty string, the same answer as before the graphics are up.
	const TQX_string blob = gr_screen.gf_blob_screen ? gr_screen.gf_blob_screen() : TQX_string();
	return ade_set_args(L, "s", blob.c_str());
}
const ade_func l_Graphics_screenToBlob("screenToBlob", graphics_screenToBlob, l_Graphics, nullptr,
                                       "Captures the current render target and encodes it into a blob-PNG", "string",
                                       "The png blob string");

} // namespace
} // namespace api
} // namespace scripting
