/*
 * Implements three window gadgets: a check box, a vertical scroll bar and a list box. Each is laid
 * out by create(), turns mouse and key state into results in process(), and is painted from its
 * stored state by draw(). The scroll bar drives its own two arrow buttons, and the list box uses a
 * scroll bar when its items do not fit. The list's first_item and the bar's position describe the
 * same offset: a moved bar sets first_item, and sync_to_current() writes key and drag movement
 * back to the bar. Results such as moved, selected_item and toggled_item last only until the next
 * process() call.
 */
#include <algorithm>
#include <cstring>

#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "osapi/dialogs.h"
#include "ui/ui.h"

// ---- check box ---------------------------------------------------------------------------------

void UI_CHECKBOX::create(UI_WINDOW* wnd, const char* label, int x_in, int y_in, int state)
{
	text = label != nullptr ? label : "";
	base_create(wnd, UI_KIND_CHECKBOX, x_in, y_in, 18, 18);
	position = 0;
	pressed_down = 0;
	flag = state;
}

void UI_CHECKBOX::destroy()
{
	text.clear();
	UI_GADGET::destroy();
}

// position records how the box is held: 0 for up, 1 by the mouse, 2 by a key. A press counts on
// release, when position falls back to 0 from one of the other two states.
void UI_CHECKBOX::process(int focus)
{
	if (disabled_flag) {
		position = 0;
		return;
	}
	if (my_wnd->selected_gadget == this) {
		focus = 1;
	}
	const int old_position = position;
	const bool mouse_on = is_mouse_on() != 0;
	position = ((ui_mouse.b1_status & UI_MOUSE_DOWN) && mouse_on) ? 1 : 0;
	if (hotkey >= 0 && my_wnd->keypress == hotkey) {
		position = 2;
		my_wnd->last_keypress = 0;
	}
	if (focus) {
		if (my_wnd->keypress == KEY_SPACEBAR || my_wnd->keypress == KEY_ENTER) {
			position = 2;
		}
		// The keypress shows up once while the key may stay down for many frames. Holding state 2
		// until the key is up makes one long press toggle the box once.
		if (old_position == 2 && (key_is_pressed(KEY_SPACEBAR) || key_is_pressed(KEY_ENTER))) {
			position = 2;
		}
	}
	pressed_down = 0;
	if (position == 0) {
		// Letting go of the mouse away from the box cancels the click, and a key press is dropped
		// if focus has been lost meanwhile.
		if ((old_position == 1 && mouse_on) || (old_position == 2 && focus)) {
			pressed_down = 1;
		}
	}
	if (pressed_down) {
		// The callback runs before flag flips, so code in it that reads flag still sees the state
		// from before the click.
		if (user_function != nullptr) {
			user_function();
		}
		flag = !flag;
	}
}

void UI_CHECKBOX::draw()
{
	if (uses_bmaps) {
		// The art must supply frames in this order: 0 off, 1 off and held, 2 on, 3 on and held, 4
		// disabled off, 5 disabled on. A frame that is not loaded draws nothing; there is no
		// fallback to the plain box.
		int frame;
		if (disabled_flag) {
			frame = flag ? 5 : 4;
		} else if (position) {
			frame = flag ? 3 : 1;
		} else {
			frame = flag ? 2 : 0;
		}
		if (bmap_ids[frame] >= 0) {
			gr_set_bitmap(bmap_ids[frame]);
			gr_bitmap(x, y, GR_RESIZE_MENU);
		}
		return;
	}
	font::set_font(my_wnd->f_id);
	gr_set_clip(x, y, w, h, GR_RESIZE_MENU);
	// The mark moves one pixel right and down while held, to match the sunken border.
	const int off = position ? 1 : 0;
	if (position) {
		ui_draw_box_in(0, 0, w - 1, h - 1);
	} else {
		ui_draw_box_out(0, 0, w - 1, h - 1);
	}
	if (disabled_flag) {
		gr_set_color_fast(&Color_grey);
	} else if (has_focus()) {
		gr_set_color_fast(&Color_bright_green);
	} else {
		gr_set_color_fast(&Color_green);
	}
	ui_string_centered(w / 2 + off, h / 2 + off, flag ? "X" : " ");
	// The label lies to the right of the 18-pixel box, so the clip must be lifted before it is
	// drawn.
	gr_reset_clip();
	if (!text.empty()) {
		gr_string(x + w + 4, y + 2, text.c_str(), GR_RESIZE_MENU);
	}
}

