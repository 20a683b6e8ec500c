/*
 * Keeps two INI files in memory as linked lists of sections and key/value pairs: the main
 * configuration and the settings of the current mod, chosen per call by use_mod_file.
 * os_init_registry_stuff picks the mod file's name and loads both, so it has to run before the
 * reads and writes. Reads search only the loaded lists and fall back to the caller's default. A
 * write changes the list and then rewrites that whole file, which is why os_deinit_registry_stuff
 * can drop both profiles without saving.
 */
#include "osapi/osregistry.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "cfile/mod_bootstrap.h"
#include "cmdline/cmdline.h"
#include "osapi/osapi.h"
#include "utils/unicode.h"

TQX_string Mod_options_file_name = "data/retail_vt2_settings.ini";
bool Ingame_options_save_found = true;
int Os_reg_inited = 0;
char szCompanyName[128];
char szAppName[128];

namespace {

const char* const Default_section = "Default";

// Frees a list node by node: the default chain of destructors recurses once per node, and a
// file of many thousand keys would run out of stack.
template <typename T>
void drop_chain(std::unique_ptr<T>& head)
{
	// The assignment detaches the next node before the old head is deleted, so each deleted node
	// has an empty next and its own destructor has nothing left to walk.
	while (head) {
		head = std::move(head->next);
	}
}

struct KeyValue {
	TQX_string key;
	TQX_string value;
	std::unique_ptr<KeyValue> next;

	KeyValue() = default;
	KeyValue(const KeyValue&) = delete;
	KeyValue& operator=(const KeyValue&) = delete;
	~KeyValue() { drop_chain(next); }
};

struct IniSection {
	TQX_string name;
	std::unique_ptr<KeyValue> pairs;
	std::unique_ptr<IniSection> next;

	IniSection() = default;
	IniSection(const IniSection&) = delete;
	IniSection& operator=(const IniSection&) = delete;
	~IniSection() { drop_chain(next); }
};

struct Profile {
	std::unique_ptr<IniSection> sections;
};

std::unique_ptr<Profile> Osreg_profile;
std::unique_ptr<Profile> Mod_settings_profile;

// Shared by all calls of os_config_read_string, so each successful read overwrites the text
// returned by the one before.
char Read_buffer[1024];

TQX_string trim(const TQX_string& text)
{
	size_t start = 0;
	size_t end = text.size();
	while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) {
		++start;
	}
	while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
		--end;
	}
	return text.substr(start, end - start);
}

// Appends at the end of a singly linked list, keeping the file's order.
template <typename T>
T* append(std::unique_ptr<T>& head, std::unique_ptr<T> item)
{
	std::unique_ptr<T>* slot = &head;
	while (*slot) {
		slot = &(*slot)->next;
	}
	*slot = std::move(item);
	return slot->get();
}

void parse_profile_text(Profile* profile, const TQX_string& text)
{
	// The ends of both lists, so each line is added in constant time (the file's order is kept).
	std::unique_ptr<IniSection>* section_end = &profile->sections;
	while (*section_end) {
		section_end = &(*section_end)->next;
	}
	IniSection* current = nullptr;
	std::unique_ptr<KeyValue>* pair_end = nullptr;
	size_t pos = 0;
	// The test includes pos == size, and a last line without a line break is still parsed. There
	// eol becomes the size and pos moves one past it, which ends the loop.
	while (pos <= text.size()) {
		size_t eol = text.find('\n', pos);
		if (eol == TQX_string::npos) {
			eol = text.size();
		}
		TQX_string line = text.substr(pos, eol - pos);
		pos = eol + 1;

		// Comments may start anywhere, also inside a value.
		line = line.substr(0, line.find(';'));
		line = line.substr(0, line.find('#'));
		// Also removes the carriage return of files with Windows line ends, since the file is read
		// in binary mode.
		line = trim(line);
		if (line.empty()) {
			continue;
		}

		if (line[0] == '[') {
			const size_t close = line.find(']');
			if (close == TQX_string::npos || close == 1) {
				continue; // no "]", or "[]": the keys after it stay in the section before
			}
			auto section = std::make_unique<IniSection>();
			section->name = line.substr(1, close - 1);
			*section_end = std::move(section);
			current = section_end->get();
			section_end = &current->next;
			pair_end = &current->pairs;
			continue;
		}

		const size_t eq = line.find('=');
		// Skips lines without "=", lines with an empty key and keys before the first section.
		// pair_end is set together with current, so it is never null past this point.
		if (eq == TQX_string::npos || eq == 0 || current == nullptr) {
			continue;
		}
		auto pair = std::make_unique<KeyValue>();
		// Splits at the first "=", so "a=b=c" gives key "a" and value "b=c". Spaces next to the
		// "=" are kept: "a = b" gives the key "a " and the value " b".
		pair->key = line.substr(0, eq);
		pair->value = line.substr(eq + 1);
		*pair_end = std::move(pair);
		pair_end = &(*pair_end)->next;
	}
}

