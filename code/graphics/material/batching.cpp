/*
 * Turns effect shapes such as sprites, beams, lasers, polygons, quads and lines into world-space
 * triangles and draws them later in groups. The batching_add functions append a shape's vertices
 * to the batch that batching_find_batch keeps for its material, base texture, primitive type and
 * thruster flag. batching_render_all then packs the waiting batches into one vertex buffer per
 * vertex layout and primitive type, draws each batch as a range of that buffer, and leaves the
 * drawn batches empty. Distortion shapes are drawn in a pass of their own, so drawing everything
 * queued takes one call with false and one with true.
 */
#include "graphics/material/batching.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "bmpman/bmpman.h"
#include "graphics/material.h"
#include "math/vecmat.h"
#include "physics/physics.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

// Orders the keys of Batching_primitives. Two keys are equal only when all four fields match, so a
// field left out here would merge batches that need different draw state. Material is compared
// first, which keeps the batches of one material next to each other when the map is walked.
bool batch_info::operator<(const batch_info& other) const
{
	if (mat_type != other.mat_type) {
		return static_cast<int>(mat_type) < static_cast<int>(other.mat_type);
	}
	if (texture != other.texture) {
		return texture < other.texture;
	}
	if (prim_type != other.prim_type) {
		return static_cast<int>(prim_type) < static_cast<int>(other.prim_type);
	}
	// With all else equal, false sorts before true; equal flags give false both ways, as a strict
	// ordering must.
	return !thruster && other.thruster;
}

void primitive_batch::add_triangle(const batch_vertex* v0, const batch_vertex* v1, const batch_vertex* v2)
{
	Vertices.push_back(*v0);
	Vertices.push_back(*v1);
	Vertices.push_back(*v2);
}

void primitive_batch::add_point_sprite(const batch_vertex* p)
{
	Vertices.push_back(*p);
}

// Gives one motion vector to every vertex from first_vertex to the end. Callers read num_verts()
// before adding a shape and pass it here, so shapes queued earlier keep their own motion. If the
// shape was dropped, the range is empty and nothing changes.
void primitive_batch::set_motion(size_t first_vertex, const vec3d* motion)
{
	if (motion == nullptr) {
		return;
	}
	for (size_t i = first_vertex; i < Vertices.size(); ++i) {
		Vertices[i].motion.xyzw.x = motion->xyz.x;
		Vertices[i].motion.xyzw.y = motion->xyz.y;
		Vertices[i].motion.xyzw.z = motion->xyz.z;
		// Vertices start zeroed by blank_vertex, so a w of 1 tells a vertex that was given a
		// motion vector from one that was not.
		Vertices[i].motion.xyzw.w = 1.0f;
	}
}

// Copies at most n_verts vertices and returns how many were copied, which the caller uses as the
// draw count. With 30 vertices queued and room for 24, it copies 24 and returns 24. The batch
// itself is not emptied here.
size_t primitive_batch::load_buffer(batch_vertex* buffer, size_t n_verts)
{
	const size_t count = std::min(n_verts, Vertices.size());
	if (count > 0) {
		std::memcpy(buffer, Vertices.data(), count * sizeof(batch_vertex));
	}
	return count;
}

namespace {

// One batch's share of a packed buffer. Offset and n_verts count vertices, not bytes. The batch
// pointer leads into Batching_primitives, whose std::map nodes do not move when other batches are
// inserted.
struct primitive_batch_item {
	batch_info batch_item_info;
	size_t offset = 0;
	size_t n_verts = 0;
	primitive_batch* batch = nullptr;
};

// Batches share a vertex buffer when both their component mask and primitive type agree, even if
// their materials or textures differ.
struct batch_buffer_key {
	uint Vertex_mask = 0;
	primitive_type Prim_type = PRIM_TYPE_TRIS;

