/*
 * Keeps the list of scripted cameras, works out where each one stands and looks, and drives a
 * separate camera for warping out. Callers hold a camid, an index plus a signature, which is
 * checked against the list whenever it is turned into a camera. Setters store either a fixed value
 * or a timed curve; get_info later combines these with the host, the target and the custom
 * functions, settling the position first because the orientation depends on it. cam_set_camera and
 * cam_reset_camera switch the free camera view and the HUD with it. The field of view options
 * write the default zooms that new cameras start from.
 */
#include "camera/camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "ai/aiturret.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"

bool Use_cockpit_fov = false;

namespace {

// Slots are added at the end and removed only all together in cam_close, so the index inside a
// camid stays right after other cameras are deleted. Holding pointers keeps each camera at the
// same address when the vector grows.
TQX_vector<std::unique_ptr<camera>> Cameras;
camid Current_camera;
// True while Camera_hud_draw_value holds the HUD switch from before the first camera took over.
// cam_reset_camera gives the value back and clears this.
bool Camera_hud_draw_saved = false;
int Camera_hud_draw_value = 0;
// Never reset, so a handle from an earlier mission can never match a new camera.
int Next_camera_signature = 0;
// The gun direction the turret position function leaves for the turret orientation function.
vec3d normal_cache = vmd_zero_vector;

// The range ends are 25 and 90 degrees; 1.5708 lies just above a right angle.
constexpr float Fov_min = 0.436332f;
constexpr float Fov_max = 1.5708f;
// Radians, like the range ends: 0.75 is about 43 degrees. The parser can replace it, and
// default_func reads it at call time, so a parsed value is what later calls return.
float fov_default = 0.75f;
float cockpit_fov_default = 0.75f;
bool cockpit_fov_toggle_default = false;

// Cuts a long name to CAM_NAME_LENGTH - 1 characters, which leaves room for the terminator. src
// must not be null; set_name checks that.
void copy_name(char (&dest)[CAM_NAME_LENGTH], const char* src)
{
	const size_t len = std::min(strlen(src), sizeof(dest) - 1);
	memcpy(dest, src, len);
	dest[len] = '\0';
}

// Converts radians to degrees for the options menu, so 0.75 is shown as 43.0°.
TQX_string fov_display(const float& value)
{
	char text[32];
	sprintf_safe(text, "%.1f°", value * 57.295776f);
	return text;
}

// Limits the parsed value to the option's own range: an entry of 2.0 is stored as 1.5708.
void parse_fov_into(float* target)
{
	float value = 0.0f;
	stuff_float(&value);
	*target = std::clamp(value, Fov_min, Fov_max);
}

const auto FovOption =
    options::OptionBuilder<float>("Graphics.FOV", options::LocalizedText{"Field Of View", 1703},
                                  options::LocalizedText{"The vertical field of view", 1704})
        .category(std::make_pair("Graphics", 1825))
        .level(options::ExpertLevel::Advanced)
        .default_func([] { return fov_default; })
        .range(Fov_min, Fov_max)
        .display(fov_display)
        .importance(60)
        .parser([] { parse_fov_into(&fov_default); })
        .change_listener([](const float& value, bool) {
	        VIEWER_ZOOM_DEFAULT = value;
	        return true;
        })
        .finish();

const auto CockpitFovOption =
    options::OptionBuilder<float>("Graphics.CockpitFOV", options::LocalizedText{"Cockpit Field Of View", 1840},
                                  options::LocalizedText{"The vertical field of view for cockpit rendering. Only works "
                                                         "if cockpits are active and cockpit FOV toggle is turned on.",
                                                         1841})
        .category(std::make_pair("Graphics", 1825))
        .level(options::ExpertLevel::Advanced)
        .default_func([] { return cockpit_fov_default; })
        .range(Fov_min, Fov_max)
        .display(fov_display)
        .importance(62)
        .parser([] { parse_fov_into(&cockpit_fov_default); })
        .change_listener([](const float& value, bool) {
	        // While the toggle is off the cockpit follows the normal view, and a new slider value
	        // has no effect on it until the toggle's own listener reads it back.
	        COCKPIT_ZOOM_DEFAULT = Use_cockpit_fov ? value : VIEWER_ZOOM_DEFAULT;
	        return true;
        })
        .finish();

const auto CockpitFovToggleOption =
    options::OptionBuilder<bool>("Graphics.CockpitFOVToggle", options::LocalizedText{"Cockpit FOV Toggle", 1838},
                                 options::LocalizedText{"Whether or not to use a different FOV for cockpit rendering "
                                                        "from normal rendering",
                                                        1839})
        .category(std::make_pair("Graphics", 1825))
        .level(options::ExpertLevel::Advanced)
        .default_func([] { return cockpit_fov_toggle_default; })
        .importance(61)
        .parser([] { stuff_boolean(&cockpit_fov_toggle_default); })
        .change_listener([](const bool& value, bool) {
	        Use_cockpit_fov = value;
	        COCKPIT_ZOOM_DEFAULT = value ? CockpitFovOption->getValue() : VIEWER_ZOOM_DEFAULT;
	        return true;
        })
        .finish();

// The first eye point on the submodel or on one of its direct children, or null.
const eye* get_submodel_eye(const polymodel* pm, int submodel_num)
{
	if (pm == nullptr || submodel_num < 0 || submodel_num >= pm->n_models) {
		return nullptr;
	}
	for (int i = 0; i < pm->n_view_positions; ++i) {
		const eye& ep = pm->view_positions[i];
		if (ep.parent == submodel_num) {
			return &ep;
		}
		for (int child = pm->submodel[submodel_num].first_child; child >= 0;
		     child = pm->submodel[child].next_sibling) {
			if (ep.parent == child) {
				return &ep;
			}
		}
	}
	return nullptr;
}

// The matrix looking along fvec with up as its up vector, or with none where the two coincide.
void look_along(matrix* out, const vec3d* fvec, const vec3d* up)
{
	vm_vector_2_matrix(out, fvec, vm_vec_same(fvec, up) ? nullptr : up, nullptr);
}

// Finds the host ship's subsystem that sits on the camera's host submodel. Gives null without a
// live host, for a host that is not a ship, or when no subsystem matches; with turrets_only set,
// other kinds of subsystem are passed over.
ship_subsys* turret_on_submodel(const camera* cam, bool turrets_only)
{
	object* host = cam->get_object_host();
	if (host == nullptr || host->type != OBJ_SHIP) {
		return nullptr;
	}
	for (ship_subsys& ss : Ships[host->instance].subsys_list) {
		if (ss.system_info != nullptr && ss.system_info->subobj_num == cam->get_object_host_submodel() &&
		    (!turrets_only || ss.system_info->type == SUBSYSTEM_TURRET)) {
			return &ss;
		}
	}
	return nullptr;
}

// Custom position function for a camera on a turret. Besides the position it fills normal_cache,
// which get_turret_cam_orient reads, so it has to run first; get_info keeps that order. Without a
// host or subsystem, pos keeps the value get_info had already worked out.
void get_turret_cam_pos(const camera* cam, vec3d* pos)
{
	object* host = cam->get_object_host();
	ship_subsys* ss = turret_on_submodel(cam, false);
	if (host == nullptr || ss == nullptr) {
		return;
	}
	ship_get_global_turret_gun_info(host, ss, pos, true, &normal_cache, true, nullptr);
	// A hair off the gun itself, so the turret's own model does not cover the view.
	pos->xyz.x += 0.0001f;
}

// Relies on get_turret_cam_pos having just run for this same camera, because all turret cameras
// share the one normal_cache. The host's up vector keeps the view level with the ship.
void get_turret_cam_orient(const camera* cam, matrix* ori)
{
	const object* host = cam->get_object_host();
	if (host == nullptr) {
		return;
	}
	look_along(ori, &normal_cache, &host->orient.vec.uvec);
}

} // namespace

