#include "ui/ui.h"

#include "io/key.h"
#include "vantor2/vantor2.h"

void UI_GADGET::get_mouse_pos(int* x, int* y) const
{
	if (x != nullptr) {
		*x = -1;
	}
	if (y != nullptr) {
		*y = -1;
	}
}

void UI_BUTTON::create(UI_WINDOW* wnd, const char*, int x, int y, int w, int h, int, int)
{
	m_window = wnd;
	m_x = x;
	m_y = y;
	m_w = w;
	m_h = h;
}
void UI_BUTTON::set_bmaps(const char*, int, int) {}
void UI_BUTTON::draw_forced(int) {}

void UI_WINDOW::create(int, int, int, int, int, int) {}
void UI_WINDOW::set_mask_bmap(const char*) {}
void UI_WINDOW::add_XSTR(UI_XSTR*) {}
int UI_WINDOW::process(int key_in, int)
{
	return key_in >= 0 ? key_in : game_check_key();
}
void UI_WINDOW::draw() {}
void UI_WINDOW::destroy() {}
