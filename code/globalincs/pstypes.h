#pragma once

// The common header every engine source includes: basic integer names, the failure-report and
// logging macros, and the engine's containers and bounded string copies.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <climits>

using ubyte = std::uint8_t;
using sbyte = std::int8_t;
using ushort = std::uint16_t;
using uint = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

// 16.16 fixed point: mission time, frame times and time compression (65536 is 1.0).
using fix = int;

#define MAX_PATH_LEN 256
#define NAME_LENGTH 32

// The source position every failure report and file handle carries.
#define LOCATION __FILE__, __LINE__

// Set by test runners: failure reports throw their exception classes and the log stays closed.
extern bool running_unittests;

#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

void debug_int3(const char* file, int line);

#define Int3() debug_int3(__FILE__, __LINE__)

// Assertions stay in every build: broken invariants in shipped data must be reported, not ignored.
#define Assert(expr)                                                                                   \
	do {                                                                                               \
		if (!(expr)) {                                                                                 \
			os::dialogs::AssertMessage(#expr, __FILE__, __LINE__, nullptr);                            \
		}                                                                                              \
	} while (false)

#define Assertion(expr, msg, ...)                                                                      \
	do {                                                                                               \
		if (!(expr)) {                                                                                 \
			os::dialogs::AssertMessage(#expr, __FILE__, __LINE__, msg, ##__VA_ARGS__);                 \
		}                                                                                              \
	} while (false)

#define Verify(expr) Assert(expr)

#define UNREACHABLE(msg, ...)                                                                          \
	do {                                                                                               \
		os::dialogs::Error(__FILE__, __LINE__, msg, ##__VA_ARGS__);                                    \
	} while (false)

using os::dialogs::Error;
using os::dialogs::Warning;
using os::dialogs::ReleaseWarning;
using os::dialogs::WarningEx;

// Double-parenthesised like printf argument lists: mprintf(("x = %d\n", x)), nprintf(("Network", "...")).
#define mprintf(args) outwnd_printf2 args
#define nprintf(args) outwnd_printf args

#include "globalincs/vmallocator.h"
#include "globalincs/safe_strings.h"
#include "globalincs/linklist.h"
#include "globalincs/memory.h"
#include "globalincs/rawcopy.h"
