/*
 * Collects the script API into one in-memory record and hands it to the writers of the chosen
 * formats. Control runs from script_output_documentation through the two OutputDocumentation
 * overloads, which fill in hooks, conditions and variables, to OutputLuaDocumentation, which
 * appends the registry's elements, the enumerations and the options. Registry entries turn
 * themselves into elements by recursion, parent before children. Everything is read from the
 * shared managers at the moment of the call, so whatever is registered later is absent from the
 * record. Type texts that fail to parse go to the caller's reporter and the run continues.
 */
#include "scripting/scripting_doc.h"

#include "options/Option.h"
#include "options/OptionsManager.h"
#include "scripting/ade.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/doc_parser.h"
#include "scripting/scripting.h"

#include <algorithm>
#include <cstring>

namespace scripting {

const char* const Doc_global_condition_names[] = {"State",   "Campaign",    "Mission",    "KeyPress",
                                                   "Version", "Application", "Multi type", "VR device"};
// Derived from the array, so a new name needs no second edit: eight pointers divided by the size
// of one gives 8.
const size_t Doc_num_global_condition_names =
    sizeof(Doc_global_condition_names) / sizeof(Doc_global_condition_names[0]);

namespace {

const TQX_vector<HookVariableDocumentation> Global_hook_variables = {
    {"Player", "object",
     "The player object in a mission. Does not need to be a ship (e.g. in multiplayer). Not present if not in a "
     "game play state."}};

// Empty when the text does not parse; the problem goes to the reporter.
ade_type_info parse_doc_type(const ade_table_entry& entry, const char* text, const char* label,
                             const TQX_vector<TQX_string>& typeNames, const DocumentationErrorReporter& reporter)
{
	// The known type names are handed to the parser, so the outcome depends on what the registry
	// holds at this time.
	type_parser parser(typeNames);
	if (parser.parse(text)) {
		return parser.getType();
	}
	// The reporter may be empty, in which case the message is dropped and the caller still gets
	// the empty type. The label ends in a line break, which puts the parser's message on its own
	// line below the entry's path.
	if (reporter) {
		reporter(entry.GetFullPath() + label + parser.getErrorMessage());
	}
	return {};
}

} // namespace

// Every hook of the registry with its variables, conditions and deprecation.
TQX_vector<DocumentationAction> doc_hook_actions()
{
	TQX_vector<DocumentationAction> actions;
	for (const HookBase* hook : getHooks()) {
		DocumentationAction a;
		a.name = hook->getHookName();
		a.description = hook->getDescription();
		a.parameters = hook->getParameters();
		a.overridable = hook->isOverridable();
		for (const auto& [name, condition] : hook->_conditions) {
			// A condition registered with a null pointer is still listed by name, with an empty
			// description.
			a.conditions.push_back({name, condition != nullptr ? condition->documentation : TQX_string()});
		}
		if (const auto& d = hook->getDeprecation()) {
			// The levels are cast by number, so the documentation's enumeration must keep the same
			// values as the hook's own.
			a.deprecation = DocumentationHookDeprecation{d->deprecatedSince,
			                                             static_cast<DocumentationDeprecationLevel>(d->level_hook),
			                                             static_cast<DocumentationDeprecationLevel>(d->level_override)};
		}
		actions.push_back(std::move(a));
	}
	return actions;
}

// Builds the element kind that the entry's type letter calls for, then fills the fields common to
// all kinds, then adds the children by calling itself on each sub-entry. Returns null for an entry
// without any name and for an unknown type letter, so callers must test the result before storing
// it.
std::unique_ptr<DocumentationElement> ade_table_entry::ToDocumentationElement(
    const DocumentationErrorReporter& reporter) const
{
	if (Name == nullptr && ShortName == nullptr) {
		Warning(LOCATION, "Data entry with no name or shortname");
		return nullptr;
	}

	auto* manager = ade_manager::getInstance();
	// Each case fills a variable of its concrete class first and moves it in here at the end,
	// because the class-specific fields cannot be reached through this base pointer.
	std::unique_ptr<DocumentationElement> element;
	switch (Type) {
	case 'o':
		// An instanced object entry is documented as a library; the others are classes, and only
		// those can carry a base class.
		if (Instanced) {
			element = std::make_unique<DocumentationElement>();
			element->type = ElementType::Library;
		} else {
			auto cls = std::make_unique<DocumentationElementClass>();
			cls->type = ElementType::Class;
			if (DerivatorIdx != ADE_NO_INDEX) {
				const char* base = manager->getEntry(DerivatorIdx).GetName();
				cls->superClass = base != nullptr ? base : "";
			}
			element = std::move(cls);
		}
		break;
	case 'u': {
		auto func = std::make_unique<DocumentationElementFunction>();
		// Only a full name can be an operator; a short name never is.
		func->type = ade_get_operator(Name) != nullptr ? ElementType::Operator : ElementType::Function;
		const auto& typeNames = manager->getTypeNames();
		if (ReturnType != nullptr) {
			func->returnType = parse_doc_type(*this, ReturnType, "(Return Type):\n", typeNames, reporter);
		}
		for (const char* overload : Arguments.overloads()) {
			DocumentationElementFunction::argument_list list;
			argument_list_parser parser(typeNames);
			if (parser.parse(overload)) {
				// Sticky across the list: once one argument is optional or has a default value,
				// all later ones are marked too. Parsed flags of false, true, false are therefore
				// stored as false, true, true. It starts afresh for each overload.
				bool optional = false;
				for (const auto& arg : parser.getArgList()) {
					optional = optional || arg.optional || !arg.def_val.empty();
					list.arguments.push_back(arg);
					list.arguments.back().optional = optional;
				}
			} else {
				if (reporter) {
					reporter(GetFullPath() + "(Arguments):\n" + parser.getErrorMessage());
				}
				// The raw text stands in for the arguments that could not be parsed, so the
				// overload still appears in the record.
				list.simple = overload;
			}
			func->overloads.push_back(std::move(list));
		}
		if (ReturnDescription != nullptr) {
			func->returnDocumentation = ReturnDescription;
		}
		element = std::move(func);
		break;
	}
	case 'v': {
		auto prop = std::make_unique<DocumentationElementProperty>();
		prop->type = ElementType::Property;
		const auto& typeNames = manager->getTypeNames();
		if (ReturnType != nullptr) {
			prop->getterType = parse_doc_type(*this, ReturnType, "(Getter Type):\n", typeNames, reporter);
		}
		// For a property, the first overload holds the setter's type and further ones are not
		// read. No overloads, or an empty first one, leaves the setter type unset.
		const char* setter = Arguments.overloads().empty() ? "" : Arguments.overloads().front();
		if (setter[0] != '\0') {
			prop->setterType = parse_doc_type(*this, setter, "(Setter Type):\n", typeNames, reporter);
		}
		if (ReturnDescription != nullptr) {
			prop->returnDocumentation = ReturnDescription;
		}
		element = std::move(prop);
		break;
	}
	default:
		os::dialogs::AssertMessage("Type", __FILE__, __LINE__, "Unknown Type %c was used used!", Type);
		return nullptr;
	}

	if (Name != nullptr) {
		element->name = Name;
	}
	if (ShortName != nullptr) {
		element->shortName = ShortName;
	}
	if (Description != nullptr) {
		element->description = Description;
	}
	// A deprecation message is only taken over together with a valid version; without one the
	// element shows no deprecation at all.
	if (DeprecationVersion.isValid()) {
		element->deprecationVersion = DeprecationVersion;
		if (DeprecationMessage != nullptr) {
			element->deprecationMessage = DeprecationMessage;
		}
	}

	// The second bound keeps the index inside the fixed-size sub-entry array whatever the count
	// says.
	for (size_t i = 0; i < Num_subentries && i < ADE_MAX_SUBENTRIES; ++i) {
		auto child = manager->getEntry(Subentries[i]).ToDocumentationElement(reporter);
		// A nameless sub-entry has been warned about; the writers expect every slot filled.
		if (child) {
			element->children.push_back(std::move(child));
		}
	}
	return element;
}

ScriptingDocumentation OutputDocumentation(const char* state_name, TQX_vector<DocumentationAction> actions,
                                           const DocumentationErrorReporter& reporter)
{
	ScriptingDocumentation doc;
	// A string must not be constructed from a null pointer, hence the empty text.
	doc.name = state_name != nullptr ? state_name : "";
	doc.conditions.assign(Doc_global_condition_names, Doc_global_condition_names + Doc_num_global_condition_names);
	doc.globalVariables = Global_hook_variables;

	// Sorts by byte value with regard to case, so "Z" (90) comes before "a" (97). The casts make
	// bytes above 127 sort after ASCII even where char is signed. The list is this function's own
	// copy, so the caller's order is unaffected.
	std::sort(actions.begin(), actions.end(), [](const DocumentationAction& a, const DocumentationAction& b) {
		return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
		                                    [](char x, char y) {
			                                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
		                                    });
	});
	doc.actions = std::move(actions);

