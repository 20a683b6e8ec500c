/*
 * Builds lines, bitmaps, rods, lasers, spheres and ray bursts as small vertex arrays or backend
 * calls and hands them, mostly with a material, to the graphics core. World-space shapes go out
 * unrotated and leave the view transform to the renderer; screen-space ones are projected first
 * and drawn orthographically in pixels. Both kinds of vertex-record draw meet in submit(). Much of
 * the code reads the shared view state, so the view must be set beforehand, and several functions
 * assert an open frame. A flash_ball keeps its rays between calls: initialize fills in their
 * directions, then render emits one beam per ray.
 */
#include "render/3ddraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "bmpman/bmpman.h"
#include "math/floating.h"
#include "physics/physics.h"
#include "utils/Random.h"

namespace {

// Layouts over the 40-byte vertex record: the world position, or the screen position for
// orthographic draws, with texture coordinates and colour as asked.
vertex_layout vertex_record_layout(bool orthographic, bool textured, bool colored)
{
	vertex_layout layout;
	if (orthographic) {
		// POSITION2 reads just x and y of the screen position. The stride is the whole record in
		// every component, since the attributes are interleaved in one array.
		layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(vertex), offsetof(vertex, screen));
	} else {
		layout.add_vertex_component(vertex_format_data::POSITION3, sizeof(vertex), offsetof(vertex, world));
	}
	if (textured) {
		layout.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(vertex),
		                            offsetof(vertex, texture_position));
	}
	if (colored) {
		// COLOR4 starts at r and takes the four bytes r, g, b, a, so those fields must stay
		// adjacent and in that order in vertex.
		layout.add_vertex_component(vertex_format_data::COLOR4, sizeof(vertex), offsetof(vertex, r));
	}
	return layout;
}

// The layout and the byte count both assume verts is an array of whole vertex records; four
// vertices are 4 * 40 = 160 bytes. The orthographic flag has to select the layout and the draw
// call together, because the 2D call is given screen positions and the other one world positions.
void submit(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic, bool textured,
            bool colored)
{
	vertex_layout layout = vertex_record_layout(orthographic, textured, colored);
	const size_t size = static_cast<size_t>(n_verts) * sizeof(vertex);
	if (orthographic) {
		gr_render_primitives_2d_immediate(mat, prim, &layout, n_verts, verts, size);
	} else {
		gr_render_primitives_immediate(mat, prim, &layout, n_verts, verts, size);
	}
}

} // namespace

// This and the three variants below differ only in the attributes they ask submit() to describe.
// Texture coordinates or colours set in the records have no effect unless the matching variant is
// called.
void g3_render_primitives(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic)
{
	submit(mat, verts, n_verts, prim, orthographic, false, false);
}

void g3_render_primitives_textured(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic)
{
	submit(mat, verts, n_verts, prim, orthographic, true, false);
}

void g3_render_primitives_colored(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic)
{
	submit(mat, verts, n_verts, prim, orthographic, false, true);
}

void g3_render_primitives_colored_textured(material* mat, vertex* verts, int n_verts, primitive_type prim,
                                           bool orthographic)
{
	submit(mat, verts, n_verts, prim, orthographic, true, true);
}

// Width and height are half extents: the corners lie at plus and minus each, so width 3 gives a
// rectangle 6 units wide. A zero size returns before the pointers are checked.
void g3_render_rect_oriented(material* mat, vec3d* pos, matrix* ori, float width, float height)
{
	if (width == 0.0f || height == 0.0f) {
		return;
	}
	Assertion(pos != nullptr, "pos != NULL");
	Assertion(ori != nullptr, "ori != NULL");
	const float corners[4][4] = {
	    {width, height, 1.0f, 0.0f}, {-width, height, 0.0f, 0.0f}, {-width, -height, 0.0f, 1.0f},
	    {width, -height, 1.0f, 1.0f}};
	vertex v[4];
	for (int i = 0; i < 4; ++i) {
		const vec3d local = vm_vec_new(corners[i][0], corners[i][1], 0.0f);
		vec3d world;
		// The corner is laid out in the rectangle's own plane, turned into world axes by ori and
		// only then moved to pos; adding pos first would swing the rectangle around the world
		// origin.
		vm_vec_unrotate(&world, &local, ori);
		world += *pos;
		g3_transfer_vertex(&v[i], &world);
		v[i].texture_position.u = corners[i][2];
		v[i].texture_position.v = corners[i][3];
	}
	g3_render_primitives_textured(mat, v, 4, PRIM_TYPE_TRIFAN, false);
}

