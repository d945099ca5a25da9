#pragma once
// A small project on disk for the image and compile tests: a GSD file of an imaginary slave,
// Net_Profi.xml written from a network model (optionally edited as text afterwards), and
// optional Profi_Opt.xml and pargen.xml.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/image/bank_files.h"
#include "core/image/network_image.h"
#include "core/network/net_profi_file.h"
#include "core/network/network_model.h"
#include "core/network/profi_opt_file.h"
#include "tests/support/test_support.h"

namespace cartavo::image::testing {

namespace fs = std::filesystem;

using test::compile_project;

// The records of a project folder's network as the compile reads them (its two network files
// and GSD copies), or the finding naming the problem.
inline Result<NetworkPlan> plan_of(const fs::path& project_dir, GsdCache& cache) {
    const auto net = network::read_net_profi_file(network::net_profi_file(project_dir));
    if (!net)
        return net.error();
    const auto opt = network::read_profi_opt_file(network::profi_opt_file(project_dir));
    if (!opt)
        return opt.error();
    return read_network_plan(*net, *opt, network::gsd_file_dir(project_dir), cache);
}

// The image of a project folder's network appended to out from position start: the position
// after it, or the finding.
inline Result<std::size_t> image_of(const fs::path& project_dir, std::uint8_t master,
                                    std::size_t start, std::uint32_t base,
                                    std::vector<std::uint8_t>& out, GsdCache* cache = nullptr) {
    GsdCache local;
    const auto plan = plan_of(project_dir, cache ? *cache : local);
    if (!plan)
        return plan.error();
    return layout_image(*plan, master, base, out, start);
}

// Test slave: ident 0x1234, Sync supported, Freeze not, 3 device parameter bytes 01 02 03.
// Module 1: config 10 20 (1 byte in, 1 byte out), no parameters.
// Module 2: config 13 (4 bytes in), 4 parameter bytes A0 A1 A2 A3.
// Module 3: config 21 (2 bytes out), 2 parameter bytes B0 B1.
inline std::string test_gsd(bool sync = true, bool freeze = false) {
    return std::string("#Profibus_DP\n"
                       "Vendor_Name = \"Test Vendor\"\n"
                       "Model_Name = \"Test Slave\"\n"
                       "Ident_Number = 0x1234\n") +
           "Sync_Mode_supp = " + (sync ? "1" : "0") + "\n" +
           "Freeze_Mode_supp = " + (freeze ? "1" : "0") + "\n" +
           "Min_Slave_Intervall = 5\n"
           "Max_Module = 4\n"
           "Max_User_Prm_Data_Len = 3\n"
           "Ext_User_Prm_Data_Const(0) = 0x01,0x02,0x03\n"
           "Module = \"In/Out\" 0x10,0x20\n1\nEndModule\n"
           "Module = \"Parameters\" 0x13\n2\n"
           "Ext_Module_Prm_Data_Len = 4\n"
           "Ext_User_Prm_Data_Const(0) = 0xA0,0xA1,0xA2,0xA3\n"
           "EndModule\n"
           "Module = \"Out word\" 0x21\n3\n"
           "Ext_Module_Prm_Data_Len = 2\n"
           "Ext_User_Prm_Data_Const(0) = 0xB0,0xB1\n"
           "EndModule\n";
}

// A slave of the test GSD with the given modules (references) and no stored module
// parameters.
inline network::Device slave(int address, std::vector<int> refs = {1}, int num_out = 1) {
    network::Device d;
    d.ID = address;
    d.ID_Modbus = address;
    d.Nome_GDS = "T.gsd";
    d.Model_N = "\"Test Slave\"";
    d.Vendor_N = "\"Test Vendor\"";
    d.Index_N = 0x1234;
    d.Prm_Data_Len = 3;
    d.Prm_Data = {1, 2, 3};
    d.Prm_Data_Modify = {1, 2, 3};
    d.Num_Out = num_out;
    d.Min_Slave_Intervall = 5;
    for (int r : refs) {
        network::TModulo m;
        m.Riferimanto = r;
        d.Mod_Sel.push_back(m);
        d.Prm_Data_Module.emplace_back();
    }
    return d;
}

// Text edits of a written Net_Profi.xml (the n-th occurrence of an element, 0-based).
inline std::string set_element(std::string xml, const std::string& name, const std::string& value,
                               int nth = 0) {
    // Empty elements are written as "<name />": give them an open and a close tag first.
    const std::string empty = "<" + name + " />";
    for (auto at = xml.find(empty); at != std::string::npos; at = xml.find(empty, at))
        xml.replace(at, empty.size(), "<" + name + "></" + name + ">");
    std::size_t at = 0;
    for (int i = 0; i <= nth; ++i) {
        at = xml.find("<" + name + ">", i == 0 ? 0 : at + 1);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no element " << name;
            return xml;
        }
    }
    const auto from = at + name.size() + 2;
    const auto to = xml.find("</" + name + ">", from);
    return xml.replace(from, to - from, value);
}

