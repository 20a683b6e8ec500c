/*
 * POSIX-backed versions of desktop runtime calls, thin and stateless. Failures surface
 * differently: _getcwd raises Error, _chdir warns and returns the status, filelength and _mkdir
 * only return -1.
 */
#include "windows_stub/stubs.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "globalincs/pstypes.h"

int filelength(int fd)
{
	struct stat st = {};
	if (fstat(fd, &st) != 0) {
		return -1;
	}
	return static_cast<int>(st.st_size);
}

int _getcwd(char* buffer, unsigned int length)
{
	if (getcwd(buffer, length) == nullptr) {
		Error(LOCATION, "buffer overflow in getcwd (buf size = %u)", length);
	}
	return 1;
}

int _chdir(const char* path)
{
	const int status = chdir(path);
	if (status != 0) {
		Warning(LOCATION, "Cannot chdir to %s: %s", path, strerror(errno));
	}
	return status;
}

int _mkdir(const char* path)
{
	// The process umask still removes bits from 0777.
	return mkdir(path, 0777);
}

void _splitpath(const char* path, char* /*drive*/, char* dir, char* fname, char* ext)
{
	Assert((dir == NULL) && (ext == NULL));
	if (path == nullptr || fname == nullptr) {
		return;
	}
	const char* slash = strrchr(path, '/');
	const char* name = slash != nullptr ? slash + 1 : path;
	const char* dot = strrchr(name, '.');
	// The dot is sought only after the last slash, so "a.b/ship.pof" gives len 4 and "a.b/ship"
	// keeps its whole name.
	size_t len = dot != nullptr ? static_cast<size_t>(dot - name) : strlen(name);
	// Callers need at most 255 bytes, terminator included.
	if (len > 254) {
		len = 254;
	}
	memcpy(fname, name, len);
	fname[len] = '\0';
}

int MulDiv(int number, int numerator, int denominator)
{
	if (denominator == 0) {
		return 0;
	}
	const long long product = static_cast<long long>(number) * numerator;
	return static_cast<int>(product / denominator);
}
