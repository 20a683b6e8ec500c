// The console window, its scroll-back buffer and the command registry.

#include "debugconsole/console.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "globalincs/version.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "parse/parselo.h"

// Filled by debug_command constructors during static start-up, perhaps before this file's own
// dynamic initialisers have run. A plain pointer array and a constant count need no such
// initialiser, so they are ready whatever the order.
debug_command* dc_commands[DC_MAX_COMMANDS];
int dc_commands_size = 0;

// True only while the debug command runs another one; the parser then prints its <debug> lines.
bool Dc_debug_on = false;
// The buffer starts with its first line, so output written before the console first opens has
// somewhere to go.
TQX_deque<TQX_string> dc_buffer{TQX_string()};
// Working sizes until dc_init measures the font and the screen.
uint DCOLS = 80, DROWS = 25, DBCOLS = 80, DBROWS = 80;
uint dc_scroll_x = 0, dc_scroll_y = 0;
// Line breaks written since the last entered command; help uses it to decide when to pause.
uint lastline = 0;

// Indexed by dc_token, so the order must match that enum.
const char* token_str[DCT_MAX_ITEMS] = {"nothing", "string", "float", "integer", "unsigned integer", "byte",
                                         "unsigned byte", "boolean"};

void dc_draw(bool show_prompt);

namespace {

// Lower bounds that dc_draw_window puts on DROWS and DCOLS.
constexpr uint DROWS_MIN = 25;
constexpr uint DCOLS_MIN = 80;
constexpr ubyte DTABS = 4;
constexpr uint DCMDS = 40;
// One less than the parser's 512-byte line buffer, which leaves room for the terminator.
constexpr size_t Max_input = 511;
const char* const dc_prompt = "> ";

// Newest command first. dc_init adds an empty entry and trimming stops at DCMDS, so after start-up
// there is an entry to point at.
TQX_deque<TQX_string> dc_history;
// Points into dc_history. Pushing to the front of a deque invalidates its iterators, so
// run_entered_line sets this again after each push.
TQX_deque<TQX_string>::iterator last_oldcommand;
TQX_string dc_command_buf;
TQX_string dc_command_str;
TQX_string dc_title;
int dc_font = 0;
int row_height = 0;
int col_width = 0;
// Length of the current buffer line up to and including its last blank, which is where dc_putc
// cuts when a word has to move down. Zero means there is no blank yet.
size_t lastwhite = 0;
bool debug_inited = false;

int text_width(const TQX_string& text)
{
	int w = 0;
	gr_get_string_size(&w, nullptr, text.c_str(), 1.0f, text.size());
	return w;
}

// Falls back to 640 (and center_h to 480) while no screen size is set, so the layout sums never
// start from zero.
int center_w()
{
	return gr_screen.max_w > 0 ? gr_screen.max_w : 640;
}

int center_h()
{
	return gr_screen.max_h > 0 ? gr_screen.max_h : 480;
}

// Linear search that ignores case; returns null when no command has the name.
debug_command* find_command(const TQX_string& name)
{
	for (int i = 0; i < dc_commands_size; ++i) {
		if (!stricmp(dc_commands[i]->name, name.c_str())) {
			return dc_commands[i];
		}
	}
	return nullptr;
}

// Starts a new buffer line and moves the view down with it once the text has outgrown the visible
// rows. The oldest lines are dropped beyond DBROWS, and lastwhite is reset because it describes
// the line being written.
void new_line()
{
	dc_buffer.emplace_back();
	if (dc_buffer.size() > DROWS && dc_scroll_y < DBROWS - DROWS) {
		++dc_scroll_y;
	}
	while (dc_buffer.size() > DBROWS) {
		dc_buffer.pop_front();
	}
	lastwhite = 0;
	++lastline;
}

// Runs the typed line. The order matters: the text goes into the history and into dc_command_str
// before the input buffer is cleared, and the echo is drawn before the handler starts, so the line
// is on screen while a slow command works.
void run_entered_line()
{
	// Jump to the end of the output; dc_draw_window cuts this back when the buffer holds fewer
	// lines.
	dc_scroll_y = DBROWS - DROWS;
	last_oldcommand = dc_history.begin();
	// Each command starts its own page count for the pause in help.
	lastline = 0;
	if (dc_command_buf.empty()) {
		dc_printf("No command given.\n");
		return;
	}
	dc_history.push_front(dc_command_buf);
	last_oldcommand = dc_history.begin();
	while (dc_history.size() > DCMDS) {
		dc_history.pop_back();
	}
	dc_command_str = dc_command_buf;
	dc_command_buf.clear();
	dc_printf("%s%s\n", dc_prompt, dc_command_str.c_str());
	// Without a prompt, since no input is taken while the command runs.
	dc_draw(false);
	dc_do_command(&dc_command_str);
}

// Appends typed or pasted text to the input line. Copying stops at the first control or non-ASCII
// byte and at Max_input, so "ab" followed by an accented letter and "c" adds only "ab".
bool handle_textInputEvent(const SDL_Event& event)
{
	const char* text = event.text.text;
	if (text[0] == 0 || text[0] == 1) {
		return true;
	}
	for (const char* p = text; *p != '\0' && dc_command_buf.size() < Max_input; ++p) {
		// Read as a signed byte, everything above 127 is below 32 too.
		const signed char c = static_cast<signed char>(*p);
		if (c < 32) {
			break;
		}
		dc_command_buf += *p;
	}
	return true;
}

} // namespace