	bool operator<(const batch_buffer_key& other) const
	{
		if (Vertex_mask != other.Vertex_mask) {
			return Vertex_mask < other.Vertex_mask;
		}
		return static_cast<int>(Prim_type) < static_cast<int>(other.Prim_type);
	}
};

// A CPU staging array with the GPU buffer it is uploaded to. Both sizes are in bytes. The desired
// size is added up afresh for each load, while buffer_size keeps the largest size reached so far.
// Items live only from batching_load_buffers to the end of batching_render_buffer.
struct primitive_batch_buffer {
	vertex_layout layout;
	gr_buffer_handle buffer_num;
	std::unique_ptr<batch_vertex[]> buffer_ptr;
	size_t buffer_size = 0;
	size_t desired_buffer_size = 0;
	primitive_type prim_type = PRIM_TYPE_TRIS;
	std::vector<primitive_batch_item> items;
};

std::map<batch_info, primitive_batch> Batching_primitives;
std::map<batch_buffer_key, primitive_batch_buffer> Batching_buffers;
int lineTexture = -1;
bool Line_texture_failed = false;
// Running total of queued shapes; nothing in the render or shutdown path sets it back.
size_t Queued_shapes = 0;

constexpr float SQRT2 = 1.4142135f;

// Pops the debug group when the scope ends, so groups stay balanced on every return path. Copying
// is disabled because a copy would pop the same group twice.
class DebugGroup {
  public:
	explicit DebugGroup(const char* name) { gr_push_debug_group(name); }
	~DebugGroup() { gr_pop_debug_group(); }
	DebugGroup(const DebugGroup&) = delete;
	DebugGroup& operator=(const DebugGroup&) = delete;
};
constexpr float TWO_PI = 6.2831855f;

// Zeroes the whole vertex, so fields a shape does not set, such as motion, uvec or a laser's
// radius, reach the GPU as zero rather than as leftover memory.
batch_vertex blank_vertex()
{
	batch_vertex v;
	std::memset(&v, 0, sizeof(v));
	return v;
}

// A negative texture is reported and the shape dropped.
bool texture_ok(int texture, const char* text)
{
	if (texture < 0) {
		Assertion(texture >= 0, "%s", text);
		return false;
	}
	return true;
}

// The builders below append three vertices per triangle, which would be misread in a batch drawn
// as points. A batch of the wrong type is asserted on and the shape is left out.
bool tris_batch(const primitive_batch* batch)
{
	if (batch->get_render_info().prim_type != PRIM_TYPE_TRIS) {
		Assertion(batch->get_render_info().prim_type == PRIM_TYPE_TRIS,
		          "batch->get_render_info().prim_type == PRIM_TYPE_TRIS");
		return false;
	}
	return true;
}

// Frames of an animation share one batch, so each vertex carries its frame as an offset from the
// batch's base texture. With base 40 and texture 43, the result is 3.0, stored in the z texture
// coordinate.
float frame_of(const primitive_batch* batch, int texture)
{
	return static_cast<float>(texture - batch->get_render_info().texture);
}

vec3d normalized_safe(const vec3d& v)
{
	vec3d out = v;
	vm_vec_normalize_safe(&out);
	return out;
}

vec3d cross(const vec3d& a, const vec3d& b)
{
	vec3d out;
	vm_vec_cross(&out, &a, &b);
	return out;
}

vec3d add_scaled(const vec3d& p, const vec3d& d, float s)
{
	return vm_vec_new(p.xyz.x + d.xyz.x * s, p.xyz.y + d.xyz.y * s, p.xyz.z + d.xyz.z * s);
}

void set_vertex(batch_vertex& v, const vec3d& pos, float u, float vv, float frame, float w, const color& clr,
                float radius)
{
	v.position = pos;
	v.tex_coord.xyzw.x = u;
	v.tex_coord.xyzw.y = vv;
	v.tex_coord.xyzw.z = frame;
	v.tex_coord.xyzw.w = w;
	v.r = clr.red;
	v.g = clr.green;
	v.b = clr.blue;
	v.a = clr.alpha;
	v.radius = radius;
}

// Without soft particle support, volume shapes join the flat emissive batches and are drawn by the
// plain bitmap path.
material_type volume_material()
{
	return gr_is_capable(gr_capability::CAPABILITY_SOFT_PARTICLES) ? VOLUME_EMISSIVE : FLAT_EMISSIVE;
}

// Builds a square parallel to the view plane, using the view's axes rather than the direction to
// the eye. The corners lie rad times the square root of 2 along both axes: a rad of 10 puts the
// edges 14.1 from the centre and the corners 20 from it.
void add_bitmap_internal(primitive_batch* batch, int texture, vertex* pnt, int orient, float rad, const color& clr,
                         float depth)
{
	if (!tris_batch(batch)) {
		return;
	}
	const float s = rad * SQRT2;
	vec3d m = pnt->world;
	const vec3d eye = normalized_safe(View_position - m);
	const vec3d r = normalized_safe(cross(View_matrix.vec.fvec, View_matrix.vec.uvec));
	const vec3d u = cross(View_matrix.vec.fvec, r);
	// A positive depth pulls the sprite towards the viewer without changing its size, a negative
	// one pushes it away.
	if (depth != 0.0f) {
		m = add_scaled(m, eye, depth);
	}
	const vec3d q0 = add_scaled(add_scaled(m, r, s), u, s);
	const vec3d q1 = add_scaled(add_scaled(m, r, -s), u, s);
	const vec3d q2 = add_scaled(add_scaled(m, r, -s), u, -s);
	const vec3d q3 = add_scaled(add_scaled(m, r, s), u, -s);

	const float frame = frame_of(batch, texture);
	const vec3d* pos[6] = {&q0, &q1, &q3, &q1, &q2, &q3};
	float uv[6][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}, {0, 0}};
	batch_vertex v[6];
	for (int i = 0; i < 6; ++i) {
		// Bit 1 mirrors the texture horizontally and bit 2 vertically; both together turn it by
		// half a circle. An orient of 3 changes the first corner's (0, 1) into (1, 0).
		if (orient & 1) {
			uv[i][0] = 1.0f - uv[i][0];
		}
		if (orient & 2) {
			uv[i][1] = 1.0f - uv[i][1];
		}
		v[i] = blank_vertex();
		set_vertex(v[i], *pos[i], uv[i][0], uv[i][1], frame, 1.0f, clr, rad);
	}
	batch->add_triangle(&v[5], &v[4], &v[3]);
	batch->add_triangle(&v[2], &v[1], &v[0]);
}

