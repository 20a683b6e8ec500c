#pragma once

// The "cmd_briefing" list type (a team's command briefing, by index into Cmd_briefs) and its
// "cmd_briefing_stage" type.

namespace scripting {
namespace api {

struct cmd_brief_stage_h {
	int cmd_brief = -1;
	int cmd_stage = -1;

	cmd_brief_stage_h() = default;
	cmd_brief_stage_h(int brief, int stage) : cmd_brief(brief), cmd_stage(stage) {}
	bool isValid() const { return cmd_brief >= 0 && cmd_stage >= 0; }
};

} // namespace api
} // namespace scripting
