// Path types, the root list and the file index. Roots are searched once at start-up; the index
// order is the root order, so the first root that holds a file serves it.

#include "cfile/cfile_forget.h"
#include "cfile/cfilesystem.h"

#include <cctype>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utf8.h>

#include "cfile/cfilearchive.h"
#include "cfile/mod_bootstrap.h"
#include "cmdline/cmdline.h"
#include "def_files/def_files.h"
#include "osapi/osapi.h"
#include "windows_stub/stubs.h"

// clang-format off
const cf_pathtype Pathtypes[CF_MAX_PATH_TYPES] = {
	{ CF_TYPE_INVALID,                 nullptr,                        nullptr,                                                                CF_TYPE_INVALID },
	{ CF_TYPE_ROOT,                    "",                             ".mve .ogg",                                                           CF_TYPE_ROOT },
	{ CF_TYPE_DATA,                    "data",                         ".cfg .txt",                                                           CF_TYPE_ROOT },
	{ CF_TYPE_MAPS,                    "data/maps",                    ".pcx .ani .eff .tga .jpg .png .dds .ktx",                             CF_TYPE_DATA },
	{ CF_TYPE_TEXT,                    "data/text",                    ".txt .net",                                                           CF_TYPE_DATA },
	{ CF_TYPE_MODELS,                  "data/models",                  ".qmf",                                                                CF_TYPE_DATA },
	{ CF_TYPE_TABLES,                  "data/tables",                  ".tbl .tbm .lua",                                                      CF_TYPE_DATA },
	{ CF_TYPE_SOUNDS,                  "data/sounds",                  ".wav .ogg",                                                           CF_TYPE_DATA },
	{ CF_TYPE_VOICE,                   "data/voice",                   "",                                                                    CF_TYPE_DATA },
	{ CF_TYPE_VOICE_BRIEFING,          "data/voice/briefing",          ".wav .ogg",                                                           CF_TYPE_VOICE },
	{ CF_TYPE_VOICE_COMMAND_BRIEFINGS, "data/voice/command_briefings", ".wav .ogg",                                                           CF_TYPE_VOICE },
	{ CF_TYPE_VOICE_DEBRIEFING,        "data/voice/debriefing",        ".wav .ogg",                                                           CF_TYPE_VOICE },
	{ CF_TYPE_VOICE_PERSONAS,          "data/voice/personas",          ".wav .ogg",                                                           CF_TYPE_VOICE },
	{ CF_TYPE_VOICE_SPECIAL,           "data/voice/special",           ".wav .ogg",                                                           CF_TYPE_VOICE },
	{ CF_TYPE_VOICE_TRAINING,          "data/voice/training",          ".wav .ogg",                                                           CF_TYPE_VOICE },
	{ CF_TYPE_MUSIC,                   "data/music",                   ".wav .ogg",                                                           CF_TYPE_DATA },
	{ CF_TYPE_MOVIES,                  "data/movies",                  ".mve .msb .ogg .mp4 .srt .webm .png",                                 CF_TYPE_DATA },
	{ CF_TYPE_INTERFACE,               "data/interface",               ".pcx .ani .dds .tga .eff .png .jpg .rml .rcss .ktx",                  CF_TYPE_DATA },
	{ CF_TYPE_FONTS,                   "data/fonts",                   ".qf .ttf .otf",                                                       CF_TYPE_DATA },
	{ CF_TYPE_EFFECTS,                 "data/effects",                 ".ani .eff .pcx .neb .tga .jpg .png .dds .ktx .sdr .vert .frag .glsl", CF_TYPE_DATA },
	{ CF_TYPE_HUD,                     "data/hud",                     ".pcx .ani .eff .tga .jpg .png .dds .ktx",                             CF_TYPE_DATA },
	{ CF_TYPE_PLAYERS,                 "data/players",                 ".hcf",                                                                CF_TYPE_DATA },
	{ CF_TYPE_PLAYERS_IMAGES,          "data/players/images",          ".pcx .png .dds .ktx",                                                 CF_TYPE_PLAYERS },
	{ CF_TYPE_PLAYERS_SQUADS,          "data/players/squads",          ".pcx .png .dds .ktx",                                                 CF_TYPE_PLAYERS },
	{ CF_TYPE_PLAYERS_SINGLE,          "data/players/single",          ".pl2 .cs2 .plr .csg .css .json",                                      CF_TYPE_PLAYERS },
	{ CF_TYPE_PLAYERS_MULTI,           "data/players/multi",           ".plr .json",                                                          CF_TYPE_PLAYERS },
	{ CF_TYPE_PLAYERS_PRESETS,         "data/players/presets",         ".json",                                                               CF_TYPE_PLAYERS },
	{ CF_TYPE_CACHE,                   "data/cache",                   ".clr .tmp .bx",                                                       CF_TYPE_DATA },
	{ CF_TYPE_MULTIDATA,               "data/multidata",               ".pcx .png .jpg .dds .vt2 .txt .ktx",                                  CF_TYPE_DATA },
	{ CF_TYPE_MISSIONS,                "data/missions",                ".vt2 .vc2 .ntl .ssv",                                                 CF_TYPE_DATA },
	{ CF_TYPE_CONFIG,                  "data/config",                  ".cfg .tbl .tbm .xml .csv",                                            CF_TYPE_DATA },
	{ CF_TYPE_DEMOS,                   "data/demos",                   ".vtd",                                                                CF_TYPE_DATA },
	{ CF_TYPE_CBANIMS,                 "data/cbanims",                 ".pcx .ani .eff .tga .jpg .png .dds .ktx",                             CF_TYPE_DATA },
	{ CF_TYPE_INTELANIMS,              "data/intelanims",              ".pcx .ani .eff .tga .jpg .png .dds .ktx",                             CF_TYPE_DATA },
	{ CF_TYPE_SCRIPTS,                 "data/scripts",                 ".lua .lc .fnl",                                                       CF_TYPE_DATA },
	{ CF_TYPE_FICTION,                 "data/fiction",                 ".txt",                                                                CF_TYPE_DATA },
	{ CF_TYPE_QUIMDOCS,                "data/quimdocs",                ".html .css .png .jpg",                                                CF_TYPE_DATA },
};
// clang-format on

