// Model instances of interface views, cached per model, screen visit and set of destroyed
// subsystems and dropped a few frames after their last use; and drawing a model into a screen
// rectangle for the tech room and other menus.

#include <algorithm>
#include <cctype>

#include <boost/functional/hash.hpp>

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "parse/hash.h"
#include "render/3d.h"

namespace {

struct cached_ui_render_instance_key {
	int model_num;
	int state_instance_id;
	size_t instance_data_hash;
	bool operator==(const cached_ui_render_instance_key&) const = default;
};

struct cached_ui_render_instance_key_hash {
	size_t operator()(const cached_ui_render_instance_key& key) const
	{
		size_t seed = 0;
		boost::hash_combine(seed, std::hash<int>()(key.model_num));
		boost::hash_combine(seed, std::hash<int>()(key.state_instance_id));
		boost::hash_combine(seed, std::hash<size_t>()(key.instance_data_hash));
		return seed;
	}
};

struct cached_ui_render_instance_entry {
	int model_instance = -1;
	int last_used_framecount = -1;
};

TQX_unordered_map<cached_ui_render_instance_key, cached_ui_render_instance_entry, cached_ui_render_instance_key_hash>
    Cached_ui_render_instance_cache;
int Ui_render_instance_cache_last_processed_framecount = -1;

// An instance unused for this many frames is dropped at the next pass.
constexpr int Max_idle_frames = 5;

} // namespace

size_t model_hash_subsystem_name_list_for_cache(const TQX_vector<TQX_string>& names)
{
	if (names.empty()) {
		return 0;
	}
	TQX_vector<TQX_string> sorted;
	for (TQX_string name : names) {
		std::transform(name.begin(), name.end(), name.begin(),
		               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
		sorted.push_back(std::move(name));
	}
	std::sort(sorted.begin(), sorted.end());
	size_t seed = 0;
	boost::hash_combine(seed, static_cast<std::uint32_t>(sorted.size()));
	for (const TQX_string& name : sorted) {
		boost::hash_combine(seed, hash_fnv1a(name.data(), name.size()));
	}
	return seed;
}

int model_get_cached_ui_render_instance(int model_num, int* model_instance_out, size_t instance_data_hash)
{
	const cached_ui_render_instance_key key{model_num, gameseq_get_state_instance_id(), instance_data_hash};
	cached_ui_render_instance_entry& entry = Cached_ui_render_instance_cache[key];
	bool created = false;
	if (entry.model_instance < 0) {
		entry.model_instance = model_create_instance(-1, model_num);
		if (entry.model_instance < 0) {
			Warning(LOCATION, "Failed to create cached UI render model instance for model id %d.", model_num);
			Cached_ui_render_instance_cache.erase(key);
			*model_instance_out = -1;
			return -1;
		}
		created = true;
	}
	entry.last_used_framecount = Framecount;
	*model_instance_out = entry.model_instance;
	return created ? 1 : 0;
}

void model_process_cached_ui_render_instances()
{
	if (Ui_render_instance_cache_last_processed_framecount == Framecount) {
		return;
	}
	Ui_render_instance_cache_last_processed_framecount = Framecount;
	for (auto it = Cached_ui_render_instance_cache.begin(); it != Cached_ui_render_instance_cache.end();) {
		Assertion(it->second.model_instance >= 0, "Corrupted UI render instance cache entry found");
		const bool stale = it->second.model_instance < 0 || it->second.last_used_framecount < 0 ||
		                   Framecount - it->second.last_used_framecount > Max_idle_frames;
		if (!stale) {
			++it;
			continue;
		}
		if (it->second.model_instance >= 0) {
			model_delete_instance(it->second.model_instance);
		}
		it = Cached_ui_render_instance_cache.erase(it);
	}
}

void model_clear_cached_ui_render_instances()
{
	for (auto& [key, entry] : Cached_ui_render_instance_cache) {
		if (entry.model_instance >= 0 && model_get_instance(entry.model_instance) != nullptr) {
			model_delete_instance(entry.model_instance);
		}
	}
	Cached_ui_render_instance_cache.clear();
	Ui_render_instance_cache_last_processed_framecount = -1;
}

size_t model_cached_ui_render_instance_count()
{
	return Cached_ui_render_instance_cache.size();
}

bool render_tech_model(tech_render_type model_type, int x1, int y1, int x2, int y2, float zoom, bool lighting,
                       int, const matrix* orient, const char* qmf_filename, float close_zoom, const vec3d* close_pos)
{
	if (model_type != TECH_QMF && model_type != TECH_JUMP_NODE) {
		return false;
	}
	if (qmf_filename == nullptr || *qmf_filename == '\0') {
		return false;
	}
	// A menu or script naming a model that is not there gets a warning, not the end of the game.
	const int model_num = model_load(qmf_filename, nullptr, ErrorType::WARNING);
	if (model_num < 0) {
		return false;
	}
	model_render_params render_info;
	uint64 flags = MR_AUTOCENTER | MR_NO_FOG;
	if (model_type == TECH_JUMP_NODE) {
		// The HUD's default green until the HUD colour settings land.
		render_info.set_color(0, 255, 0);
		flags |= MR_SHOW_OUTLINE_WIREFRAME | MR_NO_TEXTURING | MR_NO_POLYS;
		lighting = false;
	}
	if (!lighting) {
		flags |= MR_NO_LIGHTING;
	}
	render_info.set_flags(flags);

	gr_set_clip(x1, y1, x2 - x1, y2 - y1, GR_RESIZE_NONE);
	g3_start_frame(1);
	const vec3d eye = close_pos != nullptr ? *close_pos : vmd_zero_vector;
	g3_set_view_matrix(&eye, &vmd_identity_matrix, close_zoom * zoom);
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, 1.0f, 1e5f);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	model_clear_instance(model_num);
	model_render_immediate(&render_info, model_num, orient != nullptr ? orient : &vmd_identity_matrix,
	                       &vmd_zero_vector, RENDER_PASS_ALL, true);
	gr_end_view_matrix();
	gr_end_proj_matrix();
	g3_end_frame();
	gr_reset_clip();
	return true;
}
