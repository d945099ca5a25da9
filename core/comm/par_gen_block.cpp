#include "core/comm/par_gen_block.h"

#include <algorithm>
#include <cstring>

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/comm/pargen.h"
#include "core/comm/pargen_document.h"

namespace cartavo::comm {
namespace {

using detail::element_text;

constexpr std::uint16_t kApplicationPort = 10000;
constexpr std::uint16_t kSecondPort = 10001;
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

constexpr std::size_t kNameFieldSize = 32;

void put_u16(ParGenBlock& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put_u32(ParGenBlock& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get_u32(const ParGenBlock& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

std::uint8_t low8(std::int32_t v) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFFu);
}

// Character i of the name goes to byte i as the low 8 bits of its UTF-16 code unit. At most
// 31 characters are taken, so the 32-byte field always ends with a zero byte; the other bytes
// keep what the reset left.
void put_name(ParGenBlock& b, std::size_t at, const std::string& name) {
    const std::u16string units = detail::utf8_to_utf16(name);
    const std::size_t n = std::min(units.size(), kNameFieldSize - 1);
    for (std::size_t i = 0; i < n; ++i)
        b[at + i] = static_cast<std::uint8_t>(units[i] & 0xFFu);
}

bool flag_is_one(const pugi::xml_node& root, const char* name) {
    pugi::xml_node e = root.child(name);
    return e && element_text(e) == "1";
}

// Lenient integer: the element's value, or fallback when it is missing or not an integer.
std::int32_t lenient(const pugi::xml_node& root, const char* name, std::int32_t fallback) {
    pugi::xml_node e = root.child(name);
    return e ? parse_int_or(element_text(e), fallback) : fallback;
}

struct StrictReader {
    const pugi::xml_node& root;
    const std::string& source;
    std::string* error;
    bool failed = false;

    // The element's integer; on the first missing or non-integer element records the error.
    std::int32_t operator()(const char* name) {
        if (failed)
            return 0;
        pugi::xml_node e = root.child(name);
        if (!e) {
            fail(source + ": element \"" + name + "\" is missing");
            return 0;
        }
        const std::string text = element_text(e);
        if (auto v = parse_int(text))
            return *v;
        fail(source + ": element \"" + name + "\" holds \"" + text + "\", which is not an integer");
        return 0;
    }

    void fail(std::string message) {
        failed = true;
        if (error)
            *error = std::move(message);
    }
};

// Load_Par_Gen_Block on a parsed document. The records change only when every strict element
// was read.
std::optional<std::uint8_t> load_main(const pugi::xml_node& root, const std::string& source,
                                      ParGenBlock& main_block, ParGenBlock& mk64_block,
                                      std::string* error) {
    StrictReader strict{root, source, error};
    const std::uint8_t station = low8(strict("Profi_ID"));
    const std::uint8_t baud_index = low8(strict("Profi_Baud"));
    const char* const octet_names[kOctetCount] = {"Eth_IP1",  "Eth_IP2",  "Eth_IP3",  "Eth_IP4",
                                                  "Eth_SM1",  "Eth_SM2",  "Eth_SM3",  "Eth_SM4",
                                                  "Eth_GAT1", "Eth_GAT2", "Eth_GAT3", "Eth_GAT4"};
    std::uint8_t octets[kOctetCount] = {};
    for (int i = 0; i < kOctetCount; ++i)
        octets[i] = low8(strict(octet_names[i]));
    const std::uint8_t gateway_enabled = low8(strict("Eth_EN_GAT"));
    if (strict.failed)
        return std::nullopt;
    if (gateway_enabled == 0)
        std::fill(octets + 8, octets + 12, std::uint8_t{0xFF});

    std::uint32_t sync_freeze = 0;
    if (flag_is_one(root, "Profi_Sync"))
        sync_freeze |= kSyncBit;
    if (flag_is_one(root, "Profi_Freeze"))
        sync_freeze |= kFreezeBit;

    std::uint32_t diagnostic = 0;
    if (flag_is_one(root, "PROFINET_ENABLE_DIAGNOSTIC"))
        diagnostic |= 1u;
    if (flag_is_one(root, "PROFINET_ENABLE_EXTENDED_DIAGNOSTIC"))
        diagnostic |= 2u;

    pugi::xml_node name_element = root.child("Profinet_Name_Of_Station");
    const std::string name = name_element ? element_text(name_element) : "DeviceName1";

    const std::uint32_t bit_rate = profibus_bit_rate(baud_index);

    ParGenBlock& m = main_block;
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
    std::fill(m.begin() + 0x054, m.begin() + 0x154, std::uint8_t{0xFF});
    put_u32(m, 0x154, 0);
    put_u32(m, 0x168, 0);
    put_u32(m, 0x16C, 0);
    put_u32(m, kMainDiagnostic, diagnostic);
    put_name(m, kMainName, name);

    ParGenBlock& k = mk64_block;
    k[kMk64MasterAddressOffset] = station;
    put_u32(k, kMkBitRate, bit_rate);
    put_u32(k, kMkSyncFreeze, get_u32(k, kMkSyncFreeze) | sync_freeze);
    k[kMkKind] = 2;
    put_u16(k, kMkPort, kApplicationPort);
    return station;
}

// Load_Par_Gen_Block_MK64 on a parsed document: every value has its fallback.
void load_mk64(const pugi::xml_node& root, ParGenBlock& k) {
    k[kMk64MasterAddressOffset] = low8(lenient(root, "Profi_ID", 20));
    put_u32(k, kMkBitRate, profibus_bit_rate(lenient(root, "Profi_Baud", 7)));
    std::uint32_t sync_freeze = get_u32(k, kMkSyncFreeze);
    if (flag_is_one(root, "Profi_Sync"))
        sync_freeze |= kSyncBit;
    if (flag_is_one(root, "Profi_Freeze"))
        sync_freeze |= kFreezeBit;
    put_u32(k, kMkSyncFreeze, sync_freeze);

    struct Octet {
        const char* name;
        std::int32_t fallback;
        std::size_t offset;
    };
    static constexpr Octet octets[] = {
        {"Eth_IP1", 192, kMkIp},         {"Eth_IP2", 168, kMkIp + 1},
        {"Eth_IP3", 0, kMkIp + 2},       {"Eth_IP4", 5, kMkIp + 3},
        {"Eth_SM1", 255, kMkMask},       {"Eth_SM2", 255, kMkMask + 1},
        {"Eth_SM3", 255, kMkMask + 2},   {"Eth_SM4", 0, kMkMask + 3},
        {"Eth_GAT1", 192, kMkGateway},   {"Eth_GAT2", 168, kMkGateway + 1},
        {"Eth_GAT3", 0, kMkGateway + 2}, {"Eth_GAT4", 1, kMkGateway + 3},
    };
    for (const Octet& o : octets)
        k[o.offset] = low8(lenient(root, o.name, o.fallback));
    if (!flag_is_one(root, "Eth_EN_GAT"))
        std::fill(k.begin() + kMkGateway, k.begin() + kMkGateway + 4, std::uint8_t{0xFF});

    put_u16(k, 0x036, kSecondPort);
    put_u16(k, 0x038, kSecondPort);

    pugi::xml_node name_element = root.child("Profinet_Name_Of_Station");
    put_name(k, kMkName, name_element ? element_text(name_element) : "deviceName1");

    std::uint32_t diagnostic = 0;
    if (flag_is_one(root, "PROFINET_ENABLE_DIAGNOSTIC"))
        diagnostic |= 1u;
    if (flag_is_one(root, "PROFINET_ENABLE_EXTENDED_DIAGNOSTIC"))
        diagnostic |= 2u;
    put_u32(k, kMkDiagnostic, diagnostic);
}

} // namespace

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

std::optional<std::uint8_t> Load_Par_Gen_Block(const fs::path& pargen_file,
                                               ParGenBlock& par_gen_block,
                                               ParGenBlock& par_gen_block_mk64,
                                               std::string* error) {
    pugi::xml_document doc;
    pugi::xml_node root;
    switch (detail::load_document(pargen_file, doc, root, error)) {
    case detail::DocumentStatus::NoFile:
        return kNoPargenMasterAddress;
    case detail::DocumentStatus::Failed:
        return std::nullopt;
    case detail::DocumentStatus::Loaded:
        break;
    }
    ParGenBlock m = par_gen_block;
    ParGenBlock k = par_gen_block_mk64;
    auto station = load_main(root, path_utf8(pargen_file), m, k, error);
    if (station) {
        par_gen_block = m;
        par_gen_block_mk64 = k;
    }
    return station;
}

bool Load_Par_Gen_Block_MK64(const fs::path& pargen_file, ParGenBlock& par_gen_block_mk64,
                             std::string* error) {
    pugi::xml_document doc;
    pugi::xml_node root;
    switch (detail::load_document(pargen_file, doc, root, error)) {
    case detail::DocumentStatus::NoFile:
        return true;
    case detail::DocumentStatus::Failed:
        return false;
    case detail::DocumentStatus::Loaded:
        break;
    }
    load_mk64(root, par_gen_block_mk64);
    return true;
}

void write_mk64_bank_fields(ParGenBlock& par_gen_block_mk64) {
    put_u32(par_gen_block_mk64, kMk64ImageAddressOffset, kMk64ImageAddress);
    put_u16(par_gen_block_mk64, kMkPort, kApplicationPort);
}

std::uint32_t Block_Checksum(const ParGenBlock& block) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kBlockChecksumOffset; ++i)
        sum += block[i];
    return sum;
}