void g3_render_line_3d(color* clr, bool depth_testing, const vec3d* start, const vec3d* end)
{
	material mat;
	mat.set_depth_mode(depth_testing ? ZBUFFER_TYPE_READ : ZBUFFER_TYPE_NONE);
	mat.set_color(*clr);
	mat.set_cull_mode(false);
	// Blending is switched on only for colours marked as alpha colours; others are drawn opaque.
	mat.set_blend_mode(clr->is_alphacolor ? ALPHA_BLEND_ALPHA_BLEND_ALPHA : ALPHA_BLEND_NONE);
	const vec3d line[2] = {*start, *end};
	// The two points are bare vec3d values, not vertex records, so this needs its own tightly
	// packed layout and cannot go through submit(). The colour comes from the material.
	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION3, sizeof(vec3d), 0);
	gr_render_primitives_immediate(&mat, PRIM_TYPE_LINES, &layout, 2, line, sizeof(line));
}

void g3_render_line_3d(bool depth_testing, const vec3d* start, const vec3d* end)
{
	g3_render_line_3d(&gr_screen.current_color, depth_testing, start, end);
}

void g3_draw_htl_line(const vec3d* start, const vec3d* end)
{
	g3_render_line_3d(true, start, end);
}

// Takes any point v on the surface and tests whether its normal leans towards the eye. The
// comparison is strict, so a surface seen exactly edge-on counts as facing away.
int g3_check_normal_facing(const vec3d* v, const vec3d* norm)
{
	Assertion(G3_count == 1, "A facing test outside a 3D frame");
	const vec3d to_eye = View_position - *v;
	return vm_vec_dot(&to_eye, norm) > 0.0f ? 1 : 0;
}

// Expects pnt to be rotated into view space already, since world.z is used as the depth; it is
// projected in place here.
void g3_draw_sphere(vertex* pnt, float rad)
{
	Assertion(G3_count == 1, "A sphere is drawn outside a 3D frame");
	if (pnt->codes & CLIP_BEHIND) {
		return;
	}
	g3_project_vertex(pnt);
	if (pnt->flags & PF_PROJECT_INVALID) {
		return;
	}
	// The trailing factor of 2 turns the projected radius into the size passed to gr_circle:
	// radius 1 at depth 16 with Canv_w2 = 512 and a scale of 1 gives 1 * 512 / 16 * 2 = 64 pixels.
	const auto d = static_cast<int>(rad * Matrix_scale.xyz.x * Canv_w2 / pnt->world.xyz.z * 2.0f);
	gr_circle(static_cast<int>(pnt->screen.x), static_cast<int>(pnt->screen.y), d, GR_RESIZE_NONE);
}

void g3_draw_sphere_ez(const vec3d* pnt, float rad)
{
	Assertion(G3_count == 1, "A sphere is drawn outside a 3D frame");
	vertex pt;
	// A centre with any clip code is dropped, which is stricter than g3_draw_sphere: a sphere
	// centred off screen is not drawn even if its edge would reach into view.
	if (g3_rotate_vertex(&pt, pnt) != 0) {
		return;
	}
	g3_draw_sphere(&pt, rad);
}

// phi counts half turns away from the +x axis and theta full turns around it, so the result has
// length rho. With phi = 0.5 and theta = 0.25 both angles are a quarter turn and the point is
// about (0, rho, 0); with phi = 0 it is (rho, 0, 0) whatever theta is.
void stars_project_2d_onto_sphere(vec3d* pnt, float rho, float phi, float theta)
{
	const float a = 3.1415927f * phi;
	const float b = 6.2831855f * theta;
	pnt->xyz.x = rho * std::cos(a);
	pnt->xyz.y = rho * std::sin(a) * std::sin(b);
	pnt->xyz.z = rho * std::sin(a) * std::cos(b);
}

namespace {

constexpr float SQRT2 = 1.4142135f;
constexpr float TWO_PI = 6.2831855f;

vec3d normalized(const vec3d& v)
{
	vec3d out = v;
	vm_vec_normalize(&out);
	return out;
}

vec3d normalized_safe(const vec3d& v)
{
	vec3d out = v;
	vm_vec_normalize_safe(&out);
	return out;
}

vec3d scaled_sum(const vec3d& p, const vec3d& a, float sa, const vec3d& b, float sb)
{
	return vm_vec_new(p.xyz.x + a.xyz.x * sa + b.xyz.x * sb, p.xyz.y + a.xyz.y * sa + b.xyz.y * sb,
	                  p.xyz.z + a.xyz.z * sa + b.xyz.z * sb);
}

// Makes a bank angle relative to the viewer's own bank. One turn at most is added or removed, so
// the difference must lie within a turn of the range: angle 1 with bank 2 gives -1, which becomes
// about 5.28.
float wrap_bank(float angle)
{
	angle -= Physics_viewer_bank;
	if (angle < 0.0f) {
		angle += TWO_PI;
	} else if (angle > TWO_PI) {
		angle -= TWO_PI;
	}
	return angle;
}

// The world size of a bitmap drawn with radius rad: the longer side is scaled by the aspect.
void bitmap_world_size(int bitmap, float rad, float* width, float* height)
{
	int bw = 0, bh = 0;
	bm_get_info(bitmap, &bw, &bh);
	*width = *height = 2.0f * rad;
	// The shorter side stays at 2 * rad. A 64 by 128 bitmap with rad 5 becomes 10 wide and 20
	// high. The tests for a positive size avoid dividing by zero when the bitmap reports no
	// dimensions, which leaves a square.
	if (bw < bh && bw > 0) {
		*height = 2.0f * rad * static_cast<float>(bh) / static_cast<float>(bw);
	} else if (bh < bw && bh > 0) {
		*width = 2.0f * rad * static_cast<float>(bw) / static_cast<float>(bh);
	}
}

// Draws nothing if the backend has installed no sphere function; callers still undo whatever
// matrices they pushed.
void backend_sphere(material* mat, float radius)
{
	if (gr_screen.gf_sphere) {
		gr_screen.gf_sphere(mat, radius);
	}
}

} // namespace

