#pragma once

// A user-settable option: a typed value stored as compact JSON text in the configuration store
// under a key made of a section, a dot and a name. An option holds no value of its own: it reads
// the layers the options manager keeps for its key (override, pending edit, store) and falls
// back to its default; changes go to the manager as pending edits.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include <jansson.h>

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "libs/jansson.h"

namespace options {

class OptionsManager;
template <typename T>
class OptionBuilder;

enum class OptionType { Range = 0, Selection = 1 };

enum class ExpertLevel { Beginner = 0, Advanced = 1, Expert = 2 };

enum class PresetKind { Basic = 0, Low = 1, Medium = 2, High = 3, Ultra = 4 };

enum class OptionFlags { ForceMultiValueSelection = 0, RetailBuiltinOption = 1, RangeTypeInteger = 2, NUM_VALUES };

// An owned JSON reference; null stands for "no value".
using json_ptr = ::json_ptr;

// A value as a front end sees it; two descriptions denote the same value when their JSON texts match.
class ValueDescription {
  public:
	const TQX_string display;
	const TQX_string serialized; // compact JSON, the text the store holds

	ValueDescription(TQX_string display_text, TQX_string serialized_text)
	    : display(std::move(display_text)), serialized(std::move(serialized_text))
	{
	}
	bool operator==(const ValueDescription& other) const { return serialized == other.serialized; }
	bool operator!=(const ValueDescription& other) const { return !(*this == other); }
};

template <typename T>
using ValueEnumerator = std::function<TQX_vector<T>()>;
template <typename T>
using ValueDeserializer = std::function<T(const json_t*)>;
template <typename T>
using ValueSerializer = std::function<json_t*(const T&)>; // the caller owns the result
template <typename T>
using ValueDisplay = std::function<TQX_string(const T&)>;
template <typename T>
using DefaultValueFunctor = std::function<T()>;
template <typename T>
using ValueChangeListener = std::function<bool(const T&, bool initial)>;
template <typename T>
using ValueInterpolator = std::function<T(float)>;
template <typename T>
using ValueDeinterpolator = std::function<float(const T&)>;
using ValueParser = std::function<void()>;

namespace internal {

// How option values are written: any top-level value, ASCII only, no white space.
constexpr size_t Json_value_flags = JSON_ENCODE_ANY | JSON_ENSURE_ASCII | JSON_COMPACT;
// Any top-level JSON value; throws json_exception when the text does not parse.
json_ptr parse_json_text(const char* text);
// The translation of a text with a string id; the text itself until the string tables are loaded.
TQX_string translate(const char* text, int id);

} // namespace internal

template <typename T>
class VectorEnumerator {
	TQX_vector<T> _values;

  public:
	explicit VectorEnumerator(TQX_vector<T> values) : _values(std::move(values)) {}
	TQX_vector<T> operator()() const { return _values; }
};

template <typename T>
class MapValueDisplay {
	std::unordered_map<T, std::pair<const char*, int>> _names;

  public:
	explicit MapValueDisplay(std::unordered_map<T, std::pair<const char*, int>> names) : _names(std::move(names)) {}
	TQX_string operator()(const T& value) const
	{
		const auto it = _names.find(value);
		if (it == _names.end()) {
			throw std::runtime_error("Display called with invalid value!");
		}
		return internal::translate(it->second.first, it->second.second);
	}
};

template <typename T>
class ValueFunctor {
	T _value;

  public:
	explicit ValueFunctor(T value) : _value(std::move(value)) {}
	T operator()() const { return _value; }
};

class OptionBase {
	template <typename T>
	friend class OptionBuilder;
	friend bool operator<(const OptionBase& lhs, const OptionBase& rhs);

  protected:
	OptionsManager* _parent;
	ExpertLevel _expert_level = ExpertLevel::Expert;
	TQX_string _config_key;
	std::pair<TQX_string, int> _category{"Other", 1829};
	TQX_string _title;
	TQX_string _description;
	int _importance = 0;
	float _min = 0.0f;
	float _max = 1.0f;
	bool _is_once = false;
	std::unordered_map<PresetKind, TQX_string> _preset_values;
	flagset<OptionFlags> _flags;

