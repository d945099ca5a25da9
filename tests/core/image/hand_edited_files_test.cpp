// Project files as an engineer's colleague might leave them after editing by hand: the compile,
// the GSDML export and the network window read each one the same way, and a compile of such a
// project gives the bytes worked out by hand from the values it holds.
#include <algorithm>
#include <functional>
#include <random>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/base/xml_file.h"
#include "core/comm/par_gen_block.h"
#include "core/comm/pargen.h"
#include "core/gsdml/gsdml_export.h"
#include "core/network/network_model.h"
#include "image_fixture.h"
#include "tests/core/comm/pargen_fixture.h"

namespace cartavo::image::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Edit = std::function<std::string(std::string)>;

// Every occurrence of `from` replaced.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    // The search restarts after the inserted text, so a replacement that contains `from` is not
    // matched again. Replacing "</Device>" with "</Device>\f" therefore ends after the last
    // original tag.
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The n-th Device element (0-based) renamed.
std::string rename_device(std::string xml, int nth, const std::string& name) {
    // Finds the nth "<Device>" tag, searching each time from one past the previous hit. The 9 and
    // 8 are the lengths of the closing and opening tags. The closing tag is replaced first,
    // because it lies after the opening tag and a change at `open` would shift its position.
    std::size_t open = 0;
    for (int i = 0; i <= nth; ++i)
        open = xml.find("<Device>", i == 0 ? 0 : open + 1);
    const auto close = xml.find("</Device>", open);
    xml.replace(close, 9, "</" + name + ">");
    xml.replace(open, 8, "<" + name + ">");
    return xml;
}

// What each path made of a project: the slaves (address, output bytes) in address order, or the
// message that refused it.
struct Reading {
    // Pairs of (address, output bytes); `error` is empty when the path accepted the project. The
    // default == compares both members, so two paths agree only when the slaves and the message
    // are the same.
    std::vector<std::pair<int, int>> slaves;
    std::string error;
    bool operator==(const Reading&) const = default;
};

// Lets gtest print a Reading when a comparison fails: the message, or "slaves:", followed by
// address/outputs pairs.
std::ostream& operator<<(std::ostream& out, const Reading& r) {
    out << (r.error.empty() ? "slaves:" : r.error);
    for (const auto& [address, outputs] : r.slaves)
        out << " " << address << "/" << outputs;
    return out;
}

// On failure it returns the message with no slaves. On success it can also hand the built images
// to the caller, for comparing bytes.
Reading compile_reading(const fs::path& project, BankImages* images = nullptr) {
    Reading r;
    auto built = Build_Bank_Images(project);
    r.error = test::failure(built);
    if (!built)
        return r;
    for (const SlaveSummary& s : built->summary.slaves)
        r.slaves.emplace_back(s.address, static_cast<int>(s.out_bytes));
    if (images)
        *images = std::move(*built);
    return r;
}

// The slaves are collected whatever the result. They are compared as a whole with the compile's
// reading, so their order and the error text must both match.
Reading export_reading(const fs::path& project) {
    Reading r;
    gsdml::ExportInput input;
    r.error = test::failure(gsdml::read_export_input(project, input));
    for (const gsdml::Slave& s : input.slaves)
        r.slaves.emplace_back(s.address, s.outputs);
    return r;
}

// The window keeps its devices in file order, so they are sorted by address here before being
// compared with the other paths.
Reading window_reading(const fs::path& project) {
    Reading r;
    network::Network n;
    r.error = test::failure(network::Carica_XML(project, n));
    if (!r.error.empty())
        return r;
    for (const network::Device& d : n.Devices)
        r.slaves.emplace_back(d.ID, d.Num_Out);
    std::sort(r.slaves.begin(), r.slaves.end());
    return r;
}