// ---- scroll bar --------------------------------------------------------------------------------

void UI_SCROLLBAR::create(UI_WINDOW* wnd, int x_in, int y_in, int h_in, int start_in, int stop_in, int position_in,
                          int window_size_in)
{
	horz = 0;
	Assertion(stop_in >= 0, "stop >= 0");
	if (stop_in < 0) {
		stop_in = 0;
	}
	// The gadget itself covers only the track between the two 20-pixel buttons. With y_in 50 and
	// h_in 140, the track starts at 70 and is 100 high, and the buttons sit at 50 and 170.
	base_create(wnd, UI_KIND_SCROLLBAR, x_in, y_in + 20, 20, h_in - 40);
	up_button.create(wnd, "^", x_in, y_in, 20, 20, 1);
	up_button.set_parent(this);
	up_button.set_hotkey_if_focus(KEY_UP);
	down_button.create(wnd, "v", x_in, y_in + h_in - 20, 20, 20, 1);
	down_button.set_parent(this);
	down_button.set_hotkey_if_focus(KEY_DOWN);
	start = start_in;
	stop = stop_in;
	position = position_in;
	window_size = window_size_in;
	bar_length = h;
	// With no scroll range the thumb fills the track, which also avoids dividing by zero below.
	if (stop == start) {
		bar_size = h;
		bar_position = 0;
	} else {
		// The thumb's size reflects the share of the content in view. For h 100, window_size 10
		// and a range of 0 to 20, it is 10 * 100 / 31 = 32 pixels; position 5 then puts it at 5 *
		// 68 / 20 = 17.
		bar_size = window_size * h / (stop + window_size - start + 1);
		// Long ranges would shrink the thumb to almost nothing, so it keeps 7 pixels to grab.
		if (bar_size < 7) {
			bar_size = 7;
		}
		bar_position = (position - start) * (h - bar_size) / (stop - start);
	}
	dragging = 0;
	last_scrolled = 0;
	moved = 1;
}

void UI_SCROLLBAR::hide()
{
	hidden = 1;
	up_button.hide();
	down_button.hide();
}

void UI_SCROLLBAR::unhide()
{
	hidden = 0;
	up_button.unhide();
	down_button.unhide();
}

void UI_SCROLLBAR::link_hotspot(int up_button_num, int down_button_num)
{
	up_button.link_hotspot(up_button_num);
	down_button.link_hotspot(down_button_num);
}

int UI_SCROLLBAR::set_bmaps(const char* up_button_fname, const char* down_button_fname, const char* line_fname)
{
	up_button.set_bmaps(up_button_fname);
	down_button.set_bmaps(down_button_fname);
	UI_GADGET::set_bmaps(line_fname);
	uses_bmaps = 1;
	int bx = 0, by = 0, bw = 0, bh = 0;
	up_button.get_dimensions(&bx, &by, &bw, &bh);
	y += bw;
	h -= 2 * bw;
	w = bw;
	return 0;
}

