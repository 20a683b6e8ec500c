#pragma once

// A media container opened for the decoders, reading through the virtual file system or from
// bytes in memory.

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "globalincs/pstypes.h"

struct AVFormatContext;
struct CFILE;

namespace libs {
namespace ffmpeg {

class FFmpegException : public std::runtime_error {
  public:
	explicit FFmpegException(const std::string& msg) : std::runtime_error(msg) {}
};

struct MemFileCursor {
	const TQX_vector<uint8_t> snddata{};
	size_t cursor_pos = 0;
};

class FFmpegContext {
  public:
	// Takes ownership of the file.
	static std::unique_ptr<FFmpegContext> createContext(CFILE* mediaFile);
	static std::unique_ptr<FFmpegContext> createContext(const TQX_string& path, int dir_type);
	// Copies the bytes.
	static std::unique_ptr<FFmpegContext> createContextMem(const uint8_t* snddata, size_t snd_len);

	FFmpegContext(const FFmpegContext&) = delete;
	FFmpegContext& operator=(const FFmpegContext&) = delete;
	~FFmpegContext();

	AVFormatContext* ctx() { return m_ctx; }

  private:
	explicit FFmpegContext(CFILE* inFile);
	FFmpegContext(const uint8_t* snddata, size_t snd_len);

	void prepare(void* opaque, int (*read_packet)(void*, uint8_t*, int), int64_t (*seek)(void*, int64_t, int));

	AVFormatContext* m_ctx = nullptr;
	CFILE* m_file = nullptr;
	MemFileCursor m_memsound;
};

// The I/O callbacks over a memory block, as the library calls them.
int memfile_read(void* opaque, uint8_t* buf, int buf_size);
int64_t memfile_seek(void* opaque, int64_t offset, int whence);

} // namespace ffmpeg
} // namespace libs
