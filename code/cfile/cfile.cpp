// Start-up and shutdown of the file system, the pool of handles, opening and closing.

#include "cfile/cfile.h"

#include <array>
#include <sys/stat.h>
#include <unistd.h>

#include "cfile/cfile_forget.h"
#include "cfile/cfilesystem.h"
#include "cfile/mod_bootstrap.h"
#include "osapi/android_bridge.h"
#include "osapi/osapi.h"
#include "parse/encrypt.h"

// Runs a fixed pool of file handles over loose files, files packed in archives and blocks of
// memory. Initialisation sets the root folder and builds the list of known files; until then
// _cfopen refuses to work. Reads look a name up and open what was found, while writes check the
// name and open a path directly. Both end in a fill routine that claims a block, sets its size and
// position and, for streams, tests for compression. Closing returns the block to the pool.
int cfile_inited = 0;
char Cfile_root_dir[MAX_PATH_LEN] = "";
char Cfile_user_dir[MAX_PATH_LEN] = "";
const char* Cfile_cdrom_dir = nullptr;
CFILE Cfile_block_list[MAX_CFILE_BLOCKS];

namespace {

// Blocks opened for writing.
std::array<bool, MAX_CFILE_BLOCKS> Written_blocks{};

// Only "/" itself is a root on this platform; every named folder below it can hold a game.
bool cfile_in_root_dir(const char* exe_path)
{
	// Counts the non-empty parts between slashes, so doubled slashes add nothing: "/" has 0 and
	// counts as root, "/data//games" has 2.
	int components = 0;
	TQX_string path = exe_path;
	size_t start = 0;
	while (start < path.size()) {
		auto end = path.find('/', start);
		if (end == TQX_string::npos) {
			end = path.size();
		}
		if (end > start) {
			++components;
		}
		start = end + 1;
	}
	return components < 1;
}

void dump_opened_files()
{
	for (const auto& cb : Cfile_block_list) {
		if (cb.type == CFILE_BLOCK_USED) {
			mprintf(("    %s:%d\n", cb.source_file ? cb.source_file : "", cb.line_num));
		}
	}
}

// A free block of the pool, or -1. On failure fp (the stream the open had made) is closed before
// the report so that nothing leaks whatever the report does.
int cfget_cfile_block(FILE* fp)
{
	for (int i = 0; i < MAX_CFILE_BLOCKS; ++i) {
		CFILE* cfile = &Cfile_block_list[i];
		if (cfile->type == CFILE_BLOCK_UNUSED) {
			cfile->type = CFILE_BLOCK_USED;
			cfile->fp = nullptr;
			cfile->data = nullptr;
			cf_clear_compression_info(cfile);
			return i;
		}
	}

	if (fp != nullptr) {
		fclose(fp);
	}
	nprintf(("Warning", "A free Cfile_block could not be found.\n"));
	mprintf(("Out of cfile blocks! Currently opened files:\n"));
	dump_opened_files();
	Warning(LOCATION, "There are no more free cfile blocks. This means that there are too many files opened by "
	                  "VNO.\nThis is probably caused by a programming or scripting error where a file does not get "
	                  "closed.");
	return -1;
}

// Positions are relative to the start of the file's own data. For a packed file at offset 4096,
// ftell returns 4096 after the seek, and 4096 - 4096 matches the starting position 0.
void cf_init_lowlevel_read_code(CFILE* cfile, size_t lib_offset, size_t size, size_t pos)
{
	cfile->lib_offset = lib_offset;
	cfile->raw_position = pos;
	cfile->size = size;

	if (cfile->fp != nullptr) {
		if (lib_offset != 0) {
			fseek(cfile->fp, static_cast<long>(lib_offset), SEEK_SET);
		}
		const long raw_position = ftell(cfile->fp) - static_cast<long>(lib_offset);
		Assertion(raw_position == static_cast<long>(cfile->raw_position), "raw_position == cfile->raw_position");
	}
}

// Sets up a compressed file; false when it was refused, after which the handle is closed. A
// damaged file must fail the open rather than be read as its raw bytes.
bool cf_check_compression(CFILE* cfile)
{
	// Files of 16 bytes or less are taken as uncompressed. For larger ones the header is read and
	// the position rewound, so an ordinary file is still read from its first byte.
	if (cfile->size <= 16) {
		return true;
	}
	const int header = cfread_int(cfile, 0);
	cfseek(cfile, 0, CF_SEEK_SET);
	if (!comp_check_header(header)) {
		return true;
	}
	int accepted = 0;
	try {
		accepted = comp_create_ci(cfile, header);
	} catch (...) {
		// The refusal's report may throw (under the test runner); the handle must not leak.
		cfclose(cfile);
		throw;
	}
	if (accepted == 0) {
		cfclose(cfile);
		return false;
	}
	return true;
}

void cf_fill_common(CFILE* cfile, int type, const char* name, const char* source, int line)
{
	cfile->dir_type = type;
	cfile->max_read_len = 0;
	cfile->original_filename = name;
	cfile->source_file = source;
	cfile->line_num = line;
}

// Takes over fp: when nullptr comes back the stream is already closed, either by cfget_cfile_block
// or by cfclose after a refused compression, and the caller must not close it again.
CFILE* cf_open_fill_cfblock(const char* source, int line, FILE* fp, int type, const char* name)
{
	const int index = cfget_cfile_block(fp);
	if (index < 0) {
		return nullptr;
	}
	CFILE* cfile = &Cfile_block_list[index];
	cf_fill_common(cfile, type, name, source, line);
	cfile->fp = fp;
	cfile->data = nullptr;

	struct stat st;
	const size_t size = fstat(fileno(fp), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
	// Append streams may start at the end of the file; the position follows the stream.
	const long start = ftell(fp);
	cf_init_lowlevel_read_code(cfile, 0, size, start > 0 ? static_cast<size_t>(start) : 0);
	return cf_check_compression(cfile) ? cfile : nullptr;
}

// The size comes from the caller, because fstat on this stream would give the size of the whole
// archive.
CFILE* cf_open_packed_cfblock(const char* source, int line, FILE* fp, int type, const char* name, size_t offset,
                              size_t size)
{
	const int index = cfget_cfile_block(fp);
	if (index < 0) {
		return nullptr;
	}
	CFILE* cfile = &Cfile_block_list[index];
	cf_fill_common(cfile, type, name, source, line);
	cfile->fp = fp;
	cfile->data = nullptr;
	cf_init_lowlevel_read_code(cfile, offset, size, 0);
	return cf_check_compression(cfile) ? cfile : nullptr;
}

CFILE* cf_open_memory_fill_cfblock(const char* source, int line, const void* data, size_t size, int type,
                                   const char* name)
{
	const int index = cfget_cfile_block(nullptr);
	if (index < 0) {
		return nullptr;
	}
	CFILE* cfile = &Cfile_block_list[index];
	cf_fill_common(cfile, type, name, source, line);
	cfile->fp = nullptr;
	// Only the pointer is stored, so the memory must stay valid until the handle is closed.
	cfile->data = static_cast<const ubyte*>(data);
	cf_init_lowlevel_read_code(cfile, 0, size, 0);
	return cfile;
}

// Makes modes with r, a or + binary: "rt" and "r" become "rb", "w+t" becomes "w+b". Plain "w" and
// "wt" pass unchanged, as does "rb".
TQX_string stream_mode(const char* mode)
{
	const TQX_string m = TQX_string(mode).substr(0, 7);
	const bool has_rap = m.find_first_of("ra+") != TQX_string::npos;
	const bool has_t = m.find('t') != TQX_string::npos;
	const bool has_b = m.find('b') != TQX_string::npos;
	if (!has_rap || (!has_t && has_b)) {
		return mode;
	}
	TQX_string out;
	for (const char c : m) {
		if (c != 't') {
			out += c;
		}
	}
	if (!has_b) {
		out += 'b';
	}
	return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Start and shutdown

int cfile_init(const char*, const char* cdrom_dir)
{
	encrypt_init();

	if (cfile_inited) {
		return 0;
	}

	if (const ModBootstrap* bootstrap = mod_bootstrap_get()) {
		strcpy_s(Cfile_root_dir, bootstrap->workfolder.c_str());
	} else {
		char buf[MAX_PATH_LEN];
		const TQX_string working = os_android_get_working_folder_path();
		strncpy(buf, working.c_str(), sizeof(buf) - 1);
		buf[sizeof(buf) - 1] = '\0';

		if (cfile_in_root_dir(buf)) {
			os::dialogs::Message(os::dialogs::MESSAGEBOX_ERROR,
			                     "Vantor2/Quim2 cannot be run from a drive root directory!", "Error");
			return 1;
		}

		// Cuts the working path at its last slash, so /a/b/c gives the root /a/b.
		char* last_slash = strrchr(buf, '/');
		if (last_slash != nullptr) {
			*last_slash = '\0';
		}
		cfile_chdir(buf);
		strcpy_s(Cfile_root_dir, buf);
	}

	// The refusal of a root directory returns before this point, so initialisation can be tried
	// again.
	cfile_inited = 1;

	strcpy_s(Cfile_user_dir, os_get_config_path().c_str());

	for (auto& block : Cfile_block_list) {
		block = CFILE();
	}

	cf_chksum_long_init();

	Cfile_cdrom_dir = cdrom_dir;
	cf_build_secondary_filelist(Cfile_cdrom_dir);
	return 0;
}

void cfile_close()
{
	mprintf(("Still opened files:\n"));
	dump_opened_files();
	cf_free_secondary_filelist();
	cfile_inited = 0;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

CFILE* _cfopen(const char* source, int line, const char* file_path, const char* mode, int dir_type, bool,
               uint32_t location_flags)
{
	if (!cfile_inited) {
		Int3();
		return nullptr;
	}
	Assertion(file_path && strlen(file_path), "file_path && strlen(file_path)");
	Assertion(mode != nullptr, "mode != NULL");
	if (file_path == nullptr || file_path[0] == '\0' || mode == nullptr) {
		return nullptr;
	}

	// Any of w, + or a counts as writing, so "r+" also takes the path below and skips the lookup.
	if (strpbrk(mode, "w+a") == nullptr) {
		const CFileLocation res = cf_find_file_location(file_path, dir_type, location_flags);
		if (!res.found) {
			return nullptr;
		}
		nprintf(("CFileDebug", "Requested file %s found at: %s\n", file_path, res.full_name.c_str()));
		return _cfopen_special(source, line, res, mode, dir_type);
	}

	// Names with a path type come from data: they must not climb out of the folder they are
	// written to. Engine code may still name a free absolute path without a type.
	const bool absolute = is_absolute_path(file_path);
	// With a path type an absolute name is refused; without one it passes. A relative name must be
	// confined whatever its type.
	if ((absolute && CF_TYPE_SPECIFIED(dir_type)) || (!absolute && !cf_is_confined_name(file_path))) {
		Warning(LOCATION, "Refusing to write '%s': a data file name must stay inside its folder.", file_path);
		return nullptr;
	}

	TQX_string longname;
	// A name with a slash is used as given. A bare name goes into the folder of its type, so the
	// type must be a definite one.
	if (strchr(file_path, '/') != nullptr) {
		longname = file_path;
	} else {
		Assertion(dir_type != CF_TYPE_ANY, "dir_type != CF_TYPE_ANY");
		if (dir_type == CF_TYPE_ANY) {
			return nullptr;
		}
		cf_create_directory(dir_type, location_flags);
		if (!cf_create_default_path_string(longname, dir_type, file_path, location_flags, true)) {
			return nullptr;
		}
	}

	FILE* fp = fopen(longname.c_str(), stream_mode(mode).c_str());
	// Opening for writing may have created or emptied the file, so earlier lookups are dropped at
	// once, even when the open failed. cfclose drops them again for the final size.
	cf_forget_lookups();
	if (fp == nullptr) {
		return nullptr;
	}
	const char* slash = strrchr(file_path, '/');
	CFILE* cfile = cf_open_fill_cfblock(source, line, fp, dir_type, slash ? slash + 1 : file_path);
	if (cfile != nullptr) {
		Written_blocks[static_cast<size_t>(cfile - Cfile_block_list)] = true;
	}
	return cfile;
}

CFILE* _cfopen_special(const char* source, int line, const CFileLocation& res, const char* mode, int dir_type)
{
	if (!cfile_inited) {
		Int3();
		return nullptr;
	}
	Assertion(!res.full_name.empty(), "!res.full_name.empty()");
	Assertion(mode != nullptr, "mode != NULL");
	if (res.full_name.empty() || mode == nullptr) {
		return nullptr;
	}
	// Apart from the refusal of w, the mode has no influence here: streams are opened with "rb".
	if (strchr(mode, 'w') != nullptr) {
		Int3();
		return nullptr;
	}

	if (res.data_ptr != nullptr) {
		return cf_open_memory_fill_cfblock(source, line, res.data_ptr, res.size, dir_type, res.name_ext.c_str());
	}

	FILE* fp = fopen(res.full_name.c_str(), "rb");
	if (fp == nullptr) {
		return nullptr;
	}
	// Offset 0 is treated as a loose file, whose size is taken from the stream; another offset
	// means data inside an archive, with res.size as its length.
	if (res.offset == 0) {
		return cf_open_fill_cfblock(source, line, fp, dir_type, res.name_ext.c_str());
	}
	return cf_open_packed_cfblock(source, line, fp, dir_type, res.name_ext.c_str(), res.offset, res.size);
}

CFILE* ctmpfile()
{
	FILE* fp = tmpfile();
	if (fp == nullptr) {
		return nullptr;
	}
	// LOCATION supplies both the source and the line argument. The C library deletes the file when
	// its stream is closed.
	return cf_open_fill_cfblock(LOCATION, fp, 0, "<temporary file>");
}

int cfclose(CFILE* cfile)
{
	Assertion(cfile != nullptr, "cfile != NULL");
	if (cfile == nullptr) {
		return 0;
	}
	int result = 0;
	if (cfile->fp != nullptr) {
		result = fclose(cfile->fp);
		cfile->fp = nullptr;
	}
	// A lookup made while the file was being written knows its old size.
	const auto at = reinterpret_cast<uintptr_t>(cfile) - reinterpret_cast<uintptr_t>(Cfile_block_list);
	// Integer addresses allow a handle from outside the pool to be tested too: an address below
	// the list wraps to a huge number and fails the bound, and one that is not at a block's start
	// fails the remainder test.
	const size_t block = at / sizeof(CFILE);
	if (at % sizeof(CFILE) == 0 && block < Written_blocks.size() && Written_blocks[block]) {
		Written_blocks[block] = false;
		cf_forget_lookups();
	}
	cf_clear_compression_info(cfile);
	cfile->type = CFILE_BLOCK_UNUSED;
	return result;
}

void CFileDeleter::operator()(CFILE* cfile) const
{
	// Null handles and those whose block is already marked unused are skipped.
	if (cf_is_valid(cfile)) {
		cfclose(cfile);
	}
}

int cf_is_valid(const CFILE* cfile)
{
	return (cfile != nullptr && cfile->type == CFILE_BLOCK_USED) ? 1 : 0;
}

const char* cf_get_filename(const CFILE* cfile)
{
	// The text belongs to the handle and is replaced when the block is reused, so copy it if it
	// must outlast the close.
	return cfile->original_filename.c_str();
}

int cf_get_dir_type(const CFILE* cfile)
{
	return cfile->dir_type;
}

const void* cf_returndata(const CFILE* cfile)
{
	Assertion(cfile != nullptr, "cfile != NULL");
	// Meant for handles opened on memory; one opened on a stream starts with null data.
	Assertion(cfile->data != nullptr, "cfile->data != nullptr");
	return cfile->data;
}
