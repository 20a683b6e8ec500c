// Where a file lives: direct probes of the default location first (files written since start-up,
// pilot files), then the index in root order. Also where a new file goes.

#include <algorithm>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

#include "cfile/cfile_forget.h"
#include "cfile/cfilesystem.h"
#include "cfile/mod_bootstrap.h"

namespace {

// Limits which folders a lookup for an unspecified type probes on disk; the other types are then
// served by the index alone. The single and multi pilot types have to be here, because the index
// leaves them out.
bool is_probed_type(int type)
{
	switch (type) {
	case CF_TYPE_ROOT:
	case CF_TYPE_DATA:
	case CF_TYPE_PLAYERS:
	case CF_TYPE_PLAYERS_SINGLE:
	case CF_TYPE_PLAYERS_MULTI:
	case CF_TYPE_CACHE:
	case CF_TYPE_MULTIDATA:
	case CF_TYPE_MISSIONS:
		return true;
	default:
		return false;
	}
}

// Opens path for reading and fills size and time; false when it cannot be opened.
bool probe_file(const TQX_string& path, CFileLocation& res)
{
	FILE* fp = fopen(path.c_str(), "rb");
	if (fp == nullptr) {
		return false;
	}
	struct stat st;
	const int fd = fileno(fp);
	// Opening a folder for reading can succeed on POSIX systems, so the mode is tested as well.
	// Asking the open descriptor ties the size and time to the very file that was opened.
	const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
	if (ok) {
		res.size = static_cast<size_t>(st.st_size);
		res.m_time = st.st_mtime;
	}
	fclose(fp);
	return ok;
}

// "jump/foo.tbl" gives "jump/" and "foo.tbl". The slash stays on the sub-path because the index
// stores its sub-paths that way.
void split_sub_path(const char* name, TQX_string& search_sub_path, TQX_string& filename)
{
	filename = name;
	normalize_directory_separators(filename);
	const auto slash = filename.rfind('/');
	if (slash != TQX_string::npos) {
		search_sub_path = filename.substr(0, slash + 1);
		filename.erase(0, slash + 1);
	} else {
		search_sub_path.clear();
	}
}

void fill_from_record(CFileLocation& res, const cf_file* f)
{
	res.found = true;
	res.size = static_cast<size_t>(f->size);
	res.offset = static_cast<size_t>(f->pack_offset);
	res.data_ptr = f->data;
	res.name_ext = f->name_ext;
	res.m_time = f->write_time;

	// Three kinds of record are told apart: one with data in memory is named after its type's
	// standard folder, one with an offset of 1 or more lies in a package and gets the package's
	// own path, and the rest are loose files named by real_name.
	if (f->data != nullptr) {
		res.full_name = TQX_string(Pathtypes[f->pathtype_index].path) + "/" + f->sub_path + f->name_ext;
	} else if (f->pack_offset >= 1) {
		res.full_name = cf_get_root(f->root_index)->path;
	} else {
		res.full_name = f->real_name;
	}
}

// Answers of relative lookups, kept while the roots, the index and the files written through the
// file system stay as they were: a repeated lookup then costs one hash probe instead of a stat and
// an open per probed type. Anything that writes, renames or removes a file calls cf_forget_lookups.
struct lookup_memo {
	std::mutex lock;
	uint files = 0;
	// No real root count is -1, so the first check_index call finds a difference and records the
	// current counts.
	int roots = -1;
	// The key under construction, kept as a member to reuse its storage; the lock must be held
	// while it is in use.
	TQX_string key;
	std::unordered_map<TQX_string, CFileLocation> plain;
	std::unordered_map<TQX_string, CFileLocationExt> ext;

