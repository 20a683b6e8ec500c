// The script API as an annotated Lua stub file for editors' Lua language support.

#include "globalincs/version.h"
#include "scripting/scripting_doc.h"

#include <algorithm>
#include <cstdio>
#include <lua.hpp>
#include <regex>

namespace scripting {
namespace {

// Filled during one run and emptied at its end; the suffix counter keeps counting for the life
// of the program.
TQX_vector<std::pair<TQX_string, TQX_string>> Aliases;
// Pairs of variable name and type text. The list has to be complete before the elements are
// written, since output_element reads it on reaching HookVariables.
TQX_vector<std::pair<TQX_string, TQX_string>> Hook_variables;
int dupCount = 1;

const char* const luaKeywords[] = {"and", "break", "do",   "else", "elseif", "end",    "false",
                                   "for", "function", "if", "in",   "local",  "nil",    "not",
                                   "or",  "repeat",   "return", "then", "true", "until", "while"};

// Names starting with two underscores that are not in this list are left out of the stub by
// output_function.
const char* const supportedMetamethods[] = {"__unm", "__bnot", "__len", "__add",    "__sub",  "__mul",
                                            "__div", "__mod",  "__pow", "__idiv",   "__band", "__bor",
                                            "__bxor", "__shl", "__shr", "__concat", "__call", "__indexer"};

// Takes apart a callback type in the documentation's notation: group 1 is the parameter type,
// group 2 its name and group 3 the return type. For "function(number x) -> string" these are
// number, x and string. The expression is compiled once, on the first call.
const std::regex& functionRegex()
{
	static const std::regex re(R"(function\((.*?)\s(\w+)\)\s->\s(.+))");
	return re;
}

template <size_t N>
bool is_one_of(const TQX_string& name, const char* const (&list)[N])
{
	return std::any_of(std::begin(list), std::end(list), [&name](const char* s) { return name == s; });
}

// A Lua keyword cannot serve as a parameter name, so "end" becomes "endVal". The comparison is
// case-sensitive and other names pass unchanged.
TQX_string keyword_safe(TQX_string name)
{
	if (is_one_of(name, luaKeywords)) {
		name += "Val";
	}
	return name;
}

// Each annotation sits in a line comment, so a line break inside a description would push the rest
// of the text out of the comment and into Lua code.
TQX_string one_line(TQX_string text)
{
	std::replace(text.begin(), text.end(), '\r', ' ');
	std::replace(text.begin(), text.end(), '\n', ' ');
	return text;
}

// Nullability is read from the wording of the description. The match is case-sensitive, so
// rewording a description can add or remove a question mark in the stub.
bool mentions_nil(const TQX_string& description)
{
	return description.find("or nil") != TQX_string::npos || description.find("nil if") != TQX_string::npos;
}

TQX_string type_link(const ade_type_info& type, const TQX_string& alias_name);

// Returns the name of an alias for a function type and registers it when its signature is new.
// Slot 0 of the elements is the return type and the parameters follow, so elements boolean and
// number x give "fun(x: number): boolean".
TQX_string create_function_alias(const ade_type_info& type, TQX_string name)
{
	// Generated names such as "param2" say nothing about the callback, so they share the base name
	// "aliasFunc". The test covers any name that begins with "param".
	if (name.empty() || name.compare(0, 5, "param") == 0) {
		name = "aliasFunc";
	}
	// Optional parameters arrive with their question mark, which has no place in an alias name:
	// "callback?" becomes "callback_".
	std::replace(name.begin(), name.end(), '?', '_');

	const auto& elements = type.elements();
	TQX_string signature = "fun(";
	for (size_t i = 1; i < elements.size(); ++i) {
		if (i > 1) {
			signature += ", ";
		}
		signature += elements[i].getName().empty() ? "param" + std::to_string(i) : keyword_safe(elements[i].getName());
		signature += ": ";
		// A nested function type registers its own alias during this call, so inner aliases come
		// before the outer one in the list.
		signature += type_link(elements[i], "");
	}
	signature += "): ";
	signature += elements.empty() ? TQX_string("nil") : type_link(elements[0], "");

	// The signature decides first: an equal one reuses the existing alias, whatever name was asked
	// for.
	for (const auto& alias : Aliases) {
		if (alias.second == signature) {
			return alias.first;
		}
	}
	// Here the signature is new but the name may be taken. A second "aliasFunc" becomes
	// "aliasFunc_1" if the counter stands at 1.
	for (const auto& alias : Aliases) {
		if (alias.first == name) {
			name += "_" + std::to_string(dupCount);
			++dupCount;
			break;
		}
	}
	Aliases.emplace_back(name, signature);
	return name;
}

TQX_string join_links(const TQX_vector<ade_type_info>& types, size_t first, const char* separator)
{
	TQX_string out;
	for (size_t i = first; i < types.size(); ++i) {
		if (i > first) {
			out += separator;
		}
		out += type_link(types[i], "");
	}
	return out;
}

// Turns a type into annotation text. For function types this has a side effect, since an entry may
// be added to Aliases, so the alias section can only be written once all elements are done.
// alias_name matters only when the type itself is a function; nested types get an empty name and
// fall back to "aliasFunc".
TQX_string type_link(const ade_type_info& type, const TQX_string& alias_name)
{
	const auto& elements = type.elements();
	switch (type.getType()) {
	case ade_type_info_type::Empty:
		return "nil";
	case ade_type_info_type::Simple:
		// "void" in any letter case is written as Lua's nil.
		return stricmp(type.getIdentifier(), "void") == 0 ? TQX_string("nil") : TQX_string(type.getIdentifier());
	case ade_type_info_type::Tuple:
		return join_links(elements, 0, ", ");
	case ade_type_info_type::Array:
		return "{ " + type_link(type.arrayType(), "") + " ... }";
	case ade_type_info_type::Map:
		// Without exactly a key and a value type, the plain "table" is used.
		if (elements.size() == 2) {
			return "table<" + type_link(elements[0], "") + ", " + type_link(elements[1], "") + ">";
		}
		return "table";
	case ade_type_info_type::Iterator:
		return type_link(type.arrayType(), "") + "[]";
	case ade_type_info_type::Alternative:
		return join_links(elements, 0, " | ");
	case ade_type_info_type::Function:
		return create_function_alias(type, alias_name);
	// Slot 0 is the base type and the rest are its arguments, so a base of A with B and C gives
	// "A<B, C>".
	case ade_type_info_type::Generic: {
		TQX_string out = type_link(elements[0], "");
		if (elements.size() > 1) {
			out += "<" + join_links(elements, 1, ", ") + ">";
		}
		return out;
	}
	case ade_type_info_type::Varargs:
		return type_link(type.arrayType(), "");
	default:
		Error(LOCATION, "Unhandled type %d!", static_cast<int>(type.getType()));
		return "";
	}
}

// Picks out libraries that behave like arrays: no short name, and a first child named __indexer or
// __len. Only the first child is looked at, so the order of children matters. Such a library is
// written as a field of its parent and gets no table of its own.
bool is_table_like(const DocumentationElement& el)
{
	return el.type == ElementType::Library && el.shortName.empty() && !el.children.empty() &&
	       (el.children.front()->name == "__indexer" || el.children.front()->name == "__len");
}

const TQX_string& display_name(const DocumentationElement& el)
{
	return el.shortName.empty() ? el.name : el.shortName;
}

void output_deprecation(FILE* fp, const DocumentationElement& el)
{
	if (!el.deprecationMessage.empty()) {
		fprintf(fp, " # DEPRECATED %s: %s -- ", gameversion::format_version(el.deprecationVersion).c_str(),
		        one_line(el.deprecationMessage).c_str());
	}
}

// An array-like library becomes one field line whose type is the return or getter type of its
// first child followed by "[]". Other libraries open a class block, to which the fields written
// afterwards belong.
void output_library(FILE* fp, const DocumentationElement& el)
{
	if (is_table_like(el)) {
		const auto& first = *el.children.front();
		fprintf(fp, "\n--- @field %s ", el.name.c_str());
		TQX_string returnType;
		TQX_string returnDoc;
		if (first.type == ElementType::Function || first.type == ElementType::Operator) {
			const auto& func = static_cast<const DocumentationElementFunction&>(first);
			returnType = type_link(func.returnType, "");
			returnDoc = func.returnDocumentation;
		} else if (first.type == ElementType::Property) {
			const auto& prop = static_cast<const DocumentationElementProperty&>(first);
			returnType = type_link(prop.getterType, "");
			returnDoc = prop.returnDocumentation;
		} else {
			returnType = "nil";
		}
		fprintf(fp, "%s[] # %s - %s", returnType.c_str(), one_line(first.description).c_str(),
		        one_line(returnDoc).c_str());
	} else {
		fprintf(fp, "\n\n--- %s: %s", el.name.c_str(), one_line(el.description).c_str());
		fprintf(fp, "\n--- @class %s", el.name.c_str());
	}
}

void output_class(FILE* fp, const DocumentationElement& el)
{
	fprintf(fp, "\n\n-- %s: %s", el.name.c_str(), one_line(el.description).c_str());
	fprintf(fp, "\n%s = {}", el.name.c_str());
	// The parent class comes from this fixed list of names; the superClass field is not consulted.
	const char* suffix = "";
	if (el.name == "asteroid" || el.name == "debris" || el.name == "fireball" || el.name == "ship" ||
	    el.name == "waypoint" || el.name == "weapon") {
		suffix = " : object";
	} else if (el.name == "enumeration") {
		suffix = " : integer";
	}
	fprintf(fp, "\n--- @class %s%s", el.name.c_str(), suffix);
}

// Writes one line per overload, all with the same return type and description. path must end with
// the parent of el, as it decides whether a self parameter is written.
void output_function(FILE* fp, const DocumentationElement& el, const TQX_vector<const DocumentationElement*>& path)
{
	const auto& func = static_cast<const DocumentationElementFunction&>(el);
	const TQX_string& name = el.name.empty() ? el.shortName : el.name;
	const bool metamethod = name.compare(0, 2, "__") == 0;
	if (metamethod && !is_one_of(name, supportedMetamethods)) {
		return;
	}
	for (const auto& overload : func.overloads) {
		if (!metamethod) {
			fprintf(fp, "\n--- @field %s fun(", name.c_str());
			int counter = 1;
			// Functions directly inside a library take no self. Elsewhere self counts as the first
			// parameter, so the counter starts at 2: the next argument gets a comma before it and,
			// if unnamed, is called "param2".
			if (path.empty() || path.back()->type != ElementType::Library) {
				fputs("self: self", fp);
				counter = 2;
			}
			for (const auto& arg : overload.arguments) {
				if (counter > 1) {
					fputs(", ", fp);
				}
				TQX_string param = arg.name.empty() ? "param" + std::to_string(counter) : arg.name;
				param = keyword_safe(param);
				if (arg.optional) {
					param += "?";
				}
				// This comes last because the three dots replace the whole name, including a
				// question mark added just above.
				if (arg.type.getType() == ade_type_info_type::Varargs) {
					param = "...";
				}
				// The parameter name is passed on as the wish for an alias name, in case the
				// argument is itself a function.
				fprintf(fp, "%s: %s", param.c_str(), type_link(arg.type, param).c_str());
				++counter;
			}
			fputs("): ", fp);
		} else {
			// An indexer is written as a field with its key type in brackets, as in "[number]
			// ship". The other metamethods become operators without their underscores, so "__add"
			// is written as "add(".
			const bool indexer = name == "__indexer";
			if (indexer) {
				fputs("\n--- @field [", fp);
			} else {
				fprintf(fp, "\n--- @operator %s(", name.c_str() + 2);
			}
			if (!overload.arguments.empty()) {
				fputs(type_link(overload.arguments.front().type, "").c_str(), fp);
			}
			fputs(indexer ? "] " : "): ", fp);
		}
		fputs(type_link(func.returnType, "").c_str(), fp);
		// The mark follows the return type here, while output_property puts it after the field
		// name.
		if (mentions_nil(el.description)) {
			fputs("?", fp);
		}
		output_deprecation(fp, el);
		if (!el.description.empty()) {
			fprintf(fp, " # %s", one_line(el.description).c_str());
		}
	}
}

void output_property(FILE* fp, const DocumentationElement& el)
{
	const auto& prop = static_cast<const DocumentationElementProperty&>(el);
	TQX_string field = el.name.empty() ? el.shortName : el.name;
	if (mentions_nil(el.description)) {
		field += "?";
	}
	fprintf(fp, "\n--- @field %s %s", field.c_str(), type_link(prop.getterType, "").c_str());
	if (!prop.returnDocumentation.empty()) {
		fprintf(fp, " # %s, ", one_line(prop.returnDocumentation).c_str());
	}
	output_deprecation(fp, el);
	fprintf(fp, " %s", el.description.empty() ? "No description available." : one_line(el.description).c_str());
}

// Writes an element and its subtree in an order that keeps class blocks whole. Nested libraries
// come first, then the element's own header, then its remaining children as fields of that header.
// A nested library written among the fields would open a new class block and draw the later fields
// to itself.
void output_element(FILE* fp, const DocumentationElement& el, TQX_vector<const DocumentationElement*>& path)
{
	if (el.name.empty() && el.shortName.empty()) {
		Warning(LOCATION, "Found ade_table_entry with no name or shortname");
		return;
	}
	const bool table_like = is_table_like(el);

	path.push_back(&el);
	for (const auto& child : el.children) {
		if (child->type == ElementType::Library && !is_table_like(*child)) {
			output_element(fp, *child, path);
		}
	}
	// The element must be off the path before the switch, because output_function takes the last
	// entry as the parent.
	path.pop_back();

	switch (el.type) {
	case ElementType::Library:
		output_library(fp, el);
		break;
	case ElementType::Class:
		output_class(fp, el);
		break;
	case ElementType::Function:
	case ElementType::Operator:
		output_function(fp, el, path);
		break;
	case ElementType::Property:
		output_property(fp, el);
		break;
	default:
		Warning(LOCATION, "Unknown type '%d' passed to ade_table_entry::OutputMeta", static_cast<int>(el.type));
		break;
	}

	// The children of an array-like library are already summed up in its single field line.
	if (!table_like) {
		path.push_back(&el);
		for (const auto& child : el.children) {
			if (child->type != ElementType::Library || is_table_like(*child)) {
				output_element(fp, *child, path);
			}
		}
		path.pop_back();
	}

	// The collected hook variables are added as optional fields while the block of this element is
	// still the latest one.
	if (el.name == "HookVariables") {
		for (const auto& var : Hook_variables) {
			TQX_string text = var.second;
			if (text.find("function") != TQX_string::npos) {
				std::smatch match;
				if (std::regex_match(text, match, functionRegex())) {
					// The pieces are copied and joined before text is overwritten, which matters
					// because match refers into text. "function(number x) -> string" becomes
					// "fun(x: number): string"; text that does not match as a whole stays as it
					// is.
					text = "fun(" + match[2].str() + ": " + match[1].str() + "): " + match[3].str();
				}
			}
			fprintf(fp, "\n--- @field %s? %s", var.first.c_str(), text.c_str());
		}
	}

	// Defines the library's table under its full path, using short names where they exist. A
	// library with short name b inside one with short name a gives "a.b = {}". By now path holds
	// only the ancestors.
	if (el.type == ElementType::Library && !table_like) {
		TQX_string prefix;
		for (const auto* ancestor : path) {
			prefix += display_name(*ancestor) + ".";
		}
		fprintf(fp, "\n%s%s = {}", prefix.c_str(), display_name(el).c_str());
	}
}

// Fixed text, independent of the documentation passed in. Each entry is one output line, and empty
// entries give blank lines.
const char* const Json_module_block[] = {
    "--- dkjson is a built-in lua method for encoding and decoding values to/from json files",
    "--- call dkjson with <local json = require('dkjson')>",
    "--- @class json",
    "--- @field encode json_encode",
    "--- @field decode json_decode",
    "--- @field use_lpeg json_use_lpeg",
    "--- @field quotestring json_quote_string",
    "--- @field addnewline json_addnewline",
    "--- @field encodeexception json_encodeexception",
    "json = {}",
    "",
    "--- Encodes a Lua value into a JSON string.",
    "---- value: any The Lua value to encode (e.g., table, string, number, boolean, nil).",
    "---- state: table (Optional) A table to configure encoding options:",
    "---   - `indent`: Enables pretty-printing if set to true.",
    "---   - `level`: Sets the current indentation level (used internally).",
    "---   - `keyorder`: Specifies a custom order for object keys.",
    "--- @return string The JSON string representation of the Lua value.",
    "--- @alias json_encode fun(value: any, state?: table): string",
    "",
    "--- Decodes a JSON string into a Lua value.",
    "---- jsonString: string The JSON string to decode.",
    "---- pos: number (Optional) The position in the string to start decoding (default is 1).",
    "---- nullval: any (Optional) A value to represent JSON `null` (default is `nil`).",
    "---- ...: table (Optional) Custom metatables for objects and arrays.",
    "--- @return any The Lua value resulting from the decoding.",
    "--- @return number The position in the string where parsing ended.",
    "--- @return string (Optional) An error message if decoding failed.",
    "--- @alias json_decode fun(jsonString: string, pos?: number, nullval?: any, ...?: table): any, number, string",
    "",
    "--- Enables the use of LPeg for JSON parsing and encoding.",
    "--- @return table The `dkjson` library with LPeg integration enabled.",
    "--- @alias json_use_lpeg fun(): table",
    "",
    "--- Encodes a Lua string as a JSON string literal.",
    "---- value: string The Lua string to encode.",
    "--- @return string The JSON string literal representation of the Lua string.",
    "--- @alias json_quote_string fun(value: string): string",
    "",
    "--- Adds a newline and indentation to the JSON buffer.",
    "---- state: table The current encoding state.",
    "--- @alias json_addnewline fun(state: table): nil",
    "",
    "--- Handles encoding exceptions by returning a placeholder JSON string.",
    "---- reason: string The reason for the exception.",
    "---- value: any The value that caused the exception.",
    "---- state: table The current encoding state.",
    "---- defaultmessage: string The default error message.",
    "--- @return string A JSON string representing the exception.",
    "--- @alias json_encodeexception fun(reason: string, value: any, state: table, defaultmessage: string): string",
};

} // namespace

// The order of the steps matters: hook variables are collected first, then the elements are
// written, which fills Aliases, and only then can the aliases follow. The shared lists make this
// unfit for two calls at the same time.
void output_luastub_doc(const ScriptingDocumentation& doc, const TQX_string& filename)
{
	FILE* fp = fopen(filename.c_str(), "w");
	if (fp == nullptr) {
		return;
	}

	fputs("-- Lua Stub File\n", fp);
	fprintf(fp, "-- Generated for VNO v%s (%s)\n\n", ENGINE_VERSION_FULL, doc.name.c_str());
	fprintf(fp, "-- Lua Version: %s\n", LUA_RELEASE);
	fputs("---@meta\n", fp);

	for (const auto& action : doc.actions) {
		// Actions without a description add no hook variables.
		if (action.description.empty()) {
			continue;
		}
		for (const auto& var : action.parameters) {
			const TQX_string name = var.name != nullptr ? var.name : "";
			const bool known = std::any_of(Hook_variables.begin(), Hook_variables.end(),
			                               [&name](const auto& v) { return v.first == name; });
			// Several actions may supply the same variable. The first type seen is kept, and later
			// ones are ignored even if they differ.
			if (!known) {
				Hook_variables.emplace_back(name, ade_type_info(var.type).getIdentifier());
			}
		}
	}

	TQX_vector<const DocumentationElement*> path;
	// Classes are written in a pass of their own, ahead of all other top-level elements. Null
	// entries are skipped in both passes.
	for (const auto& el : doc.elements) {
		if (el && el->type == ElementType::Class) {
			output_element(fp, *el, path);
		}
	}
	for (const auto& el : doc.elements) {
		if (el && el->type != ElementType::Class) {
			output_element(fp, *el, path);
		}
	}
	fputs("\n", fp);

	fputs("\n-- Aliases help with nested function calls in the above pseudo classes", fp);
	for (const auto& alias : Aliases) {
		fprintf(fp, "\n--- @alias %s %s", alias.first.c_str(), alias.second.c_str());
	}
	fputs("\n", fp);
	fputs("\n", fp);

	fputs("-- Enumerations\n", fp);
	TQX_string group;
	for (const auto& en : doc.enumerations) {
		// A heading is written whenever the group id changes, so the entries of a group must be
		// adjacent to share one. Leading entries with an empty id get no heading.
		if (en.group_id != group) {
			group = en.group_id;
			fputs("\n", fp);
			fprintf(fp, "--- %s: %s\n", en.group_title.c_str(), en.group_description.c_str());
		}
		if (!en.description.empty()) {
			fprintf(fp, "--- %s\n", en.description.c_str());
		}
		fprintf(fp, "--- @const %s\n", en.name.c_str());
		fprintf(fp, "%s = enumeration\n", en.name.c_str());
	}

	fputs("\n", fp);
	for (const char* line : Json_module_block) {
		fprintf(fp, "%s\n", line);
	}
	fputs("\n", fp);

	fclose(fp);
	// Left filled, these lists would carry variables and aliases of this run into the next stub.
	Hook_variables.clear();
	Aliases.clear();
}

} // namespace scripting
