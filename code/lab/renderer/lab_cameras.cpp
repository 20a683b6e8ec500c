/*
 * Keeps an orbiting view of the lab's current object and a clickable cube in the screen corner
 * that turns it. Two angles, a distance and a pan offset hold the view; input, snaps and resets
 * change them, and updateCamera turns them into a camera position and facing. The axes from
 * orbit_view_basis serve both the camera and the cube, so the cube shows the sides the camera
 * faces. Drawing and click tests rebuild the cube and labels from the same helpers, which keeps
 * what is drawn and what reacts in step.
 */
#include "lab/renderer/lab_cameras.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "io/mouse.h"
#include "lab/manager/lab_manager.h"
#include "object/object.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

namespace {

constexpr double Min_distance = 1.0;
constexpr double Max_distance = 10000000.0;
// Holds phi this many radians off the poles, where the view line would run parallel to the
// vertical axis.
constexpr float Phi_margin = 0.01f;
constexpr float Fit_factor = 1.6f;
constexpr int Widget_size = 120;
constexpr int Label_margin = 6;

struct face_def {
	SnapDirection dir;
	vec3d corners[4];
};

// Corners lie on a cube reaching from -1 to 1 and run around the face, so that joining corner i to
// (i + 1) % 4 traces its outline. The order of the entries also settles ties in
// pick_direction_for_axis and in the depth sort.
const face_def Faces[6] = {
    {SnapDirection::Front, {{{{-1, 1, 1}}}, {{{1, 1, 1}}}, {{{1, -1, 1}}}, {{{-1, -1, 1}}}}},
    {SnapDirection::Back, {{{{1, 1, -1}}}, {{{-1, 1, -1}}}, {{{-1, -1, -1}}}, {{{1, -1, -1}}}}},
    {SnapDirection::Top, {{{{-1, 1, -1}}}, {{{1, 1, -1}}}, {{{1, 1, 1}}}, {{{-1, 1, 1}}}}},
    {SnapDirection::Bottom, {{{{-1, -1, 1}}}, {{{1, -1, 1}}}, {{{1, -1, -1}}}, {{{-1, -1, -1}}}}},
    {SnapDirection::Left, {{{{-1, 1, -1}}}, {{{-1, 1, 1}}}, {{{-1, -1, 1}}}, {{{-1, -1, -1}}}}},
    {SnapDirection::Right, {{{{1, 1, 1}}}, {{{1, 1, -1}}}, {{{1, -1, -1}}}, {{{1, -1, 1}}}}},
};

vec3d make(float x, float y, float z)
{
	vec3d v;
	v.xyz.x = x;
	v.xyz.y = y;
	v.xyz.z = z;
	return v;
}

vec3d cross(const vec3d& a, const vec3d& b)
{
	vec3d out;
	vm_vec_cross(&out, &a, &b);
	return out;
}

vec3d normalized(vec3d v)
{
	vm_vec_normalize_safe(&v);
	return v;
}

// Returns the direction not yet excluded whose normal has the largest dot product with the axis.
// On a tie the earlier entry in Faces wins, and Front comes back if all six are excluded.
SnapDirection pick_direction_for_axis(const vec3d& axis, const std::vector<SnapDirection>& excluded)
{
	SnapDirection best = SnapDirection::Front;
	float best_dot = -1e30f;
	bool found = false;
	for (const face_def& f : Faces) {
		if (std::find(excluded.begin(), excluded.end(), f.dir) != excluded.end()) {
			continue;
		}
		const vec3d n = snap_direction_normal(f.dir);
		const float d = vm_vec_dot(&n, &axis);
		if (!found || d > best_dot) {
			best = f.dir;
			best_dot = d;
			found = true;
		}
	}
	return best;
}

// The right and bottom edges are outside: x = 10 with w = 5 covers pixels 10 to 14.
bool in_box(int x, int y, int w, int h, int px, int py)
{
	return px >= x && px < x + w && py >= y && py < y + h;
}

void text_size(const char* text, int& w, int& h)
{
	w = 0;
	h = 0;
	gr_get_string_size(&w, &h, text, 1.0f);
}

} // namespace

const char* snap_direction_label(SnapDirection dir)
{
	switch (dir) {
	case SnapDirection::Front:
		return "Front";
	case SnapDirection::Back:
		return "Back";
	case SnapDirection::Top:
		return "Top";
	case SnapDirection::Bottom:
		return "Bottom";
	case SnapDirection::Left:
		return "Left";
	case SnapDirection::Right:
		return "Right";
	}
	return "";
}