// ---- Field of view ------------------------------------------------------------------------

fov_t apply_mul_to_fov::operator()(float f) const
{
	return f * r;
}

fov_t apply_mul_to_fov::operator()(const asymmetric_fov& f) const
{
	return asymmetric_fov{f.left * r, f.right * r, f.up * r, f.down * r};
}

fov_t apply_add_to_fov::operator()(float f) const
{
	return f + r;
}

fov_t apply_add_to_fov::operator()(const asymmetric_fov& f) const
{
	const float h = r / 2.0f;
	const float k = h * (f.up - f.down) / (f.right - f.left);
	return asymmetric_fov{f.left - h, f.right + h, f.up + k, f.down - k};
}

fov_t apply_sub_to_fov::operator()(float f) const
{
	return f - r;
}

// The mirror of the addition: the same numbers with r 0.2 shrink to -0.4, 0.4, 0.24 and -0.24.
fov_t apply_sub_to_fov::operator()(const asymmetric_fov& f) const
{
	const float h = r / 2.0f;
	const float k = h * (f.up - f.down) / (f.right - f.left);
	return asymmetric_fov{f.left + h, f.right - h, f.up - k, f.down + k};
}

fov_t operator*(const fov_t& f, float r)
{
	return std::visit(apply_mul_to_fov{r}, f);
}

