/*
 * Implements two sliders: a horizontal one with discrete positions and optional end buttons, and a
 * vertical one that scrolls through items. The first keeps its value in pos, which process() sets
 * from the mouse or the end buttons and draw() uses to choose the picture. The second keeps
 * currentItem and derives the thumb's pixel offset from it through position_of(), so the item is
 * the real state and the offset follows. Its owner stays in step through callbacks, one per item
 * moved, except in the force methods, which change the item silently.
 */
#include <algorithm>

#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"

namespace {

void play_over_sound()
{
	ui_play_iface(InterfaceSounds::USER_OVER);
}

} // namespace

// ---- dot slider --------------------------------------------------------------------------------

void UI_DOT_SLIDER_NEW::create(UI_WINDOW* wnd, int x_in, int y_in, int num_pos_in, const char* bm_slider,
                               int slider_mask, const char* bm_left, int left_mask, int left_x, int left_y,
                               const char* bm_right, int right_mask, int right_x, int right_y, int dot_width_in)
{
	// End buttons come as a full set or not at all. With none, both bitmaps are null and both
	// masks are -1; a partial set returns before base_create() is reached.
	const bool any_end = bm_left != nullptr || left_mask != -1 || bm_right != nullptr || right_mask != -1;
	const bool all_end = bm_left != nullptr && left_mask >= 0 && bm_right != nullptr && right_mask >= 0;
	if (any_end) {
		Assertion(all_end, "(bm_left != NULL) && (left_mask >= 0) && (bm_right != NULL) && (right_mask >= 0)");
		if (!all_end) {
			return;
		}
	}
	has_end_buttons = any_end ? 1 : 0;
	base_create(wnd, UI_KIND_DOT_SLIDER_NEW, x_in, y_in, 0, 20);
	num_pos = num_pos_in;
	dot_width = dot_width_in;
	pos = 0;

	button.create(wnd, "", x_in, y_in, 0, 0, 0, 1);
	button.set_parent(this);
	button.link_hotspot(slider_mask);
	button.set_bmaps(bm_slider, num_pos, 0);
	// This button serves as both hit area and picture, and stays hidden except while draw() shows
	// it briefly to paint the picture for pos.
	button.hide();

	if (has_end_buttons) {
		// The up button is the right-hand one and raises pos; the down button is on the left and
		// lowers it.
		up_button.create(wnd, "", right_x, right_y, 0, 0, 1, 1);
		up_button.set_parent(this);
		up_button.set_highlight_action(play_over_sound);
		up_button.link_hotspot(right_mask);
		up_button.set_bmaps(bm_right);

		down_button.create(wnd, "", left_x, left_y, 0, 0, 1, 1);
		down_button.set_parent(this);
		down_button.set_highlight_action(play_over_sound);
		down_button.link_hotspot(left_mask);
		down_button.set_bmaps(bm_left);
	}
}

void UI_DOT_SLIDER_NEW::draw()
{
	if (has_end_buttons) {
		up_button.draw();
		down_button.draw();
	}
	Assertion((pos >= 0) && (pos <= num_pos), "(pos >= 0) && (pos <= num_pos)");
	button.unhide();
	button.draw_forced(pos);
	button.hide();
}

void UI_DOT_SLIDER_NEW::process(int focus)
{
	if (disabled_flag) {
		if (hidden || my_wnd->use_hack_to_get_around_stupid_problem_flag) {
			return;
		}
		const bool just = (ui_mouse.b1_status & UI_MOUSE_JUST_PRESSED) != 0;
		// A disabled slider still answers clicks and its hotkey with the failure sound, but pos
		// does not change.
		if (just && (button.is_mouse_on() ||
		             (has_end_buttons && (up_button.is_mouse_on() || down_button.is_mouse_on())))) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		if (hotkey >= 0 && my_wnd->keypress == hotkey) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		return;
	}
	if (my_wnd->selected_gadget == this) {
		focus = 1;
	}
	button.process(focus);
	// Capturing the mouse lets the drag continue after the pointer leaves the slider. The end
	// buttons are skipped on such frames because of the early return.
	if (button.button_down() || button.pressed() || mouse_captured()) {
		capture_mouse();
		// A dot width of zero or less would break the division, so it counts as 1. With x 100, a
		// width of 10 and the mouse at 137, pos becomes 3.
		const int per = dot_width > 0 ? dot_width : 1;
		pos = std::clamp((ui_mouse.x - x) / per, 0, std::max(0, num_pos - 1));
		// Division truncates toward zero: a mouse left of the slider still reads position 0.
		if (ui_mouse.x < x) {
			pos = 0;
		}
		return;
	}
	if (has_end_buttons) {
		up_button.process(focus);
		if (up_button.pressed()) {
			if (pos < num_pos - 1) {
				++pos;
			} else {
				ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			}
		}
		down_button.process(focus);
		if (down_button.pressed()) {
			if (pos > 0) {
				--pos;
			} else {
				ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			}
		}
	}
}