	// Called with the lock held: drops everything when the index grew or the roots changed.
	void check_index()
	{
		// Only the counts are compared, so a rebuild that ends with equal counts would go
		// unnoticed here. cf_free_secondary_filelist covers that case by calling
		// cf_forget_lookups.
		if (files != Num_files || roots != Num_roots) {
			plain.clear();
			ext.clear();
			files = Num_files;
			roots = Num_roots;
		}
	}
};

lookup_memo& memo()
{
	// Never destroyed: files may be closed by other static destructors at exit.
	static lookup_memo* m = new lookup_memo;
	return *m;
}

// Both values go in as raw bytes of fixed width, so the text that follows starts at a known place
// and different requests cannot run together into one key.
void key_head(TQX_string& key, int type, uint32_t flags)
{
	key.assign(reinterpret_cast<const char*>(&type), sizeof(type));
	key.append(reinterpret_cast<const char*>(&flags), sizeof(flags));
}

CFileLocation find_file_location_uncached(const char* filespec, int type, uint32_t location_flags);
CFileLocationExt find_file_location_ext_uncached(const char* filename, int ext_count, const char** ext_list, int type);

} // namespace

// Takes the memo lock, which is not recursive, so code that already holds it must not get here.
// The uncached lookups run under that lock and therefore pass false for for_write when they build
// a path.
void cf_forget_lookups()
{
	lookup_memo& m = memo();
	const std::lock_guard<std::mutex> guard(m.lock);
	m.plain.clear();
	m.ext.clear();
}

bool is_absolute_path(const char* path)
{
	return path != nullptr && path[0] == '/';
}

time_t get_mtime(int fd)
{
	struct stat st;
	if (fstat(fd, &st) != 0) {
		return 0;
	}
	return st.st_mtime;
}

void normalize_directory_separators(TQX_string& path)
{
	for (char& c : path) {
		if (c == '\\') {
			c = '/';
		}
	}
}

// Walks the name segment by segment and turns down one that is exactly "..": "a/../b" fails, while
// "a..b" passes. Backslashes count as separators. Null, a leading separator and a colon anywhere
// fail too; an empty name passes.
bool cf_is_confined_name(const char* name)
{
	if (name == nullptr || name[0] == '/' || name[0] == '\\' || strchr(name, ':') != nullptr) {
		return false;
	}
	TQX_string path = name;
	normalize_directory_separators(path);
	size_t start = 0;
	while (start <= path.size()) {
		auto end = path.find('/', start);
		if (end == TQX_string::npos) {
			end = path.size();
		}
		if (path.compare(start, end - start, "..") == 0) {
			return false;
		}
		start = end + 1;
	}
	return true;
}

// Root bits and type bits are two separate groups. A group left empty in desired_flags accepts
// anything, otherwise one shared bit is enough; both groups have to agree.
bool cf_check_location_flags(uint32_t check_flags, uint32_t desired_flags)
{
	Assertion((check_flags & CF_LOCATION_ROOT_MASK) != 0, "check_flags must have a valid root value");
	Assertion((check_flags & CF_LOCATION_TYPE_MASK) != 0, "check_flags must have a valid type value");

	const uint32_t desired_root = desired_flags & CF_LOCATION_ROOT_MASK;
	if (desired_root != 0 && (desired_root & check_flags) == 0) {
		return false;
	}
	const uint32_t desired_type = desired_flags & CF_LOCATION_TYPE_MASK;
	if (desired_type != 0 && (desired_type & check_flags) == 0) {
		return false;
	}
	return true;
}

// An empty search accepts a file in any sub-folder. A named one must equal the whole sub-path
// apart from case, so "a/" does not match "a/b/".
bool sub_path_match(const TQX_string& search, const TQX_string& index)
{
	if (search.empty()) {
		return true;
	}
	if (index.empty()) {
		return false;
	}
	return stricmp(search.c_str(), index.c_str()) == 0;
}

