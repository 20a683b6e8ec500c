// The player's own ship seen from inside: eye positions, the cockpit and hull passes drawn from
// the eye, and the cockpit displays whose screens are render targets the HUD draws into.

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "hud/hudgauges.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/sexp.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"
#include "ship/ship.h"

// Model instances made for the player's cockpit carry this in place of an object number.
constexpr int OBJNUM_COCKPIT = -2;

// Turns off drawing of the cockpit model through ship_cockpit_enabled. The instance and displays
// are still set up by ship_init_cockpit_displays.
bool Disable_cockpits = false;
// Removes the acceleration shift from both the hull and the cockpit, which must agree or the two
// would move against each other.
bool Disable_cockpit_sway = false;
// Replacement textures for the cockpit model. Being set also marks the displays as built:
// ship_init_cockpit_displays skips building while it is set, and ship_clear_cockpit_displays
// resets it.
std::shared_ptr<model_texture_replace> Player_cockpit_textures;
// ship_set_hud_cockpit_targets passes out the addresses of these elements, so it runs after the
// last push_back, which could move them.
TQX_vector<cockpit_display> Player_displays;

const char* ship_get_display_name(const ship* shipp)
{
	return shipp->display_name.empty() ? shipp->ship_name : shipp->display_name.c_str();
}

void compute_slew_matrix(matrix* orient, const angles* a)
{
	matrix slew;
	vm_angles_2_matrix(&slew, a);
	// Copied because orient is both an input of the product and its destination.
	const matrix base = *orient;
	vm_matrix_x_matrix(orient, &base, &slew);
}

bool ship_cockpit_enabled(const ship_info* sip)
{
	return sip->cockpit_model_num >= 0 && !Disable_cockpits;
}

bool ship_render_player_cockpit(const ship_info* sip)
{
	return Viewer_mode != VM_TOPDOWN && ship_cockpit_enabled(sip);
}

namespace {

// Null unless the viewer is a ship with a valid class. This follows the viewed object, while
// player_class follows the player's ship; the two can differ when another ship is viewed.
const ship_info* viewer_class()
{
	if (Viewer_obj == nullptr || Viewer_obj->type != OBJ_SHIP || Viewer_obj->instance < 0) {
		return nullptr;
	}
	const int cls = Ships[Viewer_obj->instance].ship_info_index;
	return cls >= 0 && cls < ship_info_size() ? &Ship_info[static_cast<size_t>(cls)] : nullptr;
}

const ship_info* player_class()
{
	if (Player_ship == nullptr || Player_ship->ship_info_index < 0 || Player_ship->ship_info_index >= ship_info_size()) {
		return nullptr;
	}
	return &Ship_info[static_cast<size_t>(Player_ship->ship_info_index)];
}

// The display, or null when the player's cockpit has no such display to draw into.
cockpit_display* live_display(int display_num)
{
	const ship_info* sip = player_class();
	// A display needs a cockpit model, a built texture set and a valid index. Both the start and
	// the end of display drawing go through here, so they refuse the same displays.
	if (sip == nullptr || sip->cockpit_model_num < 0 || !Player_cockpit_textures || display_num < 0 ||
	    display_num >= static_cast<int>(Player_displays.size())) {
		return nullptr;
	}
	cockpit_display& display = Player_displays[static_cast<size_t>(display_num)];
	return display.target >= 0 ? &display : nullptr;
}

// Does nothing for a class without team colors. With fade false, zeros go in place of the ship's
// color change timing.
void set_team_color(model_render_params* params, const ship* shipp, const ship_info* sip, bool fade)
{
	if (sip->uses_team_colors) {
		if (fade) {
			params->set_team_color(shipp->team_name, shipp->secondary_team_name, shipp->team_change_timestamp,
			                       shipp->team_change_time);
		} else {
			params->set_team_color(shipp->team_name, shipp->secondary_team_name, 0, 0);
		}
	}
}

// Reads Proj_fov and leaning_position, so the caller must have set the field of view and any
// camera offset before this. The cockpit's own near distance keeps close surfaces from being cut
// away.
void begin_cockpit_view(const object* objp, const matrix* eye_orient, const vec3d* sway)
{
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance_cockpit, Max_draw_distance);
	gr_set_view_matrix(&leaning_position, eye_orient);
	gr_begin_cockpit_camera(&objp->orient, &objp->last_orient, sway);
}

