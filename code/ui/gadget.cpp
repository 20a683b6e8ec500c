/*
 * Implements the behaviour shared by the gadgets of a UI window, and the push button built on it.
 * Siblings form a circular doubly linked list whose head is held by the parent or, for top-level
 * gadgets, by the window; drawing, processing, dragging and destroying walk down these lists.
 * Focus, mouse capture and the current key live in the window, so gadgets consult it through
 * my_wnd. A button rebuilds its state flags in each process call from the mouse, the key and the
 * flags of the previous call. Queries such as pressed() therefore describe the latest call, and
 * draw follows the same flags.
 */
#include <cstdio>

#include "bmpman/bmpman.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/cursor.h"
#include "io/key.h"
#include "osapi/dialogs.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"

// ---- gadget base -------------------------------------------------------------------------------

void UI_GADGET::base_create(UI_WINDOW* wnd, int kind_in, int x_in, int y_in, int w_in, int h_in)
{
	kind = kind_in;
	x = x_in;
	y = y_in;
	w = w_in;
	h = h_in;
	my_wnd = wnd;
	// A re-create replaces the family links: the window's create emptied its list.
	parent = nullptr;
	children = nullptr;
	// The links must point to the gadget itself before set_parent, which first unlinks it and
	// would otherwise write through stale neighbours.
	prev = next = this;
	set_parent(nullptr);
	hotkey = -1;
	user_function = nullptr;
	disabled_flag = 0;
	base_dragging = 0;
	base_drag_x = base_drag_y = 0;
	base_start_x = base_start_y = 0;
	hotspot_num = -1;
	linked_to_hotspot = 0;
	hidden = 0;
	uses_bmaps = 0;
	m_num_frames = 0;
	for (int& id : bmap_ids) {
		id = -1;
	}
}

void UI_GADGET::set_parent(UI_GADGET* daddy)
{
	// Leaves the old family first, since a gadget can be in one list only. A null parent then
	// means the window's top-level list.
	remove_from_family();
	parent = daddy;
	UI_GADGET** head = daddy != nullptr ? &daddy->children : (my_wnd != nullptr ? &my_wnd->first_gadget : nullptr);
	if (head == nullptr) {
		return;
	}
	if (*head == nullptr) {
		*head = this;
		prev = next = this;
		return;
	}
	UI_GADGET* first = *head;
	// The list is circular, so the head's prev is the tail and appending needs no walk. Adding C
	// to A, B gives B.next = C, C.next = A and A.prev = C.
	UI_GADGET* last = first->prev;
	last->next = this;
	prev = last;
	next = first;
	first->prev = this;
}

void UI_GADGET::remove_from_family()
{
	UI_GADGET** head = parent != nullptr ? &parent->children : (my_wnd != nullptr ? &my_wnd->first_gadget : nullptr);
	// The head moves on while next still points to the sibling. A gadget that is its own next was
	// the last one, so the list becomes empty.
	if (head != nullptr && *head == this) {
		*head = next != this ? next : nullptr;
	}
	if (prev != nullptr && next != nullptr) {
		prev->next = next;
		next->prev = prev;
	}
	parent = nullptr;
	// Self-links make a second removal harmless.
	prev = next = this;
}

UI_GADGET* UI_GADGET::get_next()
{
	// Skips disabled siblings and wraps round the list. When no other sibling is enabled, the
	// gadget itself is returned.
	UI_GADGET* g = next;
	while (g != this && g != nullptr && g->disabled_flag) {
		g = g->next;
	}
	return g != nullptr ? g : this;
}

UI_GADGET* UI_GADGET::get_prev()
{
	UI_GADGET* g = prev;
	while (g != this && g != nullptr && g->disabled_flag) {
		g = g->prev;
	}
	return g != nullptr ? g : this;
}

