/*
 * Gathers lasers, particles, beams and distortion effects by texture, so that a pass sets each
 * texture once instead of once per effect. The adding functions find or make the texture's item in
 * a map, make room in its batch and append world-space geometry. The loading functions then copy
 * the batches one after another into a single block, and each batch notes where its part starts.
 * Those offsets fit only the block they were loaded into, so the order is add, load, upload, draw.
 * Bitmaps that qualify for the geometry shader take a parallel path with one point each.
 */
#include "graphics/grbatch.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "physics/physics.h"

namespace {

// Scales a bitmap's radius to the half side of its square: for a radius of 10 the half side is
// about 14.14 and each corner lies 20 from the centre.
constexpr float Half_diagonal = 1.4142135f;
constexpr float Two_pi = 6.2831855f;

std::map<int, batch_item> geometry_map;
std::map<int, batch_item> distortion_map;
std::map<int, g_sdr_batch_item> geometry_shader_map;

// Upload staging memory, grown to the largest upload and never shrunk within a level.
std::unique_ptr<std::uint8_t[]> Batch_buffer;
size_t Batch_buffer_size = 0;
std::unique_ptr<std::uint8_t[]> Batch_geometry_buffer;
size_t Batch_geometry_buffer_size = 0;

// Growing drops the old contents, so it has to come before loading and before a pointer into the
// block is taken.
void grow_staging(std::unique_ptr<std::uint8_t[]>& buffer, size_t& size, size_t wanted)
{
	if (size < wanted) {
		buffer.reset(new std::uint8_t[wanted]());
		size = wanted;
	}
}

void upload(gr_buffer_handle buffer, size_t size, const void* data)
{
	if (gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(buffer, size, data);
	}
}

// With a null colour_of the vertex keeps the colour it had, so such callers set r, g, b and a
// themselves afterwards.
void set_corner(vertex& v, const vec3d& pos, float u, float tv, const vertex* colour_of)
{
	g3_transfer_vertex(&v, &pos);
	v.texture_position.u = u;
	v.texture_position.v = tv;
	if (colour_of != nullptr) {
		v.r = colour_of->r;
		v.g = colour_of->g;
		v.b = colour_of->b;
		v.a = colour_of->a;
	}
}

// P moved toward the viewer by depth.
vec3d toward_viewer(const vec3d& p, float depth)
{
	vec3d out = p;
	if (depth != 0.0f) {
		vec3d a;
		vm_vec_sub(&a, &View_position, &p);
		vm_vec_normalize_safe(&a);
		vm_vec_scale_add2(&out, &a, depth);
	}
	return out;
}

// The camera-facing square of half side s around p, its right and up axes from the view's
// forward vector and the given up.
void write_square(vertex* v, const vec3d& p, const vec3d& up, float s, const float (&uv)[6][2], const vertex* pnt,
                  float* radii, float rad)
{
	// With a forward vector of (0,0,1) and an up of (0,1,0) the cross products give r = (-1,0,0)
	// and u = (0,-1,0). Corner 0, at +r and +u, then lies towards -x and -y and takes uv (0,1) if
	// orient flips nothing; corner 3, opposite, takes (1,0).
	vec3d r, u;
	vm_vec_cross(&r, &View_matrix.vec.fvec, &up);
	vm_vec_normalize_safe(&r);
	vm_vec_cross(&u, &View_matrix.vec.fvec, &r);
	vec3d k[4];
	for (int i = 0; i < 4; ++i) {
		k[i] = p;
		vm_vec_scale_add2(&k[i], &r, (i == 0 || i == 2) ? s : -s);
		vm_vec_scale_add2(&k[i], &u, i < 2 ? s : -s);
	}
	// The uv rows follow this emitted order, not the corner order, so a change to one table needs
	// a matching change in the other.
	const int order[6] = {0, 1, 2, 1, 3, 2};
	for (int i = 0; i < 6; ++i) {
		set_corner(v[i], k[order[i]], uv[i][0], uv[i][1], pnt);
		radii[i] = rad;
	}
}

const char* bitmap_name(int texture)
{
	const char* name = bm_get_filename(texture);
	return name != nullptr ? name : "";
}

// The item of the texture, made on first use; null (after the debug trap) for a texture below 0.
template <typename Item>
Item* find_item(std::map<int, Item>& map, int texture)
{
	if (texture < 0) {
		Int3();
		return nullptr;
	}
	auto [it, inserted] = map.try_emplace(texture);
	if (inserted) {
		it->second.texture = texture;
	}
	return &it->second;
}

batch_item* effect_item(int texture, int tmap_flags, float alpha)
{
	batch_item* item = find_item(geometry_map, texture);
	if (item == nullptr) {
		return nullptr;
	}
	Assertion(item->laser == false, "Particle effect %s used as laser glow or laser bitmap\n", bitmap_name(texture));
	// Flags and alpha belong to the whole item, so the last add for a texture decides for its
	// entire batch: adds with alpha 0.3 and then 0.8 both draw at 0.8.
	item->tmap_flags = tmap_flags;
	item->alpha = alpha;
	return item;
}

batch_item* distortion_item(int texture, int tmap_flags, float alpha)
{
	batch_item* item = find_item(distortion_map, texture);
	if (item == nullptr) {
		return nullptr;
	}
	Assertion(item->laser == false, "Distortion particle effect %s used as laser glow or laser bitmap\n",
	          bitmap_name(texture));
	item->tmap_flags = tmap_flags;
	item->alpha = alpha;
	return item;
}

int clear_soft_flag(int tmap_flags)
{
	return Gr_enable_soft_particles ? tmap_flags : (tmap_flags & ~TMAP_FLAG_SOFT_QUAD);
}

void draw_items(const std::map<int, batch_item>& map, bool lasers, int blend, bool use_item_alpha,
                gr_buffer_handle buffer)
{
	for (const auto& [texture, item] : map) {
		// The test matches the one in load_items, so whatever is drawn here is also what a load
		// gives a place in the buffer.
		if (item.laser != lasers || item.batch.need_to_render() == 0) {
			continue;
		}
		Assertion(item.texture >= 0, "bi.second.texture >= 0");
		gr_set_bitmap(item.texture, blend, GR_BITBLT_MODE_NORMAL, use_item_alpha ? item.alpha : 0.99999f);
		item.batch.render_buffer(buffer, item.tmap_flags);
	}
}

void load_items(std::map<int, batch_item>& map, bool lasers, effect_vertex* out, int* counter)
{
	for (auto& [texture, item] : map) {
		if (item.laser == lasers && item.batch.need_to_render() > 0) {
			item.batch.load_buffer(out, counter);
		}
	}
}

} // namespace

