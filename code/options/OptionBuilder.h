#pragma once

// Declares an option in one expression: OptionBuilder<T>(key, title, description), a chain of
// steps in any order, then finish(), which registers the option and returns it. Declarations are
// namespace-scope objects, so every option is registered before the engine starts.

#include <memory>
#include <unordered_map>
#include <utility>
#include <variant>

#include "options/Option.h"
#include "options/OptionsManager.h"

namespace options {

// A text with its string id (translated once the string tables are loaded), or a plain text.
using LocalizedText = std::pair<const char*, int>;
using TitleText = std::variant<TQX_string, LocalizedText>;

namespace internal {
TQX_string untranslated(const TitleText& text);
// Fills the string with its translation once the string tables are loaded.
void translate_later(TQX_string& target, const TitleText& text);
} // namespace internal

template <typename T>
class OptionBuilder {
	Option<T> _instance;
	std::unordered_map<PresetKind, T> _preset_values;
	// Temporaries of the declaring full expression, which outlive the builder.
	const TitleText& _title;
	const TitleText& _description;

  public:
	OptionBuilder(const TQX_string& config_key, const TitleText& title, const TitleText& description)
	    : _instance(config_key, internal::untranslated(title), internal::untranslated(description)), _title(title),
	      _description(description)
	{
		internal::set_defaults(&_instance);
	}

	OptionBuilder& category(const std::pair<const char*, int>& cat)
	{
		_instance.setCategory({cat.first, cat.second});
		return *this;
	}
	OptionBuilder& level(ExpertLevel expert_level)
	{
		_instance.setExpertLevel(expert_level);
		return *this;
	}
	OptionBuilder& importance(int value)
	{
		_instance.setImportance(value);
		return *this;
	}
	OptionBuilder& flags(const flagset<OptionFlags>& value)
	{
		_instance.setFlags(value);
		return *this;
	}
	OptionBuilder& default_val(const T& value)
	{
		_instance.setDefaultValueFunc(ValueFunctor<T>(value));
		_instance.setHasCustomDefaultFunc(false);
		return *this;
	}
	OptionBuilder& default_func(const DefaultValueFunctor<T>& func)
	{
		_instance.setDefaultValueFunc(func);
		_instance.setHasCustomDefaultFunc(true);
		return *this;
	}
	OptionBuilder& parser(const ValueParser& func)
	{
		_instance.setParser(func);
		return *this;
	}
	OptionBuilder& range(T min, T max)
	{
		static_assert(std::is_arithmetic_v<T>, "range needs a numeric option");
		Assertion(min <= max, "Invalid number range!");
		_instance.setRangeValues(static_cast<float>(min), static_cast<float>(max));
		_instance.setInterpolator(
		    [min, max](float pos) {
			    if constexpr (std::is_integral_v<T>) {
				    return static_cast<T>(min + static_cast<T>(static_cast<float>(max - min) * pos));
			    } else {
				    return static_cast<T>((max - min) * pos + min);
			    }
		    },
		    [min, max](const T& value) { return static_cast<float>(value - min) / static_cast<float>(max - min); });
		return *this;
	}
	OptionBuilder& values(const TQX_vector<std::pair<T, std::pair<const char*, int>>>& pairs)
	{
		TQX_vector<T> list;
		std::unordered_map<T, std::pair<const char*, int>> names;
		for (const auto& [value, name] : pairs) {
			list.push_back(value);
			names.emplace(value, name); // the first name of a repeated value wins
		}
		_instance.setValueEnumerator(VectorEnumerator<T>(std::move(list)));
		_instance.setDisplayFunc(MapValueDisplay<T>(std::move(names)));
		return *this;
	}
	OptionBuilder& enumerator(const ValueEnumerator<T>& func)
	{
		_instance.setValueEnumerator(func);
		return *this;
	}
	OptionBuilder& display(const ValueDisplay<T>& func)
	{
		_instance.setDisplayFunc(func);
		return *this;
	}
	OptionBuilder& serializer(const ValueSerializer<T>& func)
	{
		_instance.setSerializer(func);
		return *this;
	}
	OptionBuilder& deserializer(const ValueDeserializer<T>& func)
	{
		_instance.setDeserializer(func);
		return *this;
	}
	OptionBuilder& change_listener(const ValueChangeListener<T>& func)
	{
		_instance.setChangeListener(func);
		return *this;
	}
	// Every value the option is given, initial or not, is written into the variable.
	OptionBuilder& bind_to(T* dest)
	{
		_instance.setChangeListener([dest](const T& value, bool) {
			*dest = value;
			return true;
		});
		return *this;
	}
	// Only the initial value reaches the variable (converted on assignment, so a bool option can
	// feed an int); later changes need a restart.
	template <typename U>
	OptionBuilder& bind_to_once(U* dest)
	{
		_instance.setIsOnce(true);
		_instance.setChangeListener([dest](const T& value, bool initial) {
			if (initial) {
				*dest = value;
			}
			return initial;
		});
		return *this;
	}
	OptionBuilder& preset(PresetKind kind, const T& value)
	{
		_preset_values.insert_or_assign(kind, value);
		return *this;
	}

	std::shared_ptr<const Option<T>> finish()
	{
		for (const auto& [kind, value] : _preset_values) {
			const json_ptr json(_instance.getSerializer()(value));
			_instance.setPreset(kind, json_dump_string(json.get(), internal::Json_value_flags));
		}
		auto option = std::make_shared<Option<T>>(_instance);
		OptionBase& base = *option;
		internal::translate_later(base._title, _title);
		internal::translate_later(base._description, _description);
		OptionsManager::instance()->addOption(option);
		return option;
	}
};

} // namespace options