// ---- continuous slider -------------------------------------------------------------------------

int UI_SLIDER2::position_of(int item, bool corrected) const
{
	// No items or no travel: the thumb rests at the top rather than dividing by zero.
	if (numberItems <= 0 || numberPositions <= 0) {
		return 0;
	}
	const float f = static_cast<float>(item) / static_cast<float>(numberItems) * static_cast<float>(numberPositions);
	// The corrected form subtracts 0.49 before truncating, so exact values land one pixel lower:
	// item 5 of 10 over 100 positions gives 49 instead of 50. Item 0 still gives 0, since -0.49
	// truncates to 0.
	if (corrected) {
		return static_cast<int>(static_cast<double>(f) - 0.49);
	}
	return static_cast<int>(f);
}

void UI_SLIDER2::create(UI_WINDOW* wnd, int x_in, int y_in, int w_in, int h_in, int number_items,
                        const char* bitmap_slider_control, void (*up_callback)(), void (*down_callback)(),
                        void (*capture_callback)())
{
	base_create(wnd, UI_KIND_SLIDER2, x_in, y_in, w_in, h_in);
	// The up and down callbacks are called later without a null check, so both are required. The
	// capture callback may be null.
	Assertion(up_callback != nullptr, "_upCallback != NULL");
	Assertion(down_callback != nullptr, "_downCallback != NULL");
	Assertion(bitmap_slider_control != nullptr, "_bitmapSliderControl != NULL");
	upCallback = up_callback;
	downCallback = down_callback;
	captureCallback = capture_callback;
	last_scrolled = 0;
	mouse_locked = 0;
	slider_w = slider_h = 0;
	if (bitmap_slider_control != nullptr) {
		set_bmaps(bitmap_slider_control, 3, 0);
	}
	if (bmap_ids[0] >= 0) {
		bm_get_original_size(bmap_ids[0], &slider_w, &slider_h);
	}
	Assertion(slider_h > 5, "buttonHeight > 5");
	slider_half_h = slider_h / 2;
	// The thumb's top can move only by the height left over once the thumb itself is subtracted: h
	// 200 with a 20-pixel thumb gives 180 positions.
	numberPositions = h - slider_h;
	Assertion(numberPositions >= 0, "numberPositions >= 0");
	if (numberPositions < 0) {
		numberPositions = 0;
	}
	numberItems = number_items;
	currentItem = 0;
	currentPosition = 0;
	// With no items there is nothing to scroll; set_numberItems() enables the slider again once it
	// gets a positive count.
	if (numberItems < 1) {
		disable();
	}
	slider_mode = 2;
}

void UI_SLIDER2::draw()
{
	Assertion((currentPosition >= 0) && (currentPosition <= numberPositions),
	          "(currentPosition >= 0) && (currentPosition <= numberPositions)");
	if (!uses_bmaps || disabled_flag) {
		return;
	}
	gr_reset_clip();
	// slider_mode 0 is hovering over the thumb and uses frame 1, mode 1 is active and uses frame
	// 2, and anything else uses the idle frame 0.
	const int frame = slider_mode == 0 ? 1 : (slider_mode == 1 ? 2 : 0);
	if (bmap_ids[frame] >= 0) {
		gr_set_bitmap(bmap_ids[frame]);
		gr_bitmap(x, y + currentPosition, GR_RESIZE_MENU);
	}
}

