#include "cfile/cfilecompression.h"

#include <algorithm>
#include <limits>
#include <memory>

#include <lz4.h>

#include "cfile/cfile.h"

namespace {

constexpr int Trailer_bytes = 12;
constexpr int Error_block_not_decoded = -1;
constexpr int Error_block_past_table = -4;

void refuse(CFILE* cf, const char* reason)
{
	// Free first: under the test runner the warning throws.
	cf_clear_compression_info(cf);
	cf->compression_info.header = 0;
	// Leave the handle a consistent plain one: its stream where its position says.
	fseek(cf->fp, static_cast<long>(cf->lib_offset + cf->raw_position), SEEK_SET);
	Warning(LOCATION, "%s: %s", cf->original_filename.c_str(), reason);
}

bool read_int(FILE* fp, int& value)
{
	unsigned char bytes[4];
	if (fread(bytes, 1, 4, fp) != 4) {
		return false;
	}
	value = static_cast<int>(static_cast<unsigned>(bytes[0]) | (static_cast<unsigned>(bytes[1]) << 8) |
	                         (static_cast<unsigned>(bytes[2]) << 16) | (static_cast<unsigned>(bytes[3]) << 24));
	return true;
}

// The decoded size a block may have: never more than the file, nor than LZ4 can decode to.
int decode_capacity(const COMPRESSION_INFO& ci, size_t uncompressed)
{
	return static_cast<int>(std::min<size_t>(static_cast<size_t>(ci.block_size), uncompressed));
}

// An LZ4 block never expands by more than this: a match-length byte of 255 is its densest code.
constexpr long long Lz4_max_ratio = 255;

bool lz41_load_offsets(CFILE* cf, size_t uncompressed)
{
	auto& ci = cf->compression_info;
	// The trailer's count must be the block count plus the closing entry; anything else means the
	// sizes disagree and a later read would trust the wrong one.
	const size_t block_size = static_cast<size_t>(ci.block_size);
	const size_t blocks = (uncompressed + block_size - 1) / block_size;
	if (static_cast<size_t>(ci.num_offsets) != blocks + 1) {
		refuse(cf, "Invalid number of offsets, compressed file is possibly in the wrong format or corrupted.");
		return false;
	}
	ci.offsets = new int[static_cast<size_t>(ci.num_offsets)];
	vno_fseek(cf, -(Trailer_bytes + 4 * ci.num_offsets), CF_SEEK_END);
	for (int i = 0; i < ci.num_offsets; ++i) {
		if (!read_int(cf->fp, ci.offsets[i])) {
			refuse(cf, "Error reading offset list.");
			return false;
		}
	}
	// Every block must lie between the magic and the table, in order, fit the read buffer and be
	// able to hold the bytes it stands for: the reads below trust these numbers.
	const long long table_start = static_cast<long long>(ci.compressed_size) - Trailer_bytes - 4LL * ci.num_offsets;
	const int max_stored = LZ4_compressBound(ci.block_size);
	for (int i = 0; i < ci.num_offsets; ++i) {
		const int off = ci.offsets[i];
		const bool in_range = off >= 4 && off <= table_start;
		const bool ordered = i == 0 || (off >= ci.offsets[i - 1] && off - ci.offsets[i - 1] <= max_stored);
		if (!in_range || !ordered) {
			refuse(cf, "Invalid offset list, compressed file is possibly in the wrong format or corrupted.");
			return false;
		}
		if (i > 0) {
			const size_t block = static_cast<size_t>(i - 1);
			const size_t wanted = std::min(block_size, uncompressed - block * block_size);
			const long long stored = static_cast<long long>(off) - ci.offsets[i - 1];
			if (static_cast<long long>(wanted) > stored * Lz4_max_ratio) {
				refuse(cf, "Invalid offset list, compressed file is possibly in the wrong format or corrupted.");
				return false;
			}
		}
	}
	return true;
}

int lz41_create_ci(CFILE* cf)
{
	auto& ci = cf->compression_info;
	ci.header = LZ41_FILE_HEADER;
	ci.compressed_size = cf->size;

	vno_fseek(cf, -Trailer_bytes, CF_SEEK_END);
	int num_offsets = 0;
	int uncompressed = 0;
	int block_size = 0;
	if (!read_int(cf->fp, num_offsets)) {
		refuse(cf, "Error while reading the number of offsets, compressed file is possibly in the wrong format or "
		           "corrupted.");
		return 0;
	}
	if (!read_int(cf->fp, uncompressed)) {
		refuse(cf, "Error while reading original filesize, compressed file is possibly in the wrong format or "
		           "corrupted.");
		return 0;
	}
	if (!read_int(cf->fp, block_size)) {
		refuse(cf, "Error while reading block size, compressed file is possibly in the wrong format or corrupted.");
		return 0;
	}
	const size_t size = static_cast<unsigned>(uncompressed);
	if (num_offsets <= 0 ||
	    4 + 4LL * num_offsets + Trailer_bytes > static_cast<long long>(ci.compressed_size)) {
		refuse(cf, "Invalid number of offsets, compressed file is possibly in the wrong format or corrupted.");
		return 0;
	}
	// The stored bytes bound what they can decode to; a length beyond that is a lie of the trailer.
	const long long payload = static_cast<long long>(ci.compressed_size) - Trailer_bytes - 4LL * num_offsets - 4;
	if (size <= 4 || size > static_cast<size_t>(std::numeric_limits<int>::max()) ||
	    static_cast<long long>(size) > payload * Lz4_max_ratio) {
		refuse(cf, "Invalid filesize, compressed file is possibly in the wrong format or corrupted.");
		return 0;
	}
	if (block_size <= 16 || block_size > LZ4_MAX_INPUT_SIZE) {
		refuse(cf, "Invalid block size, compressed file is possibly in the wrong format or corrupted.");
		return 0;
	}
	ci.num_offsets = num_offsets;
	ci.block_size = block_size;
	ci.last_decoded_block_pos = 0;
	ci.last_decoded_block_bytes = 0;
	// The table is checked against the file first, so the decoder buffer below is bounded by what
	// the stored bytes can really decode to.
	if (!lz41_load_offsets(cf, size)) {
		return 0;
	}
	ci.decoder_buffer = new char[static_cast<size_t>(decode_capacity(ci, size))];
	cf->size = size;
	cf->raw_position = 0;
	return 1;
}

// Bytes delivered, or an error value when a block is missing from the table or does not decode.
int lz41_stream_random_access(CFILE* cf, char* out, size_t offset, size_t length)
{
	auto& ci = cf->compression_info;
	const size_t block_size = static_cast<size_t>(ci.block_size);
	const size_t first_block = offset / block_size;
	const size_t end_block = (offset + length - 1) / block_size + 1;
	if (end_block >= static_cast<size_t>(ci.num_offsets)) {
		return Error_block_past_table;
	}
	const int capacity = decode_capacity(ci, cf->size);
	// Sized for the largest stored block this read touches (the table was checked at set-up).
	int stored_max = 1;
	for (size_t block = first_block; block < end_block; ++block) {
		stored_max = std::max(stored_max, ci.offsets[block + 1] - ci.offsets[block]);
	}
	const std::unique_ptr<char[]> stored(new char[static_cast<size_t>(stored_max)]);

	size_t delivered = 0;
	size_t in_block = offset % block_size;
	for (size_t block = first_block; block < end_block; ++block) {
		const int entry = ci.offsets[block];
		if (entry != ci.last_decoded_block_pos) {
			const int stored_bytes = ci.offsets[block + 1] - entry;
			ci.last_decoded_block_pos = 0;
			vno_fseek(cf, entry, CF_SEEK_SET);
			if (stored_bytes > 0 &&
			    fread(stored.get(), 1, static_cast<size_t>(stored_bytes), cf->fp) != static_cast<size_t>(stored_bytes)) {
				Warning(LOCATION, "%s: Error reading from compressed file.", cf->original_filename.c_str());
				return static_cast<int>(delivered);
			}
			const int decoded = LZ4_decompress_safe(stored.get(), ci.decoder_buffer, stored_bytes, capacity);
			if (decoded <= 0) {
				ci.last_decoded_block_bytes = 0;
				return Error_block_not_decoded;
			}
			ci.last_decoded_block_pos = entry;
			ci.last_decoded_block_bytes = decoded;
		}
		// A block that decoded short gives what it has; never a negative count.
		const size_t available = static_cast<size_t>(ci.last_decoded_block_bytes) > in_block
		                             ? static_cast<size_t>(ci.last_decoded_block_bytes) - in_block
		                             : 0;
		const size_t take = std::min(length - delivered, available);
		memcpy(out + delivered, ci.decoder_buffer + in_block, take);
		delivered += take;
		in_block = 0;
	}
	return static_cast<int>(delivered);
}

} // namespace

