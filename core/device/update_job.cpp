/*
 * Builds the update tool's job file and checks the address texts the update dialog handles.
 * build_update_job writes a fixed Ethernet_Update header and then one Operation per image: two
 * firmware operations and three project bank operations, each group selected by UpdateOptions.
 * render_update_job turns that into indented text without a declaration.
 * Compile_XML_Parameter_MK60_MK64 writes that text after settling any interrupted bank-file
 * writes. The address helpers check typed, pasted or stored dotted addresses octet by octet.
 */
#include "core/device/update_job.h"

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/base/xml_text.h"

namespace cartavo::device {
namespace {

void add_text(pugi::xml_node parent, const char* name, const std::string& text) {
    pugi::xml_node node = parent.append_child(name);
    // An empty text leaves the element without a text node, so it is written as an empty element.
    if (!text.empty())
        node.text().set(text.c_str());
}

std::string absolute_file(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    // If the absolute path cannot be formed, the joined path is kept as it is. lexically_normal
    // then collapses "." and ".." parts in either case.
    fs::path p = fs::absolute(join_windows_name(folder, name), ec);
    if (ec)
        p = join_windows_name(folder, name);
    return path_utf8(p.lexically_normal());
}

struct Operation {
    const char* protection;
    std::string file;
    const char* start_address;
    const char* bank_type;
    bool read_back;
    const char* write_css;
    const char* address_css;
    const char* command_css;
    bool go_to_app_after;
};

void add_operation(pugi::xml_node operations, const Operation& op) {
    pugi::xml_node node = operations.append_child("Operation");
    add_text(node, "Ope_Protection_Enabled", op.protection);
    add_text(node, "Ope_GoToBoot_Before", "0");
    add_text(node, "Ope_GoToApp_Before", "0");
    add_text(node, "Ope_IP_Address", "");
    add_text(node, "Ope_Port", "2008");
    add_text(node, "Ope_Port_Sec", "2007");
    add_text(node, "Ope_Erase_Memory", "0");
    add_text(node, "Ope_FileName", op.file);
    add_text(node, "Ope_Start_Address", op.start_address);
    add_text(node, "Ope_Memory_Type", "0");
    add_text(node, "Ope_Bank_Type", op.bank_type);
    add_text(node, "Ope_Read_Back", op.read_back ? "1" : "0");
    add_text(node, "Ope_Write_CSS", op.write_css);
    add_text(node, "Ope_Address_CSS", op.address_css);
    add_text(node, "Ope_Command_CSS", op.command_css);
    add_text(node, "Ope_GoToApp_After", op.go_to_app_after ? "1" : "0");
}

} // namespace

void build_update_job(const UpdateJob& job, pugi::xml_document& doc) {
    // Clears doc first, so a document built earlier is replaced, not appended to.
    doc.reset();
    pugi::xml_node root = doc.append_child("Ethernet_Update");
    add_text(root, "Version", "1000");
    add_text(root, "Title", std::string(kUpdateJobTitle));
    add_text(root, "IP_Address_Dev", job.ip_address);
    add_text(root, "Application_Port", "10000");
    add_text(root, "Boot_Port", "2008");
    add_text(root, "Boot_Port_Sec", "2007");
    add_text(root, "Address_Protection", "0x78000");
    add_text(root, "Address_Protection_Sec", "0x07800");
    pugi::xml_node protections = root.append_child("Protections");
    add_text(protections.append_child("Protection"), "Protection_Code_Main", "0x9E");
    add_text(protections.append_child("Protection"), "Protection_Code_MK64", "0x2F6");

    pugi::xml_node operations = root.append_child("Operations");
    const UpdateOptions& o = job.options;
    if (o.firmware) {
        // After the firmware the device stays in its boot loader when the project follows.
        bool go_to_app = !o.project;
        add_operation(operations,
                      {"0x9E", absolute_file(job.master_dir, kMainFirmwareFile), "0x8000", "1",
                       o.read_firmware, "1", "0x78100", "0x0B", go_to_app});
        add_operation(operations,
                      {"0x2F6", absolute_file(job.master_dir, kSecondFirmwareFile), "0x8000", "1",
                       o.read_firmware, "1", "0x07A00", "0x02", go_to_app});
    }
    if (o.project) {
        // The three bank operations share the read-back choice. Their go-to-application-after
        // flags are true, false, true, in this order.
        add_operation(operations, {"0x9E", absolute_file(job.project_dir, "bin\\bank.bin"),
                                   "0x68000", "2", o.read_project, "0", "0x50100", "0x0B", true});
        add_operation(operations, {"0x2F6", absolute_file(job.project_dir, "bin\\bank1_MK64.bin"),
                                   "0x07000", "2", o.read_project, "0", "0x50100", "0x0B", false});
        add_operation(operations, {"0x2F6", absolute_file(job.project_dir, "bin\\bank2_MK64.bin"),
                                   "0x80000", "2", o.read_project, "0", "0x50100", "0x0B", true});
    }
}

std::string render_update_job(const UpdateJob& job) {
    pugi::xml_document doc;
    build_update_job(job, doc);
    return xml_to_string(doc, pugi::format_indent | pugi::format_no_declaration);
}

Status Compile_XML_Parameter_MK60_MK64(const UpdateJob& job, const fs::path& folder) {
    // Before the job names the bank files, an interrupted compile is finished or undone, so the
    // tool never gets three files of two different compiles.
    if (job.options.project && !job.project_dir.empty()) {
        const fs::path bin = job.project_dir / "bin";
        // Runs only when the project banks are part of the job and a project folder is known. On
        // failure the finding gets a suffix and no job file is written.
        if (auto recovered = recover_writes(bin, job.project_dir); !recovered) {
            Finding f = recovered.error();
            f.message += "; the update job was not written";
            return f;
        }
    }
    return write_file_atomic(folder / fs::path(std::string(kUpdateJobFileName)),
                             render_update_job(job));
}

IpParts Valid_IP(std::string_view text) {
    IpParts result;
    std::string_view rest = trim(text);
    // Splits on the first three dots and trims each part; the fourth part is everything that
    // remains. With fewer than three dots it returns before valid is set. For example, " 192 .
    // 168.0.5 " gives "192", "168", "0", "5" and is valid.
    for (int i = 0; i < 3; ++i) {
        std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos)
            return result;
        result.parts[static_cast<std::size_t>(i)] = std::string(trim(rest.substr(0, dot)));
        rest = trim(rest.substr(dot + 1));
    }
    result.parts[3] = std::string(rest);
    for (const std::string& part : result.parts) {
        // A part that is not a number counts as 1000, outside the octet range.
        std::int32_t value = parse_int_or(part, 1000);
        // The first part outside 0..255 ends the check with valid still unset.
        if (value < 0 || value > 255)
            return result;
    }
    result.valid = true;
    return result;
}

