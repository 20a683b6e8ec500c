#pragma once

// The classic UI toolkit: windows with a hot-spot mask, bitmap buttons, list boxes and captions.
// Least version until the toolkit lands: gadgets keep their settings and list boxes their items,
// current item and focus; nothing is drawn, the mouse is not read (ui_least_click stands in for
// it), and a window's process answers the key the keyboard module has waiting.

#include <functional>

#include "globalincs/pstypes.h"

class UI_WINDOW;

class UI_GADGET {
  public:
	virtual ~UI_GADGET() = default;
	void hide() { m_hidden = true; }
	bool hidden() const { return m_hidden; }
	// The mouse position relative to the gadget.
	void get_mouse_pos(int* x, int* y) const;
	bool button_down() const { return false; }
	bool pressed() const { return m_pressed; }
	bool double_clicked() const { return false; }

	// The window's process hands a click at the gadget's position to it; item is a list row.
	virtual void click(int item, bool double_click);
	// Called by the window's process before this frame's input.
	virtual void new_frame() { m_pressed = false; }
	bool covers(int x, int y) const { return x >= m_x && x < m_x + m_w && y >= m_y && y < m_y + m_h; }

  protected:
	void attach(UI_WINDOW* wnd, int x, int y, int w, int h);

	UI_WINDOW* m_window = nullptr;
	int m_x = 0, m_y = 0, m_w = 0, m_h = 0;
	bool m_hidden = false;
	bool m_pressed = false;
};

class UI_BUTTON : public UI_GADGET {
  public:
	void create(UI_WINDOW* wnd, const char* text, int x, int y, int w, int h, int do_repeat = 0,
	            int ignore_focus = 0);
	void set_highlight_action(std::function<void()> action) { m_highlight = std::move(action); }
	void set_bmaps(const char* base_name, int num_frames = 3, int first_frame = 0);
	void link_hotspot(int num) { m_hotspot = num; }
	void set_hotkey(int key) { m_hotkey = key; }
	void draw_forced(int frame_num);

  private:
	std::function<void()> m_highlight;
	int m_hotspot = -1;
	int m_hotkey = -1;
};

struct UI_XSTR {
	const char* xstr;
	int xstr_id;
	int x, y;
	int clr;
	int font_id;
	UI_GADGET* assoc;
};

struct ui_button_info {
	const char* filename;
	int x, y, xt, yt;
	int hotspot;
	UI_BUTTON button;
};

// A list of text items; the current item is highlighted, a double-clicked one is selected.
class UI_LISTBOX : public UI_GADGET {
  public:
	void create(UI_WINDOW* wnd, int x, int y, int w, int h, int numitems, char** list);
	// The current item, -1 for none.
	int current() const { return m_current; }
	void set_current(int item) { m_current = item >= 0 && item < m_num_items ? item : -1; }
	// The item double-clicked this frame, -1 for none.
	int selected() const { return m_selected; }
	void set_new_list(int numitems, char** list);
	void set_focus();
	bool has_focus() const;
	int num_items() const { return m_num_items; }
	const char* item(int i) const { return i >= 0 && i < m_num_items ? m_list[i] : nullptr; }

	void click(int item, bool double_click) override;
	void new_frame() override;

  private:
	int m_num_items = 0;
	char** m_list = nullptr;
	int m_current = -1;
	int m_selected = -1;
};

class UI_WINDOW {
  public:
	void create(int x, int y, int w, int h, int flags, int f_id = 0);
	void set_mask_bmap(const char* fname);
	void add_XSTR(UI_XSTR* xstr);
	// The key pressed this frame (0 for none); clicks waiting for the window reach its gadgets.
	int process(int key_in = -1, int process_mouse = 1);
	void draw();
	void destroy();

	void add_gadget(UI_GADGET* gadget) { m_gadgets.push_back(gadget); }
	UI_GADGET* focus() const { return m_focus; }
	void set_focus(UI_GADGET* gadget) { m_focus = gadget; }

  private:
	TQX_vector<UI_GADGET*> m_gadgets;
	UI_GADGET* m_focus = nullptr;
};

// Stands in for the mouse while the toolkit reads none: the next process() of a window holding a
// gadget at screen position (x, y) clicks it (a list box: makes item current, and with
// double_click also selects it).
void ui_least_click(int x, int y, int item = -1, bool double_click = false);
