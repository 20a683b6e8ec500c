// Model instances of interface views, cached per model, screen visit and set of destroyed
// subsystems and dropped a few frames after their last use; and drawing a model into a screen
// rectangle for the tech room and other menus.

#include <algorithm>
#include <cctype>
#include <cstring>

#include <boost/functional/hash.hpp>

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "model/model.h"
#include "model/modelload.h"
#include "model/modelrender.h"
#include "parse/hash.h"
#include "prop/prop.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// Two lookups share an instance when all three fields match. The defaulted comparison takes in a
// new field by itself, but the hasher below must be extended by hand.
struct cached_ui_render_instance_key {
	int model_num;
	int state_instance_id;
	size_t instance_data_hash;
	bool operator==(const cached_ui_render_instance_key&) const = default;
};

// Combines the same three fields that the equality compares, so equal keys hash alike, as the map
// requires.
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

// Both fields start at -1, meaning no instance yet. The lookup function fills a new entry or
// erases it before it returns, so the other functions expect a valid instance number here.
struct cached_ui_render_instance_entry {
	int model_instance = -1;
	int last_used_framecount = -1;
};

TQX_unordered_map<cached_ui_render_instance_key, cached_ui_render_instance_entry, cached_ui_render_instance_key_hash>
    Cached_ui_render_instance_cache;
// Frame in which the cleanup pass last ran, or -1 if it has not run since start or since the cache
// was cleared.
int Ui_render_instance_cache_last_processed_framecount = -1;

// An instance unused for this many frames is dropped at the next pass.
constexpr int Max_idle_frames = 5;

} // namespace

