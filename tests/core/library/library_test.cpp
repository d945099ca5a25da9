// The GSD library: the catalogue keys of the twelve real samples (values read off the files by
// hand), the problems of broken, foreign and duplicate files, the search, the index cache and the
// import of folders and zip archives (hostile entries included).
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include "core/base/files.h"
#include "core/library/library_import.h"
#include "core/library/library_index.h"
#include "tests/support/test_support.h"

namespace cartavo::library {
namespace {

// One sample's expected catalogue keys, compared field by field with a LibraryEntry; the char
// pointers are compared with std::string by content through its operator==, not by address.
struct Expected {
    const char* file;
    const char* maker;
    const char* model;
    int ident;
    int family;
    // Compared as a whole vector, so the order and the count of sub-families both matter.
    std::vector<std::string> subs;
    const char* order;
    const char* revision;
    const char* hardware;
    const char* software;
    const char* info;
    const char* bitmap_name;
};

// The function-local static is built once, on the first call, and returned by reference, so SetUp
// and every test share one table of twelve samples.
const std::vector<Expected>& expected_samples() {
    static const std::vector<Expected> list = {
        {"DPV10008.gsd",
         "SCHTIOT",
         "DPV10008",
         0x0008,
         3,
         {"schtiot", "PBSSV1-GD"},
         "PBSSV1-GD",
         "1.00",
         "V1.00",
         "V1.00",
         "SCHTIOT: PROFIBUS DPV1 - slave, (PB soft stack, modular system, max 3 modules",
         "DPV1_1N"},
        {"SI1180fd.gse",
         "SIEMENS",
         "SIMOCODE pro V (GSD V1.2)",
         0x80FD,
         2,
         {"SIMOCODE", "SIMOCODE pro"},
         "3UF7 010-1A*00-0",
         "V1.2",
         "E04",
         "V2.0.0",
         // continued with "\" onto the next line
         "SIRIUS Motormanagement and Control Device SIMOCODE pro V, PROFIBUS-DP, 0,30A...820A, "
         "expandable with expansion modules",
         "SI80FD_N"},
        {"SIEM806A.GSG",
         "SIEMENS",
         "ET 200S (IM151)",
         0x806A,
         3,
         {"ET200S"},
         "6ES7 151-1AA0*-0AB0",
         "V1.16",
         "A1.0",
         "Z1.0",
         "",
         "SI806A_N"},
        {"SIEM80F9.GSE",
         "SIEMENS AG",
         "SIMODRIVE sensor isochron",
         0x80F9,
         7,
         {},
         "6FX2001-5xPxx",
         "1.4",
         "V5.0",
         "V4.2",
         "Absolute Encoder SIMODRIVE sensor - 13/27 Bit - DPV1/DPV2 - Publisher & Isochron "
         "supported",
         "AWG0024n"},
        {"TR09AAAB.GSE",
         "TR Electronic GmbH",
         "TR CE58_65M DP V1",
         0xAAAB,
         7,
         {"TR-ELECTRONIC"},
         "",
         "V2.0",
         "01-3100XXc",
         "1.xx",
         "",
         "Traaab5n"},
        {"abb_acs880_pb_slave.gsd",
         "ABB Oy",
         "ABB Drives FPBA-01 DP-V0",
         0x0959,
         1,
         {"ABB"},
         "3AFE68469325",
         "2.00",
         "V1.00",
         "V2.00",
         "PROFIBUS DP communication option FPBA-01 with DP-V0 interface in ABB Drives",
         "FPBAmapM"},
        {"janitza_umg96s.gsd",
         "Janitza electronics GmbH",
         "UMG96S",
         0x0781,
         0,
         {},
         "",
         "Rev. 1",
         "1.00",
         "1.00",
         "",
         "DP_NORM"},
        // Its Info_Text lines all describe modules.
        {"lego0005.gsd",
         "KU Leuven",
         "LEGO Mindstorms NXT",
         0x0005,
         3,
         {},
         "",
         "V5.0",
         "V5.0",
         "V5.0",
         "",
         "lego0005"},
        {"pa05B333.gsd",
         "Profile Process Control Devices",
         "Coriolis mass flow (PhyL 0)",
         0xB333,
         12,
         {"Profile4"},
         "",
         "PA 4.x",
         "-",
         "-",
         "Coriolis flow transmitter with PROFIBUS DP communication interface.",
         "PA_B333n"},
        {"si01814E.GSD",
         "SIEMENS AG A&D CD",
         "DP/AS-i F-Link",
         0x814E,
         9,
         {"AS-I"},
         "3RK3141-xCD10",
         "V1.0",
         "E01",
         "V1.01.0",
         "DP/AS-i F-Link",
         "si814E_n"},
        {"siem8139.gsd",
         "SIEMENS AG",
         "DP/AS-i LINK Advanced",
         0x8139,
         9,
         {"AS-I"},
         "6GK1 415-2BAx0",
         "ES4",
         "1",
         "V1.0",
         "DP/AS-i LINK Advanced",
         "ASi8139n"},
        {"siemens_et200m_im153.gsd",
         "SIEMENS",
         "ET 200M (IM153-1)",
         0x801D,
         3,
         {"ET200M"},
         "6ES7 153-1AA**-0XB0",
         "V1.22",
         "A1.0",
         "Z1.0",
         "",
         "IM153_1N"},
    };
    return list;
}

// The SHA-256 of each sample as its SOURCES.tsv records it.
std::map<std::string, std::string> recorded_sums(const fs::path& samples) {
    // Each line of SOURCES.tsv is split on tabs; the first cell is taken as the file name and the
    // fourth as its checksum.
    std::map<std::string, std::string> out;
    std::istringstream lines(test::read_text(samples / "SOURCES.tsv"));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream cols(line);
        for (std::string c; std::getline(cols, c, '\t');)
            cells.push_back(c);
        // Lines with fewer than four cells or starting with '#' are ignored; a later line for the
        // same name overwrites an earlier one.
        if (cells.size() >= 4 && !line.starts_with("#"))
            out[cells[0]] = cells[3];
    }
    return out;
}

// A library folder holding copies of the twelve samples.
class Samples : public ::testing::Test {
protected:
    // Only the files named in expected_samples are copied, not the whole sample folder, so
    // SOURCES.tsv stays out of the library.
    void SetUp() override {
        samples = test::gsd_samples_dir();
        // GTEST_SKIP in SetUp skips the test body as well, and lib is then never created.
        if (samples.empty())
            GTEST_SKIP() << "../shared/gsd-samples is absent";
        fs::create_directories(lib);
        for (const auto& e : expected_samples())
            fs::copy_file(samples / e.file, lib / e.file);
    }
    // Linear search on the entry's file field, the path relative to the library with forward
    // slashes, as in "sub/notes.gsd"; it returns null when nothing matches, and callers that
    // dereference the result rely on the file being listed.
    const LibraryEntry* find(const LibraryIndex& index, std::string_view file) {
        for (const auto& e : index.entries)
            if (e.file == file)
                return &e;
        return nullptr;
    }

