#pragma once

// The classic UI toolkit: windows with a hot-spot mask, bitmap buttons and captions. Least
// version until the toolkit lands: gadgets keep their settings, nothing is drawn, no button is
// ever pressed, and a window's process answers the key the keyboard module has waiting.

#include <functional>

class UI_WINDOW;

class UI_GADGET {
  public:
	virtual ~UI_GADGET() = default;
	void hide() { m_hidden = true; }
	bool hidden() const { return m_hidden; }
	// The mouse position relative to the gadget.
	void get_mouse_pos(int* x, int* y) const;
	bool button_down() const { return false; }
	bool pressed() const { return false; }
	bool double_clicked() const { return false; }

  protected:
	UI_WINDOW* m_window = nullptr;
	int m_x = 0, m_y = 0, m_w = 0, m_h = 0;
	bool m_hidden = false;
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

class UI_WINDOW {
  public:
	void create(int x, int y, int w, int h, int flags, int f_id = 0);
	void set_mask_bmap(const char* fname);
	void add_XSTR(UI_XSTR* xstr);
	// The key pressed this frame (0 for none).
	int process(int key_in = -1, int process_mouse = 1);
	void draw();
	void destroy();
};
