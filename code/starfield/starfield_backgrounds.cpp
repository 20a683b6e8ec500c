// A mission's backgrounds, the suns and bitmaps placed from one of them, the background model and
// the per-mission life of every starfield resource.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "nebula/neb.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "starfield/starfield.h"
#include "vantor2/vantor2.h"

TQX_vector<background_t> Backgrounds;
int Cur_background = -1;
TQX_vector<starfield_bitmap_instance> Suns;
TQX_vector<starfield_bitmap_instance> Starfield_bitmap_instances;
TQX_vector<int> Preload_background_indexes;

int Nmodel_num = -1;
int Nmodel_instance_num = -1;
matrix Nmodel_orient = vmd_identity_matrix;
uint64_t Nmodel_flags = DEFAULT_NMODEL_FLAGS;
int Nmodel_bitmap = -1;
float Nmodel_alpha = 1.0f;
TIMESTAMP Skybox_timestamp;

// The subspace tunnel's models and glow, paged in when a mission may enter subspace.
int Subspace_model_inner = -1;
int Subspace_model_outer = -1;
int Subspace_glow_bitmap = -1;

namespace {

constexpr int MAX_PERSPECTIVE_DIVISIONS = 5;

void free_verts(starfield_bitmap_instance& sbi)
{
	delete[] sbi.verts;
	sbi.verts = nullptr;
	sbi.n_verts = 0;
}

starfield_bitmap_instance instance_from_entry(const starfield_list_entry* entry)
{
	starfield_bitmap_instance sbi;
	sbi.ang = entry->ang;
	sbi.scale_x = entry->scale_x;
	sbi.scale_y = entry->scale_y;
	sbi.div_x = entry->div_x;
	sbi.div_y = entry->div_y;
	sbi.angular_size = entry->angular_size;
	return sbi;
}

// Outside the editor a new instance takes the first slot marked unused.
int place_instance(TQX_vector<starfield_bitmap_instance>& list, starfield_bitmap_instance&& sbi, bool reuse)
{
	if (reuse) {
		for (size_t i = 0; i < list.size(); ++i) {
			if (list[i].star_bitmap_index < 0) {
				free_verts(list[i]);
				list[i] = std::move(sbi);
				return static_cast<int>(i);
			}
		}
	}
	list.push_back(std::move(sbi));
	return static_cast<int>(list.size()) - 1;
}

int load_bitmap_or_animation(const char* name, int* nframes, int* fps)
{
	const int handle = bm_load(name);
	if (handle >= 0) {
		*nframes = 1;
		*fps = 0;
		return handle;
	}
	return bm_load_animation(name, nframes, fps);
}

void load_sun_glow_and_flares(starfield_bitmap& sun)
{
	if (sun.glow_bitmap < 0) {
		sun.glow_bitmap = load_bitmap_or_animation(sun.glow_filename, &sun.glow_n_frames, &sun.glow_fps);
		if (sun.glow_bitmap < 0) {
			Warning(LOCATION, "Unable to load sun glow bitmap: '%s'!\n", sun.glow_filename);
		}
	}
	if (!sun.flare) {
		return;
	}
	for (flare_bitmap& fb : sun.flare_bitmaps) {
		if (fb.filename[0] != '\0' && fb.bitmap_id < 0) {
			fb.bitmap_id = bm_load(fb.filename);
			if (fb.bitmap_id < 0) {
				Warning(LOCATION, "Unable to load sun flare bitmap: '%s'!\n", fb.filename);
			}
		}
	}
}

void release_handle(int& handle)
{
	if (handle > 0 && bm_release(handle) != 0) {
		handle = -1;
	} else if (handle >= 0) {
		handle = -1;
	}
}

float wrap_angle(float a)
{
	return std::fmod(PI2 + a, PI2);
}

angles wrapped(const angles& a)
{
	return angles{wrap_angle(a.p), wrap_angle(a.b), wrap_angle(a.h)};
}

bool background_valid(const background_t& bg, size_t index, const char** bad_kind, const char** bad_name)
{
	for (const auto& sun : bg.suns) {
		if (stars_find_sun(sun.filename) < 0) {
			*bad_kind = "sun";
			*bad_name = sun.filename;
			return false;
		}
	}
	for (const auto& bitmap : bg.bitmaps) {
		if (stars_find_bitmap(bitmap.filename) < 0) {
			*bad_kind = "bitmap";
			*bad_name = bitmap.filename;
			return false;
		}
	}
	(void)index;
	return true;
}

void page_in_background_entry(starfield_bitmap& sbm)
{
	if (sbm.bitmap_id < 0) {
		sbm.bitmap_id = load_bitmap_or_animation(sbm.filename, &sbm.n_frames, &sbm.fps);
		if (sbm.bitmap_id < 0) {
			Warning(LOCATION, "Unable to load starfield bitmap: '%s'!\n", sbm.filename);
		}
	}
	if (sbm.bitmap_id >= 0) {
		if (sbm.xparent) {
			bm_page_in_xparent_texture(sbm.bitmap_id, sbm.n_frames);
		} else {
			bm_page_in_texture(sbm.bitmap_id, sbm.n_frames);
		}
	}
	++sbm.used_this_level;
}

void page_in_sun_entry(starfield_bitmap& sun)
{
	sun_bitmap_load(&sun, true);
	load_sun_glow_and_flares(sun);
	for (const flare_bitmap& fb : sun.flare_bitmaps) {
		if (fb.bitmap_id >= 0) {
			bm_page_in_texture(fb.bitmap_id);
		}
	}
	if (sun.bitmap_id >= 0) {
		bm_page_in_texture(sun.bitmap_id, sun.n_frames);
	}
	if (sun.glow_bitmap >= 0) {
		bm_page_in_texture(sun.glow_bitmap, sun.glow_n_frames);
	}
	++sun.used_this_level;
}

void page_in_subspace_tunnel()
{
	const bool wanted =
	    Game_subspace_effect || The_mission.flags[Mission::Mission_Flags::Preload_subspace];
	if (!wanted) {
		Subspace_model_inner = Subspace_model_outer = -1;
		release_handle(Subspace_glow_bitmap);
		return;
	}
	// A missing tunnel part only leaves the tunnel out.
	Subspace_model_inner = model_load("subspace_small.qmf", nullptr, ErrorType::WARNING);
	Subspace_model_outer = model_load("subspace_big.qmf", nullptr, ErrorType::WARNING);
	if (Subspace_model_inner >= 0) {
		nprintf(("Paging", "Paging in textures for inner subspace effect.\n"));
		model_page_in_textures(Subspace_model_inner);
	}
	if (Subspace_model_outer >= 0) {
		nprintf(("Paging", "Paging in textures for outer subspace effect.\n"));
		model_page_in_textures(Subspace_model_outer);
	}
	if (Subspace_glow_bitmap < 0) {
		Subspace_glow_bitmap = bm_load("SunGlow01");
	}
	if (Subspace_glow_bitmap >= 0) {
		bm_page_in_xparent_texture(Subspace_glow_bitmap);
	}
}

} // namespace

