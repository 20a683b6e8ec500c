#pragma once

// The "briefing" list type (a team's briefing, by index into Briefings) and its "briefing_stage"
// type: one stage of it, read through the indexes every time.

namespace scripting {
namespace api {

struct brief_stage_h {
	int br_brief = -1;
	int br_stage = -1;

	brief_stage_h() = default;
	brief_stage_h(int brief, int stage) : br_brief(brief), br_stage(stage) {}
	bool isValid() const { return br_brief >= 0 && br_stage >= 0; }
};

} // namespace api
} // namespace scripting
