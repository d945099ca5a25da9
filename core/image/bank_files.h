#pragma once
// The compile: the two parameter blocks of pargen.xml and the network image, twice (once per
// processor memory), written as the three bank files of the project's bin folder:
//   bin/bank.bin        Par_Gen_Block + network image at base 0x69200 (loaded at 0x68000)
//   bin/bank1_MK64.bin  Par_Gen_Block_MK64                            (loaded at 0x07000)
//   bin/bank2_MK64.bin  network image at base 0x80A00                  (loaded at 0x80000)
// Build_Bank_Images reads and checks everything and builds the bytes in memory; only then does
// Write_Bank_Files replace the three files, together.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/comm/pargen_file.h"
#include "core/image/network_image.h"

namespace cartavo::image {

constexpr std::uint32_t kImageBaseMain = 0x69200;        // bank.bin image, block area
constexpr std::uint32_t kImageBaseMk64 = 0x80000 + 2560; // 0x80A00, bank2_MK64.bin
constexpr std::size_t kBankBufferSize = 100000;          // bank.bin: block + image
constexpr std::size_t kMk64BufferSize = 132000;          // bank2_MK64.bin: image
constexpr const char* kBankFile = "bank.bin";
constexpr const char* kBank1Mk64File = "bank1_MK64.bin";
constexpr const char* kBank2Mk64File = "bank2_MK64.bin";
constexpr const char* kBinFolderName = "bin";

struct CompileSummary {
    std::uint8_t master_address = 255;    // main processor's image (255: no pargen.xml)
    std::uint8_t master_address_mk64 = 0; // second processor's image
    bool has_pargen = false;
    std::uint8_t watchdog1 = kDefaultWatchdog1;
    std::uint8_t watchdog2 = kDefaultWatchdog2;
    std::vector<SlaveSummary> slaves; // in address order
    std::uint32_t checksum_main = 0;  // Block_Checksum of Par_Gen_Block
    std::uint32_t checksum_mk64 = 0;  // Block_Checksum of Par_Gen_Block_MK64
    std::size_t gsd_files_decoded = 0;
    std::vector<std::string> warnings;
};

struct BankImages {
    std::vector<std::uint8_t> bank;       // bank.bin
    std::vector<std::uint8_t> bank1_mk64; // bank1_MK64.bin
    std::vector<std::uint8_t> bank2_mk64; // bank2_MK64.bin
    CompileSummary summary;
    std::array<SIIP, kStationCount> records{}; // the blocks of each address, as placed
};

fs::path bin_dir(const fs::path& project_dir);

// The compile in memory from the three project files as read (nullopt: the file does not exist)
// and the folder of the GSD copies; the finding naming the file, the device and the problem when
// anything cannot be compiled. Build_Bank_Images reads the files and calls this.
Result<BankImages> build_bank_images(const std::optional<comm::PargenFile>& pargen,
                                     const std::optional<network::NetProfiFile>& net_profi,
                                     const std::optional<network::ProfiOptFile>& profi_opt,
                                     const fs::path& gsd_dir, GsdCache& cache);

// The compile in memory: reads pargen.xml, Profi_Opt.xml, Net_Profi.xml and the GSD
// copies of the project (each once) and builds the three files' bytes. The finding names the
// file, the device and the problem when anything cannot be compiled; no bank file is written
// in any case. What an interrupted save left in the project folder is finished or
// undone first (os::recover_folder), so the two network files are read as one set.
Result<BankImages> Build_Bank_Images(const fs::path& project_dir);

// Writing the result: replaces bin/bank.bin, bin/bank1_MK64.bin and bin/bank2_MK64.bin
// (creating the bin folder when it is missing) together: the three new files are written
// completely beside the old ones, a journal names them, and only then are they renamed over the
// old files; after a crash at any instant the next use of bin/ sees all three old or all three
// new files. A bin/ whose real path leaves the project folder (a link to elsewhere) is refused.
// The finding says why the files could not be written.
Status Write_Bank_Files(const fs::path& project_dir, const BankImages& images);

} // namespace cartavo::image