// ---- geometry_batcher ---------------------------------------------------------------------------

geometry_batcher::geometry_batcher(const geometry_batcher& other)
{
	clone(other);
}

geometry_batcher& geometry_batcher::operator=(const geometry_batcher& other)
{
	// clone frees this object's arrays before it copies, so without this test a batcher assigned
	// to itself would destroy its own geometry.
	if (this != &other) {
		clone(other);
	}
	return *this;
}

geometry_batcher::geometry_batcher(geometry_batcher&& other) noexcept
{
	*this = std::move(other);
}

geometry_batcher& geometry_batcher::operator=(geometry_batcher&& other) noexcept
{
	if (this != &other) {
		n_to_render = std::exchange(other.n_to_render, 0);
		n_allocated = std::exchange(other.n_allocated, 0);
		vert = std::move(other.vert);
		radius_list = std::move(other.radius_list);
		use_radius = std::exchange(other.use_radius, true);
		buffer_offset = std::exchange(other.buffer_offset, -1);
	}
	return *this;
}

void geometry_batcher::clone(const geometry_batcher& other)
{
	n_to_render = other.n_to_render;
	n_allocated = other.n_allocated;
	use_radius = other.use_radius;
	buffer_offset = other.buffer_offset;
	vert.reset();
	radius_list.reset();
	if (n_allocated > 0) {
		const auto n = static_cast<size_t>(n_allocated);
		vert.reset(new vertex[n]);
		radius_list.reset(new float[n]);
		std::copy(other.vert.get(), other.vert.get() + n, vert.get());
		std::copy(other.radius_list.get(), other.radius_list.get() + n, radius_list.get());
	}
}

// Starts the batch afresh: arrays that are large enough are reused, but their contents no longer
// count. To keep what is there, use add_allocate.
void geometry_batcher::allocate_internal(int n_verts)
{
	if (n_verts > n_allocated) {
		vert.reset(new (std::nothrow) vertex[static_cast<size_t>(n_verts)]());
		Verify(vert != nullptr);
		radius_list.reset(new (std::nothrow) float[static_cast<size_t>(n_verts)]());
		Verify(radius_list != nullptr);
		n_allocated = n_verts;
	}
	n_to_render = 0;
	use_radius = true;
}