void g3_render_rect_oriented(material* mat, vec3d* pos, vec3d* norm, float width, float height)
{
	Assertion(norm != nullptr && vm_vec_is_normalized(norm), "input vector must be normalized!");
	matrix ori;
	// No up or right vector is given, so the normal fixes only the plane; the roll of the
	// rectangle around it is left to the matrix routine.
	vm_vector_2_matrix_norm(&ori, norm, nullptr, nullptr);
	g3_render_rect_oriented(mat, pos, &ori, width, height);
}

// Here pnt->world must be a world-space position, not a rotated one: the eye direction is taken
// from View_position and the corners are transferred unrotated.
void g3_render_rect_screen_aligned(material* mat, vertex* pnt, int orient, float rad, float depth)
{
	// s is the half side of the square, so each corner is 2 * rad from the centre; for rad 1 the
	// half side is about 1.414.
	const float s = rad * SQRT2;
	vec3d p = pnt->world;
	const vec3d eye = normalized(View_position - p);
	// The rows of View_matrix carry Matrix_scale, so they are normalised before being used as
	// axes; otherwise the field of view would stretch the square.
	const vec3d u = normalized(View_matrix.vec.uvec);
	const vec3d r = normalized(View_matrix.vec.rvec);
	// Slides the centre towards the eye by depth units; a negative depth pushes it away.
	p = scaled_sum(p, eye, depth, eye, 0.0f);
	const vec3d a = scaled_sum(p, r, s, u, s);
	const vec3d b = scaled_sum(p, r, -s, u, -s);
	const vec3d k = scaled_sum(p, r, -s, u, s);
	const vec3d d = scaled_sum(p, r, s, u, -s);
	const vec3d* corners[4] = {&d, &b, &k, &a};
	float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	vertex v[4];
	for (int i = 0; i < 4; ++i) {
		// Bit 0 of orient mirrors the bitmap horizontally and bit 1 vertically, so 3 does both.
		if (orient & 1) {
			uv[i][0] = 1.0f - uv[i][0];
		}
		if (orient & 2) {
			uv[i][1] = 1.0f - uv[i][1];
		}
		g3_transfer_vertex(&v[i], corners[i]);
		v[i].texture_position.u = uv[i][0];
		v[i].texture_position.v = uv[i][1];
	}
	g3_render_primitives_textured(mat, v, 4, PRIM_TYPE_TRIFAN, false);
}

void g3_render_rect_screen_aligned_rotated(material* mat, vertex* pnt, float angle, float rad)
{
	const float s = rad * SQRT2;
	const vec3d& p = pnt->world;
	vec3d rotated;
	// Turns the view's up vector around the forward axis by the bank left after wrap_bank. The
	// line passes through the origin because a direction is rotated, not a position. The right
	// axis is then rebuilt from forward and the turned up vector, keeping the square facing the
	// view.
	vm_rot_point_around_line(&rotated, &View_matrix.vec.uvec, wrap_bank(angle), &vmd_zero_vector,
	                         &View_matrix.vec.fvec);
	const vec3d u = normalized(rotated);
	vec3d r;
	vm_vec_cross(&r, &View_matrix.vec.fvec, &u);
	r = normalized(r);
	const vec3d corners[4] = {scaled_sum(p, r, s, u, -s), scaled_sum(p, r, -s, u, -s), scaled_sum(p, r, -s, u, s),
	                          scaled_sum(p, r, s, u, s)};
	const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	vertex v[4];
	for (int i = 0; i < 4; ++i) {
		g3_transfer_vertex(&v[i], &corners[i]);
		v[i].texture_position.u = uv[i][0];
		v[i].texture_position.v = uv[i][1];
	}
	g3_render_primitives_textured(mat, v, 4, PRIM_TYPE_TRIFAN, false);
}

