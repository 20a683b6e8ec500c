#pragma once

// The classic UI toolkit: a window with a hot-spot mask over which gadgets (buttons, input boxes,
// check boxes, list boxes, scroll bars and sliders) are processed and drawn once a frame.

#include <deque>
#include <string>

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "osapi/osapi.h"

class UI_WINDOW;
class UI_BUTTON;
struct color;

namespace io {
namespace mouse {
class Cursor;
}
} // namespace io

#define UI_KIND_BUTTON 1
#define UI_KIND_CHECKBOX 3
#define UI_KIND_SCROLLBAR 5
#define UI_KIND_LISTBOX 6
#define UI_KIND_INPUTBOX 7
#define UI_KIND_DOT_SLIDER 10
#define UI_KIND_SLIDER2 11
#define UI_KIND_DOT_SLIDER_NEW 12

#define MAX_BMAPS_PER_GADGET 15
#define MAX_UI_XSTRS 100
#define UI_NUM_XSTR_COLORS 2
#define UI_XSTR_COLOR_GREEN 0
#define UI_XSTR_COLOR_PINK 1

// Mouse button status bits.
#define UI_MOUSE_DOWN 1
#define UI_MOUSE_UP 2
#define UI_MOUSE_JUST_PRESSED 4
#define UI_MOUSE_JUST_RELEASED 8
#define UI_MOUSE_DBL_CLICK 16

// The longest gap between two presses that still makes a double-click.
constexpr int UI_DOUBLE_CLICK_MS = 250;

struct UI_MOUSE {
	int x, y;
	int dx, dy;
	int b1_status, b1_last_status, b1_time_lastpressed;
	int b2_status, b2_last_status, b2_time_lastpressed;
	int timestamp;
};

extern UI_MOUSE ui_mouse;
void ui_mouse_process();

class UI_GADGET {
	friend class UI_WINDOW;
	friend class UI_BUTTON;

  public:
	UI_GADGET() = default;
	virtual ~UI_GADGET() = default;

	virtual void process(int focus = 0);
	virtual void destroy();
	virtual void draw();
	virtual void hide(int n);
	virtual void hide();
	virtual void unhide();
	virtual int is_hidden() const { return hidden; }

	void base_create(UI_WINDOW* wnd, int kind, int x, int y, int w, int h);
	void set_parent(UI_GADGET* daddy);
	void remove_from_family();
	UI_GADGET* get_next();
	UI_GADGET* get_prev();
	UI_GADGET* get_parent() const { return parent; }
	UI_GADGET* get_first_child() const { return children; }
	UI_GADGET* next_sibling() const { return next; }
	UI_GADGET* prev_sibling() const { return prev; }
	int get_kind() const { return kind; }

	int set_bmaps(const char* base_name, int nframes = 3, int start_frame = 1);
	int get_bmap(int frame) const { return frame >= 0 && frame < MAX_BMAPS_PER_GADGET ? bmap_ids[frame] : -1; }
	void update_dimensions(int x, int y, int w, int h);
	void get_dimensions(int* x, int* y, int* w, int* h) const;

	void set_hotkey(int key) { hotkey = key; }
	void set_callback(void (*func)()) { user_function = func; }
	void disable() { disabled_flag = 1; }
	void enable(int n = 1) { disabled_flag = n ? 0 : 1; }
	int disabled() const { return disabled_flag; }
	int enabled() const { return !disabled_flag; }
	void link_hotspot(int num);
	int get_hotspot() const { return linked_to_hotspot ? hotspot_num : -1; }

	int is_mouse_on();
	int is_mouse_on_children();
	void get_mouse_pos(int* xx, int* yy) const;
	void set_focus();
	void clear_focus();
	int has_focus() const;
	void capture_mouse();
	int mouse_captured(UI_GADGET* gadget = nullptr) const;
	int check_move() const { return 0; }
	void reset() { m_flags = 0; }

