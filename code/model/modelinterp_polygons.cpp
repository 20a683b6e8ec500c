// Polygon gathering: a submodel's BSP block walked once into flat polygon lists per texture slot,
// from which the buffer builder takes fan triangles and outline edges.
//
// Blocks were checked when the model was read, but a walk still refuses any node that does not
// lie wholly inside the block, so a block that reaches here damaged ends its walk instead of
// reading past it.

#include <cmath>
#include <limits>

#include "model/model.h"
#include "model/modelread_internal.h"

using modelread::read_float;
using modelread::read_int;
using modelread::read_vec;

// Turns a submodel's BSP block into a flat list of polygons, each a run of corners in one shared
// array plus a texture slot, or -1 for flat colour. The constructor does the whole walk: point
// nodes fill the vertex and normal tables, polygon nodes copy corners out of them, and sorting
// nodes recurse into their children. Counts per slot are kept alongside, so a caller can ask for
// the number of triangles or lines, size its arrays and then have them filled. This variable adds
// up the corner normals that had to be replaced.
int Parse_normal_problem_count = 0;

namespace {

// Deep enough for any tree a modelling tool writes. Children lie after their parent (offsets
// above 0 are the only ones followed), so the walk always ends; the bound keeps the stack small.
constexpr int Max_walk_depth = 4096;

// Copies the bytes instead of casting the pointer, so p need not be aligned.
std::uint16_t read_u16(const ubyte* p)
{
	std::uint16_t v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}

uv_pair read_uv(const ubyte* p)
{
	return {read_float(p), read_float(p + 4)};
}

} // namespace

// Returns true when the vector was bad and has been replaced by the x axis, not when it was good.
bool check_values(vec3d* N)
{
	if (!is_valid_vec(N)) {
		*N = {{{1.0f, 0.0f, 0.0f}}};
		return true;
	}
	return false;
}

// Keeps the pointer without copying the block, which must stay alive during construction. The
// getters below work from the gathered lists and do not read the block again.
bsp_polygon_data::bsp_polygon_data(const ubyte* bsp_data, int size) : m_data(bsp_data), bsp_data_size(size)
{
	// An empty block (a submodel without geometry) gathers nothing.
	if (bsp_data == nullptr || size < 8) {
		return;
	}
	process_bsp(0);
}

// The minimum of 8 covers the kind and size fields and also keeps the walk moving, since a size of
// 0 would visit the same node for ever. Subtracting size from the block length avoids an overflow
// that offset + size could have.
bool bsp_polygon_data::node_fits(int offset, int size) const
{
	return offset >= 0 && size >= 8 && offset <= bsp_data_size - size;
}

// Walks the nodes lying one after another from offset until something ends the list. Sorting nodes
// call back into it for their children, and m_depth counts the nested calls, so each way out must
// lower it again.
void bsp_polygon_data::process_bsp(int offset)
{
	if (++m_depth > Max_walk_depth) {
		--m_depth;
		return;
	}
	while (offset >= 0 && offset <= bsp_data_size - 8) {
		const int kind = read_int(m_data + offset);
		const int size = read_int(m_data + offset + 4);
		if (kind == OP_EOF || !node_fits(offset, size)) {
			break;
		}
		bool list_ends = false;
		switch (kind) {
		case OP_DEFPOINTS:
			process_defpoints(offset);
			break;
		case OP_FLATPOLY:
			process_flat(offset);
			break;
		case OP_TMAPPOLY:
			process_tmap(offset, false);
			break;
		case OP_SORTNORM:
			process_sortnorm(offset);
			break;
		case OP_BOUNDBOX:
			break;
		// This kind and OP_SORTNORM2 finish their list, so bytes after them are not read; after
		// the older OP_TMAPPOLY and OP_SORTNORM the walk moves on to the next node.
		case OP_TMAP2POLY:
			process_tmap(offset, true);
			list_ends = true;
			break;
		case OP_SORTNORM2:
			process_sortnorm2(offset);
			list_ends = true;
			break;
		// An unknown kind ends the list as well, as nothing is known about what its size field
		// means.
		default:
			list_ends = true;
			break;
		}
		if (list_ends) {
			break;
		}
		offset += size;
	}
	--m_depth;
}

