// Lays out the demo game folder: copies the hand-written text files (tables, missions, campaign)
// from the source folder and writes the binary files (models, images) with the same writers the
// tests use, so no binary file is kept in the repository.
//
//   vantor2_demogen <source folder> <game folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmpman/image_writers.h"
#include "demo_sounds.h"
#include "demo_ui_art.h"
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

// A small ship: hull, a coarser LOD, two debris pieces, guns, missile points and an eye.
body small_ship(qmf::vec h, float taper, int guns, int missiles)
{
	std::vector<part> parts;
	parts.push_back({"hull", -1, {0, 0, 0}, hull(h, {0, 0, 0}, taper), ""});
	parts.push_back({"hull-lod1", -1, {0, 0, 0}, hull(h), ""});
	parts.push_back({"debris01", -1, {0, 0, 0}, hull({h[0], h[1], h[2] * 0.5f}, {0, 0, h[2] * 0.5f}), ""});
	parts.push_back({"debris02", -1, {0, 0, 0}, hull({h[0], h[1], h[2] * 0.5f}, {0, 0, -h[2] * 0.5f}), ""});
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
	return b;
}

// A capital ship: hull with turret submodels on top, engine and sensor points, a docking bay.
body capital_ship(qmf::vec h, int turrets)
{
	std::vector<part> parts;
	parts.push_back({"hull", -1, {0, 0, 0}, hull(h, {0, 0, 0}, 0.6f), ""});
	std::vector<turret> tlist;
	for (int t = 0; t < turrets; ++t) {
		const float z = -h[2] * 0.6f + static_cast<float>(t) * (1.2f * h[2] / std::max(1, turrets - 1));
		char name[16];
		std::snprintf(name, sizeof(name), "turret%02d", t + 1);
		parts.push_back({name, 0, {0, h[1] + 2.0f, z}, hull({2.0f, 2.0f, 2.0f}),
		                 "$special=subsystem\n$fov=180\n", 2, 1});
		tlist.push_back({static_cast<int>(parts.size()) - 1, {0, 1, 0}, {{-1.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f}}});
	}
	const int lod1 = static_cast<int>(parts.size());
	parts.push_back({"hull-lod1", -1, {0, 0, 0}, hull(h), ""});
	const int d1 = static_cast<int>(parts.size());
	parts.push_back({"debris01", -1, {0, 0, 0}, hull({h[0], h[1], h[2] * 0.5f}, {0, 0, h[2] * 0.5f}), ""});
	parts.push_back({"debris02", -1, {0, 0, 0}, hull({h[0], h[1], h[2] * 0.5f}, {0, 0, -h[2] * 0.5f}), ""});
	body b = assemble(parts, {0, lod1}, {d1, d1 + 1}, 0.0f);
	qmf::model& m = b.m;
	m.extra.emplace_back("TGUN", turrets_chunk(tlist));
	m.extra.emplace_back("SPCL", specials_chunk({{"engine", {0, 0, -h[2]}, h[0] * 0.6f},
	                                             {"sensors", {0, h[1], h[2] * 0.5f}, h[0] * 0.3f}}));
	m.extra.emplace_back("DOCK", docks_chunk({{"bay01", {h[0], 0, 0}, {1, 0, 0}}}));
	m.extra.emplace_back("EYE ", eye_chunk({0, h[1], h[2]}));
	return b;
}

// A lumpy rock: two boxes crossed, with its own debris piece.
body asteroid(float r)
{
	qmf::mesh rock = hull({r, r * 0.8f, r * 0.9f}, {0, 0, 0}, 0.7f);
	std::vector<part> parts;
	parts.push_back({"rock", -1, {0, 0, 0}, rock, ""});
	parts.push_back({"debris01", -1, {0, 0, 0}, hull({r * 0.4f, r * 0.4f, r * 0.4f}), ""});
	return assemble(parts, {0}, {1}, 0.0f);
}

imgtest::image pattern(int w, int h, std::uint32_t a, std::uint32_t b)
{
	imgtest::image img = imgtest::image::solid(w, h, a);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			if (((x / 8) + (y / 8)) % 2 == 0) {
				std::uint8_t* p = img.at(x, y);
				p[0] = static_cast<std::uint8_t>(b >> 24);
				p[1] = static_cast<std::uint8_t>(b >> 16);
				p[2] = static_cast<std::uint8_t>(b >> 8);
				p[3] = static_cast<std::uint8_t>(b);
			}
		}
	}
	return img;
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

