#pragma once

// The "option" script type: one option of the options registry. Values cross between script and
// registry only as "ValueDescription" objects (the registry's own value type, held by value).

namespace options {
class OptionBase;
}

namespace scripting {
namespace api {

// Does not own the option: the registry keeps its options for the whole run.
class option_h {
	const options::OptionBase* _opt = nullptr;

  public:
	option_h() = default;
	explicit option_h(const options::OptionBase* opt) : _opt(opt) {}

	bool isValid() const { return _opt != nullptr; }
	const options::OptionBase* get() const { return _opt; }
};

} // namespace api
} // namespace scripting
