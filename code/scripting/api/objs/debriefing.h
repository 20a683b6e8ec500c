#pragma once

// The "debriefing" list type (a team's debriefing, by index into Debriefings) and its
// "debriefing_stage" type: a stage of a debriefing, or one of the award and traitor stages.

struct debrief_stage;

namespace scripting {
namespace api {

struct debrief_stage_h {
	debrief_stage* stage = nullptr;

	debrief_stage_h() = default;
	explicit debrief_stage_h(debrief_stage* s) : stage(s) {}
	bool isValid() const { return stage != nullptr; }
};

} // namespace api
} // namespace scripting