// Every case edits the network file of the slaves at addresses 9 and 3. Compile, export and window
// must then give the same reading. An accepted edit must also reproduce the unedited project's
// bank bytes exactly. A refused edit must give a message that starts with the file's path and
// contains the case's text.
TEST(HandEditedFiles, CompileExportAndWindowReadTheSameSlaves) {
    const std::vector<network::Device> devices = {slave(9, {3}, 2), slave(3, {1, 2})};
    struct Case {
        const char* name;
        Edit edit;
        // The message every path gives, or empty when the file reads as the unedited one.
        std::string error = {};
    };
    const Case cases[] = {
        {"a <Slave> element holding a whole device",
         [](std::string xml) { return rename_device(xml, 1, "Slave"); }},
        {"every slave under another name",
         [](std::string xml) {
             // Index 1 is renamed first: once the first Device is renamed, the second one becomes
             // the first "<Device>" match.
             return rename_device(rename_device(xml, 1, "PROFIBUS_Slave"), 0, "Station");
         }},
        {"blanks around numbers",
         [](std::string xml) {
             xml = set_element(xml, "ID", " 9\n\t");
             xml = set_element(xml, "Num_Out", "\n\t\t2\n\t\t", 0);
             xml = set_element(xml, "Num_Inp", "\t0 ", 1);
             xml = set_element(xml, "Index_N", " 0x1234 ", 1);
             xml = set_element(xml, "Prm", " 1\r\n", 0);
             xml = set_element(xml, "Refer", "\n1 ", 1);
             return replace_all(xml, "<Min_Slave_Intervall>5<", "<Min_Slave_Intervall> 5 <");
         }},
        {"comments between and inside the slaves",
         [](std::string xml) {
             xml = replace_all(xml, "<NETWORK_PROFIBUS>",
                               "<NETWORK_PROFIBUS>\n<!-- line 1 -->\n<!-- spare: <Device/> -->");
             xml = replace_all(xml, "</Device>", "</Device>\n\t<!-- next -->\n");
             // The comment inside ID must not change its value, so the element reads as 9.
             xml = set_element(xml, "ID", "<!-- was 8 -->9", 0);
             return set_element(xml, "Num_Out", "1<!-- one byte -->", 1);
         }},
        {"CDATA and a processing instruction",
         [](std::string xml) {
             // The CDATA section is read as the text "3", the same as a plain 3.
             xml = set_element(xml, "ID", "<![CDATA[3]]>", 1);
             return replace_all(xml, "</Device>", "</Device><?editor saved?>");
         }},
        {"a comment before the root",
         [](std::string xml) { return "<?xml version=\"1.0\"?>\n<!-- by hand -->\n" + xml; }},
        {"a control character as a reference",
         [](std::string xml) { return set_element(xml, "Model_N", "Test&#1;Slave", 1); },
         "holds the character U+0001, which XML 1.0 does not allow [xml-character]"},
        {"a raw control character",
         [](std::string xml) { return set_element(xml, "Vendor_N", "Test\x1BVendor", 0); },
         "element \"Vendor_N\" holds the character U+001B"},
        {"a form feed between slaves",
         [](std::string xml) { return replace_all(xml, "</Device>", "</Device>\f"); },
         "holds the character U+000C, which XML 1.0 does not allow"},
        {"a reference to no character",
         [](std::string xml) { return set_element(xml, "Name_GSD", "T&#xFFFE;.gsd", 0); },
         "element \"Name_GSD\" holds the character U+FFFE"},
    };

    Project clean;
    clean.pargen(1);
    clean.network(devices);
    BankImages reference;
    // The unedited project's images are the bytes that every accepted case must reproduce.
    const Reading expected = compile_reading(clean.path(), &reference);
    ASSERT_TRUE(expected.error.empty()) << expected.error;
    ASSERT_EQ(expected.slaves, (std::vector<std::pair<int, int>>{{3, 1}, {9, 2}}));
    EXPECT_EQ(export_reading(clean.path()), expected);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.pargen(1);
        p.net_xml(c.edit(p.network_xml(devices)));
        BankImages images;
        const Reading compiled = compile_reading(p.path(), &images);
        EXPECT_EQ(export_reading(p.path()), compiled);
        EXPECT_EQ(window_reading(p.path()), compiled);
        if (c.error.empty()) {
            EXPECT_EQ(compiled, expected);
            EXPECT_TRUE(test::bytes_equal(reference.bank, images.bank));
            EXPECT_TRUE(test::bytes_equal(reference.bank2_mk64, images.bank2_mk64));
        } else {
            EXPECT_NE(compiled.error.find(c.error), std::string::npos) << compiled.error;
            // rfind from position 0 can match only at the start, so this checks that the message
            // begins with the network file's path and a colon.
            EXPECT_EQ(compiled.error.rfind(path_utf8(p.path() / "Net_Profi.xml") + ":", 0), 0u)
                << compiled.error;
        }
    }
}

