#include <cstring>
#include <new>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"

UI_MOUSE ui_mouse;

namespace {

bool Ui_mouse_inited = false;

std::function<void(interface_snd_id)> Sound_recorder;
std::function<bool(TQX_string&)> Clipboard_source;

color* xstr_color(int set, int state)
{
	static color* const table[UI_NUM_XSTR_COLORS][3] = {
		{&Color_normal, &Color_ui_light_green, &Color_ui_green},
		{&Color_normal, &Color_ui_light_pink, &Color_ui_pink},
	};
	return table[set][state];
}

void update_button(int* status, int* last_status, int* time_lastpressed, int bit, int now)
{
	*status = (mouse_down(bit) != 0) ? UI_MOUSE_DOWN : UI_MOUSE_UP;
	if (mouse_down_count(bit) != 0) {
		*status = UI_MOUSE_DOWN;
	}
	if (mouse_up_count(bit) != 0) {
		*status = UI_MOUSE_UP;
	}
	if ((*status & UI_MOUSE_DOWN) && (*last_status & UI_MOUSE_UP)) {
		if (now - *time_lastpressed <= UI_DOUBLE_CLICK_MS) {
			*status |= UI_MOUSE_DBL_CLICK;
		}
		*time_lastpressed = now;
		*status |= UI_MOUSE_JUST_PRESSED;
	} else if ((*status & UI_MOUSE_UP) && (*last_status & UI_MOUSE_DOWN)) {
		*status |= UI_MOUSE_JUST_RELEASED;
	}
	*last_status = *status;
}

} // namespace

void ui_play_iface(interface_snd_id snd)
{
	if (Sound_recorder) {
		Sound_recorder(snd);
		return;
	}
	gamesnd_play_iface(snd);
}

void ui_set_sound_recorder(std::function<void(interface_snd_id)> recorder)
{
	Sound_recorder = std::move(recorder);
}

bool ui_get_clipboard_text(TQX_string& out)
{
	if (Clipboard_source) {
		return Clipboard_source(out);
	}
	if (!SDL_HasClipboardText()) {
		return false;
	}
	char* text = SDL_GetClipboardText();
	if (text == nullptr) {
		return false;
	}
	out = text;
	SDL_free(text);
	return true;
}

void ui_set_clipboard_source(std::function<bool(TQX_string&)> source)
{
	Clipboard_source = std::move(source);
}

void ui_mouse_process()
{
	const int now = timer_get_milliseconds();
	if (!Ui_mouse_inited) {
		Ui_mouse_inited = true;
		ui_mouse = UI_MOUSE{};
		// No press has happened yet: the first one must not read as a double-click.
		ui_mouse.b1_time_lastpressed = ui_mouse.b2_time_lastpressed = now - UI_DOUBLE_CLICK_MS - 1;
		ui_mouse.b1_last_status = ui_mouse.b2_last_status = UI_MOUSE_UP;
		ui_mouse.timestamp = now;
	}
	mouse_get_pos_unscaled(&ui_mouse.x, &ui_mouse.y);
	update_button(&ui_mouse.b1_status, &ui_mouse.b1_last_status, &ui_mouse.b1_time_lastpressed, MOUSE_LEFT_BUTTON,
	              now);
	update_button(&ui_mouse.b2_status, &ui_mouse.b2_last_status, &ui_mouse.b2_time_lastpressed, MOUSE_RIGHT_BUTTON,
	              now);
}

// ---- drawing primitives ------------------------------------------------------------------------

void ui_hline(int x1, int x2, int y)
{
	gr_line(x1, y, x2, y, GR_RESIZE_MENU);
}

void ui_vline(int y1, int y2, int x)
{
	gr_line(x, y1, x, y2, GR_RESIZE_MENU);
}

void ui_rect(int x1, int y1, int x2, int y2)
{
	gr_rect(x1, y1, x2 - x1 + 1, y2 - y1 + 1, GR_RESIZE_MENU_NO_OFFSET);
}

