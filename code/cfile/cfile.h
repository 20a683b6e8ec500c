#pragma once

// The virtual file system: data files are found by name and path type over an ordered list of
// roots (user folder, mod folders, override folder, game folder, their package archives and the
// built-in files) and read or written through one pooled handle type.

#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>

#include "globalincs/pstypes.h"
#include "cfile/cfilecompression.h"

struct vec3d;

// ---------------------------------------------------------------------------------------------
// Path types: fixed data folders below a root, each with the extensions indexed there.

#define CF_TYPE_ANY -1
#define CF_TYPE_INVALID 0
#define CF_TYPE_ROOT 1
#define CF_TYPE_DATA 2
#define CF_TYPE_MAPS 3
#define CF_TYPE_TEXT 4
#define CF_TYPE_MODELS 5
#define CF_TYPE_TABLES 6
#define CF_TYPE_SOUNDS 7
#define CF_TYPE_VOICE 8
#define CF_TYPE_VOICE_BRIEFING 9
#define CF_TYPE_VOICE_COMMAND_BRIEFINGS 10
#define CF_TYPE_VOICE_DEBRIEFING 11
#define CF_TYPE_VOICE_PERSONAS 12
#define CF_TYPE_VOICE_SPECIAL 13
#define CF_TYPE_VOICE_TRAINING 14
#define CF_TYPE_MUSIC 15
#define CF_TYPE_MOVIES 16
#define CF_TYPE_INTERFACE 17
#define CF_TYPE_FONTS 18
#define CF_TYPE_EFFECTS 19
#define CF_TYPE_HUD 20
#define CF_TYPE_PLAYERS 21
#define CF_TYPE_PLAYERS_IMAGES 22
#define CF_TYPE_PLAYERS_SQUADS 23
#define CF_TYPE_PLAYERS_SINGLE 24
#define CF_TYPE_PLAYERS_MULTI 25
#define CF_TYPE_PLAYERS_PRESETS 26
#define CF_TYPE_CACHE 27
#define CF_TYPE_MULTIDATA 28
#define CF_TYPE_MISSIONS 29
#define CF_TYPE_CONFIG 30
#define CF_TYPE_DEMOS 31
#define CF_TYPE_CBANIMS 32
#define CF_TYPE_INTELANIMS 33
#define CF_TYPE_SCRIPTS 34
#define CF_TYPE_FICTION 35
#define CF_TYPE_QUIMDOCS 36

#define CF_MAX_PATH_TYPES 37

#define CF_TYPE_SPECIFIED(path_type) (((path_type) > CF_TYPE_INVALID) && ((path_type) < CF_MAX_PATH_TYPES))

#define MAX_FILENAME_LEN 32

// Location flags: the low half says where a root lies, the high half what kind of folder it is.
enum CFileLocationFlags : uint32_t {
	CF_LOCATION_ROOT_GAME = 1u << 0,
	CF_LOCATION_ROOT_USER = 1u << 1,
	CF_LOCATION_ROOT_MEMORY = 1u << 2,
	CF_LOCATION_ROOT_MASK = 0x0000FFFFu,

	CF_LOCATION_TYPE_ROOT = 1u << 16,
	CF_LOCATION_TYPE_PRIMARY_MOD = 1u << 17,
	CF_LOCATION_TYPE_SECONDARY_MODS = 1u << 18,
	CF_LOCATION_TYPE_MASK = 0xFFFF0000u,

	CF_LOCATION_ALL = 0xFFFFFFFFu,
};

// File-list sort kinds.
#define CF_SORT_NONE 0
#define CF_SORT_NAME 1
#define CF_SORT_TIME 2
#define CF_SORT_REVERSE 3

// Seek origins of cfseek.
#define CF_SEEK_SET 0
#define CF_SEEK_CUR 1
#define CF_SEEK_END 2

// ---------------------------------------------------------------------------------------------
// Handles

struct CFILE {
	int type = 0;     // 0 = block free, 1 = in use
	int dir_type = 0; // the path type the caller opened the file for
	FILE* fp = nullptr;
	const ubyte* data = nullptr; // memory files only
	size_t lib_offset = 0;       // first byte inside fp (package entries)
	size_t raw_position = 0;     // counted from the file's first byte
	size_t size = 0;
	size_t max_read_len = 0; // absolute read limit; 0 = none
	TQX_string original_filename;
	const char* source_file = nullptr;
	int line_num = 0;
	COMPRESSION_INFO compression_info;
};

