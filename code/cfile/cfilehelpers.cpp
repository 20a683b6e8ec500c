// Operations on the folders of path types and on whole files: folder changes, creating and
// emptying folders, deleting, renaming, access and existence tests, extensions, and mapping a
// folder name back to its path type.

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cfile/cfilesystem.h"
#include "windows_stub/stubs.h"

namespace {

// Last in, first out: cfile_push_chdir adds the folder it leaves and cfile_pop_dir returns to the
// newest entry, so each successful push needs one pop.
TQX_vector<TQX_string> Cfile_stack;

// Makes every prefix that ends before a slash, shortest first, because _mkdir needs the parent to
// exist: "a/b" becomes "a/b/" and yields "a", then "a/b". The results are ignored, so a folder
// that already exists does not stop the walk.
void mkdir_recursive(TQX_string path)
{
	if (path.empty() || path.back() != '/') {
		path += '/';
	}
	for (size_t pos = path.find('/'); pos != TQX_string::npos; pos = path.find('/', pos + 1)) {
		// A leading slash would give an empty prefix to create.
		if (pos == 0) {
			continue;
		}
		_mkdir(path.substr(0, pos).c_str());
	}
}

bool read_current_folder(TQX_string& out)
{
	char buf[MAX_PATH_LEN];
	_getcwd(buf, sizeof(buf));
	out = buf;
	return true;
}

// Names handed to delete, rename and access come from scripts and caches as often as from code.
bool refuse_unconfined(const char* name)
{
	if (cf_is_confined_name(name)) {
		return false;
	}
	Warning(LOCATION, "Refusing the file name '%s': a data file name must stay inside its folder.", name);
	return true;
}

} // namespace

// Returns 0 on success and 2 for a null or empty name or a failed change.
int cfile_chdir(const char* dir)
{
	TQX_string current;
	read_current_folder(current);

	if (dir == nullptr || dir[0] == '\0') {
		return 2;
	}
	if (_chdir(dir) != 0) {
		return 2;
	}
	return 0;
}

int cfile_push_chdir(int type)
{
	TQX_string current;
	if (!read_current_folder(current)) {
		return 2;
	}
	TQX_string dir;
	if (!cf_create_default_path_string(dir, type, nullptr, CF_LOCATION_ALL, false)) {
		return 2;
	}
	if (cfile_chdir(dir.c_str()) != 0) {
		return 2;
	}
	// Pushed only once the change has worked, so a failed push leaves the stack as it was and must
	// not be matched by a pop.
	Cfile_stack.push_back(current);
	return 0;
}

int cfile_pop_dir()
{
	if (Cfile_stack.empty()) {
		return -1;
	}
	// The entry leaves the stack before the change is tried, so it is gone even when the change
	// fails.
	const TQX_string dir = Cfile_stack.back();
	Cfile_stack.pop_back();
	const int rc = cfile_chdir(dir.c_str());
	Assertion(rc == 0, "Failed to chdir() to previous directory (%s)!", dir.c_str());
	return rc;
}

int cfile_flush_dir(int dir_type)
{
	Assertion(CF_TYPE_SPECIFIED(dir_type), "CF_TYPE_SPECIFIED(dir_type)");
	if (cfile_push_chdir(dir_type) != 0) {
		return 0;
	}

	// All names are gathered before the first delete, since readdir does not specify what it
	// reports for entries removed during the scan.
	TQX_vector<TQX_string> names;
	if (DIR* dir = opendir(".")) {
		while (const dirent* entry = readdir(dir)) {
			names.emplace_back(entry->d_name);
		}
		closedir(dir);
	}

	int del_count = 0;
	for (const auto& name : names) {
		struct stat st;
		// The bare name resolves only because the push above made this the current folder.
		// Subfolders, "." and ".." are no regular files and are skipped.
		if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
			continue;
		}
		cf_delete(name.c_str(), dir_type, CF_LOCATION_ALL);
		++del_count;
	}

	cfile_pop_dir();
	return del_count;
}

void cf_create_directory(int dir_type, uint32_t location_flags)
{
	Assertion(CF_TYPE_SPECIFIED(dir_type), "Invalid dir_type passed to cf_create_directory.");
	if (!CF_TYPE_SPECIFIED(dir_type)) {
		return;
	}

	// Filled from the requested folder upwards, then walked backwards below so that parents are
	// made first. The count in the loop condition keeps a long or circular parent chain from
	// overrunning the array.
	int dir_tree[CF_MAX_PATH_TYPES];
	int num_dirs = 0;
	int current = dir_type;
	do {
		Assertion(num_dirs < CF_MAX_PATH_TYPES, "num_dirs < CF_MAX_PATH_TYPES");
		dir_tree[num_dirs++] = current;
		current = Pathtypes[current].parent_index;
	} while (current != CF_TYPE_ROOT && num_dirs < CF_MAX_PATH_TYPES);

	for (int i = num_dirs - 1; i >= 0; --i) {
		TQX_string path;
		if (!cf_create_default_path_string(path, dir_tree[i], nullptr, location_flags, true)) {
			return;
		}
		struct stat st;
		if (stat(path.c_str(), &st) != 0) {
			mprintf(("CFILE: Creating new directory '%s'\n", path.c_str()));
			mkdir_recursive(path);
		}
	}
}