void ui_string_centered(int x, int y, const char* text)
{
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, text);
	gr_string(x - (w - 1) / 2, y - (h - 1) / 2, text, GR_RESIZE_MENU);
}

void ui_draw_shad(int x1, int y1, int x2, int y2, color* c1, color* c2)
{
	gr_set_color_fast(c1);
	ui_hline(x1, x2 - 1, y1);
	ui_vline(y1 + 1, y2, x1);
	gr_set_color_fast(c2);
	ui_hline(x1 + 1, x2, y2);
	ui_vline(y1, y2 - 1, x2);
}

void ui_draw_box_out(int x1, int y1, int x2, int y2)
{
	gr_set_color_fast(&Color_white);
	gr_rect(x1 + 2, y1 + 2, x2 - x1 - 3, y2 - y1 - 3, GR_RESIZE_MENU_NO_OFFSET);
	ui_draw_shad(x1, y1, x2, y2, &Color_bright_white, &Color_grey);
	ui_draw_shad(x1 + 1, y1 + 1, x2 - 1, y2 - 1, &Color_bright_white, &Color_grey);
}

void ui_draw_box_in(int x1, int y1, int x2, int y2)
{
	gr_set_color_fast(&Color_white);
	gr_rect(x1 + 2, y1 + 2, x2 - x1 - 3, y2 - y1 - 3, GR_RESIZE_MENU_NO_OFFSET);
	ui_draw_shad(x1, y1, x2, y2, &Color_grey, &Color_bright_white);
	ui_draw_shad(x1 + 1, y1 + 1, x2 - 1, y2 - 1, &Color_grey, &Color_bright_white);
}

void ui_draw_frame(int x1, int y1, int x2, int y2)
{
	ui_draw_shad(x1, y1, x2, y2, &Color_bright_white, &Color_grey);
	ui_draw_shad(x1 + 1, y1 + 1, x2 - 1, y2 - 1, &Color_bright_white, &Color_grey);
	for (int i = 2; i <= 5; ++i) {
		ui_draw_shad(x1 + i, y1 + i, x2 - i, y2 - i, &Color_white, &Color_white);
	}
	ui_draw_shad(x1 + 6, y1 + 6, x2 - 6, y2 - 6, &Color_grey, &Color_bright_white);
	ui_draw_shad(x1 + 7, y1 + 7, x2 - 7, y2 - 7, &Color_grey, &Color_bright_white);
}

void ui_draw_line_in(int x1, int y1, int x2, int y2)
{
	gr_set_color_fast(&Color_grey);
	ui_hline(x1, x2, y1);
	ui_hline(x1, x2 - 1, y2 - 1);
	ui_vline(y1 + 1, y2 - 2, x1);
	ui_vline(y1 + 1, y2 - 2, x2 - 1);
	gr_set_color_fast(&Color_bright_white);
	ui_hline(x1 + 1, x2 - 1, y1 + 1);
	ui_hline(x1, x2, y2);
	ui_vline(y1 + 2, y2 - 2, x1 + 1);
	ui_vline(y1 + 1, y2 - 1, x2);
}

void ui_draw_sunken_border(int x1, int y1, int x2, int y2)
{
	gr_set_color_fast(&Color_grey);
	ui_hline(x1 - 1, x2 + 1, y1 - 1);
	ui_vline(y1 - 1, y2 + 1, x1 - 1);
	gr_set_color_fast(&Color_bright_white);
	ui_hline(x1 - 1, x2 + 1, y2 + 1);
	ui_vline(y1, y2 + 1, x2 + 1);
}

// ---- the window --------------------------------------------------------------------------------

UI_WINDOW::UI_WINDOW() = default;

UI_WINDOW::~UI_WINDOW()
{
	for (auto& xs : xstrs) {
		if (xs != nullptr) {
			delete[] xs->xstr;
			delete xs;
			xs = nullptr;
		}
	}
}

