// Cutscene dressing: letterbox bars, fades, subtitles and forced time compression, replayed to
// clients (all but the old "show-subtitle").

#include <algorithm>
#include <climits>
#include <cmath>

#include "camera/camera.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/timer.h"
#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "vantor2/vantor2.h"

// The colour of the last fade-out run by op_fade, black to begin with. A later fade-in without a
// colour of its own starts from it, so the picture returns from the same colour it went to.
int Fade_out_r = 0, Fade_out_g = 0, Fade_out_b = 0;

namespace {

constexpr int Fade_none = 0, Fade_in = 1, Fade_out = 2;

// Gives the shared packet, not a copy, so successive calls keep adding to or reading from the same
// entry.
sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

// Shared by the host's handler and the client's replay. The direction and the manner of the change
// are separate flags: set picks whether the bars are wanted, and delta_speed, in seconds, whether
// they move gradually.
void toggle_cutscene_bars(float delta_speed, bool set)
{
	if (set) {
		Cutscene_bar_flags |= CUB_CUTSCENE;
	} else {
		Cutscene_bar_flags &= ~CUB_CUTSCENE;
	}
	// A gradual change starts over from zero progress. A zero or negative time clears the gradual
	// flag, which may be left from an earlier call, so that the bars switch at once.
	if (delta_speed > 0.0f) {
		Cutscene_bars_progress = 0.0f;
		Cutscene_bar_flags |= CUB_GRADUAL;
		Cutscene_delta_time = delta_speed;
	} else {
		Cutscene_bar_flags &= ~CUB_GRADUAL;
	}
}

// The optional argument is in milliseconds, so 1500 is applied and sent as 1.5. Without it the
// time is 0 and the bars switch immediately.
int op_cutscene_bars(int node, int op_node, int)
{
	float delta = 0.0f;
	if (node >= 0) {
		bool nan = false, forever = false;
		const int ms = eval_num(node, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		delta = static_cast<float>(ms) / 1000.0f;
	}
	toggle_cutscene_bars(delta, get_operator_const(op_node) == OP_SET_CUTSCENE_BARS);
	// The direction is not in the packet; the replay function receives it as a parameter from its
	// caller.
	packet().start_callback();
	packet().send_float(delta);
	packet().end_callback();
	return SEXP_TRUE;
}

// Runs a fade whose colour is already settled, for both the host and the client. The components
// must lie in 0 to 255, since the casts to ubyte would wrap other values.
void apply_fade(bool fade_in, int duration, int r, int g, int b)
{
	const auto ur = static_cast<ubyte>(r), ug = static_cast<ubyte>(g), ub = static_cast<ubyte>(b);
	if (duration < 1) {
		Fade_type = Fade_none;
		// With no duration the end state is set directly: alpha 0 after a fade-in, 255 after a
		// fade-out.
		gr_create_shader(&Viewer_shader, ur, ug, ub, fade_in ? 0 : 255);
		return;
	}
	Fade_start_timestamp = _timestamp();
	Fade_end_timestamp = _timestamp(duration);
	Fade_type = fade_in ? Fade_in : Fade_out;
	// Keeps the current alpha and changes only the colour, so the fade carries on from what is on
	// screen instead of jumping.
	gr_create_shader(&Viewer_shader, ur, ug, ub, Viewer_shader.c);
}

int op_fade(int node, int op_node, int)
{
	const bool fade_in = get_operator_const(op_node) == OP_FADE_IN;
	int duration = 0;
	bool nan = false, forever = false;
	if (node >= 0) {
		duration = eval_num(node, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		node = CDR_or_none(node);
	}
	int rgb[3];
	// Components that are missing or out of range become -1, which marks the colour as incomplete
	// for the test below. A colour of 300, 0, 0 thus reads as -1, 0, 0.
	eval_array(rgb, node, nan, forever, [](int n) { return n >= 0 && n <= 255 ? n : -1; }, -1);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Without three usable components the first value acts as a selector: a lone 1 gives white and
	// a lone 2 gives red. Otherwise a fade-in reuses the last fade-out colour and a fade-out goes
	// to black. With all three present, 1, 0, 0 is an ordinary colour.
	if (rgb[0] < 0 || rgb[1] < 0 || rgb[2] < 0) {
		if (rgb[0] == 1) {
			rgb[0] = rgb[1] = rgb[2] = 255;
		} else if (rgb[0] == 2) {
			rgb[0] = 255;
			rgb[1] = rgb[2] = 0;
		} else if (fade_in) {
			rgb[0] = Fade_out_r;
			rgb[1] = Fade_out_g;
			rgb[2] = Fade_out_b;
		} else {
			rgb[0] = rgb[1] = rgb[2] = 0;
		}
	}
	// Recorded after the colour is settled, so that the real colour is remembered and not the
	// selector.
	if (!fade_in) {
		Fade_out_r = rgb[0];
		Fade_out_g = rgb[1];
		Fade_out_b = rgb[2];
	}
	apply_fade(fade_in, duration, rgb[0], rgb[1], rgb[2]);
	// The settled colour is sent, not the arguments. Clients therefore need no fade-out colour of
	// their own to reproduce a fade-in.
	packet().start_callback();
	packet().send_int(duration);
	for (const int c : rgb) {
		packet().send_int(c);
	}
	packet().end_callback();
	return SEXP_TRUE;
}

// The size that percentages refer to. The configured base resolution applies only if both its
// parts are positive; otherwise it is the centre area of the current screen.
void subtitle_screen_size(int& w, int& h)
{
	if (Show_subtitle_screen_base_res[0] > 0 && Show_subtitle_screen_base_res[1] > 0) {
		w = Show_subtitle_screen_base_res[0];
		h = Show_subtitle_screen_base_res[1];
	} else {
		w = gr_screen.center_w;
		h = gr_screen.center_h;
	}
}

// Percent positions and sizes become pixels of this machine's screen.
void to_pixels(int& x, int& y, int& width, int* height)
{
	// In pixel mode the values are already final and pass through unchanged.
	if (Show_subtitle_uses_pixels) {
		return;
	}
	int w = 0, h = 0;
	subtitle_screen_size(w, h);
	// A percentage far off the screen (a replayed one can be any int) stops short of the int range.
	const auto scaled = [](int screen, int percent) {
		// 50 percent of a width of 1024 gives 512 pixels. The limit is applied while the value is
		// still a float, because converting a float beyond the int range is undefined.
		const float pixels = static_cast<float>(screen) * static_cast<float>(percent) / 100.0f;
		return static_cast<int>(std::clamp(pixels, -1.0e9f, 1.0e9f));
	};
	x = scaled(w, x);
	y = scaled(h, y);
	width = scaled(w, width);
	if (height != nullptr) {
		*height = scaled(h, *height);
	}
}

// Tells whether a subtitle text is really the name of a mission message. The smaller of the two
// counts bounds the search, so it stays inside the vector even if they differ. Returns -1 for
// ordinary text.
int message_index_of(const char* text)
{
	const int count = std::min(Num_messages, static_cast<int>(Messages.size()));
	for (int i = 0; i < count; ++i) {
		if (!stricmp(Messages[static_cast<size_t>(i)].name, text)) {
			return i;
		}
	}
	return -1;
}

// Reads x and y; percent positions are clamped to the screen's span either side.
bool read_position(int& node, int& x, int& y)
{
	// eval_nums moves node past the two numbers, and since node is a reference the caller
	// continues at the argument after them.
	bool nan = false, forever = false;
	eval_nums(node, nan, forever, x, y);
	if (nan || forever) {
		return false;
	}
	if (!Show_subtitle_uses_pixels) {
		x = std::clamp(x, -100, 100);
		y = std::clamp(y, -100, 100);
	}
	return true;
}

// A text subtitle as its arguments or its packet describe it, before scaling: positions and width
// are percentages or pixels depending on the mode, and times are in seconds. The defaults stand
// for optional arguments that were not given, and a message of -1 means the text itself counts.
struct text_subtitle {
	int x = 0, y = 0, message = -1;
	TQX_string text;
	float display = 0.0f, fade = 0.0f;
	int rgb[3] = {255, 255, 255};
	int font = -1;
	bool center_x = false, center_y = false;
	int width = 0;
	bool post_shaded = false;
	int line_height = 0;
	bool adjust = true;
};

// Takes its argument by value, so the scaling to pixels changes a private copy and the caller
// still holds the unscaled numbers.
void add_text_subtitle(text_subtitle s)
{
	to_pixels(s.x, s.y, s.width, nullptr);
	color c;
	gr_init_alphacolor(&c, s.rgb[0], s.rgb[1], s.rgb[2], 255);
	// No image name and a height of 0 go in here; add_image_subtitle fills the same constructor
	// the other way round.
	Subtitles.emplace_back(s.x, s.y, s.text.c_str(), nullptr, s.display, s.fade, &c, s.font, s.center_x, s.center_y,
	                       s.width, 0, s.post_shaded, s.line_height, s.adjust);
}

// Reads the arguments in order, shows the subtitle locally and then sends it. Every return on a
// NaN comes before either step, so a subtitle is not shown on the host without being sent.
int op_show_subtitle_text(int node, int, int)
{
	text_subtitle s;
	const char* text = CTEXT(node);
	// The argument may name a message or be the text itself. The index is kept because it can
	// travel in place of the text.
	s.message = message_index_of(text);
	s.text = s.message >= 0 ? Messages[static_cast<size_t>(s.message)].message : text;
	message_translate_tokens(s.text);
	int n = CDR_or_none(node);
	if (!read_position(n, s.x, s.y)) {
		return SEXP_TRUE;
	}
	s.center_x = is_sexp_true(n);
	n = CDR_or_none(n);
	s.center_y = is_sexp_true(n);
	n = CDR_or_none(n);
	int display_ms = 0, fade_ms = 0;
	bool nan = false, forever = false;
	eval_nums(n, nan, forever, display_ms, fade_ms, s.width);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	s.display = static_cast<float>(display_ms) / 1000.0f;
	s.fade = static_cast<float>(fade_ms) / 1000.0f;
	// Only the upper end is limited, and only when the width is a percentage.
	if (!Show_subtitle_uses_pixels && s.width > 100) {
		s.width = 100;
	}
	// Components are clamped instead of rejected, so 300 counts as 255, and those not given
	// default to 255, which leaves white.
	eval_array(s.rgb, n, nan, forever, [](int v) { return std::clamp(v, 0, 255); }, 255);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// From here on the arguments are optional. Each block advances n, and once the list has ended
	// n is negative and the remaining blocks are skipped, so an argument can be given only if
	// those before it are.
	if (n >= 0) {
		s.font = font::FontManager::getFontIndex(CTEXT(n));
		n = CDR_or_none(n);
	}
	if (n >= 0) {
		s.post_shaded = is_sexp_true(n);
		n = CDR_or_none(n);
	}
	if (n >= 0) {
		s.line_height = eval_num(n, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		n = CDR_or_none(n);
	}
	if (n >= 0) {
		s.adjust = is_sexp_true(n);
	}
	// These are the values as the formula gave them. They are sent unscaled so that each client
	// works out percentages against its own screen.
	const text_subtitle as_read = s;
	add_text_subtitle(s);

	packet().start_callback();
	packet().send_int(as_read.x);
	packet().send_int(as_read.y);
	packet().send_int(as_read.message);
	// Text goes along only when there is no message index; with one, the client takes the text
	// from its own table. The order of these calls has to match multi_sexp_show_subtitle_text
	// exactly, as the fields carry no names.
	if (as_read.message < 0) {
		packet().send_string(as_read.text.c_str());
	}
	packet().send_float(as_read.display);
	packet().send_float(as_read.fade);
	for (const int c : as_read.rgb) {
		packet().send_int(c);
	}
	packet().send_int(as_read.font);
	packet().send_bool(as_read.center_x);
	packet().send_bool(as_read.center_y);
	packet().send_int(as_read.width);
	packet().send_bool(as_read.post_shaded);
	packet().send_int(as_read.line_height);
	packet().send_bool(as_read.adjust);
	packet().end_callback();
	return SEXP_TRUE;
}

// The image counterpart of text_subtitle, also unscaled and with times in seconds. It has a
// height, but no colour, font or line height.
struct image_subtitle {
	int x = 0, y = 0;
	TQX_string image;
	float display = 0.0f, fade = 0.0f;
	bool center_x = false, center_y = false;
	int width = 0, height = 0;
	bool post_shaded = false;
	bool adjust = true;
};

void add_image_subtitle(image_subtitle s)
{
	to_pixels(s.x, s.y, s.width, &s.height);
	Subtitles.emplace_back(s.x, s.y, nullptr, s.image.c_str(), s.display, s.fade, nullptr, -1, s.center_x, s.center_y,
	                       s.width, s.height, s.post_shaded, 0, s.adjust);
}

int op_show_subtitle_image(int node, int, int)
{
	image_subtitle s;
	s.image = CTEXT(node);
	// The name has to be a plain file name with no path. The same test is made again on the
	// client, which gets the name over the network.
	if (!sexp_is_bare_file_name(s.image.c_str())) {
		Warning(LOCATION, "show-subtitle-image: '%s' is not a plain file name; ignored.", s.image.c_str());
		return SEXP_TRUE;
	}
	int n = CDR_or_none(node);
	if (!read_position(n, s.x, s.y)) {
		return SEXP_TRUE;
	}
	s.center_x = is_sexp_true(n);
	n = CDR_or_none(n);
	s.center_y = is_sexp_true(n);
	n = CDR_or_none(n);
	int display_ms = 0, fade_ms = 0;
	bool nan = false, forever = false;
	// The size comes before the times here, whereas the text form has the times before the width.
	eval_nums(n, nan, forever, s.width, s.height, display_ms, fade_ms);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	if (!Show_subtitle_uses_pixels) {
		s.width = std::min(s.width, 100);
		s.height = std::min(s.height, 100);
	}
	s.display = static_cast<float>(display_ms) / 1000.0f;
	s.fade = static_cast<float>(fade_ms) / 1000.0f;
	if (n >= 0) {
		s.post_shaded = is_sexp_true(n);
		n = CDR_or_none(n);
	}
	if (n >= 0) {
		s.adjust = is_sexp_true(n);
	}
	add_image_subtitle(s);

	// Sending s itself is correct, since add_image_subtitle scaled only its own copy.
	// multi_sexp_show_subtitle_image reads these fields in the same order.
	packet().start_callback();
	packet().send_int(s.x);
	packet().send_int(s.y);
	packet().send_string(s.image.c_str());
	packet().send_float(s.display);
	packet().send_float(s.fade);
	packet().send_bool(s.center_x);
	packet().send_bool(s.center_y);
	packet().send_int(s.width);
	packet().send_int(s.height);
	packet().send_bool(s.post_shaded);
	packet().send_bool(s.adjust);
	packet().end_callback();
	return SEXP_TRUE;
}

// The older form, with text and an optional image in one subtitle. It adds to Subtitles directly,
// without to_pixels, and writes nothing to the packet.
int op_show_subtitle(int node, int, int)
{
	int x = 0, y = 0;
	bool nan = false, forever = false;
	eval_nums(node, nan, forever, x, y);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Positions are written for a 1024 by 768 screen and stretched to the actual one. An x of 512
	// on a width of 1920 becomes 960, and a y of 384 on a height of 1080 becomes 540.
	if (gr_screen.center_w != 1024) {
		x = static_cast<int>(static_cast<float>(x) / 1024.0f * static_cast<float>(gr_screen.center_w));
	}
	if (gr_screen.center_h != 768) {
		y = static_cast<int>(static_cast<float>(y) / 768.0f * static_cast<float>(gr_screen.center_h));
	}
	const char* text = CTEXT(node);
	node = CDR_or_none(node);
	const int display_ms = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	const char* image = nullptr;
	float fade = 0.0f;
	bool center_x = false, center_y = false, post_shaded = false;
	int width = 0, line_height = 0;
	int rgb[3] = {255, 255, 255};
	if (node >= 0) {
		image = CTEXT(node);
		// An unsuitable image name costs only the image; the text is still shown.
		if (!sexp_is_bare_file_name(image)) {
			image = nullptr;
		}
		node = CDR_or_none(node);
	}
	if (node >= 0) {
		fade = static_cast<float>(eval_num(node, nan, forever)) / 1000.0f;
		node = CDR_or_none(node);
	}
	if (node >= 0) {
		center_x = is_sexp_true(node);
		node = CDR_or_none(node);
	}
	if (node >= 0) {
		center_y = is_sexp_true(node);
		node = CDR_or_none(node);
	}
	if (node >= 0) {
		width = eval_num(node, nan, forever);
		node = CDR_or_none(node);
	}
	if (node >= 0) {
		eval_array(rgb, node, nan, forever, [](int v) { return std::clamp(v, 0, 255); }, 255);
	}
	if (node >= 0) {
		post_shaded = is_sexp_true(node);
		node = CDR_or_none(node);
	}
	if (node >= 0) {
		line_height = eval_num(node, nan, forever);
	}
	if (nan || forever) {
		return SEXP_TRUE;
	}
	color c;
	gr_init_alphacolor(&c, rgb[0], rgb[1], rgb[2], 255);
	Subtitles.emplace_back(x, y, text, image, static_cast<float>(display_ms) / 1000.0f, fade, &c, -1, center_x, center_y,
	                       width, 0, post_shaded, line_height, true);
	return SEXP_TRUE;
}

int op_clear_subtitles(int, int, int)
{
	Subtitles.clear();
	// The entry has no contents, because its arrival alone tells the client what to do.
	packet().start_callback();
	packet().end_callback();
	return SEXP_TRUE;
}

// Takes a target in percent, an optional change time in milliseconds and an optional starting
// value in percent. Arguments of 50, 2000 and 100 mean a jump to 1.0 and then a change to 0.5 over
// 2 seconds.
int op_set_time_compression(int node, int, int)
{
	int values[3] = {0, 0, 0};
	bool nan = false, forever = false;
	const int count = eval_array(values, node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	const float target = static_cast<float>(values[0]) / 100.0f;
	const float change_time = static_cast<float>(values[1]) / 1000.0f;
	packet().start_callback();
	packet().send_float(target);
	// Optional values are sent only if they were given. The client learns which ones are there by
	// whether a read succeeds, so they may only be left out from the end.
	if (count >= 2) {
		packet().send_float(change_time);
	}
	if (count >= 3) {
		const float start = static_cast<float>(values[2]) / 100.0f;
		// Jumps to the starting value without delay. It has to happen before the call for the
		// target below, which then begins its change from there.
		set_time_compression(start, 0.0f);
		packet().send_float(start);
	}
	packet().end_callback();
	set_time_compression(target, change_time);
	// The lock stays on until op_reset_time_compression releases it.
	lock_time_compression(true);
	return SEXP_TRUE;
}

int op_reset_time_compression(int, int, int)
{
	set_time_compression(1.0f, 0.0f);
	lock_time_compression(false);
	packet().start_callback();
	packet().end_callback();
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// Set and unset, like fade-in and fade-out, share a handler that tells them apart through op_node.
constexpr row Rows[] = {
	{OP_SET_CUTSCENE_BARS, op_cutscene_bars},
	{OP_UNSET_CUTSCENE_BARS, op_cutscene_bars},
	{OP_FADE_IN, op_fade},
	{OP_FADE_OUT, op_fade},
	{OP_SHOW_SUBTITLE_TEXT, op_show_subtitle_text},
	{OP_SHOW_SUBTITLE_IMAGE, op_show_subtitle_image},
	{OP_SHOW_SUBTITLE, op_show_subtitle},
	{OP_CLEAR_SUBTITLES, op_clear_subtitles},
	{OP_SET_TIME_COMPRESSION, op_set_time_compression},
	{OP_RESET_TIME_COMPRESSION, op_reset_time_compression},
};

// The initialiser registers the table during static initialisation; the variable is otherwise
// unread.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

// The host sends whole milliseconds as seconds; more than an int of milliseconds is no such time.
bool replayed_seconds_ok(float seconds)
{
	constexpr float Max_seconds = static_cast<float>(INT_MAX / 1000);
	// The finite test catches NaN and infinity. The limit is 2147483 seconds, the whole seconds in
	// INT_MAX milliseconds, and applies to negative values as well.
	return std::isfinite(seconds) && std::fabs(seconds) <= Max_seconds;
}

} // namespace

// Without a time in the packet the bars are left as they are.
void multi_sexp_toggle_cutscene_bars(bool set)
{
	float delta = 0.0f;
	if (packet().get_float(delta)) {
		toggle_cutscene_bars(delta, set);
	}
}

// Reads duration, red, green and blue. Reading stops at the first missing value and the rest stay
// 0, so an entry with a duration alone fades with black. Clamping comes before apply_fade, whose
// casts need 0 to 255.
void multi_sexp_fade(bool fade_in)
{
	int values[4] = {0, 0, 0, 0};
	for (int& v : values) {
		if (!packet().get_int(v)) {
			break;
		}
	}
	apply_fade(fade_in, values[0], std::clamp(values[1], 0, 255), std::clamp(values[2], 0, 255), std::clamp(values[3], 0, 255));
}

void multi_sexp_show_subtitle_text()
{
	text_subtitle s;
	char text[TOKEN_LENGTH] = {};
	packet().get_int(s.x);
	packet().get_int(s.y);
	packet().get_int(s.message);
	// A negative index means that the text itself follows in the packet. Otherwise nothing follows
	// for it, and the index is checked against the local table before use.
	if (s.message < 0) {
		packet().get_string(text, sizeof(text));
		s.text = text;
	} else if (s.message < std::min(Num_messages, static_cast<int>(Messages.size()))) {
		s.text = message_translate_tokens(Messages[static_cast<size_t>(s.message)].message);
	} else {
		Warning(LOCATION, "Received an invalid message index %d in multi_sexp_show_subtitle_text(); skipping the entry.",
		        s.message);
		// The remaining fields have not been read yet. They are thrown away so that the next read
		// does not take them for a new entry.
		packet().discard_remaining_callback_data();
		return;
	}
	packet().get_float(s.display);
	packet().get_float(s.fade);
	// Checked before the subtitle is built, as a NaN or a huge time would give it no sensible end.
	if (!replayed_seconds_ok(s.display) || !replayed_seconds_ok(s.fade)) {
		Warning(LOCATION, "Received an invalid display time in multi_sexp_show_subtitle_text(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	for (int& c : s.rgb) {
		packet().get_int(c);
		c = std::clamp(c, 0, 255);
	}
	packet().get_int(s.font);
	packet().get_bool(s.center_x);
	packet().get_bool(s.center_y);
	packet().get_int(s.width);
	packet().get_bool(s.post_shaded);
	packet().get_int(s.line_height);
	packet().get_bool(s.adjust);
	// Percentages are turned into pixels here, on the client, with its own screen size.
	add_text_subtitle(s);
}

void multi_sexp_show_subtitle_image()
{
	image_subtitle s;
	char image[TOKEN_LENGTH] = {};
	packet().get_int(s.x);
	packet().get_int(s.y);
	packet().get_string(image, sizeof(image));
	s.image = image;
	// The check comes straight after the name is read, so a name with a path never reaches the
	// subtitle list.
	if (!sexp_is_bare_file_name(image)) {
		packet().discard_remaining_callback_data();
		return;
	}
	packet().get_float(s.display);
	packet().get_float(s.fade);
	if (!replayed_seconds_ok(s.display) || !replayed_seconds_ok(s.fade)) {
		Warning(LOCATION, "Received an invalid display time in multi_sexp_show_subtitle_image(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	packet().get_bool(s.center_x);
	packet().get_bool(s.center_y);
	packet().get_int(s.width);
	packet().get_int(s.height);
	packet().get_bool(s.post_shaded);
	packet().get_bool(s.adjust);
	add_image_subtitle(s);
}

void multi_sexp_clear_subtitles()
{
	Subtitles.clear();
}

// Reads target, change time and starting value in the order sent. A missing target ends the call;
// a missing change time stays 0, which makes the change immediate.
void multi_sexp_set_time_compression()
{
	float target = 1.0f, change_time = 0.0f, start = 1.0f;
	if (!packet().get_float(target)) {
		return;
	}
	packet().get_float(change_time);
	// The result of the read shows whether the host gave a starting value. The default of 1.0 only
	// keeps the test below valid and is not applied.
	const bool has_start = packet().get_float(start);
	if (!std::isfinite(target) || !std::isfinite(change_time) || !std::isfinite(start)) {
		Warning(LOCATION, "Received an invalid time compression in multi_sexp_set_time_compression(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	// Same order as on the host: the jump to the starting value, then the change to the target,
	// then the lock.
	if (has_start) {
		set_time_compression(start, 0.0f);
	}
	set_time_compression(target, change_time);
	lock_time_compression(true);
}

// Sets normal speed at once and releases the lock, just as the host's handler does.
void multi_sexp_reset_time_compression()
{
	set_time_compression(1.0f, 0.0f);
	lock_time_compression(false);
}
