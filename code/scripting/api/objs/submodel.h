#pragma once

// Script handles of a model and of one submodel of a model: numbers only, checked against the
// model registry on every access.

struct polymodel;
struct bsp_info;

namespace scripting {
namespace api {

struct model_h {
	int model_num = -1;

	model_h() = default;
	explicit model_h(int n_modelnum) : model_num(n_modelnum) {}
	explicit model_h(const polymodel* pm);
	// The model, or null when the handle is invalid.
	polymodel* Get() const;
	int GetID() const;
	bool isValid() const;
};

struct submodel_h {
	int model_num = -1;
	int submodel_num = -1;

	submodel_h() = default;
	submodel_h(int model, int submodel) : model_num(model), submodel_num(submodel) {}
	submodel_h(const polymodel* pm, int submodel);
	polymodel* GetModel() const;
	int GetModelID() const;
	bsp_info* GetSubmodel() const;
	int GetSubmodelIndex() const;
	bool isValid() const;
	bool operator==(const submodel_h& other) const
	{
		return model_num == other.model_num && submodel_num == other.submodel_num;
	}
};

} // namespace api
} // namespace scripting