fov_t operator+(const fov_t& f, float r)
{
	return std::visit(apply_add_to_fov{r}, f);
}

fov_t operator-(const fov_t& f, float r)
{
	return std::visit(apply_sub_to_fov{r}, f);
}

// ---- Cameras ------------------------------------------------------------------------------

camera::camera(const char* in_name, int in_signature)
{
	// set_name ignores a null name, so the buffer has to hold an empty string beforehand.
	name[0] = '\0';
	set_name(in_name);
	sig = in_signature;
	reset();
}

// Drops the current handle if it refers to this camera, so that it does not outlast the object.
camera::~camera()
{
	if (Current_camera.getSignature() == sig) {
		Current_camera = camid();
	}
}

// Turns the slot into a dead one. The signature of -1 makes every camid for it invalid, while the
// object itself stays in the list to keep the other indices in place.
void camera::clear()
{
	name[0] = '\0';
	sig = -1;
	reset();
}

// Returns the view settings to their defaults but keeps name and signature. With no fixed flags
// set, get_fov and get_info read the curves, so these must be given starting values too: the
// default width, and the identity matrix in the nine orientation curves.
void camera::reset()
{
	flags = 0;
	object_host = object_h();
	object_host_submodel = -1;
	object_target = object_h();
	object_target_submodel = -1;
	func_custom_position = nullptr;
	func_custom_orientation = nullptr;
	c_fov = VIEWER_ZOOM_DEFAULT;
	c_pos = vmd_zero_vector;
	c_ori = vmd_identity_matrix;

	fov.clear();
	fov.set(g3_get_hfov(fov_t(VIEWER_ZOOM_DEFAULT)));
	pos_x.clear();
	pos_y.clear();
	pos_z.clear();
	for (int i = 0; i < 9; ++i) {
		ori[i].clear();
		ori[i].set(vmd_identity_matrix.a1d[i]);
	}
}

void camera::set_name(const char* in_name)
{
	if (in_name != nullptr) {
		copy_name(name, in_name);
	}
}

// With all times zero the value is fixed and kept whole, including an asymmetric one. A timed
// change runs on a single curve of horizontal width, so get_fov then returns a plain float.
void camera::set_fov(fov_t in_fov, float in_fov_time, float in_fov_acceleration_time, float in_fov_deceleration_time)
{
	const float width = g3_get_hfov(in_fov);
	if (in_fov_time == 0.0f && in_fov_acceleration_time == 0.0f && in_fov_deceleration_time == 0.0f) {
		flags |= CAM_FIXED_FOV;
		c_fov = in_fov;
		// A later timed change starts from what is shown, not from a stale width.
		fov.set(width);
		return;
	}
	flags &= ~CAM_FIXED_FOV;
	if (width > 0.0f) {
		fov.setAVD(width, in_fov_time, in_fov_acceleration_time, in_fov_deceleration_time, 0.0f);
	} else {
		// A width of zero or less is no target; the curve is instead given an end velocity of
		// zero.
		fov.setVD(in_fov_time, in_fov_acceleration_time, 0.0f);
	}
}

