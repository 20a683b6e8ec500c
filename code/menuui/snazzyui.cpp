/*
 * Reads a menu's pictures and regions from a table, then works out once a frame which region the
 * player points at or picks. read_menu_tbl fills the caller's region array from one bracketed
 * section. snazzy_menu_do looks up the mask pixel under the mouse, matches it and any polled key
 * against that array, and returns the region's mask value. The one state kept between frames is
 * whether the left button was down, which snazzy_flush clears.
 */
#include "menuui/snazzyui.h"

#include <cstdlib>
#include <cstring>

#include "cfile/cfile.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/mouse.h"
#include "globalincs/safe_strings.h"
#include "osapi/dialogs.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"

namespace {

// A click counts on release, so the button state of the preceding call is kept here; without it a
// release could not be told from a button that was up all along.
int Snazzy_mouse_left_was_down = 0;

constexpr const char* Menu_table = "menu.tbl";

void play_region_sound(const menu_region& r)
{
	if (r.click_sound.isValid()) {
		ui_play_iface(r.click_sound);
	}
}

// Copies a name token bounded by the 32-byte buffers callers pass.
void copy_name(char* out, const char* in, size_t len)
{
	// At most 31 characters are copied, which leaves room for the terminator in 32 bytes; a longer
	// name is cut.
	const size_t n = len < 31 ? len : 31;
	memcpy(out, in, n);
	out[n] = '\0';
}

const char* skip_separators(const char* p)
{
	while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\r' || *p == '\n') {
		++p;
	}
	return p;
}

size_t token_length(const char* p)
{
	size_t n = 0;
	while (p[n] != '\0' && p[n] != ' ' && p[n] != ',' && p[n] != '\t' && p[n] != '\r' && p[n] != '\n') {
		++n;
	}
	return n;
}

} // namespace

void snazzy_menu_init()
{
	game_flush();
}

void snazzy_menu_close()
{
	game_flush();
}

void snazzy_flush()
{
	Snazzy_mouse_left_was_down = 0;
}

void snazzy_menu_add_region(menu_region* region, const char* text, int mask, int key, interface_snd_id click_sound)
{
	region->mask = mask;
	region->key = key;
	strncpy(region->text, text != nullptr ? text : "", MAX_CHAR - 1);
	region->text[MAX_CHAR - 1] = '\0';
	region->click_sound = click_sound;
}

// Walks the table line by line: text after a semicolon is dropped, a bracketed line opens a
// section, a quoted line is a region, and another non-empty line names the background and the
// mask. The count and both names are emptied first, so a missing section yields zero regions and
// empty names.
void read_menu_tbl(const char* menu_name, char* bkg_filename, char* mask_filename, menu_region* regions,
                   int* num_regions, int play_sound, int max_regions)
{
	*num_regions = 0;
	bkg_filename[0] = '\0';
	mask_filename[0] = '\0';
	CFILE* fp = cfopen(Menu_table, "rt", CF_TYPE_ANY);
	if (fp == nullptr) {
		Error(LOCATION, "menu.tbl could not be opened\n");
		return;
	}
	char line[132];
	bool in_section = false;
	int line_num = 0;
	while (cfgets(line, sizeof(line), fp) != nullptr) {
		++line_num;
		if (char* comment = strchr(line, ';')) {
			*comment = '\0';
		}
		// The next bracketed line ends the wanted section, so a second section of the same name is
		// not read.
		if (char* open = strchr(line, '[')) {
			if (in_section) {
				break;
			}
			char* name = open + 1;
			char* close = strchr(name, ']');
			if (close != nullptr) {
				*close = '\0';
			}
			in_section = stricmp(name, menu_name) == 0;
			continue;
		}
		if (!in_section) {
			continue;
		}
		const char* p = skip_separators(line);
		if (*p == '\0') {
			continue;
		}
		if (char* quote = strchr(line, '"')) {
			char* end = strchr(quote + 1, '"');
			if (end == nullptr) {
				nprintf(("Warning", "%s(%d): ", Menu_table, line_num));
				nprintf(("Warning", "Error parsing menu file\n"));
				break;
			}
			const size_t text_len = static_cast<size_t>(end - quote - 1);
			if (text_len >= MAX_CHAR) {
				Error(LOCATION, "%s(%d): menu region text of %d characters is too long (at most %d)", Menu_table,
				      line_num, static_cast<int>(text_len), MAX_CHAR - 1);
				break;
			}
			// A negative max_regions means no limit. Past the limit, region lines are still
			// checked for form but not stored.
			if (max_regions >= 0 && *num_regions >= max_regions) {
				continue;
			}
			menu_region& r = regions[*num_regions];
			memcpy(r.text, quote + 1, text_len);
			r.text[text_len] = '\0';
			const char* q = skip_separators(end + 1);
			r.mask = atoi(q);
			q += token_length(q);
			q = skip_separators(q);
			// The key is the single character after the mask number; a line that ends there gives
			// 0, which matches no key in snazzy_menu_do.
			r.key = static_cast<unsigned char>(*q);
			r.click_sound = play_sound ? InterfaceSounds::IFACE_MOUSE_CLICK : interface_snd_id();
			++*num_regions;
			continue;
		}
		const size_t bl = token_length(p);
		copy_name(bkg_filename, p, bl);
		p = skip_separators(p + bl);
		copy_name(mask_filename, p, token_length(p));
	}
	cfclose(fp);
}

