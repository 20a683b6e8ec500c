// Cutscene cameras driven by formulas: which camera shows, its timed moves, turns and zoom, its
// host and target, the field-of-view override, view locks, photo mode and view shudder.

#include <cmath>

#include "camera/camera.h"
#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

// Moves, turns, zooms and aims the cutscene camera, and overrides the main field of view. A camera
// handler gets its camera, reads the arguments and applies them; many then write the resulting
// values to the network packet between start_callback and end_callback. The multi_sexp functions
// read those values back in the same order and apply them on a client, so the two sides of a pair
// must change together. Sexp_fov holds the override in radians, with zero for none, and
// Sexp_camera is the handle of the mission's own camera, made when first needed.
float Sexp_fov = 0.0f;

namespace {

// In float the product of these two factors falls just short of 1, which is why op_get_fov adds a
// small allowance.
constexpr float Radians_per_degree = 0.017453292f;
constexpr float Degrees_per_radian = 57.295776f;

// A handle rather than a pointer: it is checked with isValid and resolved again at each use.
camid Sexp_camera;

sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

// The camera the operators act on: the scripted camera showing, else the mission's own, which is
// made the view first.
camera* get_set_camera(bool reset)
{
	// With reset true the camera now showing is passed over and the mission's own one becomes the
	// view.
	if (!reset && (Viewer_mode & VM_FREECAMERA)) {
		if (camera* cam = cam_get_current().getCamera()) {
			return cam;
		}
	}
	// Created once and reused for as long as the handle stays valid.
	if (!Sexp_camera.isValid()) {
		Sexp_camera = cam_create("SEXP camera");
	}
	cam_set_camera(Sexp_camera);
	return Sexp_camera.getCamera();
}

// Total, acceleration and deceleration times in seconds; two given means a symmetric ease.
struct move_times {
	float total = 0.0f, accel = 0.0f, decel = 0.0f;
};

bool read_times(int& node, move_times& t)
{
	int ms[3] = {0, 0, 0};
	bool nan = false, forever = false;
	const int count = eval_nums(node, nan, forever, ms[0], ms[1], ms[2]);
	if (nan || forever) {
		return false;
	}
	// Two values, 2000 and 500, become 2 s in total with 0.5 s of acceleration and 0.5 s of
	// deceleration. One value alone leaves both eases at zero.
	if (count == 2) {
		ms[2] = ms[1];
	}
	t = {static_cast<float>(ms[0]) / 1000.0f, static_cast<float>(ms[1]) / 1000.0f, static_cast<float>(ms[2]) / 1000.0f};
	return true;
}

// get_times reads these three in the same order; change both together.
void send_times(const move_times& t)
{
	packet().send_float(t.total);
	packet().send_float(t.accel);
	packet().send_float(t.decel);
}

// Beyond this a coordinate's square overflows a float and the facing cannot be normalised.
constexpr float Max_replayed_coordinate = 1.0e18f;

// Screens points that arrive over the network; NaN and infinity fail as well as large values. At
// the limit three squares add up to 3e36, still below the float maximum of about 3.4e38.
bool replayed_target_ok(const vec3d& v)
{
	for (const float c : v.a1d) {
		if (!std::isfinite(c) || std::fabs(c) > Max_replayed_coordinate) {
			return false;
		}
	}
	return true;
}

void get_times(move_times& t)
{
	// Missing values are zero: an immediate change.
	packet().get_float(t.total);
	packet().get_float(t.accel);
	packet().get_float(t.decel);
}

int op_set_camera(int node, int, int)
{
	// Photo mode is barred from here on; reset_camera allows it again.
	game_set_photo_mode_allowed(false);
	if (node < 0) {
		get_set_camera(true);
		return SEXP_TRUE;
	}
	camid cid = cam_lookup(CTEXT(node));
	// An unknown name makes a new camera, so a formula can use a name without declaring it first.
	if (!cid.isValid()) {
		cid = cam_create(CTEXT(node));
	}
	cam_set_camera(cid);
	return SEXP_TRUE;
}

int op_set_camera_position(int node, int, int)
{
	// Fetched before the arguments are read, so the view may switch to the mission's camera even
	// if a bad number then stops the move.
	camera* cam = get_set_camera(false);
	vec3d pos;
	bool nan = false, forever = false;
	eval_vec3d(&pos, node, nan, forever);
	move_times t;
	// Relies on eval_vec3d having moved node past the coordinates, to the times.
	if (nan || forever || !read_times(node, t)) {
		return SEXP_TRUE;
	}
	cam->set_position(&pos, t.total, t.accel, t.decel, 0.0f);
	// Written only after the move was applied, so clients are never sent arguments that were
	// turned down here. They get the evaluated numbers and need not evaluate the formula.
	packet().start_callback();
	packet().send_float(pos.xyz.x);
	packet().send_float(pos.xyz.y);
	packet().send_float(pos.xyz.z);
	send_times(t);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_set_camera_rotation(int node, int, int)
{
	camera* cam = get_set_camera(false);
	angles a{};
	bool nan = false, forever = false;
	eval_angles(&a, node, nan, forever);
	move_times t;
	if (nan || forever || !read_times(node, t)) {
		return SEXP_TRUE;
	}
	cam->set_rotation(&a, t.total, t.accel, t.decel);
	packet().start_callback();
	// The order is b, h, p, as multi_sexp_set_camera_rotation reads it.
	packet().send_float(a.b);
	packet().send_float(a.h);
	packet().send_float(a.p);
	send_times(t);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_set_camera_facing(int node, int, int)
{
	camera* cam = get_set_camera(false);
	vec3d target;
	bool nan = false, forever = false;
	eval_vec3d(&target, node, nan, forever);
	move_times t;
	if (nan || forever || !read_times(node, t)) {
		return SEXP_TRUE;
	}
	cam->set_rotation_facing(&target, t.total, t.accel, t.decel);
	packet().start_callback();
	packet().send_float(target.xyz.x);
	packet().send_float(target.xyz.y);
	packet().send_float(target.xyz.z);
	send_times(t);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_set_camera_facing_object(int node, int, int)
{
	camera* cam = get_set_camera(false);
	object_ship_wing_point_team oswpt;
	eval_object_ship_wing_point_team(&oswpt, node);
	// An object that has left gets a warning; other kinds that cannot be faced are skipped
	// silently below.
	if (oswpt.type == oswpt_type::EXITED) {
		Warning(LOCATION, "Camera tried to face destroyed/departed object %s", CTEXT(node));
		return SEXP_TRUE;
	}
	const bool usable = oswpt.type == oswpt_type::SHIP || oswpt.type == oswpt_type::WING || oswpt.type == oswpt_type::WAYPOINT;
	const object* objp = usable ? oswpt.objp_or_null() : nullptr;
	if (objp == nullptr) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	move_times t;
	if (!read_times(node, t)) {
		return SEXP_TRUE;
	}
	// The position is copied now, so the camera turns to where the object is at this moment.
	// Clients receive the point and not the object, which spares them a lookup.
	const vec3d target = objp->pos;
	cam->set_rotation_facing(&target, t.total, t.accel, t.decel);
	packet().start_callback();
	packet().send_vec3d(target);
	send_times(t);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_set_camera_fov(int node, int, int)
{
	camera* cam = get_set_camera(false);
	bool nan = false, forever = false;
	const int degrees = eval_num(node, nan, forever);
	node = CDR_or_none(node);
	move_times t;
	if (nan || forever || !read_times(node, t)) {
		return SEXP_TRUE;
	}
	// Whole turns are dropped and the sign is kept: 400 gives 40, 360 gives 0 and -30 stays -30.
	// This handler sends radians, while op_set_fov sends degrees.
	const float radians = static_cast<float>(degrees % 360) * Radians_per_degree;
	cam->set_fov(radians, t.total, t.accel, t.decel);
	packet().start_callback();
	packet().send_float(radians);
	send_times(t);
	packet().end_callback();
	return SEXP_TRUE;
}

// The object and submodel a host or target argument pair names.
object* camera_objsub(int node, int& submodel)
{
	submodel = -1;
	object_ship_wing_point_team oswpt;
	eval_object_ship_wing_point_team(&oswpt, node);
	const bool usable = oswpt.type == oswpt_type::SHIP || oswpt.type == oswpt_type::WING || oswpt.type == oswpt_type::WAYPOINT;
	object* objp = usable ? oswpt.objp_or_null() : nullptr;
	const int subsys_node = CDR_or_none(node);
	if (subsys_node >= 0 && oswpt.type == oswpt_type::SHIP && oswpt.has_shipp() && stricmp(CTEXT(subsys_node), "<none>") != 0) {
		const ship_subsys* ss = ship_get_subsys(oswpt.shipp(), CTEXT(subsys_node));
		if (ss != nullptr && ss->system_info != nullptr) {
			submodel = ss->system_info->subobj_num;
		}
	}
	return objp;
}

int op_set_camera_host(int node, int, int)
{
	camera* cam = get_set_camera(false);
	int submodel = -1;
	object* objp = camera_objsub(node, submodel);
	// objp is null when the arguments name no usable object, and is passed on like that.
	cam->set_object_host(objp, submodel);
	return SEXP_TRUE;
}

int op_set_camera_target(int node, int, int)
{
	camera* cam = get_set_camera(false);
	int submodel = -1;
	object* objp = camera_objsub(node, submodel);
	cam->set_object_target(objp, submodel);
	packet().start_callback();
	packet().send_object(objp);
	packet().send_int(submodel);
	packet().end_callback();
	return SEXP_TRUE;
}

// Shared by the operator and its client replay, so both sides end a scripted view by the same
// steps.
void reset_camera(bool reset_data)
{
	game_set_photo_mode_allowed(true);
	// Done before cam_reset_camera, while the camera to be cleared is still the current one.
	if (reset_data) {
		if (camera* cam = cam_get_current().getCamera()) {
			cam->reset();
		}
	}
	cam_reset_camera();
}

int op_reset_camera(int node, int, int)
{
	// With no argument the camera's own data is kept and only the view is reset.
	const bool reset_data = node >= 0 && is_sexp_true(node);
	reset_camera(reset_data);
	packet().start_callback();
	packet().send_bool(reset_data);
	packet().end_callback();
	return SEXP_TRUE;
}

void ensure_main_camera()
{
	// Runs the frame setup when the main camera has no valid handle yet; both the operator and the
	// replay do this before setting Sexp_fov.
	if (!Main_camera.isValid()) {
		game_render_frame_setup();
	}
}

int op_set_fov(int node, int, int)
{
	ensure_main_camera();
	bool nan = false, forever = false;
	const int degrees = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// The remainder lies between -359 and 359, which fits the range multi_sexp_set_fov accepts.
	const float value = static_cast<float>(degrees % 360);
	Sexp_fov = value * Radians_per_degree;
	packet().start_callback();
	packet().send_float(value);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_get_fov(int, int, int)
{
	const camera* cam = Main_camera.getCamera();
	// With no main camera the answer is -1.
	if (cam == nullptr) {
		return -1;
	}
	if (Sexp_fov > 0.0f) {
		// The radians are a float: without the small allowance a whole number of degrees set would
		// come back one lower.
		return static_cast<int>(Sexp_fov * Degrees_per_radian + 0.0005f);
	}
	// Without an override the camera's own value is converted to a horizontal angle and cut down
	// to whole degrees.
	return static_cast<int>(g3_get_hfov(cam->get_fov()) * Degrees_per_radian);
}

int op_reset_fov(int, int, int)
{
	if (Main_camera.isValid()) {
		Sexp_fov = 0.0f;
	}
	// The entry carries no values; its arrival alone tells clients to reset.
	packet().start_callback();
	packet().end_callback();
	return SEXP_TRUE;
}

int op_lock_perspective(int node, int, int)
{
	// Set before the mode is read, so the lock holds even if the mode turns out not to be a
	// number.
	Perspective_locked = is_sexp_true(node);
	int n = CDR_or_none(node);
	if (n >= 0) {
		bool nan = false, forever = false;
		const int mode = eval_num(n, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		// The three views exclude one another, so modes 0 to 3 clear all three bits and set at
		// most one. Other bits of Viewer_mode survive, and -1 keeps the present view.
		constexpr int View_bits = VM_EXTERNAL | VM_CHASE | VM_TOPDOWN;
		switch (mode) {
		case -1:
			break;
		case 0:
			Viewer_mode &= ~View_bits;
			break;
		case 1:
			Viewer_mode = (Viewer_mode & ~View_bits) | VM_CHASE;
			break;
		case 2:
			Viewer_mode = (Viewer_mode & ~View_bits) | VM_EXTERNAL;
			break;
		case 3:
			Viewer_mode = (Viewer_mode & ~View_bits) | VM_TOPDOWN;
			break;
		default:
			Warning(LOCATION, "Unhandled option %d supplied to lock-perspective!", mode);
			break;
		}
		n = CDR_or_none(n);
	}
	// The slew lock is the third argument, so it can only be given together with a mode; -1 serves
	// when the view should not change.
	if (n >= 0) {
		Slew_locked = is_sexp_true(n);
		// Locking also turns centering on; unlocking leaves that bit as it is.
		if (Slew_locked) {
			Viewer_mode |= VM_CENTERING;
		}
	}
	return SEXP_TRUE;
}

int op_allow_photo_mode(int node, int, int)
{
	game_set_photo_mode_allowed(is_sexp_true(node));
	return SEXP_TRUE;
}

int op_set_camera_shudder(int node, int, int)
{
	int time = 0, intensity = 0;
	bool nan = false, forever = false;
	eval_nums(node, nan, forever, time, intensity);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// eval_nums has moved node past the two numbers, so it now stands at the first optional flag.
	// A missing flag is false.
	const bool perpetual = node >= 0 && is_sexp_true(node);
	const int everywhere_node = CDR_or_none(node);
	const bool everywhere = everywhere_node >= 0 && is_sexp_true(everywhere_node);
	// Intensity is given in percent: 50 becomes 0.5. The scaled value is what gets sent, so the
	// replay must not scale it again.
	const float scaled = static_cast<float>(intensity) * 0.01f;
	game_shudder_apply(time, scaled, perpetual, everywhere);
	packet().start_callback();
	packet().send_int(time);
	packet().send_float(scaled);
	packet().send_bool(perpetual);
	packet().send_bool(everywhere);
	packet().end_callback();
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_SET_CAMERA, op_set_camera},
	{OP_SET_CAMERA_POSITION, op_set_camera_position},
	{OP_SET_CAMERA_ROTATION, op_set_camera_rotation},
	{OP_SET_CAMERA_FACING, op_set_camera_facing},
	{OP_SET_CAMERA_FACING_OBJECT, op_set_camera_facing_object},
	{OP_SET_CAMERA_FOV, op_set_camera_fov},
	{OP_SET_CAMERA_HOST, op_set_camera_host},
	{OP_SET_CAMERA_TARGET, op_set_camera_target},
	{OP_RESET_CAMERA, op_reset_camera},
	{OP_SET_FOV, op_set_fov},
	{OP_GET_FOV, op_get_fov},
	{OP_RESET_FOV, op_reset_fov},
	{OP_LOCK_PERSPECTIVE, op_lock_perspective},
	{OP_ALLOW_PHOTO_MODE, op_allow_photo_mode},
	{OP_SET_CAMERA_SHUDDER, op_set_camera_shudder},
};

// The rows are registered while this constant is initialised, before a formula can look them up in
// play.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

// The scripted camera a client's replay acts on; none means nothing to do.
camera* client_camera()
{
	return get_set_camera(false);
}

} // namespace

void multi_sexp_set_camera_position()
{
	camera* cam = client_camera();
	Assertion(cam != nullptr, "cam != nullptr");
	// Coordinates the packet does not supply stay zero.
	vec3d pos = vmd_zero_vector;
	packet().get_float(pos.xyz.x);
	packet().get_float(pos.xyz.y);
	packet().get_float(pos.xyz.z);
	move_times t;
	get_times(t);
	// Tested only after all values are read, so the packet is used up to the same point with or
	// without a camera.
	if (cam != nullptr) {
		cam->set_position(&pos, t.total, t.accel, t.decel, 0.0f);
	}
}

void multi_sexp_set_camera_rotation()
{
	camera* cam = client_camera();
	angles a{};
	packet().get_float(a.b);
	packet().get_float(a.h);
	packet().get_float(a.p);
	move_times t;
	get_times(t);
	if (cam != nullptr) {
		cam->set_rotation(&a, t.total, t.accel, t.decel);
	}
}

void multi_sexp_set_camera_facing()
{
	camera* cam = client_camera();
	vec3d target = vmd_zero_vector;
	packet().get_float(target.xyz.x);
	packet().get_float(target.xyz.y);
	packet().get_float(target.xyz.z);
	move_times t;
	get_times(t);
	// The values are read first and judged afterwards; a refused target leaves the camera's facing
	// as it was.
	if (!replayed_target_ok(target)) {
		Warning(LOCATION, "Received an invalid camera target in multi_sexp_set_camera_facing(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	if (cam != nullptr) {
		cam->set_rotation_facing(&target, t.total, t.accel, t.decel);
	}
}

void multi_sexp_set_camera_facing_object()
{
	camera* cam = client_camera();
	vec3d target = vmd_zero_vector;
	packet().get_vec3d(target);
	move_times t;
	get_times(t);
	if (!replayed_target_ok(target)) {
		Warning(LOCATION,
		        "Received an invalid camera target in multi_sexp_set_camera_facing_object(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	if (cam != nullptr) {
		cam->set_rotation_facing(&target, t.total, t.accel, t.decel);
	}
}

void multi_sexp_set_camera_fov()
{
	camera* cam = client_camera();
	// The default view's angle stands in when the packet holds no value.
	float radians = g3_get_hfov(VIEWER_ZOOM_DEFAULT);
	packet().get_float(radians);
	move_times t;
	get_times(t);
	if (cam != nullptr) {
		cam->set_fov(radians, t.total, t.accel, t.decel);
	}
}

void multi_sexp_set_camera_target()
{
	camera* cam = client_camera();
	// These starting values, no object and submodel -1, are also what camera_objsub gives when
	// nothing matches.
	object* objp = nullptr;
	int submodel = -1;
	packet().get_object(objp);
	packet().get_int(submodel);
	if (cam != nullptr) {
		cam->set_object_target(objp, submodel);
	}
}

void multi_sexp_reset_camera()
{
	bool reset_data = false;
	packet().get_bool(reset_data);
	reset_camera(reset_data);
}

void multi_sexp_set_fov()
{
	float degrees = 0.0f;
	// Written as a negated range so that NaN, which fails both comparisons, is refused too. A
	// missing value is refused as well, and the old override stays.
	if (!packet().get_float(degrees) || !(degrees > -360.0f && degrees < 360.0f)) {
		Warning(LOCATION, "Received an invalid field of view in multi_sexp_set_fov(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	ensure_main_camera();
	// The packet carries degrees, so the conversion op_set_fov made for itself is repeated here.
	Sexp_fov = degrees * Radians_per_degree;
}

void multi_sexp_reset_fov()
{
	if (Main_camera.isValid()) {
		Sexp_fov = 0.0f;
	}
}

void multi_sexp_set_camera_shudder()
{
	int time = 0;
	float intensity = 0.0f;
	// Time and intensity must both be there; the two flags after them fall back to false.
	if (!packet().get_int(time) || !packet().get_float(intensity)) {
		packet().discard_remaining_callback_data();
		return;
	}
	bool perpetual = false, everywhere = false;
	packet().get_bool(perpetual);
	packet().get_bool(everywhere);
	game_shudder_apply(time, intensity, perpetual, everywhere);
}
