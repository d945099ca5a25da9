#pragma once
// The two 2048-byte parameter records compiled from pargen.xml:
//  - Par_Gen_Block: the main processor's record, the first 2048 bytes of bin\bank.bin;
//  - Par_Gen_Block_MK64: the second processor's record, the whole of bin\bank1_MK64.bin.
// Both are little-endian and closed by Block_Checksum at 0x7FC: the 32-bit sum of the bytes
// 0x000..0x7FB, written when the record is appended to an output buffer.
//
// compile_par_gen_blocks makes both in a fixed order, because the main load also writes into
// the MK64 record and the MK64 load must not undo it:
//  - Reset_Par_Gen_Block_MK64, Reset_Par_Gen_Block;
//  - the strict load of the main record, giving Master_Address (it also writes 0x034, 0x081,
//    0x19C, 0x1AB and the Sync/Freeze bits at 0x634 of the MK64 record);
//  - the lenient load of the MK64 record (not reset before it), then the bank fields
//    (write_mk64_bank_fields).
// The images and the appends (Append_Par_Gen_Block) stay with the caller; the second
// processor's image uses byte 0x081 of the MK64 record as its master address.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/finding.h"

namespace cartavo::comm {

struct PargenFile;

namespace fs = std::filesystem;

inline constexpr std::size_t kParGenBlockSize = 2048;
inline constexpr std::size_t kBlockChecksumOffset = 0x7FC;
using ParGenBlock = std::array<std::uint8_t, kParGenBlockSize>;

inline constexpr std::uint8_t kNoPargenMasterAddress = 255;
// Byte of Par_Gen_Block_MK64 holding the second processor's master station address.
inline constexpr std::size_t kMk64MasterAddressOffset = 0x081;
// The bank fields: the device address of the second processor's network image at 0x63C and
// the application port 10000 at 0x034 of Par_Gen_Block_MK64.
inline constexpr std::size_t kMk64ImageAddressOffset = 0x63C;
inline constexpr std::uint32_t kMk64ImageAddress = 0x80000;

void Reset_Par_Gen_Block(ParGenBlock& block);
void Reset_Par_Gen_Block_MK64(ParGenBlock& block);

// The bank fields of the second processor's record: 0x80000 at 0x63C, 10000 at 0x034.
void write_mk64_bank_fields(ParGenBlock& par_gen_block_mk64);

// Sum of the bytes 0x000..0x7FB as an unsigned 32-bit number.
std::uint32_t Block_Checksum(const ParGenBlock& block);

// Stores Block_Checksum at 0x7FC, copies the 2048 bytes to out starting at position and returns
// position + 2048. out is enlarged when it is too short.
std::size_t Append_Par_Gen_Block(ParGenBlock& block, std::vector<std::uint8_t>& out,
                                 std::size_t position);

// Both records as the compile needs them: reset, both loads and the bank fields, from one
// reading of the file. Checksums are not yet stored (Append_Par_Gen_Block does that).
// The main load is strict: Profi_ID, Profi_Baud, Eth_IP1..4, Eth_SM1..4, Eth_GAT1..4 and
// Eth_EN_GAT must be present and hold integers (blanks around them are ignored), else the
// compile stops with a finding naming the file, the place and the element. The MK64 load is
// lenient: a missing or non-integer element takes the second processor's own value. The name of
// station fills the 32-byte field with its first 32 characters.
struct ParGenBlocks {
    ParGenBlock Par_Gen_Block{};
    ParGenBlock Par_Gen_Block_MK64{};
    std::uint8_t Master_Address = kNoPargenMasterAddress; // for the main processor's image
    bool has_pargen = false;                              // false: no pargen.xml in the project
    Findings warnings; // a name of station longer than the 32-byte field, cut to 32 characters
    std::uint8_t master_address_mk64() const {
        return Par_Gen_Block_MK64[kMk64MasterAddressOffset];
    }
};
// From the file as read (nullopt: the project has no pargen.xml); the finding of the strict load
// when it fails.
Result<ParGenBlocks> compile_par_gen_blocks(const std::optional<PargenFile>& pargen);
// The same read from pargen_file; the finding names the file and the element when the strict
// load fails.
Result<ParGenBlocks> compile_par_gen_blocks(const fs::path& pargen_file);
// The same on the text of an existing pargen.xml; source names it in messages.
Result<ParGenBlocks> compile_par_gen_blocks_text(std::string_view xml, std::string_view source);

} // namespace cartavo::comm
