// Least parts of the documentation run until the hook registry and the enumeration groups land:
// no hook is listed, no enumeration belongs to a group or has a description, none is deprecated.

#include "scripting/scripting_doc.h"

namespace scripting {

TQX_vector<DocumentationAction> doc_hook_actions()
{
	return {};
}

const doc_enum_group* doc_enum_group_info(const char*)
{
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