// Ends things in the reverse of the order in which begin_cockpit_view set them; each begin needs
// exactly one end.
void end_cockpit_view()
{
	gr_end_cockpit_camera();
	gr_end_view_matrix();
	gr_end_proj_matrix();
}

} // namespace

bool ship_render_player_cockpit_active()
{
	if (Viewer_obj == nullptr || Viewer_obj->type != OBJ_SHIP || Viewer_obj->instance < 0 ||
	    Ships[Viewer_obj->instance].model_instance_num < 0) {
		return false;
	}
	const ship_info* sip = viewer_class();
	return sip != nullptr && ship_render_player_cockpit(sip);
}

// The class must ask for its hull to be shown. In an external view the hull is left out here,
// unless one of the padlock, other-ship or track bits is also set.
bool ship_render_player_renderShipModel(const ship_info* sip)
{
	if (!sip->flags[Ship::Info_Flags::Show_ship_model]) {
		return false;
	}
	if (Show_ship_only_if_cockpits_enabled && !ship_cockpit_enabled(sip)) {
		return false;
	}
	return !(Viewer_mode & VM_EXTERNAL) ||
	       (Viewer_mode & (VM_PADLOCK_UP | VM_PADLOCK_REAR | VM_PADLOCK_LEFT | VM_PADLOCK_RIGHT | VM_OTHER_SHIP |
	                       VM_TRACK)) != 0;
}

bool ship_render_player_has_closeup_visuals()
{
	const ship_info* sip = viewer_class();
	return sip != nullptr && (ship_render_player_cockpit(sip) || ship_render_player_renderShipModel(sip));
}

bool ship_render_player_ship_casts_shadow_on_cockpit()
{
	const ship_info* sip = viewer_class();
	if (sip == nullptr || Shadow_disable_overrides.disable_cockpit) {
		return false;
	}
	// A cockpit model in its own coordinate space gets no hull shadow, because the hull is then
	// not placed together with it.
	return ship_render_player_renderShipModel(sip) &&
	       (sip->cockpit_model_num < 0 || Cockpit_shares_coordinate_space);
}

// Turns the class's cockpit offset from ship axes into world axes, then adds the sway. With a sway
// value of 0.01, an acceleration of 50 along an axis shifts the cockpit by 0.5 along it.
vec3d ship_cockpit_render_offset(const ship_info* sip, const object* objp)
{
	vec3d offset;
	vm_vec_unrotate(&offset, &sip->cockpit_offset, &objp->orient);
	if (!Disable_cockpit_sway) {
		vm_vec_scale_add2(&offset, &objp->phys_info.acceleration, sip->cockpit_sway_val);
	}
	return offset;
}

// Gives the position and orientation of the object's current eye point. The local flags replace
// the object's position or orientation by zero or identity, so the result is relative to the
// object in that respect.
void object_get_eye(vec3d* eye_pos, matrix* eye_orient, object* obj, bool do_slew, bool local_pos, bool local_orient)
{
	const polymodel* pm = object_get_model(obj);
	const int instance = object_get_model_instance_num(obj);
	// Only ships have a chosen viewpoint; other objects use the first.
	const int eye_index = obj->type == OBJ_SHIP ? Ships[obj->instance].current_viewpoint : 0;
	const vec3d& origin = local_pos ? vmd_zero_vector : obj->pos;
	const matrix& base = local_orient ? vmd_identity_matrix : obj->orient;

	// With no usable eye point the object's own position and orientation serve as the eye. This
	// path returns before the slew, so head movement has no effect on it.
	if (pm == nullptr || instance < 0 || pm->n_view_positions <= 0 || eye_index < 0 ||
	    eye_index >= pm->n_view_positions) {
		*eye_pos = origin;
		*eye_orient = base;
		return;
	}
	const eye& ep = pm->view_positions[eye_index];
	matrix local = vmd_identity_matrix;
	// A zero-length normal gives no direction to build a matrix from, so such an eye keeps the
	// identity and looks along its parent's axes.
	if (Use_model_eyepoint_normals && vm_vec_mag_squared(&ep.norm) > 0.0f) {
		vm_vector_2_matrix_norm(&local, &ep.norm);
	}
	model_instance_local_to_global_point_orient(eye_pos, eye_orient, &ep.pnt, &local, pm, model_get_instance(instance),
	                                            ep.parent, &base, &origin);
	// Leaning and looking around belong to the viewer, so asking for another object's eye leaves
	// them out even when do_slew is true.
	if (obj == Viewer_obj && do_slew) {
		vm_vec_add2(eye_pos, &leaning_position);
		compute_slew_matrix(eye_orient, &Viewer_slew_angles);
	}
}