	void start_drag_with_children();
	void drag_with_children(int dx, int dy);
	void stop_drag_with_children();

  protected:
	const char* bm_filename = nullptr;
	int kind = 0;
	int hotkey = -1;
	int x = 0, y = 0, w = 0, h = 0;
	int m_flags = 0;
	void (*user_function)() = nullptr;
	int disabled_flag = 0;
	int base_dragging = 0;
	int base_drag_x = 0, base_drag_y = 0;
	int base_start_x = 0, base_start_y = 0;
	int hidden = 0;
	int linked_to_hotspot = 0;
	int hotspot_num = -1;
	int uses_bmaps = 0;
	int m_num_frames = 0;
	UI_GADGET* parent = nullptr;
	UI_GADGET* children = nullptr;
	UI_GADGET* prev = nullptr;
	UI_GADGET* next = nullptr;
	UI_WINDOW* my_wnd = nullptr;
	int bmap_ids[MAX_BMAPS_PER_GADGET] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

#define BUTTON_STATE_DOWN (1 << 1)
#define BUTTON_STATE_JUST_PRESSED (1 << 2)
#define BUTTON_STATE_JUST_RELEASED (1 << 3)
#define BUTTON_STATE_PRESSED (1 << 4)
#define BUTTON_STATE_DOUBLE_CLICKED (1 << 5)
#define BUTTON_STATE_HIGHLIGHTED (1 << 6)
#define BUTTON_STATE_JUST_HIGHLIGHTED (1 << 7)
#define BUTTON_IGNORE_FOCUS (1 << 8)
#define BUTTON_HOTKEY_JUST_PRESSED (1 << 9)
#define BUTTON_REPEATS (1 << 10)
#define BUTTON_SKIP_FIRST_HIGHLIGHT_CALLBACK (1 << 11)

#define B_NORMAL 0
#define B_HIGHLIGHT 1
#define B_PRESSED 2
#define B_DISABLED 3

class UI_BUTTON : public UI_GADGET {
  public:
	UI_BUTTON() = default;
	~UI_BUTTON() override = default;

	void create(UI_WINDOW* wnd, const char* text, int x, int y, int w, int h, int do_repeat = 0,
	            int ignore_focus = 0);
	void destroy() override;
	void process(int focus = 0) override;
	void draw() override;
	void draw_forced(int frame_num);

	int pressed();
	int double_clicked();
	int just_pressed();
	int just_highlighted();
	int button_down();
	int button_hilighted();
	void set_button_hilighted();
	void press_button();
	void reset_status();
	void reset_timestamps();
	void set_hotkey_if_focus(int key) { hotkey_if_focus = key; }
	void set_highlight_action(void (*func)()) { m_just_highlighted_function = func; }
	void set_disabled_action(void (*func)()) { m_disabled_function = func; }
	void set_custom_cursor(io::mouse::Cursor* cursor) { custom_cursor = cursor; }
	void skip_first_highlight_callback();
	void repeatable(bool yes);
	const char* get_text() const { return text.empty() ? nullptr : text.c_str(); }

  private:
	void frame_reset();

	std::string text;
	int position = 0;
	UI_TIMESTAMP next_repeat;
	UI_TIMESTAMP m_press_linger;
	int hotkey_if_focus = 0;
	int force_draw_frame = -1;
	int first_callback = 1;
	void (*m_just_highlighted_function)() = nullptr;
	void (*m_disabled_function)() = nullptr;
	io::mouse::Cursor* custom_cursor = nullptr;
	io::mouse::Cursor* previous_cursor = nullptr;
};

#define INPUTBOX_KEYS_PASS (1 << 1)
#define INPUTBOX_ESC_CLEARS (1 << 2)
#define INPUTBOX_ESC_DROPS_FOCUS (1 << 3)
#define INPUTBOX_PASSWORD (1 << 4)
#define INPUTBOX_EAT_USED_KEYS (1 << 5)
#define INPUTBOX_LETTER_FIRST (1 << 6)
#define INPUTBOX_NO_LETTERS (1 << 7)
#define INPUTBOX_NO_DIGITS (1 << 8)
#define INPUTBOX_CENTERED (1 << 9)
#define UI_INPUTBOX_FLAG_INVIS (1 << 0)

class UI_INPUTBOX : public UI_GADGET {
  public:
	UI_INPUTBOX() = default;
	~UI_INPUTBOX() override;

