// Least form of the control action table until the control configuration lands: 141 actions
// without bindings, and the key-name lookup the mission language needs.

#include "controlconfig/controlsconfig.h"

#include <cstring>

#include "globalincs/pstypes.h"
#include "io/key.h"

TQX_vector<CCI> Control_config(CCFG_MAX);
int Ignored_keys[CCFG_MAX] = {};

namespace {

// The key code of an untranslated key name without prefixes; -1 when no key has it.
int key_code_of(const char* name)
{
	for (int code = 0; code < 256; ++code) {
		if (stricmp(textify_scancode_universal(code), name) == 0) {
			return code;
		}
	}
	return -1;
}

// Skips a modifier prefix and the separator after it, unless the name ends with the prefix.
bool skip_prefix(const char*& name, const char* prefix)
{
	const size_t n = std::strlen(prefix);
	if (strnicmp(name, prefix, n) != 0) {
		return false;
	}
	name += n;
	if (*name != '\0') {
		++name;
	}
	return true;
}

} // namespace

int translate_key_to_index(const char* key, bool find_override)
{
	(void)find_override; // one set of bindings until presets land
	Assertion(key != nullptr, "key");
	if (key == nullptr) {
		return -1;
	}
	const bool alt = skip_prefix(key, "Alt");
	const bool shift = skip_prefix(key, "Shift");
	if (*key == '\0') {
		return -1;
	}
	int code = key_code_of(key);
	if (code < 0) {
		return -1;
	}
	code |= (alt ? KEY_ALTED : 0) | (shift ? KEY_SHIFTED : 0);
	for (size_t i = 0; i < Control_config.size(); ++i) {
		const CCI& action = Control_config[i];
		if (!action.disabled && action.first.get_cid() == CID_KEYBOARD && action.first.get_btn() == code) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
