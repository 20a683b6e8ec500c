// The screen, camera and view-mode members of the "Graphics" library: the size of the drawing
// surface, the viewer's eye, the cameras of the camera module and the player's view mode. None of
// them draws.

#include "camera/camera.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "scripting/api/libs/graphics.h"
#include "scripting/api/objs/declared_types.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

#include <cstdlib>

// Answers script questions about the screen, the eye and the view mode, and lets scripts find,
// create and select cameras. Most answers come straight from engine globals such as gr_screen,
// Viewer_mode and Eye_position; the one piece of state kept here is a flag for a warning. Cameras
// travel as camid handles: a script gets one by index or name, by creating it or by asking for the
// current one, and hands it to setCamera to look through it. The screen queries return 0 or false
// until Gr_inited is set, while the camera and eye functions do not test it.
extern bool Gr_inited;

namespace scripting {
namespace api {
namespace {

// Objects at this level are set up from top to bottom within a source file, so this reference has
// to stay above the two registrations that use it.
const ade_lib& l_Graphics_Cameras = *get_l_Graphics_Cameras();

// ---- Cameras --------------------------------------------------------------------------------------

int cameras_index(lua_State* L)
{
	const char* text = nullptr;
	// The key is read as text even when the script wrote a number, so names and numbers share one
	// path.
	if (!ade_get_args(L, "*s", &text)) {
		return ade_set_error(L, "o", get_l_Camera()->Set(camid()));
	}
	// Names go before numbers: a camera whose name is 3 is found here before the third camera is
	// considered.
	camid cid = cam_lookup(text);
	if (!cid.isValid()) {
		// atoi gives 0 for text that does not start with a number, so an unknown name fails the
		// test below and cid stays invalid. A key of 2 gives n = 2 and asks for slot 1, since
		// scripts count from 1. Leading digits are enough, so 2nd also counts as 2.
		const int n = atoi(text);
		if (n > 0) {
			cid = cam_get_camera(static_cast<size_t>(n - 1));
		}
	}
	// A failed lookup takes the same way out as a successful one, so the script has to test the
	// handle it gets.
	return ade_set_args(L, "o", get_l_Camera()->Set(cid));
}
const ade_indexer l_Graphics_Cameras_indexer(cameras_index, l_Graphics_Cameras, "number/string IndexOrName",
                                             "Gets camera", "camera", "Camera handle, or invalid camera handle if index "
                                             "was invalid");

int cameras_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(cam_get_num()));
}
const ade_func l_Graphics_Cameras_len("__len", cameras_len, l_Graphics_Cameras, nullptr, "Gets number of cameras",
                                      "number", "Number of cameras");

int graphics_createCamera(lua_State* L)
{
	const char* name = nullptr;
	vec3d pos = vmd_zero_vector;
	// With only a name, the camera starts at the world origin with no rotation. Either default
	// stays in force if its argument is left out.
	matrix_h mh(&vmd_identity_matrix);
	if (!ade_get_args(L, "s|oo", &name, get_l_Vector()->Get(&pos), get_l_Matrix()->Get(&mh))) {
		// Bad arguments return no value, so the script sees nil and not an invalid camera handle.
		return 0;
	}
	const camid cid = cam_create(name, &pos, mh.GetMatrix(), nullptr, -1);
	return ade_set_args(L, "o", get_l_Camera()->Set(cid));
}
const ade_func l_Graphics_createCamera("createCamera", graphics_createCamera, l_Graphics,
                                       "string Name, [vector Position, orientation Orientation]",
                                       "Creates a new camera using the specified position and orientation (World)",
                                       "camera", "Camera handle, or invalid camera handle if camera couldn't be "
                                       "created");

// ---- Screen ---------------------------------------------------------------------------------------

int graphics_isMenuStretched(lua_State* L)
{
	if (!Gr_inited) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", Cmdline_stretch_menu);
}
const ade_func l_Graphics_isMenuStretched("isMenuStretched", graphics_isMenuStretched, l_Graphics, nullptr,
                                          "Returns whether the standard interface is stretched", "boolean",
                                          "True if stretched, false if aspect ratio is maintained");

// The template argument is a pointer to an int member of screen, so each registration below gets
// its own function with the same check in it. Another int member can be offered to scripts by one
// more registration.
template <int screen::*Field>
int screen_size(lua_State* L)
{
	if (!Gr_inited) {
		return ade_set_error(L, "i", 0);
	}
	// Reads the current value at each call, so a script that stores the number will not see a
	// later change of gr_screen.
	return ade_set_args(L, "i", gr_screen.*Field);
}
const ade_func l_Graphics_getScreenWidth("getScreenWidth", screen_size<&screen::max_w>, l_Graphics, nullptr,
                                         "Gets screen width", "number", "Width in pixels, or 0 if graphics are not "
                                         "initialized yet");
const ade_func l_Graphics_getScreenHeight("getScreenHeight", screen_size<&screen::max_h>, l_Graphics, nullptr,
                                          "Gets screen height", "number", "Height in pixels, or 0 if graphics are not "
                                          "initialized yet");
const ade_func l_Graphics_getCenterWidth("getCenterWidth", screen_size<&screen::center_w>, l_Graphics, nullptr,
                                         "Gets width of center monitor (should be used in conjunction with "
                                         "getCenterOffsetX)",
                                         "number", "Width of center monitor in pixels, or 0 if graphics are not "
                                         "initialized yet");
const ade_func l_Graphics_getCenterHeight("getCenterHeight", screen_size<&screen::center_h>, l_Graphics,
                                          nullptr,
                                          "Gets height of center monitor (should be used in conjunction with "
                                          "getCenterOffsetY)",
                                          "number", "Height of center monitor in pixels, or 0 if graphics are not "
                                          "initialized yet");
const ade_func l_Graphics_getCenterOffsetX("getCenterOffsetX", screen_size<&screen::center_offset_x>,
                                           l_Graphics, nullptr, "Gets X offset of center monitor", "number",
                                           "X offset of center monitor in pixels");
const ade_func l_Graphics_getCenterOffsetY("getCenterOffsetY", screen_size<&screen::center_offset_y>,
                                           l_Graphics, nullptr, "Gets Y offset of center monitor", "number",
                                           "Y offset of center monitor in pixels");

// ---- Cameras and the eye --------------------------------------------------------------------------

int graphics_getCurrentCamera(lua_State* L)
{
	bool main_camera = false;
	ade_get_args(L, "|b", &main_camera);
	// The conditional operator binds more loosely than the or, so everything before the question
	// mark is the condition. Main_camera is returned in one case: the argument is true and the
	// VM_FREECAMERA bit is clear. Without the argument the script gets the result of
	// cam_get_current in any view mode.
	const camid cid = !main_camera || (Viewer_mode & VM_FREECAMERA) ? cam_get_current() : Main_camera;
	return ade_set_args(L, "o", get_l_Camera()->Set(cid));
}
const ade_func l_Graphics_getCurrentCamera("getCurrentCamera", graphics_getCurrentCamera, l_Graphics, "[boolean]",
                                           "Gets the current camera handle, if argument is <i>true</i> then it will "
                                           "also return the main camera when no custom camera is in use",
                                           "camera", "camera handle or invalid handle on error");

int graphics_getEyePosition(lua_State* L)
{
	// The value is whatever the renderer last left in the global, so what a script reads depends
	// on when in the frame it asks. The same goes for the orientation and the field of view below.
	return ade_set_args(L, "o", get_l_Vector()->Set(Eye_position));
}
const ade_func l_Graphics_getEyePosition("getEyePosition", graphics_getEyePosition, l_Graphics, nullptr,
                                         "Where the viewer's eye is at in World coordinates", "vector",
                                         "Eye position");

int graphics_getEyeOrientation(lua_State* L)
{
	return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h(&Eye_matrix)));
}
const ade_func l_Graphics_getEyeOrientation("getEyeOrientation", graphics_getEyeOrientation, l_Graphics, nullptr,
                                            "Where the viewer's eye is pointing in World coordinates", "orientation",
                                            "Eye orientation");

