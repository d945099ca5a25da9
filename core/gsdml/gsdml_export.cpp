/*
 * Reads the project's pargen.xml and Net_Profi.xml into an ExportInput, turns it into a GSDML
 * document with pugixml and writes that document as a file. Control runs from export_gsdml to
 * read_export_input (both readers, then sort_slaves), then render_document and build_document,
 * then write_file_atomic. io_modules is computed once inside build_document and drives both the
 * UseableModules references and the ModuleList, so slots, ident numbers and IDs agree across the
 * document. The file-name helpers (date text, user-part check, composition) and the dialog helpers
 * are pure functions used by the name and folder dialogs. They share no state with the export.
 */
#include "core/gsdml/gsdml_export.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <utility>

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/base/xml_text.h"
#include "core/comm/pargen_file.h"
#include "core/network/net_profi_file.h"
#include "core/text/text_table.h"

namespace cartavo::gsdml {
namespace {

using Attrs = std::initializer_list<std::pair<const char*, std::string>>;

// Appends an element and then its attributes in list order. The output keeps that order, which is
// why callers spell attribute order out. Returns the new node so calls can be nested.
pugi::xml_node add(pugi::xml_node parent, const char* name, Attrs attrs = {}) {
    pugi::xml_node node = parent.append_child(name);
    for (const auto& [key, value] : attrs)
        node.append_attribute(key).set_value(value.c_str());
    return node;
}

// Appends an element whose only content is the given text.
void add_text(pugi::xml_node parent, const char* name, const char* text) {
    parent.append_child(name).text().set(text);
}

// Pads the text with one blank on each side, so it serializes as "<!-- text -->".
void add_comment(pugi::xml_node parent, const std::string& text) {
    parent.append_child(pugi::node_comment).set_value((" " + text + " ").c_str());
}

// Attrs values are std::string, so the string_view constants need this conversion before they can
// go into an attribute list.
std::string s(std::string_view v) {
    return std::string(v);
}

// For example, position 3 on element <Slave> with ID text " 5 " and no Name_GSD gives "Device 3
// (<Slave>, ID 5)". A blank or absent ID or GSD name is simply left out.
std::string device_label(const network::SlaveElement& device) {
    std::string label = "Device " + std::to_string(device.position) + " (<" + device.element + ">";
    const std::string_view id = device.ID ? trim_blanks(device.ID->text) : std::string_view();
    if (!id.empty())
        label += ", ID " + std::string(id);
    const std::string_view gsd =
        device.Name_GSD ? trim_blanks(device.Name_GSD->text) : std::string_view();
    if (!gsd.empty())
        label += ", GSD \"" + std::string(gsd) + "\"";
    return label + ")";
}

// One of ID, Num_Inp, Num_Out: present, a number, 0..255. The place of the problem, or nullopt.
std::optional<XmlPlace> read_byte_field(const network::SlaveElement& device,
                                        const network::OptValue& value, const char* name,
                                        std::uint8_t& out, std::string& problem) {
    // With no element to point at, the finding is placed at the device element itself.
    if (!value) {
        problem = std::string("element ") + name + " is missing";
        return device.place;
    }
    auto number = parse_file_int(value->text);
    if (!number) {
        problem = std::string("element ") + name + " holds \"" +
                  std::string(trim_blanks(value->text)) + "\", which is not a number";
        return value->place;
    }
    // Out-of-range values are reported with their number, for example 300 gives "element ID holds
    // 300, outside 0..255".
    if (*number < 0 || *number > 255) {
        problem = std::string("element ") + name + " holds " + std::to_string(*number) +
                  ", outside 0..255";
        return value->place;
    }
    // The range check just above guarantees the narrowing cast keeps the value.
    out = static_cast<std::uint8_t>(*number);
    return std::nullopt;
}

} // namespace

Status read_diagnostic_flags(const fs::path& pargen_file, ExportInput& input) {
    // Both flags are cleared first, so a read error or a missing file leaves them false rather
    // than holding stale values.
    input.diagnostic = false;
    input.extended_diagnostic = false;
    auto read = comm::read_pargen_file(pargen_file);
    if (!read)
        return read.error();
    // A missing pargen.xml arrives here as nullopt, which sets both flags to false.
    diagnostic_flags(*read, input);
    return {};
}

void diagnostic_flags(const std::optional<comm::PargenFile>& pargen, ExportInput& input) {
    // Each flag is true only when the file exists and its element satisfies is_one.
    input.diagnostic = pargen && pargen->is_one(comm::PargenElement::PROFINET_ENABLE_DIAGNOSTIC);
    input.extended_diagnostic =
        pargen && pargen->is_one(comm::PargenElement::PROFINET_ENABLE_EXTENDED_DIAGNOSTIC);
}

Status read_slave_table(const fs::path& net_profi_file, ExportInput& input) {
    // Cleared before reading, so a missing file (nullopt below) or a reader error leaves an empty
    // table.
    input.slaves.clear();
    auto read = network::read_net_profi_file(net_profi_file);
    if (!read)
        return read.error();
    // The file is absent, which is not an error: the export proceeds with no slaves.
    if (!*read)
        return {};
    return read_slave_table(**read, input);
}

Status read_slave_table_data(std::string_view data, std::string_view file_label,
                             ExportInput& input) {
    // Cleared here as well, so a parse error never leaves an earlier table behind.
    input.slaves.clear();
    auto read = network::parse_net_profi_file(data, std::string(file_label));
    if (!read)
        return read.error();
    return read_slave_table(*read, input);
}

Status read_slave_table(const network::NetProfiFile& file, ExportInput& input) {
    input.slaves.clear();
    // Slaves are collected in a local vector and moved in only at the end, so an error in any
    // device leaves input.slaves empty.
    std::vector<Slave> slaves;
    for (const network::SlaveElement& device : file.slaves) {
        // Any element beyond kMaxSlaves is ignored without a finding.
        if (slaves.size() == kMaxSlaves)
            break;
        Slave slave;
        std::string problem;
        // The fields are checked in the order ID, Num_Inp, Num_Out. Only the first problem found
        // is reported, because each later check runs only while at is still empty.
        std::optional<XmlPlace> at =
            read_byte_field(device, device.ID, "ID", slave.address, problem);
        if (!at)
            at = read_byte_field(device, device.Num_Inp, "Num_Inp", slave.inputs, problem);
        if (!at)
            at = read_byte_field(device, device.Num_Out, "Num_Out", slave.outputs, problem);
        if (at)
            return file.error(*at, "gsdml-slave",
                              device_label(device) + ": " + problem +
                                  "; the PROFINET description cannot be built");
        slaves.push_back(slave);
    }
    input.slaves = std::move(slaves);
    return {};
}

Status read_export_input(const fs::path& project_dir, ExportInput& input) {
    // pargen.xml is read before Net_Profi.xml; an error in the first stops the export before the
    // second is opened.
    if (Status r = read_diagnostic_flags(project_dir / "pargen.xml", input); !r)
        return r;
    if (Status r = read_slave_table(project_dir / "Net_Profi.xml", input); !r)
        return r;
    // Sorting happens only here. The other readers leave document order, and build_document uses
    // whatever order it is given.
    sort_slaves(input.slaves);
    return {};
}

void sort_slaves(std::vector<Slave>& slaves) {
    // The sort is stable, so two slaves with the same address keep their Net_Profi.xml order.
    std::stable_sort(slaves.begin(), slaves.end(),
                     [](const Slave& a, const Slave& b) { return a.address < b.address; });
}

unsigned diagnostic_input_length(const ExportInput& input) {
    auto count = static_cast<unsigned>(input.slaves.size());
    // With 10 slaves, extended diagnostic gives 10 bytes, otherwise (10+7)/8 = 2 bytes. With no
    // slaves the length is 0.
    return input.extended_diagnostic ? count : (count + 7) / 8;
}

std::vector<IoModule> io_modules(const ExportInput& input) {
    std::vector<IoModule> modules;
    // The one extra place is for the diagnostic module.
    modules.reserve(input.slaves.size() + 1);
    unsigned position = 0;
    for (const Slave& slave : input.slaves)
        modules.push_back({slave.address, ++position, slave.inputs, slave.outputs, false});
    if (input.diagnostic)
        modules.push_back({kDiagnosticSlot, ++position, diagnostic_input_length(input), 0, true});
    return modules;
}

std::string ident_number(unsigned value) {
    char buf[16];
    // For example, value 3 gives "0x00000003". The 16-byte buffer holds the 10 characters and the
    // terminator for any 32-bit value.
    std::snprintf(buf, sizeof buf, "0x%08X", value);
    return buf;
}

void build_document(const ExportInput& input, pugi::xml_document& doc) {
    // Clearing first lets the same document object be rebuilt without leftovers.
    doc.reset();
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("iso-8859-1");
    add_comment(doc, "A fieldbus integration example.");

    pugi::xml_node profile = add(
        doc, "ISO15745Profile",
        {{"xmlns", s(kGsdmlNamespace)},
         {"xmlns:xsi", s(kXsiNamespace)},
         {"xsi:schemaLocation", s(kGsdmlNamespace) + " ..\\xsd\\GSDML-DeviceProfile-v2.31.xsd"}});

    pugi::xml_node header = add(profile, "ProfileHeader");
    add_text(header, "ProfileIdentification", "PROFINET Device Profile");
    add_text(header, "ProfileRevision", "1.00");
    add_text(header, "ProfileName", "Device Profile for PROFINET Devices");
    add_text(header, "ProfileSource", "PROFIBUS Nutzerorganisation e. V. (PNO)");
    add_text(header, "ProfileClassID", "Device");
    pugi::xml_node reference = add(header, "ISO15745Reference");
    add_text(reference, "ISO15745Part", "4");
    add_text(reference, "ISO15745Edition", "1");
    add_text(reference, "ProfileTechnology", "GSDML");

    pugi::xml_node body = add(profile, "ProfileBody");
    pugi::xml_node identity =
        add(body, "DeviceIdentity", {{"VendorID", s(kVendorId)}, {"DeviceID", s(kDeviceId)}});
    add(identity, "InfoText", {{"TextId", "IDT_INFO_Device"}});
    add(identity, "VendorName", {{"Value", s(kVendorName)}});
    pugi::xml_node function = add(body, "DeviceFunction");
    add(function, "Family", {{"MainFamily", s(kMainFamily)}, {"ProductFamily", s(kProductFamily)}});

    pugi::xml_node process = add(body, "ApplicationProcess");

    // The device access point.
    pugi::xml_node dap = add(add(process, "DeviceAccessPointList"), "DeviceAccessPointItem",
                             {{"PNIO_Version", "V2.3"},
                              {"RequiredSchemaVersion", "V2.25"},
                              {"ID", "IDD_1"},
                              {"PhysicalSlots", "0..127"},
                              {"ModuleIdentNumber", "0x00000001"},
                              {"MinDeviceInterval", "64"},
                              {"ImplementationType", "SERIAL"},
                              {"DNS_CompatibleName", "SERIAL"},
                              {"FixedInSlots", "0"},
                              {"ObjectUUID_LocalIndex", "1"},
                              {"MultipleWriteSupported", "true"},
                              {"MaxSupportedRecordSize", "8192"},
                              {"ParameterizationSpeedupSupported", "true"},
                              {"PowerOnToCommReady", "350"},
                              {"DeviceAccessSupported", "true"},
                              {"CheckDeviceID_Allowed", "false"},
                              {"NameOfStationNotTransferable", "true"}});
    pugi::xml_node dap_info = add(dap, "ModuleInfo");
    add(dap_info, "Name", {{"TextId", "IDT_NAME_DAP1"}});
    add(dap_info, "InfoText", {{"TextId", "IDT_INFO_DAP1"}});
    add(dap_info, "VendorName", {{"Value", s(kVendorName)}});
    add(dap_info, "OrderNumber", {{"Value", s(kDapOrderNumber)}});

    pugi::xml_node subslots = add(dap, "SubslotList");
    // These subslot numbers are repeated in the interface and port submodules below (32768, 32769,
    // 32770). The two lists must change together.
    for (auto [number, text] :
         {std::pair{"1", "IDT_SUBSLOT_1"}, std::pair{"32768", "IDT_SUBSLOT_Interface"},
          std::pair{"32769", "IDT_SUBSLOT_Port1"}, std::pair{"32770", "IDT_SUBSLOT_Port2"}})
        add(subslots, "SubslotItem", {{"SubslotNumber", number}, {"TextId", text}});

    add(dap, "IOConfigData",
        {{"MaxInputLength", "1440"}, {"MaxOutputLength", "1440"}, {"MaxDataLength", "2880"}});

    // Both UseableModules and ModuleList are built from this one vector. "IDM_" + slot here must
    // match the ModuleItem ID written below, and "IDM_D" names the diagnostic module.
    const std::vector<IoModule> io = io_modules(input);
    pugi::xml_node useable = add(dap, "UseableModules");
    for (const IoModule& m : io) {
        std::string a = std::to_string(m.slot);
        add(useable, "ModuleItemRef",
            {{"ModuleItemTarget", m.diagnostic ? std::string("IDM_D") : "IDM_" + a},
             {"FixedInSlots", a}});
    }

    pugi::xml_node dap_virtual = add(add(dap, "VirtualSubmoduleList"), "VirtualSubmoduleItem",
                                     {{"ID", "IDS_V1"}, {"SubmoduleIdentNumber", "0x00000000"}});
    add(dap_virtual, "IOData", {{"IOPS_Length", "1"}, {"IOCS_Length", "1"}});
    pugi::xml_node dap_virtual_info = add(dap_virtual, "ModuleInfo");
    add(dap_virtual_info, "Name", {{"TextId", "IDT_NAME_VS1"}});
    add(dap_virtual_info, "InfoText", {{"TextId", "IDT_INFO_VS1"}});

    pugi::xml_node system = add(dap, "SystemDefinedSubmoduleList");
    pugi::xml_node interface = add(system, "InterfaceSubmoduleItem",
                                   {{"ID", "IDS_I"},
                                    {"SubmoduleIdentNumber", "0x00000001"},
                                    {"SubslotNumber", "32768"},
                                    {"TextId", "IDT_NAME_IS"},
                                    {"SupportedRT_Classes", "RT_CLASS_1"},
                                    {"SupportedProtocols", "SNMP;LLDP"},
                                    {"SupportedMibs", "MIB2"}});
    add(add(interface, "ApplicationRelations"), "TimingProperties",
        {{"SendClock", "32"}, {"ReductionRatio", "1 2 4 8 16 32 64 128 256 512"}});
    for (auto [id, subslot, text] : {std::tuple{"IDS_P1", "32769", "IDT_NAME_PS1"},
                                     std::tuple{"IDS_P2", "32770", "IDT_NAME_PS2"}})
        add(system, "PortSubmoduleItem",
            {{"ID", id},
             {"SubmoduleIdentNumber", "0x00000002"},
             {"SubslotNumber", subslot},
             {"TextId", text},
             {"MaxPortRxDelay", "350"},
             {"MaxPortTxDelay", "160"}});
    add_comment(dap, "This element tells the engineering tool that the DAP supports fieldbus "
                     "integration (slot clusters).");
    // Written as a comment, so this text does not become an element of the document.
    add_comment(dap, "<FieldbusIntegrationSlots MaxSupported=\"127\" Range=\"100..9999\"/>");

    // One module per slave, then the diagnostic module.
    pugi::xml_node modules = add(process, "ModuleList");
    add_comment(modules, "The \"normal\" module carrying the FAP.");
    // The first loop writes only slave modules and the second only the diagnostic one. The
    // diagnostic module therefore always comes last in ModuleList.
    for (const IoModule& slave : io) {
        if (slave.diagnostic)
            continue;
        // Every ID is derived from the slot. Slot 5 gives IDM_5, IDT_NAME_M5,
        // IDT_NAME_M5_IDT_REF_channel and IDT_NAME_M5_Base_Parameters, which must match the texts
        // written per slave further down.
        std::string a = std::to_string(slave.slot);
        std::string n = ident_number(slave.ident);
        std::string name = "IDT_NAME_M" + a;
        std::string channel = name + "_IDT_REF_channel";
        std::string base_parameters = name + "_Base_Parameters";

        pugi::xml_node module =
            add(modules, "ModuleItem", {{"ID", "IDM_" + a}, {"ModuleIdentNumber", n}});
        pugi::xml_node info = add(module, "ModuleInfo");
        add(info, "Name", {{"TextId", name}});
        add(info, "InfoText", {{"TextId", "IDT_INFO_M" + a}});
        add(info, "OrderNumber", {{"Value", s(kModuleOrderNumber)}});

        pugi::xml_node sub = add(add(module, "VirtualSubmoduleList"), "VirtualSubmoduleItem",
                                 {{"ID", "IDM_" + a}, {"SubmoduleIdentNumber", n}});
        pugi::xml_node io_data = add(sub, "IOData", {{"IOPS_Length", "1"}, {"IOCS_Length", "1"}});
        // A slave with 0 input bytes gets no Input element; the same holds for outputs below.
        if (slave.input_length > 0)
            add(add(io_data, "Input"), "DataItem",
                {{"DataType", "OctetString"},
                 {"Length", std::to_string(slave.input_length)},
                 {"TextId", "IDT_Input_1"}});
        if (slave.output_length > 0)
            add(add(io_data, "Output"), "DataItem",
                {{"DataType", "OctetString"},
                 {"Length", std::to_string(slave.output_length)},
                 {"TextId", "IDT_Output_1"}});

        // A 2-byte record, zeroed by Const. Its Ref sets bits 0..1, defaults to 2 and takes its
        // value names from the ValueItem IDV_reaction_to_cpu_stop, whose contents 0, 1 and 2 are
        // assigned further down.
        pugi::xml_node record = add(add(sub, "RecordDataList"), "ParameterRecordDataItem",
                                    {{"Index", "128"}, {"Length", "2"}});
        add(record, "Name", {{"TextId", channel}});
        add(record, "Const", {{"ByteOffset", "0"}, {"Data", "0x00,0x00"}});
        add(record, "Ref",
            {{"TextId", "IDT_REF_reaction_to_cpu_stop"},
             {"Visible", "true"},
             {"DataType", "BitArea"},
             {"ByteOffset", "0"},
             {"BitOffset", "0"},
             {"BitLength", "2"},
             {"DefaultValue", "2"},
             {"AllowedValues", "0..2"},
             {"ValueItemTarget", "IDV_reaction_to_cpu_stop"},
             {"ID", "IDT_REF_reaction_to_cpu_stop"}});
        // The channel menu points to the base-parameters menu, which points to the parameter by
        // the ID given on the Ref above.
        pugi::xml_node menus = add(record, "MenuList");
        pugi::xml_node menu1 = add(menus, "MenuItem", {{"ID", channel}});
        add(menu1, "Name", {{"TextId", channel}});
        add(menu1, "MenuRef", {{"MenuTarget", base_parameters}});
        pugi::xml_node menu2 = add(menus, "MenuItem", {{"ID", base_parameters}});
        add(menu2, "Name", {{"TextId", base_parameters}});
        add(menu2, "ParameterRef", {{"ParameterTarget", "IDT_REF_reaction_to_cpu_stop"}});

        pugi::xml_node sub_info = add(sub, "ModuleInfo");
        add(sub_info, "Name", {{"TextId", name}});
        add(sub_info, "InfoText", {{"TextId", "IDT_INFO_M" + a}});
    }
    for (const IoModule& diagnostic : io) {
        if (!diagnostic.diagnostic)
            continue;
        pugi::xml_node module =
            add(modules, "ModuleItem",
                {{"ID", "IDM_D"}, {"ModuleIdentNumber", ident_number(diagnostic.ident)}});
        pugi::xml_node info = add(module, "ModuleInfo");
        add(info, "Name", {{"TextId", "IDT_NAME_MD"}});
        add(info, "InfoText", {{"TextId", "IDT_INFO_MD"}});
        add(info, "OrderNumber", {{"Value", s(kModuleOrderNumber)}});
        pugi::xml_node sub = add(add(module, "VirtualSubmoduleList"), "VirtualSubmoduleItem",
                                 {{"ID", "IDM_D"}, {"SubmoduleIdentNumber", "0x0000007F"}});
        pugi::xml_node io_data = add(sub, "IOData", {{"IOPS_Length", "1"}, {"IOCS_Length", "1"}});
        // Unlike the slave modules, the diagnostic module always has an Input item, with its
        // length from diagnostic_input_length, and never an Output item.
        add(add(io_data, "Input"), "DataItem",
            {{"DataType", "OctetString"},
             {"TextId", "IDT_Input_1"},
             {"Length", std::to_string(diagnostic.input_length)}});
        pugi::xml_node sub_info = add(sub, "ModuleInfo");
        add(sub_info, "Name", {{"TextId", "IDT_NAME_MD"}});
        add(sub_info, "InfoText", {{"TextId", "IDT_INFO_MD"}});
    }

    pugi::xml_node assignments =
        add(add(add(process, "ValueList"), "ValueItem", {{"ID", "IDV_reaction_to_cpu_stop"}}),
            "Assignments");
    for (auto [text, content] : {std::pair{"IDT_ASSIGN_do_set_substitude_values", "0"},
                                 std::pair{"IDT_ASSIGN_do_values_will_hold", "1"},
                                 std::pair{"IDT_ASSIGN_do_continue_counting", "2"}})
        add(assignments, "Assign", {{"TextId", text}, {"Content", content}});

    pugi::xml_node categories = add(process, "CategoryList");
    add(add(categories, "CategoryItem", {{"ID", "IDC_DI"}, {"TextId", "IDT_CATEGORY_DI"}}),
        "InfoText", {{"TextId", "IDT_INFO_DI"}});
    add(add(categories, "CategoryItem", {{"ID", "IDC_DO"}, {"TextId", "IDT_CATEGORY_DO"}}),
        "InfoText", {{"TextId", "IDT_INFO_DO"}});

    pugi::xml_node texts = add(add(process, "ExternalTextList"), "PrimaryLanguage");
    // Writes TextId before Value; the last loop of the function writes the opposite order through
    // add directly.
    auto text = [&](const std::string& id, const std::string& value) {
        add(texts, "Text", {{"TextId", id}, {"Value", value}});
    };
    for (auto [id, value] :
         {std::pair{"IDT_INFO_Device", "Norvane Gateways"},
          std::pair{"IDT_NAME_DAP1", "PROFIBUSMaster"},
          std::pair{"IDT_INFO_DAP1", "PROFIBUS Adapter"}, std::pair{"IDT_SUBSLOT_1", "Subslot 1"},
          std::pair{"IDT_SUBSLOT_Interface", "Interface"}, std::pair{"IDT_SUBSLOT_Port1", "Port 1"},
          std::pair{"IDT_SUBSLOT_Port2", "Port 2"},
          std::pair{"IDT_RECORD_NAME_Head", "Parameters of head module"},
          std::pair{"IDT_REF_Power", "Percent power"}, std::pair{"IDT_NAME_VS1", "Submodule V1"},
          std::pair{"IDT_INFO_VS1", "Description of submodule V1"}, std::pair{"IDT_NAME_IS", "I"},
          std::pair{"IDT_NAME_PS1", "P1"}, std::pair{"IDT_NAME_PS2", "P2"}})
        text(id, value);
    // Texts are keyed by address, which io_modules also uses as the slot, so these IDs match those
    // of the modules above.
    for (const Slave& slave : input.slaves) {
        std::string a = std::to_string(slave.address);
        text("IDT_NAME_M" + a, "Module_" + a);
        text("IDT_INFO_M" + a, "device PROFIBUSSlave" + a);
        text("IDT_NAME_M" + a + "_IDT_REF_channel", "Canale x");
        text("IDT_NAME_M" + a + "_Base_Parameters", "Base Parameters");
    }
    // The diagnostic texts are written only when the diagnostic module itself is.
    if (input.diagnostic) {
        text("IDT_NAME_MD", "Module_Diagnostic");
        text("IDT_INFO_MD", "Diagnostic");
    }
    for (auto [id, value] :
         {std::pair{"IDT_NAME_FAP", "FAP for PROFIBUSMaster"},
          std::pair{"IDT_INFO_FAP", "Description of FAP for PROFIBUSMaster"},
          std::pair{"IDT_RECORD_NAME_SlotCluster", "Parameters of the FAP"},
          std::pair{"IDT_REF_SlotClusterBegin", "Beginning of slot cluster"},
          std::pair{"IDT_NAME_M_PB1", "PROFIBUSMaster"},
          std::pair{"IDT_INFO_M_PB1", "Description of PROFIBUSMaster"},
          std::pair{"IDT_NAME_S_PB1", "Module of a PROFIBUSMaster"},
          std::pair{"IDT_INFO_S_PB1", "Description of module of a PROFIBUSMaster"},
          std::pair{"IDT_PB_Input", "Digital input PROFIBUSMaster"},
          std::pair{"IDT_PB_InputBit0", "Digital input bit PROFIBUSMaster"},
          std::pair{"IDT_Input_1", "Input byte"}, std::pair{"IDT_Output_1", "Output byte"},
          std::pair{"IDT_CATEGORY_DI", "Digital Input"},
          std::pair{"IDT_INFO_DI", "Description of digital input"},
          std::pair{"IDT_CATEGORY_DO", "Digital output"},
          std::pair{"IDT_INFO_DO", "Description of digital output"},
          std::pair{"IDT_REF_reaction_to_cpu_stop", "Reaction to CPU STOP"}})
        text(id, value);
    // The last three rows carry Value before TextId.
    for (auto [id, value] :
         {std::pair{"IDT_ASSIGN_do_set_substitude_values", "Output substitute value"},
          std::pair{"IDT_ASSIGN_do_values_will_hold", "Keep last value"},
          std::pair{"IDT_ASSIGN_do_continue_counting", "Continue operation"}})
        add(texts, "Text", {{"Value", value}, {"TextId", id}});
}

std::string render_document(const ExportInput& input) {
    pugi::xml_document doc;
    build_document(input, doc);
    // pugixml writes LF line ends here; the loop below inserts CR before each LF.
    const std::string lf = xml_to_string(doc, pugi::format_indent);
    std::string bytes = "\xEF\xBB\xBF";
    // The reserve is an estimate: one CR per 16 characters plus 3 bytes for the byte-order mark.
    // The string grows further if needed.
    bytes.reserve(lf.size() + lf.size() / 16 + 3);
    for (char c : lf) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// ---- File name ----------------------------------------------------------------------------

Date today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    // localtime_s takes its arguments in the reverse order of localtime_r.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, so both are adjusted.
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string date_text(const Date& date) {
    char buf[32];
    // The year is zero-padded to 4 digits and the month and day to 2, so month 3 and day 7 come
    // out as "03" and "07".
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year, date.month, date.day);
    return buf;
}

bool parse_date_text(std::string_view text, Date& date) {
    // Requiring exactly eight digits rules out signs, blanks and separators before any digit
    // arithmetic is done.
    if (text.size() != 8)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    auto num = [&](std::size_t pos, std::size_t len) {
        int v = 0;
        for (std::size_t i = pos; i < pos + len; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    Date d{num(0, 4), num(4, 2), num(6, 2)};
    std::chrono::year_month_day ymd{std::chrono::year{d.year},
                                    std::chrono::month{static_cast<unsigned>(d.month)},
                                    std::chrono::day{static_cast<unsigned>(d.day)}};
    // year_month_day::ok rejects month 13, day 0, or day 31 in a 30-day month. On any refusal,
    // date keeps its old value.
    if (!ymd.ok())
        return false;
    date = d;
    return true;
}

std::string fixed_last_part(const Date& date) {
    std::string last = "-";
    last += date_text(date);
    last += ".xml";
    return last;
}

Status check_user_part(std::string_view user_part, const text::TextTable& texts) {
    int refused = 0;
    // The blank is looked for before the minus, so a part holding both is refused with text 116.
    if (user_part.find(' ') != std::string_view::npos)
        refused = 116;
    else if (user_part.find('-') != std::string_view::npos)
        refused = 117;
    if (refused != 0) {
        Finding f = Finding::error({}, "gsdml-name", std::string(texts[refused]));
        f.text_number = refused;
        return f;
    }
    // Casting to unsigned char keeps bytes from 0x80 upward, such as UTF-8 letters, from counting
    // as control characters. The first refused character is the one named.
    for (char c : user_part) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
            return Finding::error({}, "gsdml-name",
                                  static_cast<unsigned char>(c) < 0x20
                                      ? std::string("Error! Control characters are not admitted")
                                      : std::string("Error! \"") + c +
                                            "\" is not admitted in a file name");
        }
    }
    return {};
}

std::string file_name(std::string_view user_part, const Date& date) {
    std::string first(kFixedFirstPart);
    std::string last = fixed_last_part(date);
    // A blank-only user part counts as empty, giving the first part followed directly by
    // "-YYYYMMDD.xml".
    if (trim(user_part).empty())
        return first + last;
    // A leading "_" is kept and no second one is added: "_A" and "A" both give first part + "_A" +
    // last part.
    if (user_part.front() == '_')
        return first + std::string(user_part) + last;
    return first + "_" + std::string(user_part) + last;
}

// ---- Export ---------------------------------------------------------------------------------

SaveDialog save_dialog(const fs::path& project_dir, std::string_view name) {
    // The filter pattern is the composed name itself, so only that exact file name matches in the
    // dialog.
    return {"PROFINET XML (*.xml)", std::string(name), std::string(name), project_dir};
}

fs::path export_folder(const fs::path& confirmed_path) {
    // Whatever file name the engineer confirms is dropped; the export always uses the composed
    // name.
    return confirmed_path.parent_path();
}

std::string created_message(std::string_view name, const fs::path& folder) {
    // The line break is written LF then CR.
    return "The file \"" + std::string(name) + "\" is created in folder\n\r" + path_utf8(folder);
}

Result<Exported> export_gsdml(const fs::path& project_dir, const fs::path& folder,
                              std::string_view name) {
    ExportInput input;
    // Both files are read before anything is written, so bad input leaves no file behind.
    if (Status read = read_export_input(project_dir, input); !read)
        return read.error();
    fs::path target = folder / fs::path(std::string(name));
    if (const Status written = write_file_atomic(target, render_document(input)); !written) {
        Finding f = written.error();
        // Rewriting the code lets export_failure_text tell a failed write from a bad project file.
        f.code = kWriteFailed;
        return f;
    }
    Exported result;
    result.path = target;
    result.message = created_message(name, folder);
    // An empty network is still written, but the result is flagged and the message extended.
    if (input.slaves.empty()) {
        result.network_empty = true;
        result.message +=
            "\n\rThe PROFIBUS network has no slave: the file describes no slave module, and a "
            "PROFINET engineering tool will not accept it until slaves are configured.";
    }
    return result;
}

std::string export_failure_text(const Finding& failure) {
    // A failed write is shown in the short form; a project file that cannot be read is shown in
    // the compiler's form.
    return failure.code == kWriteFailed ? finding_text(failure) : format_finding(failure);
}

} // namespace cartavo::gsdml
