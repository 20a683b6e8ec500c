/*
 * Turns package archives into searchable roots and index records. cf_build_pack_list gathers the
 * packages below a folder root, sorts them and creates one root for each, and cf_search_root_pack
 * then needs the index of such a root. It has cf_read_pack_walk check the raw directory into
 * steps, replays those steps through a PackFolder to learn each file's path type and sub-path, and
 * hands batches to cf_add_pack_files, which creates the records. A record keeps the data's offset
 * and size, not the data itself. Damage costs only the entries it affects or those after it, and
 * is reported once indexing is done.
 */
#include "cfile/cfilearchive.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "osapi/osapi.h"

namespace {

constexpr int Header_bytes = 16;
constexpr int Entry_bytes = 44;
constexpr long Min_pack_bytes = 28;

// Assembling the value byte by byte makes it independent of host byte order and alignment. A set
// top bit gives a negative number, so callers must check the sign.
int32_t le32(const ubyte* p)
{
	return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
	                            (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// A name of one folder or file: never a path of its own, so it cannot lead out of its folder.
bool is_plain_component(const char* name)
{
	return *name != '\0' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 && strpbrk(name, "/\\:") == nullptr;
}

// "a/b" becomes "a", and "a" or an empty path becomes empty, so surplus ".." entries do no harm.
void leave_folder(TQX_string& folder)
{
	const auto slash = folder.rfind('/');
	folder.erase(slash == TQX_string::npos ? 0 : slash);
}

// Keeps the text of the first problem only but counts them all.
void note_problem(TQX_string& problem, int& count, const TQX_string& text)
{
	if (count++ == 0) {
		problem = text;
	}
}

// Gives the part of the folder below the type's own folder, with a trailing slash: were the type's
// path "data/x", "data/x/a/b" would give "a/b/". The root and data types get no sub-path.
TQX_string pack_sub_path(int type, const TQX_string& folder)
{
	if (type <= CF_TYPE_DATA) {
		return {};
	}
	const size_t base = strlen(Pathtypes[type].path);
	if (folder.size() <= base) {
		return {};
	}
	return folder.substr(base + 1) + "/";
}

// The current folder of a package walk, kept so that each step costs time in proportion to its
// own name, not to the depth of the tree.
struct PackFolder {
	TQX_string path;
	TQX_vector<size_t> ends; // where each component of path ends

	// Entering "data" and then "maps" gives the path "data/maps" with ends 4 and 9; leaving once
	// drops the 9 and cuts the path back to 4 characters.
	void enter(const TQX_string& name)
	{
		if (!path.empty()) {
			path += '/';
		}
		path += name;
		ends.push_back(path.size());
	}

	void leave()
	{
		if (ends.empty()) {
			return;
		}
		ends.pop_back();
		path.erase(ends.empty() ? 0 : ends.back());
	}

	// A path type's folder has only a few components, so the type of a deeper folder is that of
	// its first few: one more than the deepest type folder keeps the whole-name match exact.
	int path_type() const
	{
		// Worked out once, on the first call. If the deepest type folder had two components this
		// would be 3, and "data/maps/a/b" would be looked up as "data/maps/a".
		static const size_t significant = [] {
			size_t deepest = 0;
			for (int i = CF_TYPE_ROOT; i < CF_MAX_PATH_TYPES; ++i) {
				const char* p = Pathtypes[i].path;
				if (p != nullptr && *p != '\0') {
					deepest = std::max<size_t>(deepest, 1 + static_cast<size_t>(std::count(p, p + strlen(p), '/')));
				}
			}
			return deepest + 1;
		}();
		if (ends.size() <= significant) {
			return cfile_get_path_type(path);
		}
		return cfile_get_path_type(path.substr(0, ends[significant - 1]));
	}
};

} // namespace

// Orders by path type first, then by path without regard to case, so the order does not depend on
// how the folder listing returned the files.
bool cf_packfile_sort_func(const cf_root_sort& a, const cf_root_sort& b)
{
	if (a.cf_type != b.cf_type) {
		return a.cf_type < b.cf_type;
	}
	return stricmp(a.path.c_str(), b.path.c_str()) < 0;
}

void cf_build_pack_list(cf_root* folder_root)
{
	// Copy what is needed first: creating roots must not depend on the folder root's record.
	const TQX_string root_path = folder_root->path;
	const uint32_t flags = folder_root->location_flags;

	TQX_vector<cf_root_sort> packs;
	for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
		TQX_string folder = root_path;
		if (Pathtypes[type].path != nullptr && *Pathtypes[type].path != '\0') {
			if (!folder.empty() && folder.back() != '/') {
				folder += '/';
			}
			folder += cf_get_root_pathtype(folder_root, type);
		}
		// The slash must be there because file names are appended directly to this string below.
		if (folder.empty() || folder.back() != '/') {
			folder += '/';
		}
		TQX_vector<_file_list_t> files;
		cf_get_list_of_files(folder, files, "*.[qQ][pP][cC]");
		cf_get_list_of_files(folder, files, "*.[qQ][pP]");
		for (const auto& file : files) {
			cf_root_sort entry;
			entry.path = folder + file.name;
			entry.cf_type = type;
			packs.push_back(entry);
		}
	}
	std::sort(packs.begin(), packs.end(), cf_packfile_sort_func);

	for (const auto& pack : packs) {
		cf_root* root = cf_create_root();
		root->path = pack.path;
		root->roottype = CF_ROOTTYPE_PACK;
		root->location_flags = flags;
		uint chksum = 0;
		// The quick form sums at most the last 2 MiB less 32 bytes. The value is only logged; the
		// root stays even if the sum fails and remains 0.
		cf_chksum_pack(pack.path, &chksum, false);
		mprintf(("Found root pack '%s' with a checksum of 0x%08x\n", pack.path.c_str(), chksum));
	}
}

// Appends to `steps` without emptying it. A true result can still come with a problem text, and
// the steps gathered up to then remain usable.
bool cf_read_pack_walk(FILE* fp, const char* pack_path, TQX_vector<qp_walk_step>& steps, TQX_string& problem)
{
	problem.clear();
	fseek(fp, 0, SEEK_END);
	const long pack_length = ftell(fp);
	fseek(fp, 0, SEEK_SET);
	// A failed ftell gives -1 and is turned away here too.
	if (pack_length < Min_pack_bytes) {
		mprintf(("Skipping QP file ('%s') of invalid size...\n", pack_path));
		return false;
	}
	ubyte header[Header_bytes];
	if (fread(header, 1, Header_bytes, fp) != Header_bytes) {
		mprintf(("Skipping QP file ('%s') because the header could not be read...\n", pack_path));
		return false;
	}
	const int32_t index_offset = le32(header + 8);
	const int32_t num_files = le32(header + 12);

	int problems = 0;
	// Computed in 64 bits, since a large entry count times 44 can overflow 32. Two entries at
	// offset 1000 need 1088 bytes. The walk still goes on and takes whatever entries can be read.
	if (num_files < 0 || index_offset < Header_bytes ||
	    static_cast<long long>(index_offset) + static_cast<long long>(num_files) * Entry_bytes > pack_length) {
		note_problem(problem, problems, "the directory runs past the end of the file");
	}
	// Returns true so that the caller goes on to report the noted problem; on false it stops
	// before doing so.
	if (index_offset < 0 || fseek(fp, index_offset, SEEK_SET) != 0) {
		return true;
	}

	TQX_string folder;
	for (int32_t i = 0; i < num_files; ++i) {
		ubyte raw[Entry_bytes];
		if (fread(raw, 1, Entry_bytes, fp) != Entry_bytes) {
			mprintf(("Failed to read file entry (currently in directory %s)!\n", folder.c_str()));
			break;
		}
		qp_walk_step step;
		step.offset = le32(raw);
		step.size = le32(raw + 4);
		char name[32];
		memcpy(name, raw + 8, sizeof(name));
		// A name that fills all 32 bytes loses its last one, so at most 31 characters count.
		name[sizeof(name) - 1] = '\0';
		step.write_time = static_cast<time_t>(le32(raw + 40));

		// Size alone tells folders from files, so an empty file cannot be expressed in a package.
		if (step.size == 0) {
			if (stricmp(name, "..") == 0) {
				leave_folder(folder);
				step.name = "..";
			} else if (is_plain_component(name)) {
				if (!folder.empty()) {
					folder += '/';
				}
				folder += name;
				step.name = name;
			} else {
				// The walk cannot go on in step with the tree: keep what lies before.
				note_problem(problem, problems, TQX_string("a folder entry named '") + name + "'");
				break;
			}
			steps.push_back(step);
			continue;
		}

		// A bad file name is merely skipped, because a file entry does not move the current
		// folder.
		if (!is_plain_component(name)) {
			note_problem(problem, problems, TQX_string("a file entry named '") + name + "'");
			continue;
		}
		// The sum is taken in 64 bits so it cannot wrap: offset 100 with size 50 is refused in a
		// file of 120 bytes.
		if (step.size < 0 || step.offset < Header_bytes ||
		    static_cast<long long>(step.offset) + step.size > pack_length) {
			note_problem(problem, problems, TQX_string("the entry '") + name + "' lies outside the file");
			continue;
		}
		step.is_file = true;
		step.name = name;
		steps.push_back(step);
	}
	if (problems > 1) {
		problem += " (and " + std::to_string(problems - 1) + " more)";
	}
	return true;
}

// Files that come before the first folder step are passed over, as the type starts out invalid.
void cf_search_root_pack(int root_index)
{
	cf_root* root = cf_get_root(root_index);
	Assertion(root != NULL, "root != NULL");
	if (root == nullptr) {
		return;
	}
	const TQX_string pack_path = root->path;
	FILE* fp = fopen(pack_path.c_str(), "rb");
	if (fp == nullptr) {
		return;
	}
	TQX_vector<qp_walk_step> steps;
	TQX_string problem;
	const bool usable = cf_read_pack_walk(fp, pack_path.c_str(), steps, problem);
	fclose(fp);
	if (!usable) {
		return;
	}

	mprintf(("Searching root pack '%s' ... ", pack_path.c_str()));
	TQX_vector<_file_list_t> batch;
	batch.reserve(256);
	PackFolder folder;
	int type = CF_TYPE_INVALID;
	TQX_string sub_path;
	bool sub_path_stale = false;
	int made = 0;
	for (const auto& step : steps) {
		if (!step.is_file) {
			if (step.name == "..") {
				folder.leave();
			} else {
				folder.enter(step.name);
			}
			const int folder_type = folder.path_type();
			// A batch holds files of a single path type but may span several of its sub-folders.
			// It must be flushed before `type` changes.
			if (folder_type != type) {
				made += cf_add_pack_files(root_index, batch);
				batch.clear();
			}
			type = folder_type;
			// Only files need it; building it for every folder step would be quadratic in depth.
			sub_path_stale = true;
			continue;
		}
		if (type == CF_TYPE_INVALID) {
			continue;
		}
		// Only the last extension counts, and a name without a dot is not indexed.
		const char* dot = strrchr(step.name.c_str(), '.');
		if (dot == nullptr || !is_ext_in_list(Pathtypes[type].extensions, dot)) {
			continue;
		}
		if (sub_path_stale) {
			sub_path = pack_sub_path(type, folder.path);
			sub_path_stale = false;
		}
		_file_list_t item;
		item.name = step.name;
		item.m_time = step.write_time;
		item.size = static_cast<size_t>(step.size);
		item.sub_path = sub_path;
		item.pathtype = type;
		item.offset = step.offset;
		batch.push_back(item);
	}
	// No folder step follows the last files, so their batch is flushed here.
	made += cf_add_pack_files(root_index, batch);
	mprintf(("%i files\n", made));

	// Reported last, after everything sound has been indexed: continuing keeps those entries.
	if (!problem.empty()) {
		Warning(LOCATION, "Package archive %s is damaged and was read only in part: %s.", pack_path.c_str(),
		        problem.c_str());
	}
}

// Sorts the batch in place and leaves it filled; the caller must clear it before reuse or its
// files would be added twice. Each file is checked for shadows before its own record is created.
int cf_add_pack_files(int root_index, TQX_vector<_file_list_t>& batch)
{
	if (batch.empty()) {
		return 0;
	}
	std::sort(batch.begin(), batch.end(), sort_file_list);
	for (const auto& item : batch) {
		check_file_shadows(root_index, item.pathtype, item.name, item.sub_path, nullptr);
		cf_file* file = cf_create_file();
		file->name_ext = item.name;
		file->root_index = root_index;
		file->pathtype_index = item.pathtype;
		file->write_time = item.m_time;
		file->size = static_cast<int>(item.size);
		file->pack_offset = item.offset;
		file->sub_path = item.sub_path;
	}
	return static_cast<int>(batch.size());
}

// Writes a report covering package roots only, so the roots must already exist.
void cfile_spew_pack_file_crcs()
{
	const TQX_string report = os_get_config_path("qp_crcs.txt");
	FILE* out = fopen(report.c_str(), "wt");
	if (out == nullptr) {
		Int3();
		return;
	}
	char when[45];
	const time_t now = time(nullptr);
	strftime(when, sizeof(when), "%a %b %d %H:%M:%S %Y", localtime(&now));
	const TQX_string rule(79, '-');
	fprintf(out, "Pack file CRC log (%s) ... \n", when);
	fprintf(out, "%s\n", rule.c_str());
	for (int i = 0; i < Num_roots; ++i) {
		const cf_root* root = cf_get_root(i);
		if (root == nullptr || root->roottype != CF_ROOTTYPE_PACK) {
			continue;
		}
		uint chksum = 0;
		// Sums the whole file, unlike the quick sum logged when the root was created, so the two
		// values are not comparable. An unreadable package is listed with 0.
		cf_chksum_pack(root->path, &chksum, true);
		fprintf(out, "  %s  --  0x%x\n", root->path.c_str(), chksum);
	}
	fprintf(out, "%s\n", rule.c_str());
	fclose(out);
}