std::string join_ip(const std::array<std::string, 4>& parts) {
    // Joins the parts without checking them.
    return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

bool dot_moves_to_next_octet(int octet, char key) {
    // True only for '.' typed in octet 1, 2 or 3; any other octet number or any other key gives
    // false.
    return key == '.' && octet >= 1 && octet <= 3;
}

namespace {

bool one_to_three_digits(std::string_view text) {
    // The text must be non-empty, at most kOctetTypedChars characters and ASCII digits only, so a
    // sign, blank or dot is refused.
    if (text.empty() || text.size() > static_cast<std::size_t>(kOctetTypedChars))
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

bool octet_valid(std::string_view text) {
    // A text that parse_decimal rejects counts as 256, so it fails the range check just as "300"
    // does.
    return one_to_three_digits(text) && parse_decimal(text).value_or(256) <= 255;
}

bool octets_valid(const std::array<std::string, 4>& parts) {
    for (const std::string& p : parts)
        if (!octet_valid(p))
            return false;
    return true;
}

std::optional<std::array<std::string, 4>> split_pasted_address(std::string_view text) {
    std::array<std::string, 4> parts;
    std::string_view rest = trim(text);
    for (std::size_t i = 0; i < 4; ++i) {
        // The fourth part takes everything after the third dot, so "10.0.0.1.2" gives "1.2", which
        // the digit check refuses. Parts are trimmed but must still pass one_to_three_digits, so
        // "10..0.1" fails on its empty second part.
        const std::size_t dot = i < 3 ? rest.find('.') : std::string_view::npos;
        if (i < 3 && dot == std::string_view::npos)
            return std::nullopt;
        const std::string_view part = trim(rest.substr(0, dot));
        if (!one_to_three_digits(part))
            return std::nullopt;
        parts[i] = std::string(part);
        if (i < 3)
            rest = rest.substr(dot + 1);
    }
    return parts;
}

} // namespace cartavo::device