starfield_bitmap_instance::~starfield_bitmap_instance()
{
	delete[] verts;
}

starfield_bitmap_instance::starfield_bitmap_instance(starfield_bitmap_instance&& other) noexcept
    : scale_x(other.scale_x), scale_y(other.scale_y), div_x(other.div_x), div_y(other.div_y), ang(other.ang),
      angular_size(other.angular_size), star_bitmap_index(other.star_bitmap_index), n_verts(other.n_verts),
      verts(other.verts)
{
	other.verts = nullptr;
	other.n_verts = 0;
}

starfield_bitmap_instance& starfield_bitmap_instance::operator=(starfield_bitmap_instance&& other) noexcept
{
	if (this != &other) {
		delete[] verts;
		scale_x = other.scale_x;
		scale_y = other.scale_y;
		div_x = other.div_x;
		div_y = other.div_y;
		ang = other.ang;
		angular_size = other.angular_size;
		star_bitmap_index = other.star_bitmap_index;
		n_verts = other.n_verts;
		verts = other.verts;
		other.verts = nullptr;
		other.n_verts = 0;
	}
	return *this;
}

// ---- Background list ----------------------------------------------------------------------------

void stars_add_blank_background(bool creating_in_quim)
{
	Backgrounds.emplace_back();
	if (creating_in_quim) {
		Backgrounds.back().flags.set(Starfield::Background_Flags::Corrected_angles_in_mission_file);
	}
}

