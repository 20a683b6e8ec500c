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

// Every hook as the documentation describes it, in registration order (least until the hook
// registry lands).
TQX_vector<DocumentationAction> doc_hook_actions();

} // namespace scripting