	void create(UI_WINDOW* wnd, int x, int y, int w, int text_len, const char* text, int flags = 0,
	            int pixel_lim = -1, color* clr = nullptr);
	void destroy() override;
	void process(int focus = 0) override;
	void draw() override;

	void set_text(const char* in);
	void append_text(const char* in);
	void set_valid_chars(const char* vchars) { valid_chars = vchars ? vchars : ""; has_valid = vchars != nullptr; }
	void set_invalid_chars(const char* ichars)
	{
		invalid_chars = ichars ? ichars : "";
		has_invalid = ichars != nullptr;
	}
	int changed() const { return changed_flag; }
	int pressed() const { return pressed_down; }
	bool is_valid() const { return valid; }
	void get_text(char* out, size_t max_out_len) const;
	void get_text(std::string& out) const { out = text; }
	template <size_t N>
	void get_text(char (&out)[N]) const
	{
		get_text(out, N);
	}
	const char* text_ptr() const { return text.c_str(); }
	bool handle_textInputEvent(const SDL_Event& event);

  private:
	int validate_input(int chr) const;
	bool add_input(int chr);
	const std::string& shown_text() const { return (flags & INPUTBOX_PASSWORD) ? passwd_text : text; }

	std::string text;
	std::string passwd_text;
	int length = 0;
	int position = 0;
	int oldposition = 0;
	int pressed_down = 0;
	int changed_flag = 0;
	int flags = 0;
	int pixel_limit = -1;
	int locked = 0;
	color* text_color = nullptr;
	std::string valid_chars, invalid_chars;
	bool has_valid = false, has_invalid = false;
	bool valid = false;
	int cursor_first_frame = -1;
	int cursor_nframes = 0;
	int cursor_fps = 0;
	int cursor_current_frame = 0;
	int cursor_elapsed_time = 0;
	os::events::ListenerIdentifier textListener = 0;
	bool has_listener = false;
};

class UI_CHECKBOX : public UI_GADGET {
  public:
	void create(UI_WINDOW* wnd, const char* label, int x, int y, int state);
	void destroy() override;
	void process(int focus = 0) override;
	void draw() override;
	int changed() const { return pressed_down; }
	int checked() const { return flag; }
	void set_state(int state) { flag = state; }

  private:
	std::string text;
	int position = 0;
	int pressed_down = 0;
	int flag = 0;
};

class UI_SCROLLBAR : public UI_GADGET {
	friend class UI_LISTBOX;

  public:
	void create(UI_WINDOW* wnd, int x, int y, int h, int start, int stop, int position, int window_size);
	void process(int focus = 0) override;
	void draw() override;
	void hide() override;
	void unhide() override;
	int getpos() const { return position; }
	int changed() const { return moved; }
	void link_hotspot(int up_button_num, int down_button_num);
	int set_bmaps(const char* up_button_fname, const char* down_button_fname, const char* line_fname);
	int bar_size_px() const { return bar_size; }
	int track_height() const { return h; }

  private:
	int horz = 0;
	int start = 0, stop = 0;
	int position = 0;
	int window_size = 0;
	int bar_length = 0;
	int bar_position = 0;
	int bar_size = 0;
	UI_BUTTON up_button;
	UI_BUTTON down_button;
	int last_scrolled = 0;
	int drag_x = 0, drag_y = 0;
	int drag_starting = 0;
	int dragging = 0;
	int moved = 0;
};

class UI_LISTBOX : public UI_GADGET {
  public:
	void create(UI_WINDOW* wnd, int x, int y, int w, int h, int numitems, char** list,
	            char* check_list = nullptr, int max_items = -1);
	void process(int focus = 0) override;
	void draw() override;