// These are world axes. The object's own orientation plays no part, so turning the model does not
// move Front away from +z.
vec3d snap_direction_normal(SnapDirection dir)
{
	switch (dir) {
	case SnapDirection::Front:
		return make(0, 0, 1);
	case SnapDirection::Back:
		return make(0, 0, -1);
	case SnapDirection::Top:
		return make(0, 1, 0);
	case SnapDirection::Bottom:
		return make(0, -1, 0);
	case SnapDirection::Left:
		return make(-1, 0, 0);
	case SnapDirection::Right:
		return make(1, 0, 0);
	}
	return vmd_zero_vector;
}

// Phi is measured down from +y and theta runs around y from +x towards +z. With both at a quarter
// turn, d is about (0, 0, 1), which is the Front normal.
OrbitViewBasis orbit_view_basis(float phi, float theta)
{
	OrbitViewBasis b;
	b.d = normalized(make(sinf(phi) * cosf(theta), cosf(phi), sinf(phi) * sinf(theta)));
	b.f = make(-b.d.xyz.x, -b.d.xyz.y, -b.d.xyz.z);
	b.r = cross(make(0, 1, 0), b.f);
	// The squared length here is sin(phi) squared. At the 0.01 margin that is about 0.0001, well
	// above the limit, so the x axis steps in only for angles closer to a pole, where the cross
	// product is too short to normalize.
	if (vm_vec_mag_squared(&b.r) <= 1e-6f) {
		b.r = cross(make(1, 0, 0), b.f);
	}
	b.r = normalized(b.r);
	b.u = normalized(cross(b.f, b.r));
	return b;
}

std::vector<WidgetFaceProjection> build_widget_faces(const OrbitViewBasis& basis, int center_x, int center_y, int half)
{
	const vec3d v = basis.d;
	std::vector<WidgetFaceProjection> faces;
	for (const face_def& def : Faces) {
		WidgetFaceProjection p{};
		p.direction = def.dir;
		p.label = snap_direction_label(def.dir);
		p.center_world = snap_direction_normal(def.dir);
		p.normal_world = p.center_world;
		// A face is seen when its normal leans towards the camera. At the default angles d is
		// about (-0.59, 0.32, 0.74), so Front, Left and Top are visible, and the sort below puts
		// Front last as the nearest.
		p.visible = vm_vec_dot(&p.normal_world, &v) > 0.0f;
		const auto project = [&](const vec3d& w, int& sx, int& sy) {
			sx = center_x + static_cast<int>(vm_vec_dot(&w, &basis.r) * static_cast<float>(half));
			// Screen y grows downwards, hence the minus sign.
			sy = center_y - static_cast<int>(vm_vec_dot(&w, &basis.u) * static_cast<float>(half));
		};
		project(p.center_world, p.center_screen_x, p.center_screen_y);
		p.center_depth = vm_vec_dot(&p.center_world, &v);
		for (int i = 0; i < 4; ++i) {
			p.corners_world[i] = def.corners[i];
			project(def.corners[i], p.corners_screen_x[i], p.corners_screen_y[i]);
		}
		faces.push_back(p);
	}
	std::stable_sort(faces.begin(), faces.end(), [](const WidgetFaceProjection& a, const WidgetFaceProjection& b) {
		return a.center_depth < b.center_depth;
	});
	return faces;
}

