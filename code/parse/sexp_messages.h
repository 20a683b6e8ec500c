#pragma once

// Queuing mission messages for the operators that send them.

struct ship;

// Queues one mission message from who_from at the priority word ("low", "normal", "high"), delay
// ms from now, dropped when event_num comes true first (-1: never). do_hash_fallback shows a name
// that is no ship or wing as a special sender.
void sexp_send_one_message(const char* name, const char* who_from, const char* priority, int group, int delay,
                           int event_num = -1, bool do_hash_fallback = false);
// The ship that should speak a built-in message for a sender name, or null.
ship* get_builtin_message_sender(const char* name);