void geometry_batcher::allocate(int quads, int tris)
{
	// A quad is two triangles of three vertices, so 2 quads and 1 triangle need 6 * 2 + 3 = 15.
	// Negative counts are taken as 0.
	allocate_internal(6 * std::max(quads, 0) + 3 * std::max(tris, 0));
}

void geometry_batcher::add_allocate(int quads, int tris)
{
	// n_to_render counts triangles, hence the factor 3. With 4 triangles held and 1 quad asked
	// for, in_use is 12 and needed is 18. The arrays grow to exactly that, with no spare room for
	// later adds.
	const int in_use = 3 * n_to_render;
	const int needed = in_use + 6 * std::max(quads, 0) + 3 * std::max(tris, 0);
	if (needed <= n_allocated) {
		return;
	}
	std::unique_ptr<vertex[]> v(new (std::nothrow) vertex[static_cast<size_t>(needed)]());
	Verify(v != nullptr);
	std::unique_ptr<float[]> r(new (std::nothrow) float[static_cast<size_t>(needed)]());
	Verify(r != nullptr);
	if (in_use > 0) {
		std::copy(vert.get(), vert.get() + in_use, v.get());
		std::copy(radius_list.get(), radius_list.get() + in_use, r.get());
	}
	vert = std::move(v);
	radius_list = std::move(r);
	n_allocated = needed;
}

// Only hands out the next free slot; the caller must fill 6 vertices and then raise n_to_render by
// 2. Room has to be made beforehand with allocate or add_allocate.
vertex* geometry_batcher::next_quad()
{
	Assertion(3 * n_to_render + 6 <= n_allocated, "n_to_render * 3 + 6 <= n_allocated");
	return &vert[static_cast<size_t>(3 * n_to_render)];
}

void geometry_batcher::draw_bitmap(const vertex* pnt, int orient, float rad, float depth)
{
	vertex* v = next_quad();
	float* radii = &radius_list[static_cast<size_t>(3 * n_to_render)];
	float uv[6][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}, {0, 0}};
	for (auto& c : uv) {
		// Bit 0 of orient mirrors u and bit 1 mirrors v, so orient 3 turns the first corner's
		// (0,1) into (1,0), which is half a turn.
		if (orient & 1) {
			c[0] = 1.0f - c[0];
		}
		if (orient & 2) {
			c[1] = 1.0f - c[1];
		}
	}
	const vec3d p = toward_viewer(pnt->world, depth);
	write_square(v, p, View_matrix.vec.uvec, rad * Half_diagonal, uv, pnt, radii, rad);
	n_to_render += 2;
}

void geometry_batcher::draw_bitmap(const vertex* pnt, float rad, float angle, float depth)
{
	vertex* v = next_quad();
	float* radii = &radius_list[static_cast<size_t>(3 * n_to_render)];
	// One correction by a full turn is enough for an angle less than a turn out of range: 0.5 with
	// a bank of 1.0 gives -0.5 and then about 5.78.
	angle -= Physics_viewer_bank;
	if (angle < 0.0f) {
		angle += Two_pi;
	} else if (angle > Two_pi) {
		angle -= Two_pi;
	}
	vec3d up;
	vm_rot_point_around_line(&up, &View_matrix.vec.uvec, angle, &vmd_zero_vector, &View_matrix.vec.fvec);
	const float uv[6][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}, {0, 0}};
	vec3d a;
	vm_vec_sub(&a, &View_position, &pnt->world);
	vm_vec_normalize_safe(&a);
	vec3d p = pnt->world;
	vm_vec_scale_add2(&p, &a, depth);
	write_square(v, p, up, rad * Half_diagonal, uv, pnt, radii, rad);
	n_to_render += 2;
}

void geometry_batcher::draw_tri(const vertex* verts)
{
	Assertion(3 * n_to_render + 3 <= n_allocated, "n_to_render * 3 + 3 <= n_allocated");
	std::copy(verts, verts + 3, &vert[static_cast<size_t>(3 * n_to_render)]);
	++n_to_render;
	// A triangle brings no radius, so its radius_list entries stay unwritten and the cleared flag
	// makes load_buffer write 0. The flag covers the whole batch.
	use_radius = false;
}