// Joins the root's path, the root's own spelling of the type folder and the filename, using the
// first folder root that passes the tests below. Whether the file exists is not checked. With a
// null filename the result is the folder, ending in a slash.
bool cf_create_default_path_string(TQX_string& path, int pathtype, const char* filename, uint32_t location_flags,
                                   bool for_write)
{
	// Whoever asks where to write is about to change what a probe would find.
	if (for_write) {
		cf_forget_lookups();
	}
	if (filename != nullptr && is_absolute_path(filename)) {
		path = filename;
		return true;
	}

	// Pilot files live only in a base folder, never in a mod.
	if (pathtype == CF_TYPE_PLAYERS || pathtype == CF_TYPE_PLAYERS_SINGLE || pathtype == CF_TYPE_PLAYERS_MULTI ||
	    pathtype == CF_TYPE_PLAYERS_PRESETS) {
		location_flags = CF_LOCATION_ROOT_GAME | CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_ROOT;
	}

	const cf_root* root = nullptr;
	for (int i = 0; i < Num_roots; ++i) {
		const cf_root* candidate = cf_get_root(i);
		if (candidate == nullptr || candidate->roottype != CF_ROOTTYPE_PATH) {
			continue;
		}
		if (for_write && candidate->read_only) {
			continue;
		}
		if (location_flags != CF_LOCATION_ALL && !cf_check_location_flags(candidate->location_flags, location_flags)) {
			continue;
		}
		root = candidate;
		break;
	}

	if (root == nullptr) {
		// Without a matching root the bare filename is handed back, which the system resolves
		// against the working directory. That is refused when there is no name, and for a write
		// while a mod bootstrap is active.
		if (filename == nullptr || (for_write && mod_bootstrap_get() != nullptr)) {
			return false;
		}
		path = filename;
		return true;
	}

	Assertion(CF_TYPE_SPECIFIED(pathtype), "CF_TYPE_SPECIFIED(pathtype)");

	path = root->path;
	const TQX_string folder = cf_get_root_pathtype(root, pathtype);
	path += folder;
	if (!folder.empty() && (path.empty() || path.back() != '/')) {
		path += '/';
	}
	if (filename != nullptr) {
		path += filename;
	}
	return true;
}

int cf_create_default_path_string(char* path, uint path_max, int pathtype, const char* filename,
                                  uint32_t location_flags)
{
	TQX_string text;
	// size() leaves out the terminator, so a text exactly path_max long does not fit. The buffer
	// then gets an empty string and the result is 0.
	if (!cf_create_default_path_string(text, pathtype, filename, location_flags) || text.size() >= path_max) {
		if (path_max > 0) {
			path[0] = '\0';
		}
		return 0;
	}
	memcpy(path, text.c_str(), text.size() + 1);
	return 1;
}

CFileLocation cf_find_file_location(const char* filespec, int type, uint32_t location_flags)
{
	Assertion((filespec != nullptr) && (strlen(filespec) > 0), "(filespec != NULL) && (strlen(filespec) > 0)");
	CFileLocation res(false);
	if (filespec == nullptr || filespec[0] == '\0') {
		return res;
	}

	// A name given with a path type comes from data (a table, a mission, a script): it stays below
	// that type's folder. Only engine code looking up any type may name a free absolute path.
	const bool absolute = is_absolute_path(filespec);
	if ((absolute && CF_TYPE_SPECIFIED(type)) || (!absolute && !cf_is_confined_name(filespec))) {
		Warning(LOCATION, "Refusing the file name '%s': a data file name must stay inside its folder.", filespec);
		return res;
	}

	if (absolute) {
		if (probe_file(filespec, res)) {
			res.found = true;
			res.offset = 0;
			res.full_name = filespec;
			const char* slash = strrchr(filespec, '/');
			res.name_ext = slash + 1;
		}
		return res;
	}

	lookup_memo& m = memo();
	// Held through the whole search, because the shared key is used again to store the answer.
	// Misses are stored too, so a file created without a call to cf_forget_lookups can stay
	// unfound until the memo is next cleared.
	const std::lock_guard<std::mutex> guard(m.lock);
	m.check_index();
	key_head(m.key, type, location_flags);
	m.key.append(filespec);
	const auto known = m.plain.find(m.key);
	if (known != m.plain.end()) {
		return known->second;
	}
	res = find_file_location_uncached(filespec, type, location_flags);
	m.plain.emplace(m.key, res);
	return res;
}

