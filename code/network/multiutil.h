#pragma once

// Helpers of the network game for reading what peers send.

struct ship;
class ship_subsys;

// A ship's subsystem at an index of its list, or null (with a log line) when there is none, so an
// index from the network never reads past the list.
ship_subsys* multi_get_indexed_subsys(ship* shipp, int index);