void stars_load_background(int background_idx)
{
	stars_clear_instances();
	Cur_background = background_idx;
	if (background_idx < 0) {
		return;
	}
	Assertion(static_cast<size_t>(background_idx) < Backgrounds.size(), "background_idx < Backgrounds.size()");
	const background_t& bg = Backgrounds[static_cast<size_t>(background_idx)];
	int failed = 0;
	for (const auto& sun : bg.suns) {
		if (stars_add_sun_entry(&sun) < 0) {
			nprintf(("General", "Failed to add sun '%s' to the mission!", sun.filename));
			++failed;
		}
	}
	if (failed > 0) {
		Warning(LOCATION, "Failed to add %d sun bitmaps to the mission!", failed);
	}
	failed = 0;
	for (const auto& bitmap : bg.bitmaps) {
		if (stars_add_bitmap_entry(&bitmap) < 0) {
			nprintf(("General", "Failed to add starfield bitmap '%s' to the mission!", bitmap.filename));
			++failed;
		}
	}
	if (failed > 0) {
		Warning(LOCATION, "Failed to add %d starfield bitmaps to the mission!", failed);
	}
}

int stars_get_first_valid_background()
{
	if (Backgrounds.empty()) {
		return -1;
	}
	for (size_t i = 0; i + 1 < Backgrounds.size(); ++i) {
		const char* kind = nullptr;
		const char* name = nullptr;
		if (background_valid(Backgrounds[i], i, &kind, &name)) {
			return static_cast<int>(i);
		}
		mprintf(("Failed to load %s %s for background %zu, falling back to background %zu\n", kind, name, i + 1,
		         i + 2));
	}
	return static_cast<int>(Backgrounds.size()) - 1;
}

void stars_load_first_valid_background()
{
	stars_load_background(stars_get_first_valid_background());
}

void stars_copy_background(background_t* dest, const background_t* src)
{
	dest->flags = src->flags;
	dest->suns = src->suns;
	dest->bitmaps = src->bitmaps;
}

void stars_swap_backgrounds(int idx1, int idx2)
{
	background_t temp;
	stars_copy_background(&temp, &Backgrounds[static_cast<size_t>(idx1)]);
	stars_copy_background(&Backgrounds[static_cast<size_t>(idx1)], &Backgrounds[static_cast<size_t>(idx2)]);
	stars_copy_background(&Backgrounds[static_cast<size_t>(idx2)], &temp);
}

bool stars_background_empty(const background_t& bg)
{
	return bg.suns.empty() && bg.bitmaps.empty();
}

void stars_pack_backgrounds()
{
	for (size_t i = Backgrounds.size(); i-- > 0;) {
		if (!stars_background_empty(Backgrounds[i])) {
			continue;
		}
		if (Quim_running && Backgrounds.size() == 1) {
			break; // the editor always keeps one background to edit
		}
		Backgrounds.erase(Backgrounds.begin() + static_cast<std::ptrdiff_t>(i));
	}
}

void stars_preload_sun_bitmap(const char* name)
{
	const int index = stars_find_sun(name);
	if (index >= 0) {
		Sun_bitmaps[static_cast<size_t>(index)].preload = 1;
	}
}

void stars_preload_background_bitmap(const char* name)
{
	const int index = stars_find_bitmap(name);
	if (index >= 0) {
		Starfield_bitmaps[static_cast<size_t>(index)].preload = 1;
	}
}

void stars_preload_background(int background_idx)
{
	if (background_idx < 0 || static_cast<size_t>(background_idx) >= Backgrounds.size()) {
		return;
	}
	const background_t& bg = Backgrounds[static_cast<size_t>(background_idx)];
	for (const auto& sun : bg.suns) {
		stars_preload_sun_bitmap(sun.filename);
	}
	for (const auto& bitmap : bg.bitmaps) {
		stars_preload_background_bitmap(bitmap.filename);
	}
}

