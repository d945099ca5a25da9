// The network check: one project per finding, each a small change of a clean project of two
// slaves, with the code, the severity and the place it must name.
#include <functional>

#include <gtest/gtest.h>

#include "core/check/network_check.h"
#include "core/network/net_profi_file.h"
#include "tests/core/image/image_fixture.h"
#include "tests/support/test_support.h"

namespace cartavo::check {
namespace {

using image::testing::slave;

const text::TextTable english;

// Ident 0x1234, 1.5M only, Sync but no Freeze; at most 2 modules, 4 bytes in, 4 out, 6 in all,
// 5 parameter bytes. Module 1: 1 in, 1 out; module 2: 4 in, 2 parameter bytes.
constexpr const char* kGsd = "#Profibus_DP\n"
                             "GSD_Revision = 1\n"
                             "Vendor_Name = \"Test Vendor\"\n"
                             "Model_Name = \"Test Slave\"\n"
                             "Ident_Number = 0x1234\n"
                             "Protocol_Ident = 0\n"
                             "Station_Type = 0\n"
                             "1.5M_supp = 1\n"
                             "Sync_Mode_supp = 1\n"
                             "Min_Slave_Intervall = 5\n"
                             "Max_Module = 2\n"
                             "Max_Input_Len = 4\n"
                             "Max_Output_Len = 4\n"
                             "Max_Data_Len = 6\n"
                             "Max_User_Prm_Data_Len = 5\n"
                             "Ext_User_Prm_Data_Const(0) = 0x01,0x02,0x03\n"
                             "Module = \"In/Out\" 0x10,0x20\n1\nEndModule\n"
                             "Module = \"Parameters\" 0x13\n2\n"
                             "Ext_Module_Prm_Data_Len = 2\n"
                             "Ext_User_Prm_Data_Const(0) = 0xA0,0xA1\n"
                             "EndModule\n";

// The clean project has slaves at 3 and 4, while the master is 2 in the pargen.xml that check
// writes. It uses baud index 7 and the name of station "gateway", and each case changes one thing.
struct ProjectSetup {
    std::vector<network::Device> devices{slave(3), slave(4)};
    std::string baud = "7";
    std::string station = "gateway";
    // Lets a case alter the written Net_Profi.xml text; the default returns it unchanged.
    std::function<std::string(std::string)> edit_xml = [](std::string xml) { return xml; };
};

// Rewrites pargen.xml and Net_Profi.xml in the same project on every call, so no file from an
// earlier case remains. It then checks the whole project folder.
Findings check(const ProjectSetup& s, const image::testing::Project& p) {
    test::write_text(p.path() / "pargen.xml",
                     "<Par_Gen><Profi_ID>2</Profi_ID><Profi_Baud>" + s.baud +
                         "</Profi_Baud><Eth_IP1>192</Eth_IP1><Eth_IP2>168</Eth_IP2>"
                         "<Eth_IP3>0</Eth_IP3><Eth_IP4>5</Eth_IP4><Eth_SM1>255</Eth_SM1>"
                         "<Eth_SM2>255</Eth_SM2><Eth_SM3>255</Eth_SM3><Eth_SM4>0</Eth_SM4>"
                         "<Eth_EN_GAT>0</Eth_EN_GAT><Eth_GAT1>0</Eth_GAT1><Eth_GAT2>0</Eth_GAT2>"
                         "<Eth_GAT3>0</Eth_GAT3><Eth_GAT4>0</Eth_GAT4><Eth_PORT>34964</Eth_PORT>"
                         "<Profinet_Name_Of_Station>" +
                         s.station + "</Profinet_Name_Of_Station></Par_Gen>");
    network::Network n;
    n.Devices = s.devices;
    test::write_text(p.path() / "Net_Profi.xml", s.edit_xml(network::net_profi_xml(n).value()));
    return check_project(p.path(), english);
}

std::string all_text(const Findings& found) {
    std::string out;
    for (const Finding& f : found)
        out += format_finding(f) + "\n";
    return out;
}

// The line of the n-th <Device> (0-based) of a written Net_Profi.xml.
int device_line(const fs::path& file, int n) {
    const std::string text = test::read_text(file);
    std::size_t at = 0;
    // Each search starts one past the previous hit, so the loop ends on the n-th "<Device>". The
    // line is then one plus the newlines before it.
    for (int i = 0; i <= n; ++i)
        at = text.find("<Device>", i == 0 ? 0 : at + 1);
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// One change to the clean setup, the single code it must cause, that code's severity, and which
// slave's line the finding must name.
struct Case {
    const char* name;
    std::function<void(ProjectSetup&)> change;
    const char* code;
    Severity severity;
    int device; // the slave whose element line the finding names; -1: not a slave's line
};

const Case kCases[] = {
    {"duplicate", [](ProjectSetup& s) { s.devices[1].ID = 3; }, "network.duplicate-address",
     Severity::error, 1},
    {"master", [](ProjectSetup& s) { s.devices[0].ID = 2; }, "network.master-address",
     Severity::error, 0},
    {"too many",
     [](ProjectSetup& s) {
         s.devices.clear();
         // Slaves take addresses 0 to 126, with 127 in place of 2, so no slave sits at the
         // master's address and only the count is at fault.
         for (int a = 0; a < 127; ++a)
             s.devices.push_back(slave(a == 2 ? 127 : a));
     },
     "network.too-many-slaves", Severity::error, -1},
    {"bit rate",
     [](ProjectSetup& s) {
         // Index 7 is the only rate the test GSD supports (1.5M only). With one slave left, there
         // is just the single bit-rate finding that the hit count of one needs.
         s.baud = "8";
         s.devices.pop_back();
     },
     "network.bit-rate", Severity::error, 0},
    {"115.2K", [](ProjectSetup& s) { s.baud = "10"; }, "network.bit-rate-115k", Severity::warning,
     -1},
    {"baud index", [](ProjectSetup& s) { s.baud = "42"; }, "network.baud-index", Severity::warning,
     -1},
    {"freeze", [](ProjectSetup& s) { s.devices[1].Ena_Freeze = 1; }, "network.freeze",
     Severity::warning, 1},
    {"modules",
     [](ProjectSetup& s) {
         // Three modules exceed Max_Module = 2.
         s.devices[0] = slave(3, {1, 1, 1});
     },
     "network.max-module", Severity::error, 0},
    {"inputs",
     [](ProjectSetup& s) {
         s.devices[0] = slave(3, {2, 1});
     },
     "network.max-input", Severity::error, 0},
    {"outputs",
     [](ProjectSetup& s) {
         // A manual module takes its size from its own config byte, here 8 output bytes against
         // Max_Output_Len = 4.
         s.devices[0].Mod_Sel[0].Riferimanto = network::Manual_Module_Ref;
         s.devices[0].Mod_Sel[0].Len_Conf_Mod = 1;
         s.devices[0].Mod_Sel[0].Data_Conf_Mod[0] = 0x27; // 8 bytes out
     },
     "network.max-output", Severity::error, 0},
    {"parameters",
     [](ProjectSetup& s) {
         // Six hand-set user parameter bytes exceed Max_User_Prm_Data_Len = 5.
         s.devices[1].Use_Usr_PRM_Manually = true;
         s.devices[1].Len_Usr_PRM_Manually = 6;
     },
     "network.max-prm", Severity::error, 1},
    {"telegram",
     [](ProjectSetup& s) {
         // 238 parameter bytes push slave 1's parameters past the 244 limit the code names.
         // Prm_Data and Prm_Data_Modify are given the same length.
         s.devices[1].Prm_Data.assign(238, 0);
         s.devices[1].Prm_Data_Modify.assign(238, 0);
     },
     "network.prm-244", Severity::error, 1},
    {"missing copy", [](ProjectSetup& s) { s.devices[0].Nome_GDS = "X.gsd"; },
     "network.gsd-missing", Severity::error, 0},
    {"ident", [](ProjectSetup& s) { s.devices[0].Index_N = 0x4321; }, "network.gsd-ident",
     Severity::error, 0},
    {"model", [](ProjectSetup& s) { s.devices[0].Model_N = "\"Other\""; }, "network.gsd-model",
     Severity::error, 0},
    {"vendor", [](ProjectSetup& s) { s.devices[0].Vendor_N = "\"Other\""; }, "network.gsd-vendor",
     Severity::error, 0},
    {"module reference", [](ProjectSetup& s) { s.devices[0].Mod_Sel[0].Riferimanto = 9; },
     "network.gsd-module", Severity::error, 0},
    {"time-out",
     [](ProjectSetup& s) {
         // A time-out of 70000 with Reset_Data_Modbus set gives the clamp warning.
         s.devices[0].Reset_Data_Modbus = 1;
         s.devices[0].TO_Modbus = 70000;
     },
     "network.timeout-clamped", Severity::warning, 0},
    {"name of station", [](ProjectSetup& s) { s.station = std::string(40, 'n'); },
     "name-of-station-cut", Severity::warning, -1},
    {"element name",
     [](ProjectSetup& s) {
         // Renames only the first device element; 8 and 9 are the lengths of "<Device>" and
         // "</Device>".
         s.edit_xml = [](std::string xml) {
             xml.replace(xml.find("<Device>"), 8, "<Slave>");
             xml.replace(xml.find("</Device>"), 9, "</Slave>");
             return xml;
         };
     },
     "network.element-name", Severity::warning, -1},
    {"address 126", [](ProjectSetup& s) { s.devices[1].ID = 126; }, "network.address-126",
     Severity::warning, 1},
    {"address 0", [](ProjectSetup& s) { s.devices[0].ID = 0; }, "network.address-0",
     Severity::warning, 0},
};

TEST(NetworkCheck, EachProjectGivesItsFinding) {
    image::testing::Project p;
    p.gsd("T.gsd", kGsd);
    // The clean project must give no finding, so every finding in the loop below comes from the
    // case's change.
    const Findings clean = check(ProjectSetup{}, p);
    EXPECT_TRUE(clean.empty()) << all_text(clean);

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProjectSetup s;
        c.change(s);
        const Findings found = check(s, p);
        // Other findings may come along with the change; only the case's own code must occur
        // exactly once.
        const auto hits = std::count_if(found.begin(), found.end(),
                                        [&](const Finding& f) { return f.code == c.code; });
        EXPECT_EQ(hits, 1) << all_text(found);
        for (const Finding& f : found) {
            if (f.code != c.code)
                continue;
            EXPECT_EQ(f.severity, c.severity) << format_finding(f);
            // For a slave finding, the file and line must point at that slave's element in
            // Net_Profi.xml.
            if (c.device >= 0) {
                EXPECT_EQ(f.file, (p.path() / "Net_Profi.xml").string());
                EXPECT_EQ(f.line, device_line(p.path() / "Net_Profi.xml", c.device))
                    << format_finding(f);
            }
        }
        // A warning alone never stops anything.
        if (c.severity == Severity::warning) {
            EXPECT_FALSE(has_errors(found)) << all_text(found);
        }
    }
}

TEST(NetworkCheck, MessagesNameBothSlavesAndTheMastersAddress) {
    image::testing::Project p;
    p.gsd("T.gsd", kGsd);
    ProjectSetup s;
    // Device 2 takes Device 1's address 3, and a third slave takes the master's address 2.
    // Messages count devices from 1 and give each device's address and model.
    s.devices[1].ID = 3;
    s.devices.push_back(slave(2));
    const Findings found = check(s, p);
    const std::string text = all_text(found);
    EXPECT_NE(text.find("Device 2 (address 3, model \"Test Slave\"): address 3 is already used "
                        "by Device 1 (address 3, model \"Test Slave\")"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Device 3 (address 2, model \"Test Slave\"): address 2 is the master's "
                        "own address"),
              std::string::npos)
        << text;
}

TEST(NetworkCheck, ProjectFilesThatCannotBeReadAndBrokenGsdCopies) {
    image::testing::Project p;
    p.gsd("T.gsd", kGsd);
    // This first run writes a valid pargen.xml and Net_Profi.xml; the broken files are added
    // afterwards.
    check(ProjectSetup{}, p);
    p.gsd("Broken.gsd", "no GSD\n");
    test::write_text(p.path() / "Profi_Opt.xml", "<PROFIBUS_OPTIONS>");
    const Findings found = check_project(p.path(), english);
    const std::string text = all_text(found);
    EXPECT_NE(text.find("Profi_Opt.xml:1"), std::string::npos) << text;
    EXPECT_NE(text.find("Broken.gsd:0: error: not a GSD file"), std::string::npos) << text;
    // A pargen.xml the compile refuses is the project's error, not the network's.
    test::write_text(p.path() / "pargen.xml", "<Par_Gen><Profi_ID>2</Profi_ID></Par_Gen>");
    EXPECT_NE(all_text(check_project(p.path(), english)).find("pargen.xml:1"), std::string::npos);
    // The model of a window is checked the same way, without lines.
    network::Network n;
    n.Devices = {slave(5), slave(5)};
    const Findings model = check_network(n, p.path(), english);
    ASSERT_EQ(model.size(), 1u) << all_text(model);
    EXPECT_EQ(model[0].code, "network.duplicate-address");
    EXPECT_EQ(model[0].line, 0);
}

} // namespace
} // namespace cartavo::check
