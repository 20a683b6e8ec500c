/*
 * Takes world points into view space, marks which sides of the view they fall outside, projects
 * them to the canvas and clips lines and polygons. The view matrix is already scaled so that the
 * visible volume is |x| <= z and |y| <= z, and the codes, the projection and the cuts all work
 * with that pyramid. Cutting takes new points from a fixed pool, and code that drops such a point
 * has to hand it back.
 */
#include "render/3d.h"

#include <cmath>

#include "graphics/render.h"
#include "tracing/Monitor.h"

namespace {

tracing::Monitor<int> NumRotations("NumRotations", 0);

vertex Temp_points[TMAP_MAX_VERTS];
vertex* Free_points[TMAP_MAX_VERTS];
int free_point_num = 0;

// The comparisons are strict, so a point lying on a side plane counts as inside, as the points
// made by clip_edge need. For x = 3, y = 0, z = 2 the result is CLIP_RIGHT alone, while (0, 0, -1)
// gets all four sides and CLIP_BEHIND.
ubyte codes_of(const vec3d& p)
{
	ubyte cc = 0;
	if (p.xyz.x > p.xyz.z) {
		cc |= CLIP_RIGHT;
	}
	if (p.xyz.x < -p.xyz.z) {
		cc |= CLIP_LEFT;
	}
	if (p.xyz.y > p.xyz.z) {
		cc |= CLIP_TOP;
	}
	if (p.xyz.y < -p.xyz.z) {
		cc |= CLIP_BOTTOM;
	}
	if (p.xyz.z < 0.0f) {
		cc |= CLIP_BEHIND;
	}
	return cc;
}

// The axis a side plane bounds (x for left and right, y for bottom and top) and whether it is
// the negative half-space.
bool plane_is_x(int plane_flag)
{
	return plane_flag == CLIP_LEFT || plane_flag == CLIP_RIGHT;
}
bool plane_is_negative(int plane_flag)
{
	return plane_flag == CLIP_LEFT || plane_flag == CLIP_BOTTOM;
}

ubyte lerp_byte(ubyte on, ubyte off, float ratio)
{
	const float v = static_cast<float>(on) + (static_cast<float>(off) - static_cast<float>(on)) * ratio;
	return static_cast<ubyte>(static_cast<int>(v));
}

} // namespace

// The view scale gives an off-centre view the right width but leaves it off the axis; this shifts
// it back in proportion to depth. With tl = -1 and tr = 3, the right edge at z = 1 has x = 3,
// scaled by 2 / (tr - tl) to 1.5, and minus 0.5 that is exactly z. It has to run before the codes
// are taken.
void g3_compensate_asymmetric_fov(float& x, float& y, float z)
{
	const auto* a = std::get_if<asymmetric_fov>(&Proj_fov);
	if (a == nullptr) {
		return;
	}
	const float tl = std::tan(a->left), tr = std::tan(a->right);
	const float tu = std::tan(a->up), td = std::tan(a->down);
	x -= z * (tr + tl) / (tr - tl);
	y -= z * (tu + td) / (tu - td);
}

void g3_compensate_asymmetric_fov(vec3d& rotated)
{
	g3_compensate_asymmetric_fov(rotated.xyz.x, rotated.xyz.y, rotated.xyz.z);
}

ubyte g3_code_vector(const vec3d* p)
{
	return codes_of(*p);
}

ubyte g3_code_vertex(vertex* p)
{
	p->codes = codes_of(p->world);
	return p->codes;
}

ubyte g3_rotate_vertex(vertex* dest, const vec3d* src)
{
	++NumRotations;
	const vec3d t = *src - View_position;
	const matrix& m = View_matrix;
	vec3d r;
	r.xyz.x = t.xyz.x * m.vec.rvec.xyz.x + t.xyz.y * m.vec.rvec.xyz.y + t.xyz.z * m.vec.rvec.xyz.z;
	r.xyz.y = t.xyz.x * m.vec.uvec.xyz.x + t.xyz.y * m.vec.uvec.xyz.y + t.xyz.z * m.vec.uvec.xyz.z;
	r.xyz.z = t.xyz.x * m.vec.fvec.xyz.x + t.xyz.y * m.vec.fvec.xyz.y + t.xyz.z * m.vec.fvec.xyz.z;
	g3_compensate_asymmetric_fov(r);
	dest->world = r;
	dest->codes = codes_of(r);
	// Lets the next projection run afresh. It also drops PF_TEMP_POINT, so a pool point rotated
	// here could no longer be recognised for freeing.
	dest->flags = 0;
	return dest->codes;
}