// Names the four sides around the one being faced. At the default angles Top lands above and
// Bottom below, while Left lands on the right of the screen, because the model is seen from its
// front.
std::vector<AdjacentLabel> build_adjacent_labels(const OrbitViewBasis& basis, const WidgetLayout& layout)
{
	const vec3d v = basis.d;
	const auto neg = [](const vec3d& a) { return make(-a.xyz.x, -a.xyz.y, -a.xyz.z); };
	std::vector<SnapDirection> used;
	const auto pick = [&](const vec3d& axis) {
		const SnapDirection d = pick_direction_for_axis(axis, used);
		used.push_back(d);
		return d;
	};
	// The facing side and its opposite are taken first, so neither can end up as a label. Since
	// each pick is excluded from the later ones, the six picks use up the six directions without a
	// repeat.
	pick(v);
	pick(neg(v));
	const SnapDirection up = pick(basis.u);
	const SnapDirection down = pick(neg(basis.u));
	const SnapDirection right = pick(basis.r);
	const SnapDirection left = pick(neg(basis.r));

	const auto label = [&](SnapDirection dir) {
		AdjacentLabel l{};
		l.direction = dir;
		l.label = snap_direction_label(dir);
		int tw, th;
		text_size(l.label, tw, th);
		// The extra 10 and 4 pixels are the padding that renderOverlay splits by drawing the text
		// at x + 5 and y + 2.
		l.w = tw + 10;
		l.h = th + 4;
		return l;
	};
	std::vector<AdjacentLabel> labels;
	AdjacentLabel above = label(up);
	above.x = layout.center_x - above.w / 2;
	above.y = layout.center_y - layout.cube_half - Label_margin - above.h;
	labels.push_back(above);
	AdjacentLabel below = label(down);
	below.x = layout.center_x - below.w / 2;
	below.y = layout.center_y + layout.cube_half + Label_margin;
	labels.push_back(below);
	AdjacentLabel l = label(left);
	l.x = layout.center_x - layout.cube_half - Label_margin - l.w;
	l.y = layout.center_y - l.h / 2;
	labels.push_back(l);
	AdjacentLabel r = label(right);
	r.x = layout.center_x + layout.cube_half + Label_margin;
	r.y = layout.center_y - r.h / 2;
	labels.push_back(r);
	return labels;
}

// Checks that the point lies on the same side of the four edges. The signs are compared only with
// one another, so either winding works, and a zero is skipped, so a point on an edge counts as
// inside. For a square from 0 to 10, the point (15, 5) gives 50 for the top edge and -50 for the
// right one and is rejected.
bool widget_point_in_quad(const WidgetFaceProjection& face, int px, int py)
{
	int sign = 0;
	for (int i = 0; i < 4; ++i) {
		const int j = (i + 1) % 4;
		const long ex = face.corners_screen_x[j] - face.corners_screen_x[i];
		const long ey = face.corners_screen_y[j] - face.corners_screen_y[i];
		const long c = ex * (py - face.corners_screen_y[i]) - ey * (px - face.corners_screen_x[i]);
		if (c == 0) {
			continue;
		}
		const int s = c > 0 ? 1 : -1;
		if (sign != 0 && s != sign) {
			return false;
		}
		sign = s;
	}
	return true;
}

LabCamera::~LabCamera()
{
	// The base class frees the camera that the derived constructor created, so a derived class
	// must not delete it too.
	cam_delete(VT_camera);
}

OrbitCamera::OrbitCamera()
{
	VT_camera = cam_create("Lab orbit camera");
}

std::string OrbitCamera::getUsageInfo()
{
	return "Hold LMB to rotate the model. Hold RMB to rotate the camera. Hold Shift + RMB to pan on X/Y. Use mouse "
	       "wheel to zoom in/out.";
}

std::string OrbitCamera::getOnFrameInfo()
{
	char text[256];
	snprintf(text, sizeof(text), "Phi: %f Theta: %f Distance: %f Pan: (%f, %f, %f)", phi, theta, distance,
	         pan_offset.xyz.x, pan_offset.xyz.y, pan_offset.xyz.z);
	return text;
}

void OrbitCamera::handleInput(int dx, int dy, int dz, bool, bool lmbPressed, bool rmbDown, int modifierKeys,
                              int mouseX, int mouseY)
{
	const LabManager* lab = lab_manager_if_alive();
	const bool widget = lab == nullptr || lab->Renderer->getShowOrientationWidget();
	// A click taken by the widget ends the call here, so the same input cannot also turn or zoom
	// the view that was just snapped.
	if (widget && lmbPressed && handleOrientationWidgetClick(mouseX, mouseY)) {
		return;
	}
	if (dx == 0 && dy == 0 && dz == 0) {
		return;
	}
	// Zoom works by ratio, one factor per wheel step: from 100, two steps in give 81. One step in
	// and one out give 99, as 0.9 and 1.1 are not inverses.
	for (int i = 0; i < dz; ++i) {
		distance *= 0.9;
	}
	for (int i = 0; i < -dz; ++i) {
		distance *= 1.1;
	}
	distance = std::clamp(distance, Min_distance, Max_distance);

	if (rmbDown) {
		if (modifierKeys & KEY_SHIFTED) {
			const OrbitViewBasis b = orbit_view_basis(phi, theta);
			// Panning scales with distance so that a drag covers a similar part of the view near
			// or far. At distance 100 a 10 pixel drag shifts the target by 2 units.
			const float k = static_cast<float>(distance / 500.0);
			vm_vec_scale_add2(&pan_offset, &b.r, -static_cast<float>(dx) * k);
			vm_vec_scale_add2(&pan_offset, &b.u, static_cast<float>(dy) * k);
		} else {
			theta -= static_cast<float>(dx) / 100.0f;
			phi -= static_cast<float>(dy) / 100.0f;
			phi = std::clamp(phi, Phi_margin, PI - Phi_margin);
		}
	}
	updateCamera();
}

