/*
 * Loads the program's settings from the XML settings file in the program folder, or from the older
 * INI file when the XML file does not exist, and writes them back as XML. read_settings picks the
 * file. read_xml or read_ini then overwrite the defaults in a SettingsRead and record an error or
 * warnings. INI text reaches the parser through ini_next_line, and ini_handler keeps the first
 * value of each known key in an IniValues; those values are applied after parsing ends. Writing
 * goes the other way: settings_of takes the five fields from AppValues, build_settings lays out a
 * fixed element tree, and write_settings replaces the file atomically.
 */
#include "core/app/settings.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include <ini.h>
#include <pugixml.hpp>

#include "core/base/encoding.h"
#include "core/base/files.h"
#include "core/base/xml_text.h"
#include "core/text/compare.h"

namespace cartavo::app {
namespace {

// The first element of the document (a declaration, comment or processing instruction before
// it is skipped).
pugi::xml_node first_element(const pugi::xml_document& doc) {
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            return n;
    // A document without any element gives an empty node, which read_xml takes as "keep the
    // defaults".
    return {};
}

std::string line_and_column(std::string_view data, std::ptrdiff_t offset) {
    std::size_t line = 1, column = 1;
    // An offset past the end of the data only counts up to the last byte.
    std::size_t end = std::min<std::size_t>(data.size(), static_cast<std::size_t>(offset));
    for (std::size_t i = 0; i < end; ++i) {
        if (data[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The has_ flags tell an absent key from one with an empty value, so an empty INI value still
// replaces the default.
struct IniValues {
    bool has_project = false;
    bool has_ip = false;
    std::string project;
    std::string ip;
};

// A value enclosed in a pair of single or double quotation marks is taken without them, as
// Windows programs read INI files.
std::string ini_value(std::string_view value) {
    // At least two characters are needed, so a lone quote is kept. "\"Demo\"" gives Demo, while
    // "'Demo\"" is returned as it stands because its ends differ.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

// Section and key names of an INI file do not depend on case; the first occurrence of a key
// counts.
int ini_handler(void* user, const char* section, const char* name, const char* value) {
    // Returning 1 tells the INI parser the line was fine, so unknown sections and keys never count
    // as errors.
    auto* v = static_cast<IniValues*>(user);
    if (text::equal_ignoring_case(section, "lastproj") &&
        text::equal_ignoring_case(name, "projectname") && !v->has_project) {
        v->has_project = true;
        v->project = ini_value(value);
    } else if (text::equal_ignoring_case(section, "Settings") &&
               text::equal_ignoring_case(name, "IP_ADDRESS") && !v->has_ip) {
        v->has_ip = true;
        v->ip = ini_value(value);
    }
    return 1;
}

// The file could not be read at all: the reader's finding, and the defaults are used.
Finding unreadable(Finding f) {
    f.message += "; default settings used";
    return f;
}

void read_xml(const fs::path& file, SettingsRead& r) {
    // Any read failure sets the error and leaves every setting at its default.
    auto data = read_file(file, 16u * 1024u * 1024u);
    if (!data) {
        r.error = unreadable(data.error());
        return;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result res =
        doc.load_buffer(data->data(), data->size(), pugi::parse_default, pugi::encoding_auto);
    if (!res) {
        r.error = Finding::error(path_utf8(file), "settings-xml",
                                 "not well-formed XML (" + line_and_column(*data, res.offset) +
                                     ": " + res.description() + "); default settings used");
        return;
    }
    pugi::xml_node root = first_element(doc);
    // The root's name is not checked: whatever the first element is, its children are looked up.
    if (!root)
        return;
    Settings& s = r.settings;
    // child() on a missing node gives an empty node, so a missing level anywhere in the chain just
    // leaves that default.
    if (pugi::xml_node n = root.child("lastproj").child("projectname"))
        s.Project_Name = element_text(n);
    pugi::xml_node settings = root.child("Settings");
    if (pugi::xml_node n = settings.child("IP_ADDRESS"))
        s.Device_IP = element_text(n);
    if (pugi::xml_node n = settings.child("LANGUAGE"))
        s.Language = element_text(n);
    pugi::xml_node internet = settings.child("INTERNET");
    // Only the exact text "1" turns a flag on; any other text, such as "true", reads as false.
    if (pugi::xml_node n = internet.child("ENABLE_INTERNET"))
        s.Internet_Enabled = element_text(n) == "1";
    if (pugi::xml_node n = internet.child("ENABLE_UPDATE"))
        s.Update_Check_Enabled = element_text(n) == "1";
}

// Hands the INI text to the parser one line per call, so that its line numbers are the file's:
// a NUL byte does not end the text (it is dropped, with a warning), and a line longer than the
// parser's buffer is cut there (with a warning) instead of running on as a line of its own.
struct IniLines {
    // Must outlive this struct: it views the decoded text owned by read_ini.
    std::string_view text;
    std::string file;
    // Byte offset where the next line begins.
    std::size_t pos = 0;
    // Number of the line last handed out, used in the warning texts.
    int line = 0;
    Findings* warnings = nullptr;
};

char* ini_next_line(char* buffer, int size, void* stream) {
    auto* s = static_cast<IniLines*>(stream);
    // Returning nullptr ends the parse, both at the end of the text and when the buffer cannot
    // hold even one character and its NUL.
    if (s->pos >= s->text.size() || size < 2)
        return nullptr;
    ++s->line;
    const auto nl = s->text.find('\n', s->pos);
    // The line keeps its '\n'; a last line without one runs to the end of the text.
    const std::size_t end = nl == std::string_view::npos ? s->text.size() : nl + 1;
    std::string line(s->text.substr(s->pos, end - s->pos));
    s->pos = end;
    const std::string where = "line " + std::to_string(s->line);
    auto warn = [s](std::string message) {
        s->warnings->push_back(Finding::warning(s->file, "settings-ini", std::move(message)));
    };
    if (line.find('\0') != std::string::npos) {
        line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
        warn(where + ": holds a NUL byte, which was left out; the rest was read");
    }
    // One byte of the buffer is kept for the terminating NUL.
    const auto room = static_cast<std::size_t>(size - 1);
    if (line.size() > room) {
        std::string_view content(line);
        // Line ends are stripped only when the whole line does not fit. With room 199, a 199-byte
        // line plus "\r\n" passes without its line end and without a warning, while a 250-byte
        // line is cut to its first 199 bytes with a warning.
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
            content.remove_suffix(1);
        if (content.size() > room) {
            warn(where + ": is longer than " + std::to_string(room) +
                 " bytes; the rest of the line was left out");
            line.resize(room);
        } else {
            line = std::string(content);
        }
    }
    // line.size() is at most room here, so the NUL still fits in the buffer.
    std::copy(line.begin(), line.end(), buffer);
    buffer[line.size()] = '\0';
    return buffer;
}

void read_ini(const fs::path& file, SettingsRead& r) {
    auto data = read_file(file, 16u * 1024u * 1024u);
    if (!data) {
        r.error = unreadable(data.error());
        return;
    }
    const std::string text = decode_text_file(*data).utf8;
    IniValues v;
    // lines views text, so text must stay alive until ini_parse_stream returns.
    IniLines lines{text, path_utf8(file), 0, 0, &r.warnings};
    // ini_parse_stream returns 0 on success, otherwise the number of the first line it could not
    // parse.
    int line = ini_parse_stream(ini_next_line, &lines, ini_handler, &v);
    if (line != 0)
        r.error = Finding::error(path_utf8(file), "settings-ini",
                                 "line " + std::to_string(line) +
                                     " is not an INI line; the other lines were read");
    // Values are applied only when their key was seen, so absent keys keep their defaults.
    if (v.has_project)
        r.settings.Project_Name = v.project;
    if (v.has_ip)
        r.settings.Device_IP = v.ip;
}

} // namespace

fs::path settings_file(const fs::path& exe_dir) {
    return exe_dir / kSettingsFileName;
}
fs::path settings_ini_file(const fs::path& exe_dir) {
    return exe_dir / kSettingsIniFileName;
}

// The XML file takes precedence. An existence check that fails counts as "no file". With neither
// file, source stays None and the defaults are returned.
SettingsRead read_settings(const fs::path& exe_dir) {
    SettingsRead r;
    std::error_code ec;
    fs::path xml = settings_file(exe_dir);
    fs::path ini = settings_ini_file(exe_dir);
    if (fs::exists(xml, ec)) {
        r.source = SettingsSource::Xml;
        read_xml(xml, r);
    } else if (fs::exists(ini, ec)) {
        r.source = SettingsSource::Ini;
        read_ini(ini, r);
    }
    return r;
}

namespace {

// Indented output with no XML declaration.
constexpr unsigned int kSettingsFormat = pugi::format_indent | pugi::format_no_declaration;

// Booleans are written as "1" or "0", which matches read_xml's test for "1", so a written file
// reads back the same.
void build_settings(pugi::xml_document& doc, const Settings& s) {
    pugi::xml_node root = doc.append_child("Conf_Settings");
    root.append_child("lastproj").append_child("projectname").text().set(s.Project_Name.c_str());
    pugi::xml_node settings = root.append_child("Settings");
    settings.append_child("IP_ADDRESS").text().set(s.Device_IP.c_str());
    settings.append_child("LANGUAGE").text().set(s.Language.c_str());
    pugi::xml_node internet = settings.append_child("INTERNET");
    internet.append_child("ENABLE_INTERNET").text().set(s.Internet_Enabled ? "1" : "0");
    internet.append_child("ENABLE_UPDATE").text().set(s.Update_Check_Enabled ? "1" : "0");
}

} // namespace

std::string settings_xml(const Settings& s) {
    pugi::xml_document doc;
    build_settings(doc, s);
    return xml_to_string(doc, kSettingsFormat);
}

Status write_settings(const fs::path& exe_dir, const Settings& s) {
    // Writes to the same path that read_settings checks first, so after a save the XML file takes
    // precedence over any INI file.
    return write_file_atomic(settings_file(exe_dir), settings_xml(s));
}

// Copies the same five fields that apply_settings writes back; the two functions are inverses.
Settings settings_of(const AppValues& v) {
    Settings s;
    s.Project_Name = v.Project_Name;
    s.Device_IP = v.Device_IP;
    s.Language = v.Language;
    s.Internet_Enabled = v.Internet_Enabled;
    s.Update_Check_Enabled = v.Update_Check_Enabled;
    return s;
}

void apply_settings(AppValues& v, const Settings& s) {
    v.Project_Name = s.Project_Name;
    v.Device_IP = s.Device_IP;
    v.Language = s.Language;
    v.Internet_Enabled = s.Internet_Enabled;
    v.Update_Check_Enabled = s.Update_Check_Enabled;
}

Status Save_Setting(const AppValues& v) {
    // Uses v.Exe_Dir, the folder read_settings is given at start-up.
    return write_settings(v.Exe_Dir, settings_of(v));
}

} // namespace cartavo::app
