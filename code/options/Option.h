#pragma once

// A user-settable option: a typed value stored as JSON text in the configuration store under a key
// made of a section, a dot and a name. An option does not hold its value; it reads it through the
// options manager and falls back to its default.

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include <jansson.h>

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"

namespace options {

class OptionsManager;

enum class OptionType { Range = 0, Selection = 1 };

enum class ExpertLevel { Beginner = 0, Advanced = 1, Expert = 2 };

enum class OptionFlags { ForceMultiValueSelection = 0, RetailBuiltinOption = 1, RangeTypeInteger = 2, NUM_VALUES };

struct JsonDeleter {
	void operator()(json_t* value) const { json_decref(value); }
};
using json_ptr = std::unique_ptr<json_t, JsonDeleter>;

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

class OptionBase {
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
	flagset<OptionFlags> _flags;

	// The value the manager finds for the key; may throw (malformed key, stored text not JSON).
	json_ptr getConfigValue() const;

  public:
	OptionBase(TQX_string config_key, TQX_string title, TQX_string description);
	virtual ~OptionBase() = 0;

	ExpertLevel getExpertLevel() const { return _expert_level; }
	void setExpertLevel(ExpertLevel level) { _expert_level = level; }
	int getImportance() const { return _importance; }
	void setImportance(int importance) { _importance = importance; }
	const flagset<OptionFlags>& getFlags() const { return _flags; }
	void setFlags(const flagset<OptionFlags>& flags) { _flags = flags; }
	const TQX_string& getConfigKey() const { return _config_key; }
	const TQX_string& getTitle() const { return _title; }
	const TQX_string& getDescription() const { return _description; }
	const TQX_string& getCategory() const { return _category.first; }
	void setCategory(const std::pair<TQX_string, int>& category) { _category = category; }
	std::pair<float, float> getRangeValues() const { return {_min, _max}; }
	void setRangeValues(float min, float max)
	{
		_min = min;
		_max = max;
	}

	// Told about a value just persisted; true when it took effect at once.
	virtual bool valueChanged(const json_t* value) const = 0;
	virtual OptionType getType() const = 0;
	// Hands the current value to the change listener as the initial value.
	virtual void loadInitial() const = 0;
};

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

  public:
	Option(const TQX_string& config_key, const TQX_string& title, const TQX_string& description)
	    : OptionBase(config_key, title, description)
	{
	}

	// The stored value deserialised, else the default; a damaged stored value reads as the default.
	T getValue() const
	{
		try {
			json_ptr value = getConfigValue();
			if (value && _deserializer) {
				return _deserializer(value.get());
			}
		} catch (const std::exception&) {
		}
		return _defaultValueFunc();
	}

	bool valueChanged(const json_t* value) const override
	{
		if (!_changeListener || !_deserializer) {
			return false;
		}
		try {
			return _changeListener(_deserializer(value), false);
		} catch (const std::exception&) {
			return false;
		}
	}

	OptionType getType() const override { return _type; }

	void loadInitial() const override
	{
		if (!_changeListener) {
			return;
		}
		try {
			_changeListener(getValue(), true);
		} catch (const std::exception&) {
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

// The built-in codec of the value type; types without one are left alone.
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
	} else if constexpr (std::is_enum_v<T>) {
		option->setSerializer([](const T& value) { return json_integer(static_cast<json_int_t>(value)); });
		option->setDeserializer([](const json_t* value) {
			if (!json_is_integer(value)) {
				throw std::runtime_error("Expected an integer");
			}
			return static_cast<T>(json_integer_value(value));
		});
	}
}

} // namespace internal
} // namespace options
