#pragma once

#include <string>
#include <vector>

#include <stdexcept>
#include <string>

struct lua_State;
struct SDL_Window;

namespace os {
namespace dialogs {

class DialogException : public std::runtime_error {
  public:
	explicit DialogException(const std::string& msg) : std::runtime_error(msg) {}
	~DialogException() override = default;
};

class AssertException : public DialogException {
  public:
	explicit AssertException(const std::string& msg) : DialogException(msg) {}
};

class ErrorException : public DialogException {
  public:
	explicit ErrorException(const std::string& msg) : DialogException(msg) {}
};

class WarningException : public DialogException {
  public:
	explicit WarningException(const std::string& msg) : DialogException(msg) {}
};

class LuaErrorException : public DialogException {
  public:
	explicit LuaErrorException(const std::string& msg) : DialogException(msg) {}
};

enum MessageType {
	MESSAGEBOX_ERROR = 0,
	MESSAGEBOX_WARNING = 1,
	MESSAGEBOX_INFORMATION = 2,
};

// Tests only: while a recorder is set, each warning's text is appended to it and the warning
// returns, so the code after it runs as it does for a player. Errors still throw under tests.
void set_warning_recorder(std::vector<std::string>* recorder);
// Tests only: the same for script error reports, which under tests otherwise only reach the log.
void set_lua_error_recorder(std::vector<std::string>* recorder);

// The most lines of report text a message box shows.
constexpr int Messagebox_lines = 30;

void AssertMessage(const char* text, const char* filename, int linenum, const char* format, ...);

[[gnu::format(printf, 3, 4)]] void Error(const char* filename, int line, const char* format, ...);
void Error(const char* text);

[[gnu::format(printf, 3, 4)]] void Warning(const char* filename, int line, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void ReleaseWarning(const char* filename, int line, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void WarningEx(const char* filename, int line, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void Information(const char* filename, int line, const char* format, ...);

void LuaError(lua_State* L, const char* format = nullptr, ...);

void Message(MessageType type, const char* message, const char* title = nullptr);

// The title a box of that kind shows: the given one, else "Error", "Warning" or "Information".
const char* messageTitle(MessageType type, const char* title);

SDL_Window* getDialogParent();

// Truncates report text to Messagebox_lines lines for a box, appending "[...]" when cut.
std::string truncateLines(const std::string& text, int max_lines = Messagebox_lines);

} // namespace dialogs
} // namespace os

extern int Global_warning_count;
