#pragma once

// Stand-ins for the desktop runtime calls the engine uses everywhere.

// Size of the open file, or -1 when its status cannot be read.
int filelength(int fd);
// Fills buffer with the current folder; a folder that does not fit is fatal. Returns 1.
int _getcwd(char* buffer, unsigned int length);
// 0 on success; a failure is warned about and its status returned.
int _chdir(const char* path);
int _mkdir(const char* path);
// Only the file name is supported: dir and ext must be null, drive is ignored. fname receives the
// name after the last "/" without its extension, at most 254 characters.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// number * numerator / denominator in 64 bits, truncated toward zero; 0 for a zero denominator.
int MulDiv(int number, int numerator, int denominator);
