// The "Graphics" library's 3D members: quads, sphere markers, thick lines and whole models in the
// world, interface model loading, and rays through screen points. Outside the engine's own 3D
// frame some of them open a frame with the scripted view: the free camera when the view mode has
// one, else the main camera, else the eye.

#include "scripting/api/libs/graphics.h"

#include "camera/camera.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/material/batching.h"
#include "graphics/matrix.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/render_hooks.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// Set by draw3dLine after its first complaint and not cleared in this unit, so a script drawing
// zero-width lines each frame raises one error. The refused calls after that return silently. It
// is shared by every script that uses the member.
bool WarnedBadThicknessLine = false;

// Opens a 3D frame with the scripted view when asked to, and closes what it opened.
class scripted_view {
  public:
	// A false open makes the object inert, which is how callers inside the engine's frame keep
	// that frame's view: they pass !g3_in_frame(). zbuffer goes straight to g3_start_frame;
	// drawModel passes 1, the other users 0.
	scripted_view(bool open, int zbuffer) : opened_(open)
	{
		if (!opened_) {
			return;
		}
		g3_start_frame(zbuffer);
		const camid cid = (Viewer_mode & VM_FREECAMERA) ? cam_get_current() : Main_camera;
		const camera* cam = cid.getCamera();
		// A camera id may resolve to no camera, and then the view falls back to the eye. The id is
		// resolved anew on each construction, so a camera deleted between two calls is not used
		// through an old pointer.
		if (cam != nullptr) {
			vec3d pos;
			matrix orient;
			cam->get_info(&pos, &orient);
			g3_set_view_matrix(&pos, &orient, View_zoom);
		} else {
			g3_set_view_matrix(&Eye_position, &Eye_matrix, View_zoom);
		}
		// The g3 view serves the CPU-side rotation and projection of points, while these two
		// matrices serve what the renderer draws. Both have to be set for a frame opened here, or
		// drawn geometry would not follow the chosen view.
		gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
		gr_set_view_matrix(&Eye_position, &Eye_matrix);
	}
	~scripted_view()
	{
		// Undoes the constructor in reverse: view matrix, projection matrix, then the frame. The
		// matrices are ended while the frame is still open, and nothing is touched if the engine
		// owns the frame.
		if (opened_) {
			gr_end_view_matrix();
			gr_end_proj_matrix();
			g3_end_frame();
		}
	}
	scripted_view(const scripted_view&) = delete;
	scripted_view& operator=(const scripted_view&) = delete;

  private:
	// Remembered from construction, because at destruction g3_in_frame() would report a frame
	// whether it was opened here or by the engine.
	bool opened_;
};

// A frame without view or projection, for members that draw in whatever the engine set up last.
class bare_frame {
  public:
	// Asks the engine itself whether a frame is open, unlike scripted_view, which is told by its
	// caller. Inside an existing frame both the constructor and the destructor do nothing.
	bare_frame() : opened_(!g3_in_frame())
	{
		if (opened_) {
			g3_start_frame(0);
		}
	}
	~bare_frame()
	{
		if (opened_) {
			g3_end_frame();
		}
	}
	bare_frame(const bare_frame&) = delete;
	bare_frame& operator=(const bare_frame&) = delete;

  private:
	// True only for the object that started the frame, so an engine frame is left for the engine
	// to end.
	bool opened_;
};