// Gives the same value for lists that differ in order or letter case, for example {"Engine",
// "Turret"} and {"turret", "ENGINE"}. Repeated names are not merged, so a list with a duplicate is
// hashed as a longer list.
size_t model_hash_subsystem_name_list_for_cache(const TQX_vector<TQX_string>& names)
{
	// An empty list gives 0, the key part of an instance with nothing destroyed.
	if (names.empty()) {
		return 0;
	}
	TQX_vector<TQX_string> sorted;
	// Each name is taken by value because it is lowercased in place and then moved away; the
	// caller's list stays as it was.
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

// Returns 1 when the instance was made by this call, 0 when an earlier one is reused and -1 on
// failure. The caller uses the 1 to do one-time setup, since a reused instance already carries it.
// The output is written in each of the three cases.
int model_get_cached_ui_render_instance(int model_num, int* model_instance_out, size_t instance_data_hash)
{
	const cached_ui_render_instance_key key{model_num, gameseq_get_state_instance_id(), instance_data_hash};
	// The subscript inserts a blank entry for an unknown key, which the test below recognises by
	// its negative instance number.
	cached_ui_render_instance_entry& entry = Cached_ui_render_instance_cache[key];
	bool created = false;
	if (entry.model_instance < 0) {
		entry.model_instance = model_create_instance(-1, model_num);
		if (entry.model_instance < 0) {
			Warning(LOCATION, "Failed to create cached UI render model instance for model id %d.", model_num);
			// The blank entry has to go, because the cleanup pass asserts that entries hold a
			// valid instance. With no entry left, the next call tries the creation again.
			Cached_ui_render_instance_cache.erase(key);
			*model_instance_out = -1;
			return -1;
		}
		created = true;
	}
	// Stamped on reuse as well as on creation; this is what keeps an instance alive while a screen
	// goes on drawing it.
	entry.last_used_framecount = Framecount;
	*model_instance_out = entry.model_instance;
	return created ? 1 : 0;
}

void model_process_cached_ui_render_instances()
{
	// A second call within the same frame does nothing, so several callers may ask for the pass.
	if (Ui_render_instance_cache_last_processed_framecount == Framecount) {
		return;
	}
	Ui_render_instance_cache_last_processed_framecount = Framecount;
	for (auto it = Cached_ui_render_instance_cache.begin(); it != Cached_ui_render_instance_cache.end();) {
		Assertion(it->second.model_instance >= 0, "Corrupted UI render instance cache entry found");
		// With a last use in frame 100, the entry stays in frame 105, where the difference is 5,
		// and goes in frame 106. The negative checks let a bad entry be erased if execution
		// continues past the assertion.
		const bool stale = it->second.model_instance < 0 || it->second.last_used_framecount < 0 ||
		                   Framecount - it->second.last_used_framecount > Max_idle_frames;
		if (!stale) {
			++it;
			continue;
		}
		if (it->second.model_instance >= 0) {
			model_delete_instance(it->second.model_instance);
		}
		// Erasing returns the next element, which is why the loop header has no increment of its
		// own.
		it = Cached_ui_render_instance_cache.erase(it);
	}
}

// Looks each instance up before deleting it, so one that has already been deleted elsewhere is
// passed over. Resetting the frame marker lets the cleanup pass run again even within the current
// frame.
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

// Meant for a newly created instance: it clears the animation data kept for it and starts the
// initial animations. A null class skips that part, and the movable submodels are still
// replicated.
void model_set_up_techroom_instance(ship_info* sip, int model_instance_num)
{
	polymodel_instance* pmi = model_get_instance(model_instance_num);
	if (pmi == nullptr) {
		return;
	}
	if (sip != nullptr) {
		sip->animations.clearShipData(pmi);
		sip->animations.getAll(pmi, animation::ModelAnimationTriggerType::Initial)
		    .start(animation::ModelAnimationDirection::FWD, true, true, false);
	}
	const polymodel* pm = model_get(pmi->model_num);
	// The walk below starts at the root of the first detail level, so a model without a valid one
	// has nothing to visit.
	if (pm->detail[0] < 0 || pm->detail[0] >= pm->n_models) {
		return;
	}
	model_iterate_submodel_tree(pm, pm->detail[0], [pm, pmi](int submodel, int, bool) {
		if (pm->submodel[static_cast<size_t>(submodel)].flags[Model::Submodel_flags::Can_move]) {
			model_replicate_submodel_instance(pm, pmi, submodel, {});
		}
	});
}

namespace {

// Marks the class's subsystems named in the list destroyed on a fresh menu instance.
void blow_off_named_subsystems(const ship_info& sip, int model_num, int model_instance,
                               const TQX_vector<TQX_string>& names)
{
	polymodel* pm = model_get(model_num);
	polymodel_instance* pmi = model_get_instance(model_instance);
	if (pmi == nullptr) {
		return;
	}
	for (int i = 0; i < sip.n_subsystems; ++i) {
		const model_subsystem& ms = sip.subsystems[static_cast<size_t>(i)];
		// A submodel number is an index into one particular model, so subsystems bound to another
		// model are skipped along with those that have no submodel.
		if (ms.subobj_num < 0 || ms.subobj_num >= pm->n_models || ms.model_num != model_num) {
			continue;
		}
		// Either the submodel name or the subsystem name may match, ignoring case. The cache hash
		// ignores case too, so lists that differ just in case can share an instance.
		const bool named = std::any_of(names.begin(), names.end(), [&ms](const TQX_string& n) {
			return stricmp(n.c_str(), ms.subobj_name) == 0 || stricmp(n.c_str(), ms.name) == 0;
		});
		if (named) {
			// Nothing here sets the flag back. A different list of destroyed subsystems therefore
			// needs an instance of its own, which the hash in the cache key provides.
			pmi->submodel[static_cast<size_t>(ms.subobj_num)].blown_off = true;
			model_replicate_submodel_instance(pm, pmi, ms.subobj_num, {});
		}
	}
}

// Accepts a bare file name: "fighter.qmf" passes, while "dir/fighter.qmf", "a..b", an empty name
// and "none" in any letter case do not.
bool valid_file_name(const char* name)
{
	return name != nullptr && *name != '\0' && stricmp(name, "none") != 0 && std::strchr(name, '/') == nullptr &&
	       std::strchr(name, '\\') == nullptr && std::strstr(name, "..") == nullptr;
}

} // namespace

// Returns false when the class index is out of range or no model could be loaded, and that happens
// before any clip or matrix is set. A null orientation draws the model unrotated.
bool render_tech_model(tech_render_type model_type, int x1, int y1, int x2, int y2, float zoom, bool lighting,
                       int class_idx, const matrix* orient, const char* qmf_filename, float close_zoom,
                       const vec3d* close_pos, const TQX_string& tcolor,
                       const TQX_vector<TQX_string>& destroyed_subsystems)
{
	model_render_params render_info;
	uint64 flags = MR_AUTOCENTER | MR_NO_FOG;
	bool model_lighting = true;
	int model_num = -1;
	vec3d eye = vmd_zero_vector;
	// The caller's zoom holds for model files, jump nodes and props; ships and weapons replace it
	// with the value of their class.
	float eye_zoom = close_zoom;
	ship_info* sip = nullptr;
	switch (model_type) {
	case TECH_SHIP: {
		if (class_idx < 0 || static_cast<size_t>(class_idx) >= Ship_info.size()) {
			return false;
		}
		sip = &Ship_info[static_cast<size_t>(class_idx)];
		eye = sip->closeup_pos;
		eye_zoom = sip->closeup_zoom;
		if (sip->uses_team_colors) {
			render_info.set_team_color(tcolor.empty() ? sip->default_team_name : tcolor, "none", 0, 0);
		}
		model_lighting = !sip->flags[Ship::Info_Flags::No_lighting];
		model_num = model_load(sip, true);
		if (model_num >= 0 && !sip->replacement_textures.empty()) {
			auto textures = std::make_shared<model_texture_replace>();
			polymodel* pm = model_get(model_num);
			for (const texture_replace& tr : sip->replacement_textures) {
				// The replacement array is flat, with TM_NUM_TYPES entries per texture slot, so
				// slot 2 and kind 1 land at 2 * TM_NUM_TYPES + 1. The search ends at the first
				// slot that has the old texture.
				for (int m = 0; m < MAX_MODEL_TEXTURES; ++m) {
					const int kind = pm->maps[m].FindTexture(tr.old_texture);
					if (kind >= 0) {
						(*textures)[static_cast<size_t>(m * TM_NUM_TYPES + kind)] = tr.new_texture_id;
						break;
					}
				}
			}
			render_info.set_replacement_textures(std::move(textures));
		}
		break;
	}
	case TECH_WEAPON: {
		if (class_idx < 0 || static_cast<size_t>(class_idx) >= Weapon_info.size()) {
			return false;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(class_idx)];
		eye = wip.closeup_pos;
		eye_zoom = wip.closeup_zoom;
		model_lighting = !wip.wi_flags[Weapon::Info_Flags::Mr_no_lighting];
		if (!valid_file_name(wip.tech_model)) {
			return false;
		}
		model_num = model_load(wip.tech_model, nullptr, ErrorType::WARNING);
		break;
	}
	case TECH_QMF:
	case TECH_JUMP_NODE:
		if (close_pos != nullptr) {
			eye = *close_pos;
		}
		// A menu or script naming a model that is not there gets a warning, not the end of the game.
		model_num = qmf_filename != nullptr && *qmf_filename != '\0'
		                ? model_load(qmf_filename, nullptr, ErrorType::WARNING)
		                : -1;
		if (model_type == TECH_JUMP_NODE) {
			// The HUD's default green until the HUD colour settings land.
			render_info.set_color(0, 255, 0);
			flags |= MR_SHOW_OUTLINE_WIREFRAME | MR_NO_TEXTURING | MR_NO_POLYS;
			model_lighting = false;
		}
		break;
	case TECH_PROP:
		// Prop classes hold their loaded model; their close-up comes from the caller until the
		// prop table carries its own.
		if (class_idx < 0 || static_cast<size_t>(class_idx) >= Prop_info.size()) {
			return false;
		}
		if (close_pos != nullptr) {
			eye = *close_pos;
		}
		model_num = Prop_info[static_cast<size_t>(class_idx)].model_num;
		break;
	default:
		return false;
	}
	// Failed loads of each model type end here, while there is still no graphics state to undo.
	if (model_num < 0) {
		return false;
	}

	gr_set_clip(x1, y1, x2 - x1, y2 - y1, GR_RESIZE_NONE);
	g3_start_frame(1);
	g3_set_view_matrix(&eye, &vmd_identity_matrix, eye_zoom * zoom);
	// The aspect comes from the clip rectangle, so this has to follow gr_set_clip.
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, 1.0f, 1e5f);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	model_clear_instance(model_num);

	int model_instance = -1;
	if (model_type == TECH_SHIP) {
		const size_t hash = model_hash_subsystem_name_list_for_cache(destroyed_subsystems);
		// Setup runs on creation alone, so animations are not restarted with each frame. On
		// failure the instance number is -1 and the model is drawn with that, as the other model
		// types are.
		if (model_get_cached_ui_render_instance(model_num, &model_instance, hash) == 1) {
			model_set_up_techroom_instance(sip, model_instance);
			if (!destroyed_subsystems.empty()) {
				blow_off_named_subsystems(*sip, model_num, model_instance, destroyed_subsystems);
			}
		}
	}

	render_info.set_detail_level_lock(0);
	if (!lighting || !model_lighting) {
		flags |= MR_NO_LIGHTING;
	}
	render_info.set_flags(flags);
	// The global is switched on for this one draw and then put back, so an earlier setting
	// survives.
	const bool saved_shadows = Shadow_override;
	Shadow_override = true;
	model_render_immediate(&render_info, model_num, model_instance, orient != nullptr ? orient : &vmd_identity_matrix,
	                       &vmd_zero_vector, RENDER_PASS_ALL, true);
	Shadow_override = saved_shadows;

	// The state is undone in the reverse of the order in which it was set up.
	gr_end_view_matrix();
	gr_end_proj_matrix();
	g3_end_frame();
	gr_reset_clip();
	return true;
}