inline std::string drop_element(std::string xml, const std::string& name) {
    const auto self_closing = xml.find("<" + name + " />");
    const auto open = xml.find("<" + name + ">");
    if (open == std::string::npos || (self_closing != std::string::npos && self_closing < open))
        return xml.erase(self_closing, name.size() + 4);
    const auto close = xml.find("</" + name + ">", open);
    return xml.erase(open, close + name.size() + 3 - open);
}

class Project {
public:
    Project() {
        fs::create_directories(dir.path() / "GSD_File");
        test::write_text(dir.path() / "GSD_File" / "T.gsd", test_gsd());
    }
    const fs::path& path() const { return dir.path(); }

    void gsd(const std::string& name, const std::string& text) {
        test::write_text(dir.path() / "GSD_File" / name, text);
    }
    std::string network_xml(const std::vector<network::Device>& devices) const {
        network::Network n;
        n.Devices = devices;
        return network::net_profi_xml(n).value();
    }
    void network(const std::vector<network::Device>& devices) { net_xml(network_xml(devices)); }
    void net_xml(const std::string& text) { test::write_text(dir.path() / "Net_Profi.xml", text); }
    void watchdog(const std::string& f1, const std::string& f2) {
        test::write_text(dir.path() / "Profi_Opt.xml",
                         "<PROFIBUS_OPTIONS><WD_Time><WD_Fact1>" + f1 + "</WD_Fact1><WD_Fact2>" +
                             f2 + "</WD_Fact2></WD_Time></PROFIBUS_OPTIONS>");
    }
    void pargen(int profi_id, const std::string& eth_ip1 = "192") {
        test::write_text(
            dir.path() / "pargen.xml",
            "<Par_Gen><Profi_ID>" + std::to_string(profi_id) +
                "</Profi_ID><Profi_Baud>7</Profi_Baud><Eth_IP1>" + eth_ip1 +
                "</Eth_IP1><Eth_IP2>168</Eth_IP2><Eth_IP3>0</Eth_IP3><Eth_IP4>5</Eth_IP4>"
                "<Eth_SM1>255</Eth_SM1><Eth_SM2>255</Eth_SM2><Eth_SM3>255</Eth_SM3>"
                "<Eth_SM4>0</Eth_SM4><Eth_EN_GAT>0</Eth_EN_GAT><Eth_GAT1>0</Eth_GAT1>"
                "<Eth_GAT2>0</Eth_GAT2><Eth_GAT3>0</Eth_GAT3><Eth_GAT4>0</Eth_GAT4>"
                "<Eth_PORT>34964</Eth_PORT></Par_Gen>");
    }

    // The image at base 0x69200 (as in bank.bin); fails the test on an error.
    std::vector<std::uint8_t> image(std::uint8_t master = 255,
                                    std::uint32_t base = kImageBaseMain) const {
        std::vector<std::uint8_t> out;
        auto end = image_of(dir.path(), master, 0, base, out);
        EXPECT_TRUE(end) << test::failure(end);
        EXPECT_EQ(end ? *end : 0, out.size());
        return out;
    }
    std::string image_error(std::uint8_t master = 255) const {
        std::vector<std::uint8_t> out;
        const std::string error =
            test::failure(image_of(dir.path(), master, 0, kImageBaseMain, out));
        EXPECT_NE(error, "");
        return error;
    }

    test::TempDir dir;
};

inline std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at)) | static_cast<std::uint32_t>(b.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(b.at(at + 2)) << 16 |
           static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}
inline std::uint16_t u16_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
inline std::size_t entry(int address) {
    return static_cast<std::size_t>(address) * 20;
}

// The parameter block (length byte and bytes) that an entry's Add_Prm_Block points at.
inline std::vector<std::uint8_t> block_at(const std::vector<std::uint8_t>& image,
                                          std::uint32_t address, std::uint32_t base) {
    const std::size_t at = kStationTableSize + (address - base);
    return {image.begin() + static_cast<std::ptrdiff_t>(at),
            image.begin() + static_cast<std::ptrdiff_t>(at + 1 + image.at(at))};
}
inline std::vector<std::uint8_t> prm_block(const std::vector<std::uint8_t>& image, int address,
                                           std::uint32_t base = kImageBaseMain) {
    return block_at(image, u32_at(image, entry(address) + 8), base);
}
inline std::vector<std::uint8_t> cfg_block(const std::vector<std::uint8_t>& image, int address,
                                           std::uint32_t base = kImageBaseMain) {
    return block_at(image, u32_at(image, entry(address) + 12), base);
}

} // namespace cartavo::image::testing
