#pragma once

// Shared helpers of the utility tests.

#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "mod_table/mod_table.h"

namespace vt2_test {

// Lets warnings return to their caller as they do for a player (instead of throwing), counting
// them, so the code after a warning can be checked. Non-interactive, so no box is ever shown.
class WarningsContinue {
	bool saved_ = running_unittests;
	bool saved_noninteractive_ = Cmdline_noninteractive;
	int start_ = Global_warning_count;

  public:
	WarningsContinue()
	{
		running_unittests = false;
		Cmdline_noninteractive = true;
	}
	~WarningsContinue()
	{
		running_unittests = saved_;
		Cmdline_noninteractive = saved_noninteractive_;
	}
	WarningsContinue(const WarningsContinue&) = delete;
	WarningsContinue& operator=(const WarningsContinue&) = delete;

	int count() const { return Global_warning_count - start_; }
};

class ScopedUnicodeMode {
	bool saved_ = Unicode_text_mode;

  public:
	explicit ScopedUnicodeMode(bool on) { Unicode_text_mode = on; }
	~ScopedUnicodeMode() { Unicode_text_mode = saved_; }
	ScopedUnicodeMode(const ScopedUnicodeMode&) = delete;
	ScopedUnicodeMode& operator=(const ScopedUnicodeMode&) = delete;
};

} // namespace vt2_test
