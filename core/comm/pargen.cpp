/*
 * Turns pargen.xml into the dialog's editable settings and checks them. from_file maps a read
 * result to Failed (previous settings kept), NoFile (defaults with Sync/Freeze carried over) or
 * Loaded. Controllo_Dati returns the first failing field with its text number. The baud helpers
 * map a stored index to a bit rate or a list entry, and station_name_input filters a typed name.
 */
#include "core/comm/pargen.h"

#include "core/app/version.h"
#include "core/base/encoding.h"
#include "core/base/numbers.h"
#include "core/base/xml_file.h"
#include "core/comm/pargen_file.h"

namespace cartavo::comm {
namespace {

// An integer as the validation reads it: a text that is not an integer counts as -1.
std::int32_t value_or_minus_one(const std::string& text) {
    // With -1 for any non-integer, every range starting at 0 or above rejects it.
    return parse_int_or(text, -1);
}

bool in_range(const std::string& text, std::int32_t low, std::int32_t high) {
    const std::int32_t v = value_or_minus_one(text);
    return v >= low && v <= high;
}

} // namespace

std::string pargen_version_comment() {
    return "SW_VERSION = " + std::string(app::kProgramVersion);
}

std::uint32_t profibus_bit_rate(std::int64_t index) {
    static constexpr std::array<std::uint32_t, kBaudEntryCount> rates = {
        9600, 19200, 31250, 45450, 93750, 187500, 500000, 1500000, 3000000, 6000000, 115200};
    // Index 10 gives 115200; -1, or an index past the list, gives 1500000, the same as index 7.
    if (index < 0 || index >= kBaudEntryCount)
        return 1500000;
    return rates[static_cast<std::size_t>(index)];
}

// Mirrors profibus_bit_rate, so the list shows the entry the compile will use.
int baud_list_index(std::int32_t stored_index) {
    if (stored_index >= 0 && stored_index < kBaudEntryCount)
        return stored_index;
    return 7; // "1.5M": what the compile makes of an index outside the list
}

std::string_view baud_entry_text(std::int32_t stored_index) {
    return kProfibusBaudEntries[static_cast<std::size_t>(baud_list_index(stored_index))];
}

std::array<std::string*, kOctetCount> octet_texts(PargenSettings& s) {
    // Same order as the strict load in the compile and as the texts 70 + i of Controllo_Dati.
    return {&s.Eth_IP1, &s.Eth_IP2, &s.Eth_IP3,  &s.Eth_IP4,  &s.Eth_SM1,  &s.Eth_SM2,
            &s.Eth_SM3, &s.Eth_SM4, &s.Eth_GAT1, &s.Eth_GAT2, &s.Eth_GAT3, &s.Eth_GAT4};
}

std::array<const std::string*, kOctetCount> octet_texts(const PargenSettings& s) {
    return {&s.Eth_IP1, &s.Eth_IP2, &s.Eth_IP3,  &s.Eth_IP4,  &s.Eth_SM1,  &s.Eth_SM2,
            &s.Eth_SM3, &s.Eth_SM4, &s.Eth_GAT1, &s.Eth_GAT2, &s.Eth_GAT3, &s.Eth_GAT4};
}

// Moves to the next octet edit: -1 gives 0, 3 gives 4, and the last index stays where it is.
int next_octet(int i) {
    if (i < 0)
        return 0;
    return i + 1 < kOctetCount ? i + 1 : kOctetCount - 1;
}

PargenSettings pargen_no_file(const PargenSettings& previous) {
    PargenSettings s;
    s.Profi_Sync = previous.Profi_Sync;
    s.Profi_Freeze = previous.Profi_Freeze;
    return s;
}

namespace {

PargenLoad from_file(Result<std::optional<PargenFile>> read, const PargenSettings& previous) {
    PargenLoad out;
    // A read failure keeps every previous setting and passes on the read's finding.
    if (!read) {
        out.status = PargenStatus::Failed;
        out.settings = previous;
        out.error = read.error();
        return out;
    }
    if (!*read) {
        out.status = PargenStatus::NoFile;
        out.settings = pargen_no_file(previous);
        return out;
    }
    const PargenFile& f = **read;
    out.status = PargenStatus::Loaded;
    // A missing element takes the default of a fresh PargenSettings.
    const PargenSettings d; // the column "Element missing" equals the defaults here
    PargenSettings& s = out.settings;
    using E = PargenElement;
    // Edit-backed value: the element's text verbatim, or the default when it is missing.
    auto text = [&f](E e, const std::string& fallback) {
        const auto& v = f[e];
        return v ? v->text : fallback;
    };
    s.Profi_ID = text(E::Profi_ID, d.Profi_ID);
    // Profi_Baud alone is parsed here, so a non-integer falls back to the default. The other
    // edit-backed fields keep their text verbatim, even when it is not a number, and
    // Controllo_Dati rejects it later.
    s.Profi_Baud = f.number(E::Profi_Baud).value_or(d.Profi_Baud);
    s.Profi_Sync = f.is_one(E::Profi_Sync);
    s.Profi_Freeze = f.is_one(E::Profi_Freeze);
    s.Eth_IP1 = text(E::Eth_IP1, d.Eth_IP1);
    s.Eth_IP2 = text(E::Eth_IP2, d.Eth_IP2);
    s.Eth_IP3 = text(E::Eth_IP3, d.Eth_IP3);
    s.Eth_IP4 = text(E::Eth_IP4, d.Eth_IP4);
    s.Eth_SM1 = text(E::Eth_SM1, d.Eth_SM1);
    s.Eth_SM2 = text(E::Eth_SM2, d.Eth_SM2);
    s.Eth_SM3 = text(E::Eth_SM3, d.Eth_SM3);
    s.Eth_SM4 = text(E::Eth_SM4, d.Eth_SM4);
    s.Eth_EN_GAT = f.is_one(E::Eth_EN_GAT);
    s.Eth_GAT1 = text(E::Eth_GAT1, d.Eth_GAT1);
    s.Eth_GAT2 = text(E::Eth_GAT2, d.Eth_GAT2);
    s.Eth_GAT3 = text(E::Eth_GAT3, d.Eth_GAT3);
    s.Eth_GAT4 = text(E::Eth_GAT4, d.Eth_GAT4);
    s.Eth_PORT = text(E::Eth_PORT, d.Eth_PORT);
    s.Profinet_Name_Of_Station = text(E::Profinet_Name_Of_Station, d.Profinet_Name_Of_Station);
    s.PROFINET_ENABLE_DIAGNOSTIC = f.is_one(E::PROFINET_ENABLE_DIAGNOSTIC);
    s.PROFINET_ENABLE_EXTENDED_DIAGNOSTIC = f.is_one(E::PROFINET_ENABLE_EXTENDED_DIAGNOSTIC);
    return out;
}

} // namespace

PargenLoad load_pargen(const fs::path& pargen_file, const PargenSettings& previous) {
    return from_file(read_pargen_file(pargen_file), previous);
}

PargenLoad pargen_from_file(const std::optional<PargenFile>& file, const PargenSettings& previous) {
    return from_file(file, previous);
}

PargenLoad parse_pargen(std::string_view xml, const PargenSettings& previous,
                        std::string_view source) {
    auto read = parse_pargen_file(xml, std::string(source));
    if (!read)
        return from_file(read.error(), previous);
    return from_file(std::optional<PargenFile>(std::move(read).value()), previous);
}

PargenCheck Controllo_Dati(const PargenSettings& s) {
    // The checks run in this order and the first failure returns. "126" or "abc" (read as -1) give
    // text 68.
    if (!in_range(s.Profi_ID, 1, 125))
        return {68, PargenField::Profi_ID};
    // Texts 70..73 (IP), 74..77 (subnet mask), 78..81 (gateway), in the order of the edits.
    const auto octets = octet_texts(s);
    // Octet i fails with text 70 + i, e.g. the third gateway octet (i = 10) gives 80.
    for (int i = 0; i < kOctetCount; ++i)
        if (!in_range(*octets[static_cast<std::size_t>(i)], 0, 255))
            return {70 + i, PargenField::octet, i};
    // The port must equal kPortNumber exactly; any other value, or a non-integer, gives text 96.
    if (value_or_minus_one(s.Eth_PORT) != kPortNumber)
        return {96, PargenField::Eth_PORT};
    if (!xml_can_hold(s.Profinet_Name_Of_Station))
        return {kTextStationNameCharacter, PargenField::Profinet_Name_Of_Station};
    // A default PargenCheck when every test passes.
    return {};
}

std::string station_name_input(std::string_view typed) {
    std::u16string units = utf8_to_utf16(typed);
    std::u16string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t c = units[i];
        // A high surrogate followed by another unit starts a pair, which counts as 2 toward the
        // limit and is never split. When only one unit of room is left, the pair is dropped and
        // the loop stops.
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size();
        const std::size_t width = pair ? 2 : 1;
        if (out.size() + width > static_cast<std::size_t>(kStationNameMaxChars))
            break;
        // Lowercases ASCII A..Z and U+00C0..U+00DE except U+00D7 by adding 0x20, e.g. 'Q' becomes
        // 'q' and U+00C9 becomes U+00E9.
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<char16_t>(c + 0x20);
        out.push_back(c);
        if (pair)
            out.push_back(units[++i]);
    }
    return utf16_to_utf8(out);
}

} // namespace cartavo::comm