void UI_SCROLLBAR::process(int focus)
{
	moved = 0;
	if (disabled_flag) {
		return;
	}
	if (my_wnd->selected_gadget == this) {
		focus = 1;
	}
	// The buttons run before the empty-range return, so their own state keeps updating even when
	// there is nothing to scroll.
	up_button.process(focus);
	down_button.process(focus);
	if (stop == start) {
		position = 0;
		bar_position = 0;
		return;
	}
	const int old_position = position;
	if (up_button.pressed()) {
		position = std::max(start, position - 1);
		set_focus();
	}
	if (down_button.pressed()) {
		position = std::min(stop, position + 1);
		set_focus();
	}
	if (ui_mouse.b1_status & UI_MOUSE_UP) {
		dragging = 0;
	}
	const bool on_track = is_mouse_on() != 0;
	const bool on_thumb = on_track && ui_mouse.y >= y + bar_position && ui_mouse.y < y + bar_position + bar_size;
	// The drag stores where the mouse and the thumb both started. Later movement is measured from
	// there, so the thumb does not jump to put its top under the mouse.
	if ((ui_mouse.b1_status & UI_MOUSE_JUST_PRESSED) && on_thumb) {
		dragging = 1;
		drag_x = ui_mouse.x;
		drag_y = ui_mouse.y;
		drag_starting = bar_position;
		set_focus();
	}
	if ((ui_mouse.b1_status & UI_MOUSE_DOWN) && on_track && !on_thumb && !dragging) {
		const int now = timer_get_milliseconds();
		// Holding the button on the track pages repeatedly, at most once per 13 ms or so. A
		// last_scrolled of 0 means no paging has happened yet and lets the first click through at
		// once.
		if (now - last_scrolled > 13 || last_scrolled == 0) {
			last_scrolled = now;
			if (ui_mouse.y < y + bar_position) {
				position = std::max(start, position - window_size);
			} else {
				position = std::min(stop, position + window_size);
			}
			set_focus();
		}
	}
	// Only the button state is tested here, not the mouse position, so a drag goes on when the
	// mouse slips off the narrow track.
	if (dragging && (ui_mouse.b1_status & UI_MOUSE_DOWN)) {
		const int travel = h - bar_size;
		// The upper bound is kept at 0 or more because std::clamp needs its limits in order. With
		// travel 68 and a range of 0 to 20, a bar_position of 34 maps to position 34 * 20 / 68 =
		// 10.
		bar_position = std::clamp(drag_starting + (ui_mouse.y - drag_y), 0, std::max(0, travel));
		if (travel > 0) {
			position = std::clamp(start + bar_position * (stop - start) / travel, start, stop);
		}
		set_focus();
	}
	// Compares with the position at the start of this call, so it reports only changes made here.
	// The list box relies on that to tell user scrolling from its own updates.
	moved = position != old_position;
}

void UI_SCROLLBAR::draw()
{
	UI_GADGET::draw();
	if (uses_bmaps) {
		gr_reset_clip();
		const int frame = disabled_flag ? 1 : 0;
		if (bmap_ids[frame] >= 0) {
			gr_set_bitmap(bmap_ids[frame]);
			gr_bitmap(x, y, GR_RESIZE_MENU);
		}
	} else {
		font::set_font(my_wnd->f_id);
		gr_set_clip(x, y, w, h, GR_RESIZE_MENU);
		gr_set_color_fast(has_focus() ? &Color_bright_green : &Color_grey);
		ui_rect(0, 0, w - 1, h - 1);
	}
	gr_set_clip(x, y, w, h, GR_RESIZE_MENU);
	ui_draw_box_out(0, bar_position, w - 1, bar_position + bar_size - 1);
	gr_reset_clip();
}

// ---- list box ----------------------------------------------------------------------------------

void UI_LISTBOX::create(UI_WINDOW* wnd, int x_in, int y_in, int w_in, int h_in, int numitems, char** list_in,
                        char* check_list_in, int max_items_in)
{
	font::set_font(wnd->f_id);
	int th = 0;
	gr_get_string_size(nullptr, &th, "*");
	// Guards the divisions by text height here and in process().
	if (th <= 0) {
		th = 1;
	}
	textheight = th;
	// Only whole rows are shown, and the gadget shrinks to fit them: h_in 100 with 12-pixel text
	// gives 8 rows and a height of 96.
	num_items_displayed = h_in / th;
	base_create(wnd, UI_KIND_LISTBOX, x_in, y_in, w_in, num_items_displayed * th);
	// The array is borrowed, not copied, so the caller must keep it alive for as long as the box
	// uses it.
	list = list_in;
	check_list = check_list_in;
	num_items = list_in != nullptr && numitems > 0 ? numitems : 0;
	max_items = max_items_in;
	owned_strings.clear();
	first_item = old_first_item = 0;
	current_item = old_current_item = -1;
	selected_item = -1;
	toggled_item = -1;
	dragging = 0;
	key_buffer_count = 0;
	last_typed = timer_get_milliseconds();
	last_scrolled = 0;
	has_scrollbar = 0;
	// The bar's range is the set of valid top rows. With 30 items and 8 rows it runs from 0 to 22,
	// and 22 shows items 22 to 29.
	if (num_items_displayed < num_items) {
		scrollbar.create(wnd, x_in + w_in + 3, y_in, h, 0, num_items - num_items_displayed, 0, num_items_displayed);
		scrollbar.set_parent(this);
		has_scrollbar = 1;
	}
	draw_frame = 1;
}

