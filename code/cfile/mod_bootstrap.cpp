/*
 * Reads a JSON file that names a work folder, a mod id and a list of mod directories, checks all
 * of it, and keeps the result as one process-wide record. Reading goes through read_bootstrap,
 * which throws on the first bad value, so a record is stored whole or not at all.
 * mod_bootstrap_init passes such exceptions on, while the command-line variant turns them into a
 * message and a false result. The accessor, the log and the path test read the stored record, so
 * they have something to work with only after a successful init.
 */
#include "cfile/mod_bootstrap.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <unistd.h>

#include <SDL.h>
#include <jansson.h>

#include "cmdline/cmdline.h"
#include "libs/jansson.h"
#include "osapi/android_bridge.h"

namespace {

namespace fs = std::filesystem;

constexpr int Bootstrap_version = 1;

std::optional<ModBootstrap> Active_bootstrap;

// Drops the tree's reference on scope exit, so the many throws in read_bootstrap do not leak it.
// Values fetched from the tree are borrowed and must be copied before then.
struct JsonRef {
	json_t* value;
	~JsonRef() { json_decref(value); }
};

// The mod identifier names a settings file: it must stay one plain file-name component.
bool is_valid_mod_id(const TQX_string& id)
{
	// Both names consist of allowed characters, so the loop below would accept them.
	if (id == "." || id == "..") {
		return false;
	}
	for (const char c : id) {
		const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
		                c == '_' || c == '.';
		if (!ok) {
			return false;
		}
	}
	return true;
}

// Returns the normalized path of an existing directory or throws with field in the message. With
// base "/data/game", "../mods/a" becomes "/data/mods/a"; an empty base means path itself must be
// absolute.
TQX_string resolve_directory(const TQX_string& path, const TQX_string& base, const TQX_string& field)
{
	fs::path p(path);
	if (p.is_relative()) {
		if (base.empty() || p.has_root_name() || p.has_root_directory()) {
			throw std::runtime_error(field + " requires a fully qualified path: " + path);
		}
		p = fs::path(base) / p;
	}
	p = p.lexically_normal().make_preferred();
	const TQX_string text = p.string();

	std::error_code ec;
	if (!fs::is_directory(p, ec)) {
		// A plain file gives false without an error code, so one is picked here for the message.
		if (!ec) {
			ec = std::make_error_code(fs::exists(p) ? std::errc::not_a_directory : std::errc::no_such_file_or_directory);
		}
		throw std::runtime_error(field + " cannot be opened as a directory: " + text + " (" + ec.message() + ")");
	}
	// The longest text accepted has MAX_PATH_LEN - 2 characters, which leaves room for a closing
	// separator and the terminating null.
	if (text.size() + 1 >= MAX_PATH_LEN) {
		throw std::runtime_error(field + " exceeds CFILE's path limit: " + text);
	}
	return text;
}

ModBootstrap read_bootstrap(const char* filename, const char* launch_directory)
{
	if (!fs::path(filename).is_absolute()) {
		throw std::runtime_error("-bootstrap requires an absolute path");
	}
	size_t length = 0;
	void* data = SDL_LoadFile(filename, &length);
	if (data == nullptr) {
		throw std::runtime_error(SDL_GetError());
	}
	json_error_t error;
	json_t* root = json_loadb(static_cast<const char*>(data), length, JSON_REJECT_DUPLICATES, &error);
	// The parsed tree holds its own copies of the strings, so the buffer can go before the result
	// is checked.
	SDL_free(data);
	if (root == nullptr) {
		throw json_exception(error);
	}
	const JsonRef holder{root};
	if (!json_is_object(root)) {
		throw std::runtime_error("the top-level value must be a JSON object");
	}

	const json_t* version_value = json_object_get(root, "version");
	// A missing or non-integer version counts as 0 and is rejected below as invalid.
	const long long version = json_is_integer(version_value) ? json_integer_value(version_value) : 0;
	if (version > Bootstrap_version) {
		throw std::runtime_error("expected bootstrap version up to " + std::to_string(Bootstrap_version));
	}
	if (version < 1) {
		throw std::runtime_error("invalid bootstrap version: " + std::to_string(version));
	}
	const json_t* roots = json_object_get(root, "roots");
	if (!json_is_array(roots)) {
		throw std::runtime_error("roots must be an array of directory paths");
	}

	ModBootstrap record;
	record.version = static_cast<int>(version);
	record.filename = filename;
	if (launch_directory != nullptr) {
		record.launch_directory = launch_directory;
	}

	const json_t* mod_id = json_object_get(root, "mod_id");
	if (mod_id != nullptr && !json_is_null(mod_id)) {
		if (!json_is_string(mod_id)) {
			throw std::runtime_error("mod_id must be a string or null");
		}
		record.mod_id = json_string_value(mod_id);
		if (!is_valid_mod_id(record.mod_id)) {
			throw std::runtime_error("mod_id contains characters that cannot be used in a settings filename");
		}
	}
	// An empty roots array is valid without a mod_id.
	if (json_array_size(roots) > 0 && record.mod_id.empty()) {
		throw std::runtime_error("mod_id is required when roots contains mods");
	}

	const json_t* workfolder = json_object_get(root, "workfolder");
	if (workfolder != nullptr && !json_is_null(workfolder) && !json_is_string(workfolder)) {
		throw std::runtime_error("workfolder must be an absolute path or null");
	}
	TQX_string base = json_is_string(workfolder) ? json_string_value(workfolder) : "";
	// A missing, null or empty workfolder falls back to the launch directory, then to the Android
	// working folder.
	if (base.empty()) {
		base = !record.launch_directory.empty() ? record.launch_directory : os_android_get_working_folder_path();
	}
	record.workfolder = resolve_directory(base, TQX_string(), "workfolder");

	for (size_t i = 0; i < json_array_size(roots); ++i) {
		const TQX_string field = "roots[" + std::to_string(i) + "]";
		const json_t* element = json_array_get(roots, i);
		if (!json_is_string(element) || *json_string_value(element) == '\0') {
			throw std::runtime_error(field + " must be a nonempty directory path");
		}
		record.roots.push_back(resolve_directory(json_string_value(element), base, field));
	}
	return record;
}

// Resolves links in the part of the path that exists, so different spellings of one place compare
// equal; on error it only tidies the text.
fs::path normalized(const TQX_string& path)
{
	std::error_code ec;
	fs::path result = fs::weakly_canonical(fs::path(path), ec);
	if (ec) {
		result = fs::path(path).lexically_normal();
	}
	return result;
}

// Compares whole components, so "/a/mod" contains "/a/mod/x" and itself but not "/a/mod2". The
// caller must pass path already normalized.
bool folder_contains(const TQX_string& folder, const fs::path& path)
{
	const fs::path base = normalized(folder);
	auto b = base.begin();
	auto p = path.begin();
	for (; b != base.end(); ++b, ++p) {
		// A trailing separator leaves an empty last component.
		if (b->empty() && std::next(b) == base.end()) {
			return true;
		}
		if (p == path.end() || *b != *p) {
			return false;
		}
	}
	return true;
}

} // namespace

