#pragma once

// HUD messages: the mission's message history, the message lines gauge that scrolls the newest
// lines, the fixed centre line, and the scrollback screen that browses the history.

#include <deque>

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "hud/hudgauge.h"
#include "io/timer.h"
#include "scripting/hook_api.h"

// Who a message comes from; a team's messages are HUD_team_get_source(team).
#define HUD_SOURCE_COMPUTER 0
#define HUD_SOURCE_TRAINING 1
#define HUD_SOURCE_HIDDEN 2
#define HUD_SOURCE_IMPORTANT 3
#define HUD_SOURCE_FAILED 4
#define HUD_SOURCE_SATISFIED 5
#define HUD_SOURCE_TERRAN_CMD 6
#define HUD_SOURCE_NETPLAYER 7
#define HUD_SOURCE_TEAM_OFFSET 8

int HUD_team_get_source(int team);
// Negative for the sources that are not a team.
int HUD_source_get_team(int source);

struct HUD_message_data {
	TQX_string text;
	int source = 0;
	int x = 0; // start within the message window: 0, or the indent of a continuation line
};

// One entry of the message history, or one screen line of it on the scrollback screen.
struct line_node {
	fix time = 0; // 0 on continuation lines
	int timer_padding = 0;
	int source = 0;
	int x = 0;
	int y = 0; // extra space below the line
	int underline_width = 0; // pixel width of the sender's name, 0 for none
	TQX_string text;
};

struct Hud_display_info {
	HUD_message_data msg;
	int y = 0;
	int target_y = 0;
	TIMESTAMP total_life;
};

struct HUD_ft {
	TIMESTAMP end_time = TIMESTAMP::immediate();
	char text[256] = {};
	int color = 0; // red << 16 | green << 8 | blue
};

extern TQX_vector<HUD_message_data> HUD_msg_buffer;
extern TQX_vector<line_node> Msg_scrollback_vec;
extern TQX_vector<line_node> Msg_scrollback_lines;
extern int HUD_msg_inited;
extern HUD_ft HUD_fixed_text;

// Outside text (mission, script and network texts) is only ever an argument of "%s", or goes
// through hud_sourced_print.
[[gnu::format(printf, 1, 2)]] void HUD_printf(const char* format, ...);
[[gnu::format(printf, 2, 3)]] void HUD_sourced_printf(int source, const char* format, ...);
void hud_sourced_print(int source, const TQX_string& text);
void hud_sourced_print(int source, const char* text);
// Into the history only: no gauge line, no script hook.
void HUD_add_to_scrollback(const char* text, int source);
void hud_add_msg_to_scrollback(const char* text, int source, int time);
// Mission start: empties the history and hides the fixed message.
void hud_init_msg_window();
// After every HUD render: the message gauge has taken this frame's messages.
void hud_clear_msg_buffer();

// HUD_fixed_printf is declared with the HUD's drawing calls (hud/hud.h).
void HUD_fixed_printf_reset();
void HUD_init_fixed_text();

// The text of the last message printed, empty when none since the last clear (or since the
// message gauge was cleared).
const TQX_string& hud_last_message();
void hud_clear_last_message();

namespace scripting {
namespace hooks {
extern const std::shared_ptr<Hook<>> OnHUDMessageReceived;
}
} // namespace scripting

class HudGaugeMessages : public HudGauge {
  public:
	HudGaugeMessages();

	void initMaxLines(int n);
	void initMaxWidth(int w);
	void initScrollTime(int ms);
	void initStepSize(int px);
	void initTotalLife(int ms);
	void initLineHeight(int px);
	void initHiddenByCommsMenu(bool hide);

	void processMessageBuffer();
	void addPending(const char* text, int source, int x);
	void scrollMessages();
	// The mission operator that clears the HUD's messages.
	void clearMessages();

	void preprocess() override;
	void render(float frametime, bool config = false) override;
	void initialize() override;
	void pageIn() override {}

	int Max_lines = 4;
	int Max_width = 620;
	int Scroll_time = 30;
	int Step_size = 3;
	int Total_life = 14000;
	int Line_h = 9;
	bool Hidden_by_comms_menu = true;
	int Window_width = 620;
	int Window_height = 36;
	TQX_vector<Hud_display_info> active_messages;
	std::deque<HUD_message_data> pending_messages;
	bool Scroll_needed = false;
	bool Scroll_in_progress = false;
	TIMESTAMP Scroll_time_id = TIMESTAMP::immediate();
};

class HudGaugeFixedMessages : public HudGauge {
  public:
	HudGaugeFixedMessages();

	void initCenterText(bool center) { center_text = center; }
	void render(float frametime, bool config = false) override;
	void pageIn() override {}

	bool center_text = true;
};

struct generic_anim;

// Plays the head animation of the message being spoken.
class HudGaugeTalkingHead : public HudGauge {
  public:
	HudGaugeTalkingHead();

	void initHeaderOffsets(int x, int y);
	void initAnimOffsets(int x, int y);
	void initAnimSizes(int w, int h);
	void initBitmaps(const char* fname);

	void render(float frametime, bool config = false) override;
	bool canRender() const override;
	void pageIn() override;
	void initialize() override;

	hud_frames Head_frame;
	int Header_offsets[2] = {0, 0};
	int Anim_offsets[2] = {0, 0};
	int Anim_size[2] = {0, 0};
	generic_anim* head_anim = nullptr; // not owned
	int msg_id = -1;
};

// The scrollback screen, a game state entered from flight.
void hud_scrollback_init();
void hud_scrollback_do_frame(float frametime);
void hud_scrollback_close();
void hud_scrollback_exit();

void hud_initialize_scrollback_lines();
int hud_query_scrollback_size();
int hud_get_scroll_max_pos();
void hud_scroll_reset();
void hud_scroll_list(int dir);
void hud_page_scroll_list(int dir);
void hud_goto_pos(int delta);
void hud_scrollback_button_pressed(int n);

// The screen's state; other screens keep lists and offsets of the same names.
namespace scrollback {
// 0 messages, 1 events, 2 objectives; kept between visits.
extern int Scrollback_mode;
// First visible line: a visible history line in messages mode, a line of font height otherwise.
extern int Scroll_offset;
// Height of the current list in pixels.
extern int Scroll_max;
extern int Num_obj_lines;
} // namespace scrollback