void UI_LISTBOX::set_first_item(int i)
{
	first_item = i < 0 ? 0 : std::min(i, num_items);
}

void UI_LISTBOX::set_new_list(int numitems, char** list_in)
{
	list = list_in;
	num_items = list_in != nullptr && numitems > 0 ? numitems : 0;
	current_item = 0;
}

// Empties the strings in place as well as the count, so the caller's strings must be writable;
// literals would not do.
void UI_LISTBOX::clear_all_items()
{
	for (int i = 0; i < num_items; ++i) {
		if (list != nullptr && list[i] != nullptr) {
			list[i][0] = '\0';
		}
	}
	num_items = 0;
	first_item = 0;
}

int UI_LISTBOX::add_string(const char* str)
{
	// Returns 0 without adding when any limit is hit. A max_items of 10 stops at 9 items, a
	// negative one refuses all additions, and a string may have at most 128 characters.
	if (max_items < 0 || num_items >= max_items - 1 || str == nullptr || strlen(str) > 128 || list == nullptr) {
		return 0;
	}
	owned_strings.emplace_back(str);
	// The caller's array holds the pointers; the strings live with the box.
	list[num_items] = owned_strings.back().data();
	++num_items;
	return 1;
}

void UI_LISTBOX::RemoveFirstItem()
{
	if (num_items <= 0) {
		return;
	}
	// Only the pointers move down one slot; the characters they point to stay where they are.
	for (int i = 0; i < num_items - 1; ++i) {
		list[i] = list[i + 1];
	}
	--num_items;
}

void UI_LISTBOX::ScrollEnd()
{
	if (num_items > num_items_displayed) {
		first_item = num_items - num_items_displayed + 1;
	}
}

int UI_LISTBOX::set_bmaps(const char* lbox_fname, const char* b_up_fname, const char* b_down_fname,
                          const char* bar_fname)
{
	// The bar exists only after create() has found it necessary, so the art must be set after
	// create().
	if (has_scrollbar) {
		scrollbar.set_bmaps(b_up_fname, b_down_fname, bar_fname);
	}
	UI_GADGET::set_bmaps(lbox_fname);
	uses_bmaps = 1;
	return 0;
}

void UI_LISTBOX::link_hotspot(int up_button_num, int down_button_num)
{
	scrollbar.link_hotspot(up_button_num, down_button_num);
}

// Brings current_item into range, then scrolls by the least amount that shows it. With 8 rows and
// first_item 0, moving to item 10 makes first_item 3, so item 10 lands on the bottom row.
void UI_LISTBOX::sync_to_current()
{
	if (num_items <= 0) {
		current_item = -1;
		first_item = 0;
		return;
	}
	current_item = std::clamp(current_item, 0, num_items - 1);
	if (current_item < first_item) {
		first_item = current_item;
	}
	if (current_item >= first_item + num_items_displayed) {
		first_item = current_item - num_items_displayed + 1;
	}
	if (num_items <= num_items_displayed) {
		first_item = 0;
	} else if (has_scrollbar) {
		// The bar's position is set directly without raising moved, so the next process() does not
		// take this for scrolling by the user.
		scrollbar.position = first_item;
		const int range = scrollbar.stop - scrollbar.start;
		if (range > 0) {
			scrollbar.bar_position = std::clamp((scrollbar.position - scrollbar.start) *
			                                        (scrollbar.h - scrollbar.bar_size) / range,
			                                    0, std::max(0, scrollbar.h - scrollbar.bar_size));
		}
	}
}

