/*
 * Lays out a temporary game folder of generated images, runs the file system and the bitmap
 * manager over it, and records what is logged and warned meanwhile. Writing a file does not make
 * it loadable: rescan() restarts cfile, which put() does per file and SolidBitmaps once for its
 * whole set. LogCapture works through global state, the running_unittests flag and the warning
 * recorder, so captures alive at once would disturb each other.
 */
#include "bmpman/bitmap_fixture.h"

#include <filesystem>
#include <fstream>

namespace bmtest {

ImageFolder::ImageFolder()
{
	std::filesystem::create_directories(folder_.file("data/maps"));
	std::filesystem::create_directories(folder_.file("data/cache"));
	rescan();
	bmpman_ = new ScopedBmpman;
}

ImageFolder::~ImageFolder()
{
	// Undoes the constructor in reverse: the manager goes while cfile still runs, and folder_,
	// being a member, is destroyed after this body.
	delete bmpman_;
	if (cfile_inited) {
		cfile_close();
	}
}

void write_file(const std::string& path, const imgtest::bytes& data)
{
	const std::filesystem::path file = path;
	std::filesystem::create_directories(file.parent_path());
	std::ofstream out(file, std::ios::binary);
	out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

void ImageFolder::write(const std::string& relative, const imgtest::bytes& data)
{
	const std::filesystem::path file = folder_.file(relative);
	std::filesystem::create_directories(file.parent_path());
	std::ofstream out(file, std::ios::binary);
	out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

void ImageFolder::write_text(const std::string& relative, const std::string& text)
{
	write(relative, imgtest::bytes(text.begin(), text.end()));
}

void ImageFolder::remove(const std::string& relative)
{
	std::filesystem::remove(folder_.file(relative));
}

void ImageFolder::rescan()
{
	if (cfile_inited) {
		cfile_close();
	}
	cfile_init(nullptr);
}

void ImageFolder::put(const std::string& relative, const imgtest::bytes& data)
{
	write(relative, data);
	rescan();
}

SolidBitmaps::SolidBitmaps(const std::map<std::string, std::pair<std::pair<int, int>, uint32_t>>& images)
{
	for (const auto& [name, spec] : images) {
		const auto img = imgtest::image::solid(spec.first.first, spec.first.second, spec.second);
		// The low byte is alpha: 0x204060FF is written with 3 channels, 0x20406080 with 4.
		folder.write("data/maps/" + name + ".png", imgtest::png(img, (spec.second & 0xFF) == 0xFF ? 3 : 4));
	}
	folder.rescan();
}

} // namespace bmtest

#include "cfile/cfilesystem.h"
#include "cmdline/cmdline.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

namespace bmtest {

LogCapture::LogCapture()
{
	test::load_log_filters("+BmpMan\n+BmpInfo\n+Paging\n+BMPMAN\n+apng\n+ANI\n+BMP DEBUG\n+general\n");
	running_unittests = false;
	outwnd_init();
	running_unittests = true;
	outwnd_clear_log_history();
	// The recorder keeps a pointer to this member, so the destructor has to detach it before the
	// vector dies.
	os::dialogs::set_warning_recorder(&warnings);
}

LogCapture::~LogCapture()
{
	os::dialogs::set_warning_recorder(nullptr);
	running_unittests = false;
	outwnd_close();
	running_unittests = true;
	outwnd_clear_log_history();
}

// Counts entries, not occurrences, in the history since construction; successive runs add up.
int LogCapture::count(const std::string& text) const
{
	int n = 0;
	for (const auto& entry : outwnd_get_log_history()) {
		if (entry.text.find(text) != std::string::npos) {
			++n;
		}
	}
	return n;
}

std::string LogCapture::all() const
{
	std::string text;
	for (const auto& entry : outwnd_get_log_history()) {
		text += entry.text;
	}
	return text;
}

} // namespace bmtest