// Returns null when the file can't be opened or its encoding is refused, but an empty profile for
// an empty file.
std::unique_ptr<Profile> profile_read(const TQX_string& subpath)
{
	const TQX_string path = os_get_config_path(subpath);
	FILE* fp = std::fopen(path.c_str(), "rb");
	if (fp == nullptr) {
		return nullptr;
	}
	TQX_string text;
	char chunk[4096];
	size_t got;
	while ((got = std::fread(chunk, 1, sizeof(chunk), fp)) > 0) {
		text.append(chunk, got);
	}
	std::fclose(fp);

	// The encoding is judged from at most the first four bytes, enough for a byte order mark.
	const size_t head = text.size() < 4 ? text.size() : 4;
	const util::Encoding encoding = util::guess_encoding(text.data(), head, true);
	if (encoding != util::Encoding::UTF8 && encoding != util::Encoding::ASCII) {
		Error(LOCATION, "%s is in an Unicode/UTF format that cannot be read by Vantor Open. Please convert it to UTF-8\n",
		      subpath.c_str());
		return nullptr;
	}
	// A mark left in place would stand before the first "[" and hide that section header from the
	// parser.
	text.erase(0, util::bom_length(text.data(), head));

	auto profile = std::make_unique<Profile>();
	parse_profile_text(profile.get(), text);
	return profile;
}

// Writes the lists back in their order. Comments and lines the parser skipped are not in the
// lists, so the first save removes them from the file.
void profile_save(const Profile* profile, const TQX_string& subpath)
{
	if (profile == nullptr) {
		return;
	}
	const TQX_string path = os_get_config_path(subpath);
	FILE* fp = std::fopen(path.c_str(), "wt");
	if (fp == nullptr) {
		return; // the change stays in memory only
	}
	for (const IniSection* section = profile->sections.get(); section; section = section->next.get()) {
		std::fprintf(fp, "[%s]\n", section->name.c_str());
		for (const KeyValue* pair = section->pairs.get(); pair; pair = pair->next.get()) {
			std::fprintf(fp, "%s=%s\n", pair->key.c_str(), pair->value.c_str());
		}
		std::fprintf(fp, "\n");
	}
	std::fclose(fp);
}

// Section names are compared without regard to case, keys exactly. If several sections match, the
// search goes on through them until the key is found. The returned pointer refers into the profile
// and is valid only until that entry changes.
const TQX_string* profile_find(const Profile* profile, const char* section, const char* key)
{
	if (profile == nullptr) {
		return nullptr;
	}
	for (const IniSection* sec = profile->sections.get(); sec; sec = sec->next.get()) {
		if (stricmp(sec->name.c_str(), section) != 0) {
			continue;
		}
		for (const KeyValue* pair = sec->pairs.get(); pair; pair = pair->next.get()) {
			if (pair->key == key) {
				return &pair->value;
			}
		}
	}
	return nullptr;
}

