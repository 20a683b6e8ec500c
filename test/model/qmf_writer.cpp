/*
 * Builds model files byte by byte for tests, along with the simple meshes to put in them. A mesh
 * becomes a BSP block of points, then a tree of polygons, then two zero words; bsp_new() and
 * bsp_old() write it in two layouts. single() wraps a mesh into a model with one submodel and
 * picks the layout by version, and write() strings the model's parts together as chunks. Sizes and
 * offsets inside the BSP are mostly known only after the data, so they are first written as 0 and
 * patched later.
 */
#include "qmf_writer.h"
#include "qmf_mass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

namespace qmf {

namespace {

vec sub(const vec& a, const vec& b)
{
	return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
vec cross(const vec& a, const vec& b)
{
	return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Uses the first three corners only, so they must not lie on one line; if they do, the zero vector
// comes back unscaled. On the first face of box(1), corners 0, 2, 3, the edges (0,2,0) and (2,2,0)
// give (0,0,-4), scaled to (0,0,-1), which points outward.
vec normal_of(const mesh& m, const std::vector<int>& p)
{
	vec n = cross(sub(m.verts[p[1]], m.verts[p[0]]), sub(m.verts[p[2]], m.verts[p[0]]));
	const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
	if (len > 0) {
		for (float& c : n) {
			c /= len;
		}
	}
	return n;
}
// Only widens mn and mx, so the caller has to start them at the far ends, as bounds_of() does with
// 1e30 and -1e30.
void grow_bounds(const mesh& m, int p, vec& mn, vec& mx)
{
	for (const int v : m.polys[p]) {
		for (int a = 0; a < 3; ++a) {
			mn[a] = std::min(mn[a], m.verts[v][a]);
			mx[a] = std::max(mx[a], m.verts[v][a]);
		}
	}
}
void bounds_of(const mesh& m, const std::vector<int>& polys, vec& mn, vec& mx)
{
	mn = {1e30f, 1e30f, 1e30f};
	mx = {-1e30f, -1e30f, -1e30f};
	for (const int p : polys) {
		grow_bounds(m, p, mn, mx);
	}
}
// The mean of the corners, which is enough to sort by. The polygon needs at least one corner, or
// this divides by zero.
float centre_on(const mesh& m, int p, int axis)
{
	float s = 0;
	for (const int v : m.polys[p]) {
		s += m.verts[v][axis];
	}
	return s / static_cast<float>(m.polys[p].size());
}
// Splits polygons in two halves along the longest axis of their bounds, mn and mx.
void split(const mesh& m, std::vector<int>& polys, const vec& mn, const vec& mx, std::vector<int>& a,
           std::vector<int>& b)
{
	// Only a strictly longer side takes over, so on a tie the earlier axis stays: a cube is split
	// along x.
	int axis = 0;
	for (int i = 1; i < 3; ++i) {
		if (mx[i] - mn[i] > mx[axis] - mn[axis]) {
			axis = i;
		}
	}
	// Each centre once, not once a comparison: a large sheet's tree took seconds under the sanitizers.
	// The sort sees the same comparisons in the same order, so the halves are the same.
	std::vector<std::pair<float, int>> keyed;
	keyed.reserve(polys.size());
	for (const int p : polys) {
		keyed.emplace_back(centre_on(m, p, axis), p);
	}
	std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
	for (size_t i = 0; i < keyed.size(); ++i) {
		polys[i] = keyed[i].second;
	}
	// Halved by count, not by position: 5 polygons give 2 and 3. From two polygons up both halves
	// hold something, so the recursion ends even when all centres coincide.
	const size_t half = polys.size() / 2;
	a.assign(polys.begin(), polys.begin() + static_cast<long>(half));
	b.assign(polys.begin() + static_cast<long>(half), polys.end());
}

// When poly_tex is filled it needs an entry for each polygon, as it is indexed without a check.
int tex_of(const mesh& m, int p)
{
	return m.poly_tex.empty() ? m.tex : m.poly_tex[static_cast<size_t>(p)];
}

// Coordinates belong to the vertex, so polygons sharing one also share its place in the texture.
std::array<float, 2> uv_of(const mesh& m, int v)
{
	return m.uv.empty() ? std::array<float, 2>{0.5f, 0.5f} : m.uv[static_cast<size_t>(v)];
}

// Writes the point list: five words, one count byte a vertex, then position and normal of each, 24
// bytes together. The fifth word is where the positions begin, 20 + n. Aligned, that is rounded up
// to a multiple of 4: 9 vertices give 29, then 32.
void defpoints(writer& w, const mesh& m, bool aligned)
{
	const size_t start = w.size();
	const int n = static_cast<int>(m.verts.size());
	int data_off = 20 + n;
	if (aligned) {
		data_off = (data_off + 3) & ~3;
	}
	w.i32(1);
	w.i32(0);
	w.i32(n);
	w.i32(n);
	w.i32(data_off);
	for (int i = 0; i < n; ++i) {
		// One normal for each vertex. That is why the polygon writers can use the same index for
		// both.
		w.u8(1);
	}
	while (w.size() - start < static_cast<size_t>(data_off)) {
		w.u8(0);
	}
	for (size_t i = 0; i < m.verts.size(); ++i) {
		const vec& v = m.verts[i];
		w.v3(v);
		// The mesh's own normals count only if there is one for each vertex. Otherwise the
		// direction from the origin serves, with +z for a vertex at the origin itself, which has
		// none.
		if (m.normals.size() == m.verts.size()) {
			w.v3(m.normals[i]);
			continue;
		}
		const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
		w.v3(len > 0 ? vec{v[0] / len, v[1] / len, v[2] / len} : vec{0, 0, 1});
	}
	w.patch(start + 4, static_cast<int>(w.size() - start));
}

// Writes one polygon in the new layout: 52 bytes and 16 more for each corner, so 116 for a quad.
// The size goes into the second word at the end.
void tmap2(writer& w, const mesh& m, int p)
{
	const size_t start = w.size();
	const auto& poly = m.polys[p];
	vec mn = {1e30f, 1e30f, 1e30f};
	vec mx = {-1e30f, -1e30f, -1e30f};
	grow_bounds(m, p, mn, mx);
	w.i32(6);
	w.i32(0);
	w.v3(mn);
	w.v3(mx);
	w.v3(normal_of(m, poly));
	w.i32(tex_of(m, p));
	w.i32(static_cast<int>(poly.size()));
	for (const int v : poly) {
		// Vertex index, then normal index, which are equal here.
		w.u32(static_cast<uint32_t>(v));
		w.u32(static_cast<uint32_t>(v));
		w.f32(uv_of(m, v)[0]);
		w.f32(uv_of(m, v)[1]);
	}
	w.patch(start + 4, static_cast<int>(w.size() - start));
}

// Writes a node of 40 bytes followed by its two subtrees; a single polygon is written bare,
// without a node. The list must not be empty, as it would split into two empty halves without end.
void tree_new(writer& w, const mesh& m, std::vector<int> polys)
{
	if (polys.size() == 1) {
		tmap2(w, m, polys[0]);
		return;
	}
	vec mn, mx;
	bounds_of(m, polys, mn, mx);
	std::vector<int> a, b;
	split(m, polys, mn, mx, a, b);
	const size_t start = w.size();
	w.i32(7);
	w.i32(40);
	w.i32(0);
	w.i32(0);
	w.v3(mn);
	w.v3(mx);
	// Offsets count from the node's own start. The first subtree follows directly, at 40; if it is
	// one quad of 116 bytes, the second is at 156.
	w.patch(start + 8, static_cast<int>(w.size() - start));
	tree_new(w, m, std::move(a));
	w.patch(start + 12, static_cast<int>(w.size() - start));
	tree_new(w, m, std::move(b));
}

// The old layout's polygon: 44 bytes and 12 for each corner, so 92 for a quad. Indices have 16
// bits here, so a mesh with more than 65536 vertices would wrap around.
void tmap_old(writer& w, const mesh& m, int p)
{
	const size_t start = w.size();
	const auto& poly = m.polys[p];
	w.i32(3);
	w.i32(0);
	w.v3(normal_of(m, poly));
	w.v3(m.verts[poly[0]]);
	w.f32(1.0f);
	w.i32(static_cast<int>(poly.size()));
	w.i32(tex_of(m, p));
	for (const int v : poly) {
		w.u16(static_cast<uint16_t>(v));
		w.u16(static_cast<uint16_t>(v));
		w.f32(uv_of(m, v)[0]);
		w.f32(uv_of(m, v)[1]);
	}
	w.patch(start + 4, static_cast<int>(w.size() - start));
}

void tree_old(writer& w, const mesh& m, std::vector<int> polys)
{
	vec mn, mx;
	bounds_of(m, polys, mn, mx);
	// Up to four polygons share one leaf: a box of 32 bytes, the polygons one after another, and
	// two zero words that end the list. A box mesh with its 6 faces becomes one node with two
	// leaves of 3.
	if (polys.size() <= 4) {
		w.i32(5);
		w.i32(32);
		w.v3(mn);
		w.v3(mx);
		for (const int p : polys) {
			tmap_old(w, m, p);
		}
		w.i32(0);
		w.i32(0);
		return;
	}
	std::vector<int> a, b;
	split(m, polys, mn, mx, a, b);
	const size_t start = w.size();
	w.i32(4);
	w.i32(80);
	w.v3({0, 0, 1});
	w.v3({0, 0, 0});
	w.i32(0);
	for (int i = 0; i < 5; ++i) {
		w.i32(0);
	}
	w.v3(mn);
	w.v3(mx);
	w.i32(0); // the sort node's own list ends here
	w.i32(0);
	// The node has 80 bytes and its end marker 8, so the first subtree is at 88. The words at 36
	// and 40 are the first two of the five zeros above; the other three stay 0.
	w.patch(start + 36, static_cast<int>(w.size() - start));
	tree_old(w, m, std::move(a));
	w.patch(start + 40, static_cast<int>(w.size() - start));
	tree_old(w, m, std::move(b));
}

} // namespace

void writer::i32(std::int32_t v)
{
	u32(static_cast<std::uint32_t>(v));
}
// Lowest byte first whatever the machine's own order: 0x12345678 is written as 78 56 34 12.
void writer::u32(std::uint32_t v)
{
	for (int i = 0; i < 4; ++i) {
		out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
	}
}
void writer::u16(std::uint16_t v)
{
	out.push_back(static_cast<std::uint8_t>(v));
	out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void writer::u8(std::uint8_t v)
{
	out.push_back(v);
}
void writer::f32(float v)
{
	std::uint32_t u;
	// Copies the bit pattern; a cast would convert the value to a whole number instead.
	std::memcpy(&u, &v, 4);
	u32(u);
}
void writer::v3(const vec& v)
{
	for (const float f : v) {
		f32(f);
	}
}
// Length first, then the characters, with no end mark and no padding. What follows may therefore
// start at an odd offset.
void writer::str(const std::string& s)
{
	i32(static_cast<std::int32_t>(s.size()));
	out.insert(out.end(), s.begin(), s.end());
}
void writer::raw(const bytes& b)
{
	out.insert(out.end(), b.begin(), b.end());
}
// Overwrites four bytes that are already there, in the same order as u32(), and leaves the size
// alone. The place must have been written before, as nothing checks the range.
void writer::patch(size_t at, std::int32_t v)
{
	for (int i = 0; i < 4; ++i) {
		out[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
	}
}

// h is half the side. The bits of a corner's index choose its signs, bit 0 for x, 1 for y and 2
// for z: corner 5 is +x, -y, +z.
mesh box(float h, vec c)
{
	mesh m;
	for (int i = 0; i < 8; ++i) {
		m.verts.push_back({c[0] + ((i & 1) ? h : -h), c[1] + ((i & 2) ? h : -h), c[2] + ((i & 4) ? h : -h)});
	}
	// Corners wound counter-clockwise seen from outside.
	m.polys = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
	return m;
}

mesh grid(int n, float size, float z)
{
	mesh m;
	const float step = size / static_cast<float>(n);
	for (int y = 0; y <= n; ++y) {
		for (int x = 0; x <= n; ++x) {
			m.verts.push_back({-size / 2 + step * static_cast<float>(x), -size / 2 + step * static_cast<float>(y), z});
		}
	}
	for (int y = 0; y < n; ++y) {
		for (int x = 0; x < n; ++x) {
			// Rows are n + 1 vertices long. For n = 2 the cell at x = 1, y = 1 starts at 4 and
			// gives the triangles 4, 5, 8 and 4, 8, 7, both facing +z. n must be at least 1.
			const int a = y * (n + 1) + x;
			m.polys.push_back({a, a + 1, a + n + 2});
			m.polys.push_back({a, a + n + 2, a + n + 1});
		}
	}
	return m;
}

// One pole, rings - 1 circles of vertices, the other pole: sphere(4, 8, r) has 2 + 3 * 8 = 26
// vertices and 48 triangles. It takes at least 2 rings, as the caps at both ends need a circle to
// join to.
mesh sphere(int rings, int segments, float r)
{
	mesh m;
	const double pi = 3.14159265358979323846;
	m.verts.push_back({0.0f, 0.0f, r});
	for (int i = 1; i < rings; ++i) {
		const double theta = pi * i / rings;
		for (int j = 0; j < segments; ++j) {
			const double phi = 2.0 * pi * j / segments;
			m.verts.push_back({static_cast<float>(r * std::sin(theta) * std::cos(phi)),
			                   static_cast<float>(r * std::sin(theta) * std::sin(phi)),
			                   static_cast<float>(r * std::cos(theta))});
		}
	}
	m.verts.push_back({0.0f, 0.0f, -r});
	const int south = static_cast<int>(m.verts.size()) - 1;
	// Rings count from 1, behind the pole at index 0. The remainder closes the circle: with 8
	// segments, segment 8 is segment 0 again.
	auto at = [&](int ring, int seg) { return 1 + (ring - 1) * segments + seg % segments; };
	// Wound so that the normal points away from the centre.
	auto add = [&](int a, int b, int c) {
		std::vector<int> t{a, b, c};
		const vec n = cross(sub(m.verts[b], m.verts[a]), sub(m.verts[c], m.verts[a]));
		const vec& p = m.verts[a];
		// The sphere is centred on the origin, so corner a is itself a direction outward. A
		// negative product means the normal points in, and swapping two corners turns it round.
		if (n[0] * p[0] + n[1] * p[1] + n[2] * p[2] < 0.0f) {
			std::swap(t[1], t[2]);
		}
		m.polys.push_back(t);
	};
	for (int j = 0; j < segments; ++j) {
		add(0, at(1, j), at(1, j + 1));
		add(south, at(rings - 1, j + 1), at(rings - 1, j));
		for (int i = 1; i + 1 < rings; ++i) {
			add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
			add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
		}
	}
	return m;
}

bytes bsp_new(const mesh& m)
{
	writer w;
	// The points come first because the polygons refer to them by index. A mesh without polygons
	// still gives a complete block, the points and the end marker.
	defpoints(w, m, true);
	if (!m.polys.empty()) {
		std::vector<int> all(m.polys.size());
		std::iota(all.begin(), all.end(), 0);
		tree_new(w, m, std::move(all));
	}
	w.i32(0);
	w.i32(0);
	return w.out;
}

bytes bsp_old(const mesh& m)
{
	writer w;
	// The positions start right behind the count bytes here, without padding. This and the tree
	// layout are the differences from bsp_new().
	defpoints(w, m, false);
	if (!m.polys.empty()) {
		std::vector<int> all(m.polys.size());
		std::iota(all.begin(), all.end(), 0);
		tree_old(w, m, std::move(all));
	}
	w.i32(0);
	w.i32(0);
	return w.out;
}

shield box_shield(float h)
{
	const mesh b = box(h);
	shield s;
	s.verts = b.verts;
	for (const auto& q : b.polys) {
		// Cuts each face along the diagonal from its first to its third corner and keeps the
		// winding, so the 12 triangles still face outward.
		s.tris.push_back({q[0], q[1], q[2]});
		s.tris.push_back({q[0], q[2], q[3]});
	}
	return s;
}

bytes shield_leaf_slc2(const shield& s, const vec& mn, const vec& mx)
{
	writer w;
	w.i32(1);
	// The fixed part is two words, two vectors and the count, 36 bytes; 12 triangles make it 84.
	// One leaf lists them all, so mn and mx have to enclose the whole shield.
	w.i32(36 + 4 * static_cast<int>(s.tris.size()));
	w.v3(mn);
	w.v3(mx);
	w.i32(static_cast<int>(s.tris.size()));
	for (size_t i = 0; i < s.tris.size(); ++i) {
		w.u32(static_cast<uint32_t>(i));
	}
	return w.out;
}

bytes shield_leaf_sldc(const shield& s, const vec& mn, const vec& mx)
{
	writer w;
	w.u8(1);
	// Three bytes fewer than in the other layout, as the type takes a single byte: 81 for 12
	// triangles.
	w.u32(33 + 4 * static_cast<uint32_t>(s.tris.size()));
	w.v3(mn);
	w.v3(mx);
	w.i32(static_cast<int>(s.tris.size()));
	for (size_t i = 0; i < s.tris.size(); ++i) {
		w.u32(static_cast<uint32_t>(i));
	}
	return w.out;
}

bytes chunk(const std::string& id, const bytes& body)
{
	writer w;
	for (int i = 0; i < 4; ++i) {
		// An id shorter than four characters is filled up with spaces, a longer one cut off.
		w.u8(static_cast<std::uint8_t>(i < static_cast<int>(id.size()) ? id[static_cast<size_t>(i)] : ' '));
	}
	// Counts the body only, without the 8 bytes of id and size.
	w.i32(static_cast<std::int32_t>(body.size()));
	w.raw(body);
	return w.out;
}

bytes header_body(const model& m)
{
	return header_body(m, mass_props());
}

bytes header_body(const model& m, const mass_props& mass)
{
	writer w;
	w.f32(m.rad);
	w.i32(0);
	w.i32(static_cast<int>(m.submodels.size()));
	w.v3(m.mins);
	w.v3(m.maxs);
	w.i32(static_cast<int>(m.detail.size()));
	for (const int d : m.detail) {
		w.i32(d);
	}
	w.i32(static_cast<int>(m.debris.size()));
	for (const int d : m.debris) {
		w.i32(d);
	}
	// From 2009 on the given mass counts. Versions 1903 to 2008 get fixed values in the same
	// layout, so mass has no effect on them, and older ones get none of these fields.
	if (m.version >= 2009) {
		w.f32(mass.mass);
		w.v3(mass.center);
		for (const vec& row : mass.inverse_inertia) {
			w.v3(row);
		}
	} else if (m.version >= 1903) {
		w.f32(1.0f);
		w.v3({0, 0, 0});
		w.v3({1, 0, 0});
		w.v3({0, 1, 0});
		w.v3({0, 0, 1});
	}
	// Both conditions hold from 2014 on, which gives two zero words; 2007 to 2013 get one, older
	// versions none.
	if (m.version >= 2014) {
		w.i32(0);
	}
	if (m.version >= 2007) {
		w.i32(0);
	}
	return w.out;
}

bytes submodel_body(const model& m, int index)
{
	const submodel& s = m.submodels[static_cast<size_t>(index)];
	writer w;
	w.i32(index);
	w.f32(s.rad);
	w.i32(s.parent);
	w.v3(s.offset);
	w.v3({0, 0, 0});
	w.v3(s.min);
	w.v3(s.max);
	w.str(s.name);
	w.str(s.props);
	w.i32(s.rotation_type);
	w.i32(s.rotation_axis);
	// These two words exist from 2301 on. Writing them for an older version would shift all that
	// follows.
	if (m.version >= 2301) {
		w.i32(-1);
		w.i32(-1);
	}
	w.i32(0);
	w.i32(static_cast<int>(s.bsp.size()));
	w.raw(s.bsp);
	return w.out;
}

bytes write(const model& m)
{
	return write(m, mass_props());
}

bytes write(const model& m, const mass_props& mass)
{
	writer w;
	w.raw({'Q', 'M', 'F', 'H'});
	w.i32(m.version);
	w.raw(chunk("HDR2", header_body(m, mass)));
	// A model without textures gets no texture chunk at all, rather than one with a count of 0.
	if (!m.textures.empty()) {
		writer t;
		t.i32(static_cast<int>(m.textures.size()));
		for (const std::string& name : m.textures) {
			t.str(name);
		}
		w.raw(chunk("TXTR", t.out));
	}
	for (size_t i = 0; i < m.submodels.size(); ++i) {
		w.raw(chunk("OBJ2", submodel_body(m, static_cast<int>(i))));
	}
	if (!m.shld.tris.empty()) {
		writer s;
		s.i32(static_cast<int>(m.shld.verts.size()));
		for (const vec& v : m.shld.verts) {
			s.v3(v);
		}
		s.i32(static_cast<int>(m.shld.tris.size()));
		for (const auto& t : m.shld.tris) {
			// Outward normal of the triangle.
			mesh tmp;
			// normal_of() reads vertices from a mesh, so they are copied into one for each
			// triangle; fine for small shields, slow for large ones.
			tmp.verts = m.shld.verts;
			s.v3(normal_of(tmp, {t[0], t[1], t[2]}));
			for (const int v : t) {
				s.i32(v);
			}
			for (int k = 0; k < 3; ++k) {
				s.i32(-1);
			}
		}
		w.raw(chunk("SHLD", s.out));
		// Written only together with a shield, since its leaves refer to the triangles by index.
		if (!m.shld.tree.empty()) {
			writer tr;
			tr.i32(static_cast<int>(m.shld.tree.size()));
			tr.raw(m.shld.tree);
			// Only the id is chosen here. The tree's bytes are taken as they are, so the caller
			// has to build them with the leaf function that fits the version.
			w.raw(chunk(m.version >= 2200 ? "SLC2" : "SLDC", tr.out));
		}
	}
	for (const auto& [id, body] : m.extra) {
		w.raw(chunk(id, body));
	}
	return w.out;
}

mass_props solid_box_mass(const vec& mn, const vec& mx)
{
	mass_props p;
	const float dx = mx[0] - mn[0], dy = mx[1] - mn[1], dz = mx[2] - mn[2];
	// Written as a negation so that NaN, which fails each comparison, also ends up with the fixed
	// values.
	if (!(dx > 0 && dy > 0 && dz > 0)) {
		return p; // a flat body has no volume to weigh
	}
	// A cube of side 2 has volume 8, and 8^(2/3) = 4 gives a mass of 18.6. Each diagonal entry
	// below is then 12 / (18.6 * 8), about 0.081.
	p.mass = 4.65f * std::pow(dx * dy * dz, 2.0f / 3.0f);
	p.center = {(mn[0] + mx[0]) / 2, (mn[1] + mx[1]) / 2, (mn[2] + mx[2]) / 2};
	// A box of mass M and sides a, b about the axis between them: M (a^2 + b^2) / 12.
	const auto inverse = [&](float a, float b) { return 12.0f / (p.mass * (a * a + b * b)); };
	// Each axis takes the two sides across it. The off-diagonal entries are 0 because the box lies
	// along the axes.
	p.inverse_inertia = {{{inverse(dy, dz), 0, 0}, {0, inverse(dx, dz), 0}, {0, 0, inverse(dx, dy)}}};
	return p;
}

// Needs at least one vertex, or the bounds stay inside out at 1e30 and -1e30.
model single(const mesh& me, int version)
{
	model m;
	m.version = version;
	vec mn = {1e30f, 1e30f, 1e30f}, mx = {-1e30f, -1e30f, -1e30f};
	float rad = 0;
	for (const vec& v : me.verts) {
		for (int a = 0; a < 3; ++a) {
			mn[a] = std::min(mn[a], v[a]);
			mx[a] = std::max(mx[a], v[a]);
		}
		rad = std::max(rad, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
	}
	// The small margin keeps the farthest vertex inside despite rounding: box(10) gives 17.32 *
	// 1.001, about 17.34.
	m.rad = rad * 1.001f;
	m.mins = mn;
	m.maxs = mx;
	submodel s;
	s.name = "hull";
	s.rad = m.rad;
	s.min = mn;
	s.max = mx;
	// The layout is settled here, so changing the model's version afterwards across 2200 means
	// building this block anew.
	s.bsp = version >= 2200 ? bsp_new(me) : bsp_old(me);
	m.submodels.push_back(s);
	return m;
}

} // namespace qmf