void UI_SLIDER2::process(int)
{
	if (disabled_flag) {
		return;
	}
	const bool on = is_mouse_on() != 0;
	const bool on_thumb = ui_mouse.y >= y + currentPosition && ui_mouse.y <= y + currentPosition + slider_h;
	const bool held = (ui_mouse.b1_status & UI_MOUSE_DOWN) != 0;
	if (!on) {
		slider_mode = 2;
	} else if (on_thumb) {
		slider_mode = 0;
		if (held) {
			mouse_locked = 1;
		}
	}
	// Releasing the button ends a thumb drag and reports it once through the capture callback. It
	// must be tested before mouse_locked is cleared.
	if (!held) {
		if (mouse_locked && captureCallback != nullptr) {
			captureCallback();
			mprintf(("Called captureCallback()!\n"));
		}
		mouse_locked = 0;
	}
	if (!on && !mouse_locked) {
		return;
	}
	const int now = timer_get_milliseconds();
	const bool just = (ui_mouse.b1_status & UI_MOUSE_JUST_PRESSED) != 0;
	const bool active = (held && on) || mouse_locked;
	// Holding the button on the track repeats a step only after 50 ms, but a fresh click or a
	// thumb drag acts at once.
	const bool may_step = now - last_scrolled > 50 || just || mouse_locked;
	// Thumb travel per item; a zero track leaves the target at the current item.
	auto drag_target = [&]() {
		if (numberPositions <= 0) {
			return currentItem;
		}
		// Inverts position_of(), measuring from the thumb's center. With y 100, half height 10,
		// 200 positions and 20 items, a mouse at 170 gives 60 / 200 * 20 - 0.49 = 5.51, so item 5.
		return static_cast<int>(static_cast<float>(ui_mouse.y - y - slider_half_h) /
		                            static_cast<float>(numberPositions) * static_cast<float>(numberItems) -
		                        0.49);
	};
	// The thumb's center and one pixel on each side form a dead zone shared with the branch below,
	// which stops the thumb from jittering under a still mouse.
	if (active && ui_mouse.y < y + currentPosition + slider_half_h - 1 && may_step) {
		last_scrolled = now;
		if (!mouse_locked) {
			if (currentItem > 0) {
				--currentItem;
				upCallback();
				if (captureCallback != nullptr) {
					captureCallback();
				}
			}
		} else {
			const int target = drag_target();
			// The callback runs once per item crossed, so a drag from 8 to 5 makes three calls,
			// each after currentItem has changed. The inner check stops at item 0 even when the
			// target is negative.
			for (int i = currentItem - target; i > 0; --i) {
				if (currentItem > 0) {
					--currentItem;
					upCallback();
				}
			}
		}
		currentPosition = std::clamp(position_of(currentItem, true), 0, numberPositions);
		slider_mode = 1;
	} else if (active && ui_mouse.y > y + currentPosition + slider_half_h + 1 && may_step) {
		last_scrolled = now;
		if (!mouse_locked) {
			// The range includes numberItems itself, so with 20 items currentItem runs from 0 to
			// 20.
			if (currentItem < numberItems) {
				++currentItem;
				downCallback();
				if (captureCallback != nullptr) {
					captureCallback();
				}
			}
		} else {
			const int target = drag_target();
			for (int i = target - currentItem; i > 0; --i) {
				if (currentItem < numberItems) {
					++currentItem;
					downCallback();
				}
			}
		}
		currentPosition = std::clamp(position_of(currentItem, true), 0, numberPositions);
		slider_mode = 1;
	}
	if (mouse_locked || (held && on)) {
		slider_mode = 1;
	}
}

void UI_SLIDER2::set_numberItems(int n, int reset)
{
	numberItems = n;
	if (reset) {
		currentItem = 0;
		currentPosition = 0;
	} else {
		currentPosition = n == 0 ? 0 : std::clamp(position_of(currentItem, true), 0, numberPositions);
	}
	if (n <= 0) {
		disable();
	} else {
		enable();
	}
}

void UI_SLIDER2::set_currentItem(int item)
{
	// An out-of-range item is ignored rather than clamped, and setting the current one makes no
	// callbacks.
	if (item < 0 || item > numberItems || item == currentItem) {
		return;
	}
	// Steps one item at a time so the owner receives a callback for each, exactly as if the user
	// had scrolled there.
	while (currentItem < item) {
		++currentItem;
		downCallback();
	}
	while (currentItem > item) {
		--currentItem;
		upCallback();
	}
	currentPosition = std::clamp(position_of(currentItem, false), 0, numberPositions);
}

// Jumps straight to the item without callbacks, for owners that have already moved their own view.
// Negative items become 0, while items above numberItems are ignored. The final clamp runs in
// either case.
void UI_SLIDER2::force_currentItem(int item)
{
	if (item <= numberItems && item != currentItem) {
		currentItem = item < 0 ? 0 : item;
		currentPosition = position_of(currentItem, false);
	}
	currentPosition = std::clamp(currentPosition, 0, numberPositions);
}

void UI_SLIDER2::forceDown()
{
	// Moves one item without calling downCallback(), unlike a click on the track, and does nothing
	// at the last item.
	if (currentItem < numberItems) {
		++currentItem;
		currentPosition = position_of(currentItem, false);
	}
}

void UI_SLIDER2::forceUp()
{
	if (currentItem > 0) {
		--currentItem;
		currentPosition = std::max(0, position_of(currentItem, false));
	}
}
