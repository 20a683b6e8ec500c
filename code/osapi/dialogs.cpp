/*
 * Reports asserts, errors, warnings, notices and script errors to the log and, with a player
 * present, in a message box. Apart from the plain Message box, a report is formatted and logged
 * first, so it is recorded even if the next step throws, aborts or returns early. What follows
 * depends on running_unittests, Cmdline_noninteractive and, for warnings and script errors, a
 * recorder set by tests; the box comes last. Asserts end in the single-text Error, and the three
 * warning functions end in report_warning.
 */
#include "osapi/dialogs.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <lua.hpp>

#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "osapi/osapi.h"
#include "osapi/stacktrace.h"
#include "scripting/ade.h"
#include "utils/string_utils.h"

// Includes recorded warnings as well as shown ones; a WarningEx call dropped for lack of
// Cmdline_extra_warn isn't counted.
int Global_warning_count = 0;

namespace {

const char* const Separator = "------------------------------------------------------------------\n";
const char* const Clipboard_note = "\n[ This info is in the clipboard so you can paste it somewhere now ]\n";
const char* const Assert_hint = "\n\nUse Debug to break into Debugger, Exit will close the application.\n";
const char* const Warning_hint = "\n\nUse Debug to break into Debugger\n";

std::string vformat(const char* format, va_list args)
{
	if (format == nullptr) {
		return {};
	}
	// Measuring uses up a va_list, so the first pass works on a copy and args is left for the
	// second.
	va_list copy;
	va_copy(copy, args);
	const int len = std::vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	// Covers both an empty result and a formatting error, which is negative.
	if (len <= 0) {
		return {};
	}
	std::string out(static_cast<size_t>(len), '\0');
	// The size passed includes the terminator, which lands on the string's own: "%d-%s" with 7 and
	// "ab" measures 4 and passes 5.
	std::vsnprintf(out.data(), out.size() + 1, format, args);
	return out;
}

void log_and_stderr(const std::string& text)
{
	outwnd_print("General", text.c_str());
	std::fputs(text.c_str(), stderr);
	// An abort may follow, and it need not flush streams.
	std::fflush(stderr);
}

void set_clipboard(const std::string& text)
{
	// The clipboard lives in the video subsystem; without one the copy is skipped.
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
		SDL_SetClipboardText(text.c_str());
	}
}

enum class Answer { Exit, Continue, Debug };

// Shows a box with Exit and Debug (fatal kinds) or Exit, Continue and Debug.
Answer show_box(const char* title, const std::string& text, bool with_continue, Answer fallback)
{
	SDL_MessageBoxButtonData buttons[3];
	int count = 0;
	if (with_continue) {
		// Ids are local to each set: 1 means Continue here but Exit in the two-button set below,
		// so the decoding at the end has to branch on with_continue too.
		buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 2, "Exit"};
		buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "Continue"};
		buttons[count++] = {0, 0, "Debug"};
	} else {
		buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Exit"};
		buttons[count++] = {0, 0, "Debug"};
	}

	SDL_MessageBoxData data{};
	data.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
	if (with_continue && std::string(title) == "Warning!") {
		data.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
	}
	data.window = os::dialogs::getDialogParent();
	data.title = title;
	data.message = text.c_str();
	data.numbuttons = count;
	data.buttons = buttons;

	// Stays negative when the box is closed without a button; that, like a failure to show the
	// box, gives the caller's fallback.
	int result = -1;
	if (SDL_ShowMessageBox(&data, &result) != 0 || result < 0) {
		return fallback;
	}
	if (with_continue) {
		return result == 2 ? Answer::Exit : result == 1 ? Answer::Continue : Answer::Debug;
	}
	return result == 1 ? Answer::Exit : Answer::Debug;
}

// Exit ends the process; Debug breaks into the debugger and then, like Continue, returns.
void show_continuable_box(const char* title, const std::string& text)
{
	gr_activate(false);
	// The fallback is Continue, so a machine that can't show the box carries on.
	const Answer answer = show_box(title, text, true, Answer::Continue);
	if (answer == Answer::Exit) {
		std::abort();
	}
	if (answer == Answer::Debug) {
		Int3();
	}
	gr_activate(true);
}

std::string lua_value_text(lua_State* L, int index)
{
	// Null for values that are neither string nor number, such as a table or nil. A number is
	// converted in place on the Lua stack.
	const char* text = lua_tostring(L, index);
	return text != nullptr ? text : "<UNABLE TO CONVERT TO STRING>";
}

// Both recorders are borrowed, so a test must set them back to null before its vectors go away.
std::vector<std::string>* Warning_recorder = nullptr;
std::vector<std::string>* Lua_error_recorder = nullptr;

