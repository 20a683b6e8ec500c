#pragma once

// The "loop_brief_stage" type: the loop offer of one mission of the loaded campaign.

namespace scripting {
namespace api {

struct cmission_h {
	int l_stage = -1;

	cmission_h() = default;
	explicit cmission_h(int mission) : l_stage(mission) {}
	bool isValid() const { return l_stage >= 0; }
};

} // namespace api
} // namespace scripting
