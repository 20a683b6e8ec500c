#pragma once

// "LZ41" compressed files: per-handle state and the reads, seeks and tells on uncompressed
// positions. Least version: files are recognised but read as plain bytes until the decoder lands.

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
	int last_decoded_block_pos = 0;
	int last_decoded_block_bytes = 0;
};

int comp_check_header(int header);
void comp_create_ci(CFILE* cf, int header);
void cf_clear_compression_info(CFILE* cfile);
size_t comp_fread(CFILE* cf, char* buffer, size_t length);
int comp_fseek(CFILE* cf, int offset, int where);
size_t comp_ftell(CFILE* cf);
int comp_feof(CFILE* cf);