int UI_GADGET::set_bmaps(const char* base_name, int nframes, int start_frame)
{
	for (int& id : bmap_ids) {
		id = -1;
	}
	bm_filename = base_name;
	Assertion(nframes < MAX_BMAPS_PER_GADGET,
	          "Too many frames specified (%d), must be less than MAX_BMAPS_PER_GADGET", nframes);
	if (nframes >= MAX_BMAPS_PER_GADGET) {
		nframes = MAX_BMAPS_PER_GADGET - 1;
	}
	m_num_frames = nframes;
	bool any = false;
	for (int i = start_frame; i < nframes; ++i) {
		char name[32];
		// The frame number is padded to four digits: "btn" with frame 2 loads "btn0002". A name
		// has to fit in 31 characters plus the terminator, or the frame is skipped.
		const int len = snprintf(name, sizeof(name), "%s%.4d", base_name, i);
		if (len < 0 || len >= static_cast<int>(sizeof(name))) {
			Error(LOCATION, "Bitmap name %s%.4d is too long", base_name, i);
			continue;
		}
		bmap_ids[i] = bm_load(name);
		any = any || bmap_ids[i] >= 0;
	}
	// When no single frame could be loaded, the base name is tried as an animation. Its frames
	// have consecutive handles, and its frame count replaces the one asked for.
	if (!any) {
		int count = 0;
		const int first = bm_load_animation(base_name, &count);
		m_num_frames = count;
		if (first >= 0 && count <= MAX_BMAPS_PER_GADGET) {
			for (int i = 0; i < count; ++i) {
				bmap_ids[i] = first + i;
			}
		}
		if (m_num_frames > MAX_BMAPS_PER_GADGET) {
			m_num_frames = MAX_BMAPS_PER_GADGET;
		}
		if (m_num_frames < 0) {
			m_num_frames = 0;
		}
	}
	uses_bmaps = 1;
	return 0;
}

void UI_GADGET::draw()
{
	if (hidden || children == nullptr) {
		return;
	}
	// The last sibling links back to the first, so the loop draws before it tests and ends on
	// reaching the head again.
	UI_GADGET* g = children;
	do {
		g->draw();
		g = g->next;
	} while (g != children && g != nullptr);
}

void UI_GADGET::hide(int n)
{
	hidden = n ? 1 : 0;
}

void UI_GADGET::hide()
{
	hidden = 1;
}

void UI_GADGET::unhide()
{
	hidden = 0;
}

void UI_GADGET::update_dimensions(int x_in, int y_in, int w_in, int h_in)
{
	// -1 means "leave as it is", so this method cannot move a gadget to coordinate -1.
	if (x_in != -1) {
		x = x_in;
	}
	if (y_in != -1) {
		y = y_in;
	}
	if (w_in != -1) {
		w = w_in;
	}
	if (h_in != -1) {
		h = h_in;
	}
}

void UI_GADGET::get_dimensions(int* x_out, int* y_out, int* w_out, int* h_out) const
{
	*x_out = x;
	*y_out = y;
	*w_out = w;
	*h_out = h;
}

void UI_GADGET::process(int)
{
	// Disabling a gadget also stops input to everything below it, because its children are never
	// reached.
	if (disabled_flag || children == nullptr) {
		return;
	}
	UI_GADGET* g = children;
	do {
		g->process(0);
		g = g->next;
	} while (g != children && g != nullptr);
}

void UI_GADGET::link_hotspot(int num)
{
	hotspot_num = num;
	linked_to_hotspot = 1;
}

int UI_GADGET::is_mouse_on()
{
	// A linked gadget takes its shape from the window's mask and not from its rectangle. Without a
	// mask the mouse counts as off the gadget.
	if (linked_to_hotspot) {
		int mw = 0, mh = 0;
		ubyte* mask = my_wnd != nullptr ? my_wnd->get_mask_data(&mw, &mh) : nullptr;
		if (mask == nullptr) {
			nprintf(("Warning", "No mask defined, but control is linked to hotspot\n"));
			Int3();
			return 0;
		}
		// The mask may be smaller than the area the mouse can reach, so the position is checked
		// before it is used as an index.
		if (ui_mouse.x < 0 || ui_mouse.x >= mw || ui_mouse.y < 0 || ui_mouse.y >= mh) {
			return 0;
		}
		// The mask holds one byte per pixel, row by row: with a width of 640, position (10, 2) is
		// byte 2 * 640 + 10 = 1290.
		return mask[ui_mouse.y * mw + ui_mouse.x] == hotspot_num ? 1 : 0;
	}
	// The right and bottom edges are exclusive: x = 10 with w = 5 covers 10 to 14, so adjoining
	// gadgets do not both claim a pixel.
	return ui_mouse.x >= x && ui_mouse.x < x + w && ui_mouse.y >= y && ui_mouse.y < y + h ? 1 : 0;
}