// The view position is not subtracted, so the result turns with the eye but does not shift as the
// eye moves.
ubyte g3_rotate_faraway_vertex(vertex* dest, const vec3d* src)
{
	Assertion(G3_count == 1, "A point is rotated outside a 3D frame");
	++NumRotations;
	vm_vec_rotate(&dest->world, src, &View_matrix);
	g3_compensate_asymmetric_fov(dest->world);
	dest->flags = 0;
	return g3_code_vertex(dest);
}

ubyte g3_rotate_vector(vec3d* dest, const vec3d* src)
{
	Assertion(G3_count == 1, "A point is rotated outside a 3D frame");
	++NumRotations;
	const vec3d t = *src - View_position;
	vm_vec_rotate(dest, &t, &View_matrix);
	g3_compensate_asymmetric_fov(*dest);
	return g3_code_vector(dest);
}

vec3d* g3_rotate_delta_vec(vec3d* dest, const vec3d* src)
{
	Assertion(G3_count == 1, "A point is rotated outside a 3D frame");
	return vm_vec_rotate(dest, src, &View_matrix);
}

ubyte g3_transfer_vertex(vertex* dest, const vec3d* src)
{
	dest->world = *src;
	dest->codes = 0;
	dest->flags = 0;
	return 0;
}

// The result is kept on the vertex: once PF_PROJECT_DONE is set, later calls return at once, so
// that flag must be cleared after moving it. On a canvas 640 wide, x = 1 and z = 2 give (1 * 640 *
// 0.5 + 640) * 0.5 = 480.
int g3_project_vertex(vertex* p)
{
	Assertion(G3_count == 1, "A point is projected outside a 3D frame");
	if (p->flags & PF_PROJECT_DONE) {
		return p->flags;
	}
	const float z = p->world.xyz.z;
	if (z == 0.0f) {
		p->screen = {0.0f, 0.0f, 0.0f};
		p->flags |= PF_PROJECT_DONE | PF_PROJECT_INVALID;
		return p->flags;
	}
	const float w = 1.0f / z;
	if (z < 0.0f) {
		p->flags |= PF_PROJECT_INVALID;
	}
	// A point behind the eye lands where its mirror image through the eye plane would.
	const float a = std::fabs(w);
	const float cw = static_cast<float>(Canvas_width);
	const float ch = static_cast<float>(Canvas_height);
	p->screen.x = (p->world.xyz.x * cw * a + cw) * 0.5f;
	p->screen.y = (-(p->world.xyz.y * ch) * a + ch) * 0.5f;
	p->screen.w = std::fmax(-1.0f, std::fmin(1.0f, w));
	p->flags |= PF_PROJECT_DONE;
	return p->flags;
}

// A point at or behind the eye leaves sx and sy unwritten, so read them only when PF_PROJECT_DONE
// comes back.
ubyte g3_project_vector(const vec3d* p, float* sx, float* sy)
{
	Assertion(G3_count == 1, "A point is projected outside a 3D frame");
	if (p->xyz.z <= 0.0f) {
		return PF_PROJECT_INVALID;
	}
	const float w = 1.0f / p->xyz.z;
	const float cw = static_cast<float>(Canvas_width);
	const float ch = static_cast<float>(Canvas_height);
	*sx = (p->xyz.x * cw * w + cw) * 0.5f;
	*sy = (-(p->xyz.y * ch) * w + ch) * 0.5f;
	return PF_PROJECT_DONE;
}

// Runs the projection backwards: at 640 wide, sx = 480 becomes 0.5, and the view scale is then
// divided out. The turn into the world uses Unscaled_matrix because turning back by the transpose
// needs rows of unit length.
void g3_point_to_vec_delayed(vec3d* v, int sx, int sy)
{
	vec3d d;
	d.xyz.x = (static_cast<float>(sx) - Canv_w2) / Canv_w2 * Matrix_scale.xyz.z / Matrix_scale.xyz.x;
	d.xyz.y = -(static_cast<float>(sy) - Canv_h2) / Canv_h2 * Matrix_scale.xyz.z / Matrix_scale.xyz.y;
	d.xyz.z = 1.0f;
	vm_vec_normalize(&d);
	vm_vec_unrotate(v, &d, &Unscaled_matrix);
}

