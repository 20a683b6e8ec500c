#pragma once

// Script handles of a model instance and of one submodel instance of it: numbers only, checked
// against the instance registry on every access.

struct polymodel;
struct polymodel_instance;
struct submodel_instance;
struct bsp_info;

namespace scripting {
namespace api {

class modelinstance_h {
  public:
	modelinstance_h() = default;
	explicit modelinstance_h(int pmi_id) : _pmi_id(pmi_id) {}
	explicit modelinstance_h(const polymodel_instance* pmi);
	// The instance, or null when the handle is invalid.
	polymodel_instance* Get() const;
	int GetID() const;
	polymodel* GetModel() const;
	int GetModelID() const;
	bool isValid() const;

  protected:
	int _pmi_id = -1;
};

class submodelinstance_h {
  public:
	submodelinstance_h() = default;
	submodelinstance_h(int pmi_id, int submodel_num) : _pmi_id(pmi_id), _submodel_num(submodel_num) {}
	submodelinstance_h(const polymodel_instance* pmi, int submodel_num);
	submodel_instance* Get() const;
	polymodel_instance* GetModelInstance() const;
	int GetModelInstanceID() const;
	polymodel* GetModel() const;
	int GetModelID() const;
	bsp_info* GetSubmodel() const;
	int GetSubmodelIndex() const;
	bool isValid() const;

  private:
	int _pmi_id = -1;
	int _submodel_num = -1;
};

// The "submodel_instances" collection of an instance.
class modelsubmodelinstances_h : public modelinstance_h {
  public:
	using modelinstance_h::modelinstance_h;
};

} // namespace api
} // namespace scripting