// Attaches the camera to an object, or detaches it when objp is null. Custom functions from the
// former host are dropped first, as they may not suit the new one; a turret submodel on a ship
// then installs the turret pair.
void camera::set_object_host(object* objp, int n_object_host_submodel)
{
	object_host = objp != nullptr ? object_h(objp) : object_h();
	object_host_submodel = n_object_host_submodel;
	func_custom_position = nullptr;
	func_custom_orientation = nullptr;

	if (n_object_host_submodel >= 0 && objp != nullptr && objp->type == OBJ_SHIP) {
		for (ship_subsys& ss : Ships[objp->instance].subsys_list) {
			if (ss.system_info != nullptr && ss.system_info->subobj_num == n_object_host_submodel &&
			    ss.system_info->type == SUBSYSTEM_TURRET) {
				set_custom_position_function(get_turret_cam_pos);
				set_custom_orientation_function(get_turret_cam_orient);
			}
		}
		// A ship submodel takes its view from get_info, turret or not, so the model eye point
		// below is not applied to it.
		return;
	}

	if (Use_model_eyepoint_for_set_camera_host && object_host.isValid()) {
		vec3d eye_pos;
		matrix eye_orient;
		object_get_eye(&eye_pos, &eye_orient, object_host.objp(), false, true, true);
		set_position(&eye_pos);
		set_rotation(&eye_orient);
	}
}

void camera::set_object_target(object* objp, int n_object_target_submodel)
{
	object_target = objp != nullptr ? object_h(objp) : object_h();
	object_target_submodel = n_object_target_submodel;
}

void camera::set_custom_position_function(camera_position_func func)
{
	func_custom_position = func;
}

void camera::set_custom_orientation_function(camera_orientation_func func)
{
	func_custom_orientation = func;
}

// Moves at once when a position comes with all three times zero, otherwise along one curve per
// axis. With a host the values are an offset in the host's axes, not a world position.
void camera::set_position(const vec3d* in_position, float in_translation_time, float in_translation_acceleration_time,
                          float in_translation_deceleration_time, float in_end_velocity)
{
	if (in_position != nullptr && in_translation_time == 0.0f && in_translation_acceleration_time == 0.0f &&
	    in_translation_deceleration_time == 0.0f) {
		c_pos = *in_position;
		// The curves get the fixed value as well, because get_info reads them rather than c_pos
		// once the camera has a host.
		pos_x.set(in_position->xyz.x);
		pos_y.set(in_position->xyz.y);
		pos_z.set(in_position->xyz.z);
		flags |= CAM_FIXED_POSITION;
		return;
	}
	flags &= ~CAM_FIXED_POSITION;
	if (in_position != nullptr) {
		pos_x.setAVD(in_position->xyz.x, in_translation_time, in_translation_acceleration_time,
		             in_translation_deceleration_time, in_end_velocity);
		pos_y.setAVD(in_position->xyz.y, in_translation_time, in_translation_acceleration_time,
		             in_translation_deceleration_time, in_end_velocity);
		pos_z.setAVD(in_position->xyz.z, in_translation_time, in_translation_acceleration_time,
		             in_translation_deceleration_time, in_end_velocity);
	} else {
		pos_x.setVD(in_translation_time, in_translation_acceleration_time, in_end_velocity);
		pos_y.setVD(in_translation_time, in_translation_acceleration_time, in_end_velocity);
		pos_z.setVD(in_translation_time, in_translation_acceleration_time, in_end_velocity);
	}
}

// Works like set_position, with nine separate curves, one for each matrix element. Halfway through
// a timed turn these need not form a true rotation, which is why get_info orthogonalizes the
// product.
void camera::set_rotation(const matrix* in_orientation, float in_rotation_time, float in_rotation_acceleration_time,
                          float in_rotation_deceleration_time)
{
	if (in_orientation != nullptr && in_rotation_time == 0.0f && in_rotation_acceleration_time == 0.0f &&
	    in_rotation_deceleration_time == 0.0f) {
		c_ori = *in_orientation;
		for (int i = 0; i < 9; ++i) {
			ori[i].set(in_orientation->a1d[i]);
		}
		flags |= CAM_FIXED_ORIENTATION;
		return;
	}
	flags &= ~CAM_FIXED_ORIENTATION;
	for (int i = 0; i < 9; ++i) {
		if (in_orientation != nullptr) {
			ori[i].setAVD(in_orientation->a1d[i], in_rotation_time, in_rotation_acceleration_time,
			              in_rotation_deceleration_time, 0.0f);
		} else {
			ori[i].setVD(in_rotation_time, in_rotation_acceleration_time, 0.0f);
		}
	}
}

void camera::set_rotation(const angles* in_angles, float in_rotation_time, float in_rotation_acceleration_time,
                          float in_rotation_deceleration_time)
{
	if (in_angles == nullptr) {
		// The cast picks the matrix overload; a bare nullptr would fit both.
		set_rotation(static_cast<const matrix*>(nullptr), in_rotation_time, in_rotation_acceleration_time,
		             in_rotation_deceleration_time);
		return;
	}
	matrix m = vmd_identity_matrix;
	vm_rotate_matrix_by_angles(&m, in_angles);
	set_rotation(&m, in_rotation_time, in_rotation_acceleration_time, in_rotation_deceleration_time);
}

