/*
 * Formats a HUD message into one string, logs it and keeps it as the last message. No history is
 * filled and no gauge line queued, and the source number is dropped. A newer message replaces the
 * kept one, and text past 1023 characters is cut.
 */
#include "hud/hudmessage.h"

#include <cstdarg>

namespace {
TQX_string Last_message;

void hud_vprintf(const char* format, va_list args)
{
	char buf[1024];
	vsnprintf(buf, sizeof(buf), format, args);
	Last_message = buf;
	mprintf(("HUD: %s\n", buf));
}
} // namespace

void HUD_printf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	hud_vprintf(format, args);
	va_end(args);
}

void HUD_sourced_printf(int, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	hud_vprintf(format, args);
	va_end(args);
}

const TQX_string& hud_last_message()
{
	return Last_message;
}

void hud_clear_last_message()
{
	Last_message.clear();
}

// Type 1 is the message lines, 27 their configuration position.
HudGaugeMessages::HudGaugeMessages() : HudGauge(1, 27, false, true, 0, 255, 255, 255) {}

void HudGaugeMessages::clearMessages()
{
	hud_clear_last_message();
}

void hud_init_msg_window() {}
void hud_clear_msg_buffer() {}