// Unlike the world-space variants, this needs a vertex already rotated into view space, because
// its z is the depth. The vertex is projected here if it was not before, so its screen position
// and flags may change.
void g3_render_rect_screen_aligned_2d(material* mat, vertex* pnt, int orient, float rad, bool isFaraway)
{
	Assertion(G3_count == 1, "G3_count == 1");
	float width = 0.0f, height = 0.0f;
	bitmap_world_size(mat->get_texture_map(TM_BASE_TYPE), rad, &width, &height);
	if (pnt->codes & (CLIP_BEHIND | CLIP_USER)) {
		return;
	}
	if (!(pnt->flags & PF_PROJECT_DONE)) {
		g3_project_vertex(pnt);
	}
	if (pnt->flags & PF_PROJECT_INVALID) {
		return;
	}
	float w = width * static_cast<float>(gr_screen.clip_width) * 0.5f;
	float h = height * static_cast<float>(gr_screen.clip_height) * 0.5f;
	// A faraway point stands for a direction, so its size must not shrink with depth. For a near
	// one, width 2 on a clip width of 1000 gives 1000 pixels, and depth 10 reduces that to 100
	// before the scale is applied.
	if (!isFaraway) {
		w /= pnt->world.xyz.z;
		h /= pnt->world.xyz.z;
	}
	w *= Matrix_scale.xyz.x;
	h *= Matrix_scale.xyz.y;

	vertex va, vb;
	va.screen.x = pnt->screen.x - w / 2.0f;
	va.screen.y = pnt->screen.y - h / 2.0f;
	vb.screen.x = va.screen.x + w;
	vb.screen.y = va.screen.y + h;
	va.texture_position.u = (orient & 1) ? 1.0f : 0.0f;
	vb.texture_position.u = 1.0f - va.texture_position.u;
	va.texture_position.v = (orient & 2) ? 1.0f : 0.0f;
	vb.texture_position.v = 1.0f - va.texture_position.v;
	g3_render_rect_scaler(mat, &va, &vb);
}

// Draws the rectangle between va (top left) and vb (bottom right), cut to the clip area on the CPU
// with its texture coordinates adjusted to match. The inputs are copied to locals and stay
// unchanged.
void g3_render_rect_scaler(material* mat, vertex* va, vertex* vb)
{
	float xa = va->screen.x, ya = va->screen.y, xb = vb->screen.x, yb = vb->screen.y;
	float ua = va->texture_position.u, vva = va->texture_position.v;
	float ub = vb->texture_position.u, vvb = vb->texture_position.v;
	const auto left = static_cast<float>(gr_screen.clip_left);
	const auto right = static_cast<float>(gr_screen.clip_right);
	const auto top = static_cast<float>(gr_screen.clip_top);
	const auto bottom = static_cast<float>(gr_screen.clip_bottom);
	// Rejecting empty and inverted rectangles here also keeps the two divisions below from
	// dividing by zero.
	if (ya >= yb || xa >= xb || xb < left || xa > right || yb < top || ya > bottom) {
		return;
	}
	// Texture change per pixel, negative for a mirrored bitmap, which the cuts below handle the
	// same way. With xa = -10, xb = 90, left = 0 and u from 0 to 1, du is 0.01 and the cut edge
	// gets u = 0.1.
	const float du = (ub - ua) / (xb - xa);
	const float dv = (vvb - vva) / (yb - ya);
	if (xa < left) {
		ua += (left - xa) * du;
		xa = left;
	}
	if (xb > right) {
		ub -= (xb - right) * du;
		xb = right;
	}
	if (ya < top) {
		vva += (top - ya) * dv;
		ya = top;
	}
	if (yb > bottom) {
		vvb -= (yb - bottom) * dv;
		yb = bottom;
	}
	// After cutting, a rectangle whose edges truncate to the same pixel column or row is skipped.
	if (static_cast<int>(xa) >= static_cast<int>(xb) || static_cast<int>(ya) >= static_cast<int>(yb)) {
		return;
	}
	const float corners[4][4] = {{xa, ya, ua, vva}, {xb, ya, ub, vva}, {xb, yb, ub, vvb}, {xa, yb, ua, vvb}};
	vertex v[4];
	for (int i = 0; i < 4; ++i) {
		v[i].screen.x = corners[i][0];
		v[i].screen.y = corners[i][1];
		v[i].texture_position.u = corners[i][2];
		v[i].texture_position.v = corners[i][3];
		v[i].flags = PF_PROJECT_DONE;
	}
	g3_render_primitives_textured(mat, v, 4, PRIM_TYPE_TRIFAN, true);
}

// Returns 0 with all outputs set, or 1 when the point is behind the eye, beyond the user plane or
// cannot be projected; in that case the outputs are left untouched, so callers must test the
// result first. x and y are the top left corner in pixels, and size is the longer side of the
// bitmap itself, not of its projection.
int g3_get_bitmap_dims(int bitmap, vertex* pnt, float rad, int* x, int* y, int* w, int* h, int* size)
{
	Assertion(G3_count == 1, "G3_count == 1");
	float width = 0.0f, height = 0.0f;
	bitmap_world_size(bitmap, rad, &width, &height);
	if (pnt->codes & (CLIP_BEHIND | CLIP_USER)) {
		return 1;
	}
	if (!(pnt->flags & PF_PROJECT_DONE)) {
		g3_project_vertex(pnt);
	}
	if (pnt->flags & PF_PROJECT_INVALID) {
		return 1;
	}
	*w = static_cast<int>(width * Canv_w2 / pnt->world.xyz.z * Matrix_scale.xyz.x);
	*h = static_cast<int>(height * Canv_h2 / pnt->world.xyz.z * Matrix_scale.xyz.y);
	*x = static_cast<int>(pnt->screen.x - *w / 2.0);
	*y = static_cast<int>(pnt->screen.y - *h / 2.0);
	int bw = 0, bh = 0;
	bm_get_info(bitmap, &bw, &bh);
	*size = std::max(bw, bh);
	return 0;
}

