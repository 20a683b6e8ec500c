// Provisional: an in-memory store until the INI configuration store lands.
#include "osapi/osregistry.h"

#include <map>
#include <string>

namespace {
std::map<std::string, std::string> Values;
std::string Read_buffer;

std::string key_of(const char* section, const char* name, bool mod)
{
	return std::string(mod ? "mod:" : "") + (section ? section : "Default") + "/" + name;
}
} // namespace

void os_init_registry_stuff(const char*, const char*) {}
void os_deinit_registry_stuff()
{
	Values.clear();
}

const char* os_config_read_string(const char* section, const char* name, const char* default_value, bool use_mod_file)
{
	auto it = Values.find(key_of(section, name, use_mod_file));
	if (it == Values.end()) {
		return default_value;
	}
	Read_buffer = it->second;
	return Read_buffer.c_str();
}

unsigned int os_config_read_uint(const char* section, const char* name, unsigned int default_value, bool use_mod_file)
{
	const char* text = os_config_read_string(section, name, nullptr, use_mod_file);
	return text ? static_cast<unsigned int>(std::stoul(text)) : default_value;
}

void os_config_write_string(const char* section, const char* name, const char* value, bool use_mod_file)
{
	if (value == nullptr) {
		Values.erase(key_of(section, name, use_mod_file));
	} else {
		Values[key_of(section, name, use_mod_file)] = value;
	}
}

void os_config_write_uint(const char* section, const char* name, unsigned int value, bool use_mod_file)
{
	os_config_write_string(section, name, std::to_string(value).c_str(), use_mod_file);
}
