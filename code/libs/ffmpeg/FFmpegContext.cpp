/*
 * Opens a media container for FFmpeg over the engine's own I/O, either a CFILE or a copied memory
 * block. Each createContext variant builds an object that owns its source and then calls prepare,
 * which wires the matching read and seek callbacks into a format context, probes the format and
 * reads the stream information. Failures are thrown as FFmpegException, and the destructor then
 * releases whatever had been set up by that point.
 */
#include "libs/ffmpeg/FFmpegContext.h"

#include <climits>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include "cfile/cfile.h"

namespace libs {
namespace ffmpeg {
namespace {

constexpr int Io_buffer_size = 8192;

TQX_string error_text(int errnum)
{
	char text[1024];
	av_strerror(errnum, text, sizeof(text));
	return text;
}

int cfile_read(void* opaque, uint8_t* buf, int buf_size)
{
	auto* file = static_cast<CFILE*>(opaque);
	const int read = cfread(buf, 1, buf_size, file);
	// The library takes -1 for an I/O error (EPERM); only AVERROR_EOF ends the data cleanly.
	return read > 0 ? read : AVERROR_EOF;
}

int64_t cfile_seek(void* opaque, int64_t offset, int whence)
{
	auto* file = static_cast<CFILE*>(opaque);
	// Not a move but a question for the total size; the file position stays as it is.
	if (whence == AVSEEK_SIZE) {
		return cfilelength(file);
	}
	int where = CF_SEEK_SET;
	// AVSEEK_FORCE is a hint that may be combined with the origin, so it is masked off before
	// comparing. SEEK_SET takes the default and keeps CF_SEEK_SET.
	switch (whence & ~AVSEEK_FORCE) {
	case SEEK_CUR:
		where = CF_SEEK_CUR;
		break;
	case SEEK_END:
		where = CF_SEEK_END;
		break;
	default:
		break;
	}
	// cfseek is given an int, so a larger offset is refused here rather than truncated to a wrong
	// position.
	if (offset < INT_MIN || offset > INT_MAX) {
		return -1;
	}
	if (cfseek(file, static_cast<int>(offset), where) != 0) {
		return -1;
	}
	return cftell(file);
}

// Playlist and concatenation containers name further resources; media come from mods, so a
// container may read only the stream the engine hands it. This opener refuses the container's
// own requests; the demuxers it nests have their own opener but inherit the empty protocol list.
int refuse_nested_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
	return AVERROR(EPERM);
}

} // namespace

int memfile_read(void* opaque, uint8_t* buf, int buf_size)
{
	auto* mem = static_cast<MemFileCursor*>(opaque);
	// With 10 bytes, the cursor at 8 and a request for 4, left is 2 and 2 bytes are copied; the
	// next call finds none left and reports the end. A cursor beyond the data counts as nothing
	// left, which keeps the subtraction from wrapping.
	const size_t left = mem->cursor_pos < mem->snddata.size() ? mem->snddata.size() - mem->cursor_pos : 0;
	const size_t count = std::min(static_cast<size_t>(std::max(buf_size, 0)), left);
	if (count == 0) {
		return AVERROR_EOF;
	}
	memcpy(buf, mem->snddata.data() + mem->cursor_pos, count);
	mem->cursor_pos += count;
	return static_cast<int>(count);
}

int64_t memfile_seek(void* opaque, int64_t offset, int whence)
{
	auto* mem = static_cast<MemFileCursor*>(opaque);
	const size_t size = mem->snddata.size();
	if (whence == AVSEEK_SIZE) {
		return static_cast<int64_t>(size);
	}
	size_t pos = mem->cursor_pos;
	switch (whence & ~AVSEEK_FORCE) {
	case SEEK_SET:
		pos = static_cast<size_t>(offset);
		break;
	case SEEK_CUR:
		// A negative offset works through unsigned wrap-around: cursor 100 and offset -30 give 70.
		pos = mem->cursor_pos + static_cast<size_t>(offset);
		break;
	case SEEK_END:
		pos = size + static_cast<size_t>(offset);
		break;
	default:
		break;
	}
	// Unsigned: a position before the start wraps around and clamps to the end.
	mem->cursor_pos = std::min(pos, size);
	return static_cast<int64_t>(mem->cursor_pos);
}

FFmpegContext::FFmpegContext(CFILE* inFile) : m_file(inFile)
{
	Assertion(inFile != nullptr, "Invalid file pointer passed!");
}

FFmpegContext::FFmpegContext(const uint8_t* snddata, size_t snd_len)
	: m_memsound{TQX_vector<uint8_t>(snddata, snddata + snd_len), 0}
{
}

FFmpegContext::~FFmpegContext()
{
	if (m_ctx != nullptr) {
		if (m_ctx->pb != nullptr) {
			// avio_context_free does not free the buffer, so it goes first, while the context
			// still points to it. It is taken from the context because the library may have
			// replaced the one allocated in prepare.
			av_freep(&m_ctx->pb->buffer);
			avio_context_free(&m_ctx->pb);
		}
		m_ctx->pb = nullptr;
		avformat_close_input(&m_ctx);
	}
	if (m_file != nullptr) {
		cfclose(m_file);
		m_file = nullptr;
	}
}

// opaque is handed to both callbacks and has to stay valid as long as the context. A throw from
// here destroys the half-built instance in createContext, so only what m_ctx does not yet hold is
// released by hand.
void FFmpegContext::prepare(void* opaque, int (*read_packet)(void*, uint8_t*, int),
                            int64_t (*seek)(void*, int64_t, int))
{
	m_ctx = avformat_alloc_context();
	if (m_ctx == nullptr) {
		throw FFmpegException("Failed to allocate context!");
	}
	m_ctx->io_open = refuse_nested_open;
	// Allocated with av_strdup because the format context frees the string itself.
	m_ctx->protocol_whitelist = av_strdup("");
	if (m_ctx->protocol_whitelist == nullptr) {
		throw FFmpegException("Failed to allocate context!");
	}

	auto* buffer = static_cast<uint8_t*>(av_malloc(Io_buffer_size));
	if (buffer == nullptr) {
		throw FFmpegException("Failed to allocate IO buffer!");
	}
	AVIOContext* io = avio_alloc_context(buffer, Io_buffer_size, 0, opaque, read_packet, nullptr, seek);
	if (io == nullptr) {
		av_free(buffer);
		throw FFmpegException("Failed to allocate IO context!");
	}
	m_ctx->pb = io;

	const AVInputFormat* format = nullptr;
	// Starts at offset 0 with the library's default probe limit (the last 0). The probed bytes are
	// kept for rereading, so the open below still sees the stream from its start.
	int err = av_probe_input_buffer(io, &format, nullptr, nullptr, 0, 0);
	if (err < 0) {
		throw FFmpegException("Could not open movie file! Error: " + error_text(err));
	}

	// Marks pb as supplied by the caller, so closing the input leaves it to the destructor.
	m_ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
	// On failure the library frees the format context but leaves the custom I/O context to us.
	err = avformat_open_input(&m_ctx, nullptr, format, nullptr);
	if (err < 0) {
		// m_ctx is null after a failed open, so the destructor would skip this I/O context; it has
		// to be released here through the local pointer.
		av_freep(&io->buffer);
		avio_context_free(&io);
		throw FFmpegException("Could not open movie file! Error: " + error_text(err));
	}

	err = avformat_find_stream_info(m_ctx, nullptr);
	if (err < 0) {
		throw FFmpegException("Failed to get stream information! Error: " + error_text(err));
	}
}

std::unique_ptr<FFmpegContext> FFmpegContext::createContext(CFILE* mediaFile)
{
	Assertion(mediaFile != nullptr, "File pointer must be valid!");
	// From here the instance owns the file, so it is closed even if prepare throws.
	std::unique_ptr<FFmpegContext> instance(new FFmpegContext(mediaFile));
	instance->prepare(mediaFile, cfile_read, cfile_seek);
	return instance;
}

std::unique_ptr<FFmpegContext> FFmpegContext::createContext(const TQX_string& path, int dir_type)
{
	CFILE* file = cfopen(path.c_str(), "rb", dir_type);
	if (file == nullptr) {
		throw FFmpegException("Failed to open file!");
	}
	return createContext(file);
}

std::unique_ptr<FFmpegContext> FFmpegContext::createContextMem(const uint8_t* snddata, size_t snd_len)
{
	std::unique_ptr<FFmpegContext> instance(new FFmpegContext(snddata, snd_len));
	// The cursor's address stays valid because the object lives on the heap and cannot be copied.
	instance->prepare(&instance->m_memsound, memfile_read, memfile_seek);
	return instance;
}

} // namespace ffmpeg
} // namespace libs