// Builds a ribbon along the points that turns towards the eye: every point yields two vertices,
// one on each side, joined as a triangle strip.
void g3_render_rod(const color* clr, int num_points, const vec3d* pvecs, float width)
{
	Assertion(num_points >= 2, "num_points >= 2");
	Assertion((num_points * 2) <= MAX_ROD_VERTS, "(num_points * 2) <= MAX_ROD_VERTS");
	vertex pts[MAX_ROD_VERTS];
	int nv = 0;
	for (int i = 0; i < num_points; ++i) {
		const vec3d eye = normalized_safe(View_position - pvecs[i]);
		vec3d dir;
		// The ends use their single neighbouring segment; inner points use the line from the
		// previous to the next point, so the ribbon bends smoothly at a joint.
		if (i == 0) {
			dir = pvecs[1] - pvecs[0];
		} else if (i == num_points - 1) {
			dir = pvecs[i] - pvecs[i - 1];
		} else {
			dir = pvecs[i + 1] - pvecs[i - 1];
		}
		dir = normalized_safe(dir);
		vec3d r;
		// The side vector is perpendicular to both the rod and the line to the eye. It is not
		// normalised again, so its length is the sine of the angle between them: full width seen
		// from the side, thinning to nothing when seen end-on.
		vm_vec_cross(&r, &dir, &eye);
		// Each point writes two vertices, so at least two free slots are needed before going on.
		if (nv >= MAX_ROD_VERTS - 1) {
			Warning(LOCATION, "Hit high-water mark (%i) in g3_draw_rod()!!\n", nv);
			break;
		}
		for (const float side : {0.5f, -0.5f}) {
			const vec3d p = scaled_sum(pvecs[i], r, side * width, r, 0.0f);
			vertex& v = pts[nv++];
			v = vertex{};
			g3_transfer_vertex(&v, &p);
			v.r = clr->red;
			v.g = clr->green;
			v.b = clr->blue;
			v.a = clr->alpha;
		}
	}
	Assertion((nv >= 4) && !(nv % 2), "(nv >= 4) && !(nv %% 2)");
	material mat;
	mat.set_depth_mode(ZBUFFER_TYPE_READ);
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	g3_render_primitives_colored(&mat, pts, nv, PRIM_TYPE_TRISTRIP, false);
}

void g3_render_laser_2d(material* mat, vec3d* headp, float head_width, vec3d* tailp, float tail_width, float max_len)
{
	Assertion(G3_count == 1, "G3_count == 1");
	vertex head, tail;
	g3_rotate_vertex(&head, headp);
	g3_rotate_vertex(&tail, tailp);
	g3_project_vertex(&head);
	g3_project_vertex(&tail);
	if ((head.flags | tail.flags) & PF_PROJECT_INVALID) {
		return;
	}
	if (head.codes & tail.codes) {
		return;
	}
	const float headr = head_width * Matrix_scale.xyz.x * Canv_w2 * head.screen.w;
	float tailr = tail_width * Matrix_scale.xyz.x * Canv_w2 * tail.screen.w;
	float dx = head.screen.x - tail.screen.x;
	float dy = head.screen.y - tail.screen.y;
	float len = std::sqrt(dx * dx + dy * dy);
	// A max_len of 1 or less means no limit. Otherwise the tail is pulled towards the head and its
	// width interpolated to match: length 200 with a limit of 100 gives ratio 0.5, moving the tail
	// halfway and setting its width midway between the two.
	if (max_len > 1.0f && len > max_len) {
		const float ratio = max_len / len;
		tail.screen.x = head.screen.x - dx * ratio;
		tail.screen.y = head.screen.y - dy * ratio;
		tailr = headr + (tailr - headr) * ratio;
		dx = head.screen.x - tail.screen.x;
		dy = head.screen.y - tail.screen.y;
		len = std::sqrt(dx * dx + dy * dy);
	}
	// The quad is never shorter than its widest end, nor than one pixel, so a laser seen nearly
	// end-on stays a blob. With widths 4 and 2 and length 3, m is 4: the widths become min(5, 4) =
	// 4 and min(3, 4) = 3, and the length 4.
	const float m = std::max({headr, tailr, 1.0f});
	float h1 = headr, h2 = tailr, a = 0.0f;
	if (len < m) {
		h1 = std::min(headr + m - len, m);
		h2 = std::min(tailr + m - len, m);
		len = m;
		a = std::fabs(dx) > 0.01f ? std::atan2(dy, dx) : 0.0f;
	} else {
		a = std::atan2(dy, dx);
	}
	h1 = std::max(h1, 1.0f);
	h2 = std::max(h2, 1.0f);
	const float mx = (head.screen.x + tail.screen.x) / 2.0f;
	const float my = (head.screen.y + tail.screen.y) / 2.0f;
	const float c = std::cos(a), s = std::sin(a);
	const float local[4][4] = {{-len / 2, -h1 / 2, 0, 0}, {len / 2, -h2 / 2, 1, 0}, {len / 2, h2 / 2, 1, 1},
	                           {-len / 2, h1 / 2, 0, 1}};
	vertex v[4];
	for (int i = 0; i < 4; ++i) {
		v[i].screen.x = local[i][0] * c + local[i][1] * s + mx;
		v[i].screen.y = local[i][0] * s - local[i][1] * c + my;
		v[i].texture_position.u = local[i][2];
		v[i].texture_position.v = local[i][3];
		v[i].flags = PF_PROJECT_DONE;
	}
	g3_render_primitives_textured(mat, v, 4, PRIM_TYPE_TRIFAN, true);
}

