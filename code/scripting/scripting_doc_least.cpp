// Least parts of the documentation run until the hook registry and the enumeration groups land:
// no hook is listed, only the execution-context constants form a group, no enumeration has a
// description and none is deprecated.

#include "scripting/scripting_doc.h"

#include <cstring>

namespace scripting {
namespace {

const doc_enum_group Least_enum_groups[] = {
    {"CONTEXT_", "execution-context", "Execution Contexts", "The states an execution context reports."},
};

} // namespace

TQX_vector<DocumentationAction> doc_hook_actions()
{
	return {};
}

const doc_enum_group* doc_enum_group_info(const char* name)
{
	if (name == nullptr) {
		return nullptr;
	}
	for (const auto& group : Least_enum_groups) {
		if (strncmp(name, group.prefix, strlen(group.prefix)) == 0) {
			return &group;
		}
	}
	return nullptr;
}

const char* doc_enum_description(const char*)
{
	return nullptr;
}

bool doc_is_deprecated_enum_name(const char*)
{
	return false;
}

} // namespace scripting