// Renaming the first Device to Slave must give the same bank files byte for byte. The export and
// the window must accept it too, and saving from the window must write back exactly the original
// text with <Device>.
TEST(HandEditedFiles, ASlaveUnderAnyElementNameCompilesAndExportsLikeADevice) {
    Project p;
    p.pargen(1);
    auto xml = p.network_xml({slave(4, {1, 3}, 2), slave(6, {2})});
    p.net_xml(xml);
    ASSERT_TRUE(compile_project(p.path()));
    // Joins the three bank files so that a single comparison covers them all.
    const auto bank_files = [&p] {
        std::string all;
        for (const char* f : {kBankFile, kBank1Mk64File, kBank2Mk64File})
            all += test::read_text(p.path() / "bin" / f);
        return all;
    };
    const std::string written = bank_files();

    p.net_xml(rename_device(xml, 0, "Slave"));
    std::string error;
    error = test::failure(compile_project(p.path()));
    ASSERT_EQ(error, "");
    // With a plain == only the message is printed on failure, not the binary contents.
    EXPECT_TRUE(bank_files() == written) << "the same bank files as with <Device>";
    gsdml::ExportInput input;
    ASSERT_TRUE(gsdml::read_export_input(p.path(), input).ok());
    ASSERT_EQ(input.slaves.size(), 2u);
    EXPECT_EQ(input.slaves[0].address, 4) << "the export lists it";
    EXPECT_EQ(input.slaves[0].outputs, 2);

    // The window loads it as a slave too, and saves it back as a Device.
    network::Network n;
    ASSERT_EQ(test::failure(network::Carica_XML(p.path(), n)), "");
    ASSERT_EQ(n.Devices.size(), 2u);
    EXPECT_EQ(n.Devices[0].ID, 4);
    ASSERT_EQ(test::failure_short(network::Salva_XML(n, p.path())), "");
    // The saved file must be identical to the text from before the renaming.
    EXPECT_EQ(test::read_text(p.path() / "Net_Profi.xml"), xml);
}