std::size_t Append_Par_Gen_Block(ParGenBlock& block, std::vector<std::uint8_t>& out,
                                 std::size_t position) {
    put_u32(block, kBlockChecksumOffset, Block_Checksum(block));
    if (out.size() < position + kParGenBlockSize)
        out.resize(position + kParGenBlockSize);
    std::memcpy(out.data() + position, block.data(), kParGenBlockSize);
    return position + kParGenBlockSize;
}

namespace {

std::optional<ParGenBlocks> compile_document(detail::DocumentStatus status,
                                             const pugi::xml_node& root, const std::string& source,
                                             std::string* error) {
    ParGenBlocks blocks;
    Reset_Par_Gen_Block_MK64(blocks.Par_Gen_Block_MK64);
    Reset_Par_Gen_Block(blocks.Par_Gen_Block);
    switch (status) {
    case detail::DocumentStatus::NoFile:
        blocks.Master_Address = kNoPargenMasterAddress;
        blocks.has_pargen = false;
        break;
    case detail::DocumentStatus::Failed:
        return std::nullopt;
    case detail::DocumentStatus::Loaded: {
        auto station =
            load_main(root, source, blocks.Par_Gen_Block, blocks.Par_Gen_Block_MK64, error);
        if (!station)
            return std::nullopt;
        blocks.Master_Address = *station;
        blocks.has_pargen = true;
        load_mk64(root, blocks.Par_Gen_Block_MK64);
        break;
    }
    }
    write_mk64_bank_fields(blocks.Par_Gen_Block_MK64);
    return blocks;
}

} // namespace

std::optional<ParGenBlocks> compile_par_gen_blocks(const fs::path& pargen_file,
                                                   std::string* error) {
    pugi::xml_document doc;
    pugi::xml_node root;
    auto status = detail::load_document(pargen_file, doc, root, error);
    return compile_document(status, root, path_utf8(pargen_file), error);
}

std::optional<ParGenBlocks>
compile_par_gen_blocks_text(std::string_view xml, std::string_view source, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_node root;
    auto status = detail::parse_document(xml, source, doc, root, error);
    return compile_document(status, root, std::string(source), error);
}

} // namespace cartavo::comm
