#pragma once

// "LZ41" compressed files: the uncompressed bytes in blocks of a fixed size, each an LZ4 block
// of its own, then a table of block starts and a 12-byte trailer (offset count, uncompressed
// length, block size). Reads, seeks and tells work on uncompressed positions; only the blocks a
// read touches are decoded, and the last decoded block is kept for the next read.

#include <cstddef>

struct CFILE;

#define LZ41_FILE_HEADER 0x31345A4C // "LZ41" read as a little-endian int

struct COMPRESSION_INFO {
	int header = 0; // the magic while the file is read as compressed; 0 otherwise
	size_t compressed_size = 0;
	int block_size = 0;
	int num_offsets = 0;
	int* offsets = nullptr;
	char* decoder_buffer = nullptr;
	int last_decoded_block_pos = 0; // offset-table entry of the block in decoder_buffer; 0 for none
	int last_decoded_block_bytes = 0;
};

int comp_check_header(int header);

// Sets up a freshly opened handle whose first 4 bytes were header. A damaged trailer or offset
// table is refused with a warning naming the file: the result is then 0, the handle holds no
// compression state and its stream is back at its position; the opener should fail the open.
// 1 otherwise (also for other headers).
int comp_create_ci(CFILE* cf, int header);
void cf_clear_compression_info(CFILE* cfile);

// The bytes delivered from the current position (never more than asked). A block that cannot be
// read or decoded, or one missing from the table, ends the delivery early, so fewer bytes than
// asked is the decompression error; the position is the caller's to advance.
size_t comp_fread(CFILE* cf, char* buffer, size_t length);
int comp_fseek(CFILE* cf, int offset, int where);
size_t comp_ftell(CFILE* cf);
int comp_feof(CFILE* cf);

// Moves the stream to a stored position (where 0 from the start, 2 from the end).
int vno_fseek(CFILE* cfile, int offset, int where);