int UI_GADGET::is_mouse_on_children()
{
	if (children == nullptr) {
		return 0;
	}
	UI_GADGET* g = children;
	do {
		// Searches all levels below the gadget, but not the gadget's own area.
		if (g->is_mouse_on() || g->is_mouse_on_children()) {
			return 1;
		}
		g = g->next;
	} while (g != children && g != nullptr);
	return 0;
}

void UI_GADGET::get_mouse_pos(int* xx, int* yy) const
{
	// The position is relative to the gadget's top left corner and may be negative. Either pointer
	// may be null if that coordinate is not wanted.
	if (xx != nullptr) {
		*xx = ui_mouse.x - x;
	}
	if (yy != nullptr) {
		*yy = ui_mouse.y - y;
	}
}

void UI_GADGET::set_focus()
{
	if (my_wnd == nullptr) {
		return;
	}
	my_wnd->selected_gadget = this;
	// Only input boxes need SDL's text input; clear_focus turns it off again.
	if (kind == UI_KIND_INPUTBOX) {
		SDL_StartTextInput();
	}
}

void UI_GADGET::clear_focus()
{
	if (my_wnd == nullptr) {
		return;
	}
	my_wnd->selected_gadget = nullptr;
	if (kind == UI_KIND_INPUTBOX) {
		SDL_StopTextInput();
	}
}

int UI_GADGET::has_focus() const
{
	return my_wnd != nullptr && my_wnd->selected_gadget == this ? 1 : 0;
}

void UI_GADGET::capture_mouse()
{
	if (my_wnd != nullptr) {
		my_wnd->capture_mouse(this);
	}
}

int UI_GADGET::mouse_captured(UI_GADGET* gadget) const
{
	if (my_wnd == nullptr) {
		return 0;
	}
	const UI_GADGET* g = gadget != nullptr ? gadget : this;
	return my_wnd->mouse_captured_gadget == g ? 1 : 0;
}

void UI_GADGET::start_drag_with_children()
{
	base_dragging = 1;
	// Every gadget in the subtree remembers where it stood, as drag_with_children works from these
	// positions.
	base_start_x = x;
	base_start_y = y;
	if (children == nullptr) {
		return;
	}
	UI_GADGET* g = children;
	do {
		g->start_drag_with_children();
		g = g->next;
	} while (g != children && g != nullptr);
}

void UI_GADGET::drag_with_children(int dx, int dy)
{
	// dx and dy count from the start of the drag, not from the previous call. A gadget that starts
	// at 50 and gets dx 5, then 8, ends at 58 and not 63. start_drag_with_children must have run
	// first.
	x = base_start_x + dx;
	y = base_start_y + dy;
	if (children == nullptr) {
		return;
	}
	UI_GADGET* g = children;
	do {
		g->drag_with_children(dx, dy);
		g = g->next;
	} while (g != children && g != nullptr);
}

void UI_GADGET::stop_drag_with_children()
{
	base_dragging = 0;
	if (children == nullptr) {
		return;
	}
	UI_GADGET* g = children;
	do {
		g->stop_drag_with_children();
		g = g->next;
	} while (g != children && g != nullptr);
}

void UI_GADGET::destroy()
{
	for (int i = 0; i < m_num_frames && i < MAX_BMAPS_PER_GADGET; ++i) {
		if (bmap_ids[i] != -1) {
			bm_unload(bmap_ids[i]);
			// Clearing the handle keeps a second destroy from unloading the same bitmap again.
			bmap_ids[i] = -1;
		}
	}
	if (children == nullptr) {
		return;
	}
	UI_GADGET* g = children;
	do {
		// The next sibling is read first, so the walk does not depend on g once it has been
		// destroyed.
		UI_GADGET* n = g->next;
		g->destroy();
		g = n;
	} while (g != children && g != nullptr);
}

// ---- buttons -----------------------------------------------------------------------------------