// Turns the camera towards a world point, or to the identity rotation when in_target is null. The
// direction is worked out once from the present position, so a moving object is not followed;
// set_object_target does that.
void camera::set_rotation_facing(const vec3d* in_target, float in_rotation_time, float in_rotation_acceleration_time,
                                 float in_rotation_deceleration_time)
{
	matrix temp_matrix = vmd_identity_matrix;
	if (in_target != nullptr) {
		vec3d position = vmd_zero_vector;
		matrix host_orient = vmd_identity_matrix;
		if (Use_host_orientation_for_set_camera_facing) {
			// With a fixed rotation and neither host nor target, get_info returns c_ori as it
			// stands. Resetting it here makes the up vector below the world's rather than that of
			// the old view.
			c_ori = vmd_identity_matrix;
			get_info(&position, &host_orient, false);
		} else {
			get_info(&position, nullptr, false);
		}

		// Two equal points give no direction to normalize.
		if (vm_vec_same(in_target, &position)) {
			Warning(LOCATION, "Camera tried to point to self");
			return;
		}

		vec3d targetvec;
		vm_vec_normalized_dir(&targetvec, in_target, &position);
		if (Use_host_orientation_for_set_camera_facing) {
			vm_vector_2_matrix(&temp_matrix, &targetvec, &host_orient.vec.uvec, nullptr);
			if (object_host.isValid()) {
				// Relative to the host, whose orientation get_info puts in front of the camera's own.
				matrix host_transpose;
				vm_copy_transpose(&host_transpose, &host_orient);
				const matrix absolute = temp_matrix;
				vm_matrix_x_matrix(&temp_matrix, &absolute, &host_transpose);
			}
		} else {
			vm_vector_2_matrix(&temp_matrix, &targetvec, nullptr, nullptr);
		}
	}
	set_rotation(&temp_matrix, in_rotation_time, in_rotation_acceleration_time, in_rotation_deceleration_time);
}

// Nothing needs stepping, since get_fov and get_info read the curves at the moment they are asked.
void camera::do_frame(float) {}

object* camera::get_object_host() const
{
	return object_host.isValid() ? object_host.objp() : nullptr;
}

object* camera::get_object_target() const
{
	return object_target.isValid() ? object_target.objp() : nullptr;
}

fov_t camera::get_fov() const
{
	if (flags & CAM_FIXED_FOV) {
		return c_fov;
	}
	float width = 0.0f;
	fov.get(&width, nullptr);
	return width;
}