void UI_LISTBOX::process(int focus)
{
	selected_item = -1;
	toggled_item = -1;
	if (disabled_flag) {
		return;
	}
	if (my_wnd->selected_gadget == this) {
		focus = 1;
	}
	if (has_scrollbar) {
		scrollbar.process(0);
		// Using the bar selects the bar. Taking the selection back keeps the arrow and typing keys
		// working on the list.
		if (my_wnd->selected_gadget == &scrollbar) {
			set_focus();
			focus = 1;
		}
	}
	if (num_items < 1) {
		current_item = old_current_item = -1;
		first_item = old_first_item = 0;
		return;
	}
	old_current_item = current_item;
	old_first_item = first_item;
	// Scrolling drags the selection along so it stays in view: with first_item 5 and 8 rows,
	// current_item is held between 5 and 12.
	if (has_scrollbar && scrollbar.moved) {
		first_item = scrollbar.position;
		Assertion(first_item >= 0, "first_item >= 0");
		if (first_item < 0) {
			first_item = 0;
		}
		if (current_item < first_item) {
			current_item = first_item;
		}
		if (current_item >= first_item + num_items_displayed) {
			current_item = first_item + num_items_displayed - 1;
		}
	}
	if (ui_mouse.b1_status & UI_MOUSE_UP) {
		dragging = 0;
	}
	if ((ui_mouse.b1_status & UI_MOUSE_DOWN) && is_mouse_on()) {
		set_focus();
		focus = 1;
		dragging = 1;
	}
	const int now = timer_get_milliseconds();
	// A pause of more than a second starts a new type-ahead search instead of extending the old
	// one.
	if (key_buffer_count > 0 && now - last_typed > 1000) {
		key_buffer_count = 0;
	}

	// The key cases may push current_item past either end; sync_to_current() clamps it afterwards,
	// so they need no bounds checks.
	bool moved = false;
	const int key = my_wnd->keypress;
	if (focus && key != 0) {
		switch (key) {
		case KEY_ENTER:
			selected_item = current_item;
			break;
		case KEY_SPACEBAR:
			toggled_item = current_item;
			break;
		case KEY_HOME:
			current_item = 0;
			moved = true;
			break;
		case KEY_END:
			current_item = num_items - 1;
			moved = true;
			break;
		case KEY_UP:
			--current_item;
			moved = true;
			break;
		case KEY_DOWN:
			++current_item;
			moved = true;
			break;
		case KEY_PAGEUP:
			current_item -= num_items_displayed;
			moved = true;
			break;
		case KEY_PAGEDOWN:
			current_item += num_items_displayed;
			moved = true;
			break;
		case KEY_BACKSP:
			key_buffer_count = 0;
			break;
		default:
			// Type-ahead adds the key to the buffer and jumps to the first item that starts with
			// everything typed so far. Typing g then r finds the first item beginning with "gr" in
			// any mix of case, as each key matches plain or shifted. With no match the selection
			// stays, but the key remains buffered until Backspace or the timeout.
			if (key_buffer_count < 32 && (key & KEY_MASK) < 128) {
				key_buffer[key_buffer_count++] = static_cast<char>(key);
				last_typed = now;
				for (int i = 0; i < num_items; ++i) {
					const char* item = list[i];
					bool match = true;
					for (int k = 0; k < key_buffer_count; ++k) {
						const int c = static_cast<unsigned char>(item[k]);
						const int plain = key_to_ascii(key_buffer[k] & KEY_MASK);
						const int shifted = key_to_ascii((key_buffer[k] & KEY_MASK) | KEY_SHIFTED);
						// Testing for the terminator first ends the match on short items, so the
						// loop never reads past the end of one.
						if (c == 0 || (c != plain && c != shifted)) {
							match = false;
							break;
						}
					}
					if (match) {
						current_item = i;
						// Aims to put the match mid-list: item 20 with 8 rows sets first_item to
						// 16. Matches near the top give a negative value, which set_first_item()
						// turns into 0.
						set_first_item(i - num_items_displayed / 2);
						break;
					}
				}
			}
			break;
		}
	}
	if (moved) {
		sync_to_current();
	}
	if (focus && dragging && (ui_mouse.b1_status & UI_MOUSE_DOWN)) {
		// The explicit test is needed because integer division rounds toward zero: a mouse 3
		// pixels above the list would otherwise count as row 0.
		int row = ui_mouse.y < y ? -1 : (ui_mouse.y - y) / textheight;
		if (row < 0 || row >= num_items_displayed || first_item + row >= num_items) {
			// Dragging beyond the rows scrolls one item at a time, with more than 55 ms between
			// steps, so speed does not depend on the frame rate.
			if (now - last_scrolled > 55) {
				last_scrolled = now;
				current_item += row < 0 ? -1 : 1;
			}
		} else {
			current_item = first_item + row;
		}
		sync_to_current();
	}
	if (focus) {
		// A mouse release toggles only when the list has check marks, while Space reports
		// toggled_item for either kind. The box does not change check_list itself; it only reports
		// the item.
		if (check_list != nullptr && (ui_mouse.b1_status & UI_MOUSE_JUST_RELEASED)) {
			toggled_item = current_item;
		}
		if (ui_mouse.b1_status & UI_MOUSE_DBL_CLICK) {
			selected_item = current_item;
		}
	}
}