void modelinstance_replace_active_texture(polymodel_instance* pmi, const char* old_name, const char* new_name)
{
	Assertion(pmi != nullptr, "pmi != nullptr");
	if (pmi == nullptr) {
		return;
	}
	const polymodel* pm = model_get(pmi->model_num);
	int index = -1;
	// Stops at the first slot that holds the old texture and computes the same flat index that
	// render_tech_model uses for its replacements.
	for (int m = 0; m < MAX_MODEL_TEXTURES && index < 0; ++m) {
		const int kind = pm->maps[m].FindTexture(old_name);
		if (kind >= 0) {
			index = m * TM_NUM_TYPES + kind;
		}
	}
	if (index < 0) {
		Warning(LOCATION, "Invalid texture '%s' used for replacement texture", old_name);
		return;
	}
	// The name reaches the bitmap manager only as a bare file name.
	int bitmap = -1;
	if (stricmp(new_name, "invisible") == 0) {
		bitmap = TEXTURE_REPLACE_INVISIBLE;
	} else if (valid_file_name(new_name)) {
		bitmap = bm_load_either(new_name);
	}
	// Allocated at the first replacement; later calls write into the same array, so earlier
	// replacements stay in force.
	if (!pmi->texture_replace) {
		pmi->texture_replace = std::make_shared<model_texture_replace>();
	}
	(*pmi->texture_replace)[static_cast<size_t>(index)] = bitmap;
}