// Same square as add_bitmap_internal, but the view's up axis is first turned by the angle around
// the forward axis. The texture is not mirrored, so there is no orient argument.
void add_bitmap_rotated_internal(primitive_batch* batch, int texture, vertex* pnt, float angle, float rad,
                                 const color& clr, float depth)
{
	if (!tris_batch(batch)) {
		return;
	}
	// Taking off the viewer's bank keeps the sprite's roll from following the viewer's own roll.
	// One wrap is enough for a difference of up to a full turn outside the range: an angle of 0.5
	// with a bank of 1.0 gives -0.5, which becomes about 5.78.
	angle -= Physics_viewer_bank;
	if (angle < 0.0f) {
		angle += TWO_PI;
	} else if (angle > TWO_PI) {
		angle -= TWO_PI;
	}
	const float s = rad * SQRT2;
	vec3d m = pnt->world;
	const vec3d eye = normalized_safe(View_position - m);
	vec3d u0;
	vm_rot_point_around_line(&u0, &View_matrix.vec.uvec, angle, &vmd_zero_vector, &View_matrix.vec.fvec);
	const vec3d r = normalized_safe(cross(View_matrix.vec.fvec, u0));
	const vec3d u = cross(View_matrix.vec.fvec, r);
	m = add_scaled(m, eye, depth);
	const vec3d q0 = add_scaled(add_scaled(m, r, s), u, s);
	const vec3d q1 = add_scaled(add_scaled(m, r, -s), u, s);
	const vec3d q2 = add_scaled(add_scaled(m, r, -s), u, -s);
	const vec3d q3 = add_scaled(add_scaled(m, r, s), u, -s);

	const float frame = frame_of(batch, texture);
	const vec3d* pos[6] = {&q0, &q1, &q3, &q1, &q2, &q3};
	const float uv[6][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}, {0, 0}};
	batch_vertex v[6];
	for (int i = 0; i < 6; ++i) {
		v[i] = blank_vertex();
		set_vertex(v[i], *pos[i], uv[i][0], uv[i][1], frame, 1.0f, clr, rad);
	}
	batch->add_triangle(&v[0], &v[1], &v[2]);
	batch->add_triangle(&v[3], &v[4], &v[5]);
}

// Builds a flat strip from start to end whose widths may differ. Each width is an offset to both
// sides of the centre line, so a width of 5 makes that end 10 across. The u coordinate runs from 0
// at start to 1 at end.
void add_tapered_internal(primitive_batch* batch, int texture, const vec3d* start, const vec3d* end, float width1,
                          float width2, const color& clr, float radius)
{
	if (!tris_batch(batch)) {
		return;
	}
	const vec3d f = normalized_safe(*start - *end);
	// The sideways direction is worked out at each end from that end's own line to the viewer, so
	// both ends of a long strip are seen broadside.
	const vec3d us = normalized_safe(cross(f, normalized_safe(View_position - *start)));
	const vec3d ue = normalized_safe(cross(f, normalized_safe(View_position - *end)));
	const vec3d p0 = add_scaled(*start, us, width1);
	const vec3d p1 = add_scaled(*end, ue, width2);
	const vec3d p2 = add_scaled(*end, ue, -width2);
	const vec3d p3 = add_scaled(*start, us, -width1);

	const float frame = frame_of(batch, texture);
	const vec3d* pos[6] = {&p3, &p2, &p1, &p3, &p1, &p0};
	const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
	batch_vertex v[6];
	for (int i = 0; i < 6; ++i) {
		v[i] = blank_vertex();
		set_vertex(v[i], *pos[i], uv[i][0], uv[i][1], frame, 1.0f, clr, radius);
	}
	batch->add_triangle(&v[0], &v[1], &v[2]);
	batch->add_triangle(&v[3], &v[4], &v[5]);
}

// A beam is a strip of constant width. A positive offset is stored as the vertex radius; zero or
// less stores the width instead.
void add_beam_internal(primitive_batch* batch, int texture, const vec3d* start, const vec3d* end, float width,
                       const color& clr, float offset)
{
	add_tapered_internal(batch, texture, start, end, width, width, clr, offset > 0.0f ? offset : width);
}

// Clamps before narrowing, since a plain cast would wrap: 300 becomes 255 here rather than 44.
ubyte to_byte(int c)
{
	return static_cast<ubyte>(std::clamp(c, 0, 255));
}