void UI_WINDOW::create(int x_in, int y_in, int w_in, int h_in, int flags_in, int f_id_in)
{
	x = x_in;
	y = y_in;
	w = w_in;
	h = h_in;
	flags = flags_in;
	if (x < 0) {
		x = 0;
	}
	if (x + w - 1 >= gr_screen.max_w_unscaled) {
		x = gr_screen.max_w_unscaled - w;
	}
	if (y < 0) {
		y = 0;
	}
	if (y + h - 1 >= gr_screen.max_h_unscaled) {
		y = gr_screen.max_h_unscaled - h;
	}
	f_id = font::FontManager::isFontNumberValid(f_id_in) ? f_id_in : 0;
	first_gadget = nullptr;
	selected_gadget = nullptr;
	tooltip_handler = nullptr;
	ignore_gadgets = 0;
	use_hack_to_get_around_stupid_problem_flag = 0;
	game_flush();
}

void UI_WINDOW::release_bitmaps()
{
	if (mask_bmap_ptr != nullptr) {
		bm_unlock(mask_bmap_id);
		bm_release(mask_bmap_id);
		mask_bmap_id = -1;
		mask_bmap_ptr = nullptr;
		mask_data = nullptr;
		mask_w = mask_h = -1;
	}
	if (foreground_bmap_id >= 0) {
		bm_release(foreground_bmap_id);
		foreground_bmap_id = -1;
	}
}

void UI_WINDOW::destroy()
{
	release_bitmaps();
	if (first_gadget != nullptr) {
		UI_GADGET* g = first_gadget;
		do {
			UI_GADGET* n = g->next;
			g->destroy();
			g = n;
		} while (g != first_gadget && g != nullptr);
	}
	for (auto& xs : xstrs) {
		if (xs != nullptr) {
			delete[] xs->xstr;
			delete xs;
			xs = nullptr;
		}
	}
	first_gadget = nullptr;
	selected_gadget = nullptr;
	mouse_captured_gadget = nullptr;
}

void UI_WINDOW::set_mask_bmap(const char* fname)
{
	const int bmap = bm_load(fname);
	if (bmap < 0) {
		Error(LOCATION, "Could not load in %s!", fname);
		return;
	}
	set_mask_bmap(bmap, fname);
}

void UI_WINDOW::set_mask_bmap(int bmap, const char* /*name*/)
{
	Assertion(bmap >= 0, "bmap >= 0");
	if (bmap < 0) {
		return;
	}
	if (bmap == mask_bmap_id) {
		nprintf(("UI", "Warning: tried to switch bitmap mask to the same bitmap\n"));
		return;
	}
	if (mask_bmap_id >= 0 && mask_bmap_ptr != nullptr) {
		bm_unlock(mask_bmap_id);
	}
	mask_bmap_id = bmap;
	bitmap* bm = bm_lock(bmap, 8, BMP_AABITMAP | BMP_MASK_BITMAP);
	mask_bmap_ptr = bm;
	mask_data = bm != nullptr ? reinterpret_cast<ubyte*>(bm->data) : nullptr;
	bm_get_info(bmap, &mask_w, &mask_h);
	if (mask_data == nullptr) {
		mask_w = mask_h = -1;
	}
	tt_group = -1;
}

void UI_WINDOW::set_foreground_bmap(const char* fname)
{
	foreground_bmap_id = bm_load(fname);
	if (foreground_bmap_id < 0) {
		Error(LOCATION, "Could not load in %s!", fname);
	}
}

ubyte* UI_WINDOW::get_mask_data(int* w_md, int* h_md)
{
	if (w_md != nullptr) {
		*w_md = mask_w;
	}
	if (h_md != nullptr) {
		*h_md = mask_h;
	}
	return mask_data;
}

int UI_WINDOW::get_current_hotspot()
{
	if (mask_data == nullptr) {
		return -1;
	}
	if (ui_mouse.x < 0 || ui_mouse.y < 0 || ui_mouse.x >= mask_w || ui_mouse.y >= mask_h) {
		return -1;
	}
	return mask_data[ui_mouse.y * mask_w + ui_mouse.x];
}