	OutputLuaDocumentation(doc, reporter);
	return doc;
}

ScriptingDocumentation OutputDocumentation(const script_state& state, const DocumentationErrorReporter& reporter)
{
	return OutputDocumentation(state.GetStateName(), doc_hook_actions(), reporter);
}

void OutputLuaDocumentation(ScriptingDocumentation& doc, const DocumentationErrorReporter& reporter)
{
	auto* manager = ade_manager::getInstance();
	TQX_vector<const ade_table_entry*> top;
	for (size_t i = 0; i < manager->getNumEntries(); ++i) {
		const auto& entry = manager->getEntry(i);
		// Only entries without a parent are gathered; the others are reached through their
		// parent's recursion and would otherwise appear twice.
		if (entry.ParentIdx == ADE_NO_INDEX) {
			top.push_back(&entry);
		}
	}
	// Libraries first, then object types, each by name without regard to case.
	std::sort(top.begin(), top.end(), [](const ade_table_entry* a, const ade_table_entry* b) {
		if (a->Instanced != b->Instanced) {
			return a->Instanced;
		}
		// Null names are compared as empty text, since stricmp needs real strings; they sort first
		// within their group.
		const char* an = a->GetName() != nullptr ? a->GetName() : "";
		const char* bn = b->GetName() != nullptr ? b->GetName() : "";
		return stricmp(an, bn) < 0;
	});
	for (const auto* entry : top) {
		auto element = entry->ToDocumentationElement(reporter);
		if (element) {
			doc.elements.push_back(std::move(element));
		}
	}

	for (size_t i = 0; i < api::Num_enumerations; ++i) {
		const auto& row = api::Enumerations[i];
		// Deprecated enumerations are left out entirely, before the group lookup, so they raise no
		// warning about a missing group.
		if (api::is_deprecated_enum_name(row.name)) {
			continue;
		}
		DocumentationEnum en;
		en.name = row.name;
		en.value = row.def;
		if (const auto* group = api::get_enum_group_info(row.name)) {
			en.group_id = group->id;
			en.group_title = group->title;
			en.group_description = group->description;
		} else {
			// The enumeration is still added after this warning, with its group fields left empty.
			Warning(LOCATION,
			        "Enumeration '%s' has no group entry in Enum_groups. Add a matching prefix entry to "
			        "get_enum_group_info().",
			        row.name);
		}
		if (const char* description = api::get_enum_description(row.name)) {
			en.description = description;
		}
		doc.enumerations.push_back(std::move(en));
	}

	for (const auto& option : options::OptionsManager::instance()->getOptions()) {
		doc.options.push_back({option->getTitle(), option->getDescription(), option->getConfigKey()});
	}
}

void script_output_documentation(const script_state& state)
{
	// Leaves before anything is collected, so a normal start pays nothing for the documentation.
	if (!Output_scripting_meta && !Output_scripting_json && !Output_scripting_luastub) {
		return;
	}
	// Parse problems are only logged, so one bad type text does not stop the files from being
	// written.
	auto doc = OutputDocumentation(state, [](const TQX_string& error) {
		mprintf(("Scripting documentation: Error while parsing\n%s(This is only relevant for coders)\n\n",
		         error.c_str()));
	});
	if (Output_scripting_meta) {
		mprintf(("SCRIPTING: Outputting scripting metadata...\n"));
		output_html_doc(doc, "scripting.html");
	}
	if (Output_scripting_json) {
		mprintf(("SCRIPTING: Outputting scripting metadata in JSON format...\n"));
		output_json_doc(doc, "scripting.json");
	}
	if (Output_scripting_luastub) {
		mprintf(("SCRIPTING: Outputting scripting metadata in LUA Stub format...\n"));
		output_luastub_doc(doc, "scripting.lua");
	}
}

} // namespace scripting