// Replaces the tables that later polygon nodes index. Polygons already gathered hold copies of
// their corners, so clearing does not disturb them.
void bsp_polygon_data::process_defpoints(int off)
{
	const int size = read_int(m_data + off + 4);
	if (size < 20) {
		return;
	}
	const int n = read_int(m_data + off + 8);
	const int data_off = read_int(m_data + off + 16);
	// The per-vertex count bytes start at 20 and take n bytes, so the vertex data may not begin
	// before 20 + n.
	if (n < 0 || n > size || data_off < 20 + n || data_off > size) {
		return;
	}
	modelstats_num_verts += n;
	Vertex_list.clear();
	Normal_list.clear();
	const ubyte* counts = m_data + off + 20;
	const ubyte* p = m_data + off + data_off;
	const ubyte* end = m_data + off + size;
	for (int i = 0; i < n; ++i) {
		if (p + sizeof(vec3d) > end) {
			return;
		}
		Vertex_list.push_back(read_vec(p));
		p += sizeof(vec3d);
		// Normals go into one running list, with no link back to their vertex: counts of 2 and 1
		// give vertex 0 the normals 0 and 1, and vertex 1 the normal 2.
		for (int k = 0; k < counts[i]; ++k) {
			if (p + sizeof(vec3d) > end) {
				return;
			}
			Normal_list.push_back(read_vec(p));
			p += sizeof(vec3d);
		}
	}
}

// 56 bytes are needed because the last child offset read sits at 52. Child offsets count from this
// node, and 0 means there is no such child.
void bsp_polygon_data::process_sortnorm(int offset)
{
	if (read_int(m_data + offset + 4) < 56) {
		return;
	}
	// Pre, back, on, front, post: this order fixes the order of every vertex and index built later.
	for (const int at : {44, 40, 52, 36, 48}) {
		const int child = read_int(m_data + offset + at);
		if (child > 0) {
			process_bsp(offset + child);
		}
	}
}

void bsp_polygon_data::process_sortnorm2(int offset)
{
	if (read_int(m_data + offset + 4) < 16) {
		return;
	}
	for (const int at : {12, 8}) {
		const int child = read_int(m_data + offset + at);
		if (child > 0) {
			process_bsp(offset + child);
		}
	}
}

// A corner takes 4 bytes, a vertex and a normal index, so a triangle needs 44 + 12 = 56 bytes.
// Corners are collected locally first, so one bad index drops the polygon without leaving half of
// it in the lists or counts.
void bsp_polygon_data::process_flat(int offset)
{
	const int size = read_int(m_data + offset + 4);
	if (size < 44) {
		return;
	}
	const int n = read_int(m_data + offset + 36);
	if (n < 3 || 44 + 4 * n > size) {
		return;
	}
	const ubyte r = m_data[offset + 40], g = m_data[offset + 41], b = m_data[offset + 42];
	TQX_vector<bsp_vertex> corners;
	for (int k = 0; k < n; ++k) {
		const ubyte* c = m_data + offset + 44 + 4 * k;
		const int vertnum = read_u16(c);
		const int normnum = read_u16(c + 2);
		if (vertnum >= static_cast<int>(Vertex_list.size()) || normnum >= static_cast<int>(Normal_list.size())) {
			return;
		}
		bsp_vertex v;
		v.position = Vertex_list[static_cast<size_t>(vertnum)];
		v.normal = Normal_list[static_cast<size_t>(normnum)];
		v.r = r;
		v.g = g;
		v.b = b;
		v.a = 255;
		corners.push_back(v);
	}
	Polygons.push_back({static_cast<std::uint32_t>(Polygon_vertices.size()), static_cast<std::uint32_t>(n), -1});
	Polygon_vertices.insert(Polygon_vertices.end(), corners.begin(), corners.end());
	++Num_flat_polies;
	Num_flat_verts += n;
}

