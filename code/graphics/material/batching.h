#pragma once

// Batched effect drawing: the least the shutdown sequence calls.

void batching_shutdown();