// Must run again after the object moves, because the target is read from the object's position at
// the time of the call.
void OrbitCamera::updateCamera()
{
	vec3d target = vmd_zero_vector;
	const LabManager* lab = lab_manager_if_alive();
	if (lab != nullptr && lab->CurrentObject >= 0) {
		const object& obj = Objects[lab->CurrentObject];
		target = obj.pos;
		if (obj.type == OBJ_WEAPON) {
			const weapon_info& wip = Weapon_info[Weapons[obj.instance].weapon_info_index];
			if (wip.render_type == WRT_LASER) {
				vec3d fvec = obj.orient.vec.fvec;
				vm_vec_normalize_safe(&fvec);
				// A laser is aimed at half its length ahead of its position, so one 40 units long
				// is viewed around the point 20 units forward.
				vm_vec_scale_add2(&target, &fvec, wip.laser_length * 0.5f);
			}
		}
	}
	vm_vec_add2(&target, &pan_offset);
	const OrbitViewBasis b = orbit_view_basis(phi, theta);
	vec3d position;
	vm_vec_scale_add(&position, &target, &b.d, static_cast<float>(distance));

	camera* cam = VT_camera.getCamera();
	if (cam == nullptr) {
		return;
	}
	cam->set_position(&position);
	// Fit distances are not clamped, so an object of zero size can put the camera on its target,
	// which leaves no direction to face.
	if (!vm_vec_same(&position, &target)) {
		cam->set_rotation_facing(&target);
	}
}

// Lasers are sized by length and beams by muzzle radius; other objects, and beams without a valid
// weapon index, use the object's radius. A radius of 50 gives a distance of 80.
float OrbitCamera::getObjectFitDistance() const
{
	const LabManager* lab = lab_manager_if_alive();
	if (lab == nullptr || lab->CurrentObject < 0) {
		return DEFAULT_DISTANCE;
	}
	const object& obj = Objects[lab->CurrentObject];
	if (obj.type == OBJ_BEAM) {
		const int wi = Beams[obj.instance].weapon_info_index;
		if (wi >= 0) {
			return Fit_factor * Weapon_info[wi].b_info.beam_muzzle_radius;
		}
	} else if (obj.type == OBJ_WEAPON) {
		const int wi = Weapons[obj.instance].weapon_info_index;
		if (wi >= 0 && Weapon_info[wi].render_type == WRT_LASER) {
			return Fit_factor * Weapon_info[wi].laser_length;
		}
	}
	return Fit_factor * obj.radius;
}

void OrbitCamera::displayedObjectChanged()
{
	pan_offset = vmd_zero_vector;
	distance = getObjectFitDistance();
	updateCamera();
}

void OrbitCamera::resetView()
{
	phi = DEFAULT_PHI;
	theta = DEFAULT_THETA;
	distance = DEFAULT_DISTANCE;
	pan_offset = vmd_zero_vector;
	// The angles must be set before this call, since it places the camera from them.
	displayedObjectChanged();
}

void OrbitCamera::snapToDirection(SnapDirection dir)
{
	pan_offset = vmd_zero_vector;
	distance = getObjectFitDistance();
	switch (dir) {
	case SnapDirection::Front:
		phi = PI_2;
		theta = PI_2;
		break;
	case SnapDirection::Back:
		phi = PI_2;
		theta = -PI_2;
		break;
	// Top and Bottom leave theta alone, so the view keeps its heading while it tips over; the side
	// views set both angles.
	case SnapDirection::Top:
		phi = Phi_margin;
		break;
	case SnapDirection::Bottom:
		phi = PI - Phi_margin;
		break;
	case SnapDirection::Left:
		phi = PI_2;
		theta = PI;
		break;
	case SnapDirection::Right:
		phi = PI_2;
		theta = 0.0f;
		break;
	}
	updateCamera();
}

