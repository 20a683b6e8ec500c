// Lays out the demo game folder: copies the hand-written text files (tables, missions, campaign)
// from the source folder and writes the binary files (models, images) with the same writers the
// tests use, so no binary file is kept in the repository.
//
//   vantor2_demogen <source folder> <game folder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmpman/image_writers.h"
#include "demo_art.h"
#include "demo_hud_art.h"
#include "demo_hud_table_art.h"
#include "demo_energy_art.h"
#include "demo_radar_art.h"
#include "demo_wingweap_art.h"
#include "demo_sounds.h"
#include "demo_fonts.h"
#include "demo_truetype.h"
#include "demo_hudconfig_art.h"
#include "demo_medal_art.h"
#include "demo_loadout_art.h"
#include "demo_select_art.h"
#include "demo_brief_art.h"
#include "demo_debrief_art.h"
#include "demo_options_art.h"
#include "demo_ui_art.h"
#include "demo_hall_art.h"
#include "qmf_mass.h"
#include "qmf_writer.h"

namespace fs = std::filesystem;

namespace {

// Text folders of the source and the game folder each goes to.
struct text_folder {
	const char* from;
	const char* to;
};
constexpr text_folder Text_folders[] = {
    {"tables", "data/tables"},
    {"missions", "data/missions"},
    {"config", "data/config"},
    {"players", "data/players"},
    {"fiction", "data/fiction"},
    {"scripts", "data/scripts"},
    {"interface", "data/interface"},
    // The files beside those folders ("multi.cfg") belong in the data folder itself.
    {".", "data"},
};

bool write_file(const fs::path& path, const std::vector<std::uint8_t>& data)
{
	fs::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
	if (!out) {
		std::fprintf(stderr, "demogen: cannot write %s\n", path.string().c_str());
		return false;
	}
	return true;
}

// A box of half extents h around c whose +z face is shrunk by taper (1 = a plain box): a wedge
// pointing forward. The faces stay planar, so the collision tree sees a closed convex hull.
qmf::mesh hull(qmf::vec h, qmf::vec c = {0, 0, 0}, float taper = 1.0f)
{
	qmf::mesh m = qmf::box(1.0f);
	for (auto& v : m.verts) {
		const float t = v[2] > 0 ? taper : 1.0f;
		v = {c[0] + v[0] * h[0] * t, c[1] + v[1] * h[1] * t, c[2] + v[2] * h[2]};
	}
	return m;
}

// Adds a block from its eight corners (bit 0: +x, bit 1: +y, bit 2: +z), each face with corners of
// its own so the texture is laid flat on it; tile is texture repeats a unit of length.
void add_block(qmf::mesh& m, const std::array<qmf::vec, 8>& c, float tile)
{
	static const int Faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
	static const int Across[6][2] = {{0, 1}, {0, 1}, {0, 2}, {0, 2}, {2, 1}, {2, 1}};
	for (int f = 0; f < 6; ++f) {
		const qmf::vec& a = c[static_cast<size_t>(Faces[f][0])];
		const qmf::vec& b = c[static_cast<size_t>(Faces[f][1])];
		const qmf::vec& d = c[static_cast<size_t>(Faces[f][3])];
		const qmf::vec u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
		const qmf::vec v = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
		qmf::vec n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
		const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
		for (float& k : n) {
			k = len > 0 ? k / len : 0.0f;
		}
		std::vector<int> poly;
		for (const int k : Faces[f]) {
			poly.push_back(static_cast<int>(m.verts.size()));
			m.normals.push_back(n);
			m.verts.push_back(c[static_cast<size_t>(k)]);
			m.uv.push_back({c[static_cast<size_t>(k)][Across[f][0]] * tile, c[static_cast<size_t>(k)][Across[f][1]] * tile});
		}
		m.polys.push_back(poly);
	}
}

// A block of half extents h around c whose +z end is scaled by front and -z end by back, its
// +z end shifted by shear (x, y): noses, tails and swept wings. Faces stay planar.
void add_block(qmf::mesh& m, qmf::vec c, qmf::vec h, float front = 1.0f, float back = 1.0f,
               std::array<float, 2> shear = {0, 0}, float tile = 1.0f / 16.0f)
{
	std::array<qmf::vec, 8> corners;
	for (int i = 0; i < 8; ++i) {
		const bool fz = (i & 4) != 0;
		const float t = fz ? front : back;
		corners[static_cast<size_t>(i)] = {c[0] + ((i & 1) ? h[0] : -h[0]) * t + (fz ? shear[0] : 0.0f),
		                                   c[1] + ((i & 2) ? h[1] : -h[1]) * t + (fz ? shear[1] : 0.0f),
		                                   c[2] + (fz ? h[2] : -h[2])};
	}
	add_block(m, corners, tile);
}

// A wing from root to tip along x (sign gives the side): constant thickness, the tip's chord
// swept back by sweep and scaled by taper.
void add_wing(qmf::mesh& m, float side, float root_x, float tip_x, float y, float thick, float z0, float z1,
              float sweep, float taper, float tile = 1.0f / 16.0f)
{
	const float mid = (z0 + z1) * 0.5f;
	const float tip_half = (z1 - z0) * 0.5f * taper;
	std::array<qmf::vec, 8> c;
	for (int i = 0; i < 8; ++i) {
		const bool tip = ((i & 1) != 0) == (side > 0);
		const float x = tip ? tip_x * side : root_x * side;
		const float zz = tip ? mid - sweep + ((i & 4) ? tip_half : -tip_half) : ((i & 4) ? z1 : z0);
		c[static_cast<size_t>(i)] = {x, y + ((i & 2) ? thick : -thick), zz};
	}
	add_block(m, c, tile);
}

struct part {
	std::string name;
	int parent = -1;
	qmf::vec offset = {0, 0, 0};
	qmf::mesh mesh;
	std::string props;
	int rotation_type = -1;
	int rotation_axis = -1;
};

float radius_of(const qmf::mesh& m, const qmf::vec& at = {0, 0, 0})
{
	float r = 0.0f;
	for (const auto& v : m.verts) {
		const float dx = v[0] + at[0], dy = v[1] + at[1], dz = v[2] + at[2];
		r = std::max(r, std::sqrt(dx * dx + dy * dy + dz * dz));
	}
	return r * 1.001f;
}

// Offsets of every part from the model origin (parents first).
qmf::vec origin_of(const std::vector<part>& parts, int i)
{
	qmf::vec o = {0, 0, 0};
	for (int k = i; k >= 0; k = parts[static_cast<size_t>(k)].parent) {
		for (int a = 0; a < 3; ++a) {
			o[a] += parts[static_cast<size_t>(k)].offset[a];
		}
	}
	return o;
}

// A model with what it weighs.
struct body {
	qmf::model m;
	qmf::mass_props mass;
};

// A body weighed by its own bounds.
body solid(const qmf::model& m)
{
	return {m, qmf::solid_box_mass(m.mins, m.maxs)};
}

// The model of the parts: detail lists the LOD roots, debris the debris pieces; the bounds, the
// radius and the mass come from the parts under the first LOD.
body assemble(const std::vector<part>& parts, std::vector<int> detail, std::vector<int> debris, float shield)
{
	qmf::model m;
	m.version = 2200;
	m.detail = std::move(detail);
	m.debris = std::move(debris);
	m.textures = {"demo_hull"};
	m.mins = {1e30f, 1e30f, 1e30f};
	m.maxs = {-1e30f, -1e30f, -1e30f};
	m.rad = 0.0f;
	for (size_t i = 0; i < parts.size(); ++i) {
		const part& p = parts[i];
		qmf::submodel s;
		s.name = p.name;
		s.parent = p.parent;
		s.offset = p.offset;
		s.props = p.props;
		s.rotation_type = p.rotation_type;
		s.rotation_axis = p.rotation_axis;
		s.rad = radius_of(p.mesh);
		s.min = {1e30f, 1e30f, 1e30f};
		s.max = {-1e30f, -1e30f, -1e30f};
		for (const auto& v : p.mesh.verts) {
			for (int a = 0; a < 3; ++a) {
				s.min[a] = std::min(s.min[a], v[a]);
				s.max[a] = std::max(s.max[a], v[a]);
			}
		}
		s.bsp = qmf::bsp_new(p.mesh);
		m.submodels.push_back(std::move(s));

		// Only the first LOD and what hangs off it counts for the model's bounds.
		int root = static_cast<int>(i);
		while (parts[static_cast<size_t>(root)].parent >= 0) {
			root = parts[static_cast<size_t>(root)].parent;
		}
		if (root != m.detail.front()) {
			continue;
		}
		const qmf::vec o = origin_of(parts, static_cast<int>(i));
		for (const auto& v : p.mesh.verts) {
			for (int a = 0; a < 3; ++a) {
				m.mins[a] = std::min(m.mins[a], v[a] + o[a]);
				m.maxs[a] = std::max(m.maxs[a], v[a] + o[a]);
			}
		}
		m.rad = std::max(m.rad, radius_of(p.mesh, o));
	}
	// The body weighs what its hull holds; the shield only widens the bounds.
	const qmf::mass_props mass = qmf::solid_box_mass(m.mins, m.maxs);
	if (shield > 0.0f) {
		m.shld = qmf::box_shield(shield);
		m.shld.tree = qmf::shield_leaf_slc2(m.shld, {-shield, -shield, -shield}, {shield, shield, shield});
		for (int a = 0; a < 3; ++a) {
			m.mins[a] = std::min(m.mins[a], -shield);
			m.maxs[a] = std::max(m.maxs[a], shield);
		}
		m.rad = std::max(m.rad, shield * 1.7321f);
	}
	return {std::move(m), mass};
}

// Firing points of weapon banks: each bank is a list of points, all facing forward.
qmf::bytes banks_chunk(const std::vector<std::vector<qmf::vec>>& banks)
{
	qmf::writer w;
	w.i32(static_cast<int>(banks.size()));
	for (const auto& bank : banks) {
		w.i32(static_cast<int>(bank.size()));
		for (const auto& p : bank) {
			w.v3(p);
			w.v3({0, 0, 1});
		}
	}
	return w.out;
}

qmf::bytes eye_chunk(const qmf::vec& at)
{
	qmf::writer w;
	w.i32(1);
	w.i32(0);
	w.v3(at);
	w.v3({0, 0, 1});
	return w.out;
}

struct turret {
	int base;
	qmf::vec norm;
	std::vector<qmf::vec> points;
};

qmf::bytes turrets_chunk(const std::vector<turret>& turrets)
{
	qmf::writer w;
	w.i32(static_cast<int>(turrets.size()));
	for (const auto& t : turrets) {
		w.i32(t.base);
		w.i32(t.base);
		w.v3(t.norm);
		w.i32(static_cast<int>(t.points.size()));
		for (const auto& p : t.points) {
			w.v3(p);
		}
	}
	return w.out;
}

// Special points that stand for subsystems without a submodel of their own.
struct special {
	std::string name;
	qmf::vec at;
	float rad;
};

qmf::bytes specials_chunk(const std::vector<special>& specials)
{
	qmf::writer w;
	w.i32(static_cast<int>(specials.size()));
	for (const auto& s : specials) {
		w.str("$" + s.name);
		w.str("$special=subsystem");
		w.v3(s.at);
		w.f32(s.rad);
	}
	return w.out;
}

struct dock {
	std::string name;
	qmf::vec at;
	qmf::vec norm;
};

qmf::bytes docks_chunk(const std::vector<dock>& docks)
{
	qmf::writer w;
	w.i32(static_cast<int>(docks.size()));
	for (const auto& d : docks) {
		w.str("$name=" + d.name);
		w.i32(0);
		w.i32(2);
		w.v3(d.at);
		w.v3(d.norm);
		// The second slot sits across the normal, as the reader expects of a dock point.
		w.v3({d.at[0], d.at[1], d.at[2] + 4.0f});
		w.v3(d.norm);
	}
	return w.out;
}

// Thruster banks: each a list of glow points at the nozzles, facing aft.
struct thruster {
	qmf::vec at;
	float rad;
};

qmf::bytes thrusters_chunk(const std::vector<std::vector<thruster>>& banks)
{
	qmf::writer w;
	w.i32(static_cast<int>(banks.size()));
	for (const auto& bank : banks) {
		w.i32(static_cast<int>(bank.size()));
		w.str("");
		for (const auto& t : bank) {
			w.v3(t.at);
			w.v3({0, 0, -1});
			w.f32(t.rad);
		}
	}
	return w.out;
}

// A fighter or bomber within the half extents h: a fuselage with a canopy, swept wings (bombers
// carry short straight ones and weapon pods), a tail fin and two engine nozzles whose ends glow.
qmf::mesh small_hull(qmf::vec h, float taper, bool bomber)
{
	qmf::mesh m;
	const float w = h[0], t = h[1], l = h[2];
	const float body = bomber ? 0.42f : 0.3f;
	// Fuselage from just ahead of the nozzles to the nose, filling the height below the canopy.
	add_block(m, {0, -0.2f * t, 0.1f * l}, {body * w, 0.8f * t, 0.9f * l}, std::max(taper, 0.25f), 1.0f);
	add_block(m, {0, 0.55f * t, 0.3f * l}, {0.16f * w, 0.45f * t, 0.28f * l}, 0.45f, 0.8f);
	if (bomber) {
		add_wing(m, 1, body * w, w, -0.3f * t, 0.12f * t, -0.55f * l, 0.15f * l, 0.05f * l, 0.8f);
		add_wing(m, -1, body * w, w, -0.3f * t, 0.12f * t, -0.55f * l, 0.15f * l, 0.05f * l, 0.8f);
		for (const float side : {-1.0f, 1.0f}) {
			add_block(m, {side * 0.72f * w, -0.62f * t, -0.1f * l}, {0.1f * w, 0.2f * t, 0.4f * l}, 0.5f, 0.9f);
		}
	} else {
		add_wing(m, 1, body * w, w, -0.25f * t, 0.08f * t, -0.6f * l, 0.2f * l, 0.3f * l, 0.45f);
		add_wing(m, -1, body * w, w, -0.25f * t, 0.08f * t, -0.6f * l, 0.2f * l, 0.3f * l, 0.45f);
	}
	add_block(m, {0, 0.55f * t, -0.62f * l}, {0.04f * w, 0.45f * t, 0.16f * l}, 0.4f, 1.0f, {0, 0});
	for (const float side : {-1.0f, 1.0f}) {
		add_block(m, {side * 0.18f * w, -0.25f * t, -0.85f * l}, {0.13f * w, 0.4f * t, 0.15f * l}, 0.85f, 1.1f);
	}
	return m;
}

// A small ship: hull, a coarser LOD, two debris pieces, guns, missile points, thrusters and an eye.
body small_ship(qmf::vec h, float taper, int guns, int missiles, bool bomber = false)
{
	qmf::mesh lod1;
	add_block(lod1, {0, 0, 0}, h, taper, 1.0f);
	qmf::mesh front;
	add_block(front, {0, 0, h[2] * 0.5f}, {h[0] * 0.6f, h[1], h[2] * 0.5f}, 0.5f, 1.0f);
	qmf::mesh back;
	add_block(back, {0, 0, -h[2] * 0.5f}, {h[0], h[1] * 0.6f, h[2] * 0.5f}, 1.0f, 0.7f);
	std::vector<part> parts;
	parts.push_back({"hull", -1, {0, 0, 0}, small_hull(h, taper, bomber), ""});
	parts.push_back({"hull-lod1", -1, {0, 0, 0}, lod1, ""});
	parts.push_back({"debris01", -1, {0, 0, 0}, front, ""});
	parts.push_back({"debris02", -1, {0, 0, 0}, back, ""});
	body b = assemble(parts, {0, 1}, {2, 3}, std::max({h[0], h[1], h[2]}) * 1.2f);
	qmf::model& m = b.m;
	std::vector<std::vector<qmf::vec>> gun_banks;
	for (int b = 0; b < guns; ++b) {
		const float y = -h[1] * 0.5f + static_cast<float>(b) * h[1];
		gun_banks.push_back({{-h[0] * 0.8f, y, h[2]}, {h[0] * 0.8f, y, h[2]}});
	}
	m.extra.emplace_back("GPNT", banks_chunk(gun_banks));
	if (missiles > 0) {
		std::vector<std::vector<qmf::vec>> missile_banks;
		for (int b = 0; b < missiles; ++b) {
			const float x = b == 0 ? -h[0] * 0.5f : h[0] * 0.5f;
			missile_banks.push_back({{x, -h[1], h[2] * 0.5f}, {x, -h[1], h[2] * 0.4f}});
		}
		m.extra.emplace_back("MPNT", banks_chunk(missile_banks));
	}
	m.extra.emplace_back("EYE ", eye_chunk({0, h[1] * 0.8f, h[2] * 0.3f}));
	m.extra.emplace_back("SPCL", specials_chunk({{"engine", {0, 0, -h[2]}, h[0] * 0.5f}}));
	const float nozzle = 0.12f * h[0];
	m.extra.emplace_back("FUEL", thrusters_chunk({{{{-0.18f * h[0], -0.25f * h[1], -h[2]}, nozzle},
	                                               {{0.18f * h[0], -0.25f * h[1], -h[2]}, nozzle}}}));
	return b;
}

// A capital hull within the half extents h: a long keel under a tapered deck, a bridge tower
// aft, flank sponsons, a dorsal spine, pedestals for the turrets and an engine block of three
// nozzles.
qmf::mesh capital_hull(qmf::vec h, const std::vector<float>& turret_z)
{
	qmf::mesh m;
	const float w = h[0], t = h[1], l = h[2];
	const float tile = 1.0f / 24.0f;
	add_block(m, {0, -0.45f * t, 0.05f * l}, {0.85f * w, 0.55f * t, 0.95f * l}, 0.55f, 0.9f, {0, 0}, tile);
	add_block(m, {0, 0.3f * t, 0.1f * l}, {0.6f * w, 0.2f * t, 0.8f * l}, 0.5f, 1.0f, {0, 0}, tile);
	add_block(m, {0, 0.7f * t, -0.55f * l}, {0.3f * w, 0.3f * t, 0.14f * l}, 0.7f, 1.0f, {0, 0}, tile);
	add_block(m, {0, 0.55f * t, 0.05f * l}, {0.08f * w, 0.1f * t, 0.5f * l}, 0.6f, 1.0f, {0, 0}, tile);
	for (const float side : {-1.0f, 1.0f}) {
		add_block(m, {side * 0.88f * w, -0.3f * t, -0.2f * l}, {0.12f * w, 0.3f * t, 0.4f * l}, 0.6f, 0.8f, {0, 0},
		          tile);
	}
	for (const float z : turret_z) {
		add_block(m, {0, 0.75f * t, z}, {2.2f, 0.25f * t, 2.2f}, 1.0f, 1.0f, {0, 0}, tile);
	}
	for (const float x : {-0.45f * w, 0.0f, 0.45f * w}) {
		add_block(m, {x, -0.4f * t, -0.95f * l}, {0.22f * w, 0.3f * t, 0.05f * l}, 0.85f, 1.0f, {0, 0}, tile);
	}
	return m;
}

// A turret within 2 of its origin: a base ring, a dome and two barrels along +z to its gun points.
qmf::mesh turret_mesh()
{
	qmf::mesh m;
	add_block(m, {0, -1.4f, 0}, {2.0f, 0.6f, 2.0f});
	add_block(m, {0, 0.0f, -0.2f}, {1.5f, 0.8f, 1.6f}, 0.7f, 1.0f);
	for (const float x : {-1.0f, 1.0f}) {
		add_block(m, {x * 0.9f, 1.1f, 1.2f}, {0.22f, 0.22f, 0.8f});
		add_block(m, {x * 0.9f, 0.6f, 0.0f}, {0.35f, 0.4f, 0.6f});
	}
	return m;
}

// A capital ship: hull with turret submodels on top, engine and sensor points, a docking bay.
body capital_ship(qmf::vec h, int turrets)
{
	std::vector<float> turret_z;
	for (int t = 0; t < turrets; ++t) {
		turret_z.push_back(-h[2] * 0.6f + static_cast<float>(t) * (1.2f * h[2] / std::max(1, turrets - 1)));
	}
	std::vector<part> parts;
	parts.push_back({"hull", -1, {0, 0, 0}, capital_hull(h, turret_z), ""});
	std::vector<turret> tlist;
	for (int t = 0; t < turrets; ++t) {
		char name[24];
		std::snprintf(name, sizeof(name), "turret%02d", t + 1);
		parts.push_back({name, 0, {0, h[1] + 2.0f, turret_z[static_cast<size_t>(t)]}, turret_mesh(),
		                 "$special=subsystem\n$fov=180\n", 2, 1});
		tlist.push_back({static_cast<int>(parts.size()) - 1, {0, 1, 0}, {{-1.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f}}});
	}
	qmf::mesh lod1;
	add_block(lod1, {0, 0, 0}, h, 0.6f, 1.0f, {0, 0}, 1.0f / 24.0f);
	qmf::mesh front;
	add_block(front, {0, 0, h[2] * 0.5f}, {h[0], h[1], h[2] * 0.5f}, 0.6f, 1.0f, {0, 0}, 1.0f / 24.0f);
	qmf::mesh back;
	add_block(back, {0, 0, -h[2] * 0.5f}, {h[0], h[1], h[2] * 0.5f}, 1.0f, 0.8f, {0, 0}, 1.0f / 24.0f);
	const int lod = static_cast<int>(parts.size());
	parts.push_back({"hull-lod1", -1, {0, 0, 0}, lod1, ""});
	const int d1 = static_cast<int>(parts.size());
	parts.push_back({"debris01", -1, {0, 0, 0}, front, ""});
	parts.push_back({"debris02", -1, {0, 0, 0}, back, ""});
	body b = assemble(parts, {0, lod}, {d1, d1 + 1}, 0.0f);
	qmf::model& m = b.m;
	m.extra.emplace_back("TGUN", turrets_chunk(tlist));
	m.extra.emplace_back("SPCL", specials_chunk({{"engine", {0, 0, -h[2]}, h[0] * 0.6f},
	                                             {"sensors", {0, h[1], h[2] * 0.5f}, h[0] * 0.3f}}));
	m.extra.emplace_back("DOCK", docks_chunk({{"bay01", {h[0], 0, 0}, {1, 0, 0}}}));
	m.extra.emplace_back("EYE ", eye_chunk({0, h[1], h[2]}));
	std::vector<thruster> nozzles;
	for (const float x : {-0.45f * h[0], 0.0f, 0.45f * h[0]}) {
		nozzles.push_back({{x, -0.4f * h[1], -h[2]}, 0.18f * h[0]});
	}
	m.extra.emplace_back("FUEL", thrusters_chunk({nozzles}));
	return b;
}

std::uint32_t rock_hash(int a, int b, int c, std::uint32_t seed)
{
	std::uint32_t x = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u ^
	                  static_cast<std::uint32_t>(c) * 83492791u ^ seed * 2654435761u;
	x = (x ^ (x >> 13)) * 1274126177u;
	return x ^ (x >> 16);
}

// A lumpy rock: a subdivided cube pushed out to an ellipsoid of radii r, 0.8 r, 0.9 r, its
// surface raised and dented by seeded bumps. Normals point away from the centre, as on a stone.
qmf::mesh rock_mesh(float r, std::uint32_t seed, int N)
{
	qmf::mesh m;
	const float radii[3] = {r, r * 0.8f, r * 0.9f};
	// Bumps are shared by every face, so edges between faces meet.
	std::vector<std::array<float, 4>> bumps;
	for (int i = 0; i < 9; ++i) {
		const auto u = [&](int k) { return static_cast<float>(rock_hash(i, k, 0, seed) & 0xffff) / 65535.0f; };
		const float th = u(0) * 6.2831853f;
		const float z = u(1) * 2.0f - 1.0f;
		const float s = std::sqrt(1.0f - z * z);
		bumps.push_back({s * std::cos(th), s * std::sin(th), z, (u(2) - 0.55f) * 0.5f});
	}
	for (int face = 0; face < 6; ++face) {
		const int axis = face / 2;
		const float sign = face % 2 == 0 ? -1.0f : 1.0f;
		const int a = (axis + 1) % 3;
		const int b = (axis + 2) % 3;
		const int first = static_cast<int>(m.verts.size());
		for (int j = 0; j <= N; ++j) {
			for (int i = 0; i <= N; ++i) {
				float p[3];
				p[axis] = sign;
				p[a] = -1.0f + 2.0f * static_cast<float>(i) / N;
				p[b] = -1.0f + 2.0f * static_cast<float>(j) / N;
				const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
				float k = 1.0f;
				for (const auto& bump : bumps) {
					const float d = (p[0] * bump[0] + p[1] * bump[1] + p[2] * bump[2]) / len;
					k += bump[3] * std::max(0.0f, d * d * d * d * d * d);
				}
				m.verts.push_back({p[0] / len * radii[0] * k, p[1] / len * radii[1] * k, p[2] / len * radii[2] * k});
				m.uv.push_back({static_cast<float>(i) / N, static_cast<float>(j) / N});
			}
		}
		for (int j = 0; j < N; ++j) {
			for (int i = 0; i < N; ++i) {
				const int v00 = first + j * (N + 1) + i;
				const int v10 = v00 + 1;
				const int v01 = v00 + N + 1;
				const int v11 = v01 + 1;
				// Wound outwards: the face's (a, b) axes are right-handed about +axis.
				if (sign > 0) {
					m.polys.push_back({v00, v10, v11});
					m.polys.push_back({v00, v11, v01});
				} else {
					m.polys.push_back({v00, v11, v10});
					m.polys.push_back({v00, v01, v11});
				}
			}
		}
	}
	return m;
}

// A rock with its own debris piece; detail is the cells along each side of the cube.
body asteroid(float r, std::uint32_t seed, int detail = 5)
{
	std::vector<part> parts;
	parts.push_back({"rock", -1, {0, 0, 0}, rock_mesh(r, seed, detail), ""});
	parts.push_back({"debris01", -1, {0, 0, 0}, rock_mesh(r * 0.4f, seed + 7, std::max(2, detail - 2)), ""});
	body b = assemble(parts, {0}, {1}, 0.0f);
	b.m.textures = {"demo_rock"};
	return b;
}

// The mouse pointer: a white arrow with a dark rim, its tip at the top left corner. Written as a
// one-frame animation, so that a headless server, which loads it as an animation, finds it too.
imgtest::image pointer_arrow(int size)
{
	imgtest::image img = imgtest::image::solid(size, size, 0);
	for (int y = 0; y < size; ++y) {
		for (int x = 0; x <= y / 2 + y / 4 && x < size; ++x) {
			const bool rim = x == 0 || x == y / 2 + y / 4 || y == size - 1;
			std::uint8_t* p = img.at(x, y);
			p[0] = p[1] = p[2] = rim ? 32 : 240;
			p[3] = 255;
		}
	}
	return img;
}

bool copy_text(const fs::path& source, const fs::path& game)
{
	for (const auto& folder : Text_folders) {
		const fs::path from = source / folder.from;
		if (!fs::is_directory(from)) {
			continue;
		}
		const fs::path to = game / folder.to;
		fs::create_directories(to);
		for (const auto& entry : fs::directory_iterator(from)) {
			if (!entry.is_regular_file()) {
				continue;
			}
			std::error_code ec;
			fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
			if (ec) {
				std::fprintf(stderr, "demogen: cannot copy %s: %s\n", entry.path().string().c_str(),
				             ec.message().c_str());
				return false;
			}
		}
	}
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3) {
		std::fprintf(stderr, "usage: %s <source folder> <game folder>\n", argv[0]);
		return 2;
	}
	const fs::path source = argv[1];
	const fs::path game = argv[2];
	if (!copy_text(source, game)) {
		return 1;
	}