#define CFILE_BLOCK_UNUSED 0
#define CFILE_BLOCK_USED 1
#define MAX_CFILE_BLOCKS 64

namespace cfile {

class cfile_error : public std::exception {
  protected:
	TQX_string m_excuse;

  public:
	explicit cfile_error(const TQX_string& excuse) : m_excuse(excuse) {}
	~cfile_error() noexcept override = default;
	const char* what() const noexcept override { return m_excuse.c_str(); }
};

class max_read_length : public cfile_error {
  public:
	explicit max_read_length(const TQX_string& excuse) : cfile_error(excuse) {}
};

} // namespace cfile

// The answer of a file lookup.
struct CFileLocation {
	bool found = false;
	TQX_string name_ext;
	TQX_string full_name; // the path to open
	size_t size = 0;
	size_t offset = 0; // where the data starts in full_name
	time_t m_time = 0;
	const void* data_ptr = nullptr; // built-in bytes

	explicit CFileLocation(bool found_in = false) : found(found_in) {}
};

struct CFileLocationExt : CFileLocation {
	int extension_index = -1;

	explicit CFileLocationExt(int ext_index = -1) : CFileLocation(ext_index >= 0), extension_index(ext_index) {}
};

struct file_list_info {
	time_t write_time = 0;
	size_t size = 0;
};

extern int cfile_inited;
extern char Cfile_root_dir[MAX_PATH_LEN];
extern char Cfile_user_dir[MAX_PATH_LEN];
extern const char* Cfile_cdrom_dir;
extern CFILE Cfile_block_list[MAX_CFILE_BLOCKS];

// One-shot listing settings, cleared by the listing call that follows.
extern int (*Get_file_list_filter)(const char* filename);
extern const char* Get_file_list_child;

// ---------------------------------------------------------------------------------------------
// Start and shutdown

int cfile_init(const char* exe_dir, const char* cdrom_dir = nullptr);
void cfile_close();

// ---------------------------------------------------------------------------------------------
// Opening and closing

CFILE* _cfopen(const char* source, int line, const char* file_path, const char* mode, int dir_type = CF_TYPE_ANY,
               bool localize = false, uint32_t location_flags = CF_LOCATION_ALL);
CFILE* _cfopen_special(const char* source, int line, const CFileLocation& location, const char* mode,
                       int dir_type = CF_TYPE_ANY);

#define cfopen(...) _cfopen(LOCATION, __VA_ARGS__)
#define cfopen_special(...) _cfopen_special(LOCATION, __VA_ARGS__)

CFILE* ctmpfile();
int cfclose(CFILE* cfile);

// Closes the file when the handle is still valid.
struct CFileDeleter {
	void operator()(CFILE* cfile) const;
};
using CFileUniquePtr = std::unique_ptr<CFILE, CFileDeleter>;

int cf_is_valid(const CFILE* cfile);
const char* cf_get_filename(const CFILE* cfile);
int cf_get_dir_type(const CFILE* cfile);
const void* cf_returndata(const CFILE* cfile);

// ---------------------------------------------------------------------------------------------
// Reading, seeking and writing (little-endian values)

int cfread(void* buf, int elsize, int nelem, CFILE* cfile);
int cfseek(CFILE* cfile, int offset, int where);
int cftell(CFILE* cfile);
int cfeof(CFILE* cfile);
int cfilelength(CFILE* cfile);
void cf_set_max_read_len(CFILE* cfile, size_t len);
size_t cf_check_read_size(const CFILE* cfile, size_t size);

int cfread_int(CFILE* file, int deflt = 0);
uint cfread_uint(CFILE* file, uint deflt = 0);
float cfread_float(CFILE* file, float deflt = 0.0f);
short cfread_short(CFILE* file, short deflt = 0);
ushort cfread_ushort(CFILE* file, ushort deflt = 0);
ubyte cfread_ubyte(CFILE* file, ubyte deflt = 0);
char cfread_char(CFILE* file, char deflt = 0);
void cfread_vector(vec3d* vec, CFILE* file, const vec3d* deflt = nullptr);

void cfread_string(char* buf, int n, CFILE* file);
void cfread_string_len(char* buf, int buffer_size, CFILE* file);
TQX_string cfread_string_len(CFILE* file);
int cfread_lua_number(double* buf, CFILE* file);

int cfgetc(CFILE* file);
char* cfgets(char* buf, int n, CFILE* file);

