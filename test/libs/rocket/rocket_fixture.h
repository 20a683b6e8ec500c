/*
 * Lets tests read back what the library draws and logs. RocketTest hands its render and system
 * members to the library before Initialise; while a test drives the context, the library calls
 * into them and they store what they get. Both are members of the fixture, so they are still alive
 * when TearDown shuts the library down. Pages go through Write into the test's folder and are
 * loaded from there by Load.
 */
#pragma once
// A started document library with a recording render interface, a capturing system interface and
// DejaVu Sans loaded; every test gets a fresh library and its own temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "libs/rocket/Rocket/Core.h"

namespace rocket_test {

namespace RC = Rocket::Core;

inline const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct RecordingRender : RC::RenderInterface {
	struct Compiled {
		int vertices;
		int indices;
		RC::TextureHandle texture;
		std::vector<RC::Vertex> data;
	};
	struct Call {
		std::string what; // "geometry", "compiled", "scissor-on", "scissor-off", "scissor", marker names
		RC::Vector2f translation;
		// The texture for "geometry", the compiled handle for "compiled", and 0 for the scissor
		// calls.
		uintptr_t handle = 0;
		int x = 0, y = 0, w = 0, h = 0;
	};
	std::vector<Call> calls;
	std::vector<Compiled> compiled;
	int compiles = 0, releases = 0, generated_textures = 0, loaded_textures = 0;
	float ppi = 160.0f;
	bool can_compile = true;

	void RenderGeometry(RC::Vertex*, int, int*, int, RC::TextureHandle t, const RC::Vector2f& tr) override
	{
		calls.push_back({"geometry", tr, t});
	}
	RC::CompiledGeometryHandle CompileGeometry(RC::Vertex* v, int nv, int*, int ni, RC::TextureHandle t) override
	{
		// With can_compile off nothing is recorded and 0 comes back, which is never a real handle
		// since those start at 1.
		if (!can_compile)
			return 0;
		++compiles;
		// The vertices are copied, so tests can inspect them after the caller's buffer is gone.
		compiled.push_back({nv, ni, t, std::vector<RC::Vertex>(v, v + nv)});
		// The handle is a position counted from 1: handle 1 is compiled[0]. Releasing only counts
		// and erases nothing, so older handles keep pointing at their entries.
		return compiled.size();
	}
	void RenderCompiledGeometry(RC::CompiledGeometryHandle g, const RC::Vector2f& tr) override
	{
		calls.push_back({"compiled", tr, g});
	}
	void ReleaseCompiledGeometry(RC::CompiledGeometryHandle) override { ++releases; }
	// Scissor changes share the list with draw calls, so their order relative to drawing can be
	// checked.
	void EnableScissorRegion(bool enable) override { calls.push_back({enable ? "scissor-on" : "scissor-off", {}}); }
	void SetScissorRegion(int x, int y, int w, int h) override
	{
		Call c{"scissor", {}};
		c.x = x, c.y = y, c.w = w, c.h = h;
		calls.push_back(c);
	}
	bool LoadTexture(RC::TextureHandle& handle, RC::Vector2i& dims, const RC::String& source) override
	{
		// A test chooses a failing load by putting "missing" somewhere in the source path.
		if (source.find("missing") != std::string::npos)
			return false;
		++loaded_textures;
		// Loaded textures are numbered from 1001 and generated ones from 5001, so a handle tells
		// its kind for up to 4000 loads.
		handle = 1000 + loaded_textures;
		dims = RC::Vector2i(32, 16);
		return true;
	}
	bool GenerateTexture(RC::TextureHandle& handle, const uint8_t*, const RC::Vector2i&) override
	{
		handle = 5000 + ++generated_textures;
		return true;
	}
	float GetPixelsPerInch() override { return ppi; }
	int Count(const std::string& what) const
	{
		int n = 0;
		for (auto& c : calls)
			n += c.what == what;
		return n;
	}
};

struct CapturingSystem : RC::SystemInterface {
	// The clock stands still until a test moves it.
	float time = 0;
	std::vector<std::pair<RC::Log::Type, std::string>> messages;
	float GetElapsedTime() override { return time; }
	bool LogMessage(RC::Log::Type type, const RC::String& message) override
	{
		messages.push_back({type, message});
		return true;
	}
	// Warnings and other types are not counted. The list keeps growing during a test, so clear
	// messages to count from a given point.
	int Errors(const std::string& containing = "") const
	{
		int n = 0;
		for (auto& [t, m] : messages)
			n += t == RC::Log::LT_ERROR && m.find(containing) != std::string::npos;
		return n;
	}
	std::string All() const
	{
		std::string out;
		for (auto& [t, m] : messages)
			out += m + "\n";
		return out;
	}
};

class RocketTest : public ::testing::Test {
  protected:
	RecordingRender render;
	CapturingSystem system;
	RC::Context* context = nullptr;
	std::filesystem::path dir;

	void SetUp() override
	{
		ASSERT_TRUE(std::filesystem::exists(DejaVuSans))
			<< "DejaVu Sans is missing at " << DejaVuSans << " (install fonts-dejavu-core)";
		// The test name and process id keep test processes that run side by side out of each
		// other's files.
		dir = std::filesystem::temp_directory_path() /
			("rocket_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
				std::to_string(::getpid()));
		std::filesystem::create_directories(dir);
		// The interfaces go in before Initialise and are taken out after Shutdown, so the library
		// has them for its whole life.
		RC::SetSystemInterface(&system);
		RC::SetRenderInterface(&render);
		RC::SetFileInterface(nullptr);
		ASSERT_TRUE(RC::Initialise());
		ASSERT_TRUE(RC::FontDatabase::LoadFontFace(DejaVuSans));
		context = RC::CreateContext("main", RC::Vector2i(1024, 768));
		ASSERT_NE(context, nullptr);
	}

	void TearDown() override
	{
		RC::Shutdown();
		RC::SetSystemInterface(nullptr);
		RC::SetRenderInterface(nullptr);
		// With an error code, a folder that can't be removed is ignored instead of throwing during
		// teardown.
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}

	std::string Write(const std::string& name, const std::string& text)
	{
		auto path = dir / name;
		std::filesystem::create_directories(path.parent_path());
		// The temporary stream closes at the end of this statement, so the file is complete before
		// its path is returned. A file of the same name is overwritten.
		std::ofstream(path, std::ios::binary) << text;
		return path.string();
	}

	// Loads, shows and lays out a document from text.
	RC::ElementDocument* Load(const std::string& rml, const std::string& name = "doc.rml")
	{
		RC::ElementDocument* doc = context->LoadDocument(Write(name, rml));
		if (doc)
			doc->Show();
		context->Update();
		return doc;
	}

	// A null document gives null, so one check on the element covers a failed load too.
	RC::Element* ById(RC::ElementDocument* doc, const std::string& id) { return doc ? doc->GetElementById(id) : nullptr; }
};

} // namespace rocket_test