void geometry_batcher::draw_quad(const vertex* verts)
{
	vertex* v = next_quad();
	// The four corners must go round the outline in order, as the quad is split along the line
	// from corner 0 to corner 2.
	const int order[6] = {0, 1, 2, 0, 2, 3};
	for (int i = 0; i < 6; ++i) {
		v[i] = verts[order[i]];
	}
	n_to_render += 2;
	use_radius = false;
}

void geometry_batcher::draw_beam(const vec3d* start, const vec3d* end, float width, float intensity, float offset)
{
	vertex* v = next_quad();
	float* radii = &radius_list[static_cast<size_t>(3 * n_to_render)];
	vec3d d, to_start, to_end, s, e;
	vm_vec_sub(&d, start, end);
	vm_vec_normalize_safe(&d);
	vm_vec_sub(&to_start, &View_position, start);
	vm_vec_normalize_safe(&to_start);
	vm_vec_sub(&to_end, &View_position, end);
	vm_vec_normalize_safe(&to_end);
	// The side vector is worked out separately at each end, at right angles to the beam and to the
	// line of sight there, so both ends face the viewer. The beam reaches width to either side, 2
	// * width across.
	vm_vec_cross(&s, &d, &to_start);
	vm_vec_normalize_safe(&s);
	vm_vec_cross(&e, &d, &to_end);
	vm_vec_normalize_safe(&e);
	vec3d b[4] = {*start, *end, *end, *start};
	vm_vec_scale_add2(&b[0], &s, -width);
	vm_vec_scale_add2(&b[1], &e, -width);
	vm_vec_scale_add2(&b[2], &e, width);
	vm_vec_scale_add2(&b[3], &s, width);
	const int order[6] = {0, 1, 2, 0, 2, 3};
	const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
	// The clamp keeps the conversion to ubyte in range: an intensity of 0.5 gives 127, as 127.5 is
	// cut off, and 1.5 gives 255.
	const auto c = static_cast<ubyte>(std::clamp(intensity, 0.0f, 1.0f) * 255.0f);
	for (int i = 0; i < 6; ++i) {
		set_corner(v[i], b[order[i]], uv[i][0], uv[i][1], nullptr);
		v[i].r = v[i].g = v[i].b = v[i].a = c;
		// An offset of 0, as batch_add_beam passes, falls back to width.
		radii[i] = offset > 0.0f ? offset : width;
	}
	n_to_render += 2;
	use_radius = true;
}

void geometry_batcher::draw_laser(const vec3d* p0, float width1, const vec3d* p1, float width2, int r, int g, int b)
{
	vertex* v = next_quad();
	const float w1 = width1 * 0.5f;
	const float w2 = width2 * 0.5f;
	vec3d d, m, w, s;
	vm_vec_sub(&d, p0, p1);
	vm_vec_normalize_safe(&d);
	vm_vec_avg(&m, p0, p1);
	vm_vec_sub(&w, &Eye_position, &m);
	vm_vec_normalize_safe(&w);
	vm_vec_cross(&s, &d, &w);
	vm_vec_normalize_safe(&s);
	// d is rebuilt at right angles to the line of sight and now points from p0 towards p1,
	// opposite to its first direction. That is why -w1 and +w2 below both lengthen the quad: with
	// widths of 4 and 2 it gains 2 behind p0 and 1 beyond p1.
	vm_vec_cross(&d, &s, &w);
	vm_vec_normalize_safe(&d);
	vec3d a = *p0, e = *p1;
	vm_vec_scale_add2(&a, &d, -w1);
	vm_vec_scale_add2(&e, &d, w2);
	vec3d l[4] = {e, a, a, e};
	vm_vec_scale_add2(&l[0], &s, w2);
	vm_vec_scale_add2(&l[1], &s, w1);
	vm_vec_scale_add2(&l[2], &s, -w1);
	vm_vec_scale_add2(&l[3], &s, -w2);
	const int order[6] = {0, 1, 2, 0, 2, 3};
	const float uv[6][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}};
	for (int i = 0; i < 6; ++i) {
		set_corner(v[i], l[order[i]], uv[i][0], uv[i][1], nullptr);
		v[i].r = static_cast<ubyte>(r);
		v[i].g = static_cast<ubyte>(g);
		v[i].b = static_cast<ubyte>(b);
		v[i].a = 255;
	}
	n_to_render += 2;
	use_radius = false;
}

