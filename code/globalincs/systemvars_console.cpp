// Console commands over the debug detail level and the speed-testing render switches.
#include "debugconsole/console.h"
#include "globalincs/systemvars.h"

namespace {

// Bit, help line and status line of each render switch of Game_detail_flags.
struct detail_flag_line {
	std::uint32_t bit;
	const char* help;
	const char* status;
};

// The status strings are passed to dc_printf as the format itself, so each must hold exactly one
// %s for the on or off word. The help strings go through "%s" and are free of that rule.
const detail_flag_line Detail_flag_lines[] = {
	{1, "   1: draw the stars\n", "   1: draw the stars: %s\n"},
	{2, "   2: draw the nebulas\n", "   2: draw the nebulas: %s\n"},
	{4, "   4: draw the motion debris\n", "   4: draw the motion debris: %s\n"},
	{8, "   8: draw planets\n", "   8: draw planets: %s\n"},
	{16, "  16: draw models not as blobs\n", "  16: draw models not as blobs: %s\n"},
	{32, "  32: draw lasers not as pixels\n", "  32: draw lasers not as pixels: %s\n"},
	{64, "  64: clear screen background after each frame\n", "  64: clear screen background after each frame: %s\n"},
	{128, " 128: draw hud stuff\n", " 128: draw hud stuff: %s\n"},
	{256, " 256: draw fireballs\n", " 256: draw fireballs: %s\n"},
	{512, " 512: do collision detection\n\n", " 512: do collision detection: %s\n"},
};

// Both commands test for the help and status words before they try to read a number, since a call
// without a number is itself an action: it resets or toggles.
bool asks_help()
{
	return dc_optional_string_either("help", "--help");
}

bool asks_status()
{
	return dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?");
}

} // namespace

DCF(detail_level, "Change the detail level")
{
	if (asks_help()) {
		dc_printf("Usage: detail_level [n]\n");
		dc_printf("[n]  -- is detail level.\n");
		dc_printf("\t0 is 'normal' detail,\n");
		dc_printf("\tnegative values are lower, and\n");
		dc_printf("\tpositive values are higher.\n\n");
		dc_printf("No parameter resets it to default.\n");
		return;
	}
	if (asks_status()) {
		dc_printf("Detail level set to %d\n", Game_detail_level);
		return;
	}
	int level = 0;
	// A number that was read becomes the level as it stands, so negative levels work; without one
	// the level goes back to 0.
	if (dc_maybe_stuff_int(&level)) {
		Game_detail_level = level;
		dc_printf("Detail level set to %i\n", Game_detail_level);
	} else {
		Game_detail_level = 0;
		dc_printf("Detail level reset\n");
	}
}

DCF(detail, "Turns on/off parts of the game for speed testing")
{
	if (asks_help()) {
		dc_printf("Usage: detail [n]\n");
		dc_printf("[n] is detail bit to toggle:\n");
		for (const auto& line : Detail_flag_lines) {
			dc_printf("%s", line.help);
		}
		dc_printf("No argument will toggle between highest/lowest detail settings\n");
		return;
	}
	if (asks_status()) {
		// The hex value is the full picture: bits above 512 have no row in the table and show up
		// here alone.
		dc_printf("Detail flags set to 0x%08x\n", Game_detail_flags);
		for (const auto& line : Detail_flag_lines) {
			dc_printf(line.status, (Game_detail_flags & line.bit) ? "on" : "off");
		}
		return;
	}
	int bits = 0;
	if (dc_maybe_stuff_int(&bits)) {
		// XOR flips each bit set in the number, so switches can be combined: 3 flips stars and
		// nebulas and turns 0xFFFFFFFF into 0xFFFFFFFC. The same number again restores the flags,
		// and 0 changes nothing.
		Game_detail_flags ^= static_cast<std::uint32_t>(bits);
		return;
	}
	// Just the all-ones value counts as highest. After a single bit was switched off, a call
	// without argument therefore goes to highest first, and the one after that to 64, which leaves
	// the screen clearing on.
	if (Game_detail_flags == 0xFFFFFFFFu) {
		Game_detail_flags = 64;
		dc_printf("Detail flags set lowest (except has screen clear)\n");
	} else {
		Game_detail_flags = 0xFFFFFFFFu;
		dc_printf("Detail flags set highest\n");
	}
}
