#include "model/model.h"
#include <cmath>

polymodel* Polygon_models[MAX_POLYGON_MODELS];
TQX_vector<polymodel_instance*> Polygon_model_instances;

polymodel* model_get(int model_num)
{
	Assertion(model_num >= 0, "Invalid model number %d", model_num);
	if (model_num < 0) {
		return nullptr;
	}
	return Polygon_models[model_num % MAX_POLYGON_MODELS];
}

polymodel_instance* model_get_instance(int model_instance_num)
{
	Assertion(model_instance_num >= 0, "Invalid model instance number %d", model_instance_num);
	if (model_instance_num < 0 || model_instance_num >= static_cast<int>(Polygon_model_instances.size())) {
		return nullptr;
	}
	return Polygon_model_instances[model_instance_num];
}

void model_instance_snapshot_prev_all() {}

void model_do_intrinsic_motions(object*) {}

float model_get_core_radius(int model_num)
{
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		return 0.0f;
	}
	return pm->core_radius > 0.0f ? pm->core_radius : pm->rad;
}

// Least models have no submodel motion yet, so nothing can move.
void model_get_moving_submodel_list(TQX_vector<int>& submodel_vector, const object*)
{
	submodel_vector.clear();
}

namespace {

// Least submodel frames keep the object's axes: a submodel is only offset from the model origin.
vec3d submodel_origin(const polymodel* pm, int submodel_num)
{
	vec3d origin = vmd_zero_vector;
	if (pm == nullptr) {
		return origin;
	}
	const int n = static_cast<int>(pm->submodel.size());
	for (int sm = submodel_num, depth = 0; sm >= 0 && sm < n && depth < n; sm = pm->submodel[sm].parent, ++depth) {
		vm_vec_add2(&origin, &pm->submodel[sm].offset);
	}
	return origin;
}

} // namespace

void model_instance_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, const polymodel* pm,
                                          const polymodel_instance*, int submodel_num, const matrix* objorient,
                                          const vec3d* objpos, bool)
{
	const vec3d origin = submodel_origin(pm, submodel_num);
	vec3d model_pnt, rotated;
	vm_vec_add(&model_pnt, mpnt, &origin);
	vm_vec_unrotate(&rotated, &model_pnt, objorient);
	vm_vec_add(outpnt, &rotated, objpos);
}

void model_instance_global_to_local_point(vec3d* outpnt, const vec3d* world_pnt, const polymodel* pm,
                                          const polymodel_instance*, int submodel_num, const matrix* objorient,
                                          const vec3d* objpos, bool)
{
	const vec3d origin = submodel_origin(pm, submodel_num);
	vec3d rel, model_pnt;
	vm_vec_sub(&rel, world_pnt, objpos);
	vm_vec_rotate(&model_pnt, &rel, objorient);
	vm_vec_sub(outpnt, &model_pnt, &origin);
}

void model_instance_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel*,
                                        const polymodel_instance*, int, const matrix* objorient)
{
	vm_vec_unrotate(out_dir, in_dir, objorient);
}

void model_instance_global_to_local_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel*,
                                        const polymodel_instance*, int, const matrix* objorient, bool)
{
	vm_vec_rotate(out_dir, in_dir, objorient);
}

void model_instance_local_to_global_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* submodel_pnt,
                                                 const matrix* submodel_orient, const polymodel* pm,
                                                 const polymodel_instance* pmi, int submodel_num,
                                                 const matrix* objorient, const vec3d* objpos)
{
	const matrix& orient = objorient != nullptr ? *objorient : vmd_identity_matrix;
	const vec3d& pos = objpos != nullptr ? *objpos : vmd_zero_vector;
	model_instance_local_to_global_point(outpnt, submodel_pnt, pm, pmi, submodel_num, &orient, &pos);
	// Submodels do not turn yet: the orientation only passes through the object's frame.
	vm_vec_unrotate(&outorient->vec.rvec, &submodel_orient->vec.rvec, &orient);
	vm_vec_unrotate(&outorient->vec.uvec, &submodel_orient->vec.uvec, &orient);
	vm_vec_unrotate(&outorient->vec.fvec, &submodel_orient->vec.fvec, &orient);
}

void model_instance_local_to_global_point_dir(vec3d* outpnt, vec3d* outdir, const vec3d* submodel_pnt,
                                              const vec3d* submodel_dir, const polymodel* pm,
                                              const polymodel_instance* pmi, int submodel_num,
                                              const matrix* objorient, const vec3d* objpos)
{
	const matrix& orient = objorient != nullptr ? *objorient : vmd_identity_matrix;
	const vec3d& pos = objpos != nullptr ? *objpos : vmd_zero_vector;
	model_instance_local_to_global_point(outpnt, submodel_pnt, pm, pmi, submodel_num, &orient, &pos);
	model_instance_local_to_global_dir(outdir, submodel_dir, pm, pmi, submodel_num, &orient);
}

float convert_distance_and_diameter_to_pixel_size(float distance, float diameter, float field_of_view,
                                                  int screen_width)
{
	return diameter * static_cast<float>(screen_width) / (distance * std::tan(field_of_view));
}

int model_create_instance(int objnum, int model_num)
{
	auto* pmi = new polymodel_instance();
	pmi->model_num = model_num;
	pmi->objnum = objnum;
	const polymodel* pm = model_get(model_num);
	pmi->submodel.resize(pm != nullptr ? pm->submodel.size() : 0);
	for (size_t i = 0; i < Polygon_model_instances.size(); ++i) {
		if (Polygon_model_instances[i] == nullptr) {
			pmi->id = static_cast<int>(i);
			Polygon_model_instances[i] = pmi;
			return pmi->id;
		}
	}
	pmi->id = static_cast<int>(Polygon_model_instances.size());
	Polygon_model_instances.push_back(pmi);
	return pmi->id;
}

void model_delete_instance(int model_instance_num)
{
	if (model_instance_num < 0 || model_instance_num >= static_cast<int>(Polygon_model_instances.size())) {
		return;
	}
	delete Polygon_model_instances[model_instance_num];
	Polygon_model_instances[model_instance_num] = nullptr;
}
