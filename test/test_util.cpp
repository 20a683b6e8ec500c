/*
 * Helpers that put process-wide state into a known condition for a test and, in the scoped
 * classes, put it back afterwards. One class moves the process into a temporary folder in portable
 * mode; another installs state callbacks and runs a test's code from inside a real state change.
 * The free functions load log filters from a given text, collect a console command's output, and
 * start or stop the particle manager.
 */
#include "test_util.h"


#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "cfile/cfilesystem.h"
#include "osapi/configpath_testing.h"
#include "osapi/outwnd.h"
#include "particle/ParticleManager.h"

namespace test {

TempConfigFolder::TempConfigFolder()
{
	// mkdtemp writes the folder's real name over the six X characters, so it needs a string it may
	// change.
	std::string tmpl = (std::filesystem::temp_directory_path() / "vt2_test_XXXXXX").string();
	char* made = ::mkdtemp(tmpl.data());
	path_ = made != nullptr ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
	previous_cwd_ = std::filesystem::current_path();
	std::filesystem::current_path(path_);
	previous_portable_ = Cmdline_portable_mode;
	Cmdline_portable_mode = true;
	os_config_path_reset_for_tests();
}

TempConfigFolder::~TempConfigFolder()
{
	Cmdline_portable_mode = previous_portable_;
	os_config_path_reset_for_tests();
	// Leaves the folder before it is removed. The error code keeps a failed removal from throwing
	// out of a destructor.
	std::filesystem::current_path(previous_cwd_);
	std::error_code ec;
	std::filesystem::remove_all(path_, ec);
}

std::string TempConfigFolder::read(const std::string& file)
{
	std::ifstream in(file, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

void load_log_filters(const std::string& filter_text)
{
	const std::string filter = os_get_config_path(std::string(Pathtypes[CF_TYPE_DATA].path) + "/debug_filter.cfg");
	std::filesystem::create_directories(std::filesystem::path(filter).parent_path());
	// The lock is held from before the write until after the load, so another process using it
	// cannot swap the filter in between. If it cannot be opened, the load goes on without it.
	const int lock = open((filter + ".lock").c_str(), O_CREAT | O_RDWR, 0600);
	if (lock >= 0) {
		flock(lock, LOCK_EX);
	}
	// The temporary stream closes at the end of this statement, so the text is on disk before it
	// is read.
	std::ofstream(filter) << filter_text;
	const bool saved = running_unittests;
	running_unittests = false;
	load_filter_info();
	running_unittests = saved;
	if (lock >= 0) {
		close(lock);
	}
}

void TempConfigFolder::write(const std::string& file, const std::string& contents)
{
	std::filesystem::create_directories(std::filesystem::path(file).parent_path());
	std::ofstream out(file, std::ios::binary);
	out << contents;
}

namespace {
std::function<void()> Pending_change;
gameseq_callbacks Previous_callbacks{};
} // namespace

ScopedStateMachine::ScopedStateMachine()
{
	gameseq_init();
	// Static, because the state machine is given its address and uses it after the constructor
	// returns.
	static const gameseq_callbacks callbacks{[](int, int) {
		                                         if (Pending_change) {
			                                         Pending_change();
		                                         }
	                                         },
	                                         [](int, int) {}, [](int, int) {}, [](int) {}};
	Previous_callbacks = gameseq_set_callbacks(&callbacks);
}

ScopedStateMachine::~ScopedStateMachine()
{
	gameseq_set_callbacks(&Previous_callbacks);
	gameseq_init();
}

std::string run_console_command(const std::string& line)
{
	dc_buffer.clear();
	dc_buffer.emplace_back();
	TQX_string cmd = line;
	dc_do_command(&cmd);
	std::string out;
	for (const auto& l : dc_buffer) {
		out += l + "\n";
	}
	return out;
}

// The event is posted and processed at once, so change has run from the callback by the time this
// returns. Clearing it keeps later state changes from running it again.
void ScopedStateMachine::run(std::function<void()> change)
{
	Pending_change = std::move(change);
	gameseq_post_event(GS_EVENT_MAIN_MENU);
	gameseq_process_events();
	Pending_change = nullptr;
}

} // namespace test

void restart_particle_manager()
{
	if (particle::ParticleManager::initialized()) {
		particle::ParticleManager::shutdown();
	}
	particle::ParticleManager::init();
}

void stop_particle_manager()
{
	if (particle::ParticleManager::initialized()) {
		particle::ParticleManager::shutdown();
	}
}