void g3_render_sphere(color* clr, vec3d* position, float radius)
{
	// The scale is pushed inside the instance, so it applies around the sphere's centre; the two
	// must be undone in the reverse order below.
	g3_start_instance_matrix(position, &vmd_identity_matrix, true);
	const vec3d scale = vm_vec_new(radius, radius, radius);
	gr_push_scale_matrix(&scale);
	material mat;
	mat.set_blend_mode(ALPHA_BLEND_NONE);
	mat.set_depth_mode(ZBUFFER_TYPE_FULL);
	mat.set_color(*clr);
	mat.set_cull_mode(false);
	backend_sphere(&mat, radius);
	gr_pop_scale_matrix();
	g3_done_instance(true);
}

void g3_render_sphere(vec3d* position, float radius)
{
	g3_render_sphere(&gr_screen.current_color, position, radius);
}

// The caller chooses blending and depth mode here, and the radius goes to the backend without a
// scale matrix being pushed.
void g3_draw_htl_sphere(color* clr, const vec3d* position, float radius, gr_alpha_blend alpha_blend,
                        gr_zbuffer_type zbuffer_mode)
{
	g3_start_instance_matrix(position, &vmd_identity_matrix, true);
	material mat;
	mat.set_blend_mode(alpha_blend);
	mat.set_depth_mode(zbuffer_mode);
	mat.set_color(*clr);
	backend_sphere(&mat, radius);
	g3_done_instance(true);
}

void g3_draw_htl_sphere(color* clr, const vec3d* position, float radius)
{
	g3_draw_htl_sphere(clr, position, radius, ALPHA_BLEND_NONE, ZBUFFER_TYPE_FULL);
}

void g3_draw_htl_sphere(const vec3d* position, float radius)
{
	g3_draw_htl_sphere(&gr_screen.current_color, position, radius);
}

void g3_render_shield_icon(color* clr, coord2d coords[6], int resize_mode)
{
	gr_push_debug_group("Render shield icon");
	vertex v[6];
	// Only the second and fourth points of the strip carry the colour's alpha; the other four are
	// transparent, so the icon fades out towards them.
	const ubyte alphas[6] = {0, clr->alpha, 0, clr->alpha, 0, 0};
	for (int i = 0; i < 6; ++i) {
		int x = coords[i].x, y = coords[i].y;
		if (resize_mode != GR_RESIZE_NONE) {
			gr_resize_screen_pos(&x, &y, nullptr, nullptr, resize_mode);
		}
		v[i].screen.x = static_cast<float>(x);
		v[i].screen.y = static_cast<float>(y);
		v[i].screen.w = 0.1f;
		v[i].flags = PF_PROJECT_DONE;
		v[i].r = clr->red;
		v[i].g = clr->green;
		v[i].b = clr->blue;
		v[i].a = alphas[i];
	}
	material mat;
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_cull_mode(false);
	mat.set_color(1.0f, 1.0f, 1.0f, 1.0f);
	g3_render_primitives_colored(&mat, v, 6, PRIM_TYPE_TRISTRIP, true);
	gr_pop_debug_group();
}

void g3_render_shield_icon(coord2d coords[6], int resize_mode)
{
	g3_render_shield_icon(&gr_screen.current_color, coords, resize_mode);
}

