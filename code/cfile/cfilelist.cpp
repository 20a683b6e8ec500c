// Listings of the files of a path type: the default folder on disk first (files made since
// start-up), then the index in root order (every root and package); each name once.

#include <cstdlib>

#include "cfile/cfilesystem.h"

// Builds name lists for a path type, steered by two globals that apply to the next call. This hook
// drops a file when it returns zero. The listing functions split the filter, read the type's
// folder on disk, add names from the index that the list lacks, and then sort; disk results go in
// first, so they hide indexed records of the same name. The hook is null again once a listing
// returns, so it must be set before each one.
int (*Get_file_list_filter)(const char* filename) = nullptr;
// A folder name relative to the path type's folder, or null for none. While it is set the index
// pass is skipped, so the names come from that one folder on disk. A value that
// verify_file_list_child turns down is replaced by null.
const char* Get_file_list_child = nullptr;

namespace {

TQX_string strip_extension(const TQX_string& name)
{
	const auto dot = name.rfind('.');
	return dot == TQX_string::npos ? name : name.substr(0, dot);
}

// The wanted sub-path and the file pattern of a listing pattern.
struct split_pattern {
	TQX_string sub_path;
	// Set by a folder part of "*". sub_path is empty then, so this flag has to be tested too: an
	// empty sub_path alone means that names are listed without their folder.
	bool any_sub_path = false;
	TQX_string pattern;
};

split_pattern split_filter(const char* filter)
{
	split_pattern out;
	TQX_string text = filter ? filter : "";
	normalize_directory_separators(text);
	const auto slash = text.rfind('/');
	if (slash == TQX_string::npos) {
		out.pattern = text;
		return out;
	}
	out.sub_path = text.substr(0, slash);
	out.pattern = text.substr(slash + 1);
	if (out.sub_path == "*") {
		out.any_sub_path = true;
		out.sub_path.clear();
	} else {
		// Sub-paths in the index end in a slash and sub_path_match compares whole strings, so the
		// slash cut off above has to go back on.
		out.sub_path += '/';
	}
	return out;
}

// A plain pattern lists "jump/a.tbl" as "a"; a filter with a folder part lists it as "jump/a". The
// duplicate checks work on these listed names, so the plain form also merges equal names from
// different sub-folders of the index.
TQX_string list_name(const TQX_string& wanted_sub_path, bool any_sub_path, const TQX_string& sub_path,
                     const TQX_string& name)
{
	if (wanted_sub_path.empty() && !any_sub_path) {
		return strip_extension(name);
	}
	return sub_path + strip_extension(name);
}

// The hook is given the bare file name with its extension, not the shortened name that ends up in
// the list.
bool passes_filter(const TQX_string& name)
{
	return Get_file_list_filter == nullptr || Get_file_list_filter(name.c_str()) != 0;
}

// The folder pass reads the type's folder in the first root the filter accepts (and the child
// folder below it when one is set); false when no root is accepted.
bool listing_folder(TQX_string& folder, int type, uint32_t location_flags)
{
	if (!cf_create_default_path_string(folder, type, nullptr, location_flags, false)) {
		return false;
	}
	if (Get_file_list_child != nullptr) {
		folder += Get_file_list_child;
	}
	return true;
}

bool index_record_usable(const cf_file* f, int type, uint32_t location_flags)
{
	if (f->pathtype_index != type) {
		return false;
	}
	return location_flags == CF_LOCATION_ALL ||
	       cf_check_location_flags(cf_get_root(f->root_index)->location_flags, location_flags);
}

// Sorts by position through the two callables, so one routine serves vectors and raw arrays and
// can move an info entry along with its name. Ten items use the gaps 5, 2 and 1; the last round is
// a plain insertion sort, which settles the order. Equal items may change places.
template <typename Names, typename Swap>
void shell_sort(int n, const Names& greater, const Swap& swap)
{
	for (int gap = n / 2; gap > 0; gap /= 2) {
		for (int i = gap; i < n; ++i) {
			for (int j = i - gap; j >= 0; j -= gap) {
				if (!greater(j, j + gap)) {
					break;
				}
				swap(j, j + gap);
			}
		}
	}
}

// A missing info array makes a time sort impossible; it is then left unsorted.
file_list_info* allocate_temp_info(int max)
{
	return static_cast<file_list_info*>(calloc(static_cast<size_t>(max), sizeof(file_list_info)));
}

} // namespace