namespace {

CFileLocation find_file_location_uncached(const char* filespec, int type, uint32_t location_flags)
{
	CFileLocation res(false);
	const bool single = CF_TYPE_SPECIFIED(type);
	const int first = single ? type : CF_TYPE_ROOT;
	const int last = single ? type : CF_MAX_PATH_TYPES - 1;

	// One path per type is probed, in the first root the flags accept; copies in later roots are
	// left to the index.
	for (int t = first; t <= last; ++t) {
		if (!single && !is_probed_type(t)) {
			continue;
		}
		TQX_string path;
		if (!cf_create_default_path_string(path, t, filespec, location_flags, false)) {
			continue;
		}
		if (probe_file(path, res)) {
			res.found = true;
			res.offset = 0;
			res.full_name = path;
			res.name_ext = filespec;
			return res;
		}
	}

	TQX_string search_sub_path, filename;
	split_sub_path(filespec, search_sub_path, filename);

	const TQX_vector<int>* named = cf_files_named(filename.c_str());
	if (named == nullptr) {
		return CFileLocation(false);
	}
	// The list is in index order, so the first record to pass comes from the foremost root that
	// has one.
	for (const int i : *named) {
		const cf_file* f = cf_get_file(i);
		if (type != CF_TYPE_ANY && type != f->pathtype_index) {
			continue;
		}
		if (location_flags != CF_LOCATION_ALL &&
		    !cf_check_location_flags(cf_get_root(f->root_index)->location_flags, location_flags)) {
			continue;
		}
		if (!sub_path_match(search_sub_path, f->sub_path)) {
			continue;
		}
		if (stricmp(filename.c_str(), f->name_ext.c_str()) != 0) {
			continue;
		}
		fill_from_record(res, f);
		return res;
	}

	return CFileLocation(false);
}

} // namespace

// ext_list holds at least two extensions in order of preference. A hit is built with the position
// of its extension in that list, and -1 stands for both a miss and a refused request.
CFileLocationExt cf_find_file_location_ext(const char* filename, const int ext_count, const char** ext_list, int type)
{
	Assertion((filename != nullptr) && (strlen(filename) < MAX_FILENAME_LEN),
	          "(filename != NULL) && (strlen(filename) < MAX_FILENAME_LEN)");
	Assertion((ext_list != nullptr) && (ext_count > 1), "(ext_list != NULL) && (ext_num > 1)");
	if (filename == nullptr || ext_list == nullptr || ext_count <= 1) {
		return CFileLocationExt(-1);
	}

	if (is_absolute_path(filename)) {
		Int3();
		return CFileLocationExt(-1);
	}
	if (!cf_is_confined_name(filename)) {
		Warning(LOCATION, "Refusing the file name '%s': a data file name must stay inside its folder.", filename);
		return CFileLocationExt(-1);
	}

	lookup_memo& m = memo();
	const std::lock_guard<std::mutex> guard(m.lock);
	m.check_index();
	// The extension count takes the place of the flags, and a zero byte ends each extension, so
	// the end of the list and the start of the filename stay unambiguous within the key.
	key_head(m.key, type, static_cast<uint32_t>(ext_count));
	for (int e = 0; e < ext_count; ++e) {
		m.key.append(ext_list[e]);
		m.key.push_back('\0');
	}
	m.key.append(filename);
	const auto known = m.ext.find(m.key);
	if (known != m.ext.end()) {
		return known->second;
	}
	CFileLocationExt res = find_file_location_ext_uncached(filename, ext_count, ext_list, type);
	m.ext.emplace(m.key, res);
	return res;
}