	void set_drawframe(int mode) { draw_frame = mode; }
	const char* get_string(int i) const { return i >= 0 && i < num_items && list ? list[i] : nullptr; }
	void set_current(int i) { current_item = i; }
	int current() const { return current_item; }
	void set_first_item(int i);
	int selected() const { return check_list ? -1 : selected_item; }
	int toggled() const { return check_list ? toggled_item : -1; }
	int sel_changed() const { return old_current_item != current_item; }
	void set_new_list(int numitems, char** list);
	void clear_all_items();
	int add_string(const char* str);
	void RemoveFirstItem();
	void ScrollEnd();
	int MaxSize() const { return max_items; }
	int CurSize() const { return num_items; }
	int displayed_rows() const { return num_items_displayed; }
	int first() const { return first_item; }
	bool has_scrollbar_gadget() const { return has_scrollbar != 0; }
	const UI_SCROLLBAR& get_scrollbar() const { return scrollbar; }
	int set_bmaps(const char* lbox_fname, const char* b_up_fname, const char* b_down_fname, const char* bar_fname);
	void link_hotspot(int up_button_num, int down_button_num);

  private:
	void sync_to_current();

	char** list = nullptr;
	char* check_list = nullptr;
	int max_items = -1;
	int num_items = 0;
	int num_items_displayed = 0;
	int first_item = 0;
	int old_first_item = 0;
	int current_item = -1;
	int selected_item = -1;
	int toggled_item = -1;
	int old_current_item = -1;
	int last_scrolled = 0;
	int dragging = 0;
	int textheight = 0;
	int has_scrollbar = 0;
	char key_buffer[32] = {};
	int key_buffer_count = 0;
	int last_typed = 0;
	UI_SCROLLBAR scrollbar;
	int draw_frame = 1;
	// Strings added by add_string; a deque keeps them in place as it grows.
	std::deque<std::string> owned_strings;
};

class UI_DOT_SLIDER_NEW : public UI_GADGET {
  public:
	void create(UI_WINDOW* wnd, int x, int y, int num_pos, const char* bm_slider, int slider_mask,
	            const char* bm_left = nullptr, int left_mask = -1, int left_x = -1, int left_y = -1,
	            const char* bm_right = nullptr, int right_mask = -1, int right_x = -1, int right_y = -1,
	            int dot_width = 19);
	void process(int focus = 0) override;
	void draw() override;

	int pos = 0;

  private:
	UI_BUTTON button;
	UI_BUTTON up_button;
	UI_BUTTON down_button;
	int has_end_buttons = 0;
	int num_pos = 0;
	int dot_width = 19;
};

class UI_SLIDER2 : public UI_GADGET {
  public:
	void create(UI_WINDOW* wnd, int x, int y, int w, int h, int number_items, const char* bitmap_slider_control,
	            void (*up_callback)(), void (*down_callback)(), void (*capture_callback)());
	void process(int focus = 0) override;
	void draw() override;

	int get_numberItems() const { return numberItems; }
	int get_currentPosition() const { return currentPosition; }
	int get_currentItem() const { return currentItem; }
	int get_numberPositions() const { return numberPositions; }
	void set_numberItems(int n, int reset = 1);
	void set_currentItem(int item);
	void force_currentItem(int item);
	void forceDown();
	void forceUp();

  private:
	// Thumb offset for the current item; the correction is -0.49 for process and set_numberItems.
	int position_of(int item, bool corrected) const;

