/*
 * Compiles one pargen.xml reading into the main and MK64 parameter records. compile_par_gen_blocks
 * resets both. load_main then reads the required integers and writes the main record plus several
 * MK64 fields, and load_mk64 fills the rest of the MK64 record with per-element fallbacks.
 * write_mk64_bank_fields runs last. Append_Par_Gen_Block stores the checksum and copies a record
 * out. All multi-byte values are little-endian, written through put_u16 and put_u32.
 */
#include "core/comm/par_gen_block.h"

#include <algorithm>
#include <cstring>

#include "core/base/encoding.h"
#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/comm/pargen.h"
#include "core/comm/pargen_file.h"

namespace cartavo::comm {
namespace {

using E = PargenElement;

constexpr std::uint16_t kApplicationPort = 10000;
constexpr std::uint16_t kSecondPort = 10001;
// Bits of the 32-bit Sync/Freeze word; both loads OR them into the word rather than replacing it.
constexpr std::uint32_t kSyncBit = 0x100;
constexpr std::uint32_t kFreezeBit = 0x200;

// Main record offsets.
constexpr std::size_t kMainIp = 0x028;
constexpr std::size_t kMainMask = 0x02C;
constexpr std::size_t kMainGateway = 0x030;
constexpr std::size_t kMainStation = 0x03A;
constexpr std::size_t kMainBitRate = 0x03C;
constexpr std::size_t kMainSyncFreeze = 0x050;
constexpr std::size_t kMainDiagnostic = 0x178;
constexpr std::size_t kMainName = 0x3D0;

// MK64 record offsets.
constexpr std::size_t kMkIp = 0x028;
constexpr std::size_t kMkMask = 0x02C;
constexpr std::size_t kMkGateway = 0x030;
constexpr std::size_t kMkPort = 0x034;
constexpr std::size_t kMkDiagnostic = 0x180;
constexpr std::size_t kMkBitRate = 0x19C;
constexpr std::size_t kMkKind = 0x1AB;
constexpr std::size_t kMkName = 0x3F4;
constexpr std::size_t kMkSyncFreeze = 0x634;

// Shared by put_name and name_warning, so a name is reported as cut exactly when put_name drops
// units.
constexpr std::size_t kNameFieldSize = 32;

// Low byte first: 10000 = 0x2710 gives 0x10 at `at` and 0x27 at `at + 1`.
void put_u16(ParGenBlock& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Little-endian: 125000 = 0x0001E848 gives the bytes 48 E8 01 00.
void put_u32(ParGenBlock& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Inverse of put_u32; used to keep the bits already in the MK64 Sync/Freeze word before ORing new
// ones in.
std::uint32_t get_u32(const ParGenBlock& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// Keeps the low byte of the two's-complement value without a range check: -1 gives 0xFF, 300 gives
// 44, 256 gives 0.
std::uint8_t low8(std::int32_t v) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFFu);
}

// Character i of the name goes to byte i as the low 8 bits of its UTF-16 code unit; a name of
// 32 characters fills the field, a longer one is cut to 32. The bytes after the name keep what
// the reset left.
void put_name(ParGenBlock& b, std::size_t at, const std::string& name) {
    // Counts are in UTF-16 code units, so a character outside the first 64K takes two bytes, and a
    // unit above 0xFF keeps only its low byte, e.g. U+0141 is written as 0x41.
    const std::u16string units = utf8_to_utf16(name);
    const std::size_t n = std::min(units.size(), kNameFieldSize);
    for (std::size_t i = 0; i < n; ++i)
        b[at + i] = static_cast<std::uint8_t>(units[i] & 0xFFu);
}

// Lenient integer: the element's value, or fallback when it is missing or not an integer.
std::int32_t lenient(const PargenFile& f, E e, std::int32_t fallback) {
    return f.number(e).value_or(fallback);
}

// Stops at the first failure: later calls return 0 without looking, so the finding names the first
// bad element in call order.
struct StrictReader {
    const PargenFile& file;
    std::optional<Finding> failure;

    // The element's integer; on the first missing or non-integer element records the failure.
    std::int32_t operator()(E e) {
        if (failure)
            return 0;
        const std::string name(element_name(e));
        const auto& v = file[e];
        // A missing element has no place of its own, so the finding points at the file's root
        // element.
        if (!v) {
            failure = file_finding(file.file, file.root_place, Severity::error, "missing-element",
                                   "element \"" + name + "\" is missing");
            return 0;
        }
        if (auto n = parse_file_int(v->text))
            return *n;
        failure = file_finding(file.file, v->place, Severity::error, "not-a-number",
                               "element \"" + name + "\" holds \"" + v->text +
                                   "\", which is not an integer");
        return 0;
    }
};

// The strict load of the main record. The records change only when every strict element was
// read.
std::optional<std::uint8_t> load_main(const PargenFile& f, ParGenBlock& main_block,
                                      ParGenBlock& mk64_block, std::optional<Finding>& failure) {
    // The strict reads run in this order (Profi_ID, Profi_Baud, the octets, Eth_EN_GAT), which
    // decides which element the failure names.
    StrictReader strict{f, std::nullopt};
    const std::uint8_t station = low8(strict(E::Profi_ID));
    const std::uint8_t baud_index = low8(strict(E::Profi_Baud));
    const E octet_elements[kOctetCount] = {E::Eth_IP1,  E::Eth_IP2,  E::Eth_IP3,  E::Eth_IP4,
                                           E::Eth_SM1,  E::Eth_SM2,  E::Eth_SM3,  E::Eth_SM4,
                                           E::Eth_GAT1, E::Eth_GAT2, E::Eth_GAT3, E::Eth_GAT4};
    std::uint8_t octets[kOctetCount] = {};
    for (int i = 0; i < kOctetCount; ++i)
        octets[i] = low8(strict(octet_elements[i]));
    const std::uint8_t gateway_enabled = low8(strict(E::Eth_EN_GAT));
    // Nothing has been written yet, so a failed load leaves both records exactly as reset.
    if (strict.failure) {
        failure = strict.failure;
        return std::nullopt;
    }
    // Only the integer 0 turns the gateway off here, whereas load_mk64 keeps it only when
    // Eth_EN_GAT is one; either way the gateway bytes become 0xFF.
    if (gateway_enabled == 0)
        std::fill(octets + 8, octets + 12, std::uint8_t{0xFF});

    std::uint32_t sync_freeze = 0;
    if (f.is_one(E::Profi_Sync))
        sync_freeze |= kSyncBit;
    if (f.is_one(E::Profi_Freeze))
        sync_freeze |= kFreezeBit;

    std::uint32_t diagnostic = 0;
    if (f.is_one(E::PROFINET_ENABLE_DIAGNOSTIC))
        diagnostic |= 1u;
    if (f.is_one(E::PROFINET_ENABLE_EXTENDED_DIAGNOSTIC))
        diagnostic |= 2u;

    const auto& name_element = f[E::Profinet_Name_Of_Station];
    // The fallback differs in case from the one load_mk64 writes into the MK64 record
    // ("deviceName1").
    const std::string name = name_element ? name_element->text : "DeviceName1";

    // baud_index has already been through low8, so a stored -1 becomes 255, falls outside the list
    // and gives 1500000; index 7 also gives 1500000.
    const std::uint32_t bit_rate = profibus_bit_rate(baud_index);

    ParGenBlock& m = main_block;
    // Overwrites some reset values, e.g. 0x008 goes from 9600 to 1200.
    put_u32(m, 0x000, 0);
    put_u32(m, 0x008, 1200);
    put_u16(m, 0x00E, 0);
    for (int i = 0; i < 4; ++i) {
        m[kMainIp + static_cast<std::size_t>(i)] = octets[i];
        m[kMainMask + static_cast<std::size_t>(i)] = octets[4 + i];
        m[kMainGateway + static_cast<std::size_t>(i)] = octets[8 + i];
    }
    put_u16(m, 0x034, kApplicationPort);
    put_u16(m, 0x036, kSecondPort);
    put_u16(m, 0x038, kSecondPort);
    m[kMainStation] = station;
    m[0x03B] = 0xC0; // gateway kind code
    put_u32(m, kMainBitRate, bit_rate);
    put_u32(m, 0x040, 2);
    put_u32(m, 0x044, 0);
    std::fill(m.begin() + 0x048, m.begin() + 0x050, std::uint8_t{0});
    put_u32(m, kMainSyncFreeze, sync_freeze);
    // The 256 bytes 0x054..0x153 are set to 0xFF.
    std::fill(m.begin() + 0x054, m.begin() + 0x154, std::uint8_t{0xFF});
    put_u32(m, 0x154, 0);
    put_u32(m, 0x168, 0);
    put_u32(m, 0x16C, 0);
    put_u32(m, kMainDiagnostic, diagnostic);
    put_name(m, kMainName, name);

    // These MK64 writes precede load_mk64, which does not touch 0x1AB. The port at 0x034 is
    // written again by write_mk64_bank_fields.
    ParGenBlock& k = mk64_block;
    k[kMk64MasterAddressOffset] = station;
    put_u32(k, kMkBitRate, bit_rate);
    // ORed so that bits already in the MK64 word stay set.
    put_u32(k, kMkSyncFreeze, get_u32(k, kMkSyncFreeze) | sync_freeze);
    k[kMkKind] = 2;
    put_u16(k, kMkPort, kApplicationPort);
    return station;
}

// The lenient load of the MK64 record: every value has its fallback.
void load_mk64(const PargenFile& f, ParGenBlock& k) {
    // Fallbacks 20 (master address) and 7 (baud index, 1500000). The baud value goes to
    // profibus_bit_rate whole, not through low8, so any index outside the list gives 1500000.
    k[kMk64MasterAddressOffset] = low8(lenient(f, E::Profi_ID, 20));
    put_u32(k, kMkBitRate, profibus_bit_rate(lenient(f, E::Profi_Baud, 7)));
    std::uint32_t sync_freeze = get_u32(k, kMkSyncFreeze);
    if (f.is_one(E::Profi_Sync))
        sync_freeze |= kSyncBit;
    if (f.is_one(E::Profi_Freeze))
        sync_freeze |= kFreezeBit;
    put_u32(k, kMkSyncFreeze, sync_freeze);

    struct Octet {
        E element;
        std::int32_t fallback;
        std::size_t offset;
    };
    // Each octet has its own fallback, used only for that element, so a file missing just Eth_IP4
    // gives the stored IP1..IP3 and 5.
    static constexpr Octet octets[] = {
        {E::Eth_IP1, 192, kMkIp},         {E::Eth_IP2, 168, kMkIp + 1},
        {E::Eth_IP3, 0, kMkIp + 2},       {E::Eth_IP4, 5, kMkIp + 3},
        {E::Eth_SM1, 255, kMkMask},       {E::Eth_SM2, 255, kMkMask + 1},
        {E::Eth_SM3, 255, kMkMask + 2},   {E::Eth_SM4, 0, kMkMask + 3},
        {E::Eth_GAT1, 192, kMkGateway},   {E::Eth_GAT2, 168, kMkGateway + 1},
        {E::Eth_GAT3, 0, kMkGateway + 2}, {E::Eth_GAT4, 1, kMkGateway + 3},
    };
    for (const Octet& o : octets)
        k[o.offset] = low8(lenient(f, o.element, o.fallback));
    // A missing or non-one Eth_EN_GAT turns the gateway off even when the four gateway octets were
    // read.
    if (!f.is_one(E::Eth_EN_GAT))
        std::fill(k.begin() + kMkGateway, k.begin() + kMkGateway + 4, std::uint8_t{0xFF});

    // 0x034 is left to write_mk64_bank_fields, which runs after this load.
    put_u16(k, 0x036, kSecondPort);
    put_u16(k, 0x038, kSecondPort);

    const auto& name_element = f[E::Profinet_Name_Of_Station];
    put_name(k, kMkName, name_element ? name_element->text : "deviceName1");

    std::uint32_t diagnostic = 0;
    if (f.is_one(E::PROFINET_ENABLE_DIAGNOSTIC))
        diagnostic |= 1u;
    if (f.is_one(E::PROFINET_ENABLE_EXTENDED_DIAGNOSTIC))
        diagnostic |= 2u;
    put_u32(k, kMkDiagnostic, diagnostic);
}

// The warning for a name of station the field cannot hold whole.
std::optional<Finding> name_warning(const PargenFile& f) {
    // No element means no warning; put_name then writes the fallback name, which fits.
    const auto& v = f[E::Profinet_Name_Of_Station];
    if (!v)
        return std::nullopt;
    // Counted in UTF-16 units like put_name: a 40-unit name gives "has 40 characters" and only its
    // first 32 units are stored.
    const std::size_t units = utf8_to_utf16(v->text).size();
    if (units <= kNameFieldSize)
        return std::nullopt;
    return file_finding(f.file, v->place, Severity::warning, "name-of-station-cut",
                        "element \"Profinet_Name_Of_Station\" has " + std::to_string(units) +
                            " characters; the 32-byte name-of-station field of the parameter "
                            "blocks holds only its first 32");
}

} // namespace

// Zeroes the record, then sets 125000 at 0x000 and 0x004 and 9600 at 0x008. load_main changes
// 0x008 to 1200 when pargen.xml is read.
void Reset_Par_Gen_Block(ParGenBlock& block) {
    block.fill(0);
    put_u32(block, 0x000, 125000);
    put_u32(block, 0x004, 125000);
    put_u32(block, 0x008, 9600);
}

void Reset_Par_Gen_Block_MK64(ParGenBlock& block) {
    block.fill(0);
    put_u32(block, 0x000, 125000);
    put_u32(block, 0x004, 125000);
    put_u32(block, 0x00C, 9600);
    const std::uint8_t ip[4] = {192, 168, 2, 205};
    const std::uint8_t mask[4] = {255, 255, 255, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        block[kMkIp + i] = ip[i];
        block[kMkMask + i] = mask[i];
        block[kMkGateway + i] = 0xFF;
    }
}

// Runs last in compile_par_gen_blocks, so 0x034 holds 10000 whatever the loads wrote there.
void write_mk64_bank_fields(ParGenBlock& par_gen_block_mk64) {
    put_u32(par_gen_block_mk64, kMk64ImageAddressOffset, kMk64ImageAddress);
    put_u16(par_gen_block_mk64, kMkPort, kApplicationPort);
}

// Stops before the checksum field, so a stored checksum never feeds into itself. The largest sum,
// 2044 * 255 = 521220, fits in 32 bits without wrapping.
std::uint32_t Block_Checksum(const ParGenBlock& block) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kBlockChecksumOffset; ++i)
        sum += block[i];
    return sum;
}