void ship_render_player_model(const model_render_params* render_info, int model_num, int model_instance,
                              const object* objp, const vec3d* pos, int render_pass)
{
	model_render_immediate(render_info, model_num, model_instance, &objp->orient, pos, render_pass, true);
}

// Draws the player's hull and cockpit from the eye in up to two camera setups. It changes
// leaning_position and Proj_fov on the way, and each return after that point must put both back.
void ship_render_player_ship(object* objp, const vec3d* cam_offset, const matrix* rot_offset, const fov* fov_override)
{
	ship* shipp = &Ships[objp->instance];
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];

	const bool draw_cockpit = ship_render_player_cockpit(sip);
	const bool draw_ship = ship_render_player_renderShipModel(sip);
	const bool has_cockpit = sip->cockpit_model_num >= 0;
	if (!draw_cockpit && !draw_ship) {
		return;
	}
	// A hull that does not share the cockpit's space gets its own pass first. This depends on the
	// class having a cockpit model, not on the cockpit being drawn, so with cockpits disabled the
	// hull can still go through the separate pass alone.
	const bool ship_separate = draw_ship && has_cockpit && !Cockpit_shares_coordinate_space;
	const bool ship_with_cockpit = draw_ship && !ship_separate;

	gr_reset_clip();
	const vec3d saved_leaning = leaning_position;
	const fov saved_fov = Proj_fov;

	vec3d eye_pos;
	matrix eye_orient;
	// The position is asked for relative to the ship but the orientation in world axes, which
	// suits drawing with the eye near the origin.
	object_get_eye(&eye_pos, &eye_orient, objp, true, true, false);
	if (cam_offset != nullptr) {
		vec3d rotated;
		// The camera offset is given in eye axes and is turned into world axes. It goes into
		// leaning_position, which begin_cockpit_view uses as the view position.
		vm_vec_unrotate(&rotated, cam_offset, &eye_orient);
		vm_vec_add2(&leaning_position, &rotated);
	}
	if (rot_offset != nullptr) {
		const matrix base = eye_orient;
		vm_matrix_x_matrix(&eye_orient, rot_offset, &base);
	}

	vec3d sway = vmd_zero_vector;
	if (!Disable_cockpit_sway) {
		vm_vec_copy_scale(&sway, &objp->phys_info.acceleration, sip->cockpit_sway_val);
	}
	vec3d ship_pos;
	// Moves the hull so that its eye point lands on the origin. With no sway and the eye at (0, 2,
	// 5), the hull is drawn at (0, -2, -5).
	vm_vec_sub(&ship_pos, &sway, &eye_pos);

	// An explicit override comes first, then a field of view set by the mission script, then the
	// cockpit default.
	if (fov_override != nullptr) {
		g3_set_fov(*fov_override);
	} else if (Sexp_fov > 0.0f) {
		g3_set_fov(Sexp_fov);
	} else {
		g3_set_fov(COCKPIT_ZOOM_DEFAULT);
	}

	// Without a model instance there are no replacement textures and the null is passed on.
	polymodel_instance* pmi = shipp->model_instance_num >= 0 ? model_get_instance(shipp->model_instance_num) : nullptr;
	const auto ship_textures = pmi != nullptr ? pmi->texture_replace : nullptr;

	if (ship_separate) {
		// The hook may be unset, so it is tested here and again at the restore. Saving and
		// restoring around the pass keeps the hull's depth from mixing with the depth of the
		// scene.
		if (gr_screen.gf_post_process_save_zbuffer) {
			gr_screen.gf_post_process_save_zbuffer();
		}
		begin_cockpit_view(objp, &eye_orient, &sway);
		model_render_params params;
		params.set_object_number(OBJ_INDEX(objp));
		params.set_replacement_textures(ship_textures);
		set_team_color(&params, shipp, sip, false);
		params.set_detail_level_lock(0);
		// Opaque parts go first, so that the transparent ones can blend over them.
		model_render_immediate(&params, sip->model_num, shipp->model_instance_num, &objp->orient, &ship_pos,
		                       RENDER_PASS_OPAQUE);
		model_render_immediate(&params, sip->model_num, shipp->model_instance_num, &objp->orient, &ship_pos,
		                       RENDER_PASS_TRANSPARENT);
		end_cockpit_view();
		if (gr_screen.gf_post_process_restore_zbuffer) {
			gr_screen.gf_post_process_restore_zbuffer();
		}
	}
	// Reached when the separate hull pass was all there was to draw. The saved view values go back
	// here because the common ending is skipped.
	if (!draw_cockpit && !ship_with_cockpit) {
		Proj_fov = saved_fov;
		leaning_position = saved_leaning;
		return;
	}

	// Holds for all of the shared pass and is set to NORMAL at the end, not to whatever it was
	// before.
	Lighting_mode = lighting_mode::COCKPIT;
	gr_reset_clip();
	if (draw_cockpit) {
		model_clear_instance(sip->cockpit_model_num);
	}
	if (gr_screen.gf_post_process_save_zbuffer) {
		gr_screen.gf_post_process_save_zbuffer();
	}
	begin_cockpit_view(objp, &eye_orient, &sway);

	uint64 flags = MR_NO_FOG | MR_NO_INSIGNIA;
	if (shipp->flags[Ship::Ship_Flags::Glowmaps_disabled]) {
		flags |= MR_NO_GLOWMAPS;
	}
	model_render_params ship_params;
	ship_params.set_detail_level_lock(0);
	ship_params.set_flags(flags);
	ship_params.set_replacement_textures(ship_textures);
	ship_params.set_object_number(OBJ_INDEX(objp));
	set_team_color(&ship_params, shipp, sip, false);

	model_render_params cockpit_params;
	cockpit_params.set_detail_level_lock(0);
	cockpit_params.set_flags(flags);
	cockpit_params.set_replacement_textures(Player_cockpit_textures);
	const vec3d cockpit_pos = ship_cockpit_render_offset(sip, objp);

	// The hull shares this camera setup only when it was not drawn separately above, so it is
	// never drawn twice.
	if (ship_with_cockpit) {
		ship_render_player_model(&ship_params, sip->model_num, shipp->model_instance_num, objp, &ship_pos,
		                         RENDER_PASS_OPAQUE);
		// The cockpit always draws over the hull.
		gr_zbuffer_clear(1);
	}
	if (draw_cockpit) {
		ship_render_player_model(&cockpit_params, sip->cockpit_model_num, shipp->cockpit_model_instance, objp,
		                         &cockpit_pos, RENDER_PASS_OPAQUE);
	}

	gr_zbuffer_set(1);
	// Transparent parts wait until both models' opaque parts are down, and the hull's come before
	// the cockpit's, so cockpit glass blends over the hull behind it.
	if (ship_with_cockpit) {
		ship_render_player_model(&ship_params, sip->model_num, shipp->model_instance_num, objp, &ship_pos,
		                         RENDER_PASS_TRANSPARENT);
	}
	if (draw_cockpit) {
		ship_render_player_model(&cockpit_params, sip->cockpit_model_num, shipp->cockpit_model_instance, objp,
		                         &cockpit_pos, RENDER_PASS_TRANSPARENT);
	}

	Lighting_mode = lighting_mode::NORMAL;
	end_cockpit_view();
	leaning_position = saved_leaning;
	Proj_fov = saved_fov;
	if (gr_screen.gf_post_process_restore_zbuffer) {
		gr_screen.gf_post_process_restore_zbuffer();
	}
}

