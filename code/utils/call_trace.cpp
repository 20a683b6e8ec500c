/*
 * Starts as null, so notes are dropped until a list is installed.
 */
#include "utils/call_trace.h"

namespace call_trace {
TQX_vector<TQX_string>* Calls = nullptr;
}