namespace {

// Block sizes split an index into a block and a slot: root 35 is block 1, slot 3, and file 1300 is
// block 2, slot 276. cf_create_root and cf_get_root, and likewise the two file functions, must
// divide by the same constant.
constexpr int CF_NUM_ROOTS_PER_BLOCK = 32;
constexpr int CF_NUM_FILES_PER_BLOCK = 512;

struct cf_root_block {
	cf_root roots[CF_NUM_ROOTS_PER_BLOCK];
};

struct cf_file_block {
	cf_file files[CF_NUM_FILES_PER_BLOCK];
};

// Blocks never move once allocated, so root and file pointers stay valid until the index is freed.
TQX_vector<std::unique_ptr<cf_root_block>> Root_blocks;
TQX_vector<std::unique_ptr<cf_file_block>> File_blocks;

// Names of shadowed tables and missions, gathered by check_file_shadows while the index is built.
// cf_build_file_list reports and empties the list at its end.
TQX_vector<TQX_string> critical_shadowed;

// Shadow candidates by (type, exact name), filled lazily from the records made so far, so the
// check stays linear in the number of files instead of rescanning the whole index per file.
TQX_unordered_map<TQX_string, TQX_vector<int>> Shadow_candidates;
// The first record not yet entered in Shadow_candidates. It has to be reset whenever that map is
// cleared, or the records before it would be missing from the shadow check.
uint Shadow_indexed_upto = 0;

// Records by name folded as the lookups compare it, each list in index order, so a lookup by name
// visits only the records of that name and still meets them in the order of the roots. Extended
// lazily, since a record's name is filled in after it is created.
TQX_unordered_map<TQX_string, TQX_vector<int>> Name_index;
// The same kind of mark for Name_index: records below it are entered, and cf_files_named adds the
// rest on its next call.
uint Name_indexed_upto = 0;

// Used both to enter a record and to look one up, so the two sides agree. It folds byte by byte,
// which is enough for a comparison that ignores ASCII case.
TQX_string folded_name(const char* name)
{
	TQX_string key(name);
	for (char& c : key) {
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	}
	return key;
}

// An empty path turns into "/", the top of the file system. Code with an optional relative part,
// such as the parent in cf_init_root_pathtypes, therefore tests for empty before calling this.
void add_trailing_slash(TQX_string& path)
{
	if (path.empty() || path.back() != '/') {
		path += '/';
	}
}

bool is_directory(const TQX_string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The type is written as digits, so the first '|' ends it and two different pairs cannot share a
// key. The name is not folded; the shadow check is case-sensitive.
TQX_string shadow_key(int type, const TQX_string& name)
{
	return std::to_string(type) + '|' + name;
}

// Every folder root is completed the same way; package roots follow directly after it.
void cf_complete_folder_root(cf_root* root)
{
	// The path must be set before this call, because cf_init_root_pathtypes opens folders below
	// it. The root pointer stays good while further roots are created, since blocks do not move.
	add_trailing_slash(root->path);
	root->roottype = CF_ROOTTYPE_PATH;
	cf_init_root_pathtypes(root);
	cf_build_pack_list(root);
}

TQX_string current_folder()
{
	char buf[MAX_PATH_LEN];
	_getcwd(buf, sizeof(buf));
	return buf;
}

} // namespace

// Both the number of roots and the index the next one gets. Setting it to 0 restarts the list but
// keeps the allocated blocks for reuse.
int Num_roots = 0;
uint Num_files = 0;

// ---------------------------------------------------------------------------------------------
// Roots

cf_root* cf_create_root()
{
	const int block = Num_roots / CF_NUM_ROOTS_PER_BLOCK;
	const int slot = Num_roots % CF_NUM_ROOTS_PER_BLOCK;

	if (block >= static_cast<int>(Root_blocks.size())) {
		// Capacity grows in small fixed steps, as few blocks are expected. Growing moves the
		// owning pointers, not the blocks they own.
		if (Root_blocks.size() == Root_blocks.capacity()) {
			Root_blocks.reserve(Root_blocks.capacity() + 2);
		}
		Root_blocks.push_back(std::make_unique<cf_root_block>());
	}

	++Num_roots;
	// The slot may hold an earlier root if the count was restarted without freeing the blocks, so
	// it is reset to a fresh value before being handed out.
	cf_root* root = &Root_blocks[block]->roots[slot];
	*root = cf_root();
	return root;
}

// Gives null until cfile_inited is set. cf_build_file_list uses the result without a test, so the
// flag has to be true before the index is built.
cf_root* cf_get_root(int n)
{
	if (!cfile_inited) {
		return nullptr;
	}
	const size_t block = static_cast<size_t>(n / CF_NUM_ROOTS_PER_BLOCK);
	Assertion(block < Root_blocks.size(), "Root index is outside of block range!");
	return &Root_blocks[block]->roots[n % CF_NUM_ROOTS_PER_BLOCK];
}

// Gives the folder as spelled on disk in this root, or the standard path from Pathtypes when no
// such folder was found. A type without a path gives an empty string.
TQX_string cf_get_root_pathtype(const cf_root* root, int type)
{
	const auto it = root->pathTypeToRealPath.find(type);
	if (it != root->pathTypeToRealPath.end()) {
		return it->second;
	}
	return Pathtypes[type].path ? Pathtypes[type].path : "";
}

// Finds the real spelling of each type's folder, so that standard lower-case paths work on a
// case-sensitive file system. With "Data/Maps" on disk, the data type is stored as "Data"; the
// maps type then searches "Data/" for "maps" and is stored as "Data/Maps". Folders that are
// missing get no entry and fall back to the standard path.
void cf_init_root_pathtypes(cf_root* root)
{
	Assertion(root != nullptr, "Root must be specified!");
	TQX_string base = root->path;
	add_trailing_slash(base);
	root->pathTypeToRealPath.clear();

	for (int type = CF_TYPE_DATA; type < CF_MAX_PATH_TYPES; ++type) {
		// The parent's spelling is read from the map being filled, so a parent type has to stand
		// before its children in Pathtypes.
		const int parent_type = Pathtypes[type].parent_index;
		TQX_string parent = cf_get_root_pathtype(root, parent_type);
		if (!parent.empty()) {
			add_trailing_slash(parent);
		}

		const TQX_string full = Pathtypes[type].path;
		const auto slash = full.rfind('/');
		const TQX_string leaf = slash == TQX_string::npos ? full : full.substr(slash + 1);

		const TQX_string search = base + parent;
		DIR* dir = opendir(search.c_str());
		if (dir == nullptr) {
			continue;
		}
		while (const dirent* entry = readdir(dir)) {
			if (stricmp(entry->d_name, leaf.c_str()) != 0) {
				continue;
			}
			if (!is_directory(search + entry->d_name)) {
				continue;
			}
			// The first match wins: two folders "data" and "Data" side by side give the one listed first.
			root->pathTypeToRealPath.emplace(type, parent + entry->d_name);
			break;
		}
		closedir(dir);
	}
}

void cf_add_mod_root(TQX_string path, uint32_t flags, bool read_only)
{
	add_trailing_slash(path);
	cf_root* root = cf_create_root();
	root->path = path;
	root->location_flags = flags;
	root->read_only = read_only;
	cf_complete_folder_root(root);
}

// Cmdline_mod is a run of zero-terminated names closed by an empty one, as in "a\0b\0\0"; strlen +
// 1 steps to the next name. The first becomes the primary mod and the later ones secondary, and
// roots are added in that order, which is also their order of precedence.
void cf_add_mod_roots(const char* base_folder, uint32_t location)
{
	if (Cmdline_mod == nullptr) {
		return;
	}

	bool primary = true;
	for (const char* name = Cmdline_mod; *name != '\0'; name += strlen(name) + 1) {
		TQX_string path = base_folder;
		add_trailing_slash(path);
		path += name;
		path += '/';

		if (path.size() + 1 >= MAX_PATH_LEN) {
			Error(LOCATION, "The length of mod directory path '%s' exceeds the maximum of %d!\n", path.c_str(),
			      MAX_PATH_LEN);
			return;
		}
		normalize_directory_separators(path);

		const uint32_t kind = primary ? CF_LOCATION_TYPE_PRIMARY_MOD : CF_LOCATION_TYPE_SECONDARY_MODS;
		primary = false;
		cf_add_mod_root(path, location | kind, false);
	}
}

// The order of creation is the order of precedence: mods in the user folder, the user folder, the
// override folder, the mods, the working folder, the extra folder and last the built-in files.
// Moving a block here changes which copy of a file is served. Package roots come in right behind
// the folder that holds them.
void cf_build_root_list(const char* extra_folder)
{
	Num_roots = 0;

	const ModBootstrap* bootstrap = mod_bootstrap_get();
	const bool primary_mod_exists =
		bootstrap ? !bootstrap->roots.empty() : (Cmdline_mod != nullptr && Cmdline_mod[0] != '\0');

	const bool have_user_dir = os_is_legacy_mode() || !Cmdline_portable_mode;
	if (have_user_dir) {
		const TQX_string user_dir = os_is_legacy_mode() ? os_get_legacy_user_dir() : TQX_string(Cfile_user_dir);
		if (bootstrap == nullptr) {
			cf_add_mod_roots(user_dir.c_str(), CF_LOCATION_ROOT_USER);
		}

		cf_root* root = cf_create_root();
		root->path = user_dir;
		root->location_flags = CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_ROOT;
		// Without a mod the base folder also counts as the primary mod, so a lookup limited to
		// CF_LOCATION_TYPE_PRIMARY_MOD still has a root to search.
		if (!primary_mod_exists) {
			root->location_flags |= CF_LOCATION_TYPE_PRIMARY_MOD;
		}
		cf_complete_folder_root(root);
	}

	TQX_string working = bootstrap ? TQX_string(Cfile_root_dir) : current_folder();

	if (Cmdline_override_data) {
		cf_root* root = cf_create_root();
		root->path = working;
		// The working folder may come without a trailing slash, and "_override/" would then fuse
		// with its last folder name.
		add_trailing_slash(root->path);
		root->path += "_override/";
		root->location_flags = CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT | CF_LOCATION_TYPE_SECONDARY_MODS;
		cf_complete_folder_root(root);
	}

	if (bootstrap) {
		bool primary = true;
		for (const auto& mod_root : bootstrap->roots) {
			const uint32_t kind = primary ? CF_LOCATION_TYPE_PRIMARY_MOD : CF_LOCATION_TYPE_SECONDARY_MODS;
			primary = false;
			// Marked read-only, so cf_create_default_path_string passes over these roots when it
			// is asked where to write, while reads still find their files.
			cf_add_mod_root(mod_root, CF_LOCATION_ROOT_GAME | kind, true);
		}
	} else {
		cf_add_mod_roots(working.c_str(), CF_LOCATION_ROOT_GAME);
	}

	{
		cf_root* root = cf_create_root();
		root->path = working;
		root->location_flags = CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT;
		if (!primary_mod_exists) {
			root->location_flags |= CF_LOCATION_TYPE_PRIMARY_MOD;
		}
		cf_complete_folder_root(root);
	}

	if (extra_folder != nullptr && strlen(extra_folder) < MAX_PATH_LEN) {
		cf_root* root = cf_create_root();
		root->path = extra_folder;
		cf_complete_folder_root(root);
	}

	// Last in the list, so a built-in file serves only when no folder or package holds one of the
	// same name.
	cf_root* memory = cf_create_root();
	memory->roottype = CF_ROOTTYPE_MEMORY;
	memory->location_flags = CF_LOCATION_ROOT_MEMORY | CF_LOCATION_TYPE_ROOT;
}

// ---------------------------------------------------------------------------------------------
// File index

cf_file* cf_create_file()
{
	const uint block = Num_files / CF_NUM_FILES_PER_BLOCK;
	const uint slot = Num_files % CF_NUM_FILES_PER_BLOCK;

	if (block >= File_blocks.size()) {
		if (File_blocks.size() == File_blocks.capacity()) {
			File_blocks.reserve(File_blocks.capacity() + 16);
		}
		File_blocks.push_back(std::make_unique<cf_file_block>());
	}

	// The record counts from here on although its fields are still blank. The caller has to fill
	// in the name before anything calls cf_files_named, which would otherwise enter it under an
	// empty name and not look at it again.
	++Num_files;
	cf_file* file = &File_blocks[block]->files[slot];
	*file = cf_file();
	return file;
}

// Brings the name index up to date, then returns the positions of the records with this name, or
// null when there are none. The name carries its extension but no folder. The list belongs to
// Name_index: clearing the index destroys it and a new record of the same name can grow it, so
// callers should finish with it first.
const TQX_vector<int>* cf_files_named(const char* name_ext)
{
	// More entered names than records means that the file index was restarted. The stored
	// positions are stale then, so the map is built again from record 0.
	if (Name_indexed_upto > Num_files) {
		Name_index.clear();
		Name_indexed_upto = 0;
	}
	for (; Name_indexed_upto < Num_files; ++Name_indexed_upto) {
		const cf_file* f = cf_get_file(static_cast<int>(Name_indexed_upto));
		Name_index[folded_name(f->name_ext.c_str())].push_back(static_cast<int>(Name_indexed_upto));
	}
	const auto it = Name_index.find(folded_name(name_ext));
	return it == Name_index.end() ? nullptr : &it->second;
}

cf_file* cf_get_file(int i)
{
	const size_t block = static_cast<size_t>(i / CF_NUM_FILES_PER_BLOCK);
	Assertion(block < File_blocks.size(), "File index is outside of block range!");
	return &File_blocks[block]->files[i % CF_NUM_FILES_PER_BLOCK];
}

// Drops the roots, the records and everything that refers to them by position or pointer. Root and
// record pointers held elsewhere are invalid afterwards. The lookup memo goes too, because its
// answers can carry data pointers taken from the records.
void cf_free_secondary_filelist()
{
	cf_forget_lookups();
	Root_blocks.clear();
	Root_blocks.shrink_to_fit();
	Num_roots = 0;
	File_blocks.clear();
	File_blocks.shrink_to_fit();
	Num_files = 0;
	Shadow_candidates.clear();
	Shadow_indexed_upto = 0;
	Name_index.clear();
	Name_indexed_upto = 0;
}

void cf_build_secondary_filelist(const char* extra_folder)
{
	cf_free_secondary_filelist();
	mprintf(("Building file index...\n"));
	cf_build_root_list(extra_folder);
	cf_build_file_list();
	mprintf(("Found %d roots and %d files.\n", Num_roots, static_cast<int>(Num_files)));
}

// Visits the roots in order, so records of earlier roots get lower positions. Within a folder root
// the order is the path types as listed in Pathtypes, then the sorted files of each; the lookups
// depend on this order to decide which copy wins.
void cf_build_file_list()
{
	Num_files = 0;
	Name_index.clear();
	Name_indexed_upto = 0;
	Shadow_candidates.clear();
	Shadow_indexed_upto = 0;

	for (int i = 0; i < Num_roots; ++i) {
		const cf_root* root = cf_get_root(i);
		switch (root->roottype) {
		case CF_ROOTTYPE_PATH:
			cf_search_root_path(i);
			break;
		case CF_ROOTTYPE_PACK:
			cf_search_root_pack(i);
			break;
		case CF_ROOTTYPE_MEMORY:
			cf_search_memory_root(i);
			break;
		default:
			break;
		}
	}

	// Shadowed files are gathered first and shown in one warning that names at most five of them.
	// Unit tests get no warning, but the list is emptied below either way.
	if (!critical_shadowed.empty() && !running_unittests) {
		TQX_string names;
		for (size_t i = 0; i < critical_shadowed.size() && i < 5; ++i) {
			names += critical_shadowed[i] + "\n";
		}
		Warning(LOCATION,
		        "Some critical files might be shadowed! Please check the debug log for details.\n\n%zu file(s) "
		        "detected, including:\n%s",
		        critical_shadowed.size(), names.c_str());
	}
	critical_shadowed.clear();
	critical_shadowed.shrink_to_fit();
	// The shadow map is needed only while records are being made, so its memory is given back
	// here; Name_index stays out of this, as lookups go on using it.
	Shadow_candidates.clear();
	Shadow_indexed_upto = 0;
}

// Types whose sub-folders are path types of their own must not be scanned recursively, or files
// would be indexed twice: a ".cfg" in "data/config" would also be taken as a file of the data
// folder, whose list accepts that extension. The individual pilot folders are kept flat as well.
bool cf_should_scan_subdirs(int type)
{
	switch (type) {
	case CF_TYPE_ROOT:
	case CF_TYPE_DATA:
	case CF_TYPE_VOICE:
	case CF_TYPE_PLAYERS:
	case CF_TYPE_PLAYERS_SINGLE:
	case CF_TYPE_PLAYERS_MULTI:
	case CF_TYPE_PLAYERS_PRESETS:
		return false;
	default:
		return CF_TYPE_SPECIFIED(type);
	}
}

// Expects ext without its dot and looks for it as a piece of the list text: "TBL" becomes "tbl"
// and is found in ".tbl .tbm .lua". Because just ext is lowered, the lists in Pathtypes have to be
// in lower case.
int is_ext_in_list(const char* ext_list, const char* ext)
{
	char buf[128];
	strcpy_s(buf, ext);
	for (char* p = buf; *p; ++p) {
		*p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
	}
	return strstr(ext_list, buf) != nullptr ? 1 : 0;
}

// Compares a top-level file's name with the other entry's sub-path, which places folders among the
// files: "beta.tbl" comes after the contents of "alpha/". Two entries in the same sub-folder, or
// two at the top, are ordered by name.
bool sort_file_list(const _file_list_t& a, const _file_list_t& b)
{
	if (a.sub_path.empty() && !b.sub_path.empty()) {
		return stricmp(a.name.c_str(), b.sub_path.c_str()) < 0;
	}
	if (!a.sub_path.empty() && b.sub_path.empty()) {
		return stricmp(a.sub_path.c_str(), b.name.c_str()) < 0;
	}
	if (!a.sub_path.empty() && stricmp(a.sub_path.c_str(), b.sub_path.c_str()) != 0) {
		return stricmp(a.sub_path.c_str(), b.sub_path.c_str()) < 0;
	}
	return stricmp(a.name.c_str(), b.name.c_str()) < 0;
}

// Appends the regular files of one folder and returns the total now in files, so a missing folder
// adds nothing and is no error. in_path stays the same through the recursion while sub_path grows
// as "a", then "a/b". The pattern is matched with case and applies to file names, not to the
// folders descended into.
int cf_get_list_of_files(const TQX_string& in_path, TQX_vector<_file_list_t>& files, const char* pattern,
                         bool recursive, const char* sub_path)
{
	TQX_string folder = in_path;
	add_trailing_slash(folder);
	if (sub_path != nullptr && *sub_path != '\0') {
		folder += sub_path;
		folder += '/';
	}

	DIR* dir = opendir(folder.c_str());
	if (dir == nullptr) {
		return static_cast<int>(files.size());
	}

	while (const dirent* entry = readdir(dir)) {
		const TQX_string name = entry->d_name;
		struct stat st;
		if (stat((folder + name).c_str(), &st) != 0) {
			continue;
		}
		if (S_ISDIR(st.st_mode)) {
			// "." and ".." are listed by readdir like other folders; descending into them would
			// loop or climb out of in_path.
			if (recursive && name != "." && name != "..") {
				TQX_string child = (sub_path != nullptr && *sub_path != '\0') ? TQX_string(sub_path) + "/" + name : name;
				cf_get_list_of_files(in_path, files, pattern, true, child.c_str());
			}
			continue;
		}
		if (!S_ISREG(st.st_mode)) {
			continue;
		}
		if (pattern != nullptr && fnmatch(pattern, name.c_str(), 0) != 0) {
			continue;
		}
		_file_list_t item;
		item.name = name;
		item.m_time = st.st_mtime;
		item.size = static_cast<size_t>(st.st_size);
		// The stored form ends in a slash, so it can be put directly before a name and compared
		// with the sub-paths that the lookups split off.
		if (sub_path != nullptr && *sub_path != '\0') {
			item.sub_path = TQX_string(sub_path) + "/";
		}
		files.push_back(std::move(item));
	}
	closedir(dir);

	// Recursive calls fill the same vector, so the sort waits for the outermost call, which alone
	// has no sub-path and sees the complete set.
	if (sub_path == nullptr || *sub_path == '\0') {
		// The order mixes names and sub-paths and need not be a strict weak order; a merge sort
		// stays within bounds whatever it is given.
		std::stable_sort(files.begin(), files.end(), sort_file_list);
	}
	return static_cast<int>(files.size());
}

// Reports a new file whose type and name already exist under another sub-path. Equal sub-paths are
// the normal case of one root overriding another and stay silent. With "a/ships.tbl" indexed, a
// new "b/ships.tbl" is reported, because a lookup for plain "ships.tbl" accepts any sub-folder and
// stops at the first record.
void check_file_shadows(int root_index, int type, const TQX_string& name, const TQX_string& sub_path,
                        const char* real_name)
{
	if (!cf_should_scan_subdirs(type)) {
		return;
	}

	// Catches up with the records made since the last call. The file being checked has no record
	// yet, so it cannot be found as its own shadow.
	for (; Shadow_indexed_upto < Num_files; ++Shadow_indexed_upto) {
		const cf_file* f = cf_get_file(static_cast<int>(Shadow_indexed_upto));
		if (cf_get_root(f->root_index)->roottype == CF_ROOTTYPE_MEMORY) {
			continue;
		}
		Shadow_candidates[shadow_key(f->pathtype_index, f->name_ext)].push_back(static_cast<int>(Shadow_indexed_upto));
	}

	const auto it = Shadow_candidates.find(shadow_key(type, name));
	if (it == Shadow_candidates.end()) {
		return;
	}
	const cf_file* existing = nullptr;
	for (const int idx : it->second) {
		const cf_file* f = cf_get_file(idx);
		if (f->sub_path != sub_path) {
			existing = f;
			break;
		}
	}
	if (existing == nullptr) {
		return;
	}

	const bool critical = type == CF_TYPE_TABLES || type == CF_TYPE_MISSIONS;
	const cf_root* root = cf_get_root(root_index);

	TQX_string new_desc = root->path;
	// "::" parts the package's path from the path inside it.
	if (root->roottype == CF_ROOTTYPE_PACK) {
		new_desc += "::";
	}
	new_desc += cf_get_root_pathtype(root, type) + "/" + sub_path + (real_name ? TQX_string(real_name) : name);

	const cf_root* existing_root = cf_get_root(existing->root_index);
	TQX_string existing_desc;
	if (existing_root->roottype == CF_ROOTTYPE_PACK) {
		existing_desc = existing_root->path + "::" + cf_get_root_pathtype(existing_root, type) + "/" +
		                existing->sub_path + existing->name_ext;
	} else {
		existing_desc = existing->real_name;
	}

	// Critical files, and clashes within one root path, go to the general log category. Other
	// clashes between roots are expected more often and go to the category of the file system.
	const char* category = (critical || root->path == existing_root->path) ? "General" : "CFileSystem";
	nprintf((category,
	         "\nWARNING! A %sfile being indexed may be shadowed by an existing file!\n New:\n  %s\n Existing:\n  %s\n",
	         critical ? "critical " : "", new_desc.c_str(), existing_desc.c_str()));

	if (critical) {
		critical_shadowed.push_back(name);
	}
}

// Indexes a folder root type by type. An unsuitable root path is reported and leaves the root
// without records, but the root itself stays in the list.
void cf_search_root_path(int root_index)
{
	const cf_root* root = cf_get_root(root_index);
	mprintf(("Searching root '%s' ... ", root->path.c_str()));

	// Roots must be plain ASCII: names are matched byte-wise without regard to case.
	const auto invalid = utf8::find_invalid(root->path.begin(), root->path.end());
	// Checked before the character walk below, because utf8::next throws on a malformed sequence.
	if (invalid != root->path.end()) {
		Error(LOCATION, "UTF-8 error while checking the root path \"%s\": %s", root->path.c_str(),
		      "invalid UTF-8 sequence");
		return;
	}
	for (auto it = root->path.begin(); it != root->path.end();) {
		if (static_cast<unsigned char>(*it) >= 0x80) {
			auto next = it;
			utf8::next(next, root->path.end());
			const TQX_string character(it, next);
			Error(LOCATION,
			      "Trying to use path \"%s\" as a data root. That path is not supported since it contains a Unicode "
			      "character (%s). If possible, change this path to something that only uses ASCII characters.",
			      root->path.c_str(), character.c_str());
			return;
		}
		++it;
	}

	int num_files = 0;
	for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
		// Pilot files are never indexed; the direct probes of the lookup find them.
		if (type == CF_TYPE_PLAYERS_SINGLE || type == CF_TYPE_PLAYERS_MULTI) {
			continue;
		}

		TQX_string folder = root->path;
		// The root type has an empty path, so the root's own folder is scanned and nothing is
		// added to it.
		if (Pathtypes[type].path[0] != '\0') {
			add_trailing_slash(folder);
			folder += cf_get_root_pathtype(root, type);
		}

		TQX_vector<_file_list_t> files;
		cf_get_list_of_files(folder, files, "*.*", cf_should_scan_subdirs(type));
		TQX_string folder_slash = folder;
		add_trailing_slash(folder_slash);

		for (const auto& entry : files) {
			TQX_string name = entry.name;
			const auto dot = name.rfind('.');
			// A compressed file is indexed under its plain name: "ship.qmf.lz41" becomes
			// "ship.qmf", and the extension test below then sees ".qmf". real_name keeps the full
			// name, so the right file is opened.
			if (dot != TQX_string::npos && stricmp(name.c_str() + dot, ".lz41") == 0) {
				name.erase(dot);
			}
			const auto ext = name.rfind('.');
			if (ext == TQX_string::npos) {
				continue;
			}
			if (!is_ext_in_list(Pathtypes[type].extensions, name.c_str() + ext + 1)) {
				continue;
			}

			// Has to run before cf_create_file, which would count the new record among those the
			// check enters as existing.
			check_file_shadows(root_index, type, name, entry.sub_path, entry.name.c_str());

			cf_file* file = cf_create_file();
			file->name_ext = name;
			file->root_index = root_index;
			file->pathtype_index = type;
			file->write_time = entry.m_time;
			file->size = static_cast<int>(entry.size);
			// An offset of 0 marks a loose file, for which fill_from_record takes real_name as the
			// full path.
			file->pack_offset = 0;
			file->real_name = folder_slash + entry.sub_path + entry.name;
			file->sub_path = entry.sub_path;
			++num_files;
		}
	}
	mprintf(("%i files\n", num_files));
}

