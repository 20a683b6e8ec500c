#pragma once

// What a launcher learns from "-get_flags" (the "flags.lch" file or a JSON answer), the
// case-insensitive resolution of "-mod" folder names, and the found options replayed as text.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "globalincs/pstypes.h"

struct json_t;

// One launcher flag row; its layout is the row layout of "flags.lch" (344 bytes).
struct Flag {
	char name[20];
	char desc[40];
	uint8_t vno_only;
	uint8_t padding[3];
	int32_t on_flags;
	int32_t off_flags;
	char type[16];
	char web_url[256];
};
static_assert(sizeof(Flag) == 344, "flags.lch rows are 344 bytes");

struct EasyFlag {
	char name[32];
};
static_assert(sizeof(EasyFlag) == 32, "flags.lch easy flag rows are 32 bytes");

extern const EasyFlag easy_flags[5];

enum class flag_output_type : int { Binary = 0, Json_V1 = 1, Json_V2 = 2 };

enum BuildCaps : uint8_t {
	BUILD_CAPS_OPENAL = 1,
	BUILD_CAPS_NO_D3D = 2,
	BUILD_CAPS_NEW_SND = 4,
	BUILD_CAPS_SDL = 8,
};

// The row of exe_params[index] as written to the file and the JSON answer.
Flag launcher_flag_row(size_t index);

// The "-get_flags" answer: JSON when asked for, else "flags.lch" in the working folder.
void write_flags();
flag_output_type get_flags_output_type();
void write_flags_file();
bool write_flags_json(flag_output_type type);
json_t* json_get_v1();
json_t* json_get_v2();

// An early answer to a version 2 request that skips the full start: the exit code, or nothing when
// the arguments do not ask for it.
std::optional<int> cmdline_handle_get_flags_json_v2(int argc, char** argv);

// Replaces the comma-separated folder list in *modlist with the resolved names.
void handle_unix_modlist(char** modlist, size_t* len);
TQX_string get_real_mod_path(const char* mod);

// The found options as one text, for people: secret values are masked.
TQX_string cmdline_build_string();
// The found options as arguments for a restart with the same options (values kept as given).
TQX_vector<TQX_string> cmdline_build_args();
void cmdline_print_cmdline_multi();
