#pragma once

// The "red_alert_stage" type: the briefing stage the red alert screen shows.

namespace scripting {
namespace api {

struct redalert_stage_h {
	int ra_brief = -1;
	int ra_stage = -1;

	redalert_stage_h() = default;
	redalert_stage_h(int brief, int stage) : ra_brief(brief), ra_stage(stage) {}
	bool isValid() const { return ra_brief >= 0 && ra_stage >= 0; }
};

} // namespace api
} // namespace scripting
