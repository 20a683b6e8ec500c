#include "model/model.h"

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
