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

namespace {

struct pending_click {
	int x, y, item;
	bool double_click;
};
TQX_vector<pending_click> Pending_clicks;

} // namespace

void ui_least_click(int x, int y, int item, bool double_click)
{
	Pending_clicks.push_back({x, y, item, double_click});
}

void UI_GADGET::attach(UI_WINDOW* wnd, int x, int y, int w, int h)
{
	m_window = wnd;
	m_x = x;
	m_y = y;
	m_w = w;
	m_h = h;
	if (wnd != nullptr) {
		wnd->add_gadget(this);
	}
}

void UI_GADGET::click(int, bool)
{
	m_pressed = true;
}

void UI_BUTTON::create(UI_WINDOW* wnd, const char*, int x, int y, int w, int h, int, int)
{
	attach(wnd, x, y, w, h);
}

void UI_LISTBOX::create(UI_WINDOW* wnd, int x, int y, int w, int h, int numitems, char** list)
{
	attach(wnd, x, y, w, h);
	set_new_list(numitems, list);
}

void UI_LISTBOX::set_new_list(int numitems, char** list)
{
	m_num_items = list != nullptr && numitems > 0 ? numitems : 0;
	m_list = list;
	m_current = -1;
	m_selected = -1;
}

void UI_LISTBOX::set_focus()
{
	if (m_window != nullptr) {
		m_window->set_focus(this);
	}
}

bool UI_LISTBOX::has_focus() const
{
	return m_window != nullptr && m_window->focus() == this;
}

void UI_LISTBOX::click(int item, bool double_click)
{
	if (item < 0 || item >= m_num_items) {
		return;
	}
	set_focus();
	m_current = item;
	if (double_click) {
		m_selected = item;
	}
}

void UI_LISTBOX::new_frame()
{
	UI_GADGET::new_frame();
	m_selected = -1;
}
void UI_BUTTON::set_bmaps(const char*, int, int) {}
void UI_BUTTON::draw_forced(int) {}

void UI_WINDOW::create(int, int, int, int, int, int) {}
void UI_WINDOW::set_mask_bmap(const char*) {}
void UI_WINDOW::add_XSTR(UI_XSTR*) {}
int UI_WINDOW::process(int key_in, int)
{
	for (UI_GADGET* g : m_gadgets) {
		g->new_frame();
	}
	for (auto it = Pending_clicks.begin(); it != Pending_clicks.end();) {
		UI_GADGET* target = nullptr;
		for (UI_GADGET* g : m_gadgets) {
			if (!g->hidden() && g->covers(it->x, it->y)) {
				target = g;
			}
		}
		if (target != nullptr) {
			target->click(it->item, it->double_click);
			it = Pending_clicks.erase(it);
		} else {
			++it;
		}
	}
	return key_in >= 0 ? key_in : game_check_key();
}
void UI_WINDOW::draw() {}
void UI_WINDOW::destroy()
{
	m_gadgets.clear();
	m_focus = nullptr;
}