void g3_point_to_vec(vec3d* v, int sx, int sy)
{
	Assertion(G3_count == 1, "A screen point is turned into a direction outside a 3D frame");
	g3_point_to_vec_delayed(v, sx, sy);
}

float g3_calc_point_depth(const vec3d* pnt)
{
	const vec3d rel = *pnt - View_position;
	return vm_vec_dot(&rel, &View_matrix.vec.fvec);
}

// Free_points works as a stack: entries from free_point_num upward are free and those below are
// stale, so points may come back in any order.
void init_free_points()
{
	for (int i = 0; i < TMAP_MAX_VERTS; i++) {
		Free_points[i] = &Temp_points[i];
	}
	free_point_num = 0;
}

vertex* get_temp_point()
{
	if (free_point_num >= TMAP_MAX_VERTS) {
		mprintf(("3D: all %d temporary points are in use; the clipped shape is dropped\n", TMAP_MAX_VERTS));
		return nullptr;
	}
	vertex* p = Free_points[free_point_num++];
	p->flags = PF_TEMP_POINT;
	return p;
}

void free_temp_point(vertex* p)
{
	if (!(p->flags & PF_TEMP_POINT)) {
		os::dialogs::AssertMessage("p->flags & PF_TEMP_POINT", __FILE__, __LINE__, nullptr);
		return;
	}
	Free_points[--free_point_num] = p;
	p->flags &= ~PF_TEMP_POINT;
}

int g3_temp_points_in_use()
{
	return free_point_num;
}

// Needs on_pnt inside the plane and off_pnt outside, so that the ratio runs from the first towards
// the second. For the right plane with x = 0, z = 2 inside and x = 4, z = 2 outside, kn = -2, kd =
// -4 and ratio = 0.5, giving x = 2, z = 2. Attributes not named in flags keep whatever the pool
// slot last held.
vertex* clip_edge(int plane_flag, vertex* on_pnt, vertex* off_pnt, uint flags)
{
	const bool use_x = plane_is_x(plane_flag);
	const bool negative = plane_is_negative(plane_flag);

	float a_on = use_x ? on_pnt->world.xyz.x : on_pnt->world.xyz.y;
	float a_off = use_x ? off_pnt->world.xyz.x : off_pnt->world.xyz.y;
	if (negative) {
		a_on = -a_on;
		a_off = -a_off;
	}
	const float kn = a_on - on_pnt->world.xyz.z;
	const float kd = kn - a_off + off_pnt->world.xyz.z;
	const float ratio = kn / kd;

	vertex* tmp = get_temp_point();
	if (tmp == nullptr) {
		return nullptr;
	}
	tmp->world.xyz.x = on_pnt->world.xyz.x + (off_pnt->world.xyz.x - on_pnt->world.xyz.x) * ratio;
	tmp->world.xyz.y = on_pnt->world.xyz.y + (off_pnt->world.xyz.y - on_pnt->world.xyz.y) * ratio;
	// The new point lies exactly on the plane.
	tmp->world.xyz.z = use_x ? tmp->world.xyz.x : tmp->world.xyz.y;
	if (negative) {
		tmp->world.xyz.z = -tmp->world.xyz.z;
	}

	if (flags & CLIP_LERP_UV) {
		tmp->texture_position.u = on_pnt->texture_position.u +
		                          (off_pnt->texture_position.u - on_pnt->texture_position.u) * ratio;
		tmp->texture_position.v = on_pnt->texture_position.v +
		                          (off_pnt->texture_position.v - on_pnt->texture_position.v) * ratio;
	}
	if (flags & CLIP_LERP_SHADE) {
		if (flags & CLIP_LERP_RGB) {
			tmp->r = lerp_byte(on_pnt->r, off_pnt->r, ratio);
			tmp->g = lerp_byte(on_pnt->g, off_pnt->g, ratio);
			tmp->b = lerp_byte(on_pnt->b, off_pnt->b, ratio);
		} else if (flags & CLIP_LERP_RAMP) {
			tmp->b = lerp_byte(on_pnt->b, off_pnt->b, ratio);
		}
	}
	if (flags & CLIP_LERP_ALPHA) {
		tmp->a = lerp_byte(on_pnt->a, off_pnt->a, ratio);
	}

	g3_code_vertex(tmp);
	return tmp;
}