	const fs::path models = game / "data/models";
	struct model_file {
		const char* name;
		body b;
	};
	const model_file model_files[] = {
	    {"demo_dart.qmf", small_ship({4.0f, 1.5f, 6.0f}, 0.35f, 2, 1)},
	    {"demo_lance.qmf", small_ship({5.0f, 1.8f, 7.0f}, 0.5f, 2, 2)},
	    {"demo_hawk.qmf", small_ship({4.5f, 2.0f, 6.5f}, 0.6f, 1, 1)},
	    {"demo_maul.qmf", small_ship({7.0f, 3.0f, 10.0f}, 0.7f, 1, 2, true)},
	    {"demo_warden.qmf", capital_ship({15.0f, 10.0f, 60.0f}, 2)},
	    {"demo_bastion.qmf", capital_ship({40.0f, 25.0f, 180.0f}, 4)},
	    {"demo_rock01.qmf", asteroid(20.0f, 1)},
	    {"demo_rock02.qmf", asteroid(35.0f, 2)},
	    {"demo_missile.qmf", solid(qmf::single(hull({0.3f, 0.3f, 1.5f}, {0, 0, 0}, 0.3f)))},
	    // The generic debris piece every explosion throws.
	    {"debris01.qmf", asteroid(1.0f, 3, 2)},
	    {"debris02.qmf", asteroid(0.6f, 4, 2)},
	    {"subspacenode.qmf", solid(qmf::single(hull({30.0f, 30.0f, 30.0f})))},
	};
	for (const auto& f : model_files) {
		if (!write_file(models / f.name, qmf::write(f.b.m, f.b.mass))) {
			return 1;
		}
	}

