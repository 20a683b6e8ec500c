// HUD colour files: the colours of gauges under a name of the player's choice, as "*.hcf" text
// files in the player folder, and the list of them the configuration screen steps through.

#include "hud/hudconfig.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cfile/cfile.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "parse/parselo.h"

TQX_vector<TQX_string> HC_preset_filenames;
int HC_current_file = -1;

namespace {

constexpr const char* HCF_EXT = ".hcf";
constexpr size_t HCF_EXT_LEN = 4;
constexpr size_t HCF_MAX_BASE_LEN = 31;
constexpr const char* BUILTIN_PREFIX = "Builtin::";

// Written, listed and deleted only in the base folders; reading also finds files of mods.
constexpr uint32_t HCF_WRITE_LOCATIONS = CF_LOCATION_ROOT_GAME | CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_ROOT;

bool has_hcf_ext(const TQX_string& name)
{
	return name.size() >= HCF_EXT_LEN && stricmp(name.c_str() + name.size() - HCF_EXT_LEN, HCF_EXT) == 0;
}

TQX_string with_hcf_ext(const TQX_string& name)
{
	return has_hcf_ext(name) ? name : name + HCF_EXT;
}

TQX_string without_hcf_ext(const TQX_string& name)
{
	return has_hcf_ext(name) ? name.substr(0, name.size() - HCF_EXT_LEN) : name;
}

bool is_builtin_id(const TQX_string& id)
{
	return id.compare(0, strlen(BUILTIN_PREFIX), BUILTIN_PREFIX) == 0;
}

[[noreturn]] void fail_at_line(const char* what)
{
	char msg[MAX_PATH_LEN + 128];
	snprintf(msg, sizeof(msg), "%s(line %d): %s", Current_filename, get_line_num(), what);
	throw parse::ParseException(msg);
}

// One colour component: an integer of which only the low eight bits are kept (300 reads as 44).
// Read here rather than through the table's number readers, whose reports of a bad number stop the
// game: a damaged colour file must only fail its own load.
ubyte read_component()
{
	ignore_white_space();
	char* end = nullptr;
	// Out of range the value saturates; the low byte of a saturated value is as good as any.
	const long value = std::strtol(Mp, &end, 10);
	if (end == Mp) {
		fail_at_line("+RGBA: needs four numbers");
	}
	Mp = end;
	return static_cast<ubyte>(static_cast<unsigned long>(value));
}

struct hcf_entry {
	TQX_string id;
	color clr;
};

// The whole file or nothing: a file that stops part way must not cost the player the colours set
// now, so the entries are only collected here.
TQX_vector<hcf_entry> read_hcf(const char* filename)
{
	read_file_text(filename, CF_TYPE_ANY);
	reset_parse();

	bool version_2 = false;
	if (optional_string("+VERSION")) {
		ignore_gray_space();
		const int version = std::atoi(Mp);
		if (version != 2) {
			fail_at_line("Unknown HUD config version");
		}
		version_2 = true;
		advance_to_eoln(nullptr);
	}

	const HC_gauge_mappings& mappings = HC_gauge_mappings::get_instance();
	TQX_vector<hcf_entry> entries;
	while (optional_string("+Gauge:")) {
		TQX_string name;
		stuff_string(name, STRING_TYPE_PLAIN);
		if (!optional_string("+RGBA:")) {
			fail_at_line("Missing required token: [+RGBA:]");
		}
		const ubyte r = read_component();
		const ubyte g = read_component();
		const ubyte b = read_component();
		const ubyte a = read_component();
		hcf_entry entry;
		gr_init_alphacolor(&entry.clr, r, g, b, a);
		if (version_2) {
			entry.id = name;
		} else {
			// Version 1 names the built-in gauges by their display names in the player's language.
			entry.id = mappings.get_string_id_from_hcf_id(name);
			if (entry.id.empty()) {
				continue;
			}
		}
		entries.push_back(std::move(entry));
	}
	return entries;
}

color main_hud_color()
{
	color clr;
	gr_init_alphacolor(&clr, HUD_color_red, HUD_color_green, HUD_color_blue, HUD_color_alpha * 16 + 16);
	return clr;
}

void write_text(CFILE* fp, const char* text)
{
	cfputs(text, fp);
}

void write_rgba(CFILE* fp, const color& clr)
{
	char line[64];
	snprintf(line, sizeof(line), "+RGBA: %d %d %d %d\n\n", clr.red, clr.green, clr.blue, clr.alpha);
	write_text(fp, line);
}

bool listed(const TQX_string& file_name)
{
	const TQX_string base = without_hcf_ext(file_name);
	return std::any_of(HC_preset_filenames.begin(), HC_preset_filenames.end(), [&](const TQX_string& n) {
		return stricmp(without_hcf_ext(n).c_str(), base.c_str()) == 0;
	});
}

} // namespace

