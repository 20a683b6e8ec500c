#pragma once

// The value of a "collision_info" script object: a snapshot of one model collision record.

#include "model/model.h"

namespace scripting {
namespace api {

class mc_info_h {
  public:
	mc_info_h() = default;
	explicit mc_info_h(const mc_info& val) : info(val), valid(true) {}
	mc_info_h(mc_info_h&& other) noexcept : info(std::move(other.info)), valid(other.valid) {}
	mc_info_h& operator=(mc_info_h&& other) noexcept
	{
		info = std::move(other.info);
		valid = other.valid;
		return *this;
	}
	mc_info_h(const mc_info_h&) = default;
	mc_info_h& operator=(const mc_info_h&) = default;

	mc_info* Get() { return &info; }
	const mc_info* Get() const { return &info; }
	bool isValid() const { return valid; }

  private:
	mc_info info;
	bool valid = false;
};

} // namespace api
} // namespace scripting
