#pragma once

// The goals as the player reads them: grouped under their headings, word-wrapped, each with a
// status icon, scrolled by whole lines. The full-screen objectives state and the list embedded in
// the message log and the briefing share this layout.

#include "mission/missiongoals.h"

#define MAX_GOAL_LINES 200
#define MAX_GOAL_TEXT 128
#define MAX_GOALS_PER_LIST 15

struct goal_text {
	int m_num_lines = 0;
	int m_line_sizes[MAX_GOAL_LINES] = {};
	const char* m_lines[MAX_GOAL_LINES] = {};

	void init();
	// Appends the wrapped lines of text (null: one empty line); answers how many.
	int add(const char* text = nullptr);
	void display(int line, int y) const;
};

struct goal_list {
	int count = 0;
	mission_goal* list[MAX_GOALS_PER_LIST] = {};
	int line_offsets[MAX_GOALS_PER_LIST] = {};
	int line_spans[MAX_GOALS_PER_LIST] = {};

	void add(mission_goal* goal);
	void set();
	void icons_display(int scroll) const;
};

extern goal_text Goal_text;
extern goal_list Primary_goal_list;
extern goal_list Secondary_goal_list;
extern goal_list Bonus_goal_list;

void mission_goal_exit();
void goal_screen_scroll_up();
void goal_screen_scroll_down();
void goal_screen_button_pressed(int num);

// The list embedded in another screen's rectangle; answers the lines built.
int ML_objectives_init(int x, int y, int w, int h);
void ML_objectives_do_frame(int scroll);
void ML_objectives_close();
void ML_render_objectives_key();