bool hud_config_preset_name_valid(const char* name)
{
	if (name == nullptr) {
		return false;
	}
	const TQX_string base = without_hcf_ext(name);
	if (base.empty() || base.size() > HCF_MAX_BASE_LEN || base.front() == '.' || base.find("..") != TQX_string::npos) {
		return false;
	}
	return std::all_of(base.begin(), base.end(), [](char c) {
		return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
		       c == '.' || c == ' ';
	});
}

void hud_config_color_save(const char* name, int version)
{
	const TQX_string file_name = name != nullptr ? name : "";
	TQX_string error;
	CFILE* fp = nullptr;
	if (!hud_config_preset_name_valid(file_name.c_str()) || !has_hcf_ext(file_name)) {
		error = "Invalid file name: " + file_name;
	} else if (version != 1 && version != 2) {
		error = "Unknown HUD config version: " + std::to_string(version);
	} else if ((fp = cfopen(file_name.c_str(), "wt", CF_TYPE_PLAYERS, false, HCF_WRITE_LOCATIONS)) == nullptr) {
		error = "Unable to open file: " + file_name;
	} else if (version == 1) {
		const HC_gauge_mappings& mappings = HC_gauge_mappings::get_instance();
		for (int i = 0; i < NUM_HUD_GAUGES; ++i) {
			const TQX_string id = mappings.get_string_id_from_numeric_id(i);
			write_text(fp, "+Gauge: ");
			write_text(fp, mappings.get_hcf_name_from_string_id(id).c_str());
			write_text(fp, "\n");
			write_rgba(fp, HUD_config.get_gauge_color(id));
		}
	} else {
		write_text(fp, "+VERSION 2\n\n");
		for (const auto& [id, clr] : HUD_config.gauge_colors) {
			if (id.empty()) {
				continue;
			}
			write_text(fp, "+Gauge: ");
			write_text(fp, id.c_str());
			write_text(fp, "\n");
			write_rgba(fp, clr);
		}
	}
	if (fp != nullptr) {
		cfclose(fp);
	}
	if (!error.empty()) {
		mprintf(("HUDCONFIG: Unable to save '%s'!  Error message = %s.\n", file_name.c_str(), error.c_str()));
	}
}