// Gives the world position and orientation; either pointer may be null. The results are also
// stored in c_pos and c_ori, even though the method is const. With apply_camera_orientation false,
// a camera that has a host or target, or no fixed rotation, yields the frame before its own
// rotation is applied, which set_rotation_facing uses.
void camera::get_info(vec3d* position, matrix* orientation, bool apply_camera_orientation) const
{
	if (position == nullptr && orientation == nullptr) {
		return;
	}

	object* host = get_object_host();
	const eye* eyep = nullptr;
	vec3d eye_dir = vmd_zero_vector;
	bool have_host_submodel_orient = false;
	matrix host_submodel_orient = vmd_identity_matrix;

	// Runs even if only the orientation is wanted, because aiming at a target needs c_pos. A fixed
	// camera without a host skips it and keeps the stored position.
	if (!(flags & CAM_FIXED_POSITION) || host != nullptr) {
		c_pos = vmd_zero_vector;
		vec3d pt;
		pos_x.get(&pt.xyz.x, nullptr);
		pos_y.get(&pt.xyz.y, nullptr);
		pos_z.get(&pt.xyz.z, nullptr);

		if (host != nullptr) {
			const polymodel* pm = object_get_model(host);
			const polymodel_instance* pmi = object_get_model_instance(host);
			if (object_host_submodel >= 0 && pm != nullptr) {
				// An eye point replaces the camera's own offset pt and also rules out both custom
				// functions below.
				eyep = get_submodel_eye(pm, object_host_submodel);
				if (eyep != nullptr) {
					Assertion(host->type == OBJ_SHIP, "This part of the code expects the object to be a ship");
					vec3d local_pnt;
					if (pmi != nullptr) {
						model_instance_local_to_global_point_dir(&local_pnt, &eye_dir, &eyep->pnt, &eyep->norm, pm, pmi,
						                                         eyep->parent);
					} else {
						model_local_to_global_point(&local_pnt, &eyep->pnt, pm, eyep->parent);
						model_local_to_global_dir(&eye_dir, &eyep->norm, pm, eyep->parent, nullptr);
					}
					vec3d world_offset;
					vm_vec_unrotate(&world_offset, &local_pnt, &host->orient);
					vm_vec_add(&c_pos, &host->pos, &world_offset);
					// The view is built with the host's up vector, which is in world terms: so is the eye's normal.
					const vec3d local_dir = eye_dir;
					vm_vec_unrotate(&eye_dir, &local_dir, &host->orient);
				} else if (pmi != nullptr) {
					model_instance_local_to_global_point_orient(&c_pos, &host_submodel_orient, &pt,
					                                            &vmd_identity_matrix, pm, pmi, object_host_submodel,
					                                            &host->orient, &host->pos);
					// Remembered so that the view turns with the submodel; otherwise the host's
					// own orientation is the base.
					have_host_submodel_orient = true;
				} else {
					model_local_to_global_point(&c_pos, &pt, pm, object_host_submodel, &host->orient, &host->pos);
				}
			} else {
				vec3d world_offset;
				// The offset turns with the host: (0, 0, -10) stays ten units behind it whichever
				// way it faces.
				vm_vec_unrotate(&world_offset, &pt, &host->orient);
				vm_vec_add(&c_pos, &host->pos, &world_offset);
			}
		} else {
			c_pos = pt;
		}

		if (func_custom_position != nullptr && eyep == nullptr) {
			func_custom_position(this, &c_pos);
		}
	}
	if (position != nullptr) {
		*position = c_pos;
	}

	if (orientation == nullptr) {
		return;
	}
	object* target = get_object_target();
	// The base frame is chosen in order: target, no host, eye point, submodel, host. Only the
	// target and eye point views shut out the custom orientation function, since they already fix
	// the direction.
	if (!(flags & CAM_FIXED_ORIENTATION) || target != nullptr || host != nullptr) {
		bool target_set = false;
		if (target != nullptr) {
			vec3d aim = target->pos;
			const polymodel* pm = object_get_model(target);
			if (object_target_submodel >= 0 && pm != nullptr) {
				if (const polymodel_instance* pmi = object_get_model_instance(target)) {
					model_instance_local_to_global_point(&aim, &vmd_zero_vector, pm, pmi, object_target_submodel,
					                                     &target->orient, &target->pos);
				} else {
					model_local_to_global_point(&aim, &vmd_zero_vector, pm, object_target_submodel, &target->orient,
					                            &target->pos);
				}
			}
			vec3d dir;
			vm_vec_normalized_dir(&dir, &aim, &c_pos);
			vm_vector_2_matrix(&c_ori, &dir, nullptr, nullptr);
			target_set = true;
		} else if (host == nullptr) {
			c_ori = vmd_identity_matrix;
		} else if (eyep != nullptr) {
			look_along(&c_ori, &eye_dir, &host->orient.vec.uvec);
			target_set = true;
		} else if (have_host_submodel_orient) {
			c_ori = host_submodel_orient;
		} else {
			c_ori = host->orient;
		}

		if (func_custom_orientation != nullptr && !target_set) {
			func_custom_orientation(this, &c_ori);
		}

		if (apply_camera_orientation) {
			// The camera's own rotation goes on top of the base frame, including one that follows
			// a target.
			matrix own;
			for (int i = 0; i < 9; ++i) {
				ori[i].get(&own.a1d[i], nullptr);
			}
			const matrix frame = c_ori;
			vm_matrix_x_matrix(&c_ori, &frame, &own);
			vm_orthogonalize_matrix(&c_ori);
		}
	}
	*orientation = c_ori;
}

camera* camid::getCamera() const
{
	return isValid() ? Cameras[idx].get() : nullptr;
}

bool camid::isValid() const
{
	// -1 marks both the empty handle and a deleted camera, which must not match each other.
	return sig >= 0 && idx < Cameras.size() && Cameras[idx] != nullptr && Cameras[idx]->get_signature() == sig;
}