int graphics_getEyeFOV(lua_State* L)
{
	// The argument is optional and the parse result is not checked, so a call without it uses
	// true.
	bool visible = true;
	ade_get_args(L, "|b", &visible);
	return ade_set_args(L, "f", g3_get_hfov(Eye_fov, visible));
}
const ade_func l_Graphics_getEyeFOV("getEyeFOV", graphics_getEyeFOV, l_Graphics, "[boolean visible_fov=true]",
                                    "Gets the horizontal field of view of the viewer's eye", "number",
                                    "The field of view in radians");

int graphics_setCamera(lua_State* L)
{
	// No argument and nil both mean reset, and are caught here before parsing. This path returns
	// no value, so a script cannot tell a reset from a refused handle by the result.
	if (lua_gettop(L) == 0 || lua_isnil(L, 1)) {
		cam_reset_camera();
		return 0;
	}
	camid* cid = nullptr;
	// The tests run in this order so that cid is not dereferenced while null. A bad handle leaves
	// the current camera as it was.
	if (!ade_get_args(L, "|o", get_l_Camera()->GetPtr(&cid)) || cid == nullptr || !cid->isValid()) {
		return 0;
	}
	cam_set_camera(*cid);
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_setCamera("setCamera", graphics_setCamera, l_Graphics, "[camera Camera]",
                                    "Sets current camera, or resets camera if none specified", "boolean",
                                    "true if successful, false or nil otherwise");

// ---- View modes -----------------------------------------------------------------------------------

bool VM_EXTERNAL_CAMERA_LOCKED_WARNED = false;

// Pairs the enumeration value a script passes with the bit it stands for in Viewer_mode.
struct view_bit {
	lua_enum index;
	int bit;
};
// LE_VM_INTERNAL and LE_VM_EXTERNAL_CAMERA_LOCKED have no row because neither stands for a single
// bit; graphics_hasViewmode answers them before it searches here. A new single-bit mode needs a
// row, or scripts that ask for it end in the LuaError after the search.
const view_bit View_bits[] = {
	{LE_VM_EXTERNAL, VM_EXTERNAL},           {LE_VM_TRACK, VM_TRACK},
	{LE_VM_DEAD_VIEW, VM_DEAD_VIEW},         {LE_VM_CHASE, VM_CHASE},
	{LE_VM_OTHER_SHIP, VM_OTHER_SHIP},       {LE_VM_CAMERA_LOCKED, VM_CAMERA_LOCKED},
	{LE_VM_WARP_CHASE, VM_WARP_CHASE},       {LE_VM_PADLOCK_UP, VM_PADLOCK_UP},
	{LE_VM_PADLOCK_REAR, VM_PADLOCK_REAR},   {LE_VM_PADLOCK_LEFT, VM_PADLOCK_LEFT},
	{LE_VM_PADLOCK_RIGHT, VM_PADLOCK_RIGHT}, {LE_VM_WARPIN_ANCHOR, VM_WARPIN_ANCHOR},
	{LE_VM_TOPDOWN, VM_TOPDOWN},             {LE_VM_FREECAMERA, VM_FREECAMERA},
	{LE_VM_CENTERING, VM_CENTERING},
};

int graphics_hasViewmode(lua_State* L)
{
	enum_h* e = nullptr;
	// isValid is called after a successful parse, when e has been set.
	if (!ade_get_args(L, "o", get_l_Enum()->GetPtr(&e)) || !e->isValid()) {
		return ade_set_error(L, "b", false);
	}
	// Internal is the lack of other modes and has no bit of its own. The mask drops two bits and
	// the test asks whether anything is left. VM_CAMERA_LOCKED alone gives true; together with
	// VM_CHASE the chase bit remains and the answer is false.
	if (e->index == LE_VM_INTERNAL) {
		// Centring and a locked camera still look out of the cockpit.
		return ade_set_args(L, "b", (Viewer_mode & ~(VM_CAMERA_LOCKED | VM_CENTERING)) == 0);
	}
	if (e->index == LE_VM_EXTERNAL_CAMERA_LOCKED) {
		if (!VM_EXTERNAL_CAMERA_LOCKED_WARNED) {
			// Nothing resets this flag, so a script that asks every frame raises the warning once
			// in the life of the process.
			VM_EXTERNAL_CAMERA_LOCKED_WARNED = true;
			Warning(LOCATION, "The enumeration VM_EXTERNAL_CAMERA_LOCKED has been deprecated for lua function "
			                  "hasViewmode()! To ensure future compatibility, please check for either "
			                  "VM_CAMERA_LOCKED, VM_EXTERNAL, or both, instead.");
		}
		// The comparison is with the whole mask and not with 0, because a nonzero test would also
		// say yes when one of the two bits is set. With VM_EXTERNAL alone the masked value is
		// VM_EXTERNAL, which differs from both, so the answer is false.
		const int both = VM_CAMERA_LOCKED | VM_EXTERNAL;
		return ade_set_args(L, "b", (Viewer_mode & both) == both);
	}
	// Viewer_mode can hold several bits at once, so a script may get true for more than one
	// enumeration at the same moment.
	for (const auto& v : View_bits) {
		if (v.index == e->index) {
			return ade_set_args(L, "b", (Viewer_mode & v.bit) != 0);
		}
	}
	// Reached by a valid enumeration that has no row in View_bits, such as one from another
	// family. The script error is reported first and false is returned after it.
	os::dialogs::LuaError(L, "Attempted to use hasViewmode with an invalid enumeration! Only VM_* enumerations are allowed!");
	return ade_set_error(L, "b", false);
}
const ade_func l_Graphics_hasViewmode("hasViewmode", graphics_hasViewmode, l_Graphics, "enumeration /* VM_* */",
                                      "Specifies if the current viewmode has the specified flag.", "boolean",
                                      "true if flag is present, false otherwise");

int graphics_isVR(lua_State* L)
{
	// Asked anew at each call and without a test of Gr_inited, so a script can use it before the
	// graphics are up.
	return ade_set_args(L, "b", openxr_enabled());
}
const ade_func l_Graphics_isVR("isVR", graphics_isVR, l_Graphics, nullptr,
                               "Queries whether or not VNO is currently trying to render to a head-mounted VR "
                               "display.",
                               "boolean", "true if VR rendering is active");

} // namespace
} // namespace api
} // namespace scripting
