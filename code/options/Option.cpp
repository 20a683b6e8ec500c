/*
 * Supplies the parts of an option that do not depend on its value type: access to stored values
 * through the shared OptionsManager, messages, sort order, and the JSON conversions for int,
 * float, bool and string. A value passes through a serializer on its way to JSON and through the
 * matching deserializer on its way back, while the display functions only make text for people.
 */
#include "options/Option.h"

#include <cstdio>

#include "localization/localize.h"
#include "options/OptionsManager.h"
#include "parse/parselo.h"

namespace options {

OptionBase::OptionBase(TQX_string config_key, TQX_string title, TQX_string description)
    : _parent(OptionsManager::instance()), _config_key(std::move(config_key)), _title(std::move(title)),
      _description(std::move(description))
{
}

OptionBase::~OptionBase() = default;

json_ptr OptionBase::getConfigValue() const
{
	return _parent->getValueFromConfig(_config_key);
}

// Ownership of the JSON value moves to the manager, so the caller's pointer must not be used
// afterwards.
void OptionBase::setPendingValue(json_ptr value) const
{
	_parent->setConfigValue(_config_key, std::move(value));
}

void OptionBase::rejectDefaultSetting() const
{
	Warning(LOCATION, "%s cannot set default values", _config_key.c_str());
	// Moves the parser on to the next option or the end of the section, so the rest of this entry
	// is not read as something else.
	skip_to_start_of_string_either("$Option Key:", "#END");
}

void OptionBase::logRefusedValue(const TQX_string& serialized, const char* reason) const
{
	mprintf(("Option %s refused the value %s: %s\n", _config_key.c_str(), serialized.c_str(), reason));
}

void OptionBase::warnUnusableValue(const char* reason) const
{
	ReleaseWarning(LOCATION, "The saved value of option %s cannot be used (%s); its default applies instead.",
	               _config_key.c_str(), reason);
}

TQX_string OptionBase::getCategory() const
{
	return internal::translate(_category.first.c_str(), _category.second);
}

void OptionBase::setPreset(PresetKind kind, const TQX_string& json_text)
{
	_preset_values.emplace(kind, json_text);
}

bool OptionBase::persistChanges() const
{
	return _parent->persistOptionChanges(this);
}

// Sorts by category without regard to case, then by falling importance: 90 comes before 10. The
// untranslated category text is compared, so the order is the same in every language. Two options
// alike in both are equivalent, not identical.
bool operator<(const OptionBase& lhs, const OptionBase& rhs)
{
	const int order = stricmp(lhs._category.first.c_str(), rhs._category.first.c_str());
	if (order != 0) {
		return order < 0;
	}
	return lhs._importance > rhs._importance;
}

bool operator>(const OptionBase& lhs, const OptionBase& rhs)
{
	return rhs < lhs;
}

bool operator<=(const OptionBase& lhs, const OptionBase& rhs)
{
	return !(lhs > rhs);
}

bool operator>=(const OptionBase& lhs, const OptionBase& rhs)
{
	return !(lhs < rhs);
}

namespace internal {

json_ptr parse_json_text(const char* text)
{
	json_error_t error;
	// JSON_DECODE_ANY admits a bare value such as 5 or true; without it only an array or object
	// would parse.
	json_ptr value(json_loads(text, JSON_DECODE_ANY, &error));
	if (!value) {
		throw json_exception(error);
	}
	return value;
}

TQX_string translate(const char* text, int id)
{
	// Before the string tables are ready the given text is returned as it stands, so this can be
	// called early.
	if (!Xstr_inited) {
		return text;
	}
	return XSTR(text, id);
}

json_t* int_serializer(const int& value)
{
	return json_integer(value);
}

int int_deserializer(const json_t* value)
{
	int result = 0;
	unpack(value, "i", &result);
	return result;
}

TQX_string int_display(const int& value)
{
	// The longest 32-bit value, -2147483648, takes 12 bytes with its terminator.
	char buf[16];
	std::snprintf(buf, sizeof(buf), "%d", value);
	return buf;
}

json_t* float_serializer(const float& value)
{
	// Widening to double is exact, so narrowing it again gives the same float.
	return json_real(static_cast<double>(value));
}

float float_deserializer(const json_t* value)
{
	double result = 0.0;
	unpack(value, "f", &result); // a real only: an integer is a type error
	return static_cast<float>(result);
}

TQX_string float_display(const float& value)
{
	// The largest float has 39 digits before the point, which fits here with sign, decimal and
	// terminator. 2.54 is shown as 2.5.
	char buf[64];
	std::snprintf(buf, sizeof(buf), "%.1f", static_cast<double>(value));
	return buf;
}

json_t* boolean_serializer(const bool& value)
{
	return json_boolean(value);
}

bool boolean_deserializer(const json_t* value)
{
	// The b format writes an int, so a bool variable must not be passed here.
	int result = 0;
	unpack(value, "b", &result);
	return result != 0;
}

TQX_string boolean_display(const bool& value)
{
	return value ? translate("On", 1285) : translate("Off", 1286);
}

json_t* string_serializer(const TQX_string& value)
{
	// The length is passed along, so the text need not end at a null character. Text that is not
	// valid UTF-8 yields a null result.
	return json_stringn(value.data(), value.size());
}

TQX_string string_deserializer(const json_t* value)
{
	const char* text = nullptr;
	size_t length = 0;
	unpack(value, "s%", &text, &length);
	// text points into the JSON value, so it is copied before that value can be released.
	return TQX_string(text, length);
}

} // namespace internal
} // namespace options
