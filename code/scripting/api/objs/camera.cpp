// The "camera" script type: a camera of the camera module by slot and signature. Every member
// works on the live camera; the handle keeps nothing of its own.

#include "camera/camera.h"
#include "model/model.h"
#include "object/object.h"
#include "render/3d.h"
#include "scripting/api/objs/camera.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Finds the ship subsystem that belongs to a submodel number, by way of the submodel's name in the
// ship's model. An empty handle results when the object is not a ship, the number is negative or
// beyond the model, or the ship has no subsystem of that name. The type test comes before Ships is
// indexed, since instance refers to a different array for other object types.
ship_subsys_h camera_mount_subsystem(object* objp, int submodel)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || submodel < 0) {
		return {};
	}
	ship* shipp = &Ships[objp->instance];
	const polymodel* pm = model_get(Ship_info[shipp->ship_info_index].model_num);
	if (pm == nullptr || submodel >= pm->n_models) {
		return {};
	}
	ship_subsys* ss = ship_get_subsys(shipp, pm->submodel[submodel].name);
	return ss != nullptr ? ship_subsys_h(objp, ss) : ship_subsys_h();
}

namespace {

// Tells a write from a read by the boolean in the second upvalue of the running Lua closure. It
// therefore gives a meaningful answer only when called from inside a member that was registered as
// a property, and not from a function called outside Lua.
bool setting(lua_State* L)
{
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

// Resolves a handle to its live camera. Members test the result for null before using
// cid->getCamera() themselves, so both a missing and a stale handle end in their error branch.
camera* camera_of(camid* cid)
{
	return cid != nullptr && cid->isValid() ? cid->getCamera() : nullptr;
}

int camera_tostring(lua_State* L)
{
	camid* cid = nullptr;
	// camera_of runs only after the arguments were read, and it accepts the null that cid starts
	// with.
	if (!ade_get_args(L, "o", get_l_Camera()->GetPtr(&cid)) || camera_of(cid) == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", cid->getCamera()->get_name());
}
const ade_func l_Camera_tostring("__tostring", camera_tostring, l_Camera, nullptr, "Camera name", "string",
                                 "Camera name, or an empty string if handle is invalid");

int camera_Name(lua_State* L)
{
	camid* cid = nullptr;
	const char* name = nullptr;
	// The name is optional in the format because reads arrive here without one.
	if (!ade_get_args(L, "o|s", get_l_Camera()->GetPtr(&cid), &name) || camera_of(cid) == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// The write comes before the read below, so an assignment returns the new name. When no string
	// was supplied the name is left alone.
	if (setting(L) && name != nullptr) {
		cid->getCamera()->set_name(name);
	}
	return ade_set_args(L, "s", cid->getCamera()->get_name());
}
const ade_virtvar l_Camera_Name("Name", camera_Name, l_Camera, "string", "New camera name", "string",
                                "Camera name");

// The property changes the view at once, with zero for all the times; camera_setFOV is the member
// that can spread the change over time.
int camera_FOV(lua_State* L)
{
	camid* cid = nullptr;
	// The default is converted to a horizontal angle first, so f holds the same kind of value
	// whether or not the script supplied one.
	float f = g3_get_hfov(fov_t(VIEWER_ZOOM_DEFAULT));
	if (!ade_get_args(L, "o|f", get_l_Camera()->GetPtr(&cid), &f) || camera_of(cid) == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	camera* cam = cid->getCamera();
	if (setting(L)) {
		cam->set_fov(fov_t(f), 0.0f, 0.0f, 0.0f);
	}
	return ade_set_args(L, "f", g3_get_hfov(cam->get_fov(), true));
}
const ade_virtvar l_Camera_FOV("FOV", camera_FOV, l_Camera, "number", "New camera FOV (in radians)", "number",
                               "Camera FOV (in radians)");

int camera_Orientation(lua_State* L)
{
	camid* cid = nullptr;
	matrix_h* mh = nullptr;
	if (!ade_get_args(L, "o|o", get_l_Camera()->GetPtr(&cid), get_l_Matrix()->GetPtr(&mh)) ||
	    camera_of(cid) == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	camera* cam = cid->getCamera();
	// A write needs a matrix; without one the camera keeps its motion and orientation. The zero
	// times make the camera jump instead of turning gradually.
	if (setting(L) && mh != nullptr) {
		cam->set_rotation(mh->GetMatrix(), 0.0f, 0.0f, 0.0f);
	}
	matrix m = vmd_identity_matrix;
	// The null leaves out the position, as this property needs the orientation alone. m starts as
	// the identity, so it holds a usable matrix before the call.
	cam->get_info(nullptr, &m, true);
	return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h(&m)));
}
const ade_virtvar l_Camera_Orientation("Orientation", camera_Orientation, l_Camera, "orientation",
                                       "New camera orientation", "orientation", "Camera orientation");

int camera_Position(lua_State* L)
{
	camid* cid = nullptr;
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o|o", get_l_Camera()->GetPtr(&cid), get_l_Vector()->GetPtr(&v)) ||
	    camera_of(cid) == nullptr) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	camera* cam = cid->getCamera();
	if (setting(L) && v != nullptr) {
		cam->set_position(v, 0.0f, 0.0f, 0.0f, 0.0f);
	}
	vec3d pos = vmd_zero_vector;
	// The reverse of the orientation read: the position is asked for and the matrix left out. It
	// is read from the camera after any write, so an assignment returns the camera's own value and
	// not the argument.
	cam->get_info(&pos, nullptr);
	return ade_set_args(L, "o", get_l_Vector()->Set(pos));
}
const ade_virtvar l_Camera_Position("Position", camera_Position, l_Camera, "vector", "New camera position",
                                    "vector", "Camera position");

// Host and target share their shape: a whole object, or the submodel of a ship subsystem.
template <bool Host>
int camera_mount_object(lua_State* L)
{
	// Host selects at compile time whether the object carries the camera or is what it points at,
	// and the same choice must be made for the write and the read below.
	camid* cid = nullptr;
	object_h* oh = nullptr;
	if (!ade_get_args(L, "o|o", get_l_Camera()->GetPtr(&cid), get_l_Object()->GetPtr(&oh)) ||
	    camera_of(cid) == nullptr) {
		return ade_set_error(L, "o", get_l_Object()->Set(object_h()));
	}
	camera* cam = cid->getCamera();
	// A missing or dead object leaves the present mount or target in place, so assigning an
	// invalid handle does not detach the camera.
	if (setting(L) && oh != nullptr && oh->isValid()) {
		if (Host) {
			// -1 stands for the whole object instead of one submodel; camera_mount_subsystem
			// answers any negative number with an empty handle.
			cam->set_object_host(oh->objp(), -1);
		} else {
			cam->set_object_target(oh->objp(), -1);
		}
	}
	const object* objp = Host ? cam->get_object_host() : cam->get_object_target();
	// Needed before OBJ_INDEX, which works from the pointer. A camera without a host or target is
	// a normal case, so it is returned as an ordinary result and not as an error.
	if (objp == nullptr) {
		return ade_set_args(L, "o", get_l_Object()->Set(object_h()));
	}
	return ade_set_object_with_breed(L, OBJ_INDEX(objp));
}
const ade_virtvar l_Camera_Self("Self", camera_mount_object<true>, l_Camera, "object", "New mount object",
                                "object", "Camera object");

// Subsystem form of camera_mount_object. The camera is given an object and a submodel number, not
// a subsystem, so a write converts the subsystem to its number and a read converts back through
// camera_mount_subsystem. The read can give an empty handle even on a mounted camera, for instance
// when its host is not a ship.
template <bool Host>
int camera_mount_subsystem_member(lua_State* L)
{
	camid* cid = nullptr;
	ship_subsys_h* sh = nullptr;
	if (!ade_get_args(L, "o|o", get_l_Camera()->GetPtr(&cid), get_l_Subsystem()->GetPtr(&sh)) ||
	    camera_of(cid) == nullptr) {
		return ade_set_error(L, "o", get_l_Subsystem()->Set(ship_subsys_h()));
	}
	camera* cam = cid->getCamera();
	if (setting(L) && sh != nullptr && sh->isValid()) {
		// Reached only after isValid passed, because it follows the subsystem pointer to its
		// static data.
		const int submodel = sh->ss->system_info->subobj_num;
		if (Host) {
			cam->set_object_host(sh->objh.objp(), submodel);
		} else {
			cam->set_object_target(sh->objh.objp(), submodel);
		}
	}
	const ship_subsys_h result =
		Host ? camera_mount_subsystem(cam->get_object_host(), cam->get_object_host_submodel())
			 : camera_mount_subsystem(cam->get_object_target(), cam->get_object_target_submodel());
	return ade_set_args(L, "o", get_l_Subsystem()->Set(result));
}
const ade_virtvar l_Camera_SelfSubsystem("SelfSubsystem", camera_mount_subsystem_member<true>, l_Camera,
                                         "subsystem", "New mount object subsystem", "subsystem",
                                         "Subsystem that the camera is mounted on");
const ade_virtvar l_Camera_Target("Target", camera_mount_object<false>, l_Camera, "object",
                                  "New target object", "object", "Camera target object");
const ade_virtvar l_Camera_TargetSubsystem("TargetSubsystem", camera_mount_subsystem_member<false>, l_Camera,
                                           "subsystem", "New target subsystem", "subsystem",
                                           "Subsystem that the camera is pointed at");

// Every argument after the camera is optional. With none of them the camera goes to the default
// field of view with zero times; with just an angle it goes to that angle, also with zero times.
// The pointers must keep the order of the script's arguments: angle, total time, acceleration,
// deceleration.
int camera_setFOV(lua_State* L)
{
	camid* cid = nullptr;
	float f = g3_get_hfov(fov_t(VIEWER_ZOOM_DEFAULT));
	float zoom_time = 0.0f, accel = 0.0f, decel = 0.0f;
	if (!ade_get_args(L, "o|ffff", get_l_Camera()->GetPtr(&cid), &f, &zoom_time, &accel, &decel) ||
	    camera_of(cid) == nullptr) {
		return 0;
	}
	cid->getCamera()->set_fov(fov_t(f), zoom_time, accel, decel);
	return ade_set_args(L, "b", true);
}
const ade_func l_Camera_setFOV("setFOV", camera_setFOV, l_Camera,
                               "[number FOV, number ZoomTime, number ZoomAccelerationTime, number "
                               "ZoomDecelerationTime]",
                               "Sets camera FOV<br>FOV is the final field of view, in radians, of the camera.<br>Zoom "
                               "Time is the total time to take zooming in or out.<br>Acceleration Time is the total "
                               "time it should take the camera to get up to full zoom speed.<br>Deceleration Time is "
                               "the total time it should take the camera to slow down from full zoom speed.",
                               "boolean", "true if successful, nil if an error occurred");

int camera_setOrientation(lua_State* L)
{
	camid* cid = nullptr;
	matrix_h* mh = nullptr;
	float rot_time = 0.0f, accel = 0.0f, decel = 0.0f;
	if (!ade_get_args(L, "o|offf", get_l_Camera()->GetPtr(&cid), get_l_Matrix()->GetPtr(&mh), &rot_time, &accel,
	                  &decel) ||
	    camera_of(cid) == nullptr) {
		// No result reaches Lua as nil, which is how the three set functions report a failure;
		// they do not return false.
		return 0;
	}
	// Unlike the Orientation property, a missing matrix is a request here: it is passed on as
	// null, to stop the camera where it is. The times are zero in that branch, as there is no turn
	// to spread over them.
	if (mh != nullptr) {
		cid->getCamera()->set_rotation(mh->GetMatrix(), rot_time, accel, decel);
	} else {
		// The cast gives the null a type, so the call is matched to the overload that takes a
		// matrix pointer.
		cid->getCamera()->set_rotation(static_cast<const matrix*>(nullptr), 0.0f, 0.0f, 0.0f);
	}
	return ade_set_args(L, "b", true);
}
const ade_func l_Camera_setOrientation(
	"setOrientation", camera_setOrientation, l_Camera,
	"[orientation WorldOrientation, number RotationTime, number AccelerationTime, number DecelerationTime]",
	"Sets camera orientation and velocity data.<br>Orientation is the final orientation for the camera, after it has "
	"finished moving. If not specified, the camera will simply stop at its current orientation.<br>Rotation time (seconds) "
	"is how long total, including acceleration, the camera should take to rotate. If it is not specified, the camera "
	"will jump to the specified orientation.<br>Acceleration time (seconds) is how long it should take the camera to "
	"get 'up to speed'. If not specified, the camera will instantly start moving.<br>Deceleration time (seconds) is how "
	"long it should take the camera to slow down. If not specified, the camera will instantly stop moving.",
	"boolean", "true if successful, nil if an error occurred");

int camera_setPosition(lua_State* L)
{
	camid* cid = nullptr;
	vec3d* pos = nullptr;
	float move_time = 0.0f, accel = 0.0f, decel = 0.0f;
	if (!ade_get_args(L, "o|offf", get_l_Camera()->GetPtr(&cid), get_l_Vector()->GetPtr(&pos), &move_time, &accel,
	                  &decel) ||
	    camera_of(cid) == nullptr) {
		return 0;
	}
	// pos is passed on even when it is null, which is the documented request to stop at the
	// current position. The Position property differs: there a missing vector skips the call. The
	// last argument is not offered to scripts and stays 0.
	cid->getCamera()->set_position(pos, move_time, accel, decel, 0.0f);
	return ade_set_args(L, "b", true);
}
const ade_func l_Camera_setPosition(
	"setPosition", camera_setPosition, l_Camera,
	"[vector Position, number TranslationTime, number AccelerationTime, number DecelerationTime]",
	"Sets camera position and velocity data.<br>Position is the final position for the camera. If not specified, the "
	"camera will simply stop at its current position.<br>Translation time (seconds) is how long total, including "
	"acceleration, the camera should take to move. If it is not specified, the camera will jump to the specified "
	"position.<br>Acceleration time (seconds) is how long it should take the camera to get 'up to speed'. If not "
	"specified, the camera will instantly start moving.<br>Deceleration time (seconds) is how long it should take the "
	"camera to slow down. If not specified, the camera will instantly stop moving.",
	"boolean", "true if successful, nil if an error occurred");

} // namespace

} // namespace api
} // namespace scripting