	// What the manager finds for the key; throws for a malformed key or stored text that is not JSON.
	json_ptr getConfigValue() const;
	// The table names an option without a parser: warn and skip the entry.
	void rejectDefaultSetting() const;
	// A value this option cannot use: logged, not recorded.
	void logRefusedValue(const TQX_string& serialized, const char* reason) const;
	// A value read at start that the option cannot use.
	void warnUnusableValue(const char* reason) const;
	// Hands the value to the manager as this option's pending edit.
	void setPendingValue(json_ptr value) const;

  public:
	OptionBase(TQX_string config_key, TQX_string title, TQX_string description);
	OptionBase(const OptionBase&) = default;
	OptionBase& operator=(const OptionBase&) = default;
	virtual ~OptionBase() = 0;

	ExpertLevel getExpertLevel() const { return _expert_level; }
	void setExpertLevel(ExpertLevel level) { _expert_level = level; }
	int getImportance() const { return _importance; }
	void setImportance(int importance) { _importance = importance; }
	const flagset<OptionFlags>& getFlags() const { return _flags; }
	void setFlags(const flagset<OptionFlags>& flags) { _flags = flags; }
	bool getIsOnce() const { return _is_once; }
	void setIsOnce(bool once) { _is_once = once; }
	const TQX_string& getConfigKey() const { return _config_key; }
	const TQX_string& getTitle() const { return _title; }
	const TQX_string& getDescription() const { return _description; }
	TQX_string getCategory() const;
	void setCategory(const std::pair<TQX_string, int>& category) { _category = category; }
	std::pair<float, float> getRangeValues() const { return {_min, _max}; }
	void setRangeValues(float min, float max)
	{
		_min = min;
		_max = max;
	}
	// Keeps the value already recorded for the kind.
	void setPreset(PresetKind kind, const TQX_string& json_text);
	// Persists this option's pending edit; true when it took effect or nothing was pending.
	bool persistChanges() const;

	// Told about a value just persisted; true when it took effect at once.
	virtual bool valueChanged(const json_t* value) const = 0;
	virtual ValueDescription getCurrentValueDescription() const = 0;
	// Records the value as a pending edit.
	virtual void setValueDescription(const ValueDescription& desc) const = 0;
	virtual OptionType getType() const = 0;
	// Reads the option's default at the default-settings table's cursor, right after "+Value:".
	virtual void parseDefaultSetting() const = 0;
	virtual TQX_vector<ValueDescription> getValidValues() const = 0;
	virtual ValueDescription getValueFromRange(float interpolant) const = 0;
	virtual float getInterpolantFromValue(const ValueDescription& desc) const = 0;
	// Hands the current value to the change listener as the initial value.
	virtual void loadInitial() const = 0;
};

// Display order: categories alphabetically (untranslated, ignoring case), then higher importance first.
bool operator<(const OptionBase& lhs, const OptionBase& rhs);
bool operator>(const OptionBase& lhs, const OptionBase& rhs);
bool operator<=(const OptionBase& lhs, const OptionBase& rhs);
bool operator>=(const OptionBase& lhs, const OptionBase& rhs);

template <typename T>
class Option : public OptionBase {
	ValueEnumerator<T> _valueEnumerator;
	ValueDeserializer<T> _deserializer;
	ValueSerializer<T> _serializer;
	ValueDisplay<T> _displayFunc;
	DefaultValueFunctor<T> _defaultValueFunc = []() { return T{}; };
	ValueChangeListener<T> _changeListener;
	ValueInterpolator<T> _interpolator;
	ValueDeinterpolator<T> _deinterpolator;
	ValueParser _parser;
	bool _hasCustomDefaultFunc = false;
	OptionType _type = OptionType::Selection;

	// One warning per value type and run for values a display function cannot show.
	static bool& displayWarned()
	{
		static bool warned = false;
		return warned;
	}

	// A range option refuses values outside its bounds: listeners rely on them (a hand-edited
	// store must not reach a listener's assertion).
	bool inRange(const T& value) const
	{
		if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
			if (_type == OptionType::Range && _interpolator) {
				const auto f = static_cast<float>(value);
				return f >= _min && f <= _max;
			}
		}
		(void)value;
		return true;
	}

	T checkedDeserialize(const json_t* value) const
	{
		T result = _deserializer(value);
		if (!inRange(result)) {
			throw std::out_of_range("Value outside the option's range");
		}
		return result;
	}