// Builds a quad from p0 to p1 that faces the eye, lengthened past both ends. Unlike beams, the
// widths are full widths and are halved first. Colours come straight from r, g and b, with alpha
// fixed at 255.
void add_laser_internal(primitive_batch* batch, int texture, const vec3d* p0, float width1, const vec3d* p1,
                        float width2, int r, int g, int b)
{
	if (!tris_batch(batch)) {
		return;
	}
	const float h1 = 0.5f * width1;
	const float h2 = 0.5f * width2;
	vec3d f = normalized_safe(*p0 - *p1);
	vec3d mid;
	vm_vec_avg(&mid, p0, p1);
	vec3d eye = Eye_position - mid;
	vm_vec_normalize(&eye);
	const vec3d rv = normalized_safe(cross(f, eye));
	// Crossing with the eye direction again drops the part of the axis that points at the viewer
	// and also reverses it, so f now runs from p0 towards p1.
	f = normalized_safe(cross(rv, eye));
	// Each end is moved outwards by its own half width. Widths of 2 and 4 start the quad 1 behind
	// p0 and end it 2 beyond p1.
	const vec3d s = add_scaled(*p0, f, -h1);
	const vec3d t = add_scaled(*p1, f, h2);
	const vec3d q0 = add_scaled(t, rv, h2);
	const vec3d q1 = add_scaled(s, rv, h1);
	const vec3d q2 = add_scaled(s, rv, -h1);
	const vec3d q3 = add_scaled(t, rv, -h2);
	// Compares the end widths for the texture coordinates and avoids dividing by zero when the p0
	// end has no width. Widths of 2 and 4 give 2.
	const float ratio = h1 <= 0.0f ? 999.0f : h2 / h1;

	const float frame = frame_of(batch, texture);
	const vec3d* pos[6] = {&q0, &q1, &q2, &q0, &q2, &q3};
	// The third value goes into w. At the p1 end both v and w carry the ratio, so v divided by w
	// comes back to 0 or 1 at the edges: with a ratio of 2, the last corner has 2 / 2 = 1.
	const float tc[6][3] = {{1, 0, ratio}, {0, 0, 1}, {0, 1, 1}, {1, 0, ratio}, {0, 1, 1}, {1, ratio, ratio}};
	batch_vertex v[6];
	for (int i = 0; i < 6; ++i) {
		v[i] = blank_vertex();
		v[i].position = *pos[i];
		v[i].tex_coord.xyzw.x = tc[i][0];
		v[i].tex_coord.xyzw.y = tc[i][1];
		v[i].tex_coord.xyzw.z = frame;
		v[i].tex_coord.xyzw.w = tc[i][2];
		v[i].r = to_byte(r);
		v[i].g = to_byte(g);
		v[i].b = to_byte(b);
		v[i].a = 255;
	}
	batch->add_triangle(&v[0], &v[1], &v[2]);
	batch->add_triangle(&v[3], &v[4], &v[5]);
}

// Builds a rectangle in the plane of orient's right and up axes, so it does not turn to the
// viewer. Corners lie at plus and minus width and height, which makes these half sizes: 10 by 5
// covers 20 by 10.
void add_polygon_internal(primitive_batch* batch, int texture, const vec3d* pos, const matrix* orient, float width,
                          float height, const color& clr)
{
	// A polygon with no area is skipped before the pointer checks, so null pointers go unnoticed
	// when a size is zero.
	if (width == 0.0f || height == 0.0f) {
		return;
	}
	Assertion(pos != nullptr, "pos != NULL");
	Assertion(orient != nullptr, "orient != NULL");
	if (pos == nullptr || orient == nullptr || !tris_batch(batch)) {
		return;
	}
	const float corners[4][4] = {
	    {width, height, 1, 0}, {-width, height, 0, 0}, {-width, -height, 0, 1}, {width, -height, 1, 1}};
	const float frame = frame_of(batch, texture);
	const float radius = std::max(0.5f * width, 0.5f * height);
	batch_vertex v[4];
	for (int i = 0; i < 4; ++i) {
		const vec3d local = vm_vec_new(corners[i][0], corners[i][1], 0.0f);
		vec3d world;
		// Takes the corner from the polygon's own axes into world axes; the position is added
		// afterwards so that it is not rotated too.
		vm_vec_unrotate(&world, &local, orient);
		world += *pos;
		v[i] = blank_vertex();
		set_vertex(v[i], world, corners[i][2], corners[i][3], frame, 1.0f, clr, radius);
	}
	batch->add_triangle(&v[0], &v[1], &v[2]);
	batch->add_triangle(&v[0], &v[2], &v[3]);
}

// Keeps the caller's world position and colour. Radius and motion stay zero.
batch_vertex from_vertex(const vertex& src, float u, float v, float frame, float w)
{
	batch_vertex out = blank_vertex();
	out.position = src.world;
	out.tex_coord.xyzw.x = u;
	out.tex_coord.xyzw.y = v;
	out.tex_coord.xyzw.z = frame;
	out.tex_coord.xyzw.w = w;
	out.r = src.r;
	out.g = src.g;
	out.b = src.b;
	out.a = src.a;
	return out;
}

// Splits four corners, given in order around the quad, into two triangles sharing the edge from
// the first to the third. The last two corners carry c in w; a c of 1 leaves the coordinates as
// given.
void add_quad_internal(primitive_batch* batch, int texture, const vertex* verts, float c)
{
	if (!tris_batch(batch)) {
		return;
	}
	const float frame = frame_of(batch, texture);
	const batch_vertex v0 = from_vertex(verts[0], verts[0].texture_position.u, verts[0].texture_position.v, frame, 1);
	const batch_vertex v1 = from_vertex(verts[1], verts[1].texture_position.u, verts[1].texture_position.v, frame, 1);
	const batch_vertex v2 =
		from_vertex(verts[2], verts[2].texture_position.u, verts[2].texture_position.v * c, frame, c);
	const batch_vertex v3 = from_vertex(verts[3], verts[3].texture_position.u, verts[3].texture_position.v, frame, c);
	batch->add_triangle(&v0, &v1, &v2);
	batch->add_triangle(&v0, &v2, &v3);
}