// An empty record; it is not entered in dc_commands.
debug_command::debug_command() : name(""), help(""), func(nullptr) {}

// Inserts the record into dc_commands by name, ignoring case, so help can list the table in order.
// The table keeps the this pointer, so the object has to live as long as the console is used. A
// full table or a name already taken raises an error and leaves the record out.
debug_command::debug_command(const char* _name, const char* _help, void (*_func)())
    : name(_name), help(_help), func(_func)
{
	if (dc_commands_size >= DC_MAX_COMMANDS) {
		os::dialogs::Error(LOCATION, "Too many debug console commands! Please inform a coder to increase DC_MAX_COMMANDS.");
		return;
	}
	int at = 0;
	for (; at < dc_commands_size; ++at) {
		const int cmp = stricmp(dc_commands[at]->name, name);
		if (cmp == 0) {
			os::dialogs::Error(LOCATION, "Debug Command %s already exists! Please inform a coder immediately.", name);
			return;
		}
		if (cmp > 0) {
			break;
		}
	}
	// Shift from the end so no entry is overwritten before it is moved. Adding "fov" to "debug",
	// "help" stops at index 1, moves "help" to 2 and puts "fov" between them.
	for (int i = dc_commands_size; i > at; --i) {
		dc_commands[i] = dc_commands[i - 1];
	}
	dc_commands[at] = this;
	++dc_commands_size;
}

// Measures the font and lays out the console on the first call; later calls return at once, so
// history and output survive closing and reopening it. It needs working graphics, as it asks for
// text sizes.
void dc_init()
{
	if (debug_inited) {
		return;
	}
	debug_inited = true;

	dc_font = 0;
	int h = 0;
	gr_get_string_size(&col_width, &h, " ", 1.0f);
	// Half a text height is added as spacing between rows.
	row_height = h * 3 / 2;
	// Both sizes are divisors below, so neither may be zero.
	if (col_width <= 0) {
		col_width = 1;
	}
	if (row_height <= 0) {
		row_height = 1;
	}
	dc_scroll_x = dc_scroll_y = 0;

	// With a screen of 1024 by 768, a column of 8 and a row of 15, this gives 127 columns and 49
	// rows, and DBROWS becomes 98.
	DCOLS = static_cast<uint>(std::max(center_w() / col_width - 1, 1));
	DROWS = static_cast<uint>(std::max(center_h() / row_height - 2, 1));
	DBCOLS = DCOLS;
	DBROWS = 2 * DROWS;

	dc_history.clear();
	// The empty entry gives last_oldcommand something valid to point at before a command has been
	// entered.
	dc_history.emplace_back();
	last_oldcommand = dc_history.begin();
	dc_buffer.clear();
	dc_buffer.emplace_back();
	dc_command_buf.reserve(512);
	dc_command_buf.clear();

	dc_title = "Vantor Open v" + gameversion::get_version_string();
	dc_printf("Debug console started.\n");
}

// Formats into a string of the exact size and feeds it to dc_putc, so wrapping and scrolling apply
// to all text printed here. A format error gives a negative length and prints nothing.
void dc_printf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	// The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
	// second pass.
	va_list copy;
	va_copy(copy, args);
	const int needed = vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	TQX_string text(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
	if (needed > 0) {
		// The extra byte lets vsnprintf write its terminator over the string's own.
		vsnprintf(text.data(), text.size() + 1, format, args);
	}
	va_end(args);
	for (const char c : text) {
		dc_putc(c);
	}
}

