#pragma once
// The largest network the model allows, for the benchmarks: 126 slaves at every address but the
// master's (1), each with its GSD's maximum of modules and parameter bytes, on a given number of
// GSD files, written as a project folder below the system's temporary folder.
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "core/network/network_model.h"

namespace cartavo::bench {

namespace fs = std::filesystem;

inline constexpr int kModules = 24;        // Max_Module of the GSD
inline constexpr int kModulePrmBytes = 8;  // per module
inline constexpr int kDevicePrmBytes = 45; // 45 + 24 x 8 = 237 user parameter bytes

// A GSD whose limits give the largest blocks: 7 + 237 parameter bytes, 48 configuration bytes,
// 96 output bytes. Every parameter is described, so decoding does the full work.
inline std::string big_gsd(int variant) {
    std::string t = "#Profibus_DP\nGSD_Revision = 3\n";
    t += "Vendor_Name = \"Bench Vendor " + std::to_string(variant) + "\"\n";
    t += "Model_Name = \"Bench Slave " + std::to_string(variant) + "\"\n";
    t += "Ident_Number = " + std::to_string(1000 + variant) + "\n";
    t += "Sync_Mode_supp = 1\nFreeze_Mode_supp = 1\nMin_Slave_Intervall = 6\n"
         "Modular_Station = 1\nMax_Module = 24\nMax_Input_Len = 244\nMax_Output_Len = 244\n"
         "Max_Data_Len = 488\nMax_User_Prm_Data_Len = 237\n";
    t += "PrmText = 1\nText(0) = \"Off\"\nText(1) = \"On\"\nEndPrmText\n";
    t += "ExtUserPrmData = 1 \"Switch\"\nBit(0) 1 0-1\nPrm_Text_Ref = 1\nEndExtUserPrmData\n";
    t += "ExtUserPrmData = 2 \"Word\"\nUnsigned16 1000 0-65535\nEndExtUserPrmData\n";
    t += "Ext_User_Prm_Data_Const(0) = ";
    for (int i = 0; i < kDevicePrmBytes; ++i)
        t += (i ? ",0x" : "0x") + std::to_string(10 + i % 80);
    t += "\n";
    for (int i = 0; i + 3 < kDevicePrmBytes; i += 3) {
        t += "Ext_User_Prm_Data_Ref(" + std::to_string(i) + ") = 1\n";
        t += "Ext_User_Prm_Data_Ref(" + std::to_string(i + 1) + ") = 2\n";
    }
    for (int m = 0; m < 40; ++m) {
        t += "Module = \"Channel block " + std::to_string(m + 1) + "\" 0x13,0x23\n";
        t += std::to_string(m + 1) + "\n";
        t += "Ext_Module_Prm_Data_Len = " + std::to_string(kModulePrmBytes) + "\n";
        t += "Ext_User_Prm_Data_Const(0) = 0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08\n";
        t += "Ext_User_Prm_Data_Ref(0) = 1\nExt_User_Prm_Data_Ref(2) = 2\n";
        t += "EndModule\n";
    }
    return t;
}

inline void write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// The project: 126 slaves at every address but the master's (1), on `gsd_files` GSD files.
inline fs::path make_project(int gsd_files, const std::string& prefix = "cartavo-bench") {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
    fs::create_directories(dir / "GSD_File");
    for (int g = 0; g < gsd_files; ++g)
        write(dir / "GSD_File" / ("BENCH" + std::to_string(g) + ".gsd"), big_gsd(g));
    write(dir / "pargen.xml",
          "<Par_Gen><Profi_ID>1</Profi_ID><Profi_Baud>7</Profi_Baud><Profi_Sync>1</Profi_Sync>"
          "<Eth_IP1>192</Eth_IP1><Eth_IP2>168</Eth_IP2><Eth_IP3>0</Eth_IP3><Eth_IP4>5</Eth_IP4>"
          "<Eth_SM1>255</Eth_SM1><Eth_SM2>255</Eth_SM2><Eth_SM3>255</Eth_SM3><Eth_SM4>0</Eth_SM4>"
          "<Eth_EN_GAT>0</Eth_EN_GAT><Eth_GAT1>0</Eth_GAT1><Eth_GAT2>0</Eth_GAT2>"
          "<Eth_GAT3>0</Eth_GAT3><Eth_GAT4>0</Eth_GAT4><Eth_PORT>34964</Eth_PORT></Par_Gen>");
    network::Network net;
    for (int a = 0; a <= 126; ++a) {
        if (a == 1)
            continue;
        network::Device d;
        d.ID = d.ID_Modbus = a;
        const int g = a % gsd_files;
        d.Nome_GDS = "BENCH" + std::to_string(g) + ".gsd";
        d.Model_N = "\"Bench Slave " + std::to_string(g) + "\"";
        d.Vendor_N = "\"Bench Vendor\"";
        d.Index_N = 1000 + g;
        d.Prm_Data_Len = 237;
        for (int i = 0; i < kDevicePrmBytes; ++i) {
            d.Prm_Data.push_back(10 + i % 80);
            d.Prm_Data_Modify.push_back((a + i) % 256);
        }
        d.Num_Inp = d.Num_Out = kModules * 4;
        for (int m = 0; m < kModules; ++m) {
            network::TModulo mod;
            mod.Riferimanto = 1 + (m + a) % 40;
            d.Mod_Sel.push_back(mod);
            network::Modulo_Prm_Data prm;
            prm.Len_User_Prm_Data = kModulePrmBytes;
            for (int i = 0; i < kModulePrmBytes; ++i)
                prm.User_Prm_Data[static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(a + m + i);
            d.Prm_Data_Module.push_back(prm);
        }
        d.Min_Slave_Intervall = 6;
        d.Ena_Sync = 1;
        d.Reset_Data_Modbus = 1;
        d.TO_Modbus = 3000;
        net.Devices.push_back(d);
    }
    if (auto saved = network::Salva_XML(net, dir); !saved)
        throw std::runtime_error(finding_text(saved.error()));
    return dir;
}

} // namespace cartavo::bench