void stars_preload_background(const char* token)
{
	if (token == nullptr) {
		return;
	}
	char* end = nullptr;
	const long n = std::strtol(token, &end, 10);
	if (end == token || *end != '\0') {
		return;
	}
	Preload_background_indexes.push_back(static_cast<int>(n) - 1);
}

// ---- Placed instances ---------------------------------------------------------------------------

int stars_add_sun_entry(const starfield_list_entry* sun_ptr)
{
	Assertion(sun_ptr != nullptr, "sun_ptr != nullptr");
	starfield_bitmap_instance sbi = instance_from_entry(sun_ptr);
	const int index = stars_find_sun(sun_ptr->filename);
	if (index < 0) {
		if (!Quim_running) {
			Warning(LOCATION, "Trying to add a sun '%s' that does not exist in stars.tbl!", sun_ptr->filename);
		}
		return -1;
	}
	sbi.star_bitmap_index = index;
	starfield_bitmap& sun = Sun_bitmaps[static_cast<size_t>(index)];
	if (sun.bitmap_id < 0 && !sun_bitmap_load(&sun, false)) {
		return -1;
	}
	load_sun_glow_and_flares(sun);
	stars_invalidate_environment_map();
	return place_instance(Suns, std::move(sbi), !Quim_running);
}

int stars_add_bitmap_entry(const starfield_list_entry* sle)
{
	Assertion(sle != nullptr, "sle != nullptr");
	starfield_bitmap_instance sbi = instance_from_entry(sle);
	const int index = stars_find_bitmap(sle->filename);
	if (index < 0) {
		if (!Quim_running) {
			Warning(LOCATION, "Trying to add a bitmap '%s' that does not exist in stars.tbl!", sle->filename);
		}
		return -1;
	}
	sbi.star_bitmap_index = index;
	starfield_bitmap& sbm = Starfield_bitmaps[static_cast<size_t>(index)];
	if (sbm.bitmap_id < 0) {
		sbm.bitmap_id = load_bitmap_or_animation(sbm.filename, &sbm.n_frames, &sbm.fps);
		if (sbm.bitmap_id < 0) {
			return -1;
		}
	}
	stars_invalidate_environment_map();
	const int slot = place_instance(Starfield_bitmap_instances, std::move(sbi), true);
	starfield_create_bitmap_buffer(static_cast<size_t>(slot));
	return slot;
}

void stars_clear_instances()
{
	Starfield_bitmap_instances.clear();
	Suns.clear();
}

void stars_mark_instance_unused(int index, bool is_a_sun)
{
	auto& list = is_a_sun ? Suns : Starfield_bitmap_instances;
	if (index < 0 || static_cast<size_t>(index) >= list.size()) {
		return;
	}
	list[static_cast<size_t>(index)].star_bitmap_index = -1;
	free_verts(list[static_cast<size_t>(index)]);
	stars_invalidate_environment_map();
}

int stars_get_num_entries(bool is_a_sun, bool bitmap_count)
{
	if (bitmap_count) {
		return static_cast<int>(is_a_sun ? Sun_bitmaps.size() : Starfield_bitmaps.size());
	}
	return static_cast<int>(is_a_sun ? Suns.size() : Starfield_bitmap_instances.size());
}

starfield_bitmap* stars_get_bitmap_entry(int index, bool is_a_sun)
{
	const auto& list = is_a_sun ? Suns : Starfield_bitmap_instances;
	if (index < 0 || static_cast<size_t>(index) >= list.size()) {
		return nullptr;
	}
	const int table = list[static_cast<size_t>(index)].star_bitmap_index;
	auto& entries = is_a_sun ? Sun_bitmaps : Starfield_bitmaps;
	if (table < 0 || static_cast<size_t>(table) >= entries.size()) {
		return nullptr;
	}
	return &entries[static_cast<size_t>(table)];
}

