#pragma once
// The network image that the gateway's PROFIBUS master firmware reads: a station table of 128
// entries of 20 bytes (one per address), then for every configured slave in address order its
// parameter block (Set_Prm), configuration block (Chk_Cfg) and output block. Every block is a
// length byte followed by that many bytes; the station entries hold the absolute device
// addresses of the blocks. Multi-byte fields are little-endian.
//
// The image is built from the saved project files (Net_Profi.xml, Profi_Opt.xml and the GSD
// copies in GSD_File), never from a window's model. Building runs in two stages so that one
// compile reads every file once and decodes each distinct GSD file once:
//   read_network_plan  - the files into the per-address records (independent of the base and
//                        the master address), with every check;
//   layout_image       - the records placed at an image base, with the master's entry.
// bank_files.h runs both for the three bank files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/finding.h"
#include "core/gsd/gsd_file.h"
#include "core/network/net_profi_file.h"
#include "core/network/profi_opt_file.h"

namespace cartavo::image {

namespace fs = std::filesystem;

constexpr std::size_t kStationCount = 128;
constexpr std::size_t kStationEntrySize = 20;
constexpr std::size_t kStationTableSize = kStationCount * kStationEntrySize; // 2560
constexpr std::size_t kPrmHeaderSize = 7;
constexpr std::size_t kMaxBlockBytes = 255; // a block's length byte holds at most this

// Station kinds of the station table.
constexpr std::uint8_t kKindNone = 0;
constexpr std::uint8_t kKindMaster = 1;
constexpr std::uint8_t kKindSlave = 4;           // modules configured from the GSD
constexpr std::uint8_t kKindSlaveFromDevice = 5; // module configuration read from the device

// Station status of the Set_Prm header.
constexpr std::uint8_t kStatusLockWd = 0x88; // Lock_Req and WD_On
constexpr std::uint8_t kStatusSync = 0x20;   // Sync_Req
constexpr std::uint8_t kStatusFreeze = 0x10; // Freeze_Req
constexpr std::uint8_t kMinTsdr = 11;        // minimum station delay of the responder

constexpr std::int32_t kDefaultWatchdog1 = 30;
constexpr std::int32_t kDefaultWatchdog2 = 10;

struct Station_Entry {
    std::uint8_t Station_Kind = kKindNone;
    std::uint8_t Station_Flags = 0; // bit 0 Reset_Data_PROFI, bit 1 Send_in_Broadcast
    std::uint16_t Reset_Timeout = 0;
    std::uint16_t Min_Slave_Intervall = 0;
    std::uint32_t Add_Prm_Block = 0;
    std::uint32_t Add_Cfg_Block = 0;
    std::uint32_t Add_Out_Block = 0;
};

// Working record of one address (the bytes of its three blocks).
struct SIIP {
    std::uint16_t IdentNum = 0;
    std::vector<std::uint8_t> Prm_Data; // becomes the parameter block
    std::vector<std::uint8_t> ConfMod;  // becomes the configuration block
    std::uint8_t Num_Data_Inp = 0;      // output block length
};

// One selected module as the compile placed it in the slave's blocks (slot order).
struct ModuleSummary {
    std::int32_t reference = 0;
    bool manual = false;       // typed in by hand
    std::string name;          // the GSD's module name, or the description typed in by hand
    std::size_t cfg_bytes = 0; // its bytes in the configuration block
    std::size_t prm_bytes = 0; // its bytes in the parameter block (none with hand-entered bytes)
};

// What the compile summary tells about one slave.
struct SlaveSummary {
    int position = 0; // 1-based position of its Device element in Net_Profi.xml
    int address = 0;
    std::string model;
    std::string gsd_name;
    bool gsd_found = false;
    std::uint8_t kind = kKindSlave;
    std::size_t prm_bytes = 0;
    std::size_t cfg_bytes = 0;
    std::size_t out_bytes = 0;
    // How the blocks are made up: after the 7-byte header the parameter block holds the device's
    // bytes (device_prm_bytes; with manual_prm the bytes entered by hand), then each module's;
    // the configuration block holds the modules' bytes in slot order.
    std::string gsd_file; // the GSD copy's name as found in GSD_File (letter case may differ)
    bool manual_prm = false;
    std::size_t device_prm_bytes = 0;
    std::vector<ModuleSummary> modules;
};

// The project's network, read and checked, ready to be laid out at any base.
struct NetworkPlan {
    std::array<Station_Entry, kStationCount> entries{}; // block addresses still 0
    std::array<SIIP, kStationCount> records{};
    std::uint8_t watchdog1 = kDefaultWatchdog1;
    std::uint8_t watchdog2 = kDefaultWatchdog2;
    std::vector<SlaveSummary> slaves; // in address order
    std::vector<std::string> warnings;

    // 2560 + the sum over all slaves of (3 + parameter + configuration + output bytes).
    std::size_t image_size() const;
};

// The decoded GSD copies of one compile: each distinct file is read and decoded once.
class GsdCache {
public:
    // The decoded copy of `name` in gsd_dir; nullptr when there is no such file, the finding
    // (its message says why) when it cannot be used. When the folder has no file spelled
    // exactly as `name` but exactly one whose name differs only in letter case, that one is used
    // (projects come from Windows, where names ignore case); *found_name then names it.
    Result<const gsd::TGSD_File*> get(const fs::path& gsd_dir, const std::string& name,
                                      std::string* found_name = nullptr);

    std::size_t decoded_files() const { return decoded_.size(); }

private:
    // Where a name leads: a path, nullopt when there is no such file, or why it cannot be used.
    using Resolved = Result<std::optional<fs::path>>;
    Resolved resolve(const fs::path& gsd_dir, const std::string& name);
    // Keyed by the paths' native strings (built the same way each time), which compare faster
    // than paths.
    std::map<fs::path::string_type, std::unique_ptr<gsd::TGSD_File>> decoded_;
    std::map<fs::path::string_type, std::vector<fs::path>> listings_;
    // Names already resolved: many slaves share one GSD file, which is looked up on disk once.
    std::map<std::pair<fs::path::string_type, std::string>, Resolved> resolved_;
};

// Profi_Opt.xml and Net_Profi.xml as read (nullopt: the file does not exist) and the folder of
// the GSD copies into the per-address records, with every check; every child element of the root
// of Net_Profi.xml is a slave. The finding names the file, the place, the device (position and
// address) and the problem when the network cannot be compiled.
Result<NetworkPlan> read_network_plan(const std::optional<network::NetProfiFile>& net_profi,
                                      const std::optional<network::ProfiOptFile>& profi_opt,
                                      const fs::path& gsd_dir, GsdCache& cache);

// The station table with the block addresses assigned from image_base (the device address of
// image byte 2560) and the entry at master_address marked as the master unless a slave holds
// that address (255 marks none).
std::array<Station_Entry, kStationCount>
assign_addresses(const NetworkPlan& plan, std::uint8_t master_address, std::uint32_t image_base);

// The image bytes, appended to out from position start (out grows as needed). Returns the
// position after the last byte.
std::size_t layout_image(const NetworkPlan& plan, std::uint8_t master_address,
                         std::uint32_t image_base, std::vector<std::uint8_t>& out,
                         std::size_t start = 0);

} // namespace cartavo::image
