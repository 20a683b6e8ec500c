/*
 * Runs output_sexps against a temporary directory and reads the resulting page back as raw text.
 * The fixture creates the directory before a test and removes it afterwards, while the checks go
 * through read for the file's contents and count for repeated fragments. One test looks at the
 * complete listing: its frame, entry counts, index and order. The other adds a made-up operator to
 * check HTML escaping, then points the writer at targets that cannot be written.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sexp_fixture.h"

namespace {

class SexpHelp : public ::testing::Test {
  protected:
	void SetUp() override
	{
		dir = std::filesystem::temp_directory_path() /
		      ("vt2_sexp_help_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
		       std::to_string(reinterpret_cast<uintptr_t>(this)));
		std::filesystem::create_directories(dir);
	}
	void TearDown() override { std::filesystem::remove_all(dir); }

	static std::string read(const std::filesystem::path& p)
	{
		// Binary mode keeps "\r\n" and "\n" apart on every platform; the expectations below
		// contain both.
		std::ifstream in(p, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
	static int count(const std::string& text, const std::string& what)
	{
		int n = 0;
		// The search moves on by one character, so overlapping hits count too: "aa" is found twice
		// in "aaa".
		for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
			++n;
		}
		return n;
	}
	std::filesystem::path dir;
};

TEST_F(SexpHelp, WritesEveryListedOperatorOnce)
{
	// Every built-in operator has its help row, except the unlisted legacy ones.
	EXPECT_EQ(Sexp_help.size(), 668u);
	const auto path = dir / "sexps.html";
	ASSERT_TRUE(output_sexps(path.string().c_str()));
	const std::string html = read(path);
	// rfind with position 0 can match only at the very start, which makes this a prefix test.
	EXPECT_EQ(html.rfind("<html>\n<head>\n\t<title>SEXP Output - VNO v", 0), 0u);
	// 16 is the length of the expected ending: 7 characters for each closing tag plus two line
	// feeds.
	EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
	EXPECT_EQ(count(html, "<dt><b>"), 661);
	EXPECT_EQ(count(html, "Min arguments:"), 0);

	// The index holds no line breaks; the body follows it.
	const size_t index_start = html.find("<body>\t<h1>");
	ASSERT_NE(index_start, std::string::npos);
	const size_t index = html.find("<dl>", index_start);
	const size_t index_end = html.find("</dl>", index);
	EXPECT_EQ(html.substr(index, index_end - index).find('\n'), std::string::npos);
	EXPECT_NE(html.find("<dt><a href=\"#5\">Status</a></dt><dd><a href=\"#22\">Mission</a></dd>"), std::string::npos);

	const size_t objectives = html.find("<h2>Objectives</h2>");
	EXPECT_LT(objectives, html.find("<dt><b>is-destroyed-delay</b></dt>"));
	EXPECT_NE(html.find("<dt><b>+</b></dt>\n<dd>Plus (Arithmetic operator)\r\n<br>\tAdds numbers"), std::string::npos);
	EXPECT_NE(html.find("hud-display-gauge &lt;milliseconds&gt; &lt;gauge&gt;"), std::string::npos);
	EXPECT_EQ(html.find("<dt><b>goals</b></dt>"), std::string::npos);
}

TEST_F(SexpHelp, EscapesAndReportsFailures)
{
	Operators.push_back({"a&b<c>", 1800, 0, 1, sexp_oper_type::ACTION});
	Sexp_help.push_back({1800, "x & y"});
	const auto path = dir / "sexps.html";
	const bool written = output_sexps(path.string().c_str());
	// Both global tables are restored before the first assertion, because a failing ASSERT leaves
	// the test at once.
	Operators.pop_back();
	Sexp_help.pop_back();
	ASSERT_TRUE(written);
	const std::string html = read(path);
	// No category: written after the listed sections.
	EXPECT_NE(html.find("<dt><b>a&amp;b&lt;c&gt;</b></dt>\n<dd>x &amp; y</dd>"), std::string::npos);

	const auto bad = dir / "missing" / "sexps.html";
	// The parent directory was not created, so the file cannot be opened. The warning surfaces as
	// an exception here, but under ReportCapture it becomes a report and a false result.
	EXPECT_THROW(output_sexps(bad.string().c_str()), os::dialogs::WarningException);
	{
		test::ReportCapture capture;
		EXPECT_FALSE(output_sexps(bad.string().c_str()));
		EXPECT_NE(capture.reports().find("Error creating SEXP operator list"), std::string::npos);
	}
	// Opening this Linux device succeeds and writing to it fails for lack of space, so a late
	// write error is covered too.
	if (std::filesystem::exists("/dev/full")) {
		EXPECT_FALSE(output_sexps("/dev/full"));
	}
}

} // namespace