// p0 is kept as the inside end and p1 as the one to cut, so the two may come back swapped. On
// false the pair can still hold a pool point from an earlier plane, which the caller must free.
bool clip_line(vertex** p0, vertex** p1, ubyte codes_or, uint flags)
{
	for (int plane_flag = 1; plane_flag <= CLIP_USER; plane_flag <<= 1) {
		if (!(codes_or & plane_flag)) {
			continue;
		}
		if ((*p0)->codes & plane_flag) {
			std::swap(*p0, *p1);
		}
		vertex* old_p1 = *p1;
		vertex* cut = clip_edge(plane_flag, *p0, old_p1, flags);
		if (cut == nullptr) {
			return false;
		}
		*p1 = cut;
		codes_or = (*p0)->codes | (*p1)->codes;
		if (old_p1->flags & PF_TEMP_POINT) {
			free_temp_point(old_p1);
		}
	}
	return true;
}

int must_clip_line(vertex* p0, vertex* p1, ubyte codes_or, uint flags)
{
	int drawn = 0;
	const bool cut = clip_line(&p0, &p1, codes_or, flags);
	if (cut && !(p0->codes & p1->codes) && !((p0->codes | p1->codes) & CLIP_BEHIND)) {
		if (!(p0->flags & PF_PROJECT_DONE)) {
			g3_project_vertex(p0);
		}
		if (!(p1->flags & PF_PROJECT_DONE)) {
			g3_project_vertex(p1);
		}
		if (!((p0->flags | p1->flags) & PF_PROJECT_INVALID)) {
			gr_aaline(p0, p1);
			drawn = 1;
		}
	}
	if (p0->flags & PF_TEMP_POINT) {
		free_temp_point(p0);
	}
	if (p1->flags & PF_TEMP_POINT) {
		free_temp_point(p1);
	}
	return drawn;
}

// With both ends in front the line is drawn without cutting, even where it runs past the canvas.
// An end at z = 0 has no CLIP_BEHIND bit but fails to project, and so goes on to the cutting as
// well.
void g3_draw_line(vertex* p0, vertex* p1)
{
	Assertion(G3_count == 1, "A line is drawn outside a 3D frame");
	if (p0->codes & p1->codes) {
		return;
	}
	if (!((p0->codes | p1->codes) & CLIP_BEHIND)) {
		g3_project_vertex(p0);
		g3_project_vertex(p1);
		if (!((p0->flags | p1->flags) & PF_PROJECT_INVALID)) {
			gr_aaline(p0, p1);
			return;
		}
	}
	must_clip_line(p0, p1, p0->codes | p1->codes, 0);
}

// src needs room for two entries beyond nv, since the first two corners are repeated to give the
// last ones a neighbour. One corner outside between two inside becomes two cut points, so a
// triangle can turn into four corners.
int clip_plane(int plane_flag, vertex** src, vertex** dest, int* nv, ccodes* cc, uint flags)
{
	src[*nv] = src[0];
	src[*nv + 1] = src[1];

	// With nothing kept, cc_and stays 0xff, so a test for a shared outside bit also rejects the
	// empty result.
	cc->cc_or = 0;
	cc->cc_and = 0xff;

	int written = 0;
	const auto append = [&](vertex* p) {
		dest[written++] = p;
		cc->cc_or |= p->codes;
		cc->cc_and &= p->codes;
	};

	for (int i = 1; i <= *nv; i++) {
		vertex* p = src[i];
		if (!(p->codes & plane_flag)) {
			append(p);
			continue;
		}
		if (!(src[i - 1]->codes & plane_flag)) {
			if (vertex* t = clip_edge(plane_flag, src[i - 1], p, flags)) {
				append(t);
			}
		}
		if (!(src[i + 1]->codes & plane_flag)) {
			if (vertex* t = clip_edge(plane_flag, src[i + 1], p, flags)) {
				append(t);
			}
		}
		if (p->flags & PF_TEMP_POINT) {
			free_temp_point(p);
		}
	}
	return written;
}