// Adds one character to the last buffer line, keeping it shorter than DBCOLS and no wider than the
// screen. A blank or tab that does not fit turns into a line break; another character that does
// not fit takes the word it belongs to down to the next line.
void dc_putc(char c)
{
	if (dc_buffer.empty()) {
		dc_buffer.emplace_back();
	}
	TQX_string& line = dc_buffer.back();

	if (c == ' ') {
		const TQX_string candidate = line + ' ';
		if (candidate.size() < DBCOLS && text_width(candidate) <= center_w()) {
			line = candidate;
			lastwhite = line.size();
			return;
		}
		c = '\n';
	} else if (c == '\t') {
		TQX_string candidate = line;
		// Pads to the next multiple of four: a line of 5 characters gets 3 blanks, a line of 8
		// gets 4.
		candidate.append(DTABS - (line.size() % DTABS), ' ');
		if (candidate.size() < DBCOLS && text_width(candidate) <= center_w()) {
			line = candidate;
			lastwhite = line.size();
			return;
		}
		c = '\n';
	}

	if (c == '\n') {
		if (line.size() > DBCOLS) {
			line.resize(DBCOLS);
		}
		new_line();
		return;
	}

	const TQX_string candidate = line + c;
	if (candidate.size() < DBCOLS && text_width(candidate) <= center_w()) {
		line = candidate;
		return;
	}
	// Cut after the last blank. With DBCOLS at 10, adding "l" to "hello wor" would make 10
	// characters, so "hello " stays and "worl" starts the next line. The cut is taken before
	// new_line, which resets lastwhite.
	const size_t cut = std::min(lastwhite, line.size());
	const TQX_string moved = line.substr(cut);
	line.resize(cut);
	new_line();
	dc_buffer.back() = moved + c;
}

// Runs one line: the first word picks the command, and its handler reads the rest through the
// shared parser cursor. Parse errors thrown by the handler end here as messages, so handlers need
// not catch them.
void dc_do_command(TQX_string* cmd_str)
{
	if (cmd_str == nullptr || cmd_str->empty()) {
		return;
	}
	// The parser takes its own copy, and the cursor it sets must be in place before the name is
	// read.
	dc_parse_init(*cmd_str);

	TQX_string name;
	try {
		dc_stuff_string_white(name);
	} catch (const errParse&) {
		// A line of blanks names no command.
		dc_printf("No command given.\n");
		return;
	}

	debug_command* cmd = find_command(name);
	if (cmd == nullptr) {
		dc_printf("Command not found: '%s'\n", name.c_str());
		return;
	}

	// errParseString derives from errParse and must be caught first, or its list of accepted
	// keywords would not be printed.
	try {
		cmd->func();
	} catch (const errParseString& err) {
		dc_printf("Require string(s) not found: \n");
		for (size_t i = 0; i < err.expected_tokens.size(); ++i) {
			dc_printf("%i: %s\n", static_cast<int>(i), err.expected_tokens[i].c_str());
		}
		dc_printf("Found '%s' instead\n", err.found_token.c_str());
		return;
	} catch (const errParse& err) {
		dc_printf("Invalid argument. Expected %s, found '%s'\n", token_str[err.expected_type], err.found_token.c_str());
		return;
	}

	// Reached only when the handler returned normally; whatever it did not read is reported rather
	// than silently dropped.
	TQX_string tail;
	if (dc_maybe_stuff_string(tail)) {
		dc_printf("Ignoring the unused command line tail '%s'\n", tail.c_str());
	}
}

void dc_draw_cursor(const TQX_string& cmd_string, int x, int y)
{
	// Blinks by cutting time into steps of 21845 units and drawing only on the odd ones.
	if ((timer_get_fixed_seconds() / 21845) % 2 == 0) {
		return;
	}
	int w = 0;
	int h = 0;
	gr_get_string_size(&w, &h, cmd_string.c_str());
	const int span = static_cast<int>(DCOLS) * col_width;
	// Keeps the cursor within one row's width; the test on span avoids dividing by zero.
	const int cx = x + (span > 0 ? w % span : w) + 1;
	const int cy = y + h + 1;
	int fh = 0;
	gr_get_string_size(nullptr, &fh, " ");
	// Two adjacent lines make the cursor two pixels wide.
	for (int dx = 0; dx < 2; ++dx) {
		gr_line(cx + dx, cy, cx + dx, cy + fh - 1, GR_RESIZE_NONE);
	}
}