// Makes records for the built-in default files. Entries without a path type are passed over, and
// sub_path stays empty. They share one time stamp, the moment of indexing, since they have no file
// time of their own.
void cf_search_memory_root(int root_index)
{
	mprintf(("Searching memory root ... "));
	const time_t now = time(nullptr);
	int num_files = 0;

	for (const auto& def : defaults_get_all()) {
		if (def.path_type == nullptr || def.path_type[0] == '\0') {
			continue;
		}
		int type = CF_TYPE_INVALID;
		for (int i = CF_TYPE_ROOT; i < CF_MAX_PATH_TYPES; ++i) {
			// Compared exactly, case included, so a default must spell its folder just as
			// Pathtypes does, for example "data/tables".
			if (strcmp(Pathtypes[i].path, def.path_type) == 0) {
				type = i;
				break;
			}
		}
		Assertion(type != CF_TYPE_INVALID, "Default file '%s%s%s' does not use a valid path type!", def.path_type,
		          "/", def.filename);
		// Where the assertion above does not stop the program, a default with an unknown folder is
		// left out, as the type would otherwise be stored as invalid.
		if (type == CF_TYPE_INVALID) {
			continue;
		}

		cf_file* file = cf_create_file();
		file->name_ext = def.filename;
		file->root_index = root_index;
		file->pathtype_index = type;
		file->write_time = now;
		file->size = static_cast<int>(def.size);
		// A non-null pointer marks the record as held in memory. The bytes are not copied here, so
		// they have to outlive the index.
		file->data = def.data;
		++num_files;
	}
	mprintf(("%i files\n", num_files));
}
