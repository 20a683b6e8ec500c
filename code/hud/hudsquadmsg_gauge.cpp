/*
 * Draws the comm menu as a stack of bitmaps: a top frame, one middle frame per row and a bottom
 * frame, with the text laid over them. The init methods store layout offsets in unscaled units,
 * and render turns them into screen positions each time it runs. In play the title and rows come
 * from the comm menu's globals, while the HUD configuration screen gets a fixed set of sample rows
 * and reports the box's extent for the mouse. Frames and text advance on separate vertical
 * cursors, so hidden rows leave no gap in the text.
 */
#include "hud/hudsquadmsg_gauge.h"

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudsquadmsg.h"
#include "hud/hudsquadmsg_multi_least.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "ship/ship.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int Squad_msg_gauge = 13;
constexpr int Squad_msg_config = 36;
constexpr int Squad_msg_disabled_views =
	VM_EXTERNAL | VM_DEAD_VIEW | VM_OTHER_SHIP | VM_WARP_CHASE | VM_PADLOCK_ANY;
// EMP garbling keys of the rows: one per row of a page.
constexpr int Row_emp_id = 26;
// Also the size of the sample text table in render, so a larger value needs more strings there or
// the new entries are null.
constexpr int Preview_rows = 6;
constexpr int Page_flash_ms = 1400;

// Single player may always message. In multiplayer the player's index is the offset of Net_player
// within Net_players, or -1 when Net_player is null.
bool may_message()
{
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return true;
	}
	return multi_can_message(Net_player != nullptr ? static_cast<int>(Net_player - Net_players) : -1);
}

} // namespace

HudGaugeSquadMessage::HudGaugeSquadMessage()
	: HudGauge(Squad_msg_gauge, Squad_msg_config, false, false, Squad_msg_disabled_views, 255, 255, 255)
{
}

// A failed load only warns and leaves first_frame negative; pageIn and render both test for that
// and skip the piece.
void HudGaugeSquadMessage::initBitmaps(const char* fname_top, const char* fname_middle, const char* fname_bottom)
{
	const char* names[3] = {fname_top, fname_middle, fname_bottom};
	for (int i = 0; i < 3; ++i) {
		Mbox_gauge[i].first_frame = bm_load_animation(names[i], &Mbox_gauge[i].num_frames);
		if (Mbox_gauge[i].first_frame < 0) {
			Warning(LOCATION, "Could not load in ani: %s\n", names[i]);
		}
	}
}

// Like the setters below, returns the gauge itself so that layout calls can be chained.
HudGaugeSquadMessage* HudGaugeSquadMessage::initHeaderOffsets(int x, int y)
{
	Header_offsets[0] = x;
	Header_offsets[1] = y;
	return this;
}

HudGaugeSquadMessage* HudGaugeSquadMessage::initItemStartOffsets(int x, int y)
{
	Item_start_offsets[0] = x;
	Item_start_offsets[1] = y;
	return this;
}

HudGaugeSquadMessage* HudGaugeSquadMessage::initMiddleFrameStartOffsetY(int y)
{
	Middle_frame_start_offset_y = y;
	return this;
}

HudGaugeSquadMessage* HudGaugeSquadMessage::initBottomBgOffset(int offset)
{
	bottom_bg_offset = offset;
	return this;
}

HudGaugeSquadMessage* HudGaugeSquadMessage::initItemHeight(int h)
{
	Item_h = h;
	return this;
}

HudGaugeSquadMessage* HudGaugeSquadMessage::initItemOffsetX(int x)
{
	Item_offset_x = x;
	return this;
}

HudGaugeSquadMessage* HudGaugeSquadMessage::initPgUpOffsets(int x, int y)
{
	Pgup_offsets[0] = x;
	Pgup_offsets[1] = y;
	return this;
}

HudGaugeSquadMessage* HudGaugeSquadMessage::initPgDnOffsets(int x, int y)
{
	Pgdn_offsets[0] = x;
	Pgdn_offsets[1] = y;
	return this;
}

HudGaugeSquadMessage* HudGaugeSquadMessage::initShipNameMaxWidth(int w)
{
	Ship_name_max_width = w;
	return this;
}

