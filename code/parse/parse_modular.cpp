// Modular tables, read after their base table, and the key/value blocks of custom data.

#include "cfile/cfile.h"
#include "parse/parselo.h"

// Runs a callback over the table files that match a wildcard, holding Parsing_modular_table true
// during those calls, and separately reads prefixed key/value lines into a map up to an end
// marker.
bool Parsing_modular_table = false;

int parse_modular_table(const char* name_check, void (*parse_callback)(const char* filename), int path_type,
                        int sort_type)
{
	const bool valid = (name_check != nullptr) && (parse_callback != nullptr) && ((*name_check) == '*');
	Assertion(valid, "parse_modular_table() called with invalid arguments; get a coder!\n");
	if (!valid) {
		return 0;
	}

	TQX_vector<TQX_string> tbl_file_names;
	cf_get_file_list(tbl_file_names, path_type, name_check, sort_type, nullptr, CF_LOCATION_ALL);

	const char* ext = strrchr(name_check, '.');
	Parsing_modular_table = true;
	for (auto& name : tbl_file_names) {
		// The list holds names without their extension, so the one from name_check is put back:
		// "*-abc.tbm" adds ".tbm".
		if (ext != nullptr) {
			name += ext;
		}
		mprintf(("TBM  =>  Starting parse of '%s' ...\n", name.c_str()));
		(*parse_callback)(name.c_str());
	}
	Parsing_modular_table = false;
	return static_cast<int>(tbl_file_names.size());
}

void parse_string_map(TQX_map<TQX_string, TQX_string>& outMap, const char* end_marker, const char* entry_prefix)
{
	while (optional_string(entry_prefix)) {
		TQX_string entry;
		stuff_string(entry, STRING_TYPE_PLAIN);
		drop_white_space(entry);
		if (entry.empty()) {
			Warning(LOCATION, "Empty entry in string map.");
			continue;
		}
		// The first space splits the entry: "speed 10 m/s" gives key "speed" and value "10 m/s".
		// An entry without a space becomes a key with an empty value.
		const size_t sep = entry.find(' ');
		TQX_string key = entry.substr(0, sep);
		TQX_string value = (sep == TQX_string::npos) ? TQX_string() : entry.substr(sep + 1);
		drop_white_space(key);
		drop_white_space(value);
		// When a key repeats, emplace keeps the value already stored.
		outMap.emplace(std::move(key), std::move(value));
	}
	required_string(end_marker);
}
