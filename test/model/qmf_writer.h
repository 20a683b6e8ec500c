#pragma once

// Writes model files (.qmf) from plain descriptions: header, submodels with their BSP geometry in
// the old (before 2200) or new form, textures, shield mesh and shield tree. Used by the tests and
// by the demo-data generator; depends on nothing but the standard library.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmf {

using bytes = std::vector<std::uint8_t>;
using vec = std::array<float, 3>;

// A polygon mesh: corner lists index verts; each polygon's texture slot is tex.
struct mesh {
	std::vector<vec> verts;
	std::vector<std::vector<int>> polys;
	int tex = 0;
	// Optional: a texture slot per polygon (else tex) and texture coordinates per vertex (else 0.5, 0.5).
	std::vector<int> poly_tex;
	std::vector<std::array<float, 2>> uv;
	// Optional: a normal per vertex (else each points away from the origin).
	std::vector<vec> normals;
};

// An axis-aligned box mesh of half extent h around c, faces pointing out.
mesh box(float h, vec c = {0, 0, 0});
// A flat grid of n x n quads split into triangles, spanning size x size in the xy plane at z,
// facing +z.
mesh grid(int n, float size, float z = 0.0f);
// A closed sphere of radius r around the origin: rings bands from pole to pole, each of segments
// quads split into triangles (triangles at the poles), 2 segments (rings - 1) triangles in all,
// faces pointing out.
mesh sphere(int rings, int segments, float r);

class writer {
  public:
	void i32(std::int32_t v);
	void u32(std::uint32_t v);
	void u16(std::uint16_t v);
	void u8(std::uint8_t v);
	void f32(float v);
	void v3(const vec& v);
	void str(const std::string& s);
	void raw(const bytes& b);
	// Writes a 32-bit value at an earlier position.
	void patch(size_t at, std::int32_t v);
	size_t size() const { return out.size(); }
	bytes out;
};

// The BSP block of a mesh: new form (aligned, SORTNORM2 over single TMAP2POLY nodes) or old form
// (vertex data at 20 + n, unaligned; SORTNORM over BOUNDBOX + TMAPPOLY lists).
bytes bsp_new(const mesh& m);
bytes bsp_old(const mesh& m);

struct submodel {
	std::string name;
	int parent = -1;
	vec offset = {0, 0, 0};
	float rad = 1.0f;
	vec min = {-1, -1, -1};
	vec max = {1, 1, 1};
	std::string props;
	int rotation_type = -1;
	int rotation_axis = -1;
	bytes bsp;
};

struct shield {
	std::vector<vec> verts;
	std::vector<std::array<int, 3>> tris;
	// Stored tree ("SLC2" for 2200 and later, "SLDC" before); empty: none.
	bytes tree;
};

// The shield mesh of a box, and a one-leaf tree over all its triangles in either form.
shield box_shield(float h);
bytes shield_leaf_slc2(const shield& s, const vec& mn, const vec& mx);
bytes shield_leaf_sldc(const shield& s, const vec& mn, const vec& mx);

struct model {
	int version = 2117;
	float rad = 1.0f;
	vec mins = {-1, -1, -1};
	vec maxs = {1, 1, 1};
	std::vector<int> detail = {0};
	std::vector<int> debris;
	std::vector<submodel> submodels;
	std::vector<std::string> textures;
	shield shld;
	// Extra raw chunks appended after the others: id (4 characters) and body.
	std::vector<std::pair<std::string, bytes>> extra;
};

bytes chunk(const std::string& id, const bytes& body);
bytes header_body(const model& m);
bytes submodel_body(const model& m, int index);
bytes write(const model& m);
// A one-submodel model around a mesh, with bounds and radius from the mesh.
model single(const mesh& m, int version = 2200);

} // namespace qmf
