#include "options/OptionBuilder.h"

#include <cstdio>

#include "osapi/osregistry.h"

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

OptionsManager* OptionsManager::instance()
{
	static OptionsManager manager;
	return &manager;
}

json_ptr OptionsManager::getValueFromConfig(const TQX_string& key) const
{
	// The section runs up to the first dot: "Graphics.HDR.Peak" is HDR.Peak in Graphics.
	const auto dot = key.find('.');
	if (dot == TQX_string::npos || dot == 0) {
		throw std::runtime_error("Invalid key");
	}
	const TQX_string section = key.substr(0, dot);
	const TQX_string name = key.substr(dot + 1);

	const char* text = os_config_read_string(section.c_str(), name.c_str(), nullptr, true);
	if (text == nullptr) {
		return nullptr;
	}
	json_error_t error;
	json_ptr value(json_loads(text, JSON_DECODE_ANY, &error));
	if (!value) {
		throw std::runtime_error(TQX_string(error.source) + "(" + std::to_string(error.line) + ":" +
		                         std::to_string(error.column) + "): " + error.text);
	}
	return value;
}

void OptionsManager::addOption(const std::shared_ptr<const OptionBase>& option)
{
	_options.push_back(option);
	_optionsMapping.emplace(option->getConfigKey(), option);
}

void OptionsManager::removeOption(const std::shared_ptr<const OptionBase>& option)
{
	auto it = _optionsMapping.find(option->getConfigKey());
	if (it == _optionsMapping.end()) {
		return;
	}
	_optionsMapping.erase(it);
	TQX_vector<std::shared_ptr<const OptionBase>> kept;
	for (auto& opt : _options) {
		if (opt.get() != option.get()) {
			kept.push_back(opt);
		}
	}
	_options.swap(kept);
}

const OptionBase* OptionsManager::getOptionByKey(const TQX_string& key) const
{
	for (const auto& opt : _options) {
		if (opt->getConfigKey() == key) {
			return opt.get();
		}
	}
	return nullptr;
}

void OptionsManager::loadInitialValues()
{
	for (const auto& opt : _options) {
		opt->loadInitial();
	}
}

namespace internal {

TQX_string untranslated(const TitleText& text)
{
	if (const auto* plain = std::get_if<TQX_string>(&text)) {
		return *plain;
	}
	return std::get<LocalizedText>(text).first;
}

json_t* int_serializer(const int& value)
{
	return json_integer(value);
}

int int_deserializer(const json_t* value)
{
	if (!json_is_integer(value)) {
		throw std::runtime_error("Expected an integer");
	}
	return static_cast<int>(json_integer_value(value));
}

TQX_string int_display(const int& value)
{
	return std::to_string(value);
}

json_t* float_serializer(const float& value)
{
	return json_real(static_cast<double>(value));
}

float float_deserializer(const json_t* value)
{
	if (!json_is_real(value)) {
		throw std::runtime_error("Expected a real");
	}
	return static_cast<float>(json_real_value(value));
}

TQX_string float_display(const float& value)
{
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
	if (!json_is_boolean(value)) {
		throw std::runtime_error("Expected a boolean");
	}
	return json_is_true(value);
}

TQX_string boolean_display(const bool& value)
{
	return value ? "On" : "Off";
}

} // namespace internal
} // namespace options