// Both timers start about to elapse, so no flash shows until startFlashPageScroll is called.
void HudGaugeSquadMessage::initialize()
{
	flash_timer[0] = _timestamp(1);
	flash_timer[1] = _timestamp(1);
	flash_flag = false;
	HudGauge::initialize();
}

void HudGaugeSquadMessage::pageIn()
{
	for (const hud_frames& f : Mbox_gauge) {
		if (f.first_frame >= 0) {
			bm_page_in_aabitmap(f.first_frame, f.num_frames);
		}
	}
}

void HudGaugeSquadMessage::startFlashPageScroll(int duration)
{
	flash_timer[0] = _timestamp(duration);
}

// Timer 0 bounds the whole flash and timer 1 paces the blinking: the flag flips every 200 ms, or
// every 100 ms when fast. Once timer 0 runs out the result is false, whatever the flag last held.
bool HudGaugeSquadMessage::maybeFlashPageScroll(bool flash_fast)
{
	if (timestamp_elapsed(flash_timer[0])) {
		return false;
	}
	if (timestamp_elapsed(flash_timer[1])) {
		flash_timer[1] = _timestamp(flash_fast ? 100 : 200);
		flash_flag = !flash_flag;
	}
	return flash_flag;
}

bool HudGaugeSquadMessage::canRender() const
{
	// Drawn while the menu is open, whatever the gauge's own activity and pop-up state.
	return viewAllowsRender() && Player != nullptr && (Player->flags & PLAYER_FLAGS_MSG_MODE) &&
	       !scripting_render_override;
}