// Turns a pixel into a world point: the ray direction through the pixel is scaled, optionally
// normalised, and added to the view position. With the defaults on a 1920 by 1080 screen the ray
// goes through 960, 540.
int graphics_getVectorFromCoords(lua_State* L)
{
	int x = gr_screen.max_w / 2;
	int y = gr_screen.max_h / 2;
	float depth = 0.0f;
	bool normalize = false;
	// All arguments are optional, so the result is not checked and whatever the script omits keeps
	// the default set above.
	ade_get_args(L, "|iifb", &x, &y, &depth, &normalize);

	vec3d dir = vmd_zero_vector;
	vec3d from = vmd_zero_vector;
	{
		// The inner block ends the temporary frame as soon as the ray and its starting point are
		// read. View_position is copied inside it, so the origin belongs to the same view as the
		// direction.
		const scripted_view view(!g3_in_frame(), 0);
		g3_point_to_vec(&dir, x, y);
		from = View_position;
	}
	// A depth of zero means not given, so the direction keeps the length g3_point_to_vec gave it
	// instead of collapsing to nothing. A negative depth is accepted and points the other way.
	if (depth != 0.0f) {
		vm_vec_scale(&dir, depth);
	}
	if (normalize) {
		vm_vec_normalize_safe(&dir);
	}
	// Direction becomes position only here. Scaling or normalising after this addition would also
	// change the view position's share of the result.
	vm_vec_add2(&dir, &from);
	return ade_set_args(L, "o", l_Vector.Set(dir));
}
const ade_func l_Graphics_getVectorFromCoords(
    "getVectorFromCoords", graphics_getVectorFromCoords, l_Graphics,
    "[number X=center, number Y=center, number Depth, boolean normalize = false]",
    "Returns a vector through screen coordinates x and y. If depth is specified, vector is extended to Depth units "
    "into spaceIf normalize is true, vector will be normalized.",
    "vector", "Vector, or zero vector on failure");