// Sets a value or, when value is null, removes the key. A missing profile, section or key is
// created for a set, while a removal that finds nothing changes nothing. A section whose last key
// is removed stays in the list.
void profile_update(std::unique_ptr<Profile>& profile, const char* section, const char* key, const char* value)
{
	if (!profile) {
		if (value == nullptr) {
			return;
		}
		profile = std::make_unique<Profile>();
	}

	for (IniSection* sec = profile->sections.get(); sec; sec = sec->next.get()) {
		if (sec->name != section) {
			continue;
		}
		// Walks over the owning pointers rather than the nodes, so a match can be unlinked by
		// moving its successor into the slot, without tracking the previous node.
		for (std::unique_ptr<KeyValue>* slot = &sec->pairs; *slot; slot = &(*slot)->next) {
			if ((*slot)->key == key) {
				if (value != nullptr) {
					(*slot)->value = value;
				} else {
					*slot = std::move((*slot)->next);
				}
				return;
			}
		}
		if (value != nullptr) {
			auto pair = std::make_unique<KeyValue>();
			pair->key = key;
			pair->value = value;
			append(sec->pairs, std::move(pair));
		}
		return;
	}

	if (value != nullptr) {
		auto sec = std::make_unique<IniSection>();
		sec->name = section;
		sec->pairs = std::make_unique<KeyValue>();
		sec->pairs->key = key;
		sec->pairs->value = value;
		append(profile->sections, std::move(sec));
	}
}

bool is_version_number(const TQX_string& text)
{
	if (text.empty()) {
		return false;
	}
	int dots = 0;
	for (const char c : text) {
		if (c == '.') {
			++dots;
		} else if (!std::isdigit(static_cast<unsigned char>(c))) {
			return false;
		}
	}
	// Needs two dots or more: "1.2.3" passes, "1.2" and "beta" don't.
	return dots >= 2;
}

TQX_string drop_last_dash_part(const TQX_string& text)
{
	const size_t dash = text.rfind('-');
	return dash == TQX_string::npos ? text : text.substr(0, dash);
}

TQX_string last_dash_part(const TQX_string& text)
{
	const size_t dash = text.rfind('-');
	return dash == TQX_string::npos ? text : text.substr(dash + 1);
}

// "mymod-1.2.3-beta/sub" names the mod "mymod": the folder, less its version and what follows it.
TQX_string mod_id_from_cmdline(const char* mod)
{
	TQX_string id = mod;
	id = id.substr(0, id.find('/'));
	// For "mymod-1.2.3-beta", "beta" is no version and is cut, then "1.2.3" is one and stops the
	// loop; the return cuts it too and leaves "mymod". At most five parts are removed here.
	for (int i = 0; i < 5 && !is_version_number(last_dash_part(id)); ++i) {
		id = drop_last_dash_part(id);
	}
	return drop_last_dash_part(id);
}

// The mod id becomes part of a file path that is created and rewritten, so it must be one plain
// folder name: anything else could reach files outside the configuration folder.
bool is_safe_mod_id(const TQX_string& id)
{
	// Dots are accepted further inside an id but not in front, so "." and ".." fail here.
	if (id.empty() || id[0] == '.') {
		return false;
	}
	for (const char c : id) {
		if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == ' ' || c == '-')) {
			return false;
		}
	}
	return true;
}

// The launcher's bootstrap record names the mod when one was loaded; else the command line decides.
const char* bootstrap_mod_id()
{
	const ModBootstrap* bootstrap = mod_bootstrap_get();
	return bootstrap != nullptr ? bootstrap->mod_id.c_str() : nullptr;
}

const char* section_or_default(const char* section)
{
	return section != nullptr ? section : Default_section;
}

const Profile* profile_for(bool use_mod_file)
{
	return use_mod_file ? Mod_settings_profile.get() : Osreg_profile.get();
}

} // namespace