	// The layered value, else the default; the reason is recorded when a value was there but unusable.
	T readValue(TQX_string* problem) const
	{
		try {
			const json_ptr value = getConfigValue();
			if (value) {
				return checkedDeserialize(value.get());
			}
		} catch (const std::exception& e) {
			if (problem != nullptr) {
				*problem = e.what();
			}
		}
		return _defaultValueFunc();
	}

  protected:
	ValueDescription toDescription(const T& value) const
	{
		const json_ptr json(_serializer(value));
		TQX_string text = json_dump_string(json.get(), internal::Json_value_flags);
		if (!_displayFunc) {
			return {text, text};
		}
		try {
			return {_displayFunc(value), text};
		} catch (const std::exception& e) {
			mprintf(("Tried to show an invalid options value %s for option %s! Likely due to a malformed ini: %s\n",
			         text.c_str(), _title.c_str(), e.what()));
			if (!displayWarned()) {
				displayWarned() = true;
				ReleaseWarning(LOCATION, "Option %s has an invalid value %s! Please change the value!", _title.c_str(),
				               text.c_str());
			}
			return {text, text};
		}
	}

	json_ptr fromDescription(const ValueDescription& desc) const
	{
		return internal::parse_json_text(desc.serialized.c_str());
	}

  public:
	Option(const TQX_string& config_key, const TQX_string& title, const TQX_string& description)
	    : OptionBase(config_key, title, description)
	{
	}
	Option(const Option&) = default;

	// Asks the manager every time; hot paths read a variable bound with bind_to instead.
	T getValue() const { return readValue(nullptr); }

	bool valueChanged(const json_t* value) const override
	{
		if (!_changeListener) {
			return false;
		}
		try {
			return _changeListener(checkedDeserialize(value), false);
		} catch (const std::exception&) {
			return false;
		}
	}

	ValueDescription getCurrentValueDescription() const override { return toDescription(getValue()); }

	void setValueDescription(const ValueDescription& desc) const override
	{
		json_ptr value;
		try {
			value = fromDescription(desc);
		} catch (const std::exception&) {
			return;
		}
		// A value the option cannot read would be written over the stored one and never take effect.
		if (_deserializer) {
			try {
				checkedDeserialize(value.get());
			} catch (const std::exception& e) {
				logRefusedValue(desc.serialized, e.what());
				return;
			}
		}
		setPendingValue(std::move(value));
	}

	OptionType getType() const override { return _type; }

	void parseDefaultSetting() const override
	{
		if (!_parser) {
			rejectDefaultSetting();
			return;
		}
		Assertion(_hasCustomDefaultFunc, "Option must have a default value function in order to use parser!");
		_parser();
	}

	TQX_vector<ValueDescription> getValidValues() const override
	{
		Assertion(static_cast<bool>(_valueEnumerator), "Invalid value enumerator detected!");
		Assertion(_type == OptionType::Selection, "getValidValues may only be called on selection option!");
		TQX_vector<ValueDescription> result;
		for (const auto& value : _valueEnumerator()) {
			result.push_back(toDescription(value));
		}
		return result;
	}

	ValueDescription getValueFromRange(float interpolant) const override
	{
		Assertion(static_cast<bool>(_interpolator), "Need a valid interpolator!");
		Assertion(_type == OptionType::Range, "getValueFromRange may only be called on range option!");
		const T value = [&]() {
			try {
				return _interpolator(interpolant);
			} catch (const std::exception&) {
				return _defaultValueFunc();
			}
		}();
		return toDescription(value);
	}

	float getInterpolantFromValue(const ValueDescription& desc) const override
	{
		Assertion(static_cast<bool>(_deinterpolator), "Need a valid deinterpolator!");
		Assertion(_type == OptionType::Range, "getInterpolantFromValue may only be called on range option!");
		try {
			const json_ptr json = fromDescription(desc);
			return _deinterpolator(_deserializer(json.get()));
		} catch (const std::exception&) {
			return 0.0f;
		}
	}

	void loadInitial() const override
	{
		TQX_string problem;
		const T value = readValue(&problem);
		if (_changeListener) {
			try {
				_changeListener(value, true);
			} catch (const std::exception&) {
			}
		}
		if (!problem.empty()) {
			warnUnusableValue(problem.c_str());
		}
	}