std::size_t Append_Par_Gen_Block(ParGenBlock& block, std::vector<std::uint8_t>& out,
                                 std::size_t position) {
    // Stores the checksum in the caller's record, so the record afterwards holds it too.
    put_u32(block, kBlockChecksumOffset, Block_Checksum(block));
    // resize zero-fills any gap between the old end of out and position.
    if (out.size() < position + kParGenBlockSize)
        out.resize(position + kParGenBlockSize);
    std::memcpy(out.data() + position, block.data(), kParGenBlockSize);
    return position + kParGenBlockSize;
}

Result<ParGenBlocks> compile_par_gen_blocks(const std::optional<PargenFile>& pargen) {
    ParGenBlocks blocks;
    // The MK64 record is reset first because load_main writes into it and load_mk64 builds on
    // those bytes.
    Reset_Par_Gen_Block_MK64(blocks.Par_Gen_Block_MK64);
    Reset_Par_Gen_Block(blocks.Par_Gen_Block);
    if (pargen) {
        std::optional<Finding> failure;
        auto station = load_main(*pargen, blocks.Par_Gen_Block, blocks.Par_Gen_Block_MK64, failure);
        // load_main sets failure whenever it returns no station, so the dereference has a value.
        if (!station)
            return *failure;
        blocks.Master_Address = *station;
        blocks.has_pargen = true;
        load_mk64(*pargen, blocks.Par_Gen_Block_MK64);
        if (auto w = name_warning(*pargen))
            blocks.warnings.push_back(std::move(*w));
    } else {
        // Without pargen.xml both records stay as reset, plus the bank fields, and Master_Address
        // is 255.
        blocks.Master_Address = kNoPargenMasterAddress;
        blocks.has_pargen = false;
    }
    write_mk64_bank_fields(blocks.Par_Gen_Block_MK64);
    return blocks;
}

Result<ParGenBlocks> compile_par_gen_blocks(const fs::path& pargen_file) {
    auto read = read_pargen_file(pargen_file);
    // A read error comes back as its finding; a missing file is passed on as nullopt.
    if (!read)
        return read.error();
    return compile_par_gen_blocks(*read);
}

Result<ParGenBlocks> compile_par_gen_blocks_text(std::string_view xml, std::string_view source) {
    auto read = parse_pargen_file(xml, std::string(source));
    if (!read)
        return read.error();
    return compile_par_gen_blocks(std::optional<PargenFile>(std::move(read).value()));
}

} // namespace cartavo::comm
