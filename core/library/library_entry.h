#pragma once
// One file of the GSD library as the catalogue lists it: who makes the device, what it is called,
// its ident number and family, order number, releases, info text, picture and checksum.
//
// These keys are read by a pass of their own over the file's lines; the decode that the slave
// dialog and the compile use (gsd::TGSD_File) is not involved. Keys are read outside Module
// blocks only (a module's Info_Text describes the module), the first line of a key counts, and
// quoted values are stored without their quotes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_table.h"

namespace cartavo::library {

namespace fs = std::filesystem;

// Main families of the Slave_Family key: 0 General, 1 Drives, 2 Switching devices, 3 I/O,
// 4 Valves, 5 Controllers, 6 HMI, 7 Encoders, 8 NC/RC, 9 Gateway, 10 PLCs, 11 Ident systems,
// 12 PA profiles.
inline constexpr int kLastFamily = 12;

// Why a file of the library cannot be used as it stands. The index lists such files too.
enum class Problem {
    none,
    unreadable, // the file cannot be read (or is larger than a GSD file can be)
    foreign,    // no Vendor_Name, Model_Name or Ident_Number: not a GSD file
    no_ident,   // a GSD file without a readable Ident_Number
    duplicate,  // the same bytes as another file of the library (duplicate_of names it)
};

struct LibraryEntry {
    std::string file;        // path below the library folder, "/" between folders (UTF-8)
    std::uintmax_t size = 0; // bytes
    std::int64_t mtime = 0;  // last write time, in the file clock's ticks
    std::string sha256;      // 64 lower-case hex digits
    std::string maker;       // Vendor_Name
    std::string model;       // Model_Name
    std::optional<std::uint16_t> ident;    // Ident_Number
    std::optional<int> family;             // the main family of Slave_Family
    std::vector<std::string> sub_families; // the parts after "@", in order
    std::string order_number;              // OrderNumber
    std::string revision;                  // Revision
    std::string hardware_release;          // Hardware_Release
    std::string software_release;          // Software_Release
    std::string info_text;                 // Info_Text of the device
    std::string bitmap_name;               // Bitmap_Device as written
    std::string bitmap; // path below the library folder of NAME.bmp / NAME.dib beside the file
    Problem problem = Problem::none;
    std::string problem_detail; // the read error, or the file this one duplicates

    bool operator==(const LibraryEntry&) const = default;
};

// The catalogue fields of an entry after its family, as both the index's cache and
// `cartavo-cli library --json` write them: the same keys, in this order.
template <class Json> void put_catalogue_fields(Json& j, const LibraryEntry& e) {
    j["sub_families"] = e.sub_families;
    j["order_number"] = e.order_number;
    j["revision"] = e.revision;
    j["hardware_release"] = e.hardware_release;
    j["software_release"] = e.software_release;
    j["info_text"] = e.info_text;
    j["bitmap_name"] = e.bitmap_name;
}

// Reads the catalogue keys from a GSD file's bytes (byte-order mark detection as the GSD
// reader). Sets every key field and the problem (foreign, no_ident or none); leaves file, size,
// mtime, sha256 and bitmap alone.
void read_catalogue_keys(std::string_view bytes, LibraryEntry& entry);

// "I/O", "Drives" ... from the text table; "Family 14" for a number without a name; "No
// family" when the file has none.
std::string family_name(const std::optional<int>& family, const text::TextTable& texts);
// The family with its sub-families: "I/O@ET200M".
std::string family_text(const LibraryEntry& entry, const text::TextTable& texts);
// The problem in words, from the text table; empty for none.
std::string problem_text(const LibraryEntry& entry, const text::TextTable& texts);
// "foreign", "duplicate" ... for scripts; empty for none.
std::string_view problem_code(Problem p);
// "0x80FD".
std::string ident_text(std::uint16_t ident);

} // namespace cartavo::library