	bool images_ok = true;
	for (const auto& picture : demo_art::all()) {
		images_ok = write_file(game / "data" / picture.path, picture.bytes) && images_ok;
	}
	for (const auto& part : demo_hud_art::all()) {
		images_ok = write_file(game / "data/hud" / part.name, part.bytes) && images_ok;
	}
	for (const auto& part : demo_hud_table_art::all()) {
		images_ok = write_file(game / "data/hud" / part.name, part.bytes) && images_ok;
	}
	for (const auto& part : demo_energy_art::all()) {
		images_ok = write_file(game / "data/hud" / part.name, part.bytes) && images_ok;
	}
	for (const auto& part : demo_radar_art::all()) {
		images_ok = write_file(game / "data/hud" / part.name, part.bytes) && images_ok;
	}
	for (const auto& part : demo_wingweap_art::all()) {
		images_ok = write_file(game / "data/hud" / part.name, part.bytes) && images_ok;
	}
	bool sounds_ok = true;
	for (const auto& sound : demo_sounds::all()) {
		const fs::path folder = sound.name.rfind("demo_music_", 0) == 0 ? "data/music" : "data/sounds";
		sounds_ok = write_file(game / folder / sound.name, sound.wav) && sounds_ok;
	}
	const bool cursor_ok = write_file(game / "data/interface/cursorweb.png",
	                                  imgtest::apng(24, 24, {imgtest::apng_frame{pointer_arrow(24)}}));
	bool ui_ok = true;
	for (const auto& art : demo_ui_art::all()) {
		ui_ok = write_file(game / "data/interface" / art.name, art.png) && ui_ok;
	}
	for (const auto& art : demo_hudconfig_art::all()) {
		ui_ok = write_file(game / "data/interface" / art.name, art.png) && ui_ok;
	}
	for (const auto& a : demo_hall_art::all()) ui_ok = write_file(game / "data/interface" / a.name, a.png) && ui_ok;
	for (const auto& art : demo_medal_art::all()) {
		ui_ok = write_file(game / "data/interface" / art.name, art.png) && ui_ok;
	}
	for (const auto& art : demo_loadout_art::all()) {
		ui_ok = write_file(game / "data/interface" / art.name, art.png) && ui_ok;
	}
	for (const auto& art : demo_select_art::all()) ui_ok = write_file(game / "data/interface" / art.name, art.png) && ui_ok;
	ui_ok = demo_brief_art::write_all(game) && ui_ok;
	for (const auto& art : demo_debrief_art::all()) ui_ok = write_file(game / "data/interface" / art.name, art.png) && ui_ok;
	for (const auto& art : demo_options_art::all()) {
		ui_ok = write_file(game / "data/interface" / art.name, art.png) && ui_ok;
	}
	bool fonts_ok = true;
	for (const auto& f : demo_fonts::all()) {
		fonts_ok = write_file(game / "data/fonts" / f.name, std::vector<std::uint8_t>(f.bytes.begin(), f.bytes.end())) &&
		           fonts_ok;
	}
	// The demo-ui mod's outline font (the mod's text files are laid out by the build beside it).
	const std::string ttf = demo_truetype::font_bytes();
	fonts_ok = write_file(game / "demo-ui/data/fonts/demoui.ttf", std::vector<std::uint8_t>(ttf.begin(), ttf.end())) &&
	           fonts_ok;
	return images_ok && sounds_ok && cursor_ok && ui_ok && fonts_ok ? 0 : 1;
}
