#pragma once

// The script handles of the HUD configuration screen: one colour preset, one saved preset file and
// one gauge as the screen lists it. They name their targets by index or by the gauge's string id
// and find them again on every use, so a handle follows the screen's lists as they change.

#include "globalincs/pstypes.h"

class HudGauge;

namespace scripting {
namespace api {

// The handles have no "isValid" script member; valid() is their own check.

// An entry of HC_colors.
struct hud_color_preset_h {
	int index = -1;
	hud_color_preset_h() = default;
	explicit hud_color_preset_h(int i) : index(i) {}
	bool valid() const;
};

// An entry of HC_preset_filenames.
struct hud_preset_h {
	int index = -1;
	hud_preset_h() = default;
	explicit hud_preset_h(int i) : index(i) {}
	bool valid() const;
	// The preset's name without extension; empty for an invalid handle.
	TQX_string getName() const;
};

// The gauge the configuration screen lists under a string id such as "Builtin::Radar".
struct gauge_config_h {
	gauge_config_h() = default;
	explicit gauge_config_h(TQX_string id) : _id(std::move(id)) {}
	bool valid() const { return getGauge() != nullptr; }
	HudGauge* getGauge() const;
	TQX_string getId() const { return _id; }

  private:
	TQX_string _id;
};

} // namespace api
} // namespace scripting