const char* stars_get_name_from_instance(int index, bool is_a_sun)
{
	const starfield_bitmap* sbm = stars_get_bitmap_entry(index, is_a_sun);
	return sbm != nullptr ? sbm->filename : "<none>";
}

void stars_get_data(bool is_sun, int idx, starfield_list_entry& sle)
{
	const auto& list = is_sun ? Suns : Starfield_bitmap_instances;
	if (idx < 0 || static_cast<size_t>(idx) >= list.size()) {
		return;
	}
	const starfield_bitmap_instance& sbi = list[static_cast<size_t>(idx)];
	sle.filename[0] = '\0';
	sle.ang = sbi.ang;
	sle.scale_x = sbi.scale_x;
	sle.scale_y = sbi.scale_y;
	sle.div_x = sbi.div_x;
	sle.div_y = sbi.div_y;
	sle.angular_size = sbi.angular_size;
}

void stars_set_data(bool is_sun, int idx, const starfield_list_entry& sle)
{
	auto& list = is_sun ? Suns : Starfield_bitmap_instances;
	if (idx < 0 || static_cast<size_t>(idx) >= list.size()) {
		return;
	}
	starfield_bitmap_instance& sbi = list[static_cast<size_t>(idx)];
	sbi.ang = sle.ang;
	sbi.scale_x = sle.scale_x;
	sbi.scale_y = sle.scale_y;
	sbi.div_x = sle.div_x;
	sbi.div_y = sle.div_y;
	sbi.angular_size = sle.angular_size;
	if (!is_sun) {
		starfield_create_bitmap_buffer(static_cast<size_t>(idx));
	}
}

const char* stars_get_name_Quim(int index, bool is_a_sun)
{
	if (!Quim_running) {
		return nullptr;
	}
	const auto& entries = is_a_sun ? Sun_bitmaps : Starfield_bitmaps;
	return index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[static_cast<size_t>(index)].filename
	                                                                   : nullptr;
}

void stars_modify_entry_Quim(int index, const char* name, const starfield_list_entry* sbi_new, bool is_a_sun)
{
	if (!Quim_running || sbi_new == nullptr) {
		return;
	}
	const int table = is_a_sun ? stars_find_sun(name) : stars_find_bitmap(name);
	if (table < 0) {
		return;
	}
	starfield_bitmap_instance sbi = instance_from_entry(sbi_new);
	sbi.star_bitmap_index = table;
	auto& list = is_a_sun ? Suns : Starfield_bitmap_instances;
	size_t slot;
	if (index >= 0 && static_cast<size_t>(index) < list.size()) {
		slot = static_cast<size_t>(index);
		list[slot] = std::move(sbi);
	} else {
		list.push_back(std::move(sbi));
		slot = list.size() - 1;
	}
	if (!is_a_sun) {
		starfield_create_bitmap_buffer(slot);
	}
}

void stars_delete_entry_Quim(int index, bool is_a_sun)
{
	if (!Quim_running) {
		return;
	}
	auto& list = is_a_sun ? Suns : Starfield_bitmap_instances;
	if (index >= 0 && static_cast<size_t>(index) < list.size()) {
		list.erase(list.begin() + index);
	}
}

