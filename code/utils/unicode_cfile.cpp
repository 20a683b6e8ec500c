// The file-system form of the encoding check; the byte classification lives with the rest of it.

#include "cfile/cfile.h"
#include "utils/unicode.h"

namespace util {

int check_encoding_and_skip_bom(CFILE* file, const char* filename, int* start_offset, bool is_lenient)
{
	cfseek(file, 0, CF_SEEK_SET);
	const int file_length = cfilelength(file);
	char head[10] = {};
	const int wanted = std::min(file_length, static_cast<int>(sizeof(head)));
	const int got = wanted > 0 ? cfread(head, 1, wanted, file) : 0;
	cfseek(file, 0, CF_SEEK_SET);

	int offset = 0;
	const int length = check_encoding_and_skip_bom_bytes(head, static_cast<size_t>(std::max(got, 0)), file_length,
	                                                     filename, &offset, is_lenient);
	if (start_offset != nullptr) {
		*start_offset = offset;
	}
	if (offset > 0) {
		cfseek(file, offset, CF_SEEK_SET);
	}
	return length;
}

} // namespace util
