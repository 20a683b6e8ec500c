#pragma once

// Declares an option in one expression: OptionBuilder<T>(key, title, description), a chain of
// steps, then finish(), which registers the option and returns it. Declarations are
// namespace-scope objects, so every option is registered before the engine starts.

#include <memory>
#include <unordered_map>
#include <utility>
#include <variant>

#include "options/Option.h"
#include "options/OptionsManager.h"

namespace options {

// A text with its localisation id, or a plain text.
using LocalizedText = std::pair<const char*, int>;
using TitleText = std::variant<TQX_string, LocalizedText>;

namespace internal {
TQX_string untranslated(const TitleText& text);
} // namespace internal

template <typename T>
class OptionBuilder {
	Option<T> _instance;

  public:
	OptionBuilder(const TQX_string& config_key, const TitleText& title, const TitleText& description)
	    : _instance(config_key, internal::untranslated(title), internal::untranslated(description))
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
		_instance.setDefaultValueFunc([value]() { return value; });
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
		auto names = std::make_shared<std::unordered_map<T, TQX_string>>();
		for (const auto& [value, name] : pairs) {
			list.push_back(value);
			names->emplace(value, name.first); // the first name of a repeated value wins
		}
		_instance.setValueEnumerator([list]() { return list; });
		_instance.setDisplayFunc([names](const T& value) {
			auto it = names->find(value);
			if (it == names->end()) {
				throw std::runtime_error("Display called with invalid value!");
			}
			return it->second;
		});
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

	std::shared_ptr<const Option<T>> finish()
	{
		auto option = std::make_shared<const Option<T>>(_instance);
		OptionsManager::instance()->addOption(option);
		return option;
	}
};

} // namespace options
