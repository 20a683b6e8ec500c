/*
 * Answers a launcher's -get_flags request, resolves -mod folder names and turns the found options
 * back into text or arguments. get_flags_output_type picks the format, and write_flags passes
 * control to the binary or the JSON writer. Both writers take their rows from launcher_flag_row,
 * so the two formats carry the same cut-to-size texts. A version 2 request can also be answered
 * early by cmdline_handle_get_flags_json_v2, which parses the arguments itself.
 */
#include "cmdline/launcher_export.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <jansson.h>

#include "cfile/cfilesystem.h"
#include "cmdline/cmdline.h"
#include "globalincs/version.h"
#include "graphics/2d.h"
#include "io/joy.h"
#include "network/multi_log.h"
#include "osapi/android_bridge.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "sound/openal.h"
#include "sound/speech.h"

extern cmdline_parm Parm_list;

// Written to flags.lch as raw bytes, so each text and its terminator must fit in 32 bytes. The
// longest texts here have 30 characters, and the initialisation fills the rest of each entry with
// zeros.
const EasyFlag easy_flags[5] = {
	{"Custom"},
	{"Default VT2 (All features off)"},
	{"All features on"},
	{"High memory usage features on"},
	{"High memory usage features off"},
};

namespace {

constexpr const char* Reference_url = "https://wiki.vantor2.org/wiki/index.php/Command-Line_Reference#";
// Each release names the mod bootstrap description it reads.
constexpr int Bootstrap_version = 1;
// Switches whose value is a secret: masked wherever the command line is written out for people.
const char* const Secret_switches[] = {"-password"};

// N comes from the destination array, so the caller can't pass a wrong size. strncpy zero-fills
// unused bytes but writes no terminator when src has N - 1 or more characters, hence the explicit
// last byte: a 25-character text in name[20] becomes 19 characters and a zero.
template <size_t N>
void copy_field(char (&dest)[N], const char* src)
{
	strncpy(dest, src, N - 1);
	dest[N - 1] = '\0';
}

bool is_secret(const char* name)
{
	for (const char* secret : Secret_switches) {
		if (!strcmp(secret, name)) {
			return true;
		}
	}
	return false;
}

cmdline_parm& get_flags_parm()
{
	cmdline_parm* parm = cmdline_find_parm("-get_flags");
	Assertion(parm != nullptr, "The command line has no -get_flags option");
	return *parm;
}

void json_add_version(json_t* root)
{
	const gameversion::version v = gameversion::get_executable_version();
	const TQX_string revision_str = std::to_string(v.revision);
	const TQX_string full = std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
	                        std::to_string(v.build) + "." + revision_str;
	json_t* version = json_object();
	json_object_set_new(version, "full", json_string(full.c_str()));
	json_object_set_new(version, "major", json_integer(v.major));
	json_object_set_new(version, "minor", json_integer(v.minor));
	json_object_set_new(version, "build", json_integer(v.build));
	json_object_set_new(version, "has_revision", json_true());
	json_object_set_new(version, "revision", json_integer(v.revision));
	json_object_set_new(version, "revision_str", json_string(revision_str.c_str()));
	json_object_set_new(root, "version", version);
}

void json_add_easy_flags(json_t* root)
{
	json_t* list = json_array();
	for (const EasyFlag& flag : easy_flags) {
		json_array_append_new(list, json_string(flag.name));
	}
	json_object_set_new(root, "easy_flags", list);
}

void json_add_flags(json_t* root)
{
	json_t* list = json_array();
	for (size_t i = 0; i < Num_exe_params; ++i) {
		const Flag row = launcher_flag_row(i);
		json_t* flag = json_object();
		json_object_set_new(flag, "name", json_string(row.name));
		json_object_set_new(flag, "description", json_string(row.desc));
		json_object_set_new(flag, "vno_only", json_boolean(row.vno_only != 0));
		json_object_set_new(flag, "on_flags", json_integer(row.on_flags));
		json_object_set_new(flag, "off_flags", json_integer(row.off_flags));
		json_object_set_new(flag, "type", json_string(row.type));
		json_object_set_new(flag, "web_url", json_string(row.web_url));
		json_array_append_new(list, flag);
	}
	json_object_set_new(root, "flags", list);
}

// The caller owns the returned array. jansson returns null for text that is not valid UTF-8 and
// refuses to append null, so such a text is left out and the list gets shorter.
json_t* json_string_array(const TQX_vector<TQX_string>& texts)
{
	json_t* list = json_array();
	for (const TQX_string& text : texts) {
		json_array_append_new(list, json_string(text.c_str()));
	}
	return list;
}

json_t* json_get_common()
{
	json_t* root = json_object();
	json_add_version(root);
	json_add_easy_flags(root);
	json_add_flags(root);
	return root;
}

void json_add_pref_path(json_t* root)
{
	json_object_set_new(root, "pref_path", json_string(os_get_config_path().c_str()));
}

bool is_folder(const TQX_string& path)
{
	struct stat st {};
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

Flag launcher_flag_row(size_t index)
{
	Assertion(index < Num_exe_params, "Launcher flag %zu is out of range", index);
	const exe_param& param = exe_params[index];
	// Zeroing the whole row matters because write_flags_file dumps it byte for byte: the padding
	// field is not assigned below and would otherwise hold leftover stack contents.
	Flag row {};
	copy_field(row.name, param.name);
	copy_field(row.desc, param.desc);
	row.vno_only = param.vno_only ? 1 : 0;
	row.on_flags = param.on_flags;
	row.off_flags = param.off_flags;
	copy_field(row.type, param.type);
	// The reference page names this entry after its documentation stub.
	const char* anchor = !strcmp(param.name, "-output_script_lua") ? "-output_script_luastub" : param.name;
	// The prefix ends in '#', so the switch name, dash included, becomes the page anchor: -nospec
	// ends the address with #-nospec.
	const TQX_string url = TQX_string(Reference_url) + anchor;
	copy_field(row.web_url, url.c_str());
	return row;
}

void write_flags()
{
	const flag_output_type type = get_flags_output_type();
	if (type == flag_output_type::Binary) {
		write_flags_file();
	} else {
		write_flags_json(type);
	}
}

// Without a value the answer is the binary file, so a bare -get_flags works. An unknown value
// prints a message and falls back to version 1 JSON, not to the file. The comparisons are
// case-sensitive: JSON_V2 counts as unknown.
flag_output_type get_flags_output_type()
{
	cmdline_parm& get_flags_arg = get_flags_parm();
	Assertion(get_flags_arg.found(), "This function is only valid if -get_flags is present!");
	if (!get_flags_arg.has_param()) {
		return flag_output_type::Binary;
	}
	const char* value = get_flags_arg.args;
	if (!strcmp(value, "binary")) {
		return flag_output_type::Binary;
	}
	if (!strcmp(value, "json_v1")) {
		return flag_output_type::Json_V1;
	}
	if (!strcmp(value, "json_v2")) {
		return flag_output_type::Json_V2;
	}
	printf("OUTPUT TYPE NOT SUPPORTED!\n");
	fflush(stdout);
	return flag_output_type::Json_V1;
}

// The order of the writes is the file format: both row sizes, the easy flag count and entries, the
// flag count and rows, then one capability byte. Moving a write shifts everything after it for the
// reader.
void write_flags_file()
{
	// Host byte order is little-endian on every target; the file is defined little-endian.
	static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "flags.lch is written in host byte order");
	std::unique_ptr<FILE, int (*)(FILE*)> fp(fopen("flags.lch", "wb"), fclose);
	if (!fp) {
		os::dialogs::Message(os::dialogs::MESSAGEBOX_ERROR, "Error creating flag list for launcher");
		return;
	}
	const int32_t easy_size = sizeof(EasyFlag);
	const int32_t flag_size = sizeof(Flag);
	const int32_t easy_count = sizeof(easy_flags) / easy_size;
	const int32_t flag_count = static_cast<int32_t>(Num_exe_params * sizeof(Flag) / flag_size);
	fwrite(&easy_size, sizeof(easy_size), 1, fp.get());
	fwrite(&flag_size, sizeof(flag_size), 1, fp.get());
	fwrite(&easy_count, sizeof(easy_count), 1, fp.get());
	fwrite(easy_flags, sizeof(easy_flags), 1, fp.get());
	fwrite(&flag_count, sizeof(flag_count), 1, fp.get());
	for (size_t i = 0; i < Num_exe_params; ++i) {
		const Flag row = launcher_flag_row(i);
		fwrite(&row, sizeof(row), 1, fp.get());
	}
	const uint8_t caps = BUILD_CAPS_OPENAL | BUILD_CAPS_NO_D3D | BUILD_CAPS_NEW_SND | BUILD_CAPS_SDL;
	fwrite(&caps, sizeof(caps), 1, fp.get());
}

json_t* json_get_v1()
{
	json_t* root = json_get_common();

	json_object_set_new(root, "caps", json_string_array({"OpenAL", "No D3D", "New Sound", "SDL", "Multijoy"}));
	TQX_vector<TQX_string> voices;
	for (const auto& voice : speech_enumerate_voices()) {
		voices.push_back(voice.second);
	}
	json_object_set_new(root, "voices", json_string_array(voices));

	json_t* displays = json_array();
	for (const DisplayData& info : gr_enumerate_displays()) {
		json_t* display = json_object();
		json_object_set_new(display, "index", json_integer(info.index));
		json_object_set_new(display, "name", json_string(info.name.c_str()));
		json_object_set_new(display, "x", json_integer(info.x));
		json_object_set_new(display, "y", json_integer(info.y));
		json_object_set_new(display, "width", json_integer(info.width));
		json_object_set_new(display, "height", json_integer(info.height));
		json_t* modes = json_array();
		for (const VideoModeData& mode : info.video_modes) {
			json_t* entry = json_object();
			// In a mode entry, x and y hold the width and height, unlike the display's own x and y
			// above.
			json_object_set_new(entry, "x", json_integer(mode.width));
			json_object_set_new(entry, "y", json_integer(mode.height));
			json_object_set_new(entry, "bits", json_integer(mode.bit_depth));
			json_array_append_new(modes, entry);
		}
		json_object_set_new(display, "modes", modes);
		json_array_append_new(displays, display);
	}
	json_object_set_new(root, "displays", displays);

	const OpenALInformation al = openal_get_platform_information();
	json_t* openal = json_object();
	json_object_set_new(openal, "version_major", json_integer(al.version_major));
	json_object_set_new(openal, "version_minor", json_integer(al.version_minor));
	json_object_set_new(openal, "default_playback", json_string(al.default_playback_device.c_str()));
	json_object_set_new(openal, "default_capture", json_string(al.default_capture_device.c_str()));
	json_object_set_new(openal, "playback_devices", json_string_array(al.playback_devices));
	json_object_set_new(openal, "capture_devices", json_string_array(al.capture_devices));
	json_t* efx = json_object();
	for (const auto& feature : al.efx_support) {
		json_object_set_new(efx, feature.first.c_str(), json_boolean(feature.second));
	}
	json_object_set_new(openal, "efx_support", efx);
	json_object_set_new(root, "openal", openal);

	json_t* joysticks = io::joystick::getJsonArray();
	json_object_set_new(root, "joysticks", joysticks != nullptr ? joysticks : json_array());

	json_add_pref_path(root);
	return root;
}

json_t* json_get_v2()
{
	json_t* root = json_get_common();
	json_add_pref_path(root);
	return root;
}

// Any type other than Json_V1 gets the version 2 content. json_dumps allocates a separate string,
// so the tree can be released before the text is handed over. When dumping fails, an empty string
// is passed on and the result is false.
bool write_flags_json(flag_output_type type)
{
	json_t* root = type == flag_output_type::Json_V1 ? json_get_v1() : json_get_v2();
	json_object_set_new(root, "bootstrap_version", json_integer(Bootstrap_version));
	char* text = json_dumps(root, JSON_INDENT(4) | JSON_PRESERVE_ORDER);
	json_decref(root);
	os_android_set_flags_string(text != nullptr ? text : "");
	const bool dumped = text != nullptr;
	free(text);
	return dumped;
}

std::optional<int> cmdline_handle_get_flags_json_v2(int argc, char** argv)
{
	// The request needs three entries: program name, -get_flags and its value.
	if (argc < 3) {
		return std::nullopt;
	}
	bool asked = false;
	for (int i = 1; i < argc; ++i) {
		if (!strcasecmp(argv[i], "-get_flags")) {
			asked = true;
			break;
		}
	}
	if (!asked) {
		return std::nullopt;
	}

	os_parse_parms(argc, argv);
	cmdline_parm& get_flags_arg = get_flags_parm();
	if (get_flags_arg.has_param() && !strcmp(get_flags_arg.args, "json_v2")) {
		const cmdline_parm* portable = cmdline_find_parm("-portable_mode");
		if (portable != nullptr && portable->found()) {
			Cmdline_portable_mode = true;
		}
		Cmdline_noninteractive = true;
		return write_flags_json(flag_output_type::Json_V2) ? 0 : 1;
	}
	// The arguments were parsed here but ask for another output type, so the option state is reset
	// before the caller goes on.
	reset_cmdline_parms();
	return std::nullopt;
}

// Looks up a mod path below the working folder one component at a time, ignoring case. For
// Mods/Foo with mods/foo on disk, the first pass finds mods and moves current to ./mods/, the
// second finds foo there, and the result is mods/foo.
TQX_string get_real_mod_path(const char* mod)
{
	TQX_string name(mod);
	normalize_directory_separators(name);

	if (is_folder("./" + name)) {
		return name;
	}

	TQX_string result;
	TQX_string current = "./";
	size_t pos = 0;
	while (pos < name.size()) {
		const size_t slash = name.find('/', pos);
		const size_t end = slash == TQX_string::npos ? name.size() : slash;
		const TQX_string component = name.substr(pos, end - pos);
		pos = slash == TQX_string::npos ? name.size() : slash + 1;

		DIR* dir = opendir(current.c_str());
		if (dir == nullptr) {
			break;
		}
		while (const dirent* entry = readdir(dir)) {
			if (strcasecmp(entry->d_name, component.c_str()) != 0 || !is_folder(current + entry->d_name)) {
				continue;
			}
			if (!result.empty()) {
				result += "/";
			}
			result += entry->d_name;
			// The next opendir needs the spelling found on disk, which can differ from the one
			// asked for.
			current += entry->d_name;
			current += "/";
			break;
		}
		closedir(dir);
	}

	if (result.size() < name.size()) {
		result += name.substr(result.size());
	}
	return result;
}

// *modlist must be null or come from new[], as it is freed here; the caller owns the new buffer.
// Empty items are dropped, so a,,b gives two names.
void handle_unix_modlist(char** modlist, size_t* len)
{
	TQX_vector<TQX_string> names;
	const TQX_string list(*modlist != nullptr ? *modlist : "");
	size_t pos = 0;
	while (pos <= list.size()) {
		const size_t comma = list.find(',', pos);
		const size_t end = comma == TQX_string::npos ? list.size() : comma;
		if (end > pos) {
			names.push_back(get_real_mod_path(list.substr(pos, end - pos).c_str()));
		}
		if (comma == TQX_string::npos) {
			break;
		}
		pos = comma + 1;
	}

	// Counts one separator per name: ab and cde need 3 + 4 = 7 bytes. The last comma later becomes
	// the terminator, so the reported length of 7 is one more than strlen.
	size_t total = 0;
	for (const TQX_string& name : names) {
		total += name.size() + 1;
	}
	char* resolved = new char[total + 1]();
	size_t at = 0;
	for (const TQX_string& name : names) {
		memcpy(resolved + at, name.data(), name.size());
		at += name.size();
		resolved[at++] = ',';
	}
	if (at > 0) {
		resolved[at - 1] = '\0';
	}

	delete[] *modlist;
	*modlist = resolved;
	*len = total;
}

TQX_string cmdline_build_string()
{
	TQX_string text;
	// The list is circular with Parm_list as its head, so the walk starts after the head and ends
	// on reaching it again.
	for (const cmdline_parm* p = Parm_list.next; p != &Parm_list; p = p->next) {
		if (!p->found()) {
			continue;
		}
		// Each option brings its own leading space, so the text starts with one unless it is
		// empty. cmdline_print_cmdline_multi relies on this and puts no space after its colon.
		text += " ";
		text += p->name;
		if (!p->has_param()) {
			continue;
		}
		text += " ";
		if (is_secret(p->name)) {
			text += "********";
		} else if (!strcmp(p->name, "-bootstrap")) {
			text += "\"";
			text += p->args;
			text += "\"";
		} else {
			text += p->args;
		}
	}
	return text;
}

// Name and value stay separate elements, so a value with spaces needs no quotes. Nothing is masked
// here; text meant for a log comes from cmdline_build_string.
TQX_vector<TQX_string> cmdline_build_args()
{
	TQX_vector<TQX_string> args;
	for (const cmdline_parm* p = Parm_list.next; p != &Parm_list; p = p->next) {
		if (!p->found()) {
			continue;
		}
		args.emplace_back(p->name);
		if (p->has_param()) {
			args.emplace_back(p->args);
		}
	}
	return args;
}

void cmdline_print_cmdline_multi()
{
	const TQX_string text = cmdline_build_string();
	ml_printf("Command line:%s", text.empty() ? " <none>" : text.c_str());
}