void report_warning(const char* filename, int line, const std::string& msg)
{
	++Global_warning_count;
	const char* file = util::get_file_part(filename);

	log_and_stderr("WARNING: \"" + msg + "\" at " + file + ":" + std::to_string(line) + "\n");

	// Asked before running_unittests, so that a test with a recorder runs on past the warning,
	// where one without gets an exception.
	if (Warning_recorder != nullptr) {
		Warning_recorder->push_back(msg);
		return;
	}
	if (running_unittests) {
		throw os::dialogs::WarningException(msg);
	}
	if (Cmdline_noninteractive) {
		return;
	}

	std::string text = "Warning: " + msg + "\nFile: " + file + "\nLine: " + std::to_string(line) + "\n";
	// Copied before truncation, so the clipboard is given the full text while the box is limited
	// to Messagebox_lines lines of it.
	set_clipboard(text);
	text += "\n";
	text = os::dialogs::truncateLines(text) + Clipboard_note + Warning_hint;

	show_continuable_box("Warning!", text);
}

} // namespace

namespace os {
namespace dialogs {

std::string truncateLines(const std::string& text, int max_lines)
{
	std::string out;
	int lines = 0;
	size_t pos = 0;
	// With max_lines 2, "a\nb\nc" becomes "a\nb\n[...]". Below the limit a last line without a
	// newline gains one, so "x" becomes "x\n"; empty text stays empty.
	while (pos < text.size()) {
		size_t end = text.find('\n', pos);
		if (end == std::string::npos) {
			end = text.size();
		}
		out.append(text, pos, end - pos);
		out += '\n';
		pos = end + 1;
		if (++lines == max_lines) {
			out += "[...]";
			break;
		}
	}
	return out;
}

SDL_Window* getDialogParent()
{
	return gr_is_viewport_window() ? os::getSDLMainWindow() : nullptr;
}

void AssertMessage(const char* text, const char* filename, int linenum, const char* format, ...)
{
	const char* file = util::get_file_part(filename);
	std::string report = std::string("Assert: \"") + text + "\"\n" + "File: " + file + "\n" + "Line: " +
	                     std::to_string(linenum) + "\n";

	// A null format means an assert without a message, and the variable arguments are then not
	// touched.
	if (format != nullptr) {
		va_list args;
		va_start(args, format);
		const std::string msg = vformat(format, args);
		va_end(args);
		report += msg + "\n";
		outwnd_printf2("ASSERTION: \"%s\" at %s:%d\n %s\n", text, file, linenum, msg.c_str());
	} else {
		outwnd_printf2("ASSERTION: \"%s\" at %s:%d\n", text, file, linenum);
	}

	// Thrown before the stack trace is added, so the exception carries just the expression, file,
	// line and message.
	if (running_unittests) {
		throw AssertException(report);
	}

	report += "\n" + dump_stacktrace();
	set_clipboard(report);

	Error((truncateLines(report) + Clipboard_note + Assert_hint).c_str());
}

void Error(const char* filename, int line, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const std::string msg = vformat(format, args);
	va_end(args);

	const std::string text = "Error: " + msg + "\n" + "File: " + util::get_file_part(filename) + "\n" + "Line: " +
	                         std::to_string(line) + "\n";
	// The one-argument overload takes finished text, so percent signs in it are not read as
	// conversions again.
	Error(text.c_str());
}

void Error(const char* text)
{
	// Logged ahead of the ways out below, so the text outlives an exception or an abort.
	log_and_stderr(std::string("\n") + text + "\n");

	if (running_unittests) {
		throw ErrorException(text);
	}
	if (Cmdline_noninteractive) {
		std::abort();
	}

	set_clipboard(std::string(text) + "\n" + dump_stacktrace());

	gr_activate(false);
	// Exit is also the fallback: if the box can't be shown, the process ends. Just the Debug
	// answer gets past this point.
	if (show_box("Error!", text, false, Answer::Exit) == Answer::Exit) {
		std::abort();
	}
	Int3();
	gr_activate(true);
}

void Warning(const char* filename, int line, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const std::string msg = vformat(format, args);
	va_end(args);
	report_warning(filename, line, msg);
}

void ReleaseWarning(const char* filename, int line, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const std::string msg = vformat(format, args);
	va_end(args);
	report_warning(filename, line, msg);
}

void WarningEx(const char* filename, int line, const char* format, ...)
{
	// Tested before formatting, so a disabled extra warning costs only this check.
	if (!Cmdline_extra_warn) {
		return;
	}
	va_list args;
	va_start(args, format);
	const std::string msg = vformat(format, args);
	va_end(args);
	// Goes through "%s" because msg is already formatted; used as the format itself, a "%" in it
	// would be read as a conversion.
	Warning(filename, line, "%s", msg.c_str());
}

void Information(const char* filename, int line, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const std::string msg = vformat(format, args);
	va_end(args);
	const char* file = util::get_file_part(filename);

	outwnd_printf2("INFO: \"%s\" at %s:%d\n", msg.c_str(), file, line);
	// Unlike a warning, a notice doesn't throw under tests, and it is neither recorded nor
	// counted.
	if (Cmdline_noninteractive || running_unittests) {
		return;
	}

	std::string text = "Information: " + msg + "\n" + "File: " + file + "\n" + "Line: " + std::to_string(line) + "\n";
	set_clipboard(text);
	text += "\n";
	text = truncateLines(text) + Clipboard_note;

	gr_activate(false);
	SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Information", text.c_str(), getDialogParent());
	gr_activate(true);
}

void LuaError(lua_State* L, const char* format, ...)
{
	std::string report;
	if (format != nullptr) {
		va_list args;
		va_start(args, format);
		report = vformat(format, args);
		va_end(args);
	} else {
		// The error value must be read before lua_settop empties the stack. The stack dump further
		// down then describes the emptied stack.
		report = "LUA ERROR: " + lua_value_text(L, -1);
		lua_settop(L, 0);
	}

	report += "\n";
	report += "\n";
	report += Separator;

	// A Lua state can be opened without the debug library, so the table is looked for before a
	// traceback is tried.
	lua_getglobal(L, "debug");
	const bool has_debug = lua_istable(L, -1);
	lua_pop(L, 1);
	if (has_debug) {
		report += "\n";
		lua_getglobal(L, "debug");
		lua_getfield(L, -1, "traceback");
		// Takes the table out from below the function, so that no extra value is left on the stack
		// after the call.
		lua_remove(L, -2);
		if (lua_pcall(L, 0, 1, 0) != 0) {
			report += "Error while retrieving stack: " + lua_value_text(L, -1);
		} else {
			report += lua_value_text(L, -1);
		}
		// lua_pcall leaves exactly one value, the trace or the error, so one pop balances both
		// branches.
		lua_pop(L, 1);
	}

	report += "\n";
	report += Separator;
	char stackdump[1024] = "";
	scripting::ade_stackdump(L, stackdump, sizeof(stackdump));
	report += stackdump;
	report += "\n";
	report += Separator;

	outwnd_printf("scripting", "Lua Error: %s\n", report.c_str());

	if (Lua_error_recorder != nullptr) {
		Lua_error_recorder->push_back(report);
		return;
	}
	// Tests that run scripts read the reports through the recorder; without one a test sees the
	// report as an exception.
	if (running_unittests) {
		throw LuaErrorException(report);
	}
	// Developer mode stops at the log entry: no box and no exception.
	if (Cmdline_lua_devmode) {
		return;
	}
	// Throws where a warning would return and Error would abort, leaving the decision to whoever
	// catches it.
	if (Cmdline_noninteractive) {
		throw LuaErrorException(report);
	}

	set_clipboard(report);
	const std::string text = truncateLines(report) + "\n" + Clipboard_note;

	show_continuable_box("Error!", text);
}

const char* messageTitle(MessageType type, const char* title)
{
	// An empty title still counts as given and is used unchanged; only null picks a default.
	if (title != nullptr) {
		return title;
	}
	switch (type) {
	case MESSAGEBOX_ERROR:
		return "Error";
	case MESSAGEBOX_WARNING:
		return "Warning";
	default:
		return "Information";
	}
}

void set_warning_recorder(std::vector<std::string>* recorder)
{
	Warning_recorder = recorder;
}

void set_lua_error_recorder(std::vector<std::string>* recorder)
{
	Lua_error_recorder = recorder;
}

void Message(MessageType type, const char* message, const char* title)
{
	// Applies whatever the type, so a test sees even a MESSAGEBOX_ERROR as a WarningException.
	if (running_unittests) {
		throw WarningException(message);
	}

	Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
	if (type == MESSAGEBOX_ERROR) {
		flags = SDL_MESSAGEBOX_ERROR;
	} else if (type == MESSAGEBOX_WARNING) {
		flags = SDL_MESSAGEBOX_WARNING;
	}
	// Without a player to answer, or without a display to show the box, the message must still
	// reach someone: it goes to the log and standard error instead.
	if (Cmdline_noninteractive ||
	    SDL_ShowSimpleMessageBox(flags, messageTitle(type, title), message, getDialogParent()) != 0) {
		log_and_stderr(std::string(message) + "\n");
	}
}

} // namespace dialogs
} // namespace os
