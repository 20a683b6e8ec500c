/*
 * Copies, appends and formats text in fixed-size buffers, with one shared failure path for the
 * copies and appends. Each public overload forwards to copy, counted_copy or append, and its
 * redact_source_t twin differs only in passing false for show. Those three count down the bytes
 * left as they write, and on a null argument or an overflow return through fail, which reports and
 * yields a nonzero code. sprintf_safe_n and strlwr stand apart and report nothing.
 */
#include "globalincs/safe_strings.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "osapi/dialogs.h"

namespace {

constexpr int ERR_INVAL = 22;
constexpr int ERR_RANGE = 34;

// The destination is emptied before the (possibly returning) report. A zero-size destination has
// no byte of its own to empty, so it is left untouched.
int fail(const char* file, int line, char* dest, const char* code, size_t size, const char* source, bool show_source)
{
	if (dest != nullptr && size > 0) {
		dest[0] = '\0';
	}
	if (source == nullptr) {
		os::dialogs::Error(file, line, "%s: String error. Please Report.\nTrying to put into %zu byte buffer:\n%s",
		                   code, size, "<null>");
	} else if (show_source) {
		os::dialogs::Error(file, line, "%s: String error. Please Report.\nTrying to put into %zu byte buffer:\n%s",
		                   code, size, source);
	} else {
		os::dialogs::Error(file, line,
		                   "%s: String error. Please Report.\nTrying to put into %zu byte buffer:\n(%zu characters not "
		                   "shown)",
		                   code, size, std::strlen(source));
	}
	return code[1] == 'I' ? ERR_INVAL : ERR_RANGE;
}

int copy(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource, bool show)
{
	// Null is tested before size, so a null source with a zero size gives EINVAL.
	if (strDest == nullptr || strSource == nullptr) {
		return fail(file, line, strDest, "EINVAL", sizeInBytes, strSource, show);
	}
	if (sizeInBytes == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, strSource, show);
	}

	// Kept for the report, because the loop moves strSource past the start of the text.
	const char* source_start = strSource;
	char* p = strDest;
	size_t available = sizeInBytes;
	// Each character except the terminator costs one from available, so 0 means the buffer filled
	// first. With 4 bytes, "abc" ends at 1 and succeeds; "abcd" ends at 0 and fails.
	while ((*p++ = *strSource++) != '\0' && --available > 0) {
	}

	if (available == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, source_start, show);
	}
	return 0;
}

int counted_copy(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource,
                 size_t inputSizeInBytes, bool show)
{
	if (strDest == nullptr || strSource == nullptr) {
		return fail(file, line, strDest, "EINVAL", sizeInBytes, strSource, show);
	}
	if (sizeInBytes == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, strSource, show);
	}
	// Without this exit the loop would decrement a count of 0 and wrap it to the largest size_t.
	if (inputSizeInBytes == 0) {
		strDest[0] = '\0';
		return 0;
	}

	const char* source_start = strSource;
	char* p = strDest;
	size_t available = sizeInBytes;
	size_t count = inputSizeInBytes;
	// count drops before available, so when count runs out the last character is not yet charged
	// to the buffer. Three characters of "abcdef" into 4 bytes leave available at 2, enough for
	// 'c' and the terminator; into 3 bytes they leave 1, which is rejected below.
	while ((*p++ = *strSource++) != '\0' && --count > 0 && --available > 0) {
	}

	if (count == 0) {
		// Count ran out: the terminator still needs a byte of its own.
		if (available <= 1) {
			return fail(file, line, strDest, "ERANGE", sizeInBytes, source_start, show);
		}
		*p = '\0';
		return 0;
	}
	if (available == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, source_start, show);
	}
	return 0;
}

int append(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource, bool show)
{
	if (strDest == nullptr || strSource == nullptr) {
		return fail(file, line, strDest, "EINVAL", sizeInBytes, strSource, show);
	}
	if (sizeInBytes == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, strSource, show);
	}

	// Finds the present terminator, whose byte the first appended character reuses. "ab" in 5
	// bytes leaves 3 available: room for "cd" and a terminator, but not for "cde".
	char* p = strDest;
	size_t available = sizeInBytes;
	while (available > 0 && *p != '\0') {
		++p;
		--available;
	}
	// No terminator was found within the buffer, so there is no end to append at.
	if (available == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, strSource, show);
	}

	const char* source_start = strSource;
	while ((*p++ = *strSource++) != '\0' && --available > 0) {
	}
	// fail empties the whole destination, so an overflow loses the text that was already there
	// too.
	if (available == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, source_start, show);
	}
	return 0;
}

} // namespace

int tqx_strcpy_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource)
{
	return copy(file, line, strDest, sizeInBytes, strSource, true);
}

int tqx_strncpy_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource,
                  size_t inputSizeInBytes)
{
	return counted_copy(file, line, strDest, sizeInBytes, strSource, inputSizeInBytes, true);
}

int tqx_strcat_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource)
{
	return append(file, line, strDest, sizeInBytes, strSource, true);
}

int tqx_strcpy_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource,
                 redact_source_t)
{
	return copy(file, line, strDest, sizeInBytes, strSource, false);
}

int tqx_strncpy_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource,
                  size_t inputSizeInBytes, redact_source_t)
{
	return counted_copy(file, line, strDest, sizeInBytes, strSource, inputSizeInBytes, false);
}

int tqx_strcat_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource,
                 redact_source_t)
{
	return append(file, line, strDest, sizeInBytes, strSource, false);
}

// Text of 10 characters in 8 bytes stores 7 and returns 10, so a result of size or more signals a
// cut. A negative vsnprintf result is passed on. size must be at least 1, as an array length from
// sprintf_safe is.
int sprintf_safe_n(char* dest, size_t size, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const int ret = std::vsnprintf(dest, size, format, args);
	va_end(args);
	if (ret >= 0 && static_cast<size_t>(ret) >= size) {
		dest[size - 1] = '\0';
	}
	return ret;
}

void strlwr(char* s)
{
	if (s == nullptr) {
		return;
	}
	// The cast keeps bytes from 128 up from reaching std::tolower as negative values, for which it
	// is undefined.
	for (; *s != '\0'; ++s) {
		*s = static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
	}
}