// A round glow fading to the edge, in the colour given.
imgtest::image glow(int size, std::uint32_t rgb, float scale = 1.0f)
{
	imgtest::image img = imgtest::image::solid(size, size, 0);
	const float c = static_cast<float>(size - 1) * 0.5f;
	for (int y = 0; y < size; ++y) {
		for (int x = 0; x < size; ++x) {
			const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c * scale);
			const float k = std::clamp(1.0f - d, 0.0f, 1.0f);
			std::uint8_t* p = img.at(x, y);
			p[0] = static_cast<std::uint8_t>(static_cast<float>((rgb >> 16) & 0xff) * k);
			p[1] = static_cast<std::uint8_t>(static_cast<float>((rgb >> 8) & 0xff) * k);
			p[2] = static_cast<std::uint8_t>(static_cast<float>(rgb & 0xff) * k);
			p[3] = static_cast<std::uint8_t>(255.0f * k);
		}
	}
	return img;
}

// An animation that grows and fades over frames.
std::vector<std::uint8_t> burst(int size, std::uint32_t rgb, int frames)
{
	std::vector<imgtest::apng_frame> list;
	for (int f = 0; f < frames; ++f) {
		imgtest::apng_frame fr;
		fr.img = glow(size, rgb, 0.4f + 0.6f * static_cast<float>(f + 1) / static_cast<float>(frames));
		list.push_back(std::move(fr));
	}
	return imgtest::apng(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size), list);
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
	    {"demo_maul.qmf", small_ship({7.0f, 3.0f, 10.0f}, 0.7f, 1, 2)},
	    {"demo_warden.qmf", capital_ship({15.0f, 10.0f, 60.0f}, 2)},
	    {"demo_bastion.qmf", capital_ship({40.0f, 25.0f, 180.0f}, 4)},
	    {"demo_rock01.qmf", asteroid(20.0f)},
	    {"demo_rock02.qmf", asteroid(35.0f)},
	    {"demo_missile.qmf", solid(qmf::single(hull({0.3f, 0.3f, 1.5f}, {0, 0, 0}, 0.3f)))},
	    // The generic debris piece every explosion throws.
	    {"debris01.qmf", asteroid(1.0f)},
	    {"debris02.qmf", asteroid(0.6f)},
	    {"subspacenode.qmf", solid(qmf::single(hull({30.0f, 30.0f, 30.0f})))},
	};
	for (const auto& f : model_files) {
		if (!write_file(models / f.name, qmf::write(f.b.m, f.b.mass))) {
			return 1;
		}
	}

	const fs::path maps = game / "data/maps";
	const fs::path effects = game / "data/effects";
	const bool images_ok =
	    write_file(maps / "demo_hull.png", imgtest::png(pattern(64, 64, 0x808890ff, 0x5a6068ff))) &&
	    write_file(effects / "demo_laser_red.png", imgtest::png(glow(16, 0xff4030))) &&
	    write_file(effects / "demo_laser_green.png", imgtest::png(glow(16, 0x40ff60))) &&
	    write_file(effects / "demo_flak.png", imgtest::png(glow(16, 0xffd080))) &&
	    write_file(effects / "demo_beam_core.png", imgtest::png(glow(16, 0xa0c8ff))) &&
	    write_file(effects / "particleexp01.png", burst(32, 0xffa040, 4)) &&
	    write_file(effects / "particlesmoke01.png", burst(32, 0x606060, 4)) &&
	    write_file(effects / "particlesmoke02.png", burst(32, 0x909090, 4)) &&
	    write_file(effects / "shockwave01.png", burst(64, 0xa0c0ff, 6)) &&
	    write_file(effects / "demo_boom.png", burst(64, 0xffb050, 8)) &&
	    write_file(effects / "demo_warp.png", burst(64, 0x80a0ff, 8)) &&
	    write_file(effects / "demo_rockboom.png", burst(64, 0xa08060, 6)) &&
	    write_file(effects / "demo_bigboom.png", burst(128, 0xffd080, 8)) &&
	    write_file(effects / "warpglow01.png", imgtest::png(glow(64, 0x80a0ff))) &&
	    write_file(effects / "warpball01.png", imgtest::png(glow(64, 0xc0d0ff))) &&
	    write_file(effects / "demo_shieldhit.png", burst(32, 0x6080ff, 4)) &&
	    write_file(effects / "demo_thruster.png", burst(16, 0x80a0ff, 2)) &&
	    write_file(effects / "demo_thruster_ab.png", burst(16, 0xc0d0ff, 2)) &&
	    write_file(effects / "demo_thrusterglow.png", imgtest::png(glow(16, 0x6080ff))) &&
	    write_file(effects / "demo_thrusterglow_ab.png", imgtest::png(glow(16, 0xa0c0ff))) &&
	    write_file(maps / "demo_debris.png", imgtest::png(pattern(32, 32, 0x404040ff, 0x303030ff)));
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
	return images_ok && sounds_ok && cursor_ok && ui_ok ? 0 : 1;
}
