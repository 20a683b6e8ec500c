#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "globalincs/pstypes.h"
#include "globalincs/test_runner.h"
#include "graphics/paths/PathRenderer.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"

extern char** environ;

namespace {

bool has_arg(int argc, char** argv, const char* prefix)
{
	for (int i = 1; i < argc; ++i) {
		if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) {
			return true;
		}
	}
	return false;
}

int run_child(std::vector<std::string> args, std::string* output)
{
	std::vector<char*> argv;
	for (auto& a : args) {
		argv.push_back(a.data());
	}
	argv.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	int pipe_fds[2] = {-1, -1};
	if (output != nullptr) {
		if (pipe(pipe_fds) != 0) {
			return -1;
		}
		posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
		posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
	}
	pid_t pid = 0;
	const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (output != nullptr) {
		close(pipe_fds[1]);
		char buf[4096];
		ssize_t got;
		while ((got = read(pipe_fds[0], buf, sizeof buf)) > 0) {
			output->append(buf, static_cast<size_t>(got));
		}
		close(pipe_fds[0]);
	}
	if (rc != 0) {
		return -1;
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// A whole run puts each family of benchmarks in a process of its own: the engine keeps its state
// in globals, and a family must neither inherit what another left behind nor be ended by it.
int run_families(int argc, char** argv)
{
	std::string listing;
	if (run_child({argv[0], "--benchmark_list_tests=true"}, &listing) != 0) {
		std::fprintf(stderr, "could not list the benchmarks\n");
		return 1;
	}
	std::vector<std::string> families;
	size_t at = 0;
	while (at < listing.size()) {
		size_t end = listing.find('\n', at);
		if (end == std::string::npos) {
			end = listing.size();
		}
		const std::string name = listing.substr(at, end - at);
		at = end + 1;
		const std::string family = name.substr(0, name.find('/'));
		if (!family.empty() && (families.empty() || families.back() != family)) {
			families.push_back(family);
		}
	}
	std::vector<std::string> failed;
	for (const auto& family : families) {
		std::vector<std::string> args{argv[0], "--benchmark_filter=^" + family + "(/|$)"};
		for (int i = 1; i < argc; ++i) {
			args.emplace_back(argv[i]);
		}
		std::fflush(stdout);
		if (run_child(args, nullptr) != 0) {
			failed.push_back(family);
		}
	}
	for (const auto& family : failed) {
		std::fprintf(stderr, "FAILED: %s\n", family.c_str());
	}
	std::fprintf(stderr, "%zu of %zu benchmark families ran to the end\n", families.size() - failed.size(),
	             families.size());
	return failed.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
	// Benchmarks measure the code paths, not the log or report boxes.
	running_unittests = true;
	Test_runner_started = true;
	if (!has_arg(argc, argv, "--benchmark_filter") && !has_arg(argc, argv, "--benchmark_list_tests")) {
		return run_families(argc, argv);
	}
	::benchmark::Initialize(&argc, argv);
	if (::benchmark::ReportUnrecognizedArguments(argc, argv)) {
		return 1;
	}
	// The engine starts the particle manager before any table reads ship classes; so does the run.
	// No data folder here: the legacy particle art counts as loaded while the manager starts.
	particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = 0;
	particle::ParticleManager::init();
	particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
	// As in the engine after graphics start: 2D shapes and vector fonts go through the path renderer.
	graphics::paths::PathRenderer::init();
	::benchmark::RunSpecifiedBenchmarks();
	graphics::paths::PathRenderer::shutdown();
	if (particle::ParticleManager::initialized()) {
		particle::ParticleManager::shutdown();
	}
	::benchmark::Shutdown();
	return 0;
}