void add_tri_internal(primitive_batch* batch, int texture, const vertex* verts)
{
	if (!tris_batch(batch)) {
		return;
	}
	const float frame = frame_of(batch, texture);
	batch_vertex v[3];
	for (int i = 0; i < 3; ++i) {
		v[i] = from_vertex(verts[i], verts[i].texture_position.u, verts[i].texture_position.v, frame, 1.0f);
	}
	batch->add_triangle(&v[0], &v[1], &v[2]);
}

// The line texture is one white texel. It is made as a created bitmap rather than drawn into a
// render target, so it works where render targets do not (and never draws on the screen).
bool line_texture_ready()
{
	if (lineTexture >= 0 && bm_is_valid(lineTexture)) {
		return true;
	}
	// Static storage keeps the pixel alive after this call returns.
	static ubyte white_texel[4] = {255, 255, 255, 255};
	// Before the bitmap manager is up the handle stays -1, and the next line drawn tries again.
	lineTexture = bm_inited ? bm_create(32, 1, 1, white_texel, 0) : -1;
	if (lineTexture < 0) {
		// Failure is logged once, not for every line; a later success clears the flag, so a new
		// failure is logged again.
		if (!Line_texture_failed) {
			mprintf(("Batching: no line texture could be made; 3D lines are not drawn.\n"));
			Line_texture_failed = true;
		}
		return false;
	}
	Line_texture_failed = false;
	return true;
}

// Returns the buffer for a layout and primitive type, creating it on first use. The layout and GPU
// handle are set up only then, because adding the components again would duplicate them. The
// pointer stays good when other buffers are added to the map.
primitive_batch_buffer* batching_find_buffer(uint vertex_mask, primitive_type prim_type)
{
	const batch_buffer_key key{vertex_mask, prim_type};
	auto it = Batching_buffers.find(key);
	if (it != Batching_buffers.end()) {
		return &it->second;
	}
	primitive_batch_buffer& buffer = Batching_buffers[key];
	batching_setup_vertex_layout(&buffer.layout, vertex_mask);
	buffer.buffer_num = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Streaming);
	buffer.prim_type = prim_type;
	return &buffer;
}

// Copies the listed batches one after another into the staging array and uploads it in one call.
// Batches of 6 and 12 vertices get offsets 0 and 6. Each batch is cleared once copied, so its
// shapes are not drawn again in the next pass.
void batching_allocate_and_load_buffer(primitive_batch_buffer* draw_queue)
{
	Assertion(draw_queue != nullptr, "draw_queue != NULL");
	// The array grows but does not shrink. After a load of 300 vertices, one of 100 reuses the
	// same memory and still uploads all 300; the item ranges keep the old vertices from being
	// drawn.
	if (draw_queue->buffer_size < draw_queue->desired_buffer_size) {
		draw_queue->buffer_ptr.reset(new batch_vertex[draw_queue->desired_buffer_size / sizeof(batch_vertex)]);
		draw_queue->buffer_size = draw_queue->desired_buffer_size;
	}
	draw_queue->desired_buffer_size = 0;

	const size_t capacity = draw_queue->buffer_size / sizeof(batch_vertex);
	size_t offset = 0;
	for (auto& item : draw_queue->items) {
		item.offset = offset;
		item.n_verts = item.batch->load_buffer(draw_queue->buffer_ptr.get() + offset, capacity - offset);
		offset += item.n_verts;
		item.batch->clear();
	}
	if (!draw_queue->items.empty() && draw_queue->buffer_num.isValid() && gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(draw_queue->buffer_num, draw_queue->buffer_size,
		                                draw_queue->buffer_ptr.get());
	}
}

// Works in two steps: first the sizes are added up and the batches listed, then each buffer is
// allocated and filled. Allocation has to wait until every batch is counted, since several can
// share one buffer.
void batching_load_buffers(bool distortion)
{
	DebugGroup group("Batching load buffers");
	tracing::complete::ScopedCompleteEvent trace(tracing::LoadBatchingBuffers);

	for (auto& entry : Batching_buffers) {
		entry.second.desired_buffer_size = 0;
	}
	for (auto& entry : Batching_primitives) {
		primitive_batch& batch = entry.second;
		const bool is_distortion = entry.first.mat_type == DISTORTION;
		// Batches of the other pass are passed over and keep their vertices. Empty batches remain
		// in the map between frames and would only cause empty draws.
		if (is_distortion != distortion || batch.num_verts() == 0) {
			continue;
		}
		primitive_batch_buffer* buffer =
			batching_find_buffer(batching_determine_vertex_layout(&entry.first), entry.first.prim_type);
		buffer->desired_buffer_size += batch.num_verts() * sizeof(batch_vertex);
		buffer->items.push_back({entry.first, 0, batch.num_verts(), &batch});
	}
	for (auto& entry : Batching_buffers) {
		batching_allocate_and_load_buffer(&entry.second);
	}
}