int UI_WINDOW::process(int key_in, int process_mouse)
{
	os_poll();
	if (process_mouse) {
		ui_mouse_process();
	}
	keypress = key_in != -1 ? key_in : game_check_key();
	last_keypress = keypress;
	do_dump_check();
	if (mouse_captured_gadget != nullptr && (ui_mouse.b1_status & UI_MOUSE_UP)) {
		mouse_captured_gadget = nullptr;
	}
	if (first_gadget == nullptr) {
		use_hack_to_get_around_stupid_problem_flag = 0;
		return last_keypress;
	}
	check_focus_switch_keys();
	if (!ignore_gadgets) {
		UI_GADGET* g = first_gadget;
		do {
			if (!g->check_move()) {
				g->process(0);
			}
			g = g->next;
		} while (g != first_gadget && g != nullptr);
	}
	use_hack_to_get_around_stupid_problem_flag = 0;
	return last_keypress;
}

void UI_WINDOW::draw()
{
	gr_reset_clip();
	font::set_font(f_id);
	if (foreground_bmap_id >= 0) {
		gr_set_bitmap(foreground_bmap_id, GR_ALPHABLEND_NONE, GR_BITBLT_MODE_NORMAL, 1.0f);
		gr_bitmap(x, y, GR_RESIZE_MENU);
	}
	if (flags & 2) {
		ui_draw_box_out(x, y, x + w - 1, y + h - 1);
	}
	if (flags & 1) {
		ui_draw_frame(x - 8, y - 8, x + w + 7, y + h + 7);
	}
	if (first_gadget != nullptr) {
		UI_GADGET* g = first_gadget;
		do {
			if (!g->hidden) {
				g->draw();
			}
			g = g->next;
		} while (g != first_gadget && g != nullptr);
		g = first_gadget;
		do {
			// Screens keep bare placeholder gadgets of the button kind: only a real button has a state.
			auto* b = g->kind == UI_KIND_BUTTON ? dynamic_cast<UI_BUTTON*>(g) : nullptr;
			if (!g->hidden && b != nullptr && b->button_down()) {
				g->draw();
			}
			g = g->next;
		} while (g != first_gadget && g != nullptr);
	}
	draw_xstrs();
	draw_tooltip();
	if (Cmdline_mouse_coords) {
		gr_set_color_fast(&Color_normal);
		char buf[32];
		snprintf(buf, sizeof(buf), "%d %d", ui_mouse.x, ui_mouse.y);
		gr_string(ui_mouse.x, ui_mouse.y - 12, buf, GR_RESIZE_NONE);
	}
}

void UI_WINDOW::draw_tooltip()
{
	if (tt_group < 0 || first_gadget == nullptr) {
		return;
	}
	const int hotspot = get_current_hotspot();
	UI_GADGET* g = first_gadget;
	do {
		if (g->get_hotspot() == hotspot) {
			break;
		}
		g = g->next;
	} while (g != first_gadget && g != nullptr);
}

void UI_WINDOW::render_tooltip(const char* str)
{
	int str_w = 0, str_h = 0;
	gr_get_string_size(&str_w, &str_h, str);
	Assertion(str_w < gr_screen.max_w_unscaled - 4 && str_h < gr_screen.max_h_unscaled - 4,
	          "str_w < gr_screen.max_w_unscaled - 4 && str_h < gr_screen.max_h_unscaled - 4");
	if (ttx < 2) {
		ttx = 2;
	}
	if (tty < 2) {
		tty = 2;
	}
	if (ttx + str_w + 2 > gr_screen.max_w_unscaled) {
		ttx = gr_screen.max_w_unscaled - str_w;
	}
	if (tty + str_h + 2 > gr_screen.max_h_unscaled) {
		tty = gr_screen.max_h_unscaled - str_h;
	}
	gr_set_color_fast(&Color_black);
	gr_rect(ttx - 1, tty - 1, str_w + 2, str_h + 1, GR_RESIZE_MENU);
	gr_set_color_fast(&Color_bright_white);
	gr_string(ttx, tty, str, GR_RESIZE_MENU);
}