// ---- Cockpit displays --------------------------------------------------------------------------

void ship_add_cockpit_display(const cockpit_display_info* display, int cockpit_model_num)
{
	if (display->filename[0] == '\0' || cockpit_model_num < 0) {
		return;
	}
	// Expects Player_cockpit_textures to exist already; ship_init_cockpit_displays creates it
	// before the first call.
	polymodel* pm = model_get(cockpit_model_num);
	if (pm == nullptr) {
		return;
	}
	int slot = -1;
	// The search ends at the first texture slot that uses the named file, so later slots with the
	// same file stay unchanged.
	for (int i = 0; i < pm->n_textures && slot < 0; ++i) {
		if (pm->maps[i].FindTexture(display->filename) >= 0) {
			slot = i;
		}
	}
	if (slot < 0) {
		// No screen to put it on: a typo in the table must not write outside the replacement set.
		os::dialogs::Warning(LOCATION, "Cockpit display %s names texture %s, which the cockpit model %s does not use",
		                     display->name, display->filename, pm->filename);
		return;
	}
	const texture_map& map = pm->maps[slot];
	int w = 0, h = 0;
	// The screen's base texture sets the size of the render target, so display offsets and sizes
	// are in that texture's pixels.
	bm_get_original_size(map.textures[TM_BASE_TYPE].GetTexture(), &w, &h);

	// The set is flat, with TM_NUM_TYPES entries for each slot. The glow entry is replaced, and -1
	// there means no replacement; a second display on the same slot finds the first one's target
	// and draws into it as well.
	auto& entry = (*Player_cockpit_textures)[static_cast<size_t>(slot * TM_NUM_TYPES + TM_GLOW_TYPE)];
	if (entry == -1) {
		entry = bm_make_render_target(w, h, BMP_RT_DYNAMIC | BMP_RT_DEPTH);
		if (entry < 0) {
			// Put back to -1 so that the model keeps its own glow texture and a later display on
			// this slot can try again.
			entry = -1;
			return;
		}
	}

	cockpit_display live;
	strcpy_s(live.name, display->name);
	live.offset[0] = display->offset[0];
	live.offset[1] = display->offset[1];
	live.size[0] = display->size[0];
	live.size[1] = display->size[1];
	// The model's original glow texture is kept so that it can be drawn under the HUD, since the
	// target now takes its place on the model.
	live.source = map.textures[TM_GLOW_TYPE].GetTexture();
	live.target = entry;
	if (display->bg_filename[0] != '\0') {
		live.background = bm_load(display->bg_filename);
		// A missing image only costs the picture: the display is still added, and the negative
		// handle is skipped when drawing.
		if (live.background < 0) {
			os::dialogs::Warning(LOCATION, "Unable to load background %s for cockpit display %s", display->bg_filename,
			                     display->name);
		}
	}
	if (display->fg_filename[0] != '\0') {
		live.foreground = bm_load(display->fg_filename);
		if (live.foreground < 0) {
			os::dialogs::Warning(LOCATION, "Unable to load foreground %s for cockpit display %s", display->fg_filename,
			                     display->name);
		}
	}
	Player_displays.push_back(live);
}