// Finds where the plane of zero world height crosses the canvas border and joins the two crossings
// with a line.
void g3_draw_horizon_line()
{
	Assertion(G3_count == 1, "G3_count == 1");
	const float a = Unscaled_matrix.vec.rvec.xyz.y * Matrix_scale.xyz.y * Matrix_scale.xyz.z;
	const float b = Unscaled_matrix.vec.uvec.xyz.y * Matrix_scale.xyz.x * Matrix_scale.xyz.z;
	const float c = Unscaled_matrix.vec.fvec.xyz.y * Matrix_scale.xyz.x * Matrix_scale.xyz.y;
	// Each value has the sign of the world height of the view direction through that canvas
	// corner. If all four are strictly on one side, the horizon is out of view.
	const float up_right = a + b + c;
	const float down_right = a - b + c;
	const float down_left = -a - b + c;
	const float up_left = -a + b + c;
	if ((up_right > 0 && down_right > 0 && down_left > 0 && up_left > 0) ||
	    (up_right < 0 && down_right < 0 && down_left < 0 && up_left < 0)) {
		return;
	}
	horz_pt pts[4];
	int n = 0;
	// A sign change along an edge marks a crossing. The corners of the left edge differ by 2b, so
	// up_left / (2b) is the fraction of the way down: up_left = 1 and b = 2 put it a quarter down.
	// If b were 0 the two corners would be equal, so no division by zero gets here. The other
	// edges work alike, with a for the horizontal ones.
	if ((up_left > 0) != (down_left > 0)) {
		pts[n++] = {0.0f, std::fabs(up_left * Canv_h2 / b), 0};
	}
	if ((up_left > 0) != (up_right > 0)) {
		pts[n++] = {std::fabs(up_left * Canv_w2 / a), 0.0f, 1};
	}
	if ((up_right > 0) != (down_right > 0)) {
		pts[n++] = {static_cast<float>(Canvas_width - 1), std::fabs(up_right * Canv_h2 / b), 2};
	}
	if ((down_right > 0) != (down_left > 0)) {
		pts[n++] = {std::fabs(down_left * Canv_w2 / a), static_cast<float>(Canvas_height - 1), 3};
	}
	// A corner of exactly 0 counts as not positive, so one zero and three negative corners pass
	// the early test but yield no crossing and end here.
	if (n != 2) {
		mprintf(("HORZ: Wrong number of points (%d)\n", n));
		return;
	}
	if (pts[1].x < pts[0].x) {
		std::swap(pts[0], pts[1]);
	}
	gr_line(static_cast<int>(pts[0].x), static_cast<int>(pts[0].y), static_cast<int>(pts[1].x),
	        static_cast<int>(pts[1].y), GR_RESIZE_NONE);
}

// ---- Flash balls -------------------------------------------------------------------------------

flash_ball::flash_ball(int number, float min_ray_width, float max_ray_width, const vec3d* dir, const vec3d* pcenter,
                       float outer, float inner, ubyte max_r, ubyte max_g, ubyte max_b, ubyte min_r, ubyte min_g,
                       ubyte min_b)
{
	// Testing before the cast matters: a negative number would turn into a huge unsigned ray
	// count.
	if (number > 0) {
		initialize(static_cast<uint>(number), min_ray_width, max_ray_width, dir, pcenter, outer, inner, max_r, max_g,
		           max_b, min_r, min_g, min_b);
	}
}

namespace {

ubyte random_channel(ubyte min_c, ubyte max_c)
{
	if (min_c == 255) {
		return 255;
	}
	// The upper bound is raised to at least min_c, so a maximum below the minimum gives the
	// minimum instead of a reversed range.
	return static_cast<ubyte>(util::Random::next(min_c, std::max(min_c, max_c)));
}

void random_direction(vec3d* out)
{
	vm_vec_rand_vec(out);
}

} // namespace

void flash_ball::set_colors_and_widths(float min_ray_width, float max_ray_width, ubyte max_r, ubyte max_g,
                                       ubyte max_b, ubyte min_r, ubyte min_g, ubyte min_b)
{
	for (auto& r : ray) {
		r.start.r = random_channel(min_r, max_r);
		r.start.g = random_channel(min_g, max_g);
		r.start.b = random_channel(min_b, max_b);
		// A maximum width of 0 means that all rays share the minimum width.
		r.width = max_ray_width == 0.0f ? min_ray_width : frand_range(min_ray_width, max_ray_width);
	}
}

void flash_ball::initialize(uint number, float min_ray_width, float max_ray_width, const vec3d* dir,
                            const vec3d* pcenter, float outer, float inner, ubyte max_r, ubyte max_g, ubyte max_b,
                            ubyte min_r, ubyte min_g, ubyte min_b)
{
	if (number == 0) {
		return;
	}
	center = *pcenter;
	// The ray list only grows. Asking for 4 rays on a ball that has 10 keeps all 10, and every one
	// of them gets new colours and directions.
	if (ray.size() < number) {
		ray.resize(number);
	}
	n_rays = static_cast<uint>(ray.size());
	set_colors_and_widths(min_ray_width, max_ray_width, max_r, max_g, max_b, min_r, min_g, min_b);
	for (auto& r : ray) {
		// Pointing at the shared zero vector asks for rays in every direction.
		if (dir == &vmd_zero_vector || outer >= TWO_PI) {
			// The world fields of a ray's start and end hold directions from the centre, not
			// positions; render() turns them into a point.
			random_direction(&r.start.world);
			random_direction(&r.end.world);
		} else {
			vm_vec_random_cone(&r.start.world, dir, inner, outer);
			vm_vec_random_cone(&r.end.world, dir, inner, outer);
		}
	}
}

