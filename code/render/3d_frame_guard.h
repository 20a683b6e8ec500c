#pragma once

// Opens a 3D frame for projections unless the caller already has one, and closes only the frame
// it opened.

#include "render/3d.h"

class g3_frame_guard {
  public:
	explicit g3_frame_guard(int zbuffer_flag = 0) : opened_(!g3_in_frame())
	{
		if (opened_) {
			g3_start_frame(zbuffer_flag);
		}
	}
	~g3_frame_guard()
	{
		if (opened_) {
			g3_end_frame();
		}
	}
	g3_frame_guard(const g3_frame_guard&) = delete;
	g3_frame_guard& operator=(const g3_frame_guard&) = delete;

  private:
	bool opened_;
};