void UI_LISTBOX::draw()
{
	UI_GADGET::draw();
	font::set_font(my_wnd->f_id);
	if (uses_bmaps) {
		const int frame = disabled_flag ? 1 : 0;
		if (bmap_ids[frame] >= 0) {
			gr_set_bitmap(bmap_ids[frame]);
			gr_bitmap(x, y, GR_RESIZE_MENU);
		}
	} else {
		gr_set_clip(x, y, w, h, GR_RESIZE_MENU);
		gr_set_color_fast(&Color_black);
		ui_rect(0, 0, w - 1, h - 1);
		gr_reset_clip();
		if (draw_frame) {
			const int extra = has_scrollbar ? scrollbar.w : 0;
			ui_draw_sunken_border(x - 2, y - 2, x + w + 4 + extra, y + h + 1);
		}
	}
	gr_set_clip(x, y, w, h, GR_RESIZE_MENU);
	// Bounds the loop by the item count, so a short list or a high first_item leaves blank rows
	// instead of reading past the items.
	const int last = std::min(first_item + num_items_displayed, num_items);
	int row_y = 0;
	for (int i = first_item; i < last; ++i, row_y += textheight) {
		int tw = 0;
		gr_get_string_size(&tw, nullptr, list[i]);
		// Widens the highlight to cover the check mark column as well as the text.
		if (check_list != nullptr) {
			tw += 18;
		}
		const bool current = i == current_item;
		if (current) {
			gr_set_color_fast(&Color_grey);
			ui_rect(0, row_y, tw + 2, row_y + textheight - 1);
		} else if (!uses_bmaps) {
			gr_set_color_fast(&Color_black);
			ui_rect(0, row_y, tw + 2, row_y + textheight - 1);
		}
		if (!uses_bmaps) {
			gr_set_color_fast(current ? &Color_grey : &Color_black);
			ui_rect(tw + 2, row_y, w - 1, row_y + textheight - 1);
			ui_rect(0, row_y, 1, row_y + textheight - 1);
		}
		gr_set_color_fast(current ? (has_focus() ? &Color_bright_green : &Color_black) : &Color_white);
		if (check_list != nullptr) {
			if (check_list[i]) {
				gr_string(2, row_y, "X", GR_RESIZE_MENU);
			}
			gr_string(16, row_y, list[i], GR_RESIZE_MENU);
		} else {
			gr_string(2, row_y, list[i], GR_RESIZE_MENU);
		}
	}
	gr_reset_clip();
}
