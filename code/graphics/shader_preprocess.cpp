/*
 * Loads shader source text and rewrites its custom directives into plain text. One pass expands
 * includes recursively, pulling each named file through the same loader that outside callers use
 * and marking the joins with #line directives. The other pass puts a far-distance define in front
 * and turns template definitions and their uses into ordinary lines. Neither pass calls the other,
 * and both split the text into lines and append their result to a string.
 */
#include "graphics/shader_preprocess.h"

#include <cstdio>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "graphics/2d.h"
#include "mod_table/mod_table.h"

namespace {

// Blank lines are kept, so counting entries gives real line numbers. A final newline adds no extra
// entry, and an empty source gives no lines.
std::vector<std::string> split_lines(const std::string& source)
{
	std::vector<std::string> lines;
	std::istringstream in(source);
	std::string line;
	while (std::getline(in, line)) {
		lines.push_back(line);
	}
	return lines;
}

// Include names come from shader text, which mods can supply: only plain file names are opened.
bool plain_file_name(const std::string& name)
{
	// "." and ".." contain no separator, so they need their own tests.
	return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

// The name is matched without regard to case. On false, *out is left untouched.
bool find_capability(const std::string& name, gr_capability* out)
{
	for (size_t i = 0; i < gr_capabilities_num; ++i) {
		if (stricmp(gr_capabilities[i].parse_name, name.c_str()) == 0) {
			*out = gr_capabilities[i].capability;
			return true;
		}
	}
	return false;
}

// The text between the next two double quotes at or after pos; pos moves past the second.
bool quoted(const std::string& line, size_t& pos, std::string* out)
{
	// On failure neither pos nor *out changes. On success a second call continues on the same
	// line, which is how a capability and then a file name are read. An empty pair of quotes
	// succeeds with an empty string.
	const size_t open = line.find('"', pos);
	if (open == std::string::npos) {
		return false;
	}
	const size_t close = line.find('"', open + 1);
	if (close == std::string::npos) {
		return false;
	}
	*out = line.substr(open + 1, close - open - 1);
	pos = close + 1;
	return true;
}

// Shared by the whole recursion: stack holds the chain of files currently being expanded, counter
// the includes expanded so far, and out the combined text.
struct include_state {
	std::vector<std::string> stack;
	int counter = 0;
	std::string out;
};

void expand_includes(include_state& st, const std::string& filename, const std::string& source)
{
	st.stack.push_back(filename);
	// Must be taken before the loop, because nested includes raise the counter while this file
	// still needs its own number for the #line after each of them. The top file gets 1.
	const int own_source = st.counter + 1;
	const char* file = filename.c_str();

	int line_num = 0;
	for (const auto& line : split_lines(source)) {
		++line_num;
		std::string include_name;
		bool is_include = false;

		const size_t cond = line.find("#conditional_include");
		if (cond != std::string::npos) {
			// Skips exactly one separating character. If the line ends there, sign becomes '\0'
			// and takes the error branch.
			const size_t sign_pos = cond + strlen("#conditional_include") + 1;
			const char sign = sign_pos < line.size() ? line[sign_pos] : '\0';
			if (sign != '+' && sign != '-') {
				Error(LOCATION, "Shader %s:%d: Malformed conditional_include line. Expected + or -, got %c.", file,
				      line_num, sign);
				return;
			}
			size_t pos = sign_pos + 1;
			std::string cap_name;
			if (!quoted(line, pos, &cap_name)) {
				Error(LOCATION,
				      "Shader %s:%d: Malformed conditional_include line. Could not find both quote characters for "
				      "capability.",
				      file, line_num);
				return;
			}
			gr_capability cap{};
			if (!find_capability(cap_name, &cap)) {
				Error(LOCATION, "Shader %s:%d: Malformed conditional_include line. Capability %s does not exist.",
				      file, line_num, cap_name.c_str());
				return;
			}
			// With '+' the include is taken when the capability is present, with '-' when it is
			// absent.
			if (gr_is_capable(cap) != (sign == '+')) {
				continue;
			}
			if (!quoted(line, pos, &include_name)) {
				Error(LOCATION, "Shader %s:%d: Malformed include line. Could not find both quote characters.", file,
				      line_num);
				return;
			}
			is_include = true;
		} else {
			const size_t inc = line.find("#include");
			if (inc != std::string::npos) {
				size_t pos = inc + strlen("#include");
				if (!quoted(line, pos, &include_name)) {
					Error(LOCATION, "Shader %s:%d: Malformed include line. Could not find both quote characters.",
					      file, line_num);
					return;
				}
				is_include = true;
			}
		}

		if (!is_include) {
			st.out += line;
			st.out += "\n";
			continue;
		}

		// The stack holds only the current file and its ancestors, so a file may be included twice
		// side by side but not from within itself.
		for (const auto& entry : st.stack) {
			if (entry == include_name) {
				std::string chain;
				for (const auto& e : st.stack) {
					chain += "\t" + e + "\n";
				}
				Error(LOCATION, "Shader %s:%d: Detected cyclic include! Previous includes (top level file first):\n%s",
				      file, line_num, chain.c_str());
				return;
			}
		}
		if (!plain_file_name(include_name)) {
			Error(LOCATION, "Shader %s:%d: Include file name \"%s\" must be a plain file name.", file, line_num,
			      include_name.c_str());
			return;
		}
		st.counter++;
		st.out += "#line 1 " + std::to_string(st.counter + 1) + "\n";
		expand_includes(st, include_name, shader_load_source(include_name));
		st.out += "#line " + std::to_string(line_num + 1) + " " + std::to_string(own_source) + "\n";
	}
	st.stack.pop_back();
}

// The token between the first space after the keyword and the next space, and the rest after it.
bool split_directive(const std::string& line, size_t keyword_end, std::string* token, std::string* rest)
{
	// "#predefine TOK a %s b" gives the token "TOK" and the rest "a %s b". The rest keeps its own
	// spaces, but a second space must exist even when nothing follows it.
	const size_t first = line.find(' ', keyword_end);
	if (first == std::string::npos) {
		return false;
	}
	const size_t second = line.find(' ', first + 1);
	if (second == std::string::npos) {
		return false;
	}
	*token = line.substr(first + 1, second - first - 1);
	*rest = line.substr(second + 1);
	return true;
}

size_t count_of(const std::string& text, const char* what)
{
	size_t n = 0;
	for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) {
		++n;
	}
	return n;
}

} // namespace