// Reads two layouts. The older one has 16-bit indexes in 12-byte corners from byte 44; the newer
// has 32-bit indexes in 16-byte corners from byte 52, with the normal, slot and count at other
// places.
void bsp_polygon_data::process_tmap(int offset, bool tmap2)
{
	const int size = read_int(m_data + offset + 4);
	const int header = tmap2 ? 52 : 44;
	if (size < header) {
		return;
	}
	const int n = read_int(m_data + offset + (tmap2 ? 48 : 36));
	if (n < 3) {
		if (tmap2) {
			Error(LOCATION, "Model contains TMAP2 chunk with less than 3 vertices!");
		}
		return;
	}
	const int slot = read_int(m_data + offset + (tmap2 ? 44 : 40));
	// The slot indexes Num_polies and Num_verts below, so it must be in range before anything is
	// counted.
	if (slot < 0 || slot >= MAX_MODEL_TEXTURES) {
		Error(LOCATION, tmap2 ? "Model contains TMAP2 chunk with invalid texture id (%d)!"
		                      : "Model contains TMAP chunk with invalid texture id (%d)!",
		      slot);
		return;
	}
	const int corner_size = tmap2 ? 16 : 12;
	// Dividing the room left, rather than multiplying n, keeps a huge count from overflowing.
	if (n > (size - header) / corner_size) {
		return;
	}
	const vec3d poly_normal = read_vec(m_data + offset + (tmap2 ? 32 : 8));
	TQX_vector<bsp_vertex> corners;
	int problems = 0;
	for (int k = 0; k < n; ++k) {
		const ubyte* c = m_data + offset + header + corner_size * k;
		const int vertnum = tmap2 ? read_int(c) : read_u16(c);
		const int normnum = tmap2 ? read_int(c + 4) : read_u16(c + 2);
		if (vertnum < 0 || normnum < 0 || vertnum >= static_cast<int>(Vertex_list.size()) ||
		    normnum >= static_cast<int>(Normal_list.size())) {
			return;
		}
		bsp_vertex v;
		v.position = Vertex_list[static_cast<size_t>(vertnum)];
		v.tex_coord = read_uv(c + (tmap2 ? 8 : 4));
		v.normal = Normal_list[static_cast<size_t>(normnum)];
		constexpr float eps = std::numeric_limits<float>::epsilon();
		// A zero normal cannot be normalized, so the polygon's own is used. That one may be
		// unusable too, which is why check_values comes after this step.
		if (std::fabs(v.normal.xyz.x) <= eps && std::fabs(v.normal.xyz.y) <= eps && std::fabs(v.normal.xyz.z) <= eps) {
			v.normal = poly_normal;
		}
		if (check_values(&v.normal)) {
			++problems;
		}
		vm_vec_normalize_safe(&v.normal);
		corners.push_back(v);
	}
	Polygons.push_back({static_cast<std::uint32_t>(Polygon_vertices.size()), static_cast<std::uint32_t>(n), slot});
	Polygon_vertices.insert(Polygon_vertices.end(), corners.begin(), corners.end());
	++Num_polies[slot];
	Num_verts[slot] += n;
	// Added at the end so that polygons dropped halfway do not count.
	Parse_normal_problem_count += problems;
}

// A fan over n corners makes n - 2 triangles, so a slot with a quad and a pentagon has 9 - 2 * 2 =
// 5.
int bsp_polygon_data::get_num_triangles(int texture) const
{
	if (texture < 0) {
		return std::max(0, Num_flat_verts - 2 * Num_flat_polies);
	}
	if (texture >= MAX_MODEL_TEXTURES) {
		return 0;
	}
	return std::max(0, Num_verts[texture] - 2 * Num_polies[texture]);
}

