// The "Options" script library ("opt"): the options registry, online-service credentials, the
// remembered server addresses and the in-game options flag.

#include "cfile/cfile.h"
#include "mod_table/mod_table.h"
#include "network/cvnet2.h"
#include "network/multi_kvn.h"
#include "options/OptionsManager.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"
#include "osapi/ossecret.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/libs/options.h"

#include <lua.hpp>

#include <cstring>

namespace scripting {
namespace api {

// Opens the options registry, the online credentials and the list of server addresses to scripts.
// Each credential variable is read and written through one function: on an assignment it checks
// the length, fills the engine's buffer and saves to the configuration, and then it returns the
// current state. The password has a path of its own, is sealed before it is saved and is reported
// back only as a boolean. The address functions carry strings between Lua tables and the helpers
// at the end, which validate addresses both when reading and when writing tcp.cfg.
const ade_lib l_Options("Options", nullptr, "opt", "Options library");

namespace {

// Counts accepted addresses, not lines of the file.
constexpr int MAX_IP_ADDRESSES = 99;
constexpr int IP_STRING_LEN = 59;

// Reads the second upvalue of the closure Lua is running, so it has a meaning only inside such a
// call. The credential functions use it to tell an assignment from a plain read.
bool assigning(lua_State* L)
{
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

// Leaves one new table on the stack. Only pointers found in the registry are wrapped, and key
// grows only on a match, so the result is an array without gaps. Given three options of which the
// second is not registered, the script sees indices 1 and 2.
void push_option_table(lua_State* L, const TQX_vector<const options::OptionBase*>& wanted)
{
	const auto& all = options::OptionsManager::instance()->getOptions();
	lua_newtable(L);
	int key = 0;
	for (const auto* option : wanted) {
		for (const auto& registered : all) {
			if (registered.get() == option) {
				ade_set_args(L, "o", l_Option.Set(option_h(option)));
				// The option just pushed lies at -1 and the table below it at -2; lua_rawseti pops
				// the option again.
				lua_rawseti(L, -2, ++key);
				break;
			}
		}
	}
}

int options_Options(lua_State* L)
{
	TQX_vector<const options::OptionBase*> list;
	for (const auto& option : options::OptionsManager::instance()->getOptions()) {
		list.push_back(option.get());
	}
	push_option_table(L, list);
	return 1;
}
const ade_virtvar l_Options_Options("Options", options_Options, l_Options, nullptr, "The available options.",
                                    "table", "A table of all the options.");

int options_persistChanges(lua_State* L)
{
	push_option_table(L, options::OptionsManager::instance()->persistChanges());
	return 1;
}
const ade_func l_Options_persistChanges("persistChanges", options_persistChanges, l_Options, nullptr,
                                        "Persist any changes made to the options system. Options can be incapable "
                                        "of applying changes immediately in which case they are returned here.",
                                        "option[]", "The options that did not support changing their value");

int options_discardChanges(lua_State* L)
{
	options::OptionsManager::instance()->discardChanges();
	return ade_set_args(L, "b", true);
}
const ade_func l_Options_discardChanges("discardChanges", options_discardChanges, l_Options, nullptr,
                                        "Discard any changes made to the options system.", "boolean",
                                        "True when successful, false otherwise");

// Text typed into a document field: one too long for the buffer is refused, not fatal.
bool take_credential(lua_State* L, const char* text, char* buffer, const char* what)
{
	// A text of exactly MULTI_TRACKER_STRING_LEN characters passes, so the buffer handed in needs
	// one byte more for the terminator.
	if (std::strlen(text) > MULTI_TRACKER_STRING_LEN) {
		os::dialogs::LuaError(L, "The %s is longer than %d characters; it was not changed.", what,
		                      MULTI_TRACKER_STRING_LEN);
		return false;
	}
	std::strcpy(buffer, text);
	return true;
}

// Makes one function per credential at compile time, because a Lua C function takes no parameters
// besides its state. Key and What are named arrays, as a string literal cannot be a template
// argument.
template <char* Buffer, const char* Key, const char* What>
int options_credential(lua_State* L)
{
	const char* value = nullptr;
	if (assigning(L) && ade_get_args(L, "*|s", &value) >= 2 && value != nullptr) {
		// The configuration is written only after the buffer has changed, so a refused text leaves
		// both as they were.
		if (take_credential(L, value, Buffer, What)) {
			os_config_write_string("KVN", Key, Buffer);
		}
	}
	return ade_set_args(L, "s", Buffer);
}

const char Login_key[] = "Login";
const char Squad_key[] = "SquadName";
const char Login_what[] = "login name";
const char Squad_what[] = "squad name";

const ade_virtvar l_Options_MultiLogin("MultiLogin", options_credential<Multi_tracker_login, Login_key, Login_what>,
                                       l_Options, "string", "The multiplayer KVN login name", "string",
                                       "The login name");

int options_MultiPassword(lua_State* L)
{
	const char* value = nullptr;
	if (assigning(L) && ade_get_args(L, "*|s", &value) >= 2 && value != nullptr) {
		// Measured before lua_settop drops the string from the stack. Lua may collect it after
		// that, so value must not be used again on the refusing path.
		if (std::strlen(value) > MULTI_TRACKER_STRING_LEN) {
			// The error report lists the stack; the refused password must not be in it.
			lua_settop(L, 1);
			os::dialogs::LuaError(L, "The password is longer than %d characters; it was not changed.",
			                      MULTI_TRACKER_STRING_LEN);
		} else {
			// The buffer is filled first: if no protected store is available, this copy is what
			// serves the session.
			std::strcpy(Multi_tracker_passwd, value);
			options_store_password(Multi_tracker_passwd);
		}
	}
	// The script learns whether a password is set; the text itself is not returned.
	return ade_set_args(L, "b", Multi_tracker_passwd[0] != '\0');
}
const ade_virtvar l_Options_MultiPassword("MultiPassword", options_MultiPassword, l_Options, "string",
                                          "The multiplayer KVN login password", "boolean",
                                          "True if a password is set, false otherwise");

const ade_virtvar l_Options_MultiSquad("MultiSquad", options_credential<Multi_tracker_squad_name, Squad_key, Squad_what>,
                                       l_Options, "string", "The multiplayer KVN squad name", "string",
                                       "The squad name");

int options_readIPAddressTable(lua_State* L)
{
	lua_newtable(L);
	int key = 0;
	for (const auto& address : options_read_ip_address_file()) {
		lua_pushstring(L, address.c_str());
		lua_rawseti(L, -2, ++key);
	}
	return 1;
}
const ade_func l_Options_readIPAddressTable("readIPAddressTable", options_readIPAddressTable, l_Options, nullptr,
                                            "Gets the current multiplayer IP Address list as a table", "table",
                                            "The IP Address table");

// Collects the whole table before the file is opened, so a value of the wrong type leaves the
// saved list untouched. lua_next promises no order, so the lines may come out in another order
// than the script's indices.
int options_writeIPAddressTable(lua_State* L)
{
	if (lua_gettop(L) < 1 || !lua_istable(L, 1)) {
		ade_get_args(L, "t");
		return ade_set_args(L, "b", false);
	}
	TQX_vector<TQX_string> addresses;
	// A nil key asks lua_next for the first pair; each round then leaves a key and a value on the
	// stack.
	lua_pushnil(L);
	while (lua_next(L, 1) != 0) {
		// Compares the real type, so numbers are refused as well; lua_isstring would accept them.
		if (lua_type(L, -1) != LUA_TSTRING) {
			// Removes the value and the key, since the walk is given up here.
			lua_pop(L, 2);
			os::dialogs::LuaError(L, "Table with strings to be written contained non-string values! Aborting...");
			return ade_set_args(L, "b", false);
		}
		size_t len = 0;
		// The characters belong to Lua, so they are copied before the value is popped.
		const char* text = lua_tolstring(L, -1, &len);
		addresses.emplace_back(text, len);
		// Pops the value alone; the key must stay for the next lua_next.
		lua_pop(L, 1);
	}
	return ade_set_args(L, "b", options_write_ip_address_file(addresses));
}
const ade_func l_Options_writeIPAddressTable("writeIPAddressTable", options_writeIPAddressTable, l_Options, "table",
                                             "Saves the table to the multiplayer IP Address list", "boolean",
                                             "True if successful, false otherwise");

int options_verifyIPAddress(lua_State* L)
{
	const char* text = nullptr;
	if (!ade_get_args(L, "s", &text)) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", cvnet_is_valid_ip_string(text));
}
const ade_func l_Options_verifyIPAddress("verifyIPAddress", options_verifyIPAddress, l_Options, "string",
                                         "Verifies if a string is a valid IP address", "boolean",
                                         "True if valid, false otherwise");

int options_isInGameOptionsEnabled(lua_State* L)
{
	return ade_set_args(L, "b", Using_in_game_options);
}
const ade_func l_Options_isInGameOptionsEnabled("isInGameOptionsEnabled", options_isInGameOptionsEnabled, l_Options,
                                                nullptr, "Returns whether or not in-game options flag is enabled.",
                                                "boolean", "True if enabled, false otherwise");

} // namespace

void options_store_password(const char* password)
{
	// A null pointer is treated like an empty password.
	if (password == nullptr || *password == '\0') {
		os_config_write_string("KVN", "Password", nullptr);
		return;
	}
	// The same sealed store the login reads at start-up; never the clear text.
	const TQX_string sealed = os_secret_seal(password);
	if (sealed.empty()) {
		Warning(LOCATION, "No protected store is available for the online password; it is kept for this session "
		                  "only.");
		// The entry is cleared as well; otherwise a password sealed earlier would be found at the
		// next start in place of the new one.
		os_config_write_string("KVN", "Password", nullptr);
		return;
	}
	os_config_write_string("KVN", "Password", sealed.c_str());
}

TQX_vector<TQX_string> options_read_ip_address_file()
{
	TQX_vector<TQX_string> addresses;
	CFILE* file = cfopen("tcp.cfg", "rt", CF_TYPE_DATA);
	if (file == nullptr) {
		nprintf(("Network", "Error loading tcp.cfg file!\n"));
		return addresses;
	}
	// The buffer has 61 bytes while cfgets is told 60, which leaves one to spare.
	char line[IP_STRING_LEN + 2];
	// The limit is tested first, so no further line is read once 99 addresses are held. Blank and
	// invalid lines do not count towards it.
	while (static_cast<int>(addresses.size()) < MAX_IP_ADDRESSES && cfgets(line, IP_STRING_LEN + 1, file) != nullptr) {
		TQX_string text = line;
		// Strips line ends until another character is met, so a line ending in CR LF is validated
		// without either.
		while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
			text.pop_back();
		}
		if (text.empty()) {
			continue;
		}
		if (!cvnet_is_valid_ip_string(text.c_str())) {
			nprintf(("Network", "Invalid ip string (%s)\n", text.c_str()));
			continue;
		}
		addresses.push_back(text);
	}
	cfclose(file);
	return addresses;
}

// Replaces the file as a whole. Invalid addresses are logged and left out without changing the
// result: for two valid addresses and an invalid one, two lines are written and true is returned.
// False means that the file could not be opened.
bool options_write_ip_address_file(const TQX_vector<TQX_string>& addresses)
{
	CFILE* file = cfopen("tcp.cfg", "wt", CF_TYPE_DATA);
	if (file == nullptr) {
		nprintf(("Network", "Error loading tcp.cfg file\n"));
		return false;
	}
	for (const auto& address : addresses) {
		if (!cvnet_is_valid_ip_string(address.c_str())) {
			nprintf(("Network", "Invalid ip string (%s)\n", address.c_str()));
			continue;
		}
		cfputs(address.c_str(), file);
		cfputs("\n", file);
	}
	cfclose(file);
	return true;
}

} // namespace api
} // namespace scripting