// Each project file above 16 MiB is refused before it is parsed, by every path that reads it.
TEST(HandEditedFiles, OversizedProjectFilesAreRefusedBeforeParsing) {
    // For each of the three files, one byte past kMaxProjectFileBytes must give the same
    // file-too-large message from every reader that opens that file, and the compile must write no
    // bank.
    for (const char* file : {"pargen.xml", "Net_Profi.xml", "Profi_Opt.xml"}) {
        SCOPED_TRACE(file);
        Project p;
        p.pargen(1);
        p.network({slave(3)});
        p.watchdog("30", "10");
        // Well-formed up to the cap, then one byte too many (the size is known without reading).
        const fs::path path = p.path() / file;
        fs::resize_file(path, kMaxProjectFileBytes + 1);
        // 16 MiB is 16 × 1048576 = 16777216 bytes, and one more byte is 16777217. The line is 0
        // because nothing is read.
        const std::string expected = path_utf8(path) +
                                     ":0: error: the file has 16777217 bytes; a project file may "
                                     "have at most 16 MiB (16777216 bytes) and it is not read "
                                     "[file-too-large]";
        EXPECT_EQ(test::failure(compile_project(p.path())), expected);
        EXPECT_FALSE(fs::exists(p.path() / "bin" / kBankFile));
        // The export is checked only for pargen.xml and Net_Profi.xml. For pargen.xml the window's
        // network loader is replaced by load_pargen.
        if (std::string_view(file) != "Profi_Opt.xml") {
            gsdml::ExportInput input;
            EXPECT_EQ(test::failure(gsdml::read_export_input(p.path(), input)), expected);
        }
        if (std::string_view(file) != "pargen.xml") {
            network::Network n;
            EXPECT_EQ(test::failure(network::Carica_XML(p.path(), n)), expected);
        } else {
            EXPECT_EQ(test::failure(comm::load_pargen(path, {}).error), expected);
        }
    }
    // Exactly 16 MiB is read (here: found not to be XML, since it is mostly zero bytes).
    Project p;
    p.network({slave(3)});
    // At exactly the limit the size check must pass, so the error comes from parsing and still
    // names the file. This shows the limit includes its own value.
    fs::resize_file(p.path() / "Net_Profi.xml", kMaxProjectFileBytes);
    std::string error;
    error = test::failure(compile_project(p.path()));
    EXPECT_NE(error, "");
    EXPECT_EQ(error.find("file-too-large"), std::string::npos) << error;
    EXPECT_NE(error.find("Net_Profi.xml"), std::string::npos) << error;
}

// ---- Random projects with hand-edit quirks, against bytes worked out by hand ----------------

// The blocks of one slave of the test GSD (see image_fixture.h), worked out from its values.
struct HandBlocks {
    Bytes prm, cfg;
    std::uint8_t outputs = 0;
};

// Builds the blocks for one slave: a seven-byte header, then the parameter bytes, then the
// configuration bytes. With manual user parameters, those bytes replace every other parameter
// byte. Otherwise the device bytes come first (Prm_Data_Modify when it is not empty, else
// Prm_Data), followed by each module's bytes.
HandBlocks hand_blocks(const network::Device& d) {
    // Module n of the test GSD: configuration bytes and parameter bytes.
    const Bytes config[4] = {{}, {0x10, 0x20}, {0x13}, {0x21}};
    const Bytes params[4] = {{}, {}, {0xA0, 0xA1, 0xA2, 0xA3}, {0xB0, 0xB1}};
    HandBlocks b;
    const std::uint8_t status = d.Ena_Sync == 1 ? 0xA8 : 0x88; // Sync supported, Freeze not
    // 0x12 and 0x34 are the test GSD's ident number, high byte first.
    b.prm = {status, 0x1E, 0x0A, 11, 0x12, 0x34, 0};
    if (d.Use_Usr_PRM_Manually) {
        b.prm.insert(b.prm.end(), d.Data_Usr_PRM_Manually.begin(),
                     d.Data_Usr_PRM_Manually.begin() + d.Len_Usr_PRM_Manually);
    } else {
        const auto& device = d.Prm_Data_Modify.empty() ? d.Prm_Data : d.Prm_Data_Modify;
        for (auto v : device)
            b.prm.push_back(static_cast<std::uint8_t>(v));
    }
    for (std::size_t i = 0; i < d.Mod_Sel.size(); ++i) {
        const auto& m = d.Mod_Sel[i];
        // A manual module contributes its typed configuration bytes and no parameter bytes.
        if (network::is_manual_module(m.Riferimanto)) {
            b.cfg.insert(b.cfg.end(), m.Data_Conf_Mod.begin(),
                         m.Data_Conf_Mod.begin() + m.Len_Conf_Mod);
            continue;
        }
        const auto ref = static_cast<std::size_t>(m.Riferimanto);
        b.cfg.insert(b.cfg.end(), config[ref].begin(), config[ref].end());
        // Manual user parameters already replace every module parameter, so only the configuration
        // bytes are added.
        if (d.Use_Usr_PRM_Manually)
            continue;
        // The stored bytes overwrite the module's default parameter bytes only as far as both
        // lengths reach. For example, module 2 with stored length 2 and bytes 07 08 gives 07 08 A2
        // A3, and stored bytes past the default length are ignored.
        Bytes p = params[ref];
        const auto& stored = d.Prm_Data_Module[i];
        for (std::size_t k = 0;
             k < p.size() && k < static_cast<std::size_t>(stored.Len_User_Prm_Data); ++k)
            p[k] = stored.User_Prm_Data[k];
        b.prm.insert(b.prm.end(), p.begin(), p.end());
    }
    b.outputs = static_cast<std::uint8_t>(d.Num_Out);
    return b;
}