// Both arrays must hold three entries per triangle reported by get_num_triangles. Each polygon
// fans out from its first corner: a quad becomes 0, 1, 2 and 0, 2, 3.
void bsp_polygon_data::generate_triangles(int texture, vertex* vert_ptr, vec3d* norm_ptr) const
{
	int out = 0;
	auto emit = [&](const bsp_vertex& v) {
		vert_ptr[out] = vertex();
		vert_ptr[out].world = v.position;
		vert_ptr[out].texture_position = v.tex_coord;
		norm_ptr[out] = v.normal;
		++out;
	};
	for (const bsp_polygon& poly : Polygons) {
		if (poly.texture != texture) {
			continue;
		}
		const size_t s = poly.Start_index;
		for (std::uint32_t k = 1; k + 1 < poly.Num_verts; ++k) {
			emit(Polygon_vertices[s]);
			emit(Polygon_vertices[s + k]);
			emit(Polygon_vertices[s + k + 1]);
		}
	}
}

// A closed outline has as many edges as corners, so the corner count serves as the line count.
int bsp_polygon_data::get_num_lines(int texture) const
{
	if (texture < 0) {
		return Num_flat_verts;
	}
	return texture < MAX_MODEL_TEXTURES ? Num_verts[texture] : 0;
}

// Needs two entries per line from get_num_lines. The remainder joins the last corner back to the
// first.
void bsp_polygon_data::generate_lines(int texture, vertex* vert_ptr) const
{
	int out = 0;
	auto emit = [&](const bsp_vertex& v) {
		vert_ptr[out] = vertex();
		vert_ptr[out].world = v.position;
		vert_ptr[out].r = v.r;
		vert_ptr[out].g = v.g;
		vert_ptr[out].b = v.b;
		vert_ptr[out].a = v.a;
		++out;
	};
	for (const bsp_polygon& poly : Polygons) {
		if (poly.texture != texture) {
			continue;
		}
		const size_t s = poly.Start_index;
		for (std::uint32_t k = 0; k < poly.Num_verts; ++k) {
			emit(Polygon_vertices[s + k]);
			emit(Polygon_vertices[s + (k + 1) % poly.Num_verts]);
		}
	}
}

// The set includes -1 when there are flat-coloured polygons.
std::set<int> bsp_polygon_data::get_textures_used() const
{
	std::set<int> used;
	for (const bsp_polygon& poly : Polygons) {
		used.insert(poly.texture);
	}
	return used;
}

// Moves the counts along with each polygon so that the size getters still match. A polygon is
// looked up once, so a map of 1 to 2 and 2 to 1 swaps the slots. Flat polygons and targets out of
// range are left as they are.
void bsp_polygon_data::replace_textures_used(const std::map<int, int>& replacementMap)
{
	for (bsp_polygon& poly : Polygons) {
		const auto it = replacementMap.find(poly.texture);
		if (it == replacementMap.end() || poly.texture < 0 || it->second < 0 || it->second >= MAX_MODEL_TEXTURES) {
			continue;
		}
		const int n = static_cast<int>(poly.Num_verts);
		Num_verts[poly.texture] -= n;
		Num_polies[poly.texture] -= 1;
		poly.texture = it->second;
		Num_verts[poly.texture] += n;
		Num_polies[poly.texture] += 1;
	}
}

// Walks the block afresh, so it must run while bsp_data is still held; build_collision_trees
// releases it, and the set is empty from then on.
std::set<int> model_get_textures_used(const polymodel* pm, int submodel)
{
	Assertion(pm != nullptr && submodel >= 0 && submodel < pm->n_models, "submodel >= 0 && submodel < pm->n_models");
	const bsp_info& sm = pm->submodel[static_cast<size_t>(submodel)];
	const bsp_polygon_data data(sm.bsp_data.data(), sm.bsp_data_size);
	return data.get_textures_used();
}