int comp_check_header(int header)
{
	return header == LZ41_FILE_HEADER ? 1 : 0;
}

int comp_create_ci(CFILE* cf, int header)
{
	if (header != LZ41_FILE_HEADER) {
		return 1;
	}
	return lz41_create_ci(cf);
}

void cf_clear_compression_info(CFILE* cfile)
{
	auto& ci = cfile->compression_info;
	if (ci.header == 0) {
		return;
	}
	delete[] ci.offsets;
	delete[] ci.decoder_buffer;
	ci.offsets = nullptr;
	ci.decoder_buffer = nullptr;
	ci.header = 0;
	ci.block_size = 0;
	ci.num_offsets = 0;
	ci.last_decoded_block_pos = 0;
	ci.last_decoded_block_bytes = 0;
}

size_t comp_fread(CFILE* cf, char* buffer, size_t length)
{
	Assertion(length > 0, "Invalid length requested.");
	Assertion(cf->raw_position + length <= cf->size, "Invalid length requested.");
	if (cf->compression_info.header != LZ41_FILE_HEADER || length == 0 || cf->raw_position + length > cf->size) {
		return 0;
	}
	const int result = lz41_stream_random_access(cf, buffer, cf->raw_position, length);
	if (result < 0) {
		mprintf(("%s: LZ41 block error %d\n", cf->original_filename.c_str(), result));
		return 0;
	}
	return static_cast<size_t>(result);
}