// Only the texture is required. A missing one returns nothing, while a handle that is no longer
// valid returns false; both leave before any context or frame is opened.
int graphics_drawPolygon(lua_State* L)
{
	texture_h* tex = nullptr;
	vec3d pos = vmd_zero_vector;
	matrix_h* orient = nullptr;
	float width = 1.0f;
	float height = 1.0f;
	if (!ade_get_args(L, "o|ooff", l_Texture.GetPtr(&tex), l_Vector.Get(&pos), l_Matrix.GetPtr(&orient), &width,
	                  &height)) {
		return 0;
	}
	if (!tex->isValid()) {
		return ade_set_args(L, "b", false);
	}
	// An omitted orientation leaves the pointer null, and the quad then takes the identity matrix,
	// aligned with the world axes.
	matrix m = orient != nullptr ? *orient->GetMatrix() : vmd_identity_matrix;

	// The context is declared before the frame, so the frame closes first and the quad is drawn
	// entirely under the script's drawing state.
	LuaScreenContext ctx;
	const bare_frame frame;
	material mat;
	// Opacity comes from the library-wide settings, not from an argument, and blending is on only
	// while the type is GR_ALPHABLEND_FILTER. With GR_ALPHABLEND_NONE the same lua_Opacity is
	// passed but blending is off.
	material_set_unlit(&mat, tex->handle, lua_Opacity, lua_Opacity_type == GR_ALPHABLEND_FILTER, false);
	g3_render_rect_oriented(&mat, &pos, &m, width, height);
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_drawPolygon(
    "drawPolygon", graphics_drawPolygon, l_Graphics,
    "texture Texture, [vector Position /* Default is null vector */, orientation Orientation=nil, number Width=1.0, "
    "number Height=1.0]",
    "Draws a polygon using active context values (like color or width). May not work properly in hooks other than On "
    "Object Render.",
    nullptr, nullptr);

// The centre is rotated into view space first, because g3_draw_sphere takes a vertex and not a
// world position. That rotation uses the current view, so the scripted view has to be open before
// it.
int graphics_drawSphere(lua_State* L)
{
	float radius = 1.0f;
	vec3d pos = vmd_zero_vector;
	ade_get_args(L, "|fo", &radius, l_Vector.Get(&pos));

	LuaScreenContext ctx;
	const scripted_view view(!g3_in_frame(), 0);
	vertex v;
	g3_rotate_vertex(&v, &pos);
	g3_draw_sphere(&v, radius);
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_drawSphere("drawSphere", graphics_drawSphere, l_Graphics, "[number Radius = 1.0, vector Position]",
                                     "Draws a sphere with radius Radius at world vector Position using active context "
                                     "values (like color). May not work properly in hooks other than On Object Render.",
                                     "boolean", "True if successful, false or nil otherwise");

// Works out the two end widths and hands the line to the batcher. No frame is opened here, unlike
// in the other drawing members, and nothing is returned to the script in any case.
int graphics_draw3dLine(lua_State* L)
{
	vec3d origin = vmd_zero_vector;
	vec3d destination = vmd_zero_vector;
	bool translucent = true;
	float thickness = 1.0f;
	float thickness_end = -1.0f;
	if (!ade_get_args(L, "oo|bff", l_Vector.Get(&origin), l_Vector.Get(&destination), &translucent, &thickness,
	                  &thickness_end)) {
		return 0;
	}
	LuaScreenContext ctx;
	// The start is clamped before the end is filled in, so the end cannot inherit a negative
	// width. A start of -2 with no end given becomes 0 and 0, and is refused below.
	if (thickness < 0.0f) {
		thickness = 0.0f;
	}
	// The default of -1 stands for not given: thickness 3 alone yields 3 and 3. An explicit end of
	// 0 is kept, so 3 and 0 tapers to a point.
	if (thickness_end < 0.0f) {
		thickness_end = thickness;
	}
	// One zero end is a valid taper; only two zero ends leave nothing to draw.
	if (thickness <= 0.0f && thickness_end <= 0.0f) {
		if (!WarnedBadThicknessLine) {
			WarnedBadThicknessLine = true;
			os::dialogs::LuaError(L, "At least one end of a 3D line must be greater than zero! The line won't be "
			                         "drawn!\nThis warning won't be shown again this play session.");
		}
		return 0;
	}
	// The batch takes the colour as an argument, so it is picked here while ctx is alive. The
	// script screen's colour applies if its context is active; otherwise scripts chose the
	// engine's own state and the engine's colour is used.
	const color c = gr_lua_context_active() ? gr_lua_screen.current_color : gr_screen.current_color;
	batching_add_line(&origin, &destination, thickness, thickness_end, c, translucent);
	return 0;
}
const ade_func l_Graphics_draw3dLine(
    "draw3dLine", graphics_draw3dLine, l_Graphics,
    "vector origin, vector destination, [boolean translucent=true, number thickness=1.0, number "
    "thicknessEnd=thickness]",
    "Draws a line from origin to destination using active context values (like color). The line may be translucent or "
    "solid. Translucent lines will NOT use the alpha value, instead being more transparent the darker the color is. "
    "The thickness at the start can be different from the thickness at the end, to draw a line that tapers or "
    "expands.",
    nullptr, nullptr);

// Result codes shared by the two model members.
constexpr int DRAWN = 0, BAD_ARGS = 1, NO_HANDLE = 2, NO_MODEL = 3, NO_SCENE = 4;

// Queued into the scene when "On Object Render" is being listened to, else drawn at once.
void render_model(const model_render_params& params, int model_num, const matrix& orient, const vec3d& pos)
{
	// The queued path uses Current_scene without a check. Callers must have passed model_of first,
	// which refuses a null scene under this same condition; change the two tests together.
	if (hooks::OnObjectRender->isActive()) {
		model_render_queue(&params, Current_scene, model_num, &orient, &pos);
	} else {
		model_render_immediate(&params, model_num, &orient, &pos, RENDER_PASS_ALL, true);
	}
}

// The model number of the arguments, or a result code (as a negative number) for the refusals.
int model_of(model_h* mdl)
{
	// Model numbers start at zero, so refusals come back negative to keep them apart: model 0
	// returns 0 and is drawn, while -3 means no model and the script receives 3.
	if (mdl == nullptr) {
		return -NO_HANDLE;
	}
	if (!mdl->isValid() || mdl->GetID() < 0) {
		return -NO_MODEL;
	}
	// Checked last, so a bad handle is reported as such even without a scene. With no listener the
	// model is drawn at once and needs no scene.
	if (hooks::OnObjectRender->isActive() && Current_scene == nullptr) {
		return -NO_SCENE;
	}
	return mdl->GetID();
}

// Every refusal returns before the clip region is changed, so only the drawing path has to restore
// it. The result is 0 on success or one of the codes above.
int graphics_drawModel(lua_State* L)
{
	model_h* mdl = nullptr;
	vec3d pos = vmd_zero_vector;
	matrix_h* orient = nullptr;
	if (!ade_get_args(L, "ooo", l_Model.GetPtr(&mdl), l_Vector.Get(&pos), l_Matrix.GetPtr(&orient))) {
		return ade_set_args(L, "i", BAD_ARGS);
	}
	const int model_num = model_of(mdl);
	if (model_num < 0) {
		return ade_set_args(L, "i", -model_num);
	}
	const matrix m = *orient->GetMatrix();

	// Clips to the whole screen in unscaled pixels, so a smaller region set earlier does not cut
	// the model off. It is paired with gr_reset_clip below, after the view has closed.
	gr_set_clip(0, 0, gr_screen.max_w, gr_screen.max_h, GR_RESIZE_NONE);
	{
		// Frames do not nest: inside the engine's own frame (the scene hooks) the model goes into
		// that frame.
		const scripted_view view(!g3_in_frame(), 1);
		model_clear_instance(model_num);
		model_render_params params;
		// Locks the model to detail level 0 instead of leaving the choice open; drawModelOOR sets
		// no such lock.
		params.set_detail_level_lock(0);
		render_model(params, model_num, m, pos);
	}
	gr_reset_clip();
	return ade_set_args(L, "i", DRAWN);
}
const ade_func l_Graphics_drawModel("drawModel", graphics_drawModel, l_Graphics,
                                    "model model, vector position, orientation orientation",
                                    "Draws the given model with the specified position and orientation.  Note: this "
                                    "method does NOT use CurrentResizeMode.",
                                    "number", "Zero if successful, otherwise an integer error code");

// Opens no frame and sets no clip or view, so it relies on the caller being inside a frame with
// its view set, as in an object render hook. Use drawModel where that is not given.
int graphics_drawModelOOR(lua_State* L)
{
	model_h* mdl = nullptr;
	vec3d pos = vmd_zero_vector;
	matrix_h* orient = nullptr;
	int flags = 0;
	if (!ade_get_args(L, "ooo|i", l_Model.GetPtr(&mdl), l_Vector.Get(&pos), l_Matrix.GetPtr(&orient), &flags)) {
		return ade_set_args(L, "i", BAD_ARGS);
	}
	const int model_num = model_of(mdl);
	if (model_num < 0) {
		return ade_set_args(L, "i", -model_num);
	}
	const matrix m = *orient->GetMatrix();
	model_clear_instance(model_num);
	model_render_params params;
	// The script's integer is passed on as a bit mask without filtering: 5 sets bits 0 and 2. A
	// negative number is sign-extended by the cast, so -1 sets all 64 bits.
	params.set_flags(static_cast<uint64>(flags));
	render_model(params, model_num, m, pos);
	return ade_set_args(L, "i", DRAWN);
}
const ade_func l_Graphics_drawModelOOR("drawModelOOR", graphics_drawModelOOR, l_Graphics,
                                       "model Model, vector Position, orientation Orientation, [number Flags]",
                                       "Draws the given model with the specified position and orientation", "number",
                                       "Zero if successful, otherwise an integer error code");

// A name from a script is no reason to end the program: a model that does not load is a warning.
int graphics_loadModel(lua_State* L)
{
	const char* name = nullptr;
	// An absent or empty name is answered with an invalid handle rather than nil, so scripts can
	// test the result the same way as after a failed load.
	if (!ade_get_args(L, "s", &name) || name[0] == '\0') {
		return ade_set_error(L, "o", l_Model.Set(model_h(-1)));
	}
	const int model_num = model_load(name, nullptr, ErrorType::WARNING);
	// Any negative result is folded into -1, the same invalid handle as above. model_of turns such
	// a handle away with NO_MODEL.
	return ade_set_args(L, "o", l_Model.Set(model_h(model_num < 0 ? -1 : model_num)));
}
const ade_func l_Graphics_loadModel("loadModel", graphics_loadModel, l_Graphics, "string Filename",
                                    "Loads the model - will not setup subsystem data, DO NOT USE FOR LOADING SHIP "
                                    "MODELS",
                                    "model", "Handle to a model");

// Live objects and their model instances point into the models; freeing them under a mission
// leaves the next frame drawing freed memory.
int graphics_freeAllModels(lua_State* L)
{
	// Either condition alone refuses. The object count covers objects that exist while the mission
	// flag is not set, as their model numbers would dangle just the same.
	if ((Game_mode & GM_IN_MISSION) || Num_objects > 0) {
		os::dialogs::LuaError(L, "freeAllModels can not be used while a mission is loaded!");
		return 0;
	}
	model_free_all();
	return 0;
}
const ade_func l_Graphics_freeAllModels("freeAllModels", graphics_freeAllModels, l_Graphics, nullptr,
                                        "Releases all loaded models and frees the memory. Intended for use in UI "
                                        "situations and not within missions. Do not use after mission parse. Use at "
                                        "your own risk!",
                                        nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
