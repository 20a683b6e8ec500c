#pragma once

// Virtual models: models defined in "virtual_qmfs.tbl" and "*-qmf.tbm" as a base model plus
// operations. Model loading builds them in place of a file of that name (read_virtual_model_file,
// declared with the loader's steps in model.h).

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/model.h"

struct VirtualQMFDefinition;

class VirtualQMFOperation {
  public:
	virtual ~VirtualQMFOperation() = default;
	virtual void process(polymodel* pm, model_read_deferred_tasks& deferredTasks, std::map<std::string, int> depth,
	                     const VirtualQMFDefinition& virtualQmf) const = 0;
};

struct VirtualQMFDefinition {
	std::string name;
	std::string baseQMF;
	std::vector<std::unique_ptr<VirtualQMFOperation>> operationList;
};

using VirtualQMFNameReplacementMap = std::unordered_map<std::string, std::string, model_name_hash, model_name_equal>;

extern std::unordered_map<std::string, std::vector<VirtualQMFDefinition>, model_name_hash, model_name_equal> virtual_qmfs;

// One source model read for the operations of a build; released when the last user lets go.
class VirtualQMFBuildCache {
  public:
	class polymodel_holder {
	  public:
		polymodel_holder(const std::string& name, const std::map<std::string, int>& depth);
		~polymodel_holder();
		polymodel_holder(const polymodel_holder&) = delete;
		polymodel_holder& operator=(const polymodel_holder&) = delete;

		polymodel* pm() const { return _pm; }
		model_read_deferred_tasks& deferred() { return _deferred; }
		bool loaded() const { return _loaded; }
		bool needs_emplace() const { return _needs_emplace; }
		void keepTexture(int i) { keepTextures.insert(i); }
		void keepGlowbank(int i) { keepGlowbanks.insert(i); }
		void keepBSPData(int i) { keepSM.insert(i); }

	  private:
		polymodel* _pm;
		model_read_deferred_tasks _deferred;
		std::set<int> keepTextures, keepGlowbanks, keepSM;
		bool _needs_emplace = false;
		bool _loaded = false;
	};

	std::shared_ptr<polymodel_holder> operator()(const std::string& name, std::map<std::string, int>& depth);
	void clear() { cache.clear(); }

	std::unordered_map<std::string, std::shared_ptr<polymodel_holder>, model_name_hash, model_name_equal> cache;
};
extern VirtualQMFBuildCache virtual_qmf_build_cache;

void parse_virtual_qmf_table(const char* filename);
// Whether a model of that name can be loaded: a virtual model or a file in the models folder.
bool model_exists(const std::string& filename);
std::shared_ptr<VirtualQMFBuildCache::polymodel_holder> load_source_qmf(const std::string& name,
                                                                        std::map<std::string, int>& depth,
                                                                        const VirtualQMFDefinition& virtualQmf);
void change_submodel_name(bsp_info& sm, const VirtualQMFNameReplacementMap& replace);