void geometry_batcher::load_buffer(effect_vertex* out, int* counter)
{
	// The offset counts vertices, not bytes. If the counter stands at 12 and the batch holds 2
	// triangles, slots 12 to 17 are filled and the counter moves to 18 for the next batch.
	buffer_offset = *counter;
	const int n = 3 * n_to_render;
	for (int i = 0; i < n; ++i) {
		const vertex& src = vert[static_cast<size_t>(i)];
		effect_vertex& dst = out[buffer_offset + i];
		dst.position = src.world;
		dst.tex_coord = src.texture_position;
		dst.radius = use_radius && radius_list != nullptr ? radius_list[static_cast<size_t>(i)] : 0.0f;
		dst.r = src.r;
		dst.g = src.g;
		dst.b = src.b;
		dst.a = src.a;
	}
	*counter += n;
}

// ---- geometry_shader_batcher --------------------------------------------------------------------

void geometry_shader_batcher::draw_bitmap(const vertex* pnt, int orient, float rad, float depth)
{
	particle_pnt p;
	p.position = toward_viewer(pnt->world, depth);
	p.size = rad * Half_diagonal;
	// Here orient picks one of four up vectors instead of mirroring uv values. A negative
	// remainder, as from -1, matches no case and takes the default.
	switch (orient % 4) {
	case 1:
		p.up = {{{0.0f, -1.0f, 0.0f}}};
		break;
	case 2:
		p.up = {{{-1.0f, 0.0f, 0.0f}}};
		break;
	case 3:
		p.up = {{{1.0f, 0.0f, 0.0f}}};
		break;
	default:
		p.up = {{{0.0f, 1.0f, 0.0f}}};
		break;
	}
	vertices.push_back(p);
}

void geometry_shader_batcher::load_buffer(particle_pnt* out, int* counter)
{
	buffer_offset = *counter;
	std::copy(vertices.begin(), vertices.end(), out + *counter);
	*counter += static_cast<int>(vertices.size());
}

// ---- Adding -------------------------------------------------------------------------------------

int batch_add_laser(int texture, const vec3d* p0, float width1, const vec3d* p1, float width2, int r, int g, int b)
{
	batch_item* item = find_item(geometry_map, texture);
	if (item == nullptr) {
		return 1;
	}
	// Marks the whole item, so everything under this texture goes to the laser pass, and
	// effect_item asserts if the texture is added as a plain effect before the next batch_reset.
	item->laser = true;
	item->batch.add_allocate(1);
	item->batch.draw_laser(p0, width1, p1, width2, r, g, b);
	return 0;
}

int geometry_batch_add_bitmap(int texture, int tmap_flags, const vertex* pnt, int orient, float rad, float alpha,
                              float depth)
{
	g_sdr_batch_item* item = find_item(geometry_shader_map, texture);
	if (item == nullptr) {
		return 1;
	}
	Assertion(item->laser == false, "Particle effect %s used as laser glow or laser bitmap\n", bitmap_name(texture));
	item->tmap_flags = tmap_flags;
	item->alpha = alpha;
	item->batch.draw_bitmap(pnt, orient, rad, depth);
	return 0;
}

int batch_add_bitmap(int texture, int tmap_flags, const vertex* pnt, int orient, float rad, float alpha, float depth)
{
	tmap_flags = clear_soft_flag(tmap_flags);
	// The point path needs soft particles on, no command line veto and the caller's vertex
	// generation flag. Its item lives in geometry_shader_map and is drawn by
	// geometry_batch_render, not by batch_render_all.
	if (Gr_enable_soft_particles && !Cmdline_no_geo_sdr_effects && (tmap_flags & TMAP_FLAG_VERTEX_GEN)) {
		return geometry_batch_add_bitmap(texture, tmap_flags, pnt, orient, rad, alpha, depth);
	}
	// From here the corners are built on the CPU, so the flag must not reach the draw.
	tmap_flags &= ~TMAP_FLAG_VERTEX_GEN;
	batch_item* item = effect_item(texture, tmap_flags, alpha);
	if (item == nullptr) {
		return 1;
	}
	item->batch.add_allocate(1);
	item->batch.draw_bitmap(pnt, orient, rad, depth);
	return 0;
}

int batch_add_bitmap_rotated(int texture, int tmap_flags, const vertex* pnt, float angle, float rad, float alpha,
                             float depth)
{
	batch_item* item = effect_item(texture, clear_soft_flag(tmap_flags), alpha);
	if (item == nullptr) {
		return 1;
	}
	item->batch.add_allocate(1);
	item->batch.draw_bitmap(pnt, rad, angle, depth);
	return 0;
}