    // dir is declared before lib and cache because members are initialized in declaration order
    // and both paths are built from it.
    test::TempDir dir;
    fs::path samples;
    fs::path lib = dir / "GSD_LIBRARY";
    // The cache sits in a SETTING folder beside the library folder, so the walk over lib never
    // meets it.
    fs::path cache = dir / "SETTING" / "gsd_library.json";
};

TEST_F(Samples, IndexHoldsTheKeysOfEveryFile) {
    // The checksums come from the recorded table, not from this code, so each sha256 is checked
    // against a separate source.
    const auto sums = recorded_sums(samples);
    const LibraryIndex index = index_library(lib);
    EXPECT_TRUE(index.findings.empty());
    ASSERT_EQ(index.entries.size(), expected_samples().size());
    for (const auto& x : expected_samples()) {
        SCOPED_TRACE(x.file);
        const LibraryEntry* e = find(index, x.file);
        ASSERT_NE(e, nullptr);
        // On failure the streamed problem_text says what is wrong, rendered with a default
        // TextTable.
        EXPECT_EQ(e->problem, Problem::none) << problem_text(*e, text::TextTable{});
        EXPECT_EQ(e->maker, x.maker);
        EXPECT_EQ(e->model, x.model);
        // ident and family are optionals; wrapping the expected value in one also checks that a
        // value is present, not only that it is equal.
        EXPECT_EQ(e->ident, std::optional<std::uint16_t>(static_cast<std::uint16_t>(x.ident)));
        EXPECT_EQ(e->family, std::optional<int>(x.family));
        EXPECT_EQ(e->sub_families, x.subs);
        EXPECT_EQ(e->order_number, x.order);
        EXPECT_EQ(e->revision, x.revision);
        EXPECT_EQ(e->hardware_release, x.hardware);
        EXPECT_EQ(e->software_release, x.software);
        EXPECT_EQ(e->info_text, x.info);
        EXPECT_EQ(e->bitmap_name, x.bitmap_name);
        // No picture files are in the library yet, so bitmap is empty while bitmap_name still
        // carries the name the GSD file gives.
        EXPECT_EQ(e->bitmap, "");
        EXPECT_EQ(e->sha256, sums.at(x.file));
        EXPECT_EQ(e->size, fs::file_size(lib / x.file));
    }
    const LibraryEntry* dp = find(index, "DPV10008.gsd");
    // Family 3 renders as "I/O", followed by each sub-family in order, joined with '@'.
    EXPECT_EQ(family_text(*dp, text::TextTable{}), "I/O@schtiot@PBSSV1-GD");
    // The ident is padded to four hex digits: 8 becomes "0x0008".
    EXPECT_EQ(ident_text(*dp->ident), "0x0008");
}

// Pictures, duplicates, foreign and broken files are listed with what is wrong; none of them
// stops the index.
TEST_F(Samples, ListsPicturesAndProblemFiles) {
    // Paired with lego0005.gsd through its bitmap_name "lego0005", although the extension is in
    // capitals.
    test::write_text(lib / "lego0005.BMP", "BM");
    test::write_text(lib / "sub" / "x.dib", "BM"); // in another folder than its GSD file
    fs::create_directories(lib / "sub" / "deeper");
    // The copy keeps siem8139's bytes, so its checksum equals the original's.
    fs::copy_file(lib / "siem8139.gsd", lib / "sub" / "deeper" / "copy.gsd");
    // Has the GSD extension but no GSD content, which gives Problem::foreign rather than stopping
    // the index.
    test::write_text(lib / "sub" / "notes.gsd", "Shopping list\nmilk; bread\n");
    // The header and names are present but the ident is not a number, which gives
    // Problem::no_ident; its Bitmap_Device "x" still pairs with sub/x.dib.
    test::write_text(lib / "sub" / "noident.gse",
                     "#Profibus_DP\nVendor_Name = \"X\"\nModel_Name = \"Y\"\nIdent_Number = 0xZZ\n"
                     "Bitmap_Device = \"x\"\n");
    const LibraryIndex index = index_library(lib);
    // Twelve samples plus copy.gsd, notes.gsd and noident.gse make 15; the two pictures are not
    // entries of their own.
    ASSERT_EQ(index.entries.size(), 15u);
    EXPECT_EQ(find(index, "lego0005.gsd")->bitmap, "lego0005.BMP");
    EXPECT_EQ(find(index, "sub/noident.gse")->bitmap, "sub/x.dib");
    EXPECT_EQ(find(index, "sub/noident.gse")->problem, Problem::no_ident);
    EXPECT_EQ(find(index, "sub/notes.gsd")->problem, Problem::foreign);
    // siem8139.gsd comes first in the walk's order, so the copy below is the duplicate.
    const LibraryEntry* copy = find(index, "sub/deeper/copy.gsd");
    EXPECT_EQ(copy->problem, Problem::duplicate);
    EXPECT_EQ(problem_text(*copy, text::TextTable{}), "the same file as siem8139.gsd");
    // The duplicate still has its keys read, so its model is filled in.
    EXPECT_EQ(copy->model, "DP/AS-i LINK Advanced");
    EXPECT_EQ(find(index, "siem8139.gsd")->problem, Problem::none);
}

TEST_F(Samples, SearchFindsByTextOrderNumberAndIdent) {
    const LibraryIndex index = index_library(lib);
    // Each case maps a query to the exact set of files it must return; search yields indexes into
    // entries.
    struct Case {
        const char* query;
        std::set<std::string> files;
    };
    // A digit-only query is tried as hex and as decimal: 2393 is 0x0959 and 1921 is 0x0781, while
    // 8139 and 0781 match as hex and find nothing as decimal.
    const Case cases[] = {
        {"", {}},                                                 // every file: checked below
        {"simocode", {"SI1180fd.gse"}},                           // model, any case
        {"  Janitza ", {"janitza_umg96s.gsd"}},                   // maker, blanks
        {"153-1AA", {"siemens_et200m_im153.gsd"}},                // order number part
        {"6ES7153", {"siemens_et200m_im153.gsd"}},                // without its blank
        {"0x8139", {"siem8139.gsd"}},                             // ident in hex
        {"0X80fd", {"SI1180fd.gse"}},                             //
        {"8139", {"siem8139.gsd"}},                               // digits as hex
        {"2393", {"abb_acs880_pb_slave.gsd"}},                    // 0x0959 as decimal
        {"1921", {"janitza_umg96s.gsd"}},                         // 0x0781 decimal
        {"0781", {"janitza_umg96s.gsd"}},                         // and as hex
        {"isochron", {"SIEM80F9.GSE"}},                           // model and info
        {"expansion modules", {"SI1180fd.gse"}},                  // info text
        {"AS-i", {"siem8139.gsd", "si01814E.GSD"}},               //
        {"0x1234", {}},                                           //
        {"0xZZ", {}},                                             // not a number
        {"ET 200", {"SIEM806A.GSG", "siemens_et200m_im153.gsd"}}, //
    };
    for (const auto& c : cases) {
        std::set<std::string> got;
        for (std::size_t i : search(index.entries, c.query))
            got.insert(index.entries[i].file);
        // An empty query returns every entry, so only the count is checked and c.files goes
        // unused.
        if (std::string_view(c.query).empty())
            EXPECT_EQ(got.size(), index.entries.size());
        else
            EXPECT_EQ(got, c.files) << "query \"" << c.query << "\"";
    }
}

TEST_F(Samples, CacheRereadsOnlyChangedFiles) {
    // The first run reads all twelve files and writes the cache.
    const LibraryIndex first = index_library(lib, cache);
    EXPECT_EQ(first.files_read, 12u);
    EXPECT_EQ(first.files_reused, 0u);
    ASSERT_TRUE(fs::exists(cache));
    // The write time is kept to show that the unchanged second run leaves the cache file
    // untouched.
    const auto written = fs::last_write_time(cache);

    const LibraryIndex again = index_library(lib, cache);
    EXPECT_EQ(again.files_read, 0u);
    EXPECT_EQ(again.files_reused, 12u);
    EXPECT_EQ(again.entries, first.entries);
    EXPECT_EQ(fs::last_write_time(cache), written) << "nothing changed, nothing written";

    // One file changed (size and time), one removed.
    {
        // Appending changes both the size and the write time, and either one is enough to mark the
        // file as changed.
        std::ofstream out(lib / "janitza_umg96s.gsd", std::ios::app | std::ios::binary);
        // Two OrderNumber lines: the index keeps the first, "52.13.001".
        out << "OrderNumber = \"52.13.001\"\r\nOrderNumber = \"the first one counts\"\r\n";
    }
    fs::remove(lib / "lego0005.gsd");
    const LibraryIndex changed = index_library(lib, cache);
    EXPECT_EQ(changed.files_read, 1u);
    // Twelve files less the changed and the removed one leaves ten reused, plus the one read
    // again.
    EXPECT_EQ(changed.files_reused, 10u);
    EXPECT_EQ(find(changed, "janitza_umg96s.gsd")->order_number, "52.13.001");
    // A further run reads nothing, which shows the updated entry was written back.
    EXPECT_EQ(index_library(lib, cache).files_read, 0u) << "the change reached the cache";

    // A damaged cache is dropped and the index built anew.
    for (const char* text : {"{\"format\": \"cartavo-gsd-library 1\", \"entries\": [{}]}",
                             "not json", "{\"format\": \"other\", \"entries\": []}"}) {
        test::write_text(cache, text);
        const LibraryIndex rebuilt = index_library(lib, cache);
        EXPECT_EQ(rebuilt.files_read, 11u) << text;
        ASSERT_EQ(rebuilt.findings.size(), 1u) << text;
        EXPECT_EQ(rebuilt.findings[0].code, "library.cache-rebuilt");
        // The rebuilt entries equal those of the run that used the cache, so reuse and a fresh
        // read give the same result.
        EXPECT_EQ(rebuilt.entries, changed.entries) << text;
    }

    // A file name that is not UTF-8 neither stops the index nor the cache; that file alone is
    // read anew each time.
    test::write_text(lib / "bad\xff.gsd", "Vendor_Name = \"V\"\nIdent_Number = 1\n");
    EXPECT_EQ(index_library(lib, cache).files_read, 1u);
    const LibraryIndex odd = index_library(lib, cache);
    EXPECT_EQ(odd.files_read, 1u);
    // Eleven samples plus the new file make twelve entries.
    EXPECT_EQ(odd.entries.size(), 12u);
}

// Adds one entry to an open archive.
void add_entry(zip_t* z, const std::string& name, const std::string& data,
               std::optional<std::uint32_t> unix_mode = std::nullopt) {
    // The buffer must outlive zip_close; a copy that libzip frees.
    auto* copy = static_cast<char*>(std::malloc(data.size() + 1));
    // Only data.size() bytes are copied; the extra byte allocated keeps the malloc size non-zero
    // for empty data.
    std::memcpy(copy, data.data(), data.size());
    // The last argument, 1, hands ownership of copy to the source, which frees it.
    zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
    ASSERT_NE(src, nullptr);
    // ZIP_FL_ENC_UTF_8 marks the entry name as UTF-8 in the archive.
    const zip_int64_t at = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    // An ASSERT in a void helper only returns from add_entry; the calling test carries on.
    ASSERT_GE(at, 0) << name << ": " << zip_strerror(z);
    // The Unix mode goes in the high 16 bits of the external attributes for ZIP_OPSYS_UNIX;
    // 0120777 marks a symbolic link.
    if (unix_mode)
        zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX,
                                         *unix_mode << 16);
}