void dc_draw_window(bool show_prompt)
{
	const TQX_string input = TQX_string(dc_prompt) + dc_command_buf;
	// The prompt takes one row plus one for each full DCOLS of input. With 49 rows, 127 columns
	// and 130 characters, 47 rows are left for output.
	uint rows = show_prompt ? DROWS - static_cast<uint>(input.size() / std::max(DCOLS, 1u)) - 1 : DROWS;

	DROWS = DROWS < DROWS_MIN ? DROWS_MIN : std::min(DROWS, std::max(DBROWS, DROWS_MIN));
	DCOLS = DCOLS < DCOLS_MIN ? DCOLS_MIN : std::min(DCOLS, std::max(DBCOLS, DCOLS_MIN));
	if (DBCOLS > DCOLS) {
		dc_scroll_x = std::min(dc_scroll_x, DBCOLS - DCOLS);
	} else {
		dc_scroll_x = 0;
	}
	if (dc_buffer.size() < rows) {
		dc_scroll_y = 0;
	} else {
		dc_scroll_y = std::min(dc_scroll_y, static_cast<uint>(dc_buffer.size()) - rows);
	}

	for (uint k = 0; k < rows && dc_scroll_y + k < dc_buffer.size(); ++k) {
		const TQX_string& line = dc_buffer[dc_scroll_y + k];
		// A line that ends left of the view is skipped, since the offset below would point past
		// its text.
		if (dc_scroll_x < line.size()) {
			gr_string(0.0f, static_cast<float>((k + 1) * row_height), line.c_str() + dc_scroll_x, GR_RESIZE_NONE);
		}
	}

	if (show_prompt) {
		TQX_string broken;
		size_t on_row = 0;
		for (const char c : input) {
			// Breaks the input after DCOLS - 1 characters, so 80 columns give rows of 79.
			if (on_row + 1 >= DCOLS) {
				broken += '\n';
				on_row = 0;
			}
			broken += c;
			++on_row;
		}
		const int y = static_cast<int>((rows + 2) * static_cast<uint>(row_height));
		gr_string(0.0f, static_cast<float>(y), broken.c_str(), GR_RESIZE_NONE);
		// dc_draw_cursor adds the height of the text to the y it gets, so it is given the row
		// above.
		dc_draw_cursor(broken, 0, static_cast<int>((rows + 1) * static_cast<uint>(row_height)));
	}
}

// Redraws the whole screen: clear, title, output and prompt, then the flip that shows them.
void dc_draw(bool show_prompt)
{
	gr_clear();
	int tw = 0;
	gr_get_string_size(&tw, nullptr, dc_title.c_str());
	gr_string(static_cast<float>((center_w() - tw) / 2), 3.0f, dc_title.c_str(), GR_RESIZE_NONE);
	dc_draw_window(show_prompt);
	gr_flip(true);
}

// Holds a long listing until a key is pressed and returns true when ESC asks to stop it. The page
// keys scroll and keep waiting, and the left and right arrows are ignored.
bool dc_pause_output()
{
	dc_printf("More to follow. Press any key to continue. ESC halts output...");
	for (;;) {
		os_poll();
		dc_draw(false);
		const int k = key_inkey();
		if (k == 0 || k == KEY_LEFT || k == KEY_RIGHT) {
			continue;
		}
		if (k == KEY_PAGEUP) {
			if (dc_scroll_y > 1) {
				--dc_scroll_y;
			}
		} else if (k == KEY_PAGEDOWN) {
			// A loose limit is enough, because dc_draw_window clamps the offset on the next draw.
			if (dc_scroll_y < DBROWS) {
				++dc_scroll_y;
			}
		} else if (k == KEY_ESC) {
			return true;
		} else {
			// Ends the prompt's line, which also moves lastline on so that help does not pause
			// again at the same count.
			dc_printf("\n");
			return false;
		}
	}
}

