#pragma once

// The script API documentation run: collecting the record once at start-up when a switch asks
// for it, and the writers of the three formats.

#include "globalincs/pstypes.h"
#include "scripting/ade_doc.h"

class script_state;

namespace scripting {

// The whole record: hooks (sorted by name), global conditions and variables, then the
// registry, enumerations and options.
ScriptingDocumentation OutputDocumentation(const script_state& state, const DocumentationErrorReporter& reporter);
// The record of the given hooks, in any order; the rest as OutputDocumentation.
ScriptingDocumentation OutputDocumentation(const char* state_name, TQX_vector<DocumentationAction> actions,
                                           const DocumentationErrorReporter& reporter);
// Adds the registry's elements, the enumerations and the options.
void OutputLuaDocumentation(ScriptingDocumentation& doc, const DocumentationErrorReporter& reporter);

void output_html_doc(const ScriptingDocumentation& doc, const TQX_string& filename);
void output_json_doc(const ScriptingDocumentation& doc, const TQX_string& filename);
void output_luastub_doc(const ScriptingDocumentation& doc, const TQX_string& filename);

// With any of the three switches set: collects once and writes "scripting.html",
// "scripting.json" and "scripting.lua" into the current folder, in that order.
void script_output_documentation(const script_state& state);

// The global conditions of the scripting table, by name, in table order.
extern const char* const Doc_global_condition_names[];
extern const size_t Doc_num_global_condition_names;

// ---- Least until the hook registry and the enumeration groups land -------------------------------

// Every hook as the documentation describes it, in registration order.
TQX_vector<DocumentationAction> doc_hook_actions();

struct doc_enum_group {
	const char* prefix;
	const char* id;
	const char* title;
	const char* description;
};
// The first group whose prefix begins the name, or null.
const doc_enum_group* doc_enum_group_info(const char* name);
// The description of an enumeration constant, or null.
const char* doc_enum_description(const char* name);
bool doc_is_deprecated_enum_name(const char* name);

} // namespace scripting
