#pragma once
// Net_Profi.xml: its one reader and its one writer. The network window (Carica_XML), the
// compile (the network image) and the GSDML export all read the file through
// read_net_profi_file, so they see the same slaves: every child element of the root is a slave,
// whatever its name (comments and whitespace between them are not); the network window's OK
// (Salva_XML) is the only writer. Each reader applies its own rules (which elements it needs,
// its defaults) to the values read here; a number is read with parse_file_int, so blanks around
// it are ignored everywhere.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/finding.h"
#include "core/base/xml_file.h"
#include "core/network/network_model.h"

namespace cartavo::network {

using OptValue = std::optional<XmlValue>;
// The byte children of a list element (Byte_PRM, Prm, Byte_Conf, Data), nullopt when the list
// element itself is missing.
using OptValues = std::optional<std::vector<XmlValue>>;

// A Module child of Mod_Sel.
struct ModuleElement {
    XmlPlace place;
    std::string own_text; // the older form holds the reference here, with no child elements
    OptValue Refer;
    OptValue Desc_Mod;
    OptValue Len_Conf_Mod;
    OptValues Data_Conf_Mod; // Byte_Conf children
};

// A Module child of Mod_Sel_Prm.
struct ModulePrmElement {
    XmlPlace place;
    OptValue Len_Data_Prm;
    OptValues Data_Prm; // Data children
};

// One child element of the root: one slave. Each field is the first child element of that name
// (nullopt when there is none).
struct SlaveElement {
    std::string element; // the element's name, "Device" as written
    XmlPlace place;
    int position = 0; // 1-based among the root's child elements

    OptValue ID;
    OptValue ID_Modbus;
    OptValue Enable_Sync;
    OptValue Enable_Freeze;
    OptValue Reset_Data_PROFI;
    OptValue Reset_Data_Modbus;
    OptValue TO_Modbus;
    OptValue Use_Usr_PRM_Manually;
    OptValue Len_Usr_PRM_Manually;
    OptValues Data_Usr_PRM_Manually; // Byte_PRM children
    OptValue Name_GSD;
    OptValue Model_N;
    OptValue Vendor_N;
    OptValue Index_N;
    OptValue Prm_Data_Len;
    OptValues Prm_Data;        // Prm children
    OptValues Prm_Data_Modify; // Prm children
    OptValue Num_Inp;
    OptValue Num_Out;
    std::optional<std::vector<ModuleElement>> Mod_Sel;
    std::optional<std::vector<ModulePrmElement>> Mod_Sel_Prm;
    OptValue Min_Slave_Intervall;
    OptValue Mod_Conf_readed_from_Dev;
    OptValue Send_in_Broadcast;

    // How messages name the slave: "Device 2", "Device 2 (address 9)", with the element's name
    // when it is not Device ("Device 2 (<Slave>, address 9)") and the model when given.
    std::string label(std::optional<int> address = std::nullopt, std::string_view model = {}) const;
};

// Net_Profi.xml as read.
struct NetProfiFile {
    std::string file; // as named in findings
    XmlPlace root_place;
    std::vector<SlaveElement> slaves; // every child element of the root, in document order

    Finding error(XmlPlace place, std::string code, std::string message) const {
        return file_finding(file, place, Severity::error, std::move(code), std::move(message));
    }
};

// The number of a value (blanks around it ignored); nullopt when missing or not a number.
std::optional<std::int32_t> number(const OptValue& v);
// A flag: the text is exactly "1".
bool is_one(const OptValue& v);

// A text quoted for messages: "abc", shortened when long. GSD texts that keep their quotes
// ("Model") are not quoted twice.
std::string quoted(std::string_view text);

// The reader. nullopt when the file does not exist; a finding (file, line, column, what was
// wrong) when it cannot be read, is larger than 16 MiB, is not well-formed XML or holds a
// character XML 1.0 does not allow.
Result<std::optional<NetProfiFile>> read_net_profi_file(const fs::path& net_profi_file);
// The same on the file's bytes; file names it in findings.
Result<NetProfiFile> parse_net_profi_file(std::string_view xml, std::string file);

// The writer's text: root NETWORK_PROFIBUS with one Device per slave, each with its 24 elements
// in the fixed order; integers in decimal, flags "1"/"0", texts as held. A finding naming the
// element when a text holds a character a project file cannot hold (nothing is written then).
Result<std::string> net_profi_xml(const Network& model,
                                  const std::string& file = kNetProfiFileName);

} // namespace cartavo::network