void UI_BUTTON::create(UI_WINDOW* wnd, const char* text_in, int x_in, int y_in, int w_in, int h_in, int do_repeat,
                       int ignore_focus)
{
	text = text_in != nullptr ? text_in : "";
	base_create(wnd, UI_KIND_BUTTON, x_in, y_in, w_in, h_in);
	m_flags = 0;
	next_repeat = UI_TIMESTAMP::never();
	m_just_highlighted_function = nullptr;
	m_disabled_function = nullptr;
	if (do_repeat) {
		m_flags |= BUTTON_REPEATS;
		next_repeat = UI_TIMESTAMP::immediate();
	}
	// An already elapsed stamp, so button_down does not report a new button as held.
	m_press_linger = UI_TIMESTAMP::immediate();
	first_callback = 1;
	hotkey_if_focus = KEY_SPACEBAR;
	if (ignore_focus) {
		m_flags |= BUTTON_IGNORE_FOCUS;
	}
	custom_cursor = nullptr;
	previous_cursor = nullptr;
}

void UI_BUTTON::destroy()
{
	text.clear();
	UI_GADGET::destroy();
}

int UI_BUTTON::pressed()
{
	return (m_flags & BUTTON_STATE_PRESSED) ? 1 : 0;
}

int UI_BUTTON::double_clicked()
{
	return (m_flags & BUTTON_STATE_DOUBLE_CLICKED) ? 1 : 0;
}

int UI_BUTTON::just_pressed()
{
	return (m_flags & BUTTON_STATE_JUST_PRESSED) ? 1 : 0;
}

int UI_BUTTON::just_highlighted()
{
	return (m_flags & BUTTON_STATE_JUST_HIGHLIGHTED) ? 1 : 0;
}

int UI_BUTTON::button_down()
{
	// The pressed look outlasts the press until m_press_linger runs out, so even a click that is
	// over within one frame can be seen.
	return ((m_flags & BUTTON_STATE_DOWN) || !ui_timestamp_elapsed(m_press_linger)) ? 1 : 0;
}

int UI_BUTTON::button_hilighted()
{
	return (m_flags & BUTTON_STATE_HIGHLIGHTED) ? 1 : 0;
}

void UI_BUTTON::set_button_hilighted()
{
	m_flags |= BUTTON_STATE_HIGHLIGHTED;
}

void UI_BUTTON::press_button()
{
	if (!disabled_flag) {
		// Acts like a hotkey press that lasts until the next process call, whose frame_reset
		// clears both flags again.
		m_flags |= BUTTON_STATE_DOWN | BUTTON_STATE_PRESSED;
	}
}

void UI_BUTTON::reset_status()
{
	// With the highlight flag gone, an enabled button that still has the mouse on it counts as
	// just highlighted in the next process call, and its highlight callback can run again.
	m_flags &= ~(BUTTON_STATE_DOWN | BUTTON_STATE_PRESSED | BUTTON_STATE_DOUBLE_CLICKED |
	             BUTTON_STATE_HIGHLIGHTED | BUTTON_STATE_JUST_HIGHLIGHTED | BUTTON_HOTKEY_JUST_PRESSED);
}

void UI_BUTTON::reset_timestamps()
{
	m_press_linger = UI_TIMESTAMP::immediate();
	next_repeat = UI_TIMESTAMP::never();
}

void UI_BUTTON::skip_first_highlight_callback()
{
	// Call this after create, which clears the flags. Setting first_callback again makes the next
	// highlight the one that is skipped.
	m_flags |= BUTTON_SKIP_FIRST_HIGHLIGHT_CALLBACK;
	first_callback = 1;
}

void UI_BUTTON::repeatable(bool yes)
{
	if (yes) {
		m_flags |= BUTTON_REPEATS;
		next_repeat = UI_TIMESTAMP::immediate();
	} else {
		m_flags &= ~BUTTON_REPEATS;
		next_repeat = UI_TIMESTAMP::never();
	}
}

void UI_BUTTON::frame_reset()
{
	// Clears only the per-frame state. The settings for repeating, ignoring focus and skipping the
	// first highlight callback share the same word and must survive.
	m_flags &= ~(BUTTON_STATE_DOWN | BUTTON_STATE_JUST_PRESSED | BUTTON_STATE_JUST_RELEASED | BUTTON_STATE_PRESSED |
	             BUTTON_STATE_DOUBLE_CLICKED | BUTTON_STATE_HIGHLIGHTED | BUTTON_STATE_JUST_HIGHLIGHTED |
	             BUTTON_HOTKEY_JUST_PRESSED);
	// A saved cursor means that this button has installed its own. It is put back once the mouse
	// has left, even if the button has been disabled since.
	if (previous_cursor != nullptr && !is_mouse_on()) {
		if (auto* cm = io::mouse::CursorManager::get()) {
			cm->setCurrentCursor(previous_cursor);
		}
		previous_cursor = nullptr;
	}
}