	int numberItems = 0;
	int numberPositions = 0;
	int currentItem = 0;
	int currentPosition = 0;
	int last_scrolled = 0;
	int mouse_locked = 0;
	int slider_mode = 2;
	void (*upCallback)() = nullptr;
	void (*downCallback)() = nullptr;
	void (*captureCallback)() = nullptr;
	int slider_w = 0, slider_h = 0;
	int slider_half_h = 0;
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
	friend class UI_GADGET;
	friend class UI_BUTTON;
	friend class UI_INPUTBOX;
	friend class UI_CHECKBOX;
	friend class UI_LISTBOX;
	friend class UI_SCROLLBAR;
	friend class UI_SLIDER2;
	friend class UI_DOT_SLIDER_NEW;

  public:
	UI_WINDOW();
	~UI_WINDOW();

	void create(int x, int y, int w, int h, int flags, int f_id = 0);
	void destroy();
	void release_bitmaps();
	void set_mask_bmap(const char* fname);
	void set_mask_bmap(int bmap, const char* name);
	void set_foreground_bmap(const char* fname);
	ubyte* get_mask_data(int* w_md, int* h_md);
	int get_current_hotspot();
	int process(int key_in = -1, int process_mouse = 1);
	void draw();
	void draw_tooltip();
	void render_tooltip(const char* str);
	void capture_mouse(UI_GADGET* gadget = nullptr) { mouse_captured_gadget = gadget; }
	void set_ignore_gadgets(int state) { ignore_gadgets = state; }
	int get_ignore_gadgets() const { return ignore_gadgets; }
	void set_hack_flag(int v) { use_hack_to_get_around_stupid_problem_flag = v; }

	void add_XSTR(const char* string, int xstr_id, int x, int y, UI_GADGET* assoc, int color_type, int font_id = -1);
	void add_XSTR(const UI_XSTR* the_xstr);
	void draw_xstrs();
	void draw_XSTR_forced(UI_GADGET* owner, int frame);
	// The text an item draws, after its ampersand is dropped; null when it draws nothing.
	static const char* xstr_draw_text(const char* text, char* buf, size_t size, int xstr_id);

	UI_GADGET* focus() const { return selected_gadget; }
	UI_GADGET* first() const { return first_gadget; }
	int get_keypress() const { return keypress; }
	void set_tooltip_handler(const char* (*handler)(const char*)) { tooltip_handler = handler; }

  private:
	void draw_one_xstr(UI_XSTR* xs, int frame);
	void do_dump_check() {}
	void check_focus_switch_keys() {}

	int flags = 0;
	int x = 0, y = 0, w = 0, h = 0;
	int f_id = 0;
	int last_tooltip_hotspot = -1;
	unsigned int last_tooltip_time = 0;
	int tt_group = -1;
	int ignore_gadgets = 0;
	UI_GADGET* first_gadget = nullptr;
	UI_GADGET* selected_gadget = nullptr;
	UI_GADGET* mouse_captured_gadget = nullptr;
	int mask_bmap_id = -1;
	int foreground_bmap_id = -1;
	void* mask_bmap_ptr = nullptr;
	ubyte* mask_data = nullptr;
	int mask_w = -1, mask_h = -1;
	UI_XSTR* xstrs[MAX_UI_XSTRS] = {};
	int keypress = 0;
	const char* (*tooltip_handler)(const char*) = nullptr;
	int last_keypress = 0;
	int ttx = 0, tty = 0;
	int use_hack_to_get_around_stupid_problem_flag = 0;
};

// Drawing primitives of the toolkit, in the current colour; corners are inclusive.
void ui_hline(int x1, int x2, int y);
void ui_vline(int y1, int y2, int x);
void ui_rect(int x1, int y1, int x2, int y2);
void ui_string_centered(int x, int y, const char* text);
void ui_draw_shad(int x1, int y1, int x2, int y2, color* c1, color* c2);
void ui_draw_box_out(int x1, int y1, int x2, int y2);
void ui_draw_box_in(int x1, int y1, int x2, int y2);
void ui_draw_frame(int x1, int y1, int x2, int y2);
void ui_draw_line_in(int x1, int y1, int x2, int y2);
void ui_draw_sunken_border(int x1, int y1, int x2, int y2);
