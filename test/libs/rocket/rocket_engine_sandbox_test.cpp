// Document code on the engine's own script state: it sees what engine scripts see, and the
// bare-state restriction the other binding tests use takes away the same names.

#include "libs/rocket/rocket_lua_fixture.h"
#include "osapi/dialogs.h"
#include "scripting/scripting.h"

namespace rocket_test {

namespace {
// Names the engine takes from scripts, and some it leaves them.
const char* const Probes[] = {"os.execute", "os.remove", "os.rename", "os.exit", "os.getenv", "os.tmpname", "io.popen",
	"io.lines", "io.input", "io.output", "package.loadlib", "debug.getregistry", "debug.setupvalue", "debug.getupvalue",
	"debug.sethook", "require('debug').getregistry", "os.time", "string.format", "debug.traceback", "rocket.CreateContext"};

// The document's script lists the probes it can reach, from its own environment.
std::string ProbeDocument()
{
	std::string code = "local found = {}\n";
	for (const char* p : Probes)
		code += "if " + std::string(p) + " ~= nil then found[#found + 1] = \"" + p + "\" end\n";
	code += "document:SetAttribute('found', table.concat(found, ','))\n";
	return "<rml><body id=\"d\"><script>\n" + code + "</script></body></rml>";
}
} // namespace

class RocketEngineSandboxTest : public RocketTest {
  protected:
	std::vector<std::string> errors;
	lua_State* L = nullptr;

	void SetUp() override
	{
		RocketTest::SetUp();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
		RL::Interpreter::Initialise(L, new RecordingLuaHook);
	}
	void TearDown() override
	{
		RocketTest::TearDown();
		RL::Interpreter::Shutdown(false);
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
	}
};

TEST_F(RocketEngineSandboxTest, DocumentCodeSeesWhatEngineScriptsSee)
{
	RC::ElementDocument* doc = Load(ProbeDocument());
	ASSERT_NE(doc, nullptr);
	std::string engine_sees;
	for (const char* p : Probes) {
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + std::string(p) + " ~= nil)").c_str(), "|s", &out);
		if (out && std::string(out) == "true")
			engine_sees += (engine_sees.empty() ? "" : ",") + std::string(p);
	}
	EXPECT_EQ(doc->GetAttribute("found"), engine_sees);
	EXPECT_EQ(engine_sees, "os.time,string.format,debug.traceback,rocket.CreateContext");
	EXPECT_TRUE(errors.empty());
}

TEST_F(RocketEngineSandboxTest, TheBareTestStateIsRestrictedTheSameWay)
{
	lua_State* bare = luaL_newstate();
	luaL_openlibs(bare);
	RestrictLikeEngineScripts(bare);
	RL::Interpreter::Shutdown(false);
	RL::Interpreter::Initialise(bare, new RecordingLuaHook);
	RC::ElementDocument* on_bare = Load(ProbeDocument(), "bare.rml");
	std::string bare_found = on_bare ? on_bare->GetAttribute("found") : "";
	context->UnloadAllDocuments();
	context->Update();
	RL::Interpreter::Shutdown(false);
	lua_close(bare);

	RL::Interpreter::Initialise(L, new RecordingLuaHook);
	RC::ElementDocument* on_engine = Load(ProbeDocument(), "engine.rml");
	ASSERT_NE(on_engine, nullptr);
	EXPECT_EQ(bare_found, on_engine->GetAttribute("found"));
}

} // namespace rocket_test
