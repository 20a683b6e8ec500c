/*
 * Supplies a fixed text; no stack is walked.
 */
#include "osapi/stacktrace.h"

TQX_string dump_stacktrace()
{
	return "No stacktrace available";
}
