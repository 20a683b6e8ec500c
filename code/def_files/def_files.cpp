/*
 * Finds a built-in file by name or lists them all, copying each row's pointers and size while the
 * bytes stay in the table.
 */
#include "def_files/def_files.h"

#include "def_files/def_files_table.h"

namespace {
default_file to_record(const def_file& row)
{
	default_file out;
	out.path_type = row.path_type;
	out.filename = row.filename;
	out.data = row.contents;
	out.size = row.size;
	return out;
}
} // namespace

default_file defaults_get_file(const char* filename)
{
	// Letter case is ignored and the first matching row wins.
	for (size_t i = 0; i < Num_default_files; ++i) {
		if (stricmp(Default_files[i].filename, filename) == 0) {
			return to_record(Default_files[i]);
		}
	}
	Error(LOCATION, "Default table '%s' missing from executable - contact a coder.", filename);
	return default_file();
}

TQX_vector<default_file> defaults_get_all()
{
	TQX_vector<default_file> out;
	out.reserve(Num_default_files);
	for (size_t i = 0; i < Num_default_files; ++i) {
		out.push_back(to_record(Default_files[i]));
	}
	return out;
}
