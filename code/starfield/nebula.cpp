/*
 * Reads a mesh of lit points and triangles from disk into global arrays, placing the flat points
 * on a sphere. nebula_init first drops the current mesh, then goes through load_nebula_sub to
 * read_mesh, and raises Nebula_loaded only on success. Arrays, counts and orientation are shared
 * globals, so Nebula_loaded has to be checked before the mesh is used. The console command takes
 * the same path.
 */
#include "starfield/nebula.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "nebula/neb.h"
#include "osapi/outwnd.h"

const char* Nebula_filenames[NUM_NEBULAS] = {"Nebula01", "Nebula02", "Nebula03"};
const char* Nebula_colors[NUM_NEBULA_COLORS] = {"Red",   "Blue",      "Gold",   "Purple",    "Maroon",
                                                 "Green", "Grey blue", "Violet", "Grey Green"};
int Nebula_index = -1;
int Mission_palette = 0;
int Nebula_pitch = 0;
int Nebula_bank = 0;
int Nebula_heading = 0;

int Nebula_loaded = 0;
int num_pts = 0;
int num_tris = 0;
vec3d nebula_vecs[MAX_POINTS];
vertex nebula_verts[MAX_POINTS];
int tri[MAX_TRIS][3];
angles Nebula_pbh = {0.0f, 0.0f, 0.0f};
matrix Nebula_orient = vmd_identity_matrix;
float scale_factor = 1.0f;

namespace {

// The value reaches out only after a full read, so a short file leaves the caller's number as it
// was.
bool read_i32(CFILE* fp, int* out)
{
	std::int32_t v = 0;
	if (cfread(&v, sizeof(v), 1, fp) != 1) {
		return false;
	}
	*out = static_cast<int>(v);
	return true;
}

bool read_f32(CFILE* fp, float* out)
{
	float v = 0.0f;
	if (cfread(&v, sizeof(v), 1, fp) != 1) {
		return false;
	}
	*out = v;
	return true;
}

// The file's points and triangles; false on any short or bad read.
bool read_mesh(CFILE* fp)
{
	char magic[4] = {};
	if (cfread(magic, 1, 4, fp) != 4 || std::memcmp(magic, "NEBU", 4) != 0) {
		mprintf(("Not a valid nebula file.\n"));
		return false;
	}
	int version = 0;
	// Integer division accepts versions 100 to 199: 199 / 100 is 1, while 99 gives 0 and 200 gives
	// 2.
	if (!read_i32(fp, &version) || version / 100 != 1) {
		mprintf(("An out of date nebula file.\n"));
		return false;
	}
	int pts = 0, tris = 0;
	if (!read_i32(fp, &pts) || !read_i32(fp, &tris)) {
		return false;
	}
	// Both upper limits are exclusive, so a file may hold at most 299 points and 199 triangles.
	if (pts < 1 || pts >= MAX_POINTS || tris < 1 || tris >= MAX_TRIS) {
		return false;
	}
	for (int i = 0; i < pts; ++i) {
		float x = 0.0f, y = 0.0f;
		int light = 0;
		if (!read_f32(fp, &x) || !read_f32(fp, &y) || !read_i32(fp, &light)) {
			return false;
		}
		if (!std::isfinite(x) || !std::isfinite(y)) {
			return false;
		}
		// x is mirrored before projection: x 0.25 and y 0.5 give u 0.75, angle PI / 2 and z 0,
		// which ends near (0, 10, 0) when scale_factor is 1.
		project_2d_onto_sphere(&nebula_vecs[i], 1.0f - x, y);
		vm_vec_scale(&nebula_vecs[i], 10.0f);
		nebula_verts[i] = vertex{};
		// Light is a 0..31 level; a file's wild value must not overflow the scaling.
		nebula_verts[i].b = static_cast<ubyte>(std::clamp(light, 0, 31) * 255 / 31);
	}
	for (int i = 0; i < tris; ++i) {
		for (int k = 0; k < 3; ++k) {
			if (!read_i32(fp, &tri[i][k]) || tri[i][k] < 0 || tri[i][k] >= pts) {
				return false;
			}
		}
	}
	// The counts change only once the whole file has passed; a failure before this can leave the
	// arrays partly overwritten.
	num_pts = pts;
	num_tris = tris;
	return true;
}

} // namespace

void project_2d_onto_sphere(vec3d* pnt, float u, float v)
{
	const float a = PI * (2.0f * u - 1.0f);
	const float z = 2.0f * v - 1.0f;
	// A v outside 0..1 would take the root of a negative number.
	const float s = scale_factor * std::sqrt(std::fmax(0.0f, 1.0f - z * z));
	pnt->xyz.x = s * std::cos(a);
	pnt->xyz.y = s * std::sin(a);
	pnt->xyz.z = z;
}

bool load_nebula_sub(const char* filename)
{
	CFILE* fp = cfopen(filename, "rb", CF_TYPE_ANY);
	if (fp == nullptr) {
		return false;
	}
	const bool ok = read_mesh(fp);
	cfclose(fp);
	return ok;
}

void nebula_init(const char* filename, const angles* pbh)
{
	if (Nebula_loaded) {
		nebula_close();
	}
	if (filename == nullptr || filename[0] == '\0') {
		// The old angles and orientation stay, since only the mesh is dropped.
		return;
	}
	char name[MAX_FILENAME_LEN] = {};
	strcpy_s(name, filename);
	const size_t len = std::strlen(name);
	if (len < 4 || stricmp(name + len - 4, ".neb") != 0) {
		// The suffix takes four characters and the terminator one more, so len + 4 must stay below
		// the buffer size.
		if (len + 4 >= sizeof(name)) {
			mprintf(("Nebula file name '%s' is too long.\n", filename));
			return;
		}
		strcat_s(name, ".neb");
	}
	if (load_nebula_sub(name)) {
		Nebula_loaded = 1;
	}
	if (pbh != nullptr) {
		Nebula_pbh = *pbh;
		vm_angles_2_matrix(&Nebula_orient, &Nebula_pbh);
	} else {
		Nebula_pbh = angles{0.0f, 0.0f, 0.0f};
		Nebula_orient = vmd_identity_matrix;
	}
}

void nebula_init(int index, int pitch, int bank, int heading)
{
	if (index < 0 || index >= NUM_NEBULAS) {
		nebula_init(static_cast<const char*>(nullptr));
		return;
	}
	// Whole degrees become radians: 90 gives about 1.571.
	const angles a = {static_cast<float>(pitch) * PI / 180.0f, static_cast<float>(bank) * PI / 180.0f,
	                  static_cast<float>(heading) * PI / 180.0f};
	nebula_init(Nebula_filenames[index], &a);
}

void nebula_close()
{
	// Only the flag falls; points, triangles, counts and orientation keep their last values.
	Nebula_loaded = 0;
}

DCF(nebula, "Loads a different nebula")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: nebula [filename]\n");
		dc_printf("Loads the nebula file (without filename extension). No filename takes away nebula\n");
		return;
	}
	TQX_string name;
	if (dc_maybe_stuff_string_white(name)) {
		nebula_init(name.c_str());
	} else {
		nebula_close();
	}
}
