// The HTML reference of all listed operators, grouped by menu category and subcategory, each entry
// with the operator's help text.

#include <cstdio>

#include "globalincs/version.h"
#include "osapi/dialogs.h"
#include "parse/sexp.h"

namespace {

// Works character by character on the input, so the ampersand of an entity it has just written is
// not escaped again. The result is used as element text; the link and anchor attributes below are
// filled with numeric ids.
TQX_string escape_html(const TQX_string& text)
{
	TQX_string out;
	out.reserve(text.size());
	for (const char c : text) {
		switch (c) {
		case '\n':
			out += "\n<br>";
			break;
		case '<':
			out += "&lt;";
			break;
		case '>':
			out += "&gt;";
			break;
		case '&':
			// Names and help of script-defined operators come from mod tables.
			out += "&amp;";
			break;
		default:
			out += c;
			break;
		}
	}
	return out;
}

void output_sexp_html(int sexp_idx, FILE* fp)
{
	if (sexp_idx < 0 || sexp_idx >= static_cast<int>(Operators.size())) {
		return;
	}
	const sexp_oper& op = Operators[sexp_idx];
	const TQX_string name = escape_html(op.text);
	bool printed = false;
	for (const auto& help : Sexp_help) {
		// The search goes on after a match, so an operator with two help entries is listed twice.
		// One with none gets its argument limits below.
		if (help.id == op.value) {
			fprintf(fp, "<dt><b>%s</b></dt>\n<dd>%s</dd>\n", name.c_str(), escape_html(help.help).c_str());
			printed = true;
		}
	}
	if (!printed) {
		fprintf(fp, "<dt><b>%s</b></dt>\n<dd>Min arguments: %d, Max arguments: %d</dd>\n", name.c_str(), op.min,
		        op.max);
	}
}

// subcategory -1: whatever subcategory the operator has.
void output_operators(FILE* fp, int category, int subcategory)
{
	// Walks the whole operator table for each section, so entries keep the table's order within a
	// section.
	for (int i = 0; i < static_cast<int>(Operators.size()); ++i) {
		const int code = Operators[i].value;
		if (get_category(code) == category && (subcategory < 0 || get_subcategory(code) == subcategory)) {
			output_sexp_html(i, fp);
		}
	}
}

} // namespace

// Goes through the menus twice, first for an index of links and then for the sections they lead
// to. Returns true only if opening, writing and closing all succeeded.
bool output_sexps(const char* filepath)
{
	FILE* fp = fopen(filepath, "w");
	if (fp == nullptr) {
		os::dialogs::Message(os::dialogs::MESSAGEBOX_ERROR, "Error creating SEXP operator list");
		return false;
	}

	const TQX_string version = gameversion::format_version(gameversion::get_executable_version());
	fprintf(fp, "<html>\n<head>\n\t<title>SEXP Output - VNO v%s</title>\n</head>\n", version.c_str());
	fputs("<body>", fp);
	fprintf(fp, "\t<h1>SEXP Output - VNO v%s</h1>\n", version.c_str());

	fputs("<dl>", fp);
	for (const auto& category : op_menu) {
		// The link target is the number written as the section's id further down. Categories and
		// subcategories share these anchors, so their ids must not overlap.
		fprintf(fp, "<dt><a href=\"#%d\">%s</a></dt>", category.id, escape_html(category.name).c_str());
		for (const auto& sub : op_submenu) {
			if (category_of_subcategory(sub.id) == category.id) {
				fprintf(fp, "<dd><a href=\"#%d\">%s</a></dd>", sub.id, escape_html(sub.name).c_str());
			}
		}
	}
	fputs("</dl>", fp);

	fputs("<dl>", fp);
	for (const auto& category : op_menu) {
		fprintf(fp, "<dt id=\"%d\"><h2>%s</h2></dt>\n", category.id, escape_html(category.name).c_str());
		fputs("<dd>", fp);
		fputs("<dl>", fp);
		for (const auto& sub : op_submenu) {
			if (category_of_subcategory(sub.id) != category.id) {
				continue;
			}
			fprintf(fp, "<dt id=\"%d\"><h3>%s</h3></dt>\n", sub.id, escape_html(sub.name).c_str());
			fputs("<dd>", fp);
			fputs("<dl>", fp);
			// Both ids are passed, so an operator is listed here only if its category and its
			// subcategory match.
			output_operators(fp, category.id, sub.id);
			fputs("</dl>", fp);
			fputs("</dd>", fp);
		}
		output_operators(fp, category.id, OP_SUBCATEGORY_NONE);
		fputs("</dl>", fp);
		fputs("</dd>", fp);
	}
	// The loop above visits only categories found in op_menu, so operators without a category are
	// added here; -1 switches off the subcategory test.
	output_operators(fp, OP_CATEGORY_NONE, -1);
	fputs("</dl>", fp);
	fputs("</body>\n</html>\n", fp);

	// A full disk or a failing device must not pass as a written list.
	const bool write_failed = ferror(fp) != 0;
	// Closing flushes buffered output and can fail even when the earlier writes did not. It comes
	// after ferror because fp may not be used once closed, and it runs whether or not a write
	// failed.
	const bool close_failed = fclose(fp) != 0;
	return !write_failed && !close_failed;
}