void UI_WINDOW::add_XSTR(const char* string, int xstr_id, int x_in, int y_in, UI_GADGET* assoc, int color_type,
                         int font_id)
{
	int slot = -1;
	for (int i = 0; i < MAX_UI_XSTRS; ++i) {
		if (xstrs[i] == nullptr) {
			slot = i;
			break;
		}
	}
	if (slot < 0) {
		Int3();
		return;
	}
	const char* src = string != nullptr ? string : "";
	char* copy = new (std::nothrow) char[strlen(src) + 1];
	if (copy == nullptr) {
		return;
	}
	strcpy(copy, src);
	auto* item = new UI_XSTR{copy, xstr_id, x_in, y_in, color_type, font_id, assoc};
	Assertion((item->clr >= 0) && (item->clr < UI_NUM_XSTR_COLORS),
	          "(ui_x->clr >= 0) && (ui_x->clr < UI_NUM_XSTR_COLORS)");
	if (item->clr < 0 || item->clr >= UI_NUM_XSTR_COLORS) {
		item->clr = 0;
	}
	xstrs[slot] = item;
}

void UI_WINDOW::add_XSTR(const UI_XSTR* the_xstr)
{
	add_XSTR(the_xstr->xstr, the_xstr->xstr_id, the_xstr->x, the_xstr->y, the_xstr->assoc, the_xstr->clr,
	         the_xstr->font_id);
}

void UI_WINDOW::draw_xstrs()
{
	for (auto* xs : xstrs) {
		draw_one_xstr(xs, -1);
	}
}

void UI_WINDOW::draw_XSTR_forced(UI_GADGET* owner, int frame)
{
	for (auto* xs : xstrs) {
		if (xs != nullptr && xs->assoc == owner) {
			draw_one_xstr(xs, frame);
		}
	}
}

const char* UI_WINDOW::xstr_draw_text(const char* text, char* buf, size_t size, int xstr_id)
{
	if (text == nullptr || size == 0) {
		return nullptr;
	}
	strncpy(buf, XSTR(text, xstr_id), size - 1);
	buf[size - 1] = '\0';
	if (buf[0] == '&') {
		return buf[1] != '\0' ? buf + 1 : nullptr;
	}
	return buf;
}

void UI_WINDOW::draw_one_xstr(UI_XSTR* xs, int frame)
{
	if (xs == nullptr || xs->xstr == nullptr) {
		return;
	}
	if (xs->assoc != nullptr && xs->assoc->hidden) {
		return;
	}
	int f_backup = -1;
	if (xs->font_id >= 0) {
		f_backup = font::FontManager::getCurrentFontIndex();
		Assertion(f_backup >= 0, "f_backup >= 0");
		font::set_font(xs->font_id);
	}
	color* clr = &Color_normal;
	if (xs->assoc != nullptr) {
		int state = 0;
		if (frame >= 0 && frame <= 2) {
			state = frame;
		} else if (auto* b = xs->assoc->kind == UI_KIND_BUTTON ? dynamic_cast<UI_BUTTON*>(xs->assoc) : nullptr) {
			if (b->button_down()) {
				state = 2;
			} else if (b->is_mouse_on()) {
				state = 1;
			}
		}
		if (xs->assoc->disabled()) {
			state = 0;
		}
		clr = xstr_color(xs->clr, state);
	}
	char buf[255];
	const char* shown = xstr_draw_text(xs->xstr, buf, sizeof(buf), xs->xstr_id);
	if (shown != nullptr) {
		gr_set_color_fast(clr);
		gr_string(xs->x + lcl_get_xstr_offset(xs->xstr_id, gr_screen.res), xs->y, shown, GR_RESIZE_MENU);
	}
	if (f_backup >= 0) {
		font::set_font(f_backup);
	}
}
