#pragma once
// The report as plain text, as one self-contained HTML page (style inside, nothing loaded from
// elsewhere, A4 pages with a page break before each slave) and as JSON. Text and HTML are made
// from one list of sections, so both say the same; their captions are entries 3300-3399 of the
// text table handed in. The JSON keys are fixed English names.
#include <string>
#include <string_view>

#include "core/report/report.h"

namespace cartavo::report {

enum class Format { text, html, json };

// "text", "html", "json"; nullopt for anything else.
std::optional<Format> parse_format(std::string_view name);

std::string render_text(const Report& report, const text::TextTable& texts);
std::string render_html(const Report& report, const text::TextTable& texts);
std::string render_json(const Report& report); // indented by two blanks, ends with a line feed
std::string render(const Report& report, Format format, const text::TextTable& texts);

// The pieces other printable documents share with the report's page: text escaped for HTML
// (a control character shown as U+FFFD), and a whole page with the report's style around body.
std::string html_escape(std::string_view s);
std::string html_page(std::string_view title, std::string_view body);

} // namespace cartavo::report