TEST_F(Samples, ImportsFoldersAndArchivesAndRefusesHostileEntries) {
    const std::string siem = test::read_text(samples / "siem8139.gsd");
    const std::string tr = test::read_text(samples / "TR09AAAB.GSE");
    const fs::path target = dir / "ws" / "GSD_LIBRARY";
    const fs::path target_cache = dir / "ws" / "SETTING" / "gsd_library.json";
    // The default-constructed table renders the import messages checked below.
    const text::TextTable english;

    // A folder first: every GSD file below it, with its picture.
    fs::create_directories(dir / "drop" / "deep");
    test::write_text(dir / "drop" / "deep" / "siem8139.gsd", siem);
    test::write_text(dir / "drop" / "deep" / "asi8139N.bmp", "BM picture");
    test::write_text(dir / "drop" / "readme.txt", "not listed: the walk only finds GSD files");
    // One item for the GSD file, then one for its picture, which lands in the library root rather
    // than under deep.
    ImportResult first = import_into_library({dir / "drop"}, target, target_cache, english);
    ASSERT_EQ(first.items.size(), 2u);
    EXPECT_EQ(first.items[0].outcome, ImportOutcome::imported);
    EXPECT_EQ(first.items[1].target, "asi8139N.bmp");
    EXPECT_TRUE(first.ok());

    // Then an archive as a maker ships one, with entries that must not get in.
    const fs::path archive = dir / "maker.zip";
    int error = 0;
    zip_t* z = zip_open(path_utf8(archive).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    add_entry(z, "Maker/GSD/v2/TR09AAAB.GSE", tr);
    add_entry(z, "Maker/GSD/v2/Traaab5n.dib", "BM tr");
    // The same bytes as the file the folder import stored, so it is reported as identical and not
    // written again.
    add_entry(z, "Maker/GSD/old/siem8139.gsd", siem);                   // the same bytes: skipped
    // Different bytes under a name already taken get "_2" before the extension.
    add_entry(z, "Maker/GSD/new/siem8139.gsd", siem + "; changed\r\n"); // same name: renamed
    add_entry(z, "Maker/Doc/manual.pdf", "%PDF");
    add_entry(z, "../escape.gsd", tr);
    add_entry(z, "Maker/../../escape2.gsd", tr);
    add_entry(z, "/etc/absolute.gsd", tr);
    add_entry(z, "Maker/link.gsd", "/etc/passwd", 0120777);
    ASSERT_EQ(zip_close(z), 0);

    // missing.gsd does not exist, so it fails and result.ok() is false.
    const ImportResult result =
        import_into_library({archive, dir / "missing.gsd"}, target, target_cache, english);
    std::map<std::string, ImportOutcome> outcome;
    // An archive item's source is "<archive>: <entry>", so the text after ": " is the entry name;
    // a plain file's source has no ": " and is kept whole.
    for (const auto& item : result.items)
        outcome[item.source.substr(
            item.source.find(": ") == std::string::npos ? 0 : item.source.find(": ") + 2)] =
            item.outcome;
    const std::map<std::string, ImportOutcome> expected = {
        {"Maker/GSD/v2/TR09AAAB.GSE", ImportOutcome::imported},
        {"Maker/GSD/v2/Traaab5n.dib", ImportOutcome::imported},
        {"Maker/GSD/old/siem8139.gsd", ImportOutcome::identical},
        {"Maker/GSD/new/siem8139.gsd", ImportOutcome::renamed},
        {"Maker/Doc/manual.pdf", ImportOutcome::skipped},
        {"../escape.gsd", ImportOutcome::refused},
        {"Maker/../../escape2.gsd", ImportOutcome::refused},
        {"/etc/absolute.gsd", ImportOutcome::refused},
        {"Maker/link.gsd", ImportOutcome::refused},
        {path_utf8(dir / "missing.gsd"), ImportOutcome::failed},
    };
    EXPECT_EQ(outcome, expected);
    EXPECT_FALSE(result.ok());
    for (const auto& item : result.items) {
        if (item.outcome == ImportOutcome::renamed) {
            EXPECT_EQ(item.target, "siem8139_2.gsd");
        } else if (item.outcome == ImportOutcome::identical) {
            EXPECT_EQ(item.target, "siem8139.gsd");
        }
    }
    // Items follow the order of the inputs, so the last one is missing.gsd.
    EXPECT_EQ(import_line(result.items.back(), english),
              path_utf8(dir / "missing.gsd") + ": failed: no such file or folder");

    std::set<std::string> files;
    // Every path under ws, relative to it; only the five library files, the two folders and the
    // cache may exist, so the manual and the refused entries left nothing behind.
    for (const auto& f : fs::recursive_directory_iterator(dir / "ws"))
        files.insert(path_utf8(f.path().lexically_relative(dir / "ws").generic_string()));
    const std::set<std::string> stored = {"GSD_LIBRARY",
                                          "GSD_LIBRARY/siem8139.gsd",
                                          "GSD_LIBRARY/asi8139N.bmp",
                                          "GSD_LIBRARY/TR09AAAB.GSE",
                                          "GSD_LIBRARY/Traaab5n.dib",
                                          "GSD_LIBRARY/siem8139_2.gsd",
                                          "SETTING",
                                          "SETTING/gsd_library.json"};
    EXPECT_EQ(files, stored);
    // These look one level above ws, which the set above does not cover.
    EXPECT_FALSE(fs::exists(dir / "escape.gsd"));
    EXPECT_FALSE(fs::exists(dir / "escape2.gsd"));

    // The cache knows the imported files, pictures included.
    const LibraryIndex index = index_library(target, target_cache);
    // The import left target_cache up to date, so indexing reads no file.
    EXPECT_EQ(index.files_read, 0u);
    ASSERT_EQ(index.entries.size(), 3u);
    EXPECT_EQ(index.entries[0].bitmap, "Traaab5n.dib");
    // Pictures pair regardless of case: bitmap_name "ASi8139n" matches asi8139N.bmp.
    EXPECT_EQ(index.entries[1].bitmap, "asi8139N.bmp");
}

} // namespace
} // namespace cartavo::library