void hud_config_color_load(const char* name)
{
	const TQX_string file_name = with_hcf_ext(name != nullptr ? name : "");
	TQX_vector<hcf_entry> entries;
	try {
		// The name reaches the file system: a path in it would read outside the player folders.
		if (!hud_config_preset_name_valid(file_name.c_str())) {
			throw parse::ParseException("Invalid file name");
		}
		entries = read_hcf(file_name.c_str());
	} catch (const parse::ParseException& e) {
		mprintf(("HUDCONFIG: Unable to parse '%s'!  Error message = %s.\n", file_name.c_str(), e.what()));
		return;
	}

	HUD_config.gauge_colors.clear();
	const color main = main_hud_color();
	for (const auto& [id, gauge] : HC_gauge_map) {
		HUD_config.set_gauge_color(id, main);
	}

	// A custom gauge of a built-in type takes the built-in colour unless the file names it too:
	// built-in entries go first, so the custom gauge's own entry, stored later, wins.
	std::stable_partition(entries.begin(), entries.end(), [](const hcf_entry& e) { return is_builtin_id(e.id); });
	const HC_gauge_mappings& mappings = HC_gauge_mappings::get_instance();
	for (const hcf_entry& entry : entries) {
		HUD_config.set_gauge_color(entry.id, entry.clr);
		if (!is_builtin_id(entry.id)) {
			continue;
		}
		const int number = mappings.get_numeric_id_from_string_id(entry.id);
		if (number < 0) {
			continue;
		}
		for (const auto& [id, gauge] : HC_gauge_map) {
			if (gauge != nullptr && id != entry.id && gauge->getConfigType() == number) {
				HUD_config.set_gauge_color(id, entry.clr);
			}
		}
	}
}

void hud_config_preset_init()
{
	HC_current_file = -1;
	HC_preset_filenames.clear();
	cf_get_file_list(HC_preset_filenames, CF_TYPE_PLAYERS, "*.hcf", CF_SORT_NAME, nullptr, HCF_WRITE_LOCATIONS);
}

void hud_config_delete_preset(const char* name)
{
	const TQX_string file_name = TQX_string(name != nullptr ? name : "") + HCF_EXT;
	if (!hud_config_preset_name_valid(file_name.c_str())) {
		mprintf(("HUDCONFIG: Unable to delete '%s'!  Error message = Invalid file name.\n", file_name.c_str()));
		return;
	}
	cf_delete(file_name.c_str(), CF_TYPE_PLAYERS, HCF_WRITE_LOCATIONS);
	hud_config_preset_init();
}

TQX_string hud_config_save_preset_as(const char* typed)
{
	const TQX_string text = typed != nullptr ? typed : "";
	if (!text.empty() && std::any_of(HC_preset_filenames.begin(), HC_preset_filenames.end(),
	                                 [&](const TQX_string& n) { return stricmp(n.c_str(), text.c_str()) == 0; })) {
		const TQX_string file_name = with_hcf_ext(text);
		hud_config_color_save(file_name.c_str(), 2);
		return file_name;
	}

	TQX_string file_name;
	if (!text.empty()) {
		file_name = with_hcf_ext(text);
	} else {
		// Numbered from the count of files on, skipping any taken: "hud_3.hcf" among hud_1 to hud_3
		// would overwrite a file without a word.
		for (size_t n = HC_preset_filenames.size();; ++n) {
			file_name = "hud_" + std::to_string(n) + HCF_EXT;
			if (!listed(file_name) && !cf_exists_full(file_name.c_str(), CF_TYPE_PLAYERS)) {
				break;
			}
		}
	}
	if (!hud_config_preset_name_valid(file_name.c_str())) {
		mprintf(("HUDCONFIG: Unable to save '%s'!  Error message = Invalid file name.\n", file_name.c_str()));
		return {};
	}
	HC_preset_filenames.push_back(file_name);
	hud_config_color_save(file_name.c_str(), 2);
	return file_name;
}

TQX_string hud_config_step_preset(bool next)
{
	if (HC_preset_filenames.empty()) {
		return {};
	}
	const int last = static_cast<int>(HC_preset_filenames.size()) - 1;
	if (next) {
		HC_current_file = HC_current_file >= last ? 0 : HC_current_file + 1;
	} else {
		HC_current_file = HC_current_file <= 0 || HC_current_file > last ? last : HC_current_file - 1;
	}
	const TQX_string& file = HC_preset_filenames[static_cast<size_t>(HC_current_file)];
	hud_config_color_load(file.c_str());
	return file;
}