// Takes the starting directions from the vertices of the model data and picks only the end
// directions at random, so the rays begin spread over the model's shape.
void flash_ball::initialize(ubyte* bsp_data, int bsp_data_size, float min_ray_width, float max_ray_width,
                            const vec3d* dir, const vec3d* pcenter, float outer, float inner, ubyte max_r, ubyte max_g,
                            ubyte max_b, ubyte min_r, ubyte min_g, ubyte min_b)
{
	// defpoint() subtracts center, so storing the negated pcenter makes it add pcenter: vertex (1,
	// 0, 0) with pcenter (2, 0, 0) gives (3, 0, 0) before normalising. The centre is reset to the
	// origin after parsing, and that is where the beams start.
	center = vm_vec_new(-pcenter->xyz.x, -pcenter->xyz.y, -pcenter->xyz.z);
	// Must be set before parsing, as every bounds check in parse_bsp() and defpoint() relies on
	// it.
	bsp_size = bsp_data_size;
	parse_bsp(0, bsp_data);
	center = vmd_zero_vector;
	n_rays = static_cast<uint>(ray.size());
	set_colors_and_widths(min_ray_width, max_ray_width, max_r, max_g, max_b, min_r, min_g, min_b);
	for (auto& r : ray) {
		if (dir == &vmd_zero_vector || outer >= TWO_PI) {
			random_direction(&r.end.world);
		} else {
			vm_vec_random_cone(&r.end.world, dir, inner, outer);
		}
	}
}

namespace {

bool read_int(const ubyte* data, int size, int offset, int* out)
{
	// Subtracting from size instead of adding to offset keeps a huge offset from overflowing. With
	// size 20, offset 16 is the last one accepted.
	if (offset < 0 || size < 4 || offset > size - 4) {
		return false;
	}
	// Copying bytes allows any offset, including one not aligned for an int.
	std::memcpy(out, data + offset, 4);
	return true;
}

} // namespace

// Walks a chain of chunks, each starting with an int id and an int size, and passes those with id
// 1 to defpoint(). It stops at id 0, at an id above 7 or where the data ends. A size below 1 also
// stops it, since the offset would otherwise never advance.
void flash_ball::parse_bsp(int offset, ubyte* bsp_data)
{
	int id = 0, size = 0;
	while (read_int(bsp_data, bsp_size, offset, &id) && read_int(bsp_data, bsp_size, offset + 4, &size)) {
		if (id == 0 || id > 7 || size < 1) {
			return;
		}
		if (id == 1) {
			defpoint(offset, bsp_data);
		}
		// Comparing with the bytes left, before the addition, keeps offset within the data and the
		// sum from overflowing.
		if (size > bsp_size - offset) {
			return;
		}
		offset += size;
	}
}

// Reads the vertex count at byte 8, the offset of the vertex data, relative to the chunk, at byte
// 16, and from byte 20 one normal count per vertex. The limit on nverts ensures that this byte
// table lies inside the data.
void flash_ball::defpoint(int off, ubyte* bsp_data)
{
	int nverts = 0, data_offset = 0;
	if (!read_int(bsp_data, bsp_size, off + 8, &nverts) || !read_int(bsp_data, bsp_size, off + 16, &data_offset) ||
	    nverts <= 0 || nverts > bsp_size - off - 20) {
		return;
	}
	if (ray.size() < static_cast<size_t>(nverts)) {
		ray.resize(static_cast<size_t>(nverts));
	}
	const ubyte* normcount = bsp_data + off + 20;
	// Held in 64 bits so that adding untested offsets from the data cannot overflow before the
	// range check in the loop.
	long long pos = static_cast<long long>(off) + data_offset;
	for (int i = 0; i < nverts; ++i) {
		if (pos < 0 || pos + 12 > bsp_size) {
			return;
		}
		vec3d p;
		std::memcpy(&p, bsp_data + pos, sizeof(vec3d));
		vec3d d = p - center;
		vm_vec_normalize_safe(&d);
		ray[static_cast<size_t>(i)].start.world = d;
		// Skips the 12-byte position and the 12-byte normals stored after it: a vertex with 2
		// normals takes 12 + 24 = 36 bytes.
		pos += 12 + 12LL * normcount[i];
	}
}

// Each ray points between its start and end directions according to life and reaches rad from the
// centre. The stored width is relative to that radius: width 0.1 with rad 50 gives a beam 5 wide.
void flash_ball::render(int texture, float rad, float intinsity, float life)
{
	for (auto& r : ray) {
		vec3d dir;
		vm_vec_interp_constant(&dir, &r.start.world, &r.end.world, life);
		vec3d end = scaled_sum(center, dir, rad, dir, 0.0f);
		batching_add_beam(texture, &center, &end, r.width * rad, intinsity);
	}
}