void starfield_create_bitmap_buffer(size_t index)
{
	if (index >= Starfield_bitmap_instances.size()) {
		return;
	}
	starfield_bitmap_instance& sbi = Starfield_bitmap_instances[index];
	const int dx = 1;
	const int dy = std::clamp(sbi.div_y, 1, MAX_PERSPECTIVE_DIVISIONS);
	free_verts(sbi);
	const int count = dx * dy * 6;
	sbi.verts = new (std::nothrow) vertex[static_cast<size_t>(count)];
	if (sbi.verts == nullptr) {
		sbi.star_bitmap_index = -1;
		return;
	}
	sbi.n_verts = count;

	const float sx = 1.883333f * sbi.scale_x;
	const float w = 10.0f * sx / 360.0f;
	const float h = 10.0f * sbi.scale_y / 360.0f;
	const float phi0 = 0.5f + w / 2.0f;
	const float theta0 = h / 2.0f;
	const float dphi = -w / static_cast<float>(dx);
	const float dtheta = -h / static_cast<float>(dy);

	matrix rot;
	vm_angles_2_matrix(&rot, &sbi.ang);
	vec3d grid[2][MAX_PERSPECTIVE_DIVISIONS + 1];
	for (int i = 0; i <= dx; ++i) {
		for (int j = 0; j <= dy; ++j) {
			vec3d p;
			stars_project_2d_onto_sphere(&p, 1000.0f, phi0 + static_cast<float>(i) * dphi,
			                             theta0 + static_cast<float>(j) * dtheta);
			vm_vec_unrotate(&grid[i][j], &p, &rot);
		}
	}

	int written = 0;
	const auto put = [&](int i, int j) {
		vertex& v = sbi.verts[written++];
		v = vertex();
		v.world = grid[i][j];
		v.texture_position.u = static_cast<float>(i) / static_cast<float>(dx);
		v.texture_position.v = static_cast<float>(j) / static_cast<float>(dy);
	};
	for (int i = 0; i < dx; ++i) {
		for (int j = 0; j < dy; ++j) {
			put(i, j);
			put(i + 1, j);
			put(i + 1, j + 1);
			put(i, j);
			put(i + 1, j + 1);
			put(i, j + 1);
		}
	}
	Assertion(written == sbi.n_verts, "j == sbi->n_verts");
}

void starfield_generate_bitmap_buffers()
{
	for (size_t i = 0; i < Starfield_bitmap_instances.size(); ++i) {
		if (Starfield_bitmap_instances[i].star_bitmap_index >= 0) {
			starfield_create_bitmap_buffer(i);
		}
	}
}

// ---- Angle conventions --------------------------------------------------------------------------

void stars_correct_background_sun_angles(angles* angs_to_correct)
{
	matrix m;
	vm_angles_2_matrix(&m, angs_to_correct);
	vm_transpose(&m);
	angles out;
	vm_extract_angles_matrix(&out, &m);
	*angs_to_correct = wrapped(out);
}

void stars_uncorrect_background_sun_angles(angles* angs_to_uncorrect)
{
	stars_correct_background_sun_angles(angs_to_uncorrect);
}

void stars_correct_background_bitmap_angles(angles* angs_to_correct)
{
	const angles bank_only{0.0f, angs_to_correct->b, 0.0f};
	const angles pitch_heading{angs_to_correct->p, 0.0f, angs_to_correct->h};
	matrix b, p, m;
	vm_angles_2_matrix(&b, &bank_only);
	vm_angles_2_matrix(&p, &pitch_heading);
	vm_matrix_x_matrix(&m, &p, &b);
	vm_transpose(&m);
	angles out;
	vm_extract_angles_matrix(&out, &m);
	*angs_to_correct = wrapped(out);
}

void stars_uncorrect_background_bitmap_angles(angles* angs_to_uncorrect)
{
	matrix m;
	vm_angles_2_matrix(&m, angs_to_uncorrect);
	matrix n;
	n.vec.rvec = vm_vec_new(m.vec.uvec.xyz.y, m.vec.fvec.xyz.y, m.vec.rvec.xyz.y);
	n.vec.uvec = vm_vec_new(m.vec.uvec.xyz.z, m.vec.fvec.xyz.z, m.vec.rvec.xyz.z);
	n.vec.fvec = vm_vec_new(m.vec.uvec.xyz.x, m.vec.fvec.xyz.x, m.vec.rvec.xyz.x);
	angles e;
	vm_extract_angles_matrix(&e, &n);
	*angs_to_uncorrect = angles{e.b, e.h, e.p};
}

void stars_get_sun_pos(int sun_n, vec3d* pos)
{
	Assertion(sun_n >= 0 && static_cast<size_t>(sun_n) < Suns.size(), "sun_n < Suns.size()");
	if (sun_n < 0 || static_cast<size_t>(sun_n) >= Suns.size() || pos == nullptr) {
		return;
	}
	matrix m;
	vm_angles_2_matrix(&m, &Suns[static_cast<size_t>(sun_n)].ang);
	*pos = m.vec.fvec;
}