void HudGaugeSquadMessage::render(float, bool config)
{
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	// Truncates toward zero: an offset of 15 at scale 1.5 gives 22.
	const auto scaled = [scale](int v) { return static_cast<int>(static_cast<float>(v) * scale); };
	const auto frame = [&](int which, int fx, int fy) {
		if (Mbox_gauge[which].first_frame >= 0) {
			renderBitmap(Mbox_gauge[which].first_frame, fx, fy, scale, config);
		}
	};

	const char* title = config ? XSTR("Message What", 316) : Squad_msg_title;
	setGaugeColor(HUD_C_NONE, config);
	frame(0, x, y);
	setGaugeColor(HUD_C_BRIGHT, config);
	// The title's x offset does not follow the preview's scale.
	renderString(x + Header_offsets[0], y + scaled(Header_offsets[1]), title, scale, config);

	const int total = static_cast<int>(MsgItems.size());
	const int first = std::max(First_menu_item, 0);
	int rows = 0;
	if (config) {
		rows = Preview_rows;
	} else if (total < SQUADMSG_ROWS_PER_PAGE) {
		rows = total;
	} else if (first == 0) {
		rows = SQUADMSG_ROWS_PER_PAGE;
	} else {
		// A last page may be short: 23 items with first at 20 give 3 rows.
		rows = std::clamp(total - first, 0, SQUADMSG_ROWS_PER_PAGE);
	}
	if (!config) {
		// A list that shrank under a later page shows only the rows it still has.
		rows = std::min(rows, std::max(total - first, 0));
	}
	// With 23 items this holds for first at 0 and 10 but not at 20; exactly 20 items have nothing
	// below the second page.
	const bool more_below = !config && first + SQUADMSG_ROWS_PER_PAGE < total;

	int sx = x + scaled(Item_start_offsets[0]);
	int sy = y + scaled(Item_start_offsets[1]);
	const int bx = x;
	int by = y + scaled(Middle_frame_start_offset_y);

	const bool allowed = config || may_message();
	bool none_valid = true;
	static const char* const preview_text[Preview_rows] = {"Ships", "Wings", "All Fighters",
	                                                       "Reinforcements", "Rearm/Repair Subsys", "Abort Rearm"};
	for (int i = 0; i < rows; ++i) {
		const int row = first + i;
		char text[256];
		int active = 1;
		if (config) {
			// The sample texts use consecutive localization ids from 293, so their order in the
			// table matters.
			strncpy(text, XSTR(preview_text[i], 293 + i), sizeof(text) - 1);
		} else {
			const mmode_item& item = MsgItems[static_cast<size_t>(row)];
			strncpy(text, item.text.c_str(), sizeof(text) - 1);
			active = item.active;
		}
		// strncpy adds no terminator when the source fills the buffer, so a long item text is cut
		// here.
		text[sizeof(text) - 1] = '\0';

		setGaugeColor(HUD_C_NONE, config);
		frame(1, bx, by);
		by += scaled(Item_h);

		// Selectable rows are bright even under the selector; the normal colour marks the
		// highlighted row only when it can't be chosen.
		const bool selectable = !config && active > 0;
		if (selectable) {
			setGaugeColor(HUD_C_BRIGHT, config);
		} else if (i == Selected_menu_item) {
			setGaugeColor(HUD_C_NORMAL, config);
		} else {
			setGaugeColor(HUD_C_DIM, config);
		}

		// A hidden row still gets its middle frame and keeps its number, but sy stays put. With
		// active values 1, -1, 1 the text shows "1." and "3." on adjacent lines.
		const bool shown = config ? !(Hide_main_rearm_items_in_comms_gauge && (i == 4 || i == 5)) : active != -1;
		if (shown) {
			if (i == Selected_menu_item && Display_selector) {
				renderPrintfWithGauge(sx, sy, Row_emp_id + i, scale, config, "%s", XSTR(">>", 1887));
			} else {
				// The tenth row shows 0, matching the order of the number keys.
				renderPrintfWithGauge(sx, sy, Row_emp_id + i, scale, config, XSTR("%1d.", 1886), (i + 1) % 10);
			}
			font::force_fit_string(text, sizeof(text), scaled(Ship_name_max_width), scale);
			renderString(sx + scaled(Item_offset_x), sy, Row_emp_id + i, text, scale, config);
			sy += scaled(Item_h);
		}
		if (config || selectable) {
			none_valid = false;
		}
	}

	// Adds one more middle frame to hold the closing line. When only more_below asks for it, the
	// frame stays empty.
	if (!config && (!allowed || none_valid || more_below || Msg_shortcut_command != -1)) {
		setGaugeColor(HUD_C_NONE, config);
		frame(1, bx, by);
		by += scaled(Item_h);
	}

	setGaugeColor(HUD_C_NONE, config);
	frame(2, bx, by + scaled(bottom_bg_offset));

	if (!config) {
		// The flash is kept running but not drawn.
		startFlashPageScroll(Page_flash_ms);
		maybeFlashPageScroll(false);
	}

	if (First_menu_item > 0) {
		renderPrintf(x + scaled(Pgup_offsets[0]), y + scaled(Pgup_offsets[1]), scale, config, "%s",
		             XSTR("[pgup]", 312));
	}
	if (more_below) {
		renderPrintf(x + scaled(Pgdn_offsets[0]), y + scaled(Pgdn_offsets[1]), scale, config, "%s",
		             XSTR("[pgdn]", 313));
	}

	// Since by is already past the extra frame, stepping back one row lands inside it. With Item_h
	// 8 at scale 1 and rows ending at 124, by is 132 and the line sits at 126.
	const int line_y = by - scaled(Item_h) + 2;
	if (!allowed) {
		// Only one closing line is shown: a messaging ban hides the empty-menu notice, which hides
		// the pending shortcut order. A menu with no rows counts as having no valid items.
		renderPrintf(sx, line_y, scale, config, "%s", XSTR("Not allowed to message", 315));
	} else if (none_valid) {
		renderPrintf(sx, line_y, scale, config, "%s", XSTR("No valid items", 314));
	} else if (!config && Msg_shortcut_command != -1) {
		renderPrintf(sx, line_y, scale, config, "%s", comm_order_get_text(Msg_shortcut_command));
	}

	// The mouse area runs from the top left corner to the bottom bitmap's lower right. Without
	// that bitmap its width is zero.
	if (config) {
		int bw = 0;
		int bh = 0;
		if (Mbox_gauge[2].first_frame >= 0) {
			bm_get_info(Mbox_gauge[2].first_frame, &bw, &bh);
		}
		hud_config_set_mouse_coords(gauge_config_id, x, bx + scaled(bw), y, by + scaled(bh + bottom_bg_offset));
	}
}
