/*
 * Draws the current training message, cut into lines beforehand, over a shaded box. Text, line
 * starts and markup positions are shared training state, read here and left unchanged, so they
 * must agree with each other when a frame is drawn. Markup positions count through the whole
 * message rather than through one line.
 */
#include "mission/missiontraining_gauge.h"

#include <algorithm>

#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "hud/hudtarget.h"
#include "mission/missiontraining.h"
#include "mission/missiontraining_directives.h"

namespace {

constexpr int Box_width = 266;

} // namespace

// The directives' configuration entry: the two share one switch.
HudGaugeTrainingMessages::HudGaugeTrainingMessages() : HudGauge(2, 18, false, true, 0x7D5, 255, 255, 255) {}

bool HudGaugeTrainingMessages::canRender() const
{
	if (!viewAllowsRender()) {
		return false;
	}
	return !pop_up || popUpActive();
}

void HudGaugeTrainingMessages::render(float, bool config)
{
	// These returns come before beginDraw, so an empty, failed or expired message leaves no
	// drawing pass open.
	if (config || Training_failure || (Training_message_timestamp.isValid() && timestamp_elapsed(Training_message_timestamp)) ||
	    Training_buf.empty() || Training_num_lines <= 0) {
		return;
	}
	int nose_x = 0, nose_y = 0;
	const int mode = beginDraw(config, &nose_x, &nose_y);
	const int font_h = gr_get_font_height();
	// The box follows the reticle; its text stays where the table put it.
	gr_set_shader(&Training_msg_glass);
	// One extra row leaves half a row of margin above and below: three lines at font height 10
	// give a box 40 high.
	gr_shade(position[0] + nose_x, position[1] + nose_y, Box_width, (Training_num_lines + 1) * font_h, mode);

	// The markup cursor and the colour carry over from line to line, so a white run that wraps
	// stays white.
	int mod = 0;
	const int mods = std::min(Training_message_mod_count, MAX_TRAINING_MESSAGE_MODS);
	gr_set_color_fast(&Color_bright_blue);
	for (int i = 0; i < Training_num_lines && static_cast<size_t>(i) < Training_lines.size(); ++i) {
		const TQX_string& line = Training_lines[static_cast<size_t>(i)];
		// Turns a column into a message position: with start 20, a mark at 23 splits the line at
		// column 3.
		const size_t start = static_cast<size_t>(i) < Training_line_starts.size() ? Training_line_starts[static_cast<size_t>(i)] : 0;
		int x = position[0] + 8;
		const int y = position[1] + i * font_h + font_h / 2 + 1;
		size_t run = 0;
		for (size_t c = 0; c < line.size(); ++c) {
			// Markup between lines still takes effect on the next line's first character.
			while (mod < mods && Training_message_mods[mod].pos <= start + c) {
				if (Training_message_mods[mod].pos == start + c && c > run) {
					gr_string(x, y, line.c_str() + run, mode, 1.0f, c - run);
					int w = 0;
					gr_get_string_size(&w, nullptr, line.c_str() + run, 1.0f, c - run);
					x += w;
					run = c;
				}
				gr_set_color_fast(Training_message_mods[mod].mode == 1 ? &Color_white : &Color_bright_blue);
				++mod;
			}
		}
		if (run < line.size()) {
			gr_string(x, y, line.c_str() + run, mode, 1.0f, line.size() - run);
		}
	}
	endDraw(config);
}
