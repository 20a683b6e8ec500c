// Provisional: replaced by the full failure-report module.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "globalincs/pstypes.h"

int Global_warning_count = 0;

namespace {
std::string vformat(const char* format, va_list args)
{
	if (format == nullptr) {
		return {};
	}
	va_list copy;
	va_copy(copy, args);
	int len = std::vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	std::string out(len > 0 ? static_cast<size_t>(len) : 0, '\0');
	if (len > 0) {
		std::vsnprintf(out.data(), out.size() + 1, format, args);
	}
	return out;
}
} // namespace

namespace os {
namespace dialogs {

void AssertMessage(const char* text, const char* filename, int linenum, const char* format, ...)
{
	std::string msg = std::string("Assert: \"") + text + "\"\nFile: " + filename + "\nLine: " + std::to_string(linenum) + "\n";
	if (format) {
		va_list args;
		va_start(args, format);
		msg += vformat(format, args) + "\n";
		va_end(args);
	}
	if (running_unittests) {
		throw AssertException(msg);
	}
	std::fputs(msg.c_str(), stderr);
	std::abort();
}

void Error(const char* text)
{
	std::fprintf(stderr, "\n%s\n", text);
	if (running_unittests) {
		throw ErrorException(text);
	}
	std::abort();
}

void Error(const char* filename, int line, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	std::string msg = vformat(format, args);
	va_end(args);
	Error((std::string("Error: ") + msg + "\nFile: " + filename + "\nLine: " + std::to_string(line) + "\n").c_str());
}

void Warning(const char* filename, int line, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	std::string msg = vformat(format, args);
	va_end(args);
	++Global_warning_count;
	std::fprintf(stderr, "WARNING: \"%s\" at %s:%d\n", msg.c_str(), filename, line);
	if (running_unittests) {
		throw WarningException(msg);
	}
}

void ReleaseWarning(const char* filename, int line, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	std::string msg = vformat(format, args);
	va_end(args);
	Warning(filename, line, "%s", msg.c_str());
}

void WarningEx(const char*, int, const char*, ...) {}

void Information(const char*, int, const char*, ...) {}

void LuaError(lua_State*, const char*, ...)
{
	if (running_unittests) {
		throw LuaErrorException("Lua error");
	}
}

void Message(MessageType, const char* message, const char*)
{
	if (running_unittests) {
		throw WarningException(message);
	}
}

SDL_Window* getDialogParent()
{
	return nullptr;
}

std::string truncateLines(const std::string& text, int)
{
	return text;
}

} // namespace dialogs
} // namespace os
