/*
 * Renders a Report as plain text, HTML or JSON. Text and HTML share one path: blocks() turns the
 * report into an ordered list of Block values (title, headings, field lists, tables, notes,
 * warnings) in a fixed section order. render_text and render_html each walk that list and decide
 * only how each kind looks. JSON is built separately, straight from the report's fields, with
 * nlohmann::ordered_json, so keys keep insertion order and numbers stay numbers. All fixed wording
 * comes from the TextTable by entry number, while the report's own strings pass through unchanged
 * apart from HTML escaping.
 */
#include "core/report/report_render.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/numbers.h"
#include "core/network/slave_edit.h"

namespace cartavo::report {
namespace {

// ---- The sections shared by text and HTML ----------------------------------------------------

enum class Kind { title, heading, subheading, fields, table, note, warning };

// One element of the rendered report; which fields matter depends on kind. text serves title,
// headings, notes and warnings, fields serves key/value lists, and header with rows serves tables.
// new_page is read only by the HTML renderer.
struct Block {
    Kind kind = Kind::note;
    std::string text; // title, headings, note, warning
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::string> header;            // table
    std::vector<std::vector<std::string>> rows; // table
    bool new_page = false;                      // HTML: a page break before it
};

using Blocks = std::vector<Block>;

// new_page is passed for each slave's heading and for the bank-file heading, so in HTML those
// sections start a printed page.
Block heading(std::string text, bool new_page = false) {
    Block b;
    b.kind = Kind::heading;
    b.text = std::move(text);
    b.new_page = new_page;
    return b;
}

Block subheading(std::string text) {
    Block b;
    b.kind = Kind::subheading;
    b.text = std::move(text);
    return b;
}

// Also builds warnings: the same block with Kind::warning, which text marks with "!" and HTML
// styles as a warning.
Block note(std::string text, Kind kind = Kind::note) {
    Block b;
    b.kind = kind;
    b.text = std::move(text);
    return b;
}

// One of two text entries, chosen by v.
std::string yes_no(bool v, const text::TextTable& texts) {
    return texts[v ? 3316 : 3317];
}

// Uses network::hex_list with a single space as separator.
std::string hex_bytes(const std::vector<std::uint8_t>& bytes) {
    return network::hex_list(bytes, " ");
}

// std::to_string, so values are printed in plain decimal without grouping: 1234 gives "1234".
template <class T> std::string num(T v) {
    return std::to_string(v);
}

// "-" for a module that has no bytes in that direction.
std::string offset(int offset, int bytes) {
    // A module with no bytes in that direction shows "-" instead of an offset. Modules of 4, 0 and
    // 2 input bytes at offsets 0, 4 and 4 show 0, -, 4.
    return bytes > 0 ? num(offset) : "-";
}

std::string io_mismatch_text(const SlaveIo& io, const text::TextTable& texts) {
    // Fills entry 3351 with the export's input and output lengths, then the modules' input and
    // output sums, in that order.
    return texts.with_args(3351, {num(io.input_length), num(io.output_length),
                                  num(io.module_inputs), num(io.module_outputs)});
}

// Adds the communication section, then the master options. A project without pargen.xml gets a
// warning first, since its values are the defaults. The gateway row shows the address only when
// the gateway is enabled, and the watchdog row shows a fixed entry when the factors give no valid
// time.
void communication_blocks(const Report& r, const text::TextTable& texts, Blocks& out) {
    const Communication& c = r.communication;
    out.push_back(heading(texts[3304]));
    if (!c.from_file)
        out.push_back(note(texts[3319], Kind::warning));
    Block f;
    f.kind = Kind::fields;
    f.fields = {{texts[3305], c.profibus_address},
                {texts[3306], c.bit_rate},
                {texts[3307], yes_no(c.sync, texts)},
                {texts[3308], yes_no(c.freeze, texts)},
                {texts[3309], c.ip},
                {texts[3310], c.mask},
                {texts[3311], c.gateway_enabled ? c.gateway : texts[3318]},
                {texts[3312], c.port},
                {texts[3313], c.name_of_station},
                {texts[3314], yes_no(c.diagnostic, texts)},
                {texts[3315], yes_no(c.extended_diagnostic, texts)}};
    out.push_back(std::move(f));

    out.push_back(heading(texts[3320]));
    Block m;
    m.kind = Kind::fields;
    m.fields = {
        {texts[3321], r.master.wd_fact1},
        {texts[3322], r.master.wd_fact2},
        {texts[3323], r.master.watchdog_ms ? num(*r.master.watchdog_ms) + " ms" : texts[3324]}};
    out.push_back(std::move(m));
}

void io_overview_blocks(const Report& r, const text::TextTable& texts, Blocks& out) {
    // One row per slave in report order, plus a last row for the diagnostic module with no address
    // and 0 outputs. The last column is filled only when SlaveIo::mismatch holds. The table is
    // emitted even with no slaves, and a note then follows it.
    out.push_back(heading(texts[3346]));
    Block t;
    t.kind = Kind::table;
    t.header = {texts[3347], texts[3374], texts[3327], texts[3353], texts[3354], texts[3385]};
    for (const Slave& s : r.slaves)
        t.rows.push_back({num(s.io.slot), num(s.address), s.model, num(s.io.input_length),
                          num(s.io.output_length),
                          s.io.mismatch() ? io_mismatch_text(s.io, texts) : ""});
    if (r.diagnostic.enabled)
        t.rows.push_back(
            {num(r.diagnostic.slot), "", texts[3352], num(r.diagnostic.input_length), "0", ""});
    out.push_back(std::move(t));
    if (r.slaves.empty())
        out.push_back(note(texts[3386]));

    // The assumed bit or byte order always carries a warning, because the device description does
    // not define it.
    if (r.diagnostic.enabled) {
        out.push_back(subheading(texts[3352]));
        out.push_back(note(texts[3355], Kind::warning));
        Block d;
        d.kind = Kind::table;
        d.header = {texts[3387], texts[3374]};
        // A whole-byte entry (bit -1, extended diagnostic) uses entry 3357 with the byte; a single
        // bit uses entry 3356 with byte and bit.
        for (const DiagnosticEntry& e : r.diagnostic.assumed_order)
            d.rows.push_back({e.bit < 0 ? texts.with_args(3357, {num(e.byte)})
                                        : texts.with_args(3356, {num(e.byte), num(e.bit)}),
                              num(e.address)});
        out.push_back(std::move(d));
    }
}

void parameter_block(const std::vector<Parameter>& params, const text::TextTable& texts,
                     Blocks& out) {
    // Hidden parameters are still listed, with entry 3368 in brackets after the name. The second
    // column joins byte offset and type, as in "2 Bit(3)", and the raw number stands beside the
    // GSD's text for it.
    Block t;
    t.kind = Kind::table;
    t.header = {texts[3342], texts[3388], texts[3343], texts[3344]};
    for (const Parameter& p : params)
        t.rows.push_back({p.visible ? p.name : p.name + " (" + texts[3368] + ")",
                          num(p.byte_offset) + " " + p.type, num(p.value), p.value_text});
    out.push_back(std::move(t));
}

// Identity fields come first, then the modules table, the slave's PROFINET data items and the
// parameters. The ident is shown through hex_text with four digits, then in decimal in brackets.
void slave_blocks(const Slave& s, const text::TextTable& texts, Blocks& out) {
    out.push_back(heading(texts.with_args(3326, {num(s.address)}) + " - " + s.model, true));
    Block f;
    f.kind = Kind::fields;
    f.fields = {
        {texts[3374], num(s.address)},
        {texts[3327], s.model},
        {texts[3328], s.vendor},
        {texts[3329], hex_text(static_cast<std::uint32_t>(s.ident), 4) + " (" + num(s.ident) + ")"},
        {texts[3330], s.gsd_file},
        {texts[3331], s.gsd_found ? s.gsd_sha256 : texts[3332]},
        {texts[3307], yes_no(s.sync, texts)},
        {texts[3308], yes_no(s.freeze, texts)},
        {texts[3371], texts.with_args(3389, {num(s.prm_block_bytes), num(s.cfg_block_bytes)})}};
    out.push_back(std::move(f));
    // A missing GSD copy gets entry 3332 both in the hash field and as a warning.
    if (!s.gsd_found)
        out.push_back(note(texts[3332], Kind::warning));
    if (s.config_from_device)
        out.push_back(note(texts[3333], Kind::warning));

    out.push_back(subheading(texts[3334]));
    Block m;
    m.kind = Kind::table;
    m.header = {texts[3335], texts[3336], texts[3337], texts[3338],
                texts[3339], texts[3349], texts[3350]};
    for (const Module& mod : s.modules)
        m.rows.push_back({num(mod.slot),
                          mod.manual ? mod.name + " (" + texts[3366] + ")" : mod.name,
                          hex_bytes(mod.config), num(mod.input_bytes), num(mod.output_bytes),
                          offset(mod.input_offset, mod.input_bytes),
                          offset(mod.output_offset, mod.output_bytes)});
    out.push_back(std::move(m));

    out.push_back(subheading(texts[3346]));
    Block io;
    io.kind = Kind::fields;
    io.fields = {{texts[3347], num(s.io.slot)},
                 {texts[3353], num(s.io.input_length)},
                 {texts[3354], num(s.io.output_length)}};
    out.push_back(std::move(io));
    if (s.io.mismatch())
        out.push_back(note(io_mismatch_text(s.io, texts), Kind::warning));

    // Hand-entered bytes replace the whole parameter part: the section shows only those bytes and
    // returns, so no device or module parameters follow.
    if (s.manual_prm) {
        out.push_back(subheading(texts[3345]));
        out.push_back(
            note(s.manual_prm_bytes.empty() ? texts[3364] : hex_bytes(s.manual_prm_bytes)));
        return;
    }
    out.push_back(subheading(texts[3340]));
    out.push_back(
        note(texts[3365] + ": " + (s.device_prm.empty() ? texts[3364] : hex_bytes(s.device_prm))));
    if (!s.parameters.empty())
        parameter_block(s.parameters, texts, out);
    // A module with neither bytes nor decoded parameters is skipped, so it adds no empty
    // subsection.
    for (const Module& mod : s.modules) {
        if (mod.prm.empty() && mod.parameters.empty())
            continue;
        out.push_back(subheading(texts.with_args(3341, {num(mod.slot), mod.name})));
        out.push_back(note(texts[3365] + ": " + hex_bytes(mod.prm)));
        if (!mod.parameters.empty())
            parameter_block(mod.parameters, texts, out);
    }
}

void closing_blocks(const Report& r, const text::TextTable& texts, Blocks& out) {
    // The bank-file heading breaks the page only when slave pages come before it.
    out.push_back(heading(texts[3358], !r.slaves.empty()));
    Block b;
    b.kind = Kind::table;
    b.header = {texts[3372], texts[3370], texts[3360], texts[3390]};
    for (const BankFile& f : r.bank_files) {
        // A missing file gets a row with only the absent text. An existing one shows its size, the
        // checksum as eight hex digits when one was read (never for bank2_MK64.bin) and whether it
        // matches the compile.
        if (!f.exists) {
            b.rows.push_back({"bin/" + f.name, texts[3359], "", ""});
            continue;
        }
        b.rows.push_back({"bin/" + f.name, num(f.size), f.checksum ? hex_text(*f.checksum, 8) : "",
                          texts[f.current ? 3361 : 3362]});
    }
    out.push_back(std::move(b));

    out.push_back(heading(texts[3363]));
    // Compile warnings and findings each show a placeholder note when empty. The findings section
    // appears only when findings is set; note-severity findings stay notes and all others render
    // as warnings.
    if (r.warnings.empty())
        out.push_back(note(texts[3364]));
    for (const std::string& w : r.warnings)
        out.push_back(note(w, Kind::warning));

    if (r.findings) {
        out.push_back(heading(texts[3375]));
        if (r.findings->empty())
            out.push_back(note(texts[3364]));
        for (const Finding& f : *r.findings)
            out.push_back(
                note(format_finding(f), f.severity == Severity::note ? Kind::note : Kind::warning));
    }
}

// Fixed section order: title, project name and date, the unsaved warning, communication and master
// options, the I/O overview, one section per slave, then bank files, warnings and findings.
Blocks blocks(const Report& r, const text::TextTable& texts) {
    Blocks out;
    Block title;
    title.kind = Kind::title;
    title.text = texts[3300];
    out.push_back(std::move(title));
    Block head;
    head.kind = Kind::fields;
    head.fields = {{texts[3301], r.project_name}, {texts[3302], r.date}};
    out.push_back(std::move(head));
    if (r.unsaved)
        out.push_back(note(texts[3303], Kind::warning));
    communication_blocks(r, texts, out);
    io_overview_blocks(r, texts, out);
    for (const Slave& s : r.slaves)
        slave_blocks(s, texts, out);
    closing_blocks(r, texts, out);
    return out;
}

// ---- Plain text ------------------------------------------------------------------------------

// Characters, not bytes, so that columns line up with accented letters.
std::size_t width(std::string_view s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
    // as one column.
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string pad(const std::string& s, std::size_t w) {
    // Pads with spaces up to w characters as width counts them. Longer text is left uncut, which
    // pushes the rest of that line to the right.
    const std::size_t n = width(s);
    return n >= w ? s : s + std::string(w - n, ' ');
}

std::string trim_right(std::string s) {
    // Drops the padding left after the last column, so no line ends in blanks.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

void text_table(const Block& b, std::string& out) {
    // The column count comes from the header, and cells beyond it are dropped. Each width is the
    // widest of header and cells, lines start with two spaces and columns are separated by two. A
    // rule of dashes follows the header: widths 4 and 7 give "  ----  -------".
    std::vector<std::size_t> w(b.header.size(), 0);
    auto measure = [&w](const std::vector<std::string>& row) {
        for (std::size_t i = 0; i < row.size() && i < w.size(); ++i)
            w[i] = std::max(w[i], width(row[i]));
    };
    measure(b.header);
    for (const auto& row : b.rows)
        measure(row);
    auto line = [&](const std::vector<std::string>& row) {
        std::string l = "  ";
        for (std::size_t i = 0; i < row.size() && i < w.size(); ++i)
            l += pad(row[i], w[i]) + "  ";
        out += trim_right(l) + "\n";
    };
    line(b.header);
    std::vector<std::string> rule;
    for (std::size_t x : w)
        rule.push_back(std::string(x, '-'));
    line(rule);
    for (const auto& row : b.rows)
        line(row);
}

// ---- HTML ------------------------------------------------------------------------------------

std::string esc(std::string_view s) {
    // Escapes &, <, > and ". Control characters other than tab, newlines included, become U+FFFD.
    // Bytes from 0x80 up pass unchanged, so UTF-8 text survives.
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // A control character of a hand-edited file is shown, not passed on.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                out += "&#xFFFD;";
            else
                out += c;
        }
    }
    return out;
}

// An A4 print layout. h2.page forces a page break before each heading built with new_page, and
// table.fields drops borders so field lists read as label/value pairs.
constexpr std::string_view kStyle =
    "@page { size: A4; margin: 15mm; }\n"
    "body { font-family: sans-serif; font-size: 10pt; color: #000; }\n"
    "h1 { font-size: 16pt; margin: 0 0 8pt 0; }\n"
    "h2 { font-size: 13pt; margin: 14pt 0 6pt 0; border-bottom: 1px solid #444; }\n"
    "h3 { font-size: 11pt; margin: 10pt 0 4pt 0; }\n"
    "h2.page { page-break-before: always; }\n"
    "table { border-collapse: collapse; margin: 2pt 0 6pt 0; }\n"
    "th, td { border: 1px solid #888; padding: 2pt 5pt; text-align: left; vertical-align: top; }\n"
    "th { background: #e8e8e8; }\n"
    "table.fields td, table.fields th { border: none; padding: 1pt 8pt 1pt 0; background: none; }\n"
    "table.fields th { font-weight: normal; color: #333; }\n"
    "p { margin: 2pt 0; }\n"
    "p.warning { color: #a00000; font-weight: bold; }\n";

} // namespace

// Exact, case-sensitive names; anything else, including an empty name, gives nullopt.
std::optional<Format> parse_format(std::string_view name) {
    if (name == "text")
        return Format::text;
    if (name == "html")
        return Format::html;
    if (name == "json")
        return Format::json;
    return std::nullopt;
}

std::string render_text(const Report& report, const text::TextTable& texts) {
    std::string out;
    for (const Block& b : blocks(report, texts)) {
        switch (b.kind) {
        case Kind::title:
            // The title is underlined with '=' and headings with '-', each as many characters as
            // width counts; subheadings get only a blank line before them.
            out += b.text + "\n" + std::string(width(b.text), '=') + "\n";
            break;
        case Kind::heading:
            out += "\n" + b.text + "\n" + std::string(width(b.text), '-') + "\n";
            break;
        case Kind::subheading:
            out += "\n" + b.text + "\n";
            break;
        case Kind::fields: {
            // Keys are padded to the longest key plus its colon, so all values start at the same
            // column. With a longest key of 4 characters that is column 8 (two spaces, five, one
            // blank); trim_right drops the trailing blanks of an empty value.
            std::size_t w = 0;
            for (const auto& f : b.fields)
                w = std::max(w, width(f.first));
            for (const auto& [key, value] : b.fields)
                out += trim_right("  " + pad(key + ":", w + 1) + " " + value) + "\n";
            break;
        }
        case Kind::table:
            text_table(b, out);
            break;
        case Kind::note:
            out += "  " + b.text + "\n";
            break;
        case Kind::warning:
            // The "! " marker is what sets a warning apart from a note in plain text.
            out += "  ! " + b.text + "\n";
            break;
        }
    }
    return out;
}

std::string render_html(const Report& report, const text::TextTable& texts) {
    std::string out;
    // Every string, the report's own included, passes through esc; html_page then wraps the body
    // with the report title and project name as the page title.
    for (const Block& b : blocks(report, texts)) {
        switch (b.kind) {
        case Kind::title:
            out += "<h1>" + esc(b.text) + "</h1>\n";
            break;
        case Kind::heading:
            out +=
                std::string(b.new_page ? "<h2 class=\"page\">" : "<h2>") + esc(b.text) + "</h2>\n";
            break;
        case Kind::subheading:
            out += "<h3>" + esc(b.text) + "</h3>\n";
            break;
        case Kind::fields:
            // Keys become th cells so the fields style can set labels apart from values.
            out += "<table class=\"fields\" cellpadding=\"2\" cellspacing=\"0\">\n";
            for (const auto& [key, value] : b.fields)
                out += "<tr><th>" + esc(key) + "</th><td>" + esc(value) + "</td></tr>\n";
            out += "</table>\n";
            break;
        case Kind::table:
            out += "<table cellpadding=\"3\" cellspacing=\"0\">\n<tr>";
            for (const std::string& h : b.header)
                out += "<th>" + esc(h) + "</th>";
            out += "</tr>\n";
            for (const auto& row : b.rows) {
                out += "<tr>";
                for (const std::string& cell : row)
                    out += "<td>" + esc(cell) + "</td>";
                out += "</tr>\n";
            }
            out += "</table>\n";
            break;
        case Kind::note:
            out += "<p>" + esc(b.text) + "</p>\n";
            break;
        case Kind::warning:
            out += "<p class=\"warning\">" + esc(b.text) + "</p>\n";
            break;
        }
    }
    return html_page(texts[3300] + " - " + report.project_name, out);
}

std::string html_escape(std::string_view s) {
    // Makes esc available outside this file.
    return esc(s);
}

std::string html_page(std::string_view title, std::string_view body) {
    // Builds a complete UTF-8 document with the embedded style. Only the title is escaped here;
    // body is inserted as is.
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                      esc(title) + "</title>\n<style>\n" + std::string(kStyle) +
                      "</style>\n</head>\n<body>\n";
    out += body;
    return out + "</body>\n</html>\n";
}

namespace {

using Json = nlohmann::ordered_json;

Json bytes_json(const std::vector<std::uint8_t>& bytes) {
    // Bytes become a JSON array of numbers from 0 to 255 rather than a hex string.
    Json j = Json::array();
    for (std::uint8_t b : bytes)
        j.push_back(b);
    return j;
}

Json parameters_json(const std::vector<Parameter>& params) {
    Json j = Json::array();
    for (const Parameter& p : params)
        j.push_back({{"name", p.name},
                     {"type", p.type},
                     {"byte_offset", p.byte_offset},
                     {"value", p.value},
                     {"value_text", p.value_text},
                     {"visible", p.visible}});
    return j;
}

Json slave_json(const Slave& s) {
    // Each module appears twice: in full under "modules", and by slot, name and I/O placement
    // under io.modules. gsd_sha256 is null rather than empty when the copy is missing.
    Json modules = Json::array();
    Json io_modules = Json::array();
    for (const Module& m : s.modules) {
        modules.push_back({{"slot", m.slot},
                           {"reference", m.reference},
                           {"manual", m.manual},
                           {"name", m.name},
                           {"config", bytes_json(m.config)},
                           {"input_bytes", m.input_bytes},
                           {"output_bytes", m.output_bytes},
                           {"input_offset", m.input_offset},
                           {"output_offset", m.output_offset},
                           {"prm", bytes_json(m.prm)},
                           {"parameters", parameters_json(m.parameters)}});
        io_modules.push_back({{"slot", m.slot},
                              {"name", m.name},
                              {"input_bytes", m.input_bytes},
                              {"output_bytes", m.output_bytes},
                              {"input_offset", m.input_offset},
                              {"output_offset", m.output_offset}});
    }
    Json j = {{"address", s.address},
              {"model", s.model},
              {"vendor", s.vendor},
              {"ident", s.ident},
              {"gsd_file", s.gsd_file},
              {"gsd_found", s.gsd_found},
              {"gsd_sha256", s.gsd_found ? Json(s.gsd_sha256) : Json(nullptr)},
              {"config_from_device", s.config_from_device},
              {"sync", s.sync},
              {"freeze", s.freeze},
              {"prm_block_bytes", s.prm_block_bytes},
              {"cfg_block_bytes", s.cfg_block_bytes},
              {"device_prm", bytes_json(s.device_prm)},
              {"manual_prm", s.manual_prm},
              {"manual_prm_bytes", bytes_json(s.manual_prm_bytes)},
              {"modules", modules},
              {"parameters", parameters_json(s.parameters)}};
    j["io"] = {{"slot", s.io.slot},
               {"module_ident", s.io.module_ident},
               {"input_length", s.io.input_length},
               {"output_length", s.io.output_length},
               {"module_inputs", s.io.module_inputs},
               {"module_outputs", s.io.module_outputs},
               {"mismatch", s.io.mismatch()},
               {"modules", io_modules}};
    return j;
}

} // namespace

// Keys stay in insertion order. diagnostic is null when disabled, findings is present only when
// the check ran, and null marks the watchdog time without valid factors, a missing bank file's
// size, an absent checksum and a whole-byte bit.
std::string render_json(const Report& r) {
    const Communication& c = r.communication;
    Json j;
    j["project"] = r.project_name;
    j["date"] = r.date;
    j["unsaved"] = r.unsaved;
    j["communication"] = {{"from_file", c.from_file},
                          {"profibus_address", c.profibus_address},
                          {"bit_rate", c.bit_rate},
                          {"sync", c.sync},
                          {"freeze", c.freeze},
                          {"ip", c.ip},
                          {"mask", c.mask},
                          {"gateway_enabled", c.gateway_enabled},
                          {"gateway", c.gateway},
                          {"port", c.port},
                          {"name_of_station", c.name_of_station},
                          {"diagnostic", c.diagnostic},
                          {"extended_diagnostic", c.extended_diagnostic}};
    j["master"] = {
        {"wd_fact1", r.master.wd_fact1},
        {"wd_fact2", r.master.wd_fact2},
        {"watchdog_ms", r.master.watchdog_ms ? Json(*r.master.watchdog_ms) : Json(nullptr)}};
    Json slaves = Json::array();
    for (const Slave& s : r.slaves)
        slaves.push_back(slave_json(s));
    j["slaves"] = std::move(slaves);
    if (r.diagnostic.enabled) {
        Json order = Json::array();
        for (const DiagnosticEntry& e : r.diagnostic.assumed_order)
            order.push_back({{"byte", e.byte},
                             {"bit", e.bit < 0 ? Json(nullptr) : Json(e.bit)},
                             {"address", e.address}});
        j["diagnostic"] = {{"slot", r.diagnostic.slot},
                           {"module_ident", r.diagnostic.module_ident},
                           {"extended", r.diagnostic.extended},
                           {"input_length", r.diagnostic.input_length},
                           {"order_assumed", true},
                           {"assumed_order", std::move(order)}};
    } else {
        j["diagnostic"] = nullptr;
    }
    Json banks = Json::array();
    for (const BankFile& f : r.bank_files)
        banks.push_back({{"name", f.name},
                         {"exists", f.exists},
                         {"size", f.exists ? Json(f.size) : Json(nullptr)},
                         {"checksum", f.checksum ? Json(hex_text(*f.checksum, 8)) : Json(nullptr)},
                         {"current", f.current}});
    j["bank_files"] = std::move(banks);
    j["warnings"] = r.warnings;
    if (r.findings) {
        Json findings = Json::array();
        for (const Finding& f : *r.findings)
            findings.push_back({{"file", f.file},
                                {"line", f.line},
                                {"severity", std::string(severity_name(f.severity))},
                                {"code", f.code},
                                {"message", f.message}});
        j["findings"] = std::move(findings);
    }
    // Indented by two spaces. With error_handler_t::replace, invalid UTF-8 in a string is replaced
    // instead of making dump throw.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string render(const Report& report, Format format, const text::TextTable& texts) {
    // Dispatches on format; the final empty return is reached only for a value outside the three
    // enumerators.
    switch (format) {
    case Format::text:
        return render_text(report, texts);
    case Format::html:
        return render_html(report, texts);
    case Format::json:
        return render_json(report);
    }
    return {};
}

} // namespace cartavo::report