int cfwrite(const void* buf, int elsize, int nelem, CFILE* cfile);
int cfwrite_int(int i, CFILE* file);
int cfwrite_uint(uint i, CFILE* file);
int cfwrite_float(float f, CFILE* file);
int cfwrite_short(short s, CFILE* file);
int cfwrite_ushort(ushort s, CFILE* file);
int cfwrite_ubyte(ubyte u, CFILE* file);
int cfwrite_char(char c, CFILE* file);
int cfwrite_string(const char* buf, CFILE* file);
int cfwrite_string_len(const char* buf, CFILE* file);
int cfputc(int c, CFILE* file);
int cfputs(const char* str, CFILE* file);
int cflush(CFILE* file);

// ---------------------------------------------------------------------------------------------
// Checksums (the engine's own CRC-32 variant and 16-bit running sum)

void cf_chksum_long_init();
uint cf_add_chksum_long(uint seed, const void* buffer, size_t size);
ushort cf_add_chksum_short(ushort seed, const void* buffer, int size);
int cf_chksum_long(const char* filename, uint* chksum, int max_size = -1, int cf_type = CF_TYPE_ANY);
int cf_chksum_short(const char* filename, ushort* chksum, int max_size = -1, int cf_type = CF_TYPE_ANY);
int cf_chksum_long(CFILE* file, uint* chksum, int max_size = -1);
int cf_chksum_short(CFILE* file, ushort* chksum, int max_size = -1);
int cf_chksum_pack(const TQX_string& filename, uint* chk_long, bool full = false);
void cfile_spew_pack_file_crcs();

// ---------------------------------------------------------------------------------------------
// Lookup and default paths

CFileLocation cf_find_file_location(const char* filespec, int type, uint32_t location_flags = CF_LOCATION_ALL);
CFileLocationExt cf_find_file_location_ext(const char* filename, const int ext_count, const char** ext_list,
                                           int type);
bool cf_create_default_path_string(TQX_string& path, int pathtype, const char* filename = nullptr,
                                   uint32_t location_flags = CF_LOCATION_ALL, bool for_write = false);
int cf_create_default_path_string(char* path, uint path_max, int pathtype, const char* filename = nullptr,
                                  uint32_t location_flags = CF_LOCATION_ALL);

// ---------------------------------------------------------------------------------------------
// Folder and file helpers

int cfile_chdir(const char* dir);
int cfile_push_chdir(int type);
int cfile_pop_dir();
int cfile_flush_dir(int dir_type);
void cf_create_directory(int dir_type, uint32_t location_flags = CF_LOCATION_ALL);
int cf_delete(const char* filename, int path_type, uint32_t location_flags = CF_LOCATION_ALL);
int cf_rename(const char* old_name, const char* name, int dir_type, uint32_t location_flags = CF_LOCATION_ALL);
int cf_access(const char* filename, int dir_type, int mode);
int cf_exists(const char* filename, int dir_type);
int cf_exists_full(const char* filename, int dir_type);
int cf_exists_full_ext(const char* filename, int dir_type, const int num_ext, const char** ext_list);
const char* cf_add_ext(const char* filename, const char* ext);
int cfile_get_path_type(const TQX_string& dir);

// A file name taken from data or a script stays below the folder of its path type: true when it
// is relative and holds no "..", no empty component and no backslash or drive separator.
bool cf_is_confined_name(const char* name);

// ---------------------------------------------------------------------------------------------
// File lists (names without extension)

int cf_get_file_list(TQX_vector<TQX_string>& list, int pathtype, const char* filter, int sort = CF_SORT_NONE,
                     TQX_vector<file_list_info>* info = nullptr, uint32_t location_flags = CF_LOCATION_ALL);
int cf_get_file_list(int max, char** list, int type, const char* filter, int sort = CF_SORT_NONE,
                     file_list_info* info = nullptr, uint32_t location_flags = CF_LOCATION_ALL);
int cf_get_file_list_preallocated(int max, char arr[][MAX_FILENAME_LEN], char** list, int type, const char* filter,
                                  int sort = CF_SORT_NONE, file_list_info* info = nullptr,
                                  uint32_t location_flags = CF_LOCATION_ALL);
void cf_sort_filenames(TQX_vector<TQX_string>& list, int sort, TQX_vector<file_list_info>* info = nullptr);
void cf_sort_filenames(int n, char** list, int sort, file_list_info* info = nullptr);