// ---- Registry -----------------------------------------------------------------------------

void cam_init()
{
	Sexp_fov = 0.0f;
}

void cam_close()
{
	Current_camera = camid();
	Cameras.clear();
}

int cam_get_next_sig()
{
	return Next_camera_signature++;
}

// Adds a camera to the end of the list and returns its handle. The host comes last, so with
// Use_model_eyepoint_for_set_camera_host on, the host's eye can replace the position and rotation
// set just before.
camid cam_create(const char* n_name, const vec3d* n_pos, const matrix* n_ori, object* n_object,
                 int n_object_host_submodel)
{
	const int sig = cam_get_next_sig();
	char unnamed[CAM_NAME_LENGTH];
	if (n_name == nullptr) {
		sprintf_safe(unnamed, "Camera %d", sig);
		n_name = unnamed;
	}
	Cameras.push_back(std::make_unique<camera>(n_name, sig));
	const camid cid(Cameras.size() - 1, sig);
	camera* cam = Cameras.back().get();
	if (n_pos != nullptr) {
		cam->set_position(n_pos);
	}
	if (n_ori != nullptr) {
		cam->set_rotation(n_ori);
	}
	if (n_object != nullptr) {
		cam->set_object_host(n_object, n_object_host_submodel);
	}
	return cid;
}

// Clears the camera without erasing its slot, so cam_get_num still counts it. A stale handle gives
// null from getCamera and is ignored here.
void cam_delete(camid cid)
{
	if (camera* cam = cid.getCamera()) {
		cam->clear();
	}
}

void cam_do_frame(float frametime)
{
	for (const auto& cam : Cameras) {
		cam->do_frame(frametime);
	}
}

camid cam_get_camera(size_t index)
{
	if (index >= Cameras.size()) {
		return camid();
	}
	// For a deleted camera this handle carries signature -1 and is therefore invalid, so callers
	// looping over the indices should check it.
	return camid(index, Cameras[index]->get_signature());
}

size_t cam_get_num()
{
	return Cameras.size();
}

camid cam_get_current()
{
	return Current_camera;
}

// Ignores case and returns the first match; duplicate names are possible, and the oldest camera
// wins.
camid cam_lookup(const char* name)
{
	if (name == nullptr) {
		return camid();
	}
	for (size_t i = 0; i < Cameras.size(); ++i) {
		if (stricmp(Cameras[i]->get_name(), name) == 0) {
			return camid(i, Cameras[i]->get_signature());
		}
	}
	return camid();
}

bool cam_set_camera(camid cid)
{
	if (!cid.isValid()) {
		return false;
	}
	// Entering the free view or changing to another camera is a jump, so the history of earlier
	// frames no longer fits. Choosing the active camera again keeps it.
	if (!(Viewer_mode & VM_FREECAMERA) || Current_camera.getSignature() != cid.getSignature()) {
		gr_reset_temporal_history();
	}
	Viewer_mode |= VM_FREECAMERA;
	Current_camera = cid;
	if (!Cutscene_camera_displays_hud) {
		// Only the first camera saves the switch. A second one would find the HUD already off and
		// save 0, and the reset could then not bring it back.
		if (!Camera_hud_draw_saved) {
			Camera_hud_draw_value = HUD_draw;
			Camera_hud_draw_saved = true;
		}
		hud_set_draw(0);
	}
	return true;
}

void cam_reset_camera()
{
	Viewer_mode &= ~VM_FREECAMERA;
	// Only a switch a camera saved is given back: a reset with none saved leaves the HUD alone.
	if (!Cutscene_camera_displays_hud && Camera_hud_draw_saved) {
		hud_set_draw(Camera_hud_draw_value);
		Camera_hud_draw_saved = false;
	}
}