int batch_add_tri(int texture, int tmap_flags, const vertex* verts, float alpha)
{
	batch_item* item = effect_item(texture, tmap_flags, alpha);
	if (item == nullptr) {
		return 1;
	}
	item->batch.add_allocate(0, 1);
	item->batch.draw_tri(verts);
	return 0;
}

int batch_add_quad(int texture, int tmap_flags, const vertex* verts, float alpha)
{
	batch_item* item = effect_item(texture, tmap_flags, alpha);
	if (item == nullptr) {
		return 1;
	}
	item->batch.add_allocate(1);
	item->batch.draw_quad(verts);
	return 0;
}

int batch_add_polygon(int texture, int tmap_flags, const vec3d* pos, const matrix* orient, float width, float height,
                      float alpha)
{
	// A polygon without area counts as done: it returns 0 before the texture is looked at and
	// makes no item.
	if (width == 0.0f || height == 0.0f) {
		return 0;
	}
	Assertion(pos != nullptr, "pos != NULL");
	Assertion(orient != nullptr, "orient != NULL");
	// Width and height are half extents: a width of 5 spans -5 to 5 along the polygon's own x axis
	// before vm_vec_unrotate turns the corners into world directions.
	const float local[4][2] = {{width, height}, {-width, height}, {-width, -height}, {width, -height}};
	const float uv[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
	vertex verts[4];
	for (int i = 0; i < 4; ++i) {
		const vec3d corner = {{{local[i][0], local[i][1], 0.0f}}};
		vec3d world;
		vm_vec_unrotate(&world, &corner, orient);
		vm_vec_add2(&world, pos);
		set_corner(verts[i], world, uv[i][0], uv[i][1], nullptr);
		verts[i].r = verts[i].g = verts[i].b = verts[i].a = 0;
	}
	batch_item* item = effect_item(texture, tmap_flags, alpha);
	if (item == nullptr) {
		return 1;
	}
	item->batch.add_allocate(1);
	item->batch.draw_quad(verts);
	return 0;
}

int batch_add_beam(int texture, int tmap_flags, const vec3d* start, const vec3d* end, float width, float intensity)
{
	batch_item* item = effect_item(texture, tmap_flags, intensity);
	if (item == nullptr) {
		return 1;
	}
	item->batch.add_allocate(1);
	item->batch.draw_beam(start, end, width, intensity, 0.0f);
	return 0;
}

int distortion_add_bitmap_rotated(int texture, int tmap_flags, const vertex* pnt, float angle, float rad, float alpha,
                                  float depth)
{
	batch_item* item = distortion_item(texture, tmap_flags, alpha);
	if (item == nullptr) {
		return 1;
	}
	item->batch.add_allocate(1);
	item->batch.draw_bitmap(pnt, rad, angle, depth);
	return 0;
}

int distortion_add_beam(int texture, int tmap_flags, const vec3d* start, const vec3d* end, float width,
                        float intensity, float offset)
{
	batch_item* item = distortion_item(texture, tmap_flags, intensity);
	if (item == nullptr) {
		return 1;
	}
	item->batch.add_allocate(1);
	item->batch.draw_beam(start, end, width, intensity, offset);
	return 0;
}

// ---- Uploading and drawing ----------------------------------------------------------------------

int batch_get_size()
{
	// The count covers exactly what the three load functions write: both kinds from geometry_map,
	// but no laser items from distortion_map. If a load changes, this must follow, or the staging
	// memory may be too small.
	int n = 0;
	for (const auto& [texture, item] : geometry_map) {
		n += item.batch.need_to_render();
	}
	for (const auto& [texture, item] : distortion_map) {
		if (!item.laser) {
			n += item.batch.need_to_render();
		}
	}
	return 3 * n;
}

void batch_load_buffer_lasers(effect_vertex* buffer, int* n_verts)
{
	load_items(geometry_map, true, buffer, n_verts);
}

void batch_load_buffer_geometry_map_bitmaps(effect_vertex* buffer, int* n_verts)
{
	load_items(geometry_map, false, buffer, n_verts);
}

void batch_load_buffer_distortion_map_bitmaps(effect_vertex* buffer, int* n_verts)
{
	load_items(distortion_map, false, buffer, n_verts);
}

void batch_render_lasers(gr_buffer_handle buffer)
{
	draw_items(geometry_map, true, GR_ALPHABLEND_FILTER, false, buffer);
}

void batch_render_geometry_map_bitmaps(gr_buffer_handle buffer)
{
	draw_items(geometry_map, false, GR_ALPHABLEND_FILTER, true, buffer);
}

void batch_render_distortion_map_bitmaps(gr_buffer_handle buffer)
{
	// batch_render_all loads the distortion items but does not draw them, so this pass needs the
	// same buffer, after that upload and before the next one.
	draw_items(distortion_map, false, GR_ALPHABLEND_NONE, true, buffer);
}

void batch_render_all(gr_buffer_handle buffer)
{
	if (buffer.isValid()) {
		const int n = batch_get_size();
		grow_staging(Batch_buffer, Batch_buffer_size, sizeof(effect_vertex) * static_cast<size_t>(n));
		auto* verts = reinterpret_cast<effect_vertex*>(Batch_buffer.get());
		int n_verts = 0;
		if (n > 0) {
			batch_load_buffer_lasers(verts, &n_verts);
			batch_load_buffer_geometry_map_bitmaps(verts, &n_verts);
			batch_load_buffer_distortion_map_bitmaps(verts, &n_verts);
		}
		if (Batch_buffer_size > 0) {
			// The full staging size goes up even if this load filled less of it. Bytes past
			// n_verts are left from earlier loads, and no batch loaded now covers them.
			upload(buffer, Batch_buffer_size, Batch_buffer.get());
		}
		Assertion(n_verts <= n, "n_verts <= n_to_render");
	}
	batch_render_lasers(buffer);
	batch_render_geometry_map_bitmaps(buffer);
	gr_clear_states();
}

// Counts points, one for each bitmap, so there is no factor of 3 as in batch_get_size.
int geometry_batch_get_size()
{
	size_t n = 0;
	for (const auto& [texture, item] : geometry_shader_map) {
		n += item.batch.need_to_render();
	}
	return static_cast<int>(n);
}

void batch_load_buffer_geometry_shader_map_bitmaps(particle_pnt* buffer, int* n_verts)
{
	for (auto& [texture, item] : geometry_shader_map) {
		if (!item.laser && item.batch.need_to_render() > 0) {
			item.batch.load_buffer(buffer, n_verts);
		}
	}
}

void batch_render_geometry_shader_map_bitmaps(gr_buffer_handle buffer)
{
	for (auto& [texture, item] : geometry_shader_map) {
		if (item.laser || item.batch.need_to_render() == 0) {
			continue;
		}
		gr_set_bitmap(item.texture, GR_ALPHABLEND_FILTER, GR_BITBLT_MODE_NORMAL, item.alpha);
		item.batch.render_buffer(buffer, item.tmap_flags);
	}
}

void geometry_batch_render(gr_buffer_handle buffer)
{
	if (!buffer.isValid()) {
		return;
	}
	const int n = geometry_batch_get_size();
	grow_staging(Batch_geometry_buffer, Batch_geometry_buffer_size, sizeof(particle_pnt) * static_cast<size_t>(n));
	int n_verts = 0;
	if (n > 0) {
		batch_load_buffer_geometry_shader_map_bitmaps(reinterpret_cast<particle_pnt*>(Batch_geometry_buffer.get()),
		                                              &n_verts);
	}
	if (Batch_geometry_buffer_size > 0) {
		upload(buffer, Batch_geometry_buffer_size, Batch_geometry_buffer.get());
	}
	batch_render_geometry_shader_map_bitmaps(buffer);
}

void batch_reset()
{
	// Whole items go, with their arrays and laser marks, so a texture may change between laser and
	// plain effect from here on. Pointers to these items are dead afterwards.
	geometry_map.clear();
	distortion_map.clear();
}

void batch_render_close()
{
	Batch_buffer.reset();
	// The size must go back to 0 with the memory, or grow_staging would take the block for large
	// enough and the next load would write through null.
	Batch_buffer_size = 0;
}

const std::map<int, batch_item>& batch_geometry_map()
{
	return geometry_map;
}

const std::map<int, batch_item>& batch_distortion_map()
{
	return distortion_map;
}

const std::map<int, g_sdr_batch_item>& batch_geometry_shader_map()
{
	return geometry_shader_map;
}

size_t batch_staging_size()
{
	return Batch_buffer_size;
}