// ---- Background model ---------------------------------------------------------------------------

void stars_set_background_model(const char* model_name, const char* texture_name, uint64_t flags, float alpha)
{
	if (gr_screen.mode == GraphicsAPI::Stub) {
		return;
	}
	int new_model = -1;
	int new_bitmap = -1;
	if (model_name != nullptr && model_name[0] != '\0' && stricmp(model_name, "none") != 0) {
		new_model = model_load(model_name, nullptr, ErrorType::WARNING);
		if (texture_name != nullptr && texture_name[0] != '\0') {
			new_bitmap = bm_load(texture_name);
		}
	}
	stars_set_background_model(new_model, new_bitmap, flags, alpha);
}

void stars_set_background_model(int new_model, int new_bitmap, uint64_t flags, float alpha)
{
	if (gr_screen.mode == GraphicsAPI::Stub) {
		return;
	}
	alpha = std::clamp(alpha, 0.0f, 1.0f);
	if (new_model == Nmodel_num && new_bitmap == Nmodel_bitmap && flags == Nmodel_flags && alpha == Nmodel_alpha) {
		return;
	}
	if (Nmodel_bitmap >= 0) {
		bm_unload(Nmodel_bitmap);
	}
	if (Nmodel_num >= 0) {
		model_unload(Nmodel_num);
	}
	if (Nmodel_instance_num >= 0) {
		model_delete_instance(Nmodel_instance_num);
		Nmodel_instance_num = -1;
	}
	Nmodel_num = new_model;
	Nmodel_bitmap = new_bitmap;
	Nmodel_flags = flags;
	Nmodel_alpha = alpha;
	if (Nmodel_num >= 0) {
		model_page_in_textures(Nmodel_num);
		Nmodel_instance_num = model_create_instance(-1, Nmodel_num);
	}
	stars_invalidate_environment_map();
}

void stars_set_background_orientation(const matrix* orient)
{
	Nmodel_orient = orient != nullptr ? *orient : vmd_identity_matrix;
}