void ship_set_hud_cockpit_targets()
{
	if (Player_ship == nullptr || Player_ship->ship_info_index < 0 || Player_ship->ship_info_index >= ship_info_size()) {
		return;
	}
	// Offers each display to each gauge of the player's class. Empty gauge entries are skipped.
	for (auto& gauge : hud_class_gauges(Player_ship->ship_info_index)) {
		if (!gauge) {
			continue;
		}
		for (const auto& display : Player_displays) {
			gauge->setCockpitTarget(&display);
		}
	}
}

void ship_init_cockpit_displays(ship* shipp)
{
	if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
		return;
	}
	ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	if (sip->cockpit_model_num < 0) {
		return;
	}
	// A repeated call replaces the cockpit instance, so the old one is deleted first or it would
	// be left behind.
	if (shipp->cockpit_model_instance >= 0) {
		model_delete_instance(shipp->cockpit_model_instance);
	}
	shipp->cockpit_model_instance = model_create_instance(OBJNUM_COCKPIT, sip->cockpit_model_num);
	sip->cockpit_animations.initializeMoveables(model_get_instance(shipp->cockpit_model_instance));

	// Runs after the instance is made: the instance is renewed on each call, while the displays
	// are built once and last until they are cleared.
	if (sip->displays.empty() || Player_cockpit_textures) {
		return;
	}
	Player_cockpit_textures = std::make_shared<model_texture_replace>();
	for (const auto& display : sip->displays) {
		ship_add_cockpit_display(&display, sip->cockpit_model_num);
	}
	ship_set_hud_cockpit_targets();
}