WidgetLayout OrbitCamera::getWidgetLayout() const
{
	WidgetLayout l;
	l.size = Widget_size;
	// Anchors the panel to the top right of the centre area. With no offset and a width of 1920,
	// left is 1786 and the centre is (1846, 74).
	l.left = gr_screen.center_offset_x + gr_screen.center_w - Widget_size - WIDGET_MARGIN;
	l.top = gr_screen.center_offset_y + WIDGET_MARGIN;
	l.center_x = l.left + Widget_size / 2;
	l.center_y = l.top + Widget_size / 2;
	l.cube_half = WIDGET_CUBE_HALF_SIZE;
	return l;
}

bool OrbitCamera::handleOrientationWidgetClick(int mouseX, int mouseY)
{
	const WidgetLayout layout = getWidgetLayout();
	const OrbitViewBasis basis = orbit_view_basis(phi, theta);
	const auto faces = build_widget_faces(basis, layout.center_x, layout.center_y, layout.cube_half);
	// The faces come sorted far to near, so walking backwards gives a shared edge to the nearer
	// face.
	for (auto it = faces.rbegin(); it != faces.rend(); ++it) {
		if (it->visible && widget_point_in_quad(*it, mouseX, mouseY)) {
			snapToDirection(it->direction);
			return true;
		}
	}
	for (const AdjacentLabel& l : build_adjacent_labels(basis, layout)) {
		if (in_box(l.x, l.y, l.w, l.h, mouseX, mouseY)) {
			snapToDirection(l.direction);
			return true;
		}
	}
	return false;
}

// Unlike the click handler, this counts the whole panel, including the empty space around the
// cube. The labels need their own test because they start 36 pixels from the centre and stick out
// of the panel once wider than 24.
bool OrbitCamera::isOverlayHit(int x, int y)
{
	const WidgetLayout layout = getWidgetLayout();
	if (in_box(layout.left, layout.top, layout.size, layout.size, x, y)) {
		return true;
	}
	for (const AdjacentLabel& l : build_adjacent_labels(orbit_view_basis(phi, theta), layout)) {
		if (in_box(l.x, l.y, l.w, l.h, x, y)) {
			return true;
		}
	}
	return false;
}

void OrbitCamera::renderOverlay()
{
	const WidgetLayout layout = getWidgetLayout();
	const OrbitViewBasis basis = orbit_view_basis(phi, theta);
	int mx = 0, my = 0;
	mouse_get_pos(&mx, &my);

	color c;
	gr_init_alphacolor(&c, 24, 24, 24, 96);
	gr_set_color_fast(&c);
	gr_rect(layout.left, layout.top, layout.size, layout.size, GR_RESIZE_NONE);

	for (const WidgetFaceProjection& face : build_widget_faces(basis, layout.center_x, layout.center_y, layout.cube_half)) {
		if (!face.visible) {
			continue;
		}
		// Uses the same test as a click, so the highlighted face is one that a click there can
		// select.
		const bool hovered = widget_point_in_quad(face, mx, my);
		color outline;
		if (hovered) {
			gr_init_alphacolor(&outline, 255, 255, 255, 255);
		} else {
			gr_init_alphacolor(&outline, 210, 210, 210, 170);
		}
		gr_set_color_fast(&outline);
		for (int i = 0; i < 4; ++i) {
			const int j = (i + 1) % 4;
			gr_line(face.corners_screen_x[i], face.corners_screen_y[i], face.corners_screen_x[j],
			        face.corners_screen_y[j], GR_RESIZE_NONE);
		}
		int tw, th;
		text_size(face.label, tw, th);
		gr_set_color_fast(hovered ? &Color_white : &Color_grey);
		gr_string(face.center_screen_x - tw / 2, face.center_screen_y - th / 2, face.label, GR_RESIZE_NONE);
	}

	for (const AdjacentLabel& l : build_adjacent_labels(basis, layout)) {
		const bool hovered = in_box(l.x, l.y, l.w, l.h, mx, my);
		color fill;
		gr_init_alphacolor(&fill, 24, 24, 24, hovered ? 180 : 120);
		gr_set_color_fast(&fill);
		gr_rect(l.x, l.y, l.w, l.h, GR_RESIZE_NONE);
		gr_set_color_fast(hovered ? &Color_white : &Color_silver);
		gr_string(l.x + 5, l.y + 2, l.label, GR_RESIZE_NONE);
	}

	const char* title = "Camera orientation";
	int tw, th;
	text_size(title, tw, th);
	gr_set_color_fast(&Color_silver);
	gr_string(layout.center_x - tw / 2, layout.top + layout.size + 8, title, GR_RESIZE_NONE);
}