// Compares the text after the last '*' with the end of the name, ignoring case: for "*-wep.tbm"
// that text is "-wep.tbm". A spec without a star is judged from its last dot onwards, and one with
// neither star nor dot matches every name.
int cf_matches_spec(const char* filespec, const char* filename)
{
	const char* tail = strrchr(filespec, '*');
	if (tail != nullptr) {
		++tail;
	} else {
		tail = strrchr(filespec, '.');
		if (tail == nullptr) {
			return 1;
		}
	}
	const size_t name_len = strlen(filename);
	// The star counts as one character, so "*.tbm" needs a name of five or more. The test also
	// keeps name_len - tail_len from wrapping below zero, since the tail is no longer than the
	// spec.
	if (name_len < strlen(filespec)) {
		return 0;
	}
	const size_t tail_len = strlen(tail);
	return stricmp(filename + name_len - tail_len, tail) == 0 ? 1 : 0;
}

namespace {
void cut_copy(char (&buf)[MAX_PATH_LEN], const char* filename)
{
	strcpy_s(buf, filename);
	if (char* dot = strrchr(buf, '.')) {
		*dot = '\0';
	}
}
} // namespace

int cf_file_already_in_list(const TQX_vector<TQX_string>& list, const char* filename)
{
	char name[MAX_PATH_LEN];
	cut_copy(name, filename);
	for (const auto& entry : list) {
		if (stricmp(entry.c_str(), name) == 0) {
			return 1;
		}
	}
	return 0;
}

int cf_file_already_in_list(int num_files, char** list, const char* filename)
{
	char name[MAX_PATH_LEN];
	cut_copy(name, filename);
	for (int i = 0; i < num_files; ++i) {
		if (stricmp(list[i], name) == 0) {
			return 1;
		}
	}
	return 0;
}

int cf_file_already_in_list_preallocated(int num_files, char arr[][MAX_FILENAME_LEN], const char* filename)
{
	char name[MAX_PATH_LEN];
	cut_copy(name, filename);
	for (int i = 0; i < num_files; ++i) {
		if (stricmp(arr[i], name) == 0) {
			return 1;
		}
	}
	return 0;
}

// Accepts 1 to 32 characters with no leading slash and no colon, space or backslash, because the
// name is appended to a path as it stands. "a/b" passes and "../a" does not.
bool verify_file_list_child()
{
	if (Get_file_list_child == nullptr) {
		return false;
	}
	const size_t len = strlen(Get_file_list_child);
	if (len < 1 || len > 32 || Get_file_list_child[0] == '/') {
		return false;
	}
	if (strpbrk(Get_file_list_child, ": \\") != nullptr) {
		return false;
	}
	// The child names a folder below the path type's folder, never one above it.
	return cf_is_confined_name(Get_file_list_child);
}

// Name order ignores case, time order puts the newest first, and CF_SORT_REVERSE flips the present
// order without comparing. Info entries are swapped together with their names, so position i keeps
// describing the same file.
void cf_sort_filenames(TQX_vector<TQX_string>& list, int sort, TQX_vector<file_list_info>* info)
{
	const int n = static_cast<int>(list.size());
	// An info vector shorter than the list could not be swapped in step without leaving its
	// bounds, so it is left alone and a time sort returns without effect.
	const bool with_info = info != nullptr && info->size() >= list.size();
	const auto swap = [&](int a, int b) {
		std::swap(list[a], list[b]);
		if (with_info) {
			std::swap((*info)[a], (*info)[b]);
		}
	};

	if (sort == CF_SORT_NAME) {
		shell_sort(n, [&](int a, int b) { return stricmp(list[a].c_str(), list[b].c_str()) > 0; }, swap);
	} else if (sort == CF_SORT_TIME) {
		Assertion(info != nullptr, "info");
		if (!with_info) {
			return;
		}
		// An older item counts as the greater one and moves back, so the times 10, 30, 20 come out
		// as 30, 20, 10.
		shell_sort(n, [&](int a, int b) { return (*info)[a].write_time < (*info)[b].write_time; }, swap);
	} else if (sort == CF_SORT_REVERSE) {
		for (int i = 0, j = n - 1; i < j; ++i, --j) {
			swap(i, j);
		}
	} else {
		nprintf(("Error", "Unknown sorting method %d passed to cf_sort_filenames()\n", sort));
	}
}

