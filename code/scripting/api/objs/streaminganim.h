#pragma once

// The "streaminganim" script type: an animation streamed from disk frame by frame, owned by the
// script value that holds it.

#include "bmpman/bmpman.h"

namespace scripting {
namespace api {

struct streaminganim_h {
	generic_anim ga;

	streaminganim_h() { generic_anim_init(&ga); }
	// Keeps at most 31 characters of the name and drops any extension.
	explicit streaminganim_h(const char* filename);
	// The source is left empty, so exactly one value unloads a given animation.
	streaminganim_h(streaminganim_h&& other) noexcept;
	streaminganim_h& operator=(streaminganim_h&& other) noexcept;
	streaminganim_h(const streaminganim_h&) = delete;
	streaminganim_h& operator=(const streaminganim_h&) = delete;
	~streaminganim_h();

	bool isValid() const { return ga.num_frames > 0; }
};

} // namespace api
} // namespace scripting