int snazzy_menu_do(ubyte* data, int mask_w, int mask_h, int num_regions, menu_region* regions, int* action,
                   int poll_key, int* key)
{
	graphics::DebugScope scope("Snazzy Menu");
	Assertion(data != nullptr, "data != NULL");
	Assertion(num_regions > 0, "num_regions > 0");
	Assertion(regions != nullptr, "regions != NULL");
	*action = -1;
	if (data == nullptr || regions == nullptr || num_regions <= 0) {
		return -1;
	}
	gr_reset_clip();

	int mx = 0, my = 0;
	mouse_get_pos_unscaled(&mx, &my);
	// Outside the mask the pixel counts as 255, so the array is not read out of range.
	int pixel = 255;
	if (mx >= 0 && my >= 0 && mx < mask_w && my < mask_h) {
		pixel = data[my * mask_w + mx];
	}

	int chosen = -1;
	int k = 0;
	if (poll_key) {
		k = game_check_key();
		if (key != nullptr) {
			*key = k;
		}
	}

	const bool left_down = mouse_down(MOUSE_LEFT_BUTTON) != 0;
	if (!left_down && Snazzy_mouse_left_was_down) {
		for (int i = 0; i < num_regions; ++i) {
			if (regions[i].mask == pixel) {
				chosen = regions[i].mask;
				play_region_sound(regions[i]);
			}
		}
	}

	// Keys are examined after the mouse, so in a frame with both the key decides.
	if (k == KEY_ESC) {
		chosen = ESC_PRESSED;
	} else if (k >= 1 && k <= 127) {
		// Both the plain and the shifted character are compared, so a table key of either 'o' or
		// 'O' answers to the same key press.
		const int plain = key_to_ascii(k);
		const int shifted = key_to_ascii(k | KEY_SHIFTED);
		for (int i = 0; i < num_regions; ++i) {
			if (regions[i].key != 0 && (regions[i].key == plain || regions[i].key == shifted)) {
				chosen = regions[i].mask;
				play_region_sound(regions[i]);
			}
		}
	}

	int hover = -1;
	int hover_index = -1;
	for (int i = 0; i < num_regions; ++i) {
		if (regions[i].mask == pixel) {
			hover = regions[i].mask;
			hover_index = i;
			break;
		}
	}
	if (hover >= 0 && hover <= num_regions) {
		font::set_font(0);
		gr_set_color_fast(&Color_white);
		int tw = 0;
		gr_get_string_size(&tw, nullptr, regions[hover_index].text);
		gr_string((gr_screen.clip_width_unscaled - tw) / 2, 450, regions[hover_index].text, GR_RESIZE_MENU);
	}

	Snazzy_mouse_left_was_down = left_down ? 1 : 0;

	// A choice outranks hovering. The Escape code is negative and needs its own test, since -1
	// means nothing was chosen.
	if (chosen >= 0 || chosen == ESC_PRESSED) {
		*action = SNAZZY_CLICKED;
		return chosen;
	}
	if (hover >= 0) {
		*action = SNAZZY_OVER;
		return hover;
	}
	return -1;
}