void cf_sort_filenames(int n, char** list, int sort, file_list_info* info)
{
	const auto swap = [&](int a, int b) {
		std::swap(list[a], list[b]);
		if (info != nullptr) {
			std::swap(info[a], info[b]);
		}
	};

	if (sort == CF_SORT_NAME) {
		shell_sort(n, [&](int a, int b) { return stricmp(list[a], list[b]) > 0; }, swap);
	} else if (sort == CF_SORT_TIME) {
		Assertion(info != nullptr, "info");
		if (info == nullptr) {
			return;
		}
		shell_sort(n, [&](int a, int b) { return info[a].write_time < info[b].write_time; }, swap);
	} else if (sort == CF_SORT_REVERSE) {
		for (int i = 0, j = n - 1; i < j; ++i, --j) {
			swap(i, j);
		}
	} else {
		nprintf(("Error", "Unknown sorting method %d passed to cf_sort_filenames()\n", sort));
	}
}

// New names are appended, and the result is the size of the whole list, including what the caller
// already had. info gains one entry per added name, so it lines up with the list only if both
// matched on entry.
int cf_get_file_list(TQX_vector<TQX_string>& list, int pathtype, const char* filter, int sort,
                     TQX_vector<file_list_info>* info, uint32_t location_flags)
{
	TQX_vector<file_list_info> temp_info;
	if (info == nullptr && sort == CF_SORT_TIME) {
		info = &temp_info;
	}
	const auto add = [&](const TQX_string& name, time_t time, size_t size) {
		list.push_back(name);
		if (info != nullptr) {
			file_list_info item;
			item.write_time = time;
			item.size = size;
			info->push_back(item);
		}
	};

	if (filter != nullptr && filter[0] == '/') {
		Assertion(Get_file_list_filter == nullptr, "File list filter not supported with absolute paths!");
		const TQX_string text = filter;
		const auto slash = text.rfind('/');
		const TQX_string folder = slash == 0 ? "/" : text.substr(0, slash);
		const TQX_string pattern = text.substr(slash + 1);

		TQX_vector<_file_list_t> files;
		cf_get_list_of_files(folder, files, pattern.c_str(), false);
		for (const auto& file : files) {
			add(strip_extension(file.name), file.m_time, file.size);
		}
		if (sort != CF_SORT_NONE) {
			cf_sort_filenames(list, sort, info);
		}
		Get_file_list_filter = nullptr;
		return static_cast<int>(list.size());
	}

	const bool appending = !list.empty();
	if (appending && sort != CF_SORT_NONE) {
		// Sorting would reorder what the caller already holds.
		Int3();
		sort = CF_SORT_NONE;
	}

	if (Get_file_list_child != nullptr && !verify_file_list_child()) {
		Get_file_list_child = nullptr;
	}

	const split_pattern filter_parts = split_filter(filter);

	TQX_string folder;
	if (listing_folder(folder, pathtype, location_flags)) {
		TQX_vector<_file_list_t> files;
		cf_get_list_of_files(folder, files, filter_parts.pattern.c_str(), false);
		for (const auto& file : files) {
			// The folder pass does not recurse and its sub_path stays empty, so a filter that
			// names a sub-folder gets nothing here and is served by the index pass.
			if (!filter_parts.any_sub_path && !sub_path_match(filter_parts.sub_path, file.sub_path)) {
				continue;
			}
			const TQX_string name = list_name(filter_parts.sub_path, filter_parts.any_sub_path, file.sub_path, file.name);
			if (appending && cf_file_already_in_list(list, name.c_str())) {
				continue;
			}
			if (!passes_filter(file.name)) {
				continue;
			}
			add(name, file.m_time, file.size);
		}
	}

	// Single and multi pilot files are not in the index, and a child folder restricts the listing
	// to the disk, so the index has nothing to add in these cases.
	if (pathtype != CF_TYPE_PLAYERS_SINGLE && pathtype != CF_TYPE_PLAYERS_MULTI && Get_file_list_child == nullptr) {
		for (uint i = 0; i < Num_files; ++i) {
			const cf_file* f = cf_get_file(static_cast<int>(i));
			if (!index_record_usable(f, pathtype, location_flags)) {
				continue;
			}
			if (!filter_parts.any_sub_path && !sub_path_match(filter_parts.sub_path, f->sub_path)) {
				continue;
			}
			if (!cf_matches_spec(filter_parts.pattern.c_str(), f->name_ext.c_str())) {
				continue;
			}
			const TQX_string name = list_name(filter_parts.sub_path, filter_parts.any_sub_path, f->sub_path, f->name_ext);
			// Records come in root order, so the first one with a given name is kept and the same
			// name from later roots is dropped.
			if (cf_file_already_in_list(list, name.c_str())) {
				continue;
			}
			if (!passes_filter(f->name_ext)) {
				continue;
			}
			add(name, f->write_time, static_cast<size_t>(f->size));
		}
	}

	if (sort != CF_SORT_NONE) {
		cf_sort_filenames(list, sort, info);
	}

	Get_file_list_filter = nullptr;
	Get_file_list_child = nullptr;
	return static_cast<int>(list.size());
}