void UI_BUTTON::process(int focus)
{
	// The previous flags must be saved before frame_reset, because presses, releases and new
	// highlights are all found by comparing them with the current state.
	const int old = m_flags;
	frame_reset();
	const bool mouse_on = is_mouse_on() != 0;
	const bool just_pressed_mouse = (ui_mouse.b1_status & UI_MOUSE_JUST_PRESSED) != 0;

	// A disabled button can still report a release, play the failure sound and run its own
	// callback, but it never reaches the press handling below.
	if (disabled_flag) {
		if (old & BUTTON_STATE_DOWN) {
			m_flags |= BUTTON_STATE_JUST_RELEASED;
		}
		if (!hidden && my_wnd != nullptr && !my_wnd->use_hack_to_get_around_stupid_problem_flag) {
			if (mouse_on && just_pressed_mouse) {
				ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			}
			if (hotkey >= 0 && my_wnd->keypress == hotkey) {
				ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			}
		}
		if (mouse_on && just_pressed_mouse && m_disabled_function != nullptr) {
			m_disabled_function();
		}
		return;
	}

	if (my_wnd != nullptr && my_wnd->selected_gadget == this) {
		focus = 1;
	}
	// Saved only when nothing is saved yet; otherwise the next frame would store the custom cursor
	// as the one to restore.
	if (mouse_on && custom_cursor != nullptr && previous_cursor == nullptr) {
		if (auto* cm = io::mouse::CursorManager::get()) {
			previous_cursor = cm->getCurrentCursor();
			cm->setCurrentCursor(custom_cursor);
		}
	}
	if (!mouse_on) {
		// Moving off the button stops the repeat.
		next_repeat = UI_TIMESTAMP::never();
	} else {
		m_flags |= BUTTON_STATE_HIGHLIGHTED;
		if (!(old & BUTTON_STATE_HIGHLIGHTED)) {
			m_flags |= BUTTON_STATE_JUST_HIGHLIGHTED;
			if (m_just_highlighted_function != nullptr) {
				// Only the first highlight is swallowed; first_callback is cleared either way, so
				// later ones get through.
				if (!((m_flags & BUTTON_SKIP_FIRST_HIGHLIGHT_CALLBACK) && first_callback)) {
					m_just_highlighted_function();
				}
				first_callback = 0;
			}
		}
	}
	if ((ui_mouse.b1_status & UI_MOUSE_DOWN) && mouse_on) {
		m_flags |= BUTTON_STATE_DOWN;
		capture_mouse();
	}
	const int key = my_wnd != nullptr ? my_wnd->keypress : 0;
	if (hotkey >= 0 && key == hotkey) {
		m_flags |= BUTTON_STATE_DOWN | BUTTON_STATE_PRESSED;
	}
	if (!(m_flags & BUTTON_IGNORE_FOCUS) && focus && hotkey_if_focus >= 0) {
		// A button that answers to the space bar when focused answers to Enter as well.
		if (key == hotkey_if_focus || (hotkey_if_focus == KEY_SPACEBAR && key == KEY_ENTER)) {
			m_flags |= BUTTON_STATE_DOWN | BUTTON_STATE_PRESSED;
		}
	}

	if (!(m_flags & BUTTON_STATE_DOWN)) {
		next_repeat = UI_TIMESTAMP::never();
		// A press made by hotkey or press_button set PRESSED together with DOWN, so its end is not
		// reported as a release. Otherwise one key stroke would press the button twice.
		if ((old & BUTTON_STATE_DOWN) && !(old & BUTTON_STATE_PRESSED)) {
			m_flags |= BUTTON_STATE_JUST_RELEASED;
		}
		// An ordinary button fires on release, and only with the mouse still on it: down in one
		// frame and up in the next gives PRESSED, while dragging off first gives just the release.
		if (!(m_flags & BUTTON_REPEATS) && (m_flags & BUTTON_STATE_JUST_RELEASED) &&
		    (m_flags & BUTTON_STATE_HIGHLIGHTED)) {
			m_flags |= BUTTON_STATE_PRESSED;
		}
		return;
	}

	// First frame of a press. user_function runs here, when the button goes down, not on the
	// release that sets PRESSED for an ordinary mouse click.
	if (!(old & BUTTON_STATE_DOWN)) {
		m_flags |= BUTTON_STATE_JUST_PRESSED;
		m_press_linger = ui_timestamp(100);
		if (user_function != nullptr) {
			user_function();
		}
		if (m_flags & BUTTON_REPEATS) {
			// A repeating button fires at once, then after a longer first delay. Held from 0 to
			// 550 with frequent process calls, it fires at about 0, 300, 400 and 500.
			m_flags |= BUTTON_STATE_PRESSED;
			next_repeat = ui_timestamp(300);
		}
	}
	if ((m_flags & BUTTON_REPEATS) && ui_timestamp_elapsed(next_repeat)) {
		m_flags |= BUTTON_STATE_PRESSED;
		next_repeat = ui_timestamp(100);
		m_press_linger = ui_timestamp(100);
	}
	if ((ui_mouse.b1_status & UI_MOUSE_DBL_CLICK) && mouse_on) {
		m_flags |= BUTTON_STATE_DOUBLE_CLICKED;
		m_press_linger = ui_timestamp(100);
	}
}

