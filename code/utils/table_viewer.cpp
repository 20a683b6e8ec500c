#include "utils/table_viewer.h"

#include <cstring>
#include <functional>

#include "cfile/cfile.h"
#include "parse/parselo.h"

namespace table_viewer {
namespace {

// The line reader's buffer: longer source lines come out in pieces of this many characters.
constexpr int Line_buffer_size = 255;

using file_processor = std::function<void(CFILE* file, const char* name)>;

void append_header(TQX_string& out, const char* name)
{
	out += "-- ";
	out += name;
	out += "  -------------------------------\r\n";
}

// Calls line for every piece the line reader yields, without its trailing newlines.
void for_each_line(CFILE* file, const std::function<void(const char*)>& line)
{
	char buf[Line_buffer_size];
	while (cfgets(buf, sizeof(buf), file) != nullptr) {
		size_t len = strlen(buf);
		while (len > 0 && buf[len - 1] == '\n') {
			buf[--len] = '\0';
		}
		line(buf);
	}
}

TQX_string missing_text(const char* missing_table_message)
{
	return missing_table_message != nullptr ? missing_table_message : "";
}

// The base table first, then the modular tables in the file system's reversed listing order;
// false when the base table does not open, and then nothing is read.
bool process_tables(const char* table_filename, const char* modular_pattern, const file_processor& process)
{
	CFILE* base = cfopen(table_filename, "rt", CF_TYPE_ANY);
	if (base == nullptr) {
		return false;
	}
	process(base, table_filename);
	cfclose(base);

	TQX_vector<TQX_string> names;
	cf_get_file_list(names, CF_TYPE_TABLES, modular_pattern, CF_SORT_REVERSE);
	for (const auto& listed : names) {
		const TQX_string name = listed + ".tbm";
		CFILE* file = cfopen(name.c_str(), "rt", CF_TYPE_ANY);
		if (file == nullptr) {
			continue;
		}
		process(file, name.c_str());
		cfclose(file);
	}
	return true;
}

// Comments out of one line; the block-comment state carries over to the next line.
void strip_comments(const char* line, char (&out)[Line_buffer_size + 1], bool& in_block_comment)
{
	size_t n = 0;
	for (const char* p = line; *p != '\0' && n < Line_buffer_size;) {
		if (p[0] == '/' && p[1] == '/') {
			break;
		}
		if (p[0] == '/' && p[1] == '*') {
			in_block_comment = true;
			p += 2;
			continue;
		}
		if (p[0] == '*' && p[1] == '/') {
			in_block_comment = false;
			p += 2;
			continue;
		}
		if (!in_block_comment) {
			out[n++] = *p;
		}
		++p;
	}
	out[n] = '\0';
}

} // namespace

TQX_string get_table_entry_text(const char* table_filename, const char* modular_pattern, const char* entry_name,
                                const char* missing_table_message, const char* entry_prefix)
{
	TQX_string result;
	const size_t prefix_len = strlen(entry_prefix);
	const auto process = [&](CFILE* file, const char* name) {
		bool in_block_comment = false;
		bool in_entry = false;
		for_each_line(file, [&](const char* line) {
			char stripped[Line_buffer_size + 1];
			strip_comments(line, stripped, in_block_comment);
			if (strnicmp(stripped, entry_prefix, prefix_len) == 0) {
				drop_trailing_white_space(stripped);
				const char* entry = stripped + prefix_len;
				while (*entry == ' ' || *entry == '\t' || *entry == '@') {
					++entry;
				}
				in_entry = stricmp(entry, entry_name) == 0;
				if (in_entry) {
					append_header(result, name);
				}
			}
			if (in_entry) {
				result += line;
				result += "\r\n";
			}
		});
	};
	if (!process_tables(table_filename, modular_pattern, process)) {
		return missing_text(missing_table_message);
	}
	return result;
}

TQX_string get_complete_table_text(const char* table_filename, const char* modular_pattern,
                                   const char* missing_table_message)
{
	TQX_string result;
	const auto process = [&](CFILE* file, const char* name) {
		append_header(result, name);
		for_each_line(file, [&](const char* line) {
			result += line;
			result += "\r\n";
		});
	};
	if (!process_tables(table_filename, modular_pattern, process)) {
		return missing_text(missing_table_message);
	}
	return result;
}

} // namespace table_viewer