// Names are duplicated with vm_strdup and belong to the caller. list, and info when given, need
// room for max entries; the result is the number filled. Collection stops when the array is full
// and sorting comes afterwards, so the sort orders the names that fitted rather than choosing the
// best of the whole set.
int cf_get_file_list(int max, char** list, int pathtype, const char* filter, int sort, file_list_info* info,
                     uint32_t location_flags)
{
	if (max < 1) {
		Get_file_list_filter = nullptr;
		return 0;
	}
	Assertion(list != nullptr, "list");
	if (list == nullptr) {
		Get_file_list_filter = nullptr;
		return 0;
	}

	file_list_info* temp_info = nullptr;
	if (info == nullptr && sort == CF_SORT_TIME) {
		temp_info = allocate_temp_info(max);
		info = temp_info;
	}

	if (Get_file_list_child != nullptr && !verify_file_list_child()) {
		Get_file_list_child = nullptr;
	}
	const split_pattern filter_parts = split_filter(filter);

	int num_files = 0;
	TQX_string folder;
	if (listing_folder(folder, pathtype, location_flags)) {
		TQX_vector<_file_list_t> files;
		cf_get_list_of_files(folder, files, filter_parts.pattern.c_str(), false);
		for (const auto& file : files) {
			if (num_files >= max) {
				break;
			}
			if (!filter_parts.any_sub_path && !sub_path_match(filter_parts.sub_path, file.sub_path)) {
				continue;
			}
			if (!passes_filter(file.name)) {
				continue;
			}
			const TQX_string name = list_name(filter_parts.sub_path, filter_parts.any_sub_path, file.sub_path, file.name);
			list[num_files] = vm_strdup(name.c_str());
			if (info != nullptr) {
				info[num_files].write_time = file.m_time;
			}
			++num_files;
		}
	}

	if (pathtype != CF_TYPE_PLAYERS_SINGLE && pathtype != CF_TYPE_PLAYERS_MULTI && Get_file_list_child == nullptr) {
		for (uint i = 0; i < Num_files && num_files < max; ++i) {
			const cf_file* f = cf_get_file(static_cast<int>(i));
			if (!index_record_usable(f, pathtype, location_flags)) {
				continue;
			}
			if (!filter_parts.any_sub_path && !sub_path_match(filter_parts.sub_path, f->sub_path)) {
				continue;
			}
			if (!cf_matches_spec(filter_parts.pattern.c_str(), f->name_ext.c_str())) {
				continue;
			}
			const TQX_string name = list_name(filter_parts.sub_path, filter_parts.any_sub_path, f->sub_path, f->name_ext);
			if (cf_file_already_in_list(num_files, list, name.c_str())) {
				continue;
			}
			if (!passes_filter(f->name_ext)) {
				continue;
			}
			list[num_files] = vm_strdup(name.c_str());
			if (info != nullptr) {
				info[num_files].write_time = f->write_time;
			}
			++num_files;
		}
	}

	if (sort != CF_SORT_NONE && (sort != CF_SORT_TIME || info != nullptr)) {
		cf_sort_filenames(num_files, list, sort, info);
	}

	free(temp_info);
	Get_file_list_filter = nullptr;
	return num_files;
}