// Runs the console as its own loop and returns on ESC or Shift+Enter. Text arrives through the
// listener, while the switch handles only editing, history and paging keys. A given func is called
// once per pass, before the redraw.
void debug_console(void (*func)())
{
	// Empties the key queue so that keys pressed before opening do not act on the console.
	while (key_inkey() != 0) {
		os_poll();
	}
	dc_init();

	const auto listener =
	    os::events::addEventListener(os::events::EVENT_TEXT_INPUT, 10000, handle_textInputEvent);
	SDL_StartTextInput();

	dc_draw(true);
	bool done = false;
	while (!done) {
		os_poll();
		const int k = key_inkey();
		switch (k) {
		case KEY_ESC:
		case KEY_SHIFTED | KEY_ENTER:
			done = true;
			break;
		case KEY_BACKSP:
			if (!dc_command_buf.empty()) {
				dc_command_buf.pop_back();
			}
			break;
		case KEY_ENTER:
			run_entered_line();
			break;
		case KEY_F3:
		case KEY_UP:
			// Stops at the oldest entry; stepping on to end() would make the read below invalid.
			if (std::next(last_oldcommand) != dc_history.end()) {
				++last_oldcommand;
			}
			dc_command_buf = *last_oldcommand;
			break;
		case KEY_DOWN:
			if (last_oldcommand != dc_history.begin()) {
				--last_oldcommand;
			}
			dc_command_buf = *last_oldcommand;
			break;
		case KEY_PAGEUP:
			if (dc_scroll_y > 1) {
				--dc_scroll_y;
			}
			break;
		case KEY_PAGEDOWN:
			if (dc_scroll_y < DBROWS - DROWS) {
				++dc_scroll_y;
			} else {
				dc_scroll_y = DBROWS - DROWS;
			}
			break;
		default:
			break;
		}
		if (func != nullptr) {
			func();
		}
		dc_draw(true);
	}

	SDL_StopTextInput();
	os::events::removeEventListener(listener);
	// Leftover keys are dropped here so they do not reach the caller.
	while (key_inkey() != 0) {
		os_poll();
	}
}

void dc_boolean_command(const char* command_name, const char* value_name, bool* value)
{
	const bool before = *value;
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: %s [bool]\nSets %s to true or false.  If nothing passed, then toggles it.\n", command_name,
		          value_name);
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("%s = %s\n", value_name, before ? "TRUE" : "FALSE");
		return;
	}
	bool given = false;
	// An unreadable word throws here, before the value is written, so a bad argument leaves it
	// unchanged.
	if (dc_maybe_stuff_boolean(&given)) {
		*value = given;
	} else {
		*value = !before;
	}
	dc_printf("%s set to %s\n", value_name, *value ? "TRUE" : "FALSE");
}

// Works on a bool copy and writes back 0 or 1, so an int of 5 that stays true becomes 1. If
// parsing throws, the int is not touched.
void dc_boolean_command(const char* command_name, const char* value_name, int* value)
{
	bool b = *value != 0;
	dc_boolean_command(command_name, value_name, &b);
	*value = b ? 1 : 0;
}

// With a word, prints that command's help text; without one, lists the whole table and pauses each
// time lastline reaches a multiple of DROWS.
DCF(help, "Displays the help list.")
{
	TQX_string word;
	if (dc_maybe_stuff_string_white(word)) {
		if (word == "help" || word == "man") {
			dc_printf("UCTA Command: Sorry pilot. You're on your own.\n");
			return;
		}
		const debug_command* cmd = find_command(word);
		if (cmd == nullptr) {
			dc_printf("Command not found: '%s'\n", word.c_str());
		} else {
			dc_printf("%s\n", cmd->help);
		}
		return;
	}

	dc_printf("Vantor Open Debug Console\n");
	dc_printf(" These commands are defined internally.\n");
	dc_printf(" Typing 'help function_name' will give the short help on the function.\n");
	dc_printf(" Some functions may have detailed help, try passing \"help\" or \"--help\" to them.");
	dc_printf(" F3 selects last command line. Up and Down arrow keys scroll through the command history\n");
	dc_printf("\n");
	dc_printf(" Available commands:\n");
	for (int i = 0; i < dc_commands_size; ++i) {
		// Zero is a multiple of everything, so it is ruled out first; the test on DROWS guards the
		// division.
		if (lastline != 0 && DROWS != 0 && lastline % DROWS == 0) {
			if (dc_pause_output()) {
				break;
			}
		}
		dc_printf(" %s - %s\n", dc_commands[i]->name, dc_commands[i]->help);
	}
}

// Runs the named command with parser tracing on. The cursor already stands past the name, so the
// command reads its arguments as if it had been typed alone, and its parse errors pass through to
// dc_do_command.
DCF(debug, "Runs a command in debug mode.")
{
	// Clears the flag on every way out, including an exception thrown by the command.
	struct debug_off {
		~debug_off() { Dc_debug_on = false; }
	} guard;
	Dc_debug_on = true;

	TQX_string name;
	dc_stuff_string_white(name);
	debug_command* cmd = find_command(name);
	if (cmd == nullptr) {
		dc_printf("<debug> Command not found: '%s'\n", name.c_str());
		return;
	}
	dc_printf("<debug> Executing command: '%s'\n", name.c_str());
	cmd->func();
}