// The image at the second processor's base, worked out entry by entry and block by block.
Bytes hand_image(const std::vector<network::Device>& devices, int master) {
    // The table is zeroed and indexed by address; slaves are placed in ascending address order,
    // whatever order `devices` has. The master gets an entry only when no slave uses its address.
    // The blocks are appended after the table.
    Bytes table(kStationTableSize, 0);
    std::vector<const network::Device*> by_address(128, nullptr);
    for (const auto& d : devices)
        by_address[static_cast<std::size_t>(d.ID)] = &d;
    if (master < 128 && !by_address[static_cast<std::size_t>(master)])
        table[entry(master)] = kKindMaster;
    Bytes blocks;
    // Writes `bytes` bytes low byte first, so 0x12345678 becomes 78 56 34 12.
    auto put = [&table](std::size_t at, std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            table[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    for (int n = 0; n < 128; ++n) {
        const network::Device* d = by_address[static_cast<std::size_t>(n)];
        if (!d)
            continue;
        const HandBlocks b = hand_blocks(*d);
        const std::size_t e = entry(n);
        // The kind is 5 when the module configuration was read from the slave, and 4 otherwise.
        table[e] = d->Mod_Conf_readed_from_Slave ? 5 : 4;
        // Bit 0 is Reset_Data_PROFI and bit 1 is Send_in_Broadcast.
        table[e + 1] = static_cast<std::uint8_t>(d->Reset_Data_PROFI | (d->Send_in_Broadcast << 1));
        put(e + 2, d->Reset_Data_Modbus ? static_cast<std::uint32_t>(d->TO_Modbus) : 0, 2);
        put(e + 6, static_cast<std::uint32_t>(d->Min_Slave_Intervall), 2);
        // Pointers are absolute at the MK64 base and advance by the bytes already written to
        // `blocks`.
        const auto base = static_cast<std::uint32_t>(kImageBaseMk64 + blocks.size());
        put(e + 8, base, 4);
        // The pointers count the length bytes. With 9 parameter bytes and 3 configuration bytes at
        // base B, the configuration block is at B+10 and the output block at B+14.
        put(e + 12, base + static_cast<std::uint32_t>(b.prm.size()) + 1, 4);
        put(e + 16, base + static_cast<std::uint32_t>(b.prm.size() + b.cfg.size()) + 2, 4);
        blocks.push_back(static_cast<std::uint8_t>(b.prm.size()));
        blocks.insert(blocks.end(), b.prm.begin(), b.prm.end());
        blocks.push_back(static_cast<std::uint8_t>(b.cfg.size()));
        blocks.insert(blocks.end(), b.cfg.begin(), b.cfg.end());
        blocks.push_back(b.outputs);
        // The output block is the count byte followed by that many zero bytes.
        blocks.insert(blocks.end(), b.outputs, 0);
    }
    table.insert(table.end(), blocks.begin(), blocks.end());
    return table;
}

network::Device random_slave(std::mt19937& rng, int address) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<int> refs;
    // Zero to four modules, each chosen from references 1 to 3, so a module can repeat.
    for (int i = pick(0, 4); i > 0; --i)
        refs.push_back(pick(1, 3));
    network::Device d = slave(address, refs, pick(0, 6));
    d.Num_Inp = pick(0, 8);
    // Half of the slaves get three modified device parameter bytes, which hand_blocks then uses in
    // place of Prm_Data.
    if (pick(0, 1))
        d.Prm_Data_Modify = {pick(0, 255), pick(0, 255), pick(0, 255)};
    for (auto& p : d.Prm_Data_Module) {
        p.Len_User_Prm_Data = pick(0, 4);
        for (int k = 0; k < p.Len_User_Prm_Data; ++k)
            p.User_Prm_Data[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(pick(0, 255));
    }
    // One slave in four gets a typed manual module, with a CR LF in its description that must
    // survive the round trip through the window.
    if (pick(0, 3) == 0) {
        network::TModulo typed;
        typed.Riferimanto = network::Manual_Module_Ref;
        typed.Desc_Mod = "typed\r\nby hand";
        typed.Len_Conf_Mod = 2;
        typed.Data_Conf_Mod[0] = 0x40;
        typed.Data_Conf_Mod[1] = static_cast<std::uint8_t>(pick(0, 15));
        d.Mod_Sel.push_back(typed);
        // Keeps Prm_Data_Module as long as Mod_Sel, because hand_blocks indexes it by module
        // position.
        d.Prm_Data_Module.emplace_back();
    }
    d.Ena_Sync = pick(0, 1);
    d.Reset_Data_PROFI = static_cast<std::uint8_t>(pick(0, 1));
    d.Reset_Data_Modbus = static_cast<std::uint8_t>(pick(0, 1));
    d.TO_Modbus = pick(100, 65535);
    d.Min_Slave_Intervall = pick(0, 300);
    d.Mod_Conf_readed_from_Slave = pick(0, 4) == 0;
    // One slave in five uses manual user parameters of 0 to 5 bytes.
    if (pick(0, 4) == 0) {
        d.Use_Usr_PRM_Manually = true;
        d.Len_Usr_PRM_Manually = pick(0, 5);
        for (int i = 0; i < d.Len_Usr_PRM_Manually; ++i)
            d.Data_Usr_PRM_Manually[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(pick(0, 255));
    }
    return d;
}

// Blanks around numbers, other element names, comments and whitespace, at random.
std::string with_quirks(std::string xml, std::mt19937& rng, std::size_t slaves) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* blanks[] = {" ", "\t", "\n", "\r\n", "  \n\t"};
    std::string out;
    std::size_t at = 0;
    // Walks the text one closing tag at a time. The content is what lies between the last '>'
    // before "</" and that "</", and the element name comes from the '<' before that '>'. About
    // one numeric content in three gets a random blank on each side.
    while (at < xml.size()) {
        const auto close = xml.find("</", at);
        if (close == std::string::npos) {
            out += xml.substr(at);
            break;
        }
        const auto open_end = xml.rfind('>', close);
        const std::string text = xml.substr(open_end + 1, close - open_end - 1);
        const auto open = xml.rfind('<', open_end);
        const std::string element = xml.substr(open + 1, open_end - open - 1);
        // Flags are texts ("1" exactly), not numbers: blanks there change their meaning.
        const bool flag = element == "Use_Usr_PRM_Manually" ||
                          element == "Mod_Conf_readed_from_Dev" || element == "Send_in_Broadcast";
        const bool number = !flag && parse_file_int(text).has_value();
        out += xml.substr(at, open_end + 1 - at);
        if (number && pick(0, 2) == 0)
            out += std::string(blanks[pick(0, 4)]) + text + blanks[pick(0, 4)];
        else
            out += text;
        // Copying resumes at the closing tag. The "</" is copied and skipped so the next search
        // starts after it.
        at = close;
        out += "</";
        at += 2;
    }
    for (std::size_t i = slaves; i-- > 0;) // from the last, so that the others keep their index
        if (pick(0, 1))
            out = rename_device(out, static_cast<int>(i), pick(0, 1) ? "Slave" : "DP_Slave");
    if (pick(0, 1))
        out = replace_all(out, "<Mod_Sel>", "<!-- modules --><Mod_Sel>");
    return out;
}

TEST(HandEditedFiles, RandomProjectsWithQuirksCompileToTheBytesWorkedOutByHand) {
    // The fixed seed makes every round repeat exactly.
    std::mt19937 rng(20240611);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The slave addresses are drawn without repetition from a shuffle of 0 to 125. The master
        // address, drawn from 1 to 125, may still fall on a slave, and then no master entry is
        // expected.
        std::vector<int> addresses(126);
        for (int a = 0; a < 126; ++a)
            addresses[static_cast<std::size_t>(a)] = a;
        std::shuffle(addresses.begin(), addresses.end(), rng);
        std::vector<network::Device> devices;
        for (int i = pick(0, 6); i > 0; --i)
            devices.push_back(
                random_slave(rng, addresses[static_cast<std::size_t>(devices.size())]));
        const int master = pick(1, 125);
        // The name of station: up to 40 characters, 31, 32 and 33 among them.
        const int name_length = round % 4 == 0 ? 31 + round % 3 : pick(0, 40);
        std::string name;
        for (int i = 0; i < name_length; ++i)
            name += static_cast<char>('a' + pick(0, 25));

        Project p;
        p.net_xml(with_quirks(p.network_xml(devices), rng, devices.size()));
        // Every value in pargen.xml gets blanks around it, which must not change the numbers the
        // images carry.
        test::write_text(
            p.path() / "pargen.xml",
            test::pargen_text({{"Profi_ID", (pick(0, 1) ? " " : "") + std::to_string(master) +
                                                (pick(0, 1) ? "\n" : "")},
                               {"Profi_Baud", "\t7 "},
                               {"Eth_IP4", " 9"},
                               {"Profinet_Name_Of_Station", name}}));
        std::string error;
        auto images = Build_Bank_Images(p.path());
        error = test::failure(images);
        ASSERT_TRUE(images) << error;

        // The whole MK64 image must match the hand-built bytes.
        EXPECT_TRUE(test::bytes_equal(hand_image(devices, master), images->bank2_mk64));
        EXPECT_EQ(images->bank[0x03A], master);
        EXPECT_EQ(images->bank[0x03C], 0x60) << "1500000 bit/s";
        EXPECT_EQ(images->bank[0x02B], 9);
        // The expected field holds the first 32 characters at most, followed by zeros. It must
        // appear in bank.bin at 0x3D0 and in bank1_MK64.bin at 0x3F4.
        Bytes field(32, 0);
        for (std::size_t i = 0; i < name.size() && i < 32; ++i)
            field[i] = static_cast<std::uint8_t>(name[i]);
        EXPECT_TRUE(test::bytes_equal(
            field, Bytes(images->bank.begin() + 0x3D0, images->bank.begin() + 0x3F0)));
        EXPECT_TRUE(test::bytes_equal(
            field, Bytes(images->bank1_mk64.begin() + 0x3F4, images->bank1_mk64.begin() + 0x414)));
        // Only a name longer than 32 characters gives a warning, so length 33 warns and length 32
        // does not.
        const bool cut = name.size() > 32;
        EXPECT_EQ(std::count_if(images->summary.warnings.begin(), images->summary.warnings.end(),
                                [](const std::string& w) {
                                    return w.find("Profinet_Name_Of_Station") != std::string::npos;
                                }),
                  cut ? 1 : 0);

        // The export lists the same slaves, and the window reads them back unchanged.
        Reading compiled;
        for (const SlaveSummary& s : images->summary.slaves)
            compiled.slaves.emplace_back(s.address, static_cast<int>(s.out_bytes));
        EXPECT_EQ(export_reading(p.path()), compiled);
        network::Network n;
        ASSERT_EQ(test::failure(network::Carica_XML(p.path(), n)), "");
        // The window must read back devices equal to the originals, so the random quirks lose
        // nothing.
        EXPECT_EQ(n.Devices, devices);
    }
}

} // namespace
} // namespace cartavo::image::testing