// Names are copied into the rows of arr, and list, when given, is filled with pointers to those
// rows. Sorting swaps the pointers alone, so the sorted order is seen through list while arr keeps
// the order of discovery. info is swapped with list and therefore lines up with list, not with
// arr.
int cf_get_file_list_preallocated(int max, char arr[][MAX_FILENAME_LEN], char** list, int pathtype,
                                  const char* filter, int sort, file_list_info* info, uint32_t location_flags)
{
	if (max < 1) {
		Get_file_list_filter = nullptr;
		return 0;
	}

	if (list != nullptr) {
		for (int i = 0; i < max; ++i) {
			list[i] = arr[i];
		}
	} else {
		sort = CF_SORT_NONE;
	}

	file_list_info* temp_info = nullptr;
	if (info == nullptr && sort == CF_SORT_TIME) {
		temp_info = allocate_temp_info(max);
		info = temp_info;
	}

	if (Get_file_list_child != nullptr && !verify_file_list_child()) {
		Get_file_list_child = nullptr;
	}

	TQX_string pattern = filter ? filter : "";
	normalize_directory_separators(pattern);
	const auto slash = pattern.rfind('/');
	if (slash != TQX_string::npos) {
		pattern.erase(0, slash + 1);
		Warning(LOCATION, "Subdirectory searches aren't available for cf_get_file_list_preallocated()!");
	}

	int num_files = 0;
	TQX_string folder;
	if (listing_folder(folder, pathtype, location_flags)) {
		TQX_vector<_file_list_t> files;
		cf_get_list_of_files(folder, files, pattern.c_str(), false);
		for (const auto& file : files) {
			if (num_files >= max) {
				break;
			}
			if (file.name.size() >= MAX_FILENAME_LEN) {
				continue;
			}
			if (!passes_filter(file.name)) {
				continue;
			}
			strcpy_s(arr[num_files], strip_extension(file.name).c_str());
			if (info != nullptr) {
				info[num_files].write_time = file.m_time;
			}
			++num_files;
		}
	}

	if (pathtype != CF_TYPE_PLAYERS_SINGLE && pathtype != CF_TYPE_PLAYERS_MULTI && Get_file_list_child == nullptr) {
		for (uint i = 0; i < Num_files; ++i) {
			const cf_file* f = cf_get_file(static_cast<int>(i));
			if (!index_record_usable(f, pathtype, location_flags)) {
				continue;
			}
			if (num_files >= max) {
				break;
			}
			if (!cf_matches_spec(pattern.c_str(), f->name_ext.c_str())) {
				continue;
			}
			if (cf_file_already_in_list_preallocated(num_files, arr, f->name_ext.c_str())) {
				continue;
			}
			if (!passes_filter(f->name_ext)) {
				continue;
			}
			// The name is cut to the row size before its extension comes off, so the copy below
			// fits the row however long the indexed name is.
			TQX_string name = f->name_ext.substr(0, MAX_FILENAME_LEN - 1);
			if (const auto dot = name.rfind('.'); dot != TQX_string::npos) {
				name.erase(dot);
			}
			strcpy_s(arr[num_files], name.c_str());
			if (info != nullptr) {
				info[num_files].write_time = f->write_time;
			}
			++num_files;
		}
	}

	if (sort != CF_SORT_NONE && (sort != CF_SORT_TIME || info != nullptr)) {
		Assertion(list != nullptr, "list");
		cf_sort_filenames(num_files, list, sort, info);
	}

	free(temp_info);
	Get_file_list_filter = nullptr;
	return num_files;
}