int comp_fseek(CFILE* cf, int offset, int where)
{
	long long goal;
	switch (where) {
	case CF_SEEK_SET:
		goal = offset;
		break;
	case CF_SEEK_CUR:
		goal = static_cast<long long>(cf->raw_position) + offset;
		break;
	case CF_SEEK_END:
		goal = static_cast<long long>(cf->size) + offset;
		break;
	default:
		return 1;
	}
	goal = std::clamp(goal, 0LL, static_cast<long long>(cf->size));
	cf->raw_position = static_cast<size_t>(goal);
	return 0;
}

size_t comp_ftell(CFILE* cf)
{
	return cf->raw_position;
}

int comp_feof(CFILE* cf)
{
	return cf->raw_position >= cf->size ? 1 : 0;
}

int vno_fseek(CFILE* cfile, int offset, int where)
{
	const long long start = static_cast<long long>(cfile->lib_offset);
	const long long end = start + static_cast<long long>(cfile->compression_info.compressed_size);
	long long goal;
	if (where == CF_SEEK_SET) {
		goal = start + offset;
	} else if (where == CF_SEEK_END) {
		goal = end + offset;
	} else {
		return 0;
	}
	goal = std::clamp(goal, start, end);
	Assertion(goal >= start, "Invalid offset values detected while seeking! Goal was %zu, lib_offset is %zu.",
	          static_cast<size_t>(goal), cfile->lib_offset);
	return fseek(cfile->fp, static_cast<long>(goal), SEEK_SET);
}
