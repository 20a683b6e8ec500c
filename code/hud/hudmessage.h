#pragma once

// HUD messages. Least version until the HUD lands: messages go to the log and the last one is
// kept for whoever shows or checks it.

#include "globalincs/pstypes.h"
#include "hud/hudgauge.h"

[[gnu::format(printf, 1, 2)]] void HUD_printf(const char* format, ...);
// A message from a given source (2: the game itself).
[[gnu::format(printf, 2, 3)]] void HUD_sourced_printf(int source, const char* format, ...);
#define HUD_SOURCE_IMPORTANT 2

// The text of the last HUD_printf, empty when none since the last clear.
const TQX_string& hud_last_message();
void hud_clear_last_message();

// The message log screen.
void hud_scrollback_init();
void hud_scrollback_do_frame(float frametime);
void hud_scrollback_close();

// The message lines gauge. Least version until the HUD lands: its lines are the last message.
class HudGaugeMessages : public HudGauge {
  public:
	HudGaugeMessages();
	void clearMessages();
};