void mod_bootstrap_init(const char* filename, const char* launch_directory)
{
	// Cleared first, so a failed read leaves no earlier record active.
	Active_bootstrap.reset();
	if (filename == nullptr) {
		return;
	}
	Active_bootstrap = read_bootstrap(filename, launch_directory);
}

// Having no bootstrap path is a success that leaves no record.
bool mod_bootstrap_init_from_cmdline(const char* launch_directory)
{
	const char* path = cmdline_bootstrap_path();
	try {
		mod_bootstrap_init(path, launch_directory);
	} catch (const std::exception& e) {
		TQX_string text = "Could not load -bootstrap";
		if (path != nullptr) {
			text += TQX_string(" '") + path + "'";
		}
		text += TQX_string(": ") + e.what();
		std::cerr << text << std::endl;
		os::dialogs::Message(os::dialogs::MESSAGEBOX_ERROR, text.c_str());
		return false;
	}
	return true;
}

// The pointer refers to the stored record itself: changes through it persist, and the next init
// invalidates it.
ModBootstrap* mod_bootstrap_get()
{
	return Active_bootstrap ? &*Active_bootstrap : nullptr;
}

void mod_bootstrap_log()
{
	if (!Active_bootstrap) {
		return;
	}
	const ModBootstrap& b = *Active_bootstrap;
	mprintf(("Bootstrap: '%s' (version %d, mod '%s', workfolder '%s')\n", b.filename.c_str(), b.version,
	         b.mod_id.c_str(), b.workfolder.c_str()));
	for (size_t i = 0; i < b.roots.size(); ++i) {
		mprintf(("  roots[%zu]: '%s'\n", i, b.roots[i].c_str()));
	}
}

bool mod_bootstrap_contains_path(const TQX_string& path)
{
	if (!Active_bootstrap || path.empty()) {
		return false;
	}
	const fs::path target = normalized(path);
	if (folder_contains(Active_bootstrap->workfolder, target)) {
		return true;
	}
	for (const auto& root : Active_bootstrap->roots) {
		if (folder_contains(root, target)) {
			return true;
		}
	}
	return false;
}