// Releases the images and render targets that the displays hold. Resetting the texture set
// afterwards lets the next ship_init_cockpit_displays build them again.
void ship_clear_cockpit_displays()
{
	for (const auto& display : Player_displays) {
		if (display.background >= 0) {
			bm_release(display.background);
		}
		if (display.foreground >= 0) {
			bm_release(display.foreground);
		}
		if (display.target >= 0) {
			bm_release(display.target);
		}
	}
	Player_displays.clear();
	Player_cockpit_textures.reset();
}

// Returns the render target, or -1 when nothing was started. On success the target stays bound and
// the debug group open, so the caller must finish with ship_end_render_cockpit_display; after -1
// it must not expect a target to be bound.
int ship_start_render_cockpit_display(int display_num)
{
	const cockpit_display* display = live_display(display_num);
	if (display == nullptr || !bm_set_render_target(display->target)) {
		return -1;
	}
	gr_push_debug_group("Render cockpit display");
	const int cull = gr_set_cull(0);
	gr_clear();
	// The layers build up from the back: the model's own glow texture at full size, then the
	// background in the display's box. What the HUD draws comes after, and the foreground is added
	// at the end.
	if (display->source >= 0) {
		ship_render_cockpit_display_bitmap(display->source, 0, 0, -1, -1);
	}
	if (display->background >= 0) {
		ship_render_cockpit_display_bitmap(display->background, display->offset[0], display->offset[1],
		                                   display->size[0], display->size[1]);
	}
	gr_set_cull(cull);
	return display->target;
}

void ship_end_render_cockpit_display(int display_num)
{
	const cockpit_display* display = live_display(display_num);
	if (display == nullptr) {
		return;
	}
	const int cull = gr_set_cull(0);
	if (display->foreground >= 0) {
		// Drawing since the start may have narrowed the clip area, which would cut off the
		// foreground.
		gr_reset_clip();
		ship_render_cockpit_display_bitmap(display->foreground, display->offset[0], display->offset[1],
		                                   display->size[0], display->size[1]);
	}
	gr_set_cull(cull);
	// Leaves the display's target, so drawing returns to the normal one.
	bm_set_render_target(-1);
	gr_pop_debug_group();
}

// Draws a bitmap unscaled at x, y. A negative width or height means the full image, zero draws
// nothing, and a box larger than the image does not stretch it.
void ship_render_cockpit_display_bitmap(int bitmap, int x, int y, int w, int h)
{
	int full_w = 0, full_h = 0;
	if (bm_get_original_size(bitmap, &full_w, &full_h) < 0 || full_w <= 0 || full_h <= 0) {
		return;
	}
	// Larger images are cropped to the box, never scaled down.
	const int draw_w = w < 0 ? full_w : std::min(w, full_w);
	const int draw_h = h < 0 ? full_h : std::min(h, full_h);
	if (draw_w <= 0 || draw_h <= 0) {
		return;
	}
	gr_set_bitmap(bitmap, GR_ALPHABLEND_NONE, GR_BITBLT_MODE_NORMAL, 1.0f);
	// The texture coordinates end where the crop ends: a 512 by 256 image in a box of 128 by 300
	// is drawn 128 by 256, with u up to 0.25 and v up to 1.
	gr_bitmap_uv(x, y, draw_w, draw_h, 0.0f, 0.0f, static_cast<float>(draw_w) / static_cast<float>(full_w),
	             static_cast<float>(draw_h) / static_cast<float>(full_h), GR_RESIZE_NONE);
}
