#pragma once
// The PROFIBUS network as the engineer configured it: the list of slaves (`Device`) with their
// modules and parameter bytes, and the master's two watchdog factors. The network window loads
// it from the project with Carica_XML and writes it back with Salva_XML; the compile and the
// GSDML export read the saved files themselves.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/finding.h"

namespace cartavo::network {

namespace fs = std::filesystem;

struct NetProfiFile;
struct ProfiOptFile;

// Reference of a module typed in by hand. Every reference >= this value (signed comparison) is
// a hand-typed module; smaller ones name the n-th `Module` of the slave's GSD file.
constexpr std::int32_t Manual_Module_Ref = 0x0FFFFFFF;

constexpr int kMaxConfBytes = 21;       // configuration bytes of a hand-typed module
constexpr int kMaxPrmBytes = 245;       // parameter bytes of a module / hand-typed area
constexpr int kMaxManualPrmBytes = 237; // hand-typed user parameter bytes loaded and used

constexpr const char* kNetProfiFileName = "Net_Profi.xml";
constexpr const char* kProfiOptFileName = "Profi_Opt.xml";
constexpr const char* kGsdFolderName = "GSD_File";
constexpr const char* kDefaultWdFact1 = "0x1E";
constexpr const char* kDefaultWdFact2 = "0x0A";

inline bool is_manual_module(std::int32_t reference) {
    return reference >= Manual_Module_Ref;
}

// One selected module. For a GSD module only the reference is kept; its name, configuration
// bytes and parameter length come from the GSD file whenever they are needed.
struct TModulo {
    std::int32_t Riferimanto = 0;
    std::string Desc_Mod;          // name of a hand-typed module; empty for GSD modules
    std::int32_t Len_Conf_Mod = 0; // 0..21 for a hand-typed module; 0 for GSD modules
    std::array<std::uint8_t, kMaxConfBytes> Data_Conf_Mod{};

    bool operator==(const TModulo&) const = default;
};

// The parameter bytes of one selected module, as edited.
struct Modulo_Prm_Data {
    std::int32_t Len_User_Prm_Data = 0; // valid bytes, 0..245
    std::array<std::uint8_t, kMaxPrmBytes> User_Prm_Data{};

    bool operator==(const Modulo_Prm_Data&) const = default;
};

// One configured slave.
struct Device {
    std::int32_t ID = 0;        // PROFIBUS station address, 0..126
    std::int32_t ID_Modbus = 0; // kept and written back only
    std::string Nome_GDS;       // file name of the slave's GSD copy in GSD_File
    std::string Model_N;
    std::string Vendor_N;
    std::int32_t Index_N = 0; // PROFIBUS ident number
    std::int32_t Prm_Data_Len = 0;
    std::vector<std::int32_t> Prm_Data;        // GSD default device parameter bytes
    std::vector<std::int32_t> Prm_Data_Modify; // the same bytes as edited
    std::int32_t Num_Inp = 0;
    std::int32_t Num_Out = 0;
    std::vector<TModulo> Mod_Sel;                 // slot order
    std::vector<Modulo_Prm_Data> Prm_Data_Module; // entry i belongs to Mod_Sel[i]
    std::int32_t Min_Slave_Intervall = 0;
    bool Mod_Conf_readed_from_Slave = false;
    std::int32_t Ena_Sync = 0;
    std::int32_t Ena_Freeze = 0;
    bool Use_Usr_PRM_Manually = false;
    std::int32_t Len_Usr_PRM_Manually = 0;
    std::array<std::uint8_t, kMaxPrmBytes> Data_Usr_PRM_Manually{};
    std::uint8_t Reset_Data_PROFI = 0;
    std::uint8_t Reset_Data_Modbus = 0;
    std::int32_t TO_Modbus = 1000;
    bool Send_in_Broadcast = false;

    bool operator==(const Device&) const = default;
};

// The network model of one project.
struct Network {
    std::vector<Device> Devices; // in the order the slaves were added
    std::string WD_Fact1 = kDefaultWdFact1;
    std::string WD_Fact2 = kDefaultWdFact2;

    bool operator==(const Network&) const = default;
};

fs::path net_profi_file(const fs::path& project_dir);
fs::path profi_opt_file(const fs::path& project_dir);
fs::path gsd_file_dir(const fs::path& project_dir);

// Load. The model is first emptied and given the default factors, then filled from
// Net_Profi.xml and Profi_Opt.xml of the project folder (every child element of the root is a
// slave); a missing file is normal and leaves its part at the defaults. The finding names the
// file, the line and column, the device's position and address and the element. After a
// failure the devices before the faulty one are filled and the rest are zeroed records.
Status Carica_XML(const fs::path& project_dir, Network& model);

// Load from the two files as read (nullopt: the file does not exist); Carica_XML reads the
// files and calls this.
Status load_network(const std::optional<NetProfiFile>& net_profi,
                    const std::optional<ProfiOptFile>& profi_opt, Network& model);

// Save. Writes Net_Profi.xml and Profi_Opt.xml of the project folder; both files replace their
// old versions together (an error leaves both old files as they were). The finding names the
// file (also for a text holding a character a project file cannot hold: nothing is written
// then).
Status Salva_XML(const Network& model, const fs::path& project_dir);

// The two documents as Salva_XML writes them: net_profi_xml (net_profi_file.h) and
// profi_opt_xml (profi_opt_file.h).

} // namespace cartavo::network