	const DefaultValueFunctor<T>& getDefaultValueFunc() const { return _defaultValueFunc; }
	void setDefaultValueFunc(const DefaultValueFunctor<T>& func) { _defaultValueFunc = func; }
	void setHasCustomDefaultFunc(bool custom) { _hasCustomDefaultFunc = custom; }
	bool hasCustomDefaultFunc() const { return _hasCustomDefaultFunc; }
	const ValueDeserializer<T>& getDeserializer() const { return _deserializer; }
	void setDeserializer(const ValueDeserializer<T>& func) { _deserializer = func; }
	const ValueSerializer<T>& getSerializer() const { return _serializer; }
	void setSerializer(const ValueSerializer<T>& func) { _serializer = func; }
	const ValueDisplay<T>& getDisplayFunc() const { return _displayFunc; }
	void setDisplayFunc(const ValueDisplay<T>& func) { _displayFunc = func; }
	const ValueEnumerator<T>& getValueEnumerator() const { return _valueEnumerator; }
	void setValueEnumerator(const ValueEnumerator<T>& func)
	{
		_valueEnumerator = func;
		_type = OptionType::Selection;
	}
	const ValueChangeListener<T>& getChangeListener() const { return _changeListener; }
	void setChangeListener(const ValueChangeListener<T>& func) { _changeListener = func; }
	void setParser(const ValueParser& parser) { _parser = parser; }
	const ValueInterpolator<T>& getInterpolator() const { return _interpolator; }
	const ValueDeinterpolator<T>& getDeinterpolator() const { return _deinterpolator; }
	void setInterpolator(const ValueInterpolator<T>& interpolator, const ValueDeinterpolator<T>& deinterpolator)
	{
		_interpolator = interpolator;
		_deinterpolator = deinterpolator;
		_type = OptionType::Range;
	}
	void setType(OptionType type) { _type = type; }
};

namespace internal {

json_t* int_serializer(const int& value);
int int_deserializer(const json_t* value);
TQX_string int_display(const int& value);
json_t* float_serializer(const float& value);
float float_deserializer(const json_t* value);
TQX_string float_display(const float& value);
json_t* boolean_serializer(const bool& value);
bool boolean_deserializer(const json_t* value);
TQX_string boolean_display(const bool& value);
json_t* string_serializer(const TQX_string& value);
TQX_string string_deserializer(const json_t* value);
// Unpacks a value of one shape (the library's format letters); throws for any other shape.
template <typename... Args>
void unpack(const json_t* value, const char* format, Args... args)
{
	json_error_t error;
	if (json_unpack_ex(const_cast<json_t*>(value), &error, 0, format, args...) != 0) {
		throw json_exception(error);
	}
}

template <typename T>
struct is_flagset : std::false_type {};
template <typename E, size_t N>
struct is_flagset<flagset<E, N>> : std::true_type {};

// Installs the value type's built-in codec; types without one (unsigned int, pairs, records,
// pointers) are left for their declarations to equip.
template <typename T>
void set_defaults(Option<T>* option)
{
	if constexpr (std::is_same_v<T, int>) {
		option->setSerializer(int_serializer);
		option->setDeserializer(int_deserializer);
		option->setDisplayFunc(int_display);
		option->setType(OptionType::Range);
	} else if constexpr (std::is_same_v<T, float>) {
		option->setSerializer(float_serializer);
		option->setDeserializer(float_deserializer);
		option->setDisplayFunc(float_display);
		option->setType(OptionType::Range);
	} else if constexpr (std::is_same_v<T, bool>) {
		option->setSerializer(boolean_serializer);
		option->setDeserializer(boolean_deserializer);
		option->setDisplayFunc(boolean_display);
		option->setValueEnumerator([]() { return TQX_vector<bool>{false, true}; });
	} else if constexpr (std::is_same_v<T, TQX_string>) {
		option->setSerializer(string_serializer);
		option->setDeserializer(string_deserializer);
	} else if constexpr (std::is_enum_v<T>) {
		option->setSerializer([](const T& value) { return json_integer(static_cast<json_int_t>(value)); });
		option->setDeserializer([](const json_t* value) {
			json_int_t number = 0;
			unpack(value, "I", &number);
			return static_cast<T>(number);
		});
	} else if constexpr (is_flagset<T>::value) {
		option->setSerializer([](const T& value) { return json_integer(static_cast<json_int_t>(value.to_u64())); });
		option->setDeserializer([](const json_t* value) {
			json_int_t bits = 0;
			unpack(value, "I", &bits);
			T result;
			result.from_u64(static_cast<std::uint64_t>(bits));
			return result;
		});
	}
}

} // namespace internal
} // namespace options
