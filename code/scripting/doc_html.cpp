// The script API documentation as one HTML page, written front to back.

#include "scripting/ade.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting_doc.h"

#include <cstdio>
#include <lua.hpp>

namespace scripting {
namespace {

// The star counts as part of a word so that a prefix written like ABC_* stays in one piece for the
// group lookup.
bool is_word_char(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '*';
}

// Names that begin with an enumeration group's prefix link to that group.
TQX_string link_enumerations(const TQX_string& text)
{
	TQX_string out;
	out.reserve(text.size());
	TQX_string word;
	// Runs one step past the end, where a pretend space closes a word that the text ends with;
	// that space itself is not copied out.
	for (size_t i = 0; i <= text.size(); ++i) {
		const bool past_end = i == text.size();
		const char c = past_end ? ' ' : text[i];
		if (!past_end && is_word_char(c)) {
			word += c;
			continue;
		}
		if (!word.empty()) {
			// Trailing stars are dropped for the lookup only. ABC_* is looked up as ABC_, but the
			// link still shows ABC_*.
			TQX_string lookup = word;
			while (!lookup.empty() && lookup.back() == '*') {
				lookup.pop_back();
			}
			const api::lua_enum_group* group = api::get_enum_group_info(lookup.c_str());
			if (group != nullptr) {
				// The target must match the heading id that output_enum_groups writes,
				// "enum-group-" plus the group id.
				out += "<a href=\"#enum-group-";
				out += group->id;
				out += "\">";
				out += word;
				out += "</a>";
			} else {
				out += word;
			}
			word.clear();
		}
		if (!past_end) {
			out += c;
		}
	}
	return out;
}

// Writes a type as text by recursion, so nested types such as an array of functions come out with
// links on their innermost names. It prints straight to the page, and callers add any markup
// around it.
void output_type_link(FILE* fp, const ade_type_info& type)
{
	switch (type.getType()) {
	case ade_type_info_type::Empty:
		fputs("nothing", fp);
		break;
	case ade_type_info_type::Simple:
		// Internal types have no section on the page, so they stay plain text; other names link to
		// the id of their class section.
		if (ade_is_internal_type(type.getIdentifier())) {
			fputs(type.getIdentifier(), fp);
		} else {
			fprintf(fp, "<a href=\"#%s\">%s</a>", type.getIdentifier(), type.getIdentifier());
		}
		break;
	case ade_type_info_type::Tuple:
	case ade_type_info_type::Alternative: {
		// Tuples and alternatives differ only in the separator: "a, b" for a tuple and "a | b" for
		// an alternative.
		const char* separator = type.getType() == ade_type_info_type::Tuple ? ", " : " | ";
		bool first = true;
		for (const auto& element : type.elements()) {
			if (!first) {
				fputs(separator, fp);
			}
			first = false;
			output_type_link(fp, element);
		}
		break;
	}
	case ade_type_info_type::Array:
		fputs("{ ", fp);
		output_type_link(fp, type.arrayType());
		fputs(" ... }", fp);
		break;
	case ade_type_info_type::Map:
		fputs("{ ", fp);
		// Element 0 is the key type and element 1 the value type.
		output_type_link(fp, type.elements()[0]);
		fputs(" -> ", fp);
		output_type_link(fp, type.elements()[1]);
		fputs(" ... }", fp);
		break;
	case ade_type_info_type::Iterator:
		fputs("iterator< ", fp);
		output_type_link(fp, type.arrayType());
		fputs(" >", fp);
		break;
	case ade_type_info_type::Function: {
		// Element 0 is the return type and the parameters follow it. Elements {R, A x, B y} give
		// "function(A x, B y) -> R"; with the return type alone the result is "function() -> R".
		const auto& elements = type.elements();
		if (elements.size() <= 1) {
			fputs("function() -> ", fp);
		} else {
			fputs("function(", fp);
			for (size_t i = 1; i < elements.size(); ++i) {
				if (i > 1) {
					fputs(", ", fp);
				}
				output_type_link(fp, elements[i]);
				fprintf(fp, " %s", elements[i].getName().c_str());
			}
			fputs(") -> ", fp);
		}
		output_type_link(fp, elements[0]);
		break;
	}
	case ade_type_info_type::Generic: {
		const auto& elements = type.elements();
		// Element 0 is the outer type and the rest are its arguments, so the angle brackets appear
		// only when there are arguments.
		output_type_link(fp, elements[0]);
		if (elements.size() > 1) {
			fputs("<", fp);
			for (size_t i = 1; i < elements.size(); ++i) {
				if (i > 1) {
					fputs(", ", fp);
				}
				output_type_link(fp, elements[i]);
			}
			fputs(">", fp);
		}
		break;
	}
	case ade_type_info_type::Varargs:
		output_type_link(fp, type.arrayType());
		fputs("...", fp);
		break;
	default:
		Error(LOCATION, "Unhandled type %d!", static_cast<int>(type.getType()));
		break;
	}
}

// Used for both the variables of one hook and the global ones. The type is held as a string and
// turned into a type description here, so that it gets the same links as the rest of the page.
void output_variables(FILE* fp, const TQX_vector<HookVariableDocumentation>& variables)
{
	fputs("<dl>", fp);
	for (const auto& var : variables) {
		fputs("<dt>", fp);
		output_type_link(fp, ade_type_info(var.type));
		fprintf(fp, " <i>%s</i></dt>", var.name);
		// A null description is replaced by an empty string, because link_enumerations takes a
		// string object and building one from null is not allowed.
		fprintf(fp, "<dd><b>Description:</b> %s</dd>",
		        link_enumerations(var.description != nullptr ? var.description : "").c_str());
	}
	fputs("</dl>", fp);
}

void output_action(FILE* fp, const DocumentationAction& action)
{
	fprintf(fp, "<dt><b>%s</b></dt>", action.name.c_str());
	// An action without a description is listed by name alone: its variables, conditions and
	// deprecation are left out as well.
	if (action.description.empty()) {
		return;
	}
	fprintf(fp, "<dd><b>Description:</b> %s", action.description.c_str());
	if (action.overridable) {
		fputs("<br><i>This hook is overridable</i>", fp);
	} else {
		fputs("<br><i>This hook is <b>not</b> overridable</i>", fp);
	}
	if (action.deprecation) {
		const auto& since = action.deprecation->deprecatedSince;
		// The hook level is tested before the override level, because a removed hook makes the
		// state of its override irrelevant. Any other deprecation gets the general wording.
		if (action.deprecation->level_hook == DocumentationDeprecationLevel::LEVEL_ERROR) {
			fprintf(fp, "<br><b>Removed starting with version %d.%d.%d.</b>\n", since.major, since.minor, since.build);
		} else if (action.deprecation->level_override == DocumentationDeprecationLevel::LEVEL_ERROR) {
			fprintf(fp, "<br><b>Deprecated (+Override removed) starting with version %d.%d.%d.</b>\n", since.major,
			        since.minor, since.build);
		} else {
			fprintf(fp, "<br><b>Deprecated starting with version %d.%d.%d.</b>\n", since.major, since.minor,
			        since.build);
		}
	}
	if (!action.parameters.empty()) {
		fputs("<br><b>Hook Variables:</b>", fp);
		output_variables(fp, action.parameters);
	}
	if (!action.conditions.empty()) {
		fputs("<b>Hook-specific Conditions:</b>", fp);
		fputs("<dl>", fp);
		for (const auto& condition : action.conditions) {
			fprintf(fp, "<dt><b>%s</b></dt><dd><b>Description:</b> %s</dd>", condition.name.c_str(),
			        condition.documentation.c_str());
		}
		fputs("</dl>", fp);
	}
	fputs("</dd>", fp);
}

// Writes one entry of the table of contents. Its link uses the full name, or the short name if
// there is no full one, which is the same choice output_element makes for the section id; the two
// must stay in step.
void output_contents_line(FILE* fp, const DocumentationElement* el)
{
	Assertion(fp != nullptr, "fp != nullptr");
	Assertion(el != nullptr, "el != nullptr");
	if (el->name.empty() && el->shortName.empty()) {
		Warning(LOCATION, "Found ade_table_entry with no name or shortname");
		return;
	}
	fputs("<dd>", fp);
	if (!el->name.empty()) {
		fprintf(fp, "<a href=\"#%s\">%s", el->name.c_str(), el->name.c_str());
		if (!el->shortName.empty()) {
			fprintf(fp, " (%s)", el->shortName.c_str());
		}
	} else {
		fprintf(fp, "<a href=\"#%s\">%s", el->shortName.c_str(), el->shortName.c_str());
	}
	fputs("</a>", fp);
	if (!el->description.empty()) {
		fprintf(fp, " - %s\n", link_enumerations(el->description).c_str());
	}
	fputs("</dd>\n", fp);
}

void output_argument_list(FILE* fp, const DocumentationElementFunction::argument_list& list)
{
	// A list given as plain text is printed as it stands, and the separate arguments are then
	// ignored.
	if (!list.simple.empty()) {
		fprintf(fp, "<i>%s</i>", link_enumerations(list.simple).c_str());
		return;
	}
	bool bracket = false;
	bool first = true;
	for (const auto& arg : list.arguments) {
		if (!first) {
			fputs(", ", fp);
		}
		first = false;
		// One bracket opens at the first optional argument and closes after the last argument. For
		// a, optional b and optional c this gives "a, [b, c]".
		if (arg.optional && !bracket) {
			fputs("[", fp);
			bracket = true;
		}
		output_type_link(fp, arg.type);
		if (!arg.name.empty()) {
			fprintf(fp, " <i>%s</i>", arg.name.c_str());
			// A default value is shown only for an argument that has a name.
			if (!arg.def_val.empty()) {
				fprintf(fp, " = <i>%s</i>", link_enumerations(arg.def_val).c_str());
			}
		}
		if (!arg.comment.empty()) {
			fprintf(fp, " (%s)", link_enumerations(arg.comment).c_str());
		}
	}
	if (bracket) {
		fputs("]", fp);
	}
}

// Writes an element and then its children by recursion. The parent and grandparent decide the
// form: a null parent means a top-level section, which gets an id to link to, and the grandparent
// tells an indexer on a member from one on a top-level element.
void output_element(FILE* fp, const DocumentationElement* el, const DocumentationElement* parent,
                    const DocumentationElement* grandparent)
{
	if (el->name.empty() && el->shortName.empty()) {
		Warning(LOCATION, "Found ade_table_entry with no name or shortname");
		return;
	}

	// Below the top level, an element with an "__indexer" child is shown through that child
	// instead of by its own entry. The child is written with this element as its parent, so the
	// signature can carry this element's name.
	bool replaced = false;
	if (parent != nullptr) {
		for (const auto& child : el->children) {
			if (child->name == "__indexer") {
				output_element(fp, child.get(), el, parent);
				replaced = true;
				break;
			}
		}
	}

	if (!replaced) {
		fputs("<dd><dl>", fp);
		switch (el->type) {
		case ElementType::Library:
		case ElementType::Class: {
			// Stays null for a library, so has_super has to be checked before the class pointer is
			// used further down.
			const auto* cls = el->type == ElementType::Class ? static_cast<const DocumentationElementClass*>(el)
			                                                 : nullptr;
			const bool has_super = cls != nullptr && !cls->superClass.empty();
			if (parent == nullptr) {
				fprintf(fp, "<dt id=\"%s\">", el->name.empty() ? el->shortName.c_str() : el->name.c_str());
			}
			if (!el->name.empty()) {
				fprintf(fp, "<h2>%s", el->name.c_str());
				if (!el->shortName.empty()) {
					fprintf(fp, " (%s)", el->shortName.c_str());
				}
				if (has_super) {
					fprintf(fp, ":<a href=\"#%s\">%s</a>", cls->superClass.c_str(), cls->superClass.c_str());
				}
				fputs("</h2>\n", fp);
			} else if (has_super) {
				fprintf(fp, "<h2>%s:<a href=\"#%s\">%s</a></h2>\n", el->shortName.c_str(), cls->superClass.c_str(),
				        cls->superClass.c_str());
			} else {
				fprintf(fp, "<h2>%s</h2>\n", el->shortName.c_str());
			}
			fputs("</dt>\n", fp);
			if (!el->description.empty()) {
				fprintf(fp, "<dd>%s</dd>\n", link_enumerations(el->description).c_str());
			}
			break;
		}
		case ElementType::Function:
		case ElementType::Operator: {
			const auto* func = static_cast<const DocumentationElementFunction*>(el);
			// Each overload gets its own signature line, while the description, deprecation note
			// and return text after the loop are written once for all of them.
			for (const auto& overload : func->overloads) {
				fputs("<dt>", fp);
				fputs("<i>", fp);
				// An empty return type is written as "nil" here, where output_type_link would
				// print "nothing".
				if (func->returnType.isEmpty()) {
					fputs("nil", fp);
				} else {
					output_type_link(fp, func->returnType);
				}
				fputs(" </i>", fp);
				const ade_operator* op = nullptr;
				if (el->name.empty()) {
					fprintf(fp, "<b>%s", el->shortName.c_str());
				} else {
					op = ade_get_operator(el->name.c_str());
					if (op != nullptr) {
						// For a member Things of library L, the indexer has Things as parent and L
						// as grandparent, so it prints "Things" followed by the operator symbol.
						// An indexer directly on a top-level class has no grandparent and prints
						// the symbol alone.
						if (parent != nullptr && !parent->name.empty() && grandparent != nullptr &&
						    el->name == "__indexer") {
							fprintf(fp, "<b>%s%s", parent->name.c_str(), op->symbol);
						} else {
							fprintf(fp, "<b>%s", op->symbol);
						}
					} else {
						fprintf(fp, "<b>%s", el->name.c_str());
						if (!el->shortName.empty()) {
							const ade_operator* short_op = ade_get_operator(el->shortName.c_str());
							fprintf(fp, "(%s)", short_op != nullptr ? short_op->symbol : el->shortName.c_str());
						}
					}
				}
				// Operators take their operands after the symbol without parentheses; named
				// functions get the usual pair around the argument list.
				if (op != nullptr) {
					fputs("</b> ", fp);
					output_argument_list(fp, overload);
				} else {
					fputs("(</b>", fp);
					output_argument_list(fp, overload);
					fputs("<b>)</b>\n", fp);
				}
				fputs("</dt>\n", fp);
			}
			if (!el->description.empty()) {
				fprintf(fp, "<dd>%s</dd>\n", link_enumerations(el->description).c_str());
			}
			if (el->deprecationVersion.isValid()) {
				const auto& v = el->deprecationVersion;
				if (el->deprecationMessage.empty()) {
					fprintf(fp, "<dd><b>Deprecated starting with version %d.%d.%d.</b></dd>\n", v.major, v.minor,
					        v.build);
				} else {
					fprintf(fp, "<dd><b>Deprecated starting with version %d.%d.%d:</b> %s</dd>\n", v.major, v.minor,
					        v.build, el->deprecationMessage.c_str());
				}
			}
			if (func->returnDocumentation.empty()) {
				fputs("<dd><b>Returns:</b> Nothing</dd>\n", fp);
			} else {
				fprintf(fp, "<dd><b>Returns:</b> %s</dd>\n", link_enumerations(func->returnDocumentation).c_str());
			}
			break;
		}
		case ElementType::Property: {
			const auto* prop = static_cast<const DocumentationElementProperty*>(el);
			fputs("<dt>\n", fp);
			fputs("<i>", fp);
			output_type_link(fp, prop->getterType);
			fputs("</i> ", fp);
			if (el->name.empty()) {
				fprintf(fp, "<b>%s</b>\n", el->shortName.c_str());
			} else {
				fprintf(fp, "<b>%s", el->name.c_str());
				if (!el->shortName.empty()) {
					fputs(el->shortName.c_str(), fp);
				}
				fputs("</b>\n", fp);
			}
			// The setter type is shown after an equals sign, and only if the property has one.
			if (!prop->setterType.isEmpty()) {
				fputs(" = ", fp);
				output_type_link(fp, prop->setterType);
			}
			fputs("</dt>\n", fp);
			if (!el->description.empty()) {
				fprintf(fp, "<dd>%s</dd>\n", link_enumerations(el->description).c_str());
			}
			if (!prop->returnDocumentation.empty()) {
				fprintf(fp, "<dd><b>Value:</b> %s</b></dd>\n", link_enumerations(prop->returnDocumentation).c_str());
			}
			break;
		}
		default:
			Warning(LOCATION, "Unknown type '%d' passed to ade_table_entry::OutputMeta", static_cast<int>(el->type));
			break;
		}
	}

	fputs("<dd><dl>\n", fp);
	for (const auto& child : el->children) {
		// This child was already written in place of the element above, so it is skipped here to
		// avoid a second entry. At the top level no replacement takes place and it is listed like
		// the other children.
		if (parent != nullptr && child->name == "__indexer") {
			continue;
		}
		output_element(fp, child.get(), el, parent);
	}
	fputs("</dl></dd>\n", fp);
	// The closing tags belong to the lists opened for the element's own entry, which a replaced
	// element never opened.
	if (!replaced) {
		fputs("<br></dl></dd>\n", fp);
	}
}

void output_enum_groups(FILE* fp, const TQX_vector<DocumentationEnum>& enumerations)
{
	// A vector rather than a map, so that groups appear in the order in which their first member
	// is met. Ids x, y, x give group x with two members, then y with one.
	TQX_vector<std::pair<TQX_string, TQX_vector<const DocumentationEnum*>>> groups;
	for (const auto& en : enumerations) {
		// Enumerations without a group id are gathered under one shared id.
		const TQX_string id = en.group_id.empty() ? TQX_string("ungrouped") : en.group_id;
		auto it = std::find_if(groups.begin(), groups.end(), [&id](const auto& g) { return g.first == id; });
		if (it == groups.end()) {
			groups.emplace_back(id, TQX_vector<const DocumentationEnum*>{});
			it = std::prev(groups.end());
		}
		// Stores pointers into the caller's vector, which must stay unchanged until the groups are
		// written.
		it->second.push_back(&en);
	}
	for (const auto& group : groups) {
		// A group is created together with its first member, so front() always exists. That member
		// supplies the title and description for the whole group.
		const DocumentationEnum* first = group.second.front();
		const char* title = first->group_title.empty() ? "Ungrouped Enumerations" : first->group_title.c_str();
		const char* description =
		    first->group_description.empty()
		        ? "No group description found. Add a matching prefix entry to get_enum_group_info() in enums."
		        : first->group_description.c_str();
		fprintf(fp, "<dt><h3 id=\"enum-group-%s\">%s</h3></dt>", group.first.c_str(), title);
		fprintf(fp, "<dd>%s</dd>", description);
		fputs("<dd><dl>", fp);
		for (const auto* en : group.second) {
			if (en->description.empty()) {
				fprintf(fp, "<dd><span style=\"font-size: 0.92em;\"><b>%s</b></span></dd>", en->name.c_str());
			} else {
				fprintf(fp, "<dd><span style=\"font-size: 0.92em;\"><b>%s</b> - %s</span></dd>", en->name.c_str(),
				        en->description.c_str());
			}
		}
		fputs("</dl></dd>", fp);
	}
}

} // namespace

// Writes the page in a single pass: hooks, global variables, contents, the sections the contents
// link to, options, and last the enumerations. Links may point forward, since they rely only on
// ids written later. An existing file of that name is overwritten.
void output_html_doc(const ScriptingDocumentation& doc, const TQX_string& filename)
{
	FILE* fp = fopen(filename.c_str(), "w");
	// If the file cannot be opened, the function returns without writing anything.
	if (fp == nullptr) {
		return;
	}

	fprintf(fp, "<html>\n<head>\n\t<title>Script Output - VNO v%s (%s)</title>\n</head>\n", ENGINE_VERSION_FULL,
	        doc.name.c_str());
	fputs("<body>", fp);
	fprintf(fp, "\t<h1>Script Output - VNO v%s (%s)</h1>\n", ENGINE_VERSION_FULL, doc.name.c_str());

	fputs("<dl>", fp);
	fputs("<dt><h2>Conditional Hooks</h2></dt>", fp);
	fputs("<dd><dl>", fp);
	fputs("<dt><b>Conditions</b></dt>", fp);
	for (const auto& condition : doc.conditions) {
		fprintf(fp, "<dd>%s</dd>", condition.c_str());
	}
	fputs("<dt><b>Actions</b></dt>", fp);
	fputs("<dd><dl>", fp);
	for (const auto& action : doc.actions) {
		output_action(fp, action);
	}
	fputs("</dl></dd>", fp);
	fputs("<dt><b>Global Hook Variables:</b> (set globally independent of a specific hook)</dt>", fp);
	output_variables(fp, doc.globalVariables);
	fputs("</dl></dd><br />", fp);

	fputs("<dl>", fp);
	fprintf(fp, "<dd>Lua Version: %s</dd>\n", LUA_RELEASE);

	fputs("<dd>", fp);
	fputs("<dt><b>Libraries</b></dt>\n", fp);
	// The elements are walked twice for the contents, libraries first and then classes, so each
	// kind stands under its own heading whatever the order in the documentation.
	for (const auto& el : doc.elements) {
		if (el->type == ElementType::Library) {
			output_contents_line(fp, el.get());
		}
	}
	fputs("<dt><b>Types</b></dt>\n", fp);
	for (const auto& el : doc.elements) {
		if (el->type == ElementType::Class) {
			output_contents_line(fp, el.get());
		}
	}
	fputs("<dt><b><a href=\"#Enumerations\">Enumerations</a></b></dt>", fp);
	fputs("</dl><br/><br/>", fp);
	fputs("<dl>\n", fp);
	for (const auto& el : doc.elements) {
		// Null for parent and grandparent marks these as top-level elements, which gives libraries
		// and classes the ids that the contents and type links point to.
		output_element(fp, el.get(), nullptr, nullptr);
	}
	fputs("</dl>\n", fp);
	fputs("</dd>", fp);

	fputs("<dt><b>In Game Options</b></dt>", fp);
	fputs("<dd><dl>", fp);
	for (const auto& option : doc.options) {
		fprintf(fp, "<dt><b>%s</b></dt>", option.title.c_str());
		fprintf(fp, "<dd><b>Key:</b> %s</dd>", option.key.c_str());
		fprintf(fp, "<dd><b>Description:</b> %s</dd>", option.description.c_str());
	}

	// This id is the target of the Enumerations link in the contents above.
	fputs("<dt id=\"Enumerations\"><h2>Enumerations</h2></dt>", fp);
	output_enum_groups(fp, doc.enumerations);
	fputs("</dl></body></html>", fp);
	fclose(fp);
}

} // namespace scripting
