#pragma once

// Bounded copies into fixed character arrays. An overflow is a fatal error naming the caller's
// source position; the destination is left empty. Only sprintf_safe cuts silently.

#include <cstddef>
#include <cstdio>
#include <strings.h>

// Passed last by call sites whose source may be a secret (a password, a login): a failure report
// then gives the source's length instead of its text.
struct redact_source_t {
	redact_source_t() = default;
};
inline constexpr redact_source_t redact_source{};

int tqx_strcpy_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource);
int tqx_strncpy_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource,
                  size_t inputSizeInBytes);
int tqx_strcat_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource);

int tqx_strcpy_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource,
                 redact_source_t);
int tqx_strncpy_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource,
                  size_t inputSizeInBytes, redact_source_t);
int tqx_strcat_s(const char* file, int line, char* strDest, size_t sizeInBytes, const char* strSource,
                 redact_source_t);

template <size_t N>
inline int tqx_strcpy_s(const char* file, int line, char (&strDest)[N], const char* strSource)
{
	return tqx_strcpy_s(file, line, strDest, N, strSource);
}

template <size_t N>
inline int tqx_strncpy_s(const char* file, int line, char (&strDest)[N], const char* strSource, size_t count)
{
	return tqx_strncpy_s(file, line, strDest, N, strSource, count);
}

template <size_t N>
inline int tqx_strcat_s(const char* file, int line, char (&strDest)[N], const char* strSource)
{
	return tqx_strcat_s(file, line, strDest, N, strSource);
}

template <size_t N>
inline int tqx_strcpy_s(const char* file, int line, char (&strDest)[N], const char* strSource, redact_source_t r)
{
	return tqx_strcpy_s(file, line, strDest, N, strSource, r);
}

template <size_t N>
inline int tqx_strncpy_s(const char* file, int line, char (&strDest)[N], const char* strSource, size_t count,
                         redact_source_t r)
{
	return tqx_strncpy_s(file, line, strDest, N, strSource, count, r);
}

template <size_t N>
inline int tqx_strcat_s(const char* file, int line, char (&strDest)[N], const char* strSource, redact_source_t r)
{
	return tqx_strcat_s(file, line, strDest, N, strSource, r);
}

// Call-site forms: each passes its own file and line into the report.
#define strcpy_s(...) tqx_strcpy_s(__FILE__, __LINE__, __VA_ARGS__)
#define strncpy_s(...) tqx_strncpy_s(__FILE__, __LINE__, __VA_ARGS__)
#define strcat_s(...) tqx_strcat_s(__FILE__, __LINE__, __VA_ARGS__)

[[gnu::format(printf, 3, 4)]] int sprintf_safe_n(char* dest, size_t size, const char* format, ...);

// Cuts silently: the result is what the complete text would need, as with snprintf.
template <size_t N, typename... Args>
inline int sprintf_safe(char (&dest)[N], const char* format, Args... args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
	return sprintf_safe_n(dest, N, format, args...);
#pragma GCC diagnostic pop
}

inline int stricmp(const char* s1, const char* s2)
{
	return strcasecmp(s1, s2);
}

inline int strnicmp(const char* s1, const char* s2, size_t n)
{
	return strncasecmp(s1, s2, n);
}

void strlwr(char* s);