// Pushes a viewing distance out until it clears the ship. The box sides, scaled by 1.5 plus 5,
// serve as half-axes of an ellipsoid, and d is its radius along the forward vector. Looking along
// (0, 0, -1) with mins.z at -20, the extent is 35 and d is 35, so a preferred 25 becomes 35. The
// vector is matched to the model's axes, so cam_orient must be relative to the ship.
float cam_get_bbox_dist(const object* viewer_obj, float preferred_distance, const matrix* cam_orient)
{
	// Far enough out already: with a radius of 20, anything beyond 52.5 is returned unchanged.
	if (viewer_obj == nullptr || preferred_distance > (viewer_obj->radius * 1.5f + 5.0f) * 1.5f) {
		return preferred_distance;
	}
	const polymodel* pm = object_get_model(viewer_obj);
	if (pm == nullptr) {
		return preferred_distance;
	}
	const vec3d& f = cam_orient->vec.fvec;
	vec3d v;
	for (int a = 0; a < 3; ++a) {
		const float extent = (f.a1d[a] < 0.0f ? -pm->mins.a1d[a] : pm->maxs.a1d[a]) * 1.5f + 5.0f;
		v.a1d[a] = f.a1d[a] / extent;
	}
	const float d = 1.0f / vm_vec_mag(&v);
	// A zero extent with a zero component gives 0/0, which would otherwise spread into the result.
	if (std::isnan(d)) {
		return preferred_distance;
	}
	return std::max(preferred_distance, d);
}

// ---- Warp-out camera ----------------------------------------------------------------------

warp_camera Warp_camera;

// Starts slightly above and behind the object's eye point, facing as the object does. The rotation
// must be set before the velocity, which is given in the camera's axes.
warp_camera::warp_camera(object* objp)
{
	reset();
	if (objp == nullptr) {
		return;
	}

	vec3d object_pos = objp->pos;
	matrix tmp;
	object_get_eye(&object_pos, &tmp, objp);

	vm_vec_scale_add2(&object_pos, &objp->orient.vec.rvec, 0.0f);
	vm_vec_scale_add2(&object_pos, &objp->orient.vec.uvec, 0.952f);
	vm_vec_scale_add2(&object_pos, &objp->orient.vec.fvec, -1.782f);
	set_position(&object_pos);
	set_rotation(&objp->orient);

	const vec3d start_vel = vm_vec_new(0.0f, 5.1919f, 14.7f);
	set_velocity(&start_vel, true);
}

void warp_camera::reset()
{
	c_desired_vel = vmd_zero_vector;
	c_vel = vmd_zero_vector;
	c_pos = vmd_zero_vector;
	c_ori = vmd_identity_matrix;
	c_damping = 1.0f;
	c_time = 0.0f;
}

// Turns a velocity given as right, up and forward into world axes. Unless instantaneous, only the
// desired value changes and do_frame eases towards it.
void warp_camera::set_velocity(const vec3d* in_vel, bool instantaneous)
{
	c_desired_vel = vmd_zero_vector;
	vm_vec_scale_add2(&c_desired_vel, &c_ori.vec.rvec, in_vel->xyz.x);
	vm_vec_scale_add2(&c_desired_vel, &c_ori.vec.uvec, in_vel->xyz.y);
	vm_vec_scale_add2(&c_desired_vel, &c_ori.vec.fvec, in_vel->xyz.z);
	if (instantaneous) {
		c_vel = c_desired_vel;
	}
}

void warp_camera::do_frame(float in_frametime)
{
	vec3d new_vel;
	vec3d delta_pos;
	for (int i = 0; i < 3; ++i) {
		apply_physics(c_damping, c_desired_vel.a1d[i], c_vel.a1d[i], in_frametime, &new_vel.a1d[i], &delta_pos.a1d[i]);
	}
	c_vel = new_vel;
	vm_vec_add2(&c_pos, &delta_pos);

	const float ot = c_time;
	c_time += in_frametime;

	// Comparing the old and new time fires each event once, whatever the frame length: 0.65 to
	// 0.683 crosses the mark, the next frame does not. The swerve has speed 22 in a random
	// direction across the view, plus 4.739 forward.
	if (ot < 0.667f && c_time >= 0.667f) {
		const float angle = frand() * PI2;
		const vec3d swerve = vm_vec_new(22.0f * sinf(angle), -22.0f * cosf(angle), 4.739f);
		set_velocity(&swerve, false);
	}
	// Checked after the swerve, so a single long frame crossing both marks ends with the camera
	// slowing to rest.
	if (ot < 3.0f && c_time >= 3.0f) {
		set_velocity(&vmd_zero_vector, false);
	}
}

void warp_camera::get_info(vec3d* position, matrix* orientation) const
{
	if (position != nullptr) {
		*position = c_pos;
	}
	if (orientation != nullptr) {
		*orientation = c_ori;
	}
}
