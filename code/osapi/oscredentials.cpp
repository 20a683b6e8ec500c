/*
 * Stores small secrets as name and value line pairs in one file in the configuration folder.
 * Nothing is cached: a get reads the whole file, and a set reads it, changes one entry and
 * replaces the file through a temporary copy.
 */
#include "osapi/oscredentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "osapi/osapi.h"

namespace {

const char* const Credentials_file = "credentials.cfg";

using credential_map = std::map<TQX_string, TQX_string>;

// One "section/key" line followed by one value line; neither may hold a line break.
credential_map read_all()
{
	// A missing file gives an empty map, and a last name without a value line is ignored.
	credential_map values;
	std::ifstream in(os_get_config_path(Credentials_file));
	TQX_string name, value;
	while (std::getline(in, name) && std::getline(in, value)) {
		values[name] = value;
	}
	return values;
}

TQX_string entry_name(const char* section, const char* key)
{
	return TQX_string(section != nullptr ? section : "Default") + "/" + key;
}

} // namespace

bool os_credentials_get(const char* section, const char* key, TQX_string& value)
{
	const auto values = read_all();
	const auto it = values.find(entry_name(section, key));
	if (it == values.end()) {
		return false;
	}
	value = it->second;
	return true;
}

bool os_credentials_set(const char* section, const char* key, const TQX_string& value)
{
	// A line break would split the value and shift each later name and value pair by a line.
	if (value.find_first_of("\r\n") != TQX_string::npos) {
		return false;
	}
	auto values = read_all();
	values[entry_name(section, key)] = value;

	std::ostringstream text;
	for (const auto& entry : values) {
		text << entry.first << '\n' << entry.second << '\n';
	}
	const TQX_string path = os_get_config_path(Credentials_file);
	const TQX_string temp = path + ".tmp";
	// Created owner-only before anything is written, so the secret is never readable by others.
	const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	if (fd < 0) {
		return false;
	}
	const std::string data = text.str();
	// A short write counts as a failure, so an incomplete temporary file is never renamed over the
	// existing one.
	const bool written = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
	::fchmod(fd, 0600);
	::close(fd);
	if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
		::unlink(temp.c_str());
		return false;
	}
	return true;
}