// Returns 1 when the file was removed and 0 otherwise, the opposite sense to cf_rename and
// cf_access, where 0 is success.
int cf_delete(const char* filename, int path_type, uint32_t location_flags)
{
	Assertion(CF_TYPE_SPECIFIED(path_type), "CF_TYPE_SPECIFIED(path_type)");
	if (filename == nullptr || refuse_unconfined(filename)) {
		return 0;
	}
	TQX_string path;
	if (!cf_create_default_path_string(path, path_type, filename, location_flags, true)) {
		return 0;
	}
	return unlink(path.c_str()) == 0 ? 1 : 0;
}

int cf_rename(const char* old_name, const char* name, int dir_type, uint32_t location_flags)
{
	Assertion(CF_TYPE_SPECIFIED(dir_type), "CF_TYPE_SPECIFIED(dir_type)");
	if (old_name == nullptr || name == nullptr || refuse_unconfined(old_name) || refuse_unconfined(name)) {
		return 1;
	}
	TQX_string old_path, new_path;
	if (!cf_create_default_path_string(old_path, dir_type, old_name, location_flags, true) ||
	    !cf_create_default_path_string(new_path, dir_type, name, location_flags, true)) {
		return 1;
	}
	if (rename(old_path.c_str(), new_path.c_str()) == 0) {
		return 0;
	}
	// 1 stands for a refused name, an unbuildable path or missing permission; 2 covers the other
	// failures, such as a source that does not exist.
	return (errno == EACCES || errno == EPERM) ? 1 : 2;
}

int cf_access(const char* filename, int dir_type, int mode)
{
	Assertion(CF_TYPE_SPECIFIED(dir_type), "CF_TYPE_SPECIFIED(dir_type)");
	if (filename == nullptr || refuse_unconfined(filename)) {
		return -1;
	}
	TQX_string path;
	if (!cf_create_default_path_string(path, dir_type, filename, CF_LOCATION_ALL, false)) {
		return -1;
	}
	return access(path.c_str(), mode) == 0 ? 0 : -1;
}

int cf_exists(const char* filename, int dir_type)
{
	if (filename == nullptr || filename[0] == '\0') {
		return 0;
	}
	// A nonzero offset means the match lies inside a package, so only loose files count here;
	// cf_exists_full accepts both.
	const CFileLocation res = cf_find_file_location(filename, dir_type, CF_LOCATION_ALL);
	return (res.found && res.offset == 0) ? 1 : 0;
}

int cf_exists_full(const char* filename, int dir_type)
{
	if (filename == nullptr || filename[0] == '\0') {
		return 0;
	}
	return cf_find_file_location(filename, dir_type, CF_LOCATION_ALL).found ? 1 : 0;
}

int cf_exists_full_ext(const char* filename, int dir_type, const int num_ext, const char** ext_list)
{
	if (filename == nullptr || filename[0] == '\0' || num_ext <= 0 || ext_list == nullptr) {
		return 0;
	}
	return cf_find_file_location_ext(filename, num_ext, ext_list, dir_type).found ? 1 : 0;
}

// The result lives in one static buffer that the next call overwrites, so copy it if it must last.
const char* cf_add_ext(const char* filename, const char* ext)
{
	static char path[MAX_PATH_LEN];

	const size_t flen = strlen(filename);
	const size_t elen = strlen(ext);
	Assertion(flen < MAX_PATH_LEN, "flen < MAX_PATH_LEN");
	if (flen >= MAX_PATH_LEN) {
		path[0] = '\0';
		return path;
	}
	strcpy_s(path, filename);
	// The extension is compared without regard to case, so "SHIP.POF" with ".pof" stays as it is.
	// A name under four characters gets the extension whatever it ends in.
	if (flen < 4 || flen < elen || stricmp(path + flen - elen, ext) != 0) {
		Assertion(flen + elen < MAX_PATH_LEN, "flen + elen < MAX_PATH_LEN");
		if (flen + elen < MAX_PATH_LEN) {
			strcat_s(path, ext);
		}
	}
	return path;
}

int cfile_get_path_type(const TQX_string& dir)
{
	TQX_string name = dir;
	const auto first = name.find_first_not_of("/\\");
	if (first == TQX_string::npos) {
		return CF_TYPE_ROOT;
	}
	const auto last = name.find_last_not_of("/\\");
	name = name.substr(first, last - first + 1);
	normalize_directory_separators(name);

	// The loop has no early exit, so when several folders match, the one with the highest index
	// wins.
	int path_type = CF_TYPE_INVALID;
	for (int i = CF_TYPE_ROOT; i < CF_MAX_PATH_TYPES; ++i) {
		const char* folder = Pathtypes[i].path;
		if (folder == nullptr || folder[0] == '\0') {
			continue;
		}
		const size_t len = strlen(folder);
		// The data folder must match exactly; as a prefix it would also claim unknown folders
		// beneath it, which should stay CF_TYPE_INVALID.
		if (i == CF_TYPE_DATA) {
			if (name == folder) {
				path_type = i;
			}
			continue;
		}
		// Whole folder names only: "data/mapsold" is no maps folder.
		if (name.size() >= len && strnicmp(name.c_str(), folder, len) == 0 &&
		    (name.size() == len || name[len] == '/')) {
			path_type = i;
		}
	}
	return path_type;
}