void UI_BUTTON::draw()
{
	if (uses_bmaps) {
		gr_reset_clip();
		int frame = B_NORMAL;
		// The order decides which state shows: pressed wins over disabled, and disabled over
		// highlighted. A button disabled during its linger time still looks pressed until that
		// ends.
		if (button_down()) {
			frame = B_PRESSED;
		} else if (disabled_flag) {
			frame = B_DISABLED;
		} else if (m_flags & BUTTON_STATE_HIGHLIGHTED) {
			frame = B_HIGHLIGHT;
		}
		// A frame that was not loaded draws nothing; there is no fallback to the normal frame.
		if (bmap_ids[frame] >= 0) {
			gr_set_bitmap(bmap_ids[frame], GR_ALPHABLEND_NONE, GR_BITBLT_MODE_NORMAL, 1.0f);
			gr_bitmap(x, y, GR_RESIZE_MENU);
		}
		return;
	}
	if (my_wnd != nullptr) {
		font::set_font(my_wnd->f_id);
	}
	// The box and text below use coordinates relative to this clip region, hence the 0, 0 corner.
	// The region is reset at the end so that later drawing is not cut off.
	gr_set_clip(x, y, w, h, GR_RESIZE_MENU);
	const bool down = button_down() != 0;
	if (down) {
		ui_draw_box_in(0, 0, w - 1, h - 1);
	} else {
		ui_draw_box_out(0, 0, w - 1, h - 1);
	}
	if (disabled_flag) {
		gr_set_color_fast(&Color_bright_white);
	} else if (has_focus()) {
		gr_set_color_fast(&Color_bright_green);
	} else {
		gr_set_color_fast(&Color_black);
	}
	if (!text.empty()) {
		// The label moves one pixel right and down with the pressed box: for 80 by 20 it is
		// centred on (40, 10), or (41, 11) when down.
		ui_string_centered(w / 2 + (down ? 1 : 0), h / 2 + (down ? 1 : 0), text.c_str());
	}
	gr_reset_clip();
}

void UI_BUTTON::draw_forced(int frame_num)
{
	// Draws a chosen frame whatever the button's state. Text-only buttons, out-of-range numbers
	// and frames that were not loaded are ignored, and the label is then left out as well.
	if (!uses_bmaps || frame_num < 0 || frame_num >= MAX_BMAPS_PER_GADGET || bmap_ids[frame_num] < 0) {
		return;
	}
	gr_set_bitmap(bmap_ids[frame_num], GR_ALPHABLEND_NONE, GR_BITBLT_MODE_NORMAL, 1.0f);
	gr_bitmap(x, y, GR_RESIZE_MENU);
	if (my_wnd != nullptr) {
		my_wnd->draw_XSTR_forced(this, frame_num);
	}
}
