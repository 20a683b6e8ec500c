#include "globalincs/safe_strings.h"

#include <cctype>

#include "osapi/dialogs.h"

namespace {

constexpr int ERR_INVAL = 22;
constexpr int ERR_RANGE = 34;

// Shared by the failure paths: the destination is emptied before the (possibly returning) report.
int fail(const char* file, int line, char* dest, const char* code, size_t size, const char* source)
{
	if (dest != nullptr && size > 0) {
		dest[0] = '\0';
	}
	os::dialogs::Error(file, line, "%s: String error. Please Report.\nTrying to put into %zu byte buffer:\n%s", code,
	                   size, source ? source : "<null>");
	return code[1] == 'I' ? ERR_INVAL : ERR_RANGE;
}

} // namespace

int tqx_strcpy_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource)
{
	if (strDest == nullptr || strSource == nullptr) {
		return fail(file, line, strDest, "EINVAL", sizeInBytes, strSource);
	}
	if (sizeInBytes == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, strSource);
	}

	const char* source_start = strSource;
	char* p = strDest;
	size_t available = sizeInBytes;
	while ((*p++ = *strSource++) != '\0' && --available > 0) {
	}

	if (available == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, source_start);
	}
	return 0;
}

int tqx_strncpy_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource,
                  size_t inputSizeInBytes)
{
	if (strDest == nullptr || strSource == nullptr) {
		return fail(file, line, strDest, "EINVAL", sizeInBytes, strSource);
	}
	if (sizeInBytes == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, strSource);
	}
	if (inputSizeInBytes == 0) {
		strDest[0] = '\0';
		return 0;
	}

	const char* source_start = strSource;
	char* p = strDest;
	size_t available = sizeInBytes;
	size_t count = inputSizeInBytes;
	while ((*p++ = *strSource++) != '\0' && --count > 0 && --available > 0) {
	}

	if (count == 0) {
		// Count ran out: the terminator still needs a byte of its own.
		if (available <= 1) {
			return fail(file, line, strDest, "ERANGE", sizeInBytes, source_start);
		}
		*p = '\0';
		return 0;
	}
	if (available == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, source_start);
	}
	return 0;
}

int tqx_strcat_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource)
{
	if (strDest == nullptr || strSource == nullptr) {
		return fail(file, line, strDest, "EINVAL", sizeInBytes, strSource);
	}
	if (sizeInBytes == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, strSource);
	}

	char* p = strDest;
	size_t available = sizeInBytes;
	while (available > 0 && *p != '\0') {
		++p;
		--available;
	}
	if (available == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, strSource);
	}

	const char* source_start = strSource;
	while ((*p++ = *strSource++) != '\0' && --available > 0) {
	}
	if (available == 0) {
		return fail(file, line, strDest, "ERANGE", sizeInBytes, source_start);
	}
	return 0;
}

void strlwr(char* s)
{
	if (s == nullptr) {
		return;
	}
	for (; *s != '\0'; ++s) {
		*s = static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
	}
}