// Draws one batch's range with the material its key names. Only the volume path follows the
// buffer's primitive type and can draw points; the others draw triangles. Velocity output is
// turned on for all but distortion.
void batching_render_batch_item(primitive_batch_item* item, vertex_layout* layout, primitive_type prim_type,
                                gr_buffer_handle buffer)
{
	DebugGroup group("Batching render item");
	tracing::complete::ScopedCompleteEvent trace(tracing::RenderBatchItem);

	const int texture = item->batch_item_info.texture;
	const int offset = static_cast<int>(item->offset);
	const int n_verts = static_cast<int>(item->n_verts);
	switch (item->batch_item_info.mat_type) {
	case VOLUME_EMISSIVE: {
		particle_material mat;
		material_set_unlit_volume(&mat, texture, prim_type == PRIM_TYPE_POINTS);
		mat.set_velocity_output(true);
		gr_render_primitives_particle(&mat, prim_type, layout, offset, n_verts, buffer);
		break;
	}
	case DISTORTION: {
		distortion_material mat;
		material_set_distortion(&mat, texture, item->batch_item_info.thruster);
		gr_render_primitives_distortion(&mat, PRIM_TYPE_TRIS, layout, offset, n_verts, buffer);
		break;
	}
	case FLAT_OPAQUE: {
		batched_bitmap_material mat;
		material_set_batched_opaque_bitmap(&mat, texture, 2.0f);
		mat.set_velocity_output(true);
		gr_render_primitives_batched(&mat, PRIM_TYPE_TRIS, layout, offset, n_verts, buffer);
		break;
	}
	// Takes the flat emissive batches and whatever other type has no case above.
	default: {
		batched_bitmap_material mat;
		material_set_batched_bitmap(&mat, texture, 1.0f, 2.0f);
		mat.set_velocity_output(true);
		gr_render_primitives_batched(&mat, PRIM_TYPE_TRIS, layout, offset, n_verts, buffer);
		break;
	}
	}
}

// Draws the items in material order within this buffer, then empties the list. The list must be
// emptied here, because the next batching_load_buffers appends to it.
void batching_render_buffer(primitive_batch_buffer* buffer)
{
	DebugGroup group("Batching render buffer");
	tracing::complete::ScopedCompleteEvent trace(tracing::RenderBatchBuffer);

	for (int m = 0; m < NUM_RENDER_TYPES; ++m) {
		for (auto& item : buffer->items) {
			if (item.batch_item_info.mat_type == m) {
				batching_render_batch_item(&item, &buffer->layout, buffer->prim_type, buffer->buffer_num);
			}
		}
	}
	buffer->items.clear();
}

} // namespace

// Finds or creates the batch for a set of draw state. The key uses the animation's first frame, so
// all its frames land in one batch. The pointer stays valid while batches are added, as std::map
// does not move its nodes.
primitive_batch* batching_find_batch(int texture, material_type material_id, primitive_type prim_type, bool thruster)
{
	batch_info key;
	key.mat_type = material_id;
	key.texture = bm_get_base_frame(texture);
	key.prim_type = prim_type;
	key.thruster = thruster;
	auto it = Batching_primitives.find(key);
	if (it == Batching_primitives.end()) {
		it = Batching_primitives.emplace(key, primitive_batch(key)).first;
	}
	return &it->second;
}

// Puts alpha where the blend mode can use it. Additive blending is dimmed through the colour,
// other modes through the alpha channel. An alpha of 0.5 gives (127, 127, 127, 255) for additive
// and (255, 255, 255, 127) otherwise.
void batching_determine_blend_color(color* clr, int texture, float alpha)
{
	if (material_determine_blend_mode(texture, true) == ALPHA_BLEND_ADDITIVE) {
		const int c = static_cast<int>(255.0f * alpha);
		gr_init_alphacolor(clr, c, c, c, 255, AC_TYPE_HUD);
	} else {
		gr_init_alphacolor(clr, 255, 255, 255, static_cast<int>(255.0f * alpha), AC_TYPE_HUD);
	}
}

// Chooses which vertex fields the GPU reads; the mask is also part of the buffer key. Points
// return early, without colour or motion. For triangles, radius is added for volume and distortion
// materials, and motion only on Vulkan.
uint batching_determine_vertex_layout(const batch_info* info)
{
	using vf = vertex_format_data;
	if (info->prim_type == PRIM_TYPE_POINTS) {
		return vf::mask(vf::POSITION3) | vf::mask(vf::RADIUS) | vf::mask(vf::UVEC) | vf::mask(vf::TEX_COORD4);
	}
	uint mask = vf::mask(vf::POSITION3) | vf::mask(vf::COLOR4) | vf::mask(vf::TEX_COORD4);
	if (info->mat_type == VOLUME_EMISSIVE || info->mat_type == DISTORTION) {
		mask |= vf::mask(vf::RADIUS);
	}
	if (gr_screen.mode == GraphicsAPI::Vulkan) {
		mask |= vf::mask(vf::MOTION4);
	}
	return mask;
}

