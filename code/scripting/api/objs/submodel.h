#pragma once

// Script handle of one submodel of a model.

namespace scripting {
namespace api {

struct submodel_h {
	int model_num = -1;
	int submodel_num = -1;

	submodel_h() = default;
	submodel_h(int model, int submodel) : model_num(model), submodel_num(submodel) {}
	bool isValid() const { return model_num >= 0 && submodel_num >= 0; }
	bool operator==(const submodel_h& other) const
	{
		return model_num == other.model_num && submodel_num == other.submodel_num;
	}
};

} // namespace api
} // namespace scripting
