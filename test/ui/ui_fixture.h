#pragma once

// Drives the toolkit headless: a 640x480 menu screen, a hand-set real-time clock, injected mouse
// and keys, and the interface sounds recorded instead of played.

#include <vector>

#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"

namespace uitest {

class ScopedUiInput {
  public:
	ScopedUiInput();
	~ScopedUiInput();
	ScopedUiInput(const ScopedUiInput&) = delete;
	ScopedUiInput& operator=(const ScopedUiInput&) = delete;

	// Real time since the fixture started, in ms.
	void at(int ms);
	void advance(int ms) { at(now_ + ms); }
	int now() const { return now_; }

	static void move(int x, int y) { mouse_event(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f); }
	static void press() { mouse_mark_button(MOUSE_LEFT_BUTTON, 1); }
	static void release() { mouse_mark_button(MOUSE_LEFT_BUTTON, 0); }
	// A key pressed and released, queued for the next frame that reads keys.
	static void type(int key);

	std::vector<interface_snd_id> sounds;
	int count(interface_snd_id snd) const;

  private:
	int now_ = 0;
	int saved_w_, saved_h_, saved_wu_, saved_hu_, saved_res_;
	bool saved_custom_ = false;
	int saved_rtt_ = -1;
};

} // namespace uitest