// The stride is the full batch_vertex whatever the mask, because load_buffer copies whole
// vertices. Fields not in the mask are uploaded but not read. COLOR4 begins at r and covers the
// colour bytes that follow it.
void batching_setup_vertex_layout(vertex_layout* layout, uint vertex_mask)
{
	using vf = vertex_format_data;
	const struct {
		vf::vertex_format format;
		size_t offset;
	} components[] = {
	    {vf::MOTION4, offsetof(batch_vertex, motion)},   {vf::POSITION3, offsetof(batch_vertex, position)},
	    {vf::TEX_COORD4, offsetof(batch_vertex, tex_coord)}, {vf::COLOR4, offsetof(batch_vertex, r)},
	    {vf::RADIUS, offsetof(batch_vertex, radius)},    {vf::UVEC, offsetof(batch_vertex, uvec)},
	};
	for (const auto& c : components) {
		if (vertex_mask & vf::mask(c.format)) {
			layout->add_vertex_component(c.format, sizeof(batch_vertex), c.offset);
		}
	}
}

void batching_add_bitmap(int texture, vertex* pnt, int orient, float rad, float alpha, float depth)
{
	if (!texture_ok(texture, "batching_add_...() attempted for invalid texture")) {
		return;
	}
	primitive_batch* batch = batching_find_batch(texture, FLAT_EMISSIVE);
	color clr;
	batching_determine_blend_color(&clr, texture, alpha);
	add_bitmap_internal(batch, texture, pnt, orient, rad, clr, depth);
	++Queued_shapes;
}

void batching_add_volume_bitmap(int texture, vertex* pnt, int orient, float rad, float alpha, float depth,
                                const vec3d* motion)
{
	if (!texture_ok(texture, "batching_add_...() attempted for invalid texture")) {
		return;
	}
	primitive_batch* batch = batching_find_batch(texture, volume_material());
	color clr;
	batching_determine_blend_color(&clr, texture, alpha);
	// Must be read before the shape is added, since set_motion writes from here to the end of the
	// batch.
	const size_t first = batch->num_verts();
	add_bitmap_internal(batch, texture, pnt, orient, rad, clr, depth);
	batch->set_motion(first, motion);
	++Queued_shapes;
}

void batching_add_volume_bitmap_rotated(int texture, vertex* pnt, float angle, float rad, float alpha, float depth,
                                        const vec3d* motion)
{
	if (!texture_ok(texture, "batching_add_...() attempted for invalid texture")) {
		return;
	}
	primitive_batch* batch = batching_find_batch(texture, volume_material());
	color clr;
	batching_determine_blend_color(&clr, texture, alpha);
	const size_t first = batch->num_verts();
	add_bitmap_rotated_internal(batch, texture, pnt, angle, rad, clr, depth);
	batch->set_motion(first, motion);
	++Queued_shapes;
}

void batching_add_distortion_bitmap_rotated(int texture, vertex* pnt, float angle, float rad, float alpha,
                                            float depth)
{
	if (!texture_ok(texture, "batching_add_...() attempted for invalid texture")) {
		return;
	}
	// Without distortion support the shape is dropped silently: no batch is made and the count
	// stays as it was.
	if (!gr_is_capable(gr_capability::CAPABILITY_DISTORTION)) {
		return;
	}
	primitive_batch* batch = batching_find_batch(texture, DISTORTION);
	color clr;
	batching_determine_blend_color(&clr, texture, alpha);
	add_bitmap_rotated_internal(batch, texture, pnt, angle, rad, clr, depth);
	++Queued_shapes;
}

void batching_add_distortion_beam(int texture, vec3d* start, vec3d* end, float width, float intensity, float offset)
{
	if (!texture_ok(texture, "batching_add_...() attempted for invalid texture")) {
		return;
	}
	if (!gr_is_capable(gr_capability::CAPABILITY_DISTORTION)) {
		return;
	}
	// The thruster flag keeps these beams apart from distortion bitmaps of the same texture, and
	// is handed to the distortion material when the batch is drawn.
	primitive_batch* batch = batching_find_batch(texture, DISTORTION, PRIM_TYPE_TRIS, true);
	color clr;
	batching_determine_blend_color(&clr, texture, intensity);
	add_beam_internal(batch, texture, start, end, width, clr, offset);
	++Queued_shapes;
}

void batching_add_beam(int texture, vec3d* start, vec3d* end, float width, float intensity)
{
	if (!texture_ok(texture, "batching_add_...() attempted for invalid texture")) {
		return;
	}
	primitive_batch* batch = batching_find_batch(texture, FLAT_EMISSIVE);
	color clr;
	batching_determine_blend_color(&clr, texture, intensity);
	add_beam_internal(batch, texture, start, end, width, clr, 0.0f);
	++Queued_shapes;
}