namespace {

CFileLocationExt find_file_location_ext_uncached(const char* filename, const int ext_count, const char** ext_list,
                                                 int type)
{
	const bool single = CF_TYPE_SPECIFIED(type);
	const int first = single ? type : CF_TYPE_ROOT;
	const int last = single ? type : CF_MAX_PATH_TYPES - 1;

	TQX_string search_sub_path, base;
	split_sub_path(filename, search_sub_path, base);
	const auto dot = base.rfind('.');
	// Cuts an extension of two or more characters: "foo.ani" has 7 - 3 = 4 left from the dot and
	// becomes "foo". In "v1.5" the rest is 4 - 2 = 2, so the name stays whole.
	if (dot != TQX_string::npos && base.size() - dot > 2) {
		base.erase(dot);
	}

	for (int t = first; t <= last; ++t) {
		if (!single && !is_probed_type(t)) {
			continue;
		}
		for (int e = 0; e < ext_count; ++e) {
			const TQX_string candidate = base + ext_list[e];
			TQX_string path;
			if (!cf_create_default_path_string(path, t, candidate.c_str(), CF_LOCATION_ALL, false)) {
				continue;
			}
			CFileLocationExt res(e);
			if (probe_file(path, res)) {
				res.offset = 0;
				res.full_name = path;
				res.name_ext = base + ext_list[e];
				return res;
			}
		}
	}

	// All extensions of a list are expected to share one length.
	const size_t wanted_len = base.size() + strlen(ext_list[0]);
	TQX_vector<const cf_file*> candidates;
	candidates.reserve(std::min<size_t>(static_cast<size_t>(ext_count) * 4, Num_files));
	int found_root = -1;
	int found_type = -1;

	// When neither the base nor the extensions can put a dot anywhere but at the extension, the
	// records that pass the test below are exactly those named base + one of the extensions: take
	// them from the name index, in index order, instead of walking every record.
	bool by_name = base.find('.') == TQX_string::npos;
	for (int e = 0; e < ext_count && by_name; ++e) {
		const char* ext = ext_list[e];
		by_name = ext[0] == '.' && strchr(ext + 1, '.') == nullptr && strlen(ext) == strlen(ext_list[0]);
	}
	TQX_vector<int> named;
	if (by_name) {
		for (int e = 0; e < ext_count; ++e) {
			if (const TQX_vector<int>* list = cf_files_named((base + ext_list[e]).c_str())) {
				named.insert(named.end(), list->begin(), list->end());
			}
		}
		// The lists were joined extension by extension, so sorting restores index order across
		// them. Duplicates arise when two extensions differ only in case and fold to the same
		// name.
		std::sort(named.begin(), named.end());
		named.erase(std::unique(named.begin(), named.end()), named.end());
	}
	const uint scan_count = by_name ? static_cast<uint>(named.size()) : Num_files;

	for (uint k = 0; k < scan_count; ++k) {
		const cf_file* f = cf_get_file(by_name ? named[k] : static_cast<int>(k));
		if (single && f->pathtype_index != type) {
			continue;
		}
		if (!sub_path_match(search_sub_path, f->sub_path)) {
			continue;
		}
		if (f->name_ext.size() != wanted_len || strnicmp(f->name_ext.c_str(), base.c_str(), base.size()) != 0) {
			continue;
		}
		bool has_ext = false;
		for (int e = 0; e < ext_count && !has_ext; ++e) {
			has_ext = strcasestr(f->name_ext.c_str(), ext_list[e]) != nullptr;
		}
		if (!has_ext) {
			continue;
		}
		// The first match fixes the root and type, and the first match from elsewhere ends the
		// scan. The root thus outranks the extension: with ".dds" preferred over ".png", a
		// "foo.png" in an earlier root beats a "foo.dds" in a later one. This depends on records
		// of one root and type lying together in the index.
		if (found_root < 0) {
			found_root = f->root_index;
			found_type = f->pathtype_index;
		} else if (f->root_index != found_root || f->pathtype_index != found_type) {
			break;
		}
		candidates.push_back(f);
	}

	// Within the chosen root and type the order of ext_list decides, whatever order the records
	// came in.
	for (int e = 0; e < ext_count; ++e) {
		const TQX_string wanted = base + ext_list[e];
		for (const cf_file* f : candidates) {
			if (stricmp(f->name_ext.c_str(), wanted.c_str()) == 0) {
				CFileLocationExt res(e);
				fill_from_record(res, f);
				return res;
			}
		}
	}
	return CFileLocationExt(-1);
}

} // namespace
