#include <cstring>

#include "model/model.h"
#include "model/modelrender.h"
#include "globalincs/least_calls.h"
#include "parse/string_utils.h"
#include "utils/string_utils.h"

// Least version until the model reader lands: the loader finds models already placed in a slot,
// and immediate drawing only adds to the frame's statistics.

int modelstats_num_polys = 0;
int modelstats_num_polys_drawn = 0;
int modelstats_num_verts = 0;

namespace {

// The part of a file name before its extension, which is what the loader compares.
size_t stem_length(const char* name)
{
	const char* dot = std::strrchr(name, '.');
	return dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
}

// Models are found by name wherever they lie in the models path.
bool same_model_file(const char* a, const char* b)
{
	a = util::get_file_part(a);
	b = util::get_file_part(b);
	const size_t len = stem_length(a);
	return len == stem_length(b) && strnicmp(a, b, len) == 0;
}

int subtree_polys(const polymodel* pm, int submodel)
{
	int total = 0;
	for (int child = submodel; child >= 0 && child < static_cast<int>(pm->submodel.size());
	     child = pm->submodel[child].next_sibling) {
		total += pm->submodel[child].num_polies + subtree_polys(pm, pm->submodel[child].first_child);
	}
	return total;
}

} // namespace

int model_load(const char* filename, ship_info*, ErrorType error_type, bool)
{
	if (filename != nullptr && *filename != '\0') {
		for (const polymodel* pm : Polygon_models) {
			if (pm != nullptr && same_model_file(pm->filename, filename)) {
				return pm->id;
			}
		}
	}
	if (error_type == ErrorType::FATAL_ERROR) {
		Error(LOCATION, "Couldn't open model file %s", filename != nullptr ? filename : "");
	} else if (error_type == ErrorType::WARNING) {
		Warning(LOCATION, "Couldn't open model file %s", filename != nullptr ? filename : "");
	}
	return -1;
}

void model_unload(int modelnum, int)
{
	if (modelnum < 0) {
		return;
	}
	// The slot's owner keeps the record; the loader only lets go of it.
	Polygon_models[modelnum % MAX_POLYGON_MODELS] = nullptr;
}

void model_clear_instance(int) {}

int submodel_get_num_polys(int model_num, int submodel_num)
{
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr || submodel_num < 0 || submodel_num >= static_cast<int>(pm->submodel.size())) {
		return 0;
	}
	return pm->submodel[submodel_num].num_polies;
}

bool submodel_is_destroyed_form(const char* name)
{
	// Destroyed forms carry the mark in their names ("turret01-destroyed").
	return name != nullptr && stristr(name, "-destroyed") != nullptr;
}

void model_render_immediate(const model_render_params* render_info, int model_num, const matrix*, const vec3d*, int,
                            bool)
{
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr || pm->n_detail_levels <= 0) {
		return;
	}
	int level = render_info != nullptr ? render_info->get_detail_level_lock() : -1;
	if (level < 0 || level >= pm->n_detail_levels) {
		level = 0;
	}
	const int root = pm->detail[level];
	if (root < 0 || root >= static_cast<int>(pm->submodel.size())) {
		return;
	}
	least_calls::notef("model_render_immediate %d flags %u", model_num,
	                   render_info != nullptr ? render_info->get_model_flags() : 0u);
	const int polys = pm->submodel[root].num_polies + subtree_polys(pm, pm->submodel[root].first_child);
	modelstats_num_polys += polys;
	modelstats_num_polys_drawn += polys;
}