std::string shader_load_source(const std::string& filename)
{
	// An external file wins over the built-in one, even when it is empty. Other names skip the
	// disk and go straight to the built-in lookup.
	if (Enable_external_shaders && plain_file_name(filename)) {
		if (CFILE* cf = cfopen(filename.c_str(), "rt", CF_TYPE_EFFECTS)) {
			const int len = cfilelength(cf);
			std::string text(static_cast<size_t>(len > 0 ? len : 0), '\0');
			if (len > 0) {
				cfread(text.data(), 1, len, cf);
			}
			cfclose(cf);
			return text;
		}
	}
	const default_file def = defaults_get_file(filename.c_str());
	if (def.data == nullptr || def.size == 0) {
		mprintf(("shader_load_source: Could not load shader source: %s\n", filename.c_str()));
		return {};
	}
	return std::string(static_cast<const char*>(def.data), def.size);
}

std::string shader_preprocess_includes(const std::string& filename, const std::string& source)
{
	include_state st;
	expand_includes(st, filename, source);
	return st.out;
}

std::string shader_preprocess_defines(const std::string& filename, const std::string& source)
{
	const char* file = filename.c_str();
	char far_line[64];
	// Two decimals keep the value a floating-point literal: 1000 is written as 1000.00.
	snprintf(far_line, sizeof(far_line), "#define GLOBAL_FAR_Z %.2f\n", static_cast<double>(Max_draw_distance));
	std::string out = far_line;

	// Filled while reading downwards, so a template must appear above its first use.
	std::unordered_map<std::string, std::string> predefines;
	for (const auto& line : split_lines(source)) {
		const size_t pre = line.find("#predefine");
		if (pre != std::string::npos) {
			std::string token, templ;
			if (!split_directive(line, pre + strlen("#predefine"), &token, &templ)) {
				Error(LOCATION, "Shader %s: Malformed predefine line. Could not find define token.", file);
				return out;
			}
			// The replacement below relies on this: without a "%s", find would return npos and
			// replace would throw.
			if (count_of(templ, "%s") != 1) {
				Error(LOCATION, "Shader %s: Malformed predefine line. Replacing string must have exactly one %%s.",
				      file);
				return out;
			}
			if (!predefines.emplace(token, templ).second) {
				Error(LOCATION, "Shader %s: Malformed predefine line. Token %s is already defined.", file,
				      token.c_str());
				return out;
			}
			// A blank line stands in for the directive, so the lines after it keep their numbers.
			out += "\n";
			continue;
		}
		const size_t rep = line.find("#prereplace");
		if (rep != std::string::npos) {
			std::string token, arg;
			if (!split_directive(line, rep + strlen("#prereplace"), &token, &arg)) {
				Error(LOCATION, "Shader %s: Malformed prereplace line. Could not find define token.", file);
				return out;
			}
			const auto it = predefines.find(token);
			if (it == predefines.end()) {
				Error(LOCATION, "Shader %s: Malformed prereplace line. Could not find token %s.", file, token.c_str());
				return out;
			}
			// A literal replacement: template and argument come from shader text and are never a format.
			std::string expanded = it->second;
			// With the template "f(%s, 1)" and the argument "x" the line becomes "f(x, 1)". A "%s"
			// within the argument stays as it is.
			expanded.replace(expanded.find("%s"), 2, arg);
			out += expanded;
			out += "\n";
			continue;
		}
		out += line;
		out += "\n";
	}
	return out;
}