void stars_set_background_alpha(float alpha)
{
	Nmodel_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

// ---- Full nebula --------------------------------------------------------------------------------

void stars_set_nebula(bool activate, float range)
{
	The_mission.flags.set(Mission::Mission_Flags::Fullneb, activate);
	if (activate) {
		Toggle_text_alpha = 127;
		HUD_high_contrast = true;
		Neb2_render_mode = Quim_running ? 1 : 2;
		Neb2_awacs = range < 0.1f ? 3000.0f : range;
		if (Quim_running) {
			stars_set_background_model("spherec.qmf", Neb2_texture_name, DEFAULT_NMODEL_FLAGS);
			stars_set_background_orientation(nullptr);
		}
	} else {
		Toggle_text_alpha = 160;
		HUD_high_contrast = false;
		Neb2_render_mode = 0;
		Neb2_awacs = -1.0f;
	}
	stars_load_debris(activate, "");
	stars_invalidate_environment_map();
}

// ---- Life cycle ---------------------------------------------------------------------------------

void stars_pre_level_init(bool clear_backgrounds)
{
	Num_stars = 500;
	if (clear_backgrounds) {
		Backgrounds.clear();
	}
	stars_clear_instances();
	stars_set_background_model(nullptr, nullptr, DEFAULT_NMODEL_FLAGS);
	stars_set_background_orientation(nullptr);
	Nmodel_flags = DEFAULT_NMODEL_FLAGS;
	Nmodel_alpha = 1.0f;

	if (!Quim_running) {
		for (starfield_bitmap& sbm : Starfield_bitmaps) {
			release_handle(sbm.bitmap_id);
			sbm.used_this_level = 0;
			sbm.preload = 0;
		}
		for (starfield_bitmap& sun : Sun_bitmaps) {
			release_handle(sun.bitmap_id);
			release_handle(sun.glow_bitmap);
			for (flare_bitmap& fb : sun.flare_bitmaps) {
				release_handle(fb.bitmap_id);
			}
			sun.disc_fraction = -1.0f;
			sun.used_this_level = 0;
			sun.preload = 0;
		}
	}
	Preload_background_indexes.clear();
	stars_set_dynamic_environment(false);
	Motion_debris_override = false;
	stars_invalidate_environment_map();
}

void stars_post_level_init()
{
	if (gr_screen.mode == GraphicsAPI::Stub) {
		return;
	}
	if (!Quim_running) {
		for (const int index : Preload_background_indexes) {
			stars_preload_background(index);
		}
	} else if (Backgrounds.empty()) {
		stars_add_blank_background(true);
	}

	stars_set_background_model(The_mission.skybox_model, nullptr, static_cast<uint64_t>(The_mission.skybox_flags));
	stars_set_background_orientation(&The_mission.skybox_orientation);

	stars_load_debris(The_mission.flags[Mission::Mission_Flags::Fullneb] || Nebula_sexp_used, "");
	stars_generate_field();

	bool any_sun = false;
	for (const auto& sun : Suns) {
		any_sun = any_sun || sun.star_bitmap_index >= 0;
	}
	if (!any_sun) {
		if (!Sun_bitmaps.empty() && Sun_bitmaps[0].filename[0] != '\0') {
			mprintf(("Adding default sun.\n"));
			starfield_bitmap_instance sbi;
			sbi.star_bitmap_index = 0;
			sbi.ang = angles{0.0f, 0.0f, -1.0471976f};
			Suns.push_back(std::move(sbi));
		} else {
			mprintf(("Trying to add default sun but no default exists!!\n"));
		}
	}

	if (Quim_running) {
		stars_load_all_bitmaps();
		for (size_t i = 0; i < Backgrounds.size(); ++i) {
			TQX_string suns, bitmaps;
			for (const auto& sun : Backgrounds[i].suns) {
				if (stars_find_sun(sun.filename) < 0) {
					suns += TQX_string(sun.filename) + "\n";
				}
			}
			for (const auto& bitmap : Backgrounds[i].bitmaps) {
				if (stars_find_bitmap(bitmap.filename) < 0) {
					bitmaps += TQX_string(bitmap.filename) + "\n";
				}
			}
			if (!suns.empty()) {
				Warning(LOCATION, "In Background %d, failed to load the following suns:\n%s", static_cast<int>(i) + 1,
				        suns.c_str());
			}
			if (!bitmaps.empty()) {
				Warning(LOCATION, "In Background %d, failed to load the following bitmaps:\n%s",
				        static_cast<int>(i) + 1, bitmaps.c_str());
			}
		}
	}

	starfield_generate_bitmap_buffers();
	environment_map_gen();
}

void stars_page_in()
{
	if (gr_screen.mode == GraphicsAPI::Stub) {
		return;
	}
	page_in_subspace_tunnel();
	for (starfield_bitmap& sbm : Starfield_bitmaps) {
		if (sbm.preload && sbm.used_this_level == 0) {
			page_in_background_entry(sbm);
		}
	}
	for (starfield_bitmap& sun : Sun_bitmaps) {
		if (sun.preload && sun.used_this_level == 0) {
			page_in_sun_entry(sun);
		}
	}
	for (size_t i = 0; i < Starfield_bitmap_instances.size(); ++i) {
		starfield_bitmap* sbm = stars_get_bitmap_entry(static_cast<int>(i), false);
		if (sbm != nullptr && sbm->used_this_level == 0) {
			page_in_background_entry(*sbm);
		}
	}
	for (size_t i = 0; i < Suns.size(); ++i) {
		starfield_bitmap* sun = stars_get_bitmap_entry(static_cast<int>(i), true);
		if (sun != nullptr && sun->used_this_level == 0) {
			page_in_sun_entry(*sun);
		}
	}
	if (Motion_debris_enabled && !Motion_debris_override && Motion_debris_ptr != nullptr) {
		for (int i = 0; i < MAX_MOTION_DEBRIS_BITMAPS; ++i) {
			if (Motion_debris_ptr[i].bm >= 0) {
				bm_page_in_xparent_texture(Motion_debris_ptr[i].bm, Motion_debris_ptr[i].nframes);
			}
		}
	}
}
