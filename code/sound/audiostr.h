#pragma once

// Streamed audio: the least the shutdown sequence calls.

void audiostream_close();
