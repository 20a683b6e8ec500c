#pragma once

// The "fiction_viewer_stage" type: one story of the fiction viewer, by index into
// Fiction_viewer_stages.

namespace scripting {
namespace api {

struct fiction_viewer_stage_h {
	int f_stage = -1;

	fiction_viewer_stage_h() = default;
	explicit fiction_viewer_stage_h(int stage) : f_stage(stage) {}
	bool isValid() const { return f_stage >= 0; }
};

} // namespace api
} // namespace scripting