void os_init_registry_stuff(const char* company, const char* app)
{
	strcpy_s(szCompanyName, company != nullptr ? company : Osreg_company_name);
	strcpy_s(szAppName, app != nullptr ? app : Osreg_app_name);

	Mod_options_file_name = "data/retail_vt2_settings.ini";
	Ingame_options_save_found = true;

	Osreg_profile = profile_read(Osreg_config_file_name);

	bool have_mod_id = false;
	TQX_string mod_id;
	// The bootstrap record wins over the command line even when its id is empty. An empty id
	// selects the main configuration file for the mod settings as well.
	if (const char* from_bootstrap = bootstrap_mod_id()) {
		mod_id = from_bootstrap;
		have_mod_id = true;
	} else if (Cmdline_mod != nullptr && Cmdline_mod[0] != '\0') {
		mod_id = mod_id_from_cmdline(Cmdline_mod);
		have_mod_id = true;
	}

	if (have_mod_id) {
		if (mod_id.empty()) {
			Mod_options_file_name = Osreg_config_file_name;
		} else if (!is_safe_mod_id(mod_id)) {
			Warning(LOCATION, "The mod id '%s' is not a plain folder name; per-mod settings are not used for it.",
			        mod_id.c_str());
		} else {
			Mod_options_file_name = "data/" + mod_id + "_settings.ini";
			// This check has to come before the append open below, which creates the file and
			// would make each mod look as if it had saved options.
			FILE* existing = std::fopen(os_get_config_path(Mod_options_file_name).c_str(), "r");
			if (existing != nullptr) {
				std::fclose(existing);
			} else {
				Ingame_options_save_found = false;
			}
		}
	}

	mprintf(("Setting local mod settings ini file to '%s'\n", Mod_options_file_name.c_str()));

	// Append mode creates a missing file and leaves the content of an existing one alone.
	FILE* created = std::fopen(os_get_config_path(Mod_options_file_name).c_str(), "a");
	if (created != nullptr) {
		std::fclose(created);
	} else {
		Ingame_options_save_found = false;
	}

	// A mod without saved options starts from the values in the main configuration. Later writes
	// still go to the mod's own file, as they use Mod_options_file_name.
	Mod_settings_profile = profile_read(Ingame_options_save_found ? Mod_options_file_name : Osreg_config_file_name);
	Os_reg_inited = 1;
}

// After this, reads find no profile and return their defaults.
void os_deinit_registry_stuff()
{
	Osreg_profile.reset();
	Mod_settings_profile.reset();
}

// Returns default_value itself when the key is missing, else the shared Read_buffer, so a caller
// must copy the text before the next read. Values longer than 1023 bytes are cut to leave room for
// the terminator.
const char* os_config_read_string(const char* section, const char* name, const char* default_value, bool use_mod_file)
{
	section = section_or_default(section);
	nprintf(("Registry", "os_config_read_string(): section = \"%s\", name = \"%s\", default value: \"%s\"\n", section,
	         name, default_value != nullptr ? default_value : "NULL"));

	const TQX_string* value = profile_find(profile_for(use_mod_file), section, name);
	if (value == nullptr) {
		return default_value;
	}
	const size_t len = value->size() < sizeof(Read_buffer) - 1 ? value->size() : sizeof(Read_buffer) - 1;
	memcpy(Read_buffer, value->data(), len);
	Read_buffer[len] = '\0';
	return Read_buffer;
}

// Returns the default only when the key is missing. A value without leading digits gives 0,
// "12abc" gives 12, and numbers too large for the type wrap around.
unsigned int os_config_read_uint(const char* section, const char* name, unsigned int default_value, bool use_mod_file)
{
	const TQX_string* value = profile_find(profile_for(use_mod_file), section_or_default(section), name);
	if (value == nullptr) {
		return default_value;
	}
	const char* p = value->c_str();
	while (std::isspace(static_cast<unsigned char>(*p))) {
		++p;
	}
	bool negative = false;
	if (*p == '+' || *p == '-') {
		negative = *p == '-';
		++p;
	}
	unsigned int result = 0;
	while (std::isdigit(static_cast<unsigned char>(*p))) {
		result = result * 10u + static_cast<unsigned int>(*p - '0');
		++p;
	}
	// Negative numbers wrap into the unsigned range: with 32 bits, "-1" gives 4294967295.
	return negative ? 0u - result : result;
}

bool os_config_has_value(const char* section, const char* name, bool use_mod_file)
{
	return profile_find(profile_for(use_mod_file), section_or_default(section), name) != nullptr;
}

// A null value deletes the key. The file is rewritten on each call, even if the value is the same
// as before.
void os_config_write_string(const char* section, const char* name, const char* value, bool use_mod_file)
{
	section = section_or_default(section);
	if (use_mod_file) {
		profile_update(Mod_settings_profile, section, name, value);
		profile_save(Mod_settings_profile.get(), Mod_options_file_name);
	} else {
		profile_update(Osreg_profile, section, name, value);
		profile_save(Osreg_profile.get(), Osreg_config_file_name);
	}
}

void os_config_write_uint(const char* section, const char* name, unsigned int value, bool use_mod_file)
{
	// A 32-bit value needs at most ten digits and the terminator, which fit in 16 bytes.
	char buf[16];
	sprintf_safe(buf, "%u", value);
	os_config_write_string(section, name, buf, use_mod_file);
}