void batching_add_laser(int texture, const vec3d* p0, float width1, const vec3d* p1, float width2, int r, int g,
                        int b, const vec3d* motion)
{
	if (!texture_ok(texture, "batching_add_laser() attempted for invalid texture")) {
		return;
	}
	primitive_batch* batch = batching_find_batch(texture, FLAT_EMISSIVE);
	const size_t first = batch->num_verts();
	add_laser_internal(batch, texture, p0, width1, p1, width2, r, g, b);
	batch->set_motion(first, motion);
	++Queued_shapes;
}

void batching_add_volume_polygon(int texture, const vec3d* pos, const matrix* orient, float width, float height,
                                 float alpha)
{
	if (!texture_ok(texture, "batching_add_volume_polygon() attempted for invalid texture")) {
		return;
	}
	primitive_batch* batch = batching_find_batch(texture, volume_material());
	color clr;
	batching_determine_blend_color(&clr, texture, alpha);
	add_polygon_internal(batch, texture, pos, orient, width, height, clr);
	++Queued_shapes;
}

void batching_add_polygon(int texture, vec3d* pos, matrix* orient, float width, float height, float alpha)
{
	if (!texture_ok(texture, "batching_add_polygon() attempted for invalid texture")) {
		return;
	}
	primitive_batch* batch = batching_find_batch(texture, FLAT_EMISSIVE);
	color clr;
	batching_determine_blend_color(&clr, texture, alpha);
	add_polygon_internal(batch, texture, pos, orient, width, height, clr);
	++Queued_shapes;
}

void batching_add_quad(int texture, vertex* verts, float trapezoidal_correction)
{
	if (!texture_ok(texture, "batching_add_quad() attempted for invalid texture")) {
		return;
	}
	batching_add_quad(texture, verts, batching_find_batch(texture, FLAT_EMISSIVE), trapezoidal_correction);
}

// Takes a batch the caller has already looked up. It must be a triangle batch found for the same
// animation, because the frame number is measured from the batch's own texture.
void batching_add_quad(int texture, vertex* verts, primitive_batch* batch, float trapezoidal_correction)
{
	if (!texture_ok(texture, "batching_add_quad() attempted for invalid texture")) {
		return;
	}
	add_quad_internal(batch, texture, verts, trapezoidal_correction);
	++Queued_shapes;
}

void batching_add_tri(int texture, vertex* verts)
{
	if (!texture_ok(texture, "batching_add_tri() attempted for invalid texture")) {
		return;
	}
	batching_add_tri(texture, verts, batching_find_batch(texture, FLAT_EMISSIVE));
}

void batching_add_tri(int texture, vertex* verts, primitive_batch* batch)
{
	if (!texture_ok(texture, "batching_add_tri() attempted for invalid texture")) {
		return;
	}
	add_tri_internal(batch, texture, verts);
	++Queued_shapes;
}

// Draws an untextured line as a tapered strip over the white texel, so custom_color shows
// unchanged. Widths reach to both sides of the line. Translucent lines go to the emissive batch,
// others to the opaque one.
void batching_add_line(vec3d* start, vec3d* end, float widthStart, float widthEnd, color custom_color,
                       bool translucent)
{
	if (widthStart < 0.0f) {
		mprintf(("Warning: Neither end of a 3D line can have negative width. Attempted to draw a line with %f "
		         "widthStart. Changing value to zero.\n",
		         widthStart));
		widthStart = 0.0f;
	}
	if (widthEnd < 0.0f) {
		mprintf(("Warning: Neither end of a 3D line can have negative width. Attempted to draw a line with %f "
		         "widthEnd. Changing value to zero.\n",
		         widthEnd));
		widthEnd = 0.0f;
	}
	// Negative widths are zero by now, so this drops only lines with no width at either end.
	// Widths of -1 and 2 become 0 and 2 and draw a line that starts as a point.
	if (widthStart <= 0.0f && widthEnd <= 0.0f) {
		mprintf(("Warning: The width of a 3D line should be > 0 on at least one tip. Attempted to draw a line with "
		         "%f to %f. Line will not be drawn.\n",
		         widthStart, widthEnd));
		return;
	}
	if (!line_texture_ready()) {
		return;
	}
	primitive_batch* batch = batching_find_batch(lineTexture, translucent ? FLAT_EMISSIVE : FLAT_OPAQUE);
	add_tapered_internal(batch, lineTexture, start, end, widthStart, widthEnd, custom_color, widthStart);
	++Queued_shapes;
}

// Draws either the distortion shapes or all the others, and leaves the rest queued for the other
// call. Loading must come first, as it fills the item lists that rendering walks and clears.
void batching_render_all(bool render_distortions)
{
	DebugGroup group("Batching render all");
	tracing::complete::ScopedCompleteEvent trace(tracing::DrawEffects);

	batching_load_buffers(render_distortions);
	for (auto& entry : Batching_buffers) {
		batching_render_buffer(&entry.second);
	}
	gr_clear_states();
}

// Frees the staging arrays. The size must go to zero with them, or a later load would take the old
// size as still allocated and copy through a null pointer.
void batching_shutdown()
{
	for (auto& entry : Batching_buffers) {
		entry.second.buffer_ptr.reset();
		entry.second.buffer_size = 0;
	}
}

// Counts shapes since the program started, not those still waiting to be drawn.
size_t batching_queued_count()
{
	return Queued_shapes;
}
