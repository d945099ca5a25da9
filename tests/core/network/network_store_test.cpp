// Net_Profi.xml and Profi_Opt.xml: load defaults, older forms, limits, errors and round trips.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/base/files.h"
#include "core/network/net_profi_file.h"
#include "core/network/network_model.h"
#include "tests/support/test_support.h"

namespace cartavo::network {
namespace {

using test::read_text;
using test::TempDir;
using test::write_text;

// A Device element with every mandatory element; `inner` adds or overrides children.
std::string device(const std::string& inner, int id = 3) {
    // Callers must pass Mod_Sel through `inner`, because only the seven children before it are
    // built in; every test here does so, often as mod_sel(""). The default ID of 3 is the ID the
    // load tests later expect for the first slave, and also its Modbus ID when ID_Modbus is
    // absent.
    return "<Device><ID>" + std::to_string(id) +
           "</ID><Name_GSD>a.gsd</Name_GSD><Model_N>\"M\"</Model_N><Vendor_N>\"V\"</Vendor_N>"
           "<Index_N>0x1234</Index_N><Num_Inp>1</Num_Inp><Num_Out>2</Num_Out>" +
           inner + "</Device>";
}

// An empty argument still yields a Mod_Sel element. The loader accepts that as an empty module
// list, so the error cases use it for their valid neighbour devices.
std::string mod_sel(const std::string& modules) {
    return "<Mod_Sel>" + modules + "</Mod_Sel>";
}

// Only Net_Profi.xml is written, so Profi_Opt.xml is absent and the watchdog factors take their
// defaults. EXPECT rather than ASSERT lets the model be returned even after a load error, so the
// caller's own checks still run and show what was filled.
Network load_ok(const TempDir& dir, const std::string& devices) {
    write_text(dir / "Net_Profi.xml", "<NETWORK_PROFIBUS>" + devices + "</NETWORK_PROFIBUS>");
    Network n;
    // test::failure turns the load result into its error text; an empty string means success.
    const auto e = test::failure(Carica_XML(dir.path(), n));
    EXPECT_EQ(e, "");
    return n;
}

TEST(NetworkStore, NewProjectLoadsEmptyAndSavesEmptyRootAndDefaultFactors) {
    TempDir dir;
    Network n;
    // Stale values set before loading show that a load replaces the model instead of merging into
    // it.
    n.WD_Fact1 = "junk";
    n.Devices.resize(2);
    // With neither file in the folder the load succeeds and gives an empty network with the
    // default factors.
    ASSERT_EQ(test::failure(Carica_XML(dir.path(), n)), "");
    EXPECT_TRUE(n.Devices.empty());
    EXPECT_EQ(n.WD_Fact1, "0x1E");
    EXPECT_EQ(n.WD_Fact2, "0x0A");

    ASSERT_EQ(test::failure_short(Salva_XML(n, dir.path())), "");
    // An empty device list is written as a self-closing root followed by a newline, with no
    // declaration before it.
    EXPECT_EQ(read_text(dir / "Net_Profi.xml"), "<NETWORK_PROFIBUS />\n");
    // The options file is tab-indented, one child per line, with the factor texts written exactly
    // as held.
    EXPECT_EQ(read_text(dir / "Profi_Opt.xml"), "<PROFIBUS_OPTIONS>\n\t<WD_Time>\n"
                                                "\t\t<WD_Fact1>0x1E</WD_Fact1>\n"
                                                "\t\t<WD_Fact2>0x0A</WD_Fact2>\n"
                                                "\t</WD_Time>\n</PROFIBUS_OPTIONS>\n");
    // Only the two files: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// Every field gets a non-default value, so a round trip that dropped or defaulted any of them
// fails the equality check. The file name and the model text carry <, & and > to exercise
// escaping.
Device full_device() {
    Device d;
    d.ID = 7;
    d.ID_Modbus = 1;
    d.Nome_GDS = "dev<&>.gsd";
    d.Model_N = "\"Model & <Co>\"";
    d.Vendor_N = "\"Vendor\"";
    d.Index_N = 0xBEEF;
    d.Prm_Data_Len = 12;
    d.Prm_Data = {0, 16, 255};
    d.Prm_Data_Modify = {1, 17, 254};
    d.Num_Inp = 4;
    d.Num_Out = 6;
    TModulo gsd_mod;
    // A module with an ordinary reference is a GSD module: only its reference is written, as the
    // order test checks.
    gsd_mod.Riferimanto = 5;
    TModulo manual;
    // The manual reference is written as Refer 268435455. Only such a module keeps its description
    // and configuration bytes.
    manual.Riferimanto = Manual_Module_Ref;
    manual.Desc_Mod = "Hand module";
    manual.Len_Conf_Mod = 2;
    manual.Data_Conf_Mod[0] = 0x13;
    // The second configuration byte, 0xE1, must appear in the file in decimal, as Byte_Conf 225.
    manual.Data_Conf_Mod[1] = 0xE1;
    d.Mod_Sel = {gsd_mod, manual};
    Modulo_Prm_Data p1;
    p1.Len_User_Prm_Data = 2;
    p1.User_Prm_Data[0] = 0;
    p1.User_Prm_Data[1] = 16;
    // There is one parameter entry per module; the second is default-constructed with length 0.
    d.Prm_Data_Module = {p1, Modulo_Prm_Data{}};
    d.Min_Slave_Intervall = 6;
    d.Mod_Conf_readed_from_Slave = true;
    d.Ena_Sync = 1;
    d.Ena_Freeze = 1;
    d.Use_Usr_PRM_Manually = true;
    // Length 3 covers indexes 0 to 2, so index 1 is saved as 0 and index 2 as 0xFF; nothing past
    // index 2 is written.
    d.Len_Usr_PRM_Manually = 3;
    d.Data_Usr_PRM_Manually[0] = 9;
    d.Data_Usr_PRM_Manually[2] = 0xFF;
    d.Reset_Data_PROFI = 1;
    d.Reset_Data_Modbus = 1;
    // This is far above the loader's default of 1000, so a value lost on the way back would show.
    d.TO_Modbus = 8000000;
    d.Send_in_Broadcast = true;
    return d;
}

TEST(NetworkStore, SaveThenLoadGivesBackTheModelAndTheSameFile) {
    TempDir dir;
    Network n;
    n.Devices.push_back(full_device());
    Device second;
    // A nearly default second device checks that zero and empty values survive the round trip too.
    second.ID = 0;
    second.Nome_GDS = "b.gsd";
    n.Devices.push_back(second);
    // Decimal texts replace the default hex forms: the factors are strings and are not normalised
    // on save or load.
    n.WD_Fact1 = "30";
    n.WD_Fact2 = "10";
    ASSERT_EQ(test::failure_short(Salva_XML(n, dir.path())), "");
    const auto first_file = read_text(dir / "Net_Profi.xml");
    // rfind with position 0 is a prefix test: the root tag must be the very first bytes, with no
    // declaration or byte order mark.
    EXPECT_EQ(first_file.rfind("<NETWORK_PROFIBUS>", 0), 0u) << "nothing precedes the root";

    Network back;
    ASSERT_EQ(test::failure(Carica_XML(dir.path(), back)), "");
    EXPECT_EQ(back, n);
    EXPECT_EQ(back.WD_Fact1, "30") << "factor texts are kept as typed";

    // Bytes beyond the valid lengths are not stored: they come back as zero.
    n.Devices[0].Data_Usr_PRM_Manually[10] = 0x55;
    // Index 7 lies past the length of 2 set in full_device.
    n.Devices[0].Prm_Data_Module[0].User_Prm_Data[7] = 0x66;
    ASSERT_EQ(test::failure_short(Salva_XML(n, dir.path())), "");
    ASSERT_EQ(test::failure(Carica_XML(dir.path(), back)), "");
    EXPECT_EQ(back.Devices[0].Data_Usr_PRM_Manually[10], 0);
    EXPECT_EQ(back.Devices[0].Prm_Data_Module[0].User_Prm_Data[7], 0);
    // Byte-for-byte equality with the first save proves the bytes past each length were never
    // written, not merely ignored on load.
    EXPECT_EQ(read_text(dir / "Net_Profi.xml"), first_file);
}

// net_profi_xml builds the text in memory, so no folder is needed; value() fails the test if
// serialising fails.
TEST(NetworkStore, WrittenDeviceHasTheElementsInTableOrder) {
    Network n;
    n.Devices.push_back(full_device());
    const auto text = net_profi_xml(n).value();
    const char* order[] = {"<ID>",
                           "<ID_Modbus>",
                           "<Enable_Sync>",
                           "<Enable_Freeze>",
                           "<Reset_Data_PROFI>",
                           "<Reset_Data_Modbus>",
                           "<TO_Modbus>",
                           "<Use_Usr_PRM_Manually>",
                           "<Len_Usr_PRM_Manually>",
                           "<Data_Usr_PRM_Manually>",
                           "<Name_GSD>",
                           "<Model_N>",
                           "<Vendor_N>",
                           "<Index_N>",
                           "<Prm_Data_Len>",
                           "<Prm_Data>",
                           "<Prm_Data_Modify>",
                           "<Num_Inp>",
                           "<Num_Out>",
                           "<Mod_Sel>",
                           "<Mod_Sel_Prm>",
                           "<Min_Slave_Intervall>",
                           "<Mod_Conf_readed_from_Dev>",
                           "<Send_in_Broadcast>"};
    // Each search starts at the previous hit, so a tag that appears before its predecessor counts
    // as missing. Every pattern includes the closing >, so "<ID>" cannot match inside
    // "<ID_Modbus>", nor "<Mod_Sel>" inside "<Mod_Sel_Prm>".
    std::size_t at = 0;
    for (const char* e : order) {
        const auto next = text.find(e, at);
        ASSERT_NE(next, std::string::npos) << e << " missing or out of order";
        at = next;
    }
    // A GSD module is stored by reference only.
    EXPECT_NE(text.find("<Refer>5</Refer>\n\t\t\t\t<Desc_Mod />\n\t\t\t\t<Len_Conf_Mod>0</"
                        "Len_Conf_Mod>\n\t\t\t\t<Data_Conf_Mod />"),
              std::string::npos);
    // This is the manual module from full_device, found by its reference.
    EXPECT_NE(text.find("<Refer>268435455</Refer>"), std::string::npos);
    EXPECT_NE(text.find("<Byte_Conf>225</Byte_Conf>"), std::string::npos);
    // A value wider than 16 bits is written unchanged.
    EXPECT_NE(text.find("<TO_Modbus>8000000</TO_Modbus>"), std::string::npos);
}

TEST(NetworkStore, DefaultsOlderFormsAndLimits) {
    TempDir dir;
    std::string bytes240;
    // Values run from 1 to 200 and then restart, so index i holds i % 200 + 1; for example, index
    // 236 holds 37.
    for (int i = 0; i < 240; ++i)
        bytes240 += "<Byte_PRM>" + std::to_string(i % 200 + 1) + "</Byte_PRM>";
    // Reference 268435455 marks a manual module. Its first configuration byte is written in hex,
    // 0x10, and loads as 16.
    const std::string manual_mod =
        "<Module><Refer>268435455</Refer><Desc_Mod>Typed</Desc_Mod><Len_Conf_Mod>2</"
        "Len_Conf_Mod><Data_Conf_Mod><Byte_Conf>0x10</Byte_Conf><Byte_Conf>33</Byte_Conf></"
        "Data_Conf_Mod></Module>";
    // The same description and bytes sit under the GSD reference 5, and the loader must drop them.
    const std::string same_with_ref5 =
        "<Module><Refer>5</Refer><Desc_Mod>Typed</Desc_Mod><Len_Conf_Mod>2</Len_Conf_Mod>"
        "<Data_Conf_Mod><Byte_Conf>16</Byte_Conf><Byte_Conf>33</Byte_Conf></Data_Conf_Mod></"
        "Module>";
    // This is the form the saver itself writes for a GSD module, with an empty description and
    // empty data.
    const std::string new_form_ref5_len0 =
        "<Module><Refer>5</Refer><Desc_Mod/><Len_Conf_Mod>0</Len_Conf_Mod><Data_Conf_Mod/></"
        "Module>";

    // The first device uses the default ID 3 and the second ID 4; the trailing comment after them
    // must not count as a device.
    const auto n = load_ok(
        dir,
        // 1: hardly anything beyond the mandatory elements
        device(mod_sel("<Module>7</Module><Module>  9 </Module><Module/>")) +
            // 2: hand-typed parameters, flags spelled otherwise, hex values, comments
            device("<!-- a comment --><Use_Usr_PRM_Manually>true</Use_Usr_PRM_Manually>"
                   "<Len_Usr_PRM_Manually>240</Len_Usr_PRM_Manually>"
                   "<Data_Usr_PRM_Manually>" +
                       bytes240 +
                       "</Data_Usr_PRM_Manually><Send_in_Broadcast>yes</Send_in_Broadcast>"
                       "<Mod_Conf_readed_from_Dev>1</Mod_Conf_readed_from_Dev>"
                       "<Prm_Data><Prm>1</Prm><Prm>x</Prm></Prm_Data>"
                       "<Prm_Data_Modify><Prm>0x10</Prm><Prm>2</Prm></Prm_Data_Modify>" +
                       mod_sel(manual_mod + same_with_ref5 + new_form_ref5_len0) +
                       "<Mod_Sel_Prm><Module><Len_Data_Prm>2</Len_Data_Prm><Data_Prm><Data>0</"
                       "Data><Data>16</Data></Data_Prm></Module></Mod_Sel_Prm>",
                   4) +
            "<!-- between devices -->");
    ASSERT_EQ(n.Devices.size(), 2u);
    const Device& a = n.Devices[0];
    EXPECT_EQ(a.ID_Modbus, 3) << "ID_Modbus missing: the ID";
    // With no TO_Modbus element, the timeout defaults to 1000.
    EXPECT_EQ(a.TO_Modbus, 1000);
    EXPECT_EQ(a.Index_N, 0x1234);
    // An absent flag loads as false.
    EXPECT_EQ(a.Mod_Conf_readed_from_Slave, false);
    // The three Module elements hold 7, a padded 9 and nothing; the padding is trimmed.
    ASSERT_EQ(a.Mod_Sel.size(), 3u);
    EXPECT_EQ(a.Mod_Sel[0].Riferimanto, 7) << "older form: the reference is the own text";
    EXPECT_EQ(a.Mod_Sel[1].Riferimanto, 9);
    EXPECT_EQ(a.Mod_Sel[2].Riferimanto, 0) << "no Refer child keeps 0";
    ASSERT_EQ(a.Prm_Data_Module.size(), 3u) << "no Mod_Sel_Prm: one entry per module";
    for (const auto& p : a.Prm_Data_Module)
        EXPECT_EQ(p.Len_User_Prm_Data, 0);

    const Device& b = n.Devices[1];
    EXPECT_FALSE(b.Use_Usr_PRM_Manually) << "only \"1\" is true";
    EXPECT_FALSE(b.Send_in_Broadcast);
    // "1" sets the field read from Mod_Conf_readed_from_Dev; the element and field names differ.
    EXPECT_TRUE(b.Mod_Conf_readed_from_Slave);
    EXPECT_EQ(b.Len_Usr_PRM_Manually, 240) << "the length is taken as written";
    // Index 236, the last byte loaded, holds 236 % 200 + 1 = 37, written here as 237 % 200.
    EXPECT_EQ(b.Data_Usr_PRM_Manually[236], 237 % 200);
    EXPECT_EQ(b.Data_Usr_PRM_Manually[237], 0) << "at most 237 bytes are loaded";
    EXPECT_TRUE(b.Prm_Data.empty()) << "a non-integer child empties the list";
    // Hex 0x10 in a Prm child loads as 16.
    EXPECT_EQ(b.Prm_Data_Modify, (std::vector<std::int32_t>{16, 2}));
    ASSERT_EQ(b.Mod_Sel.size(), 3u);
    // The first module keeps the manual reference with its typed description and its hex and
    // decimal bytes.
    EXPECT_EQ(b.Mod_Sel[0].Riferimanto, Manual_Module_Ref);
    EXPECT_EQ(b.Mod_Sel[0].Desc_Mod, "Typed");
    EXPECT_EQ(b.Mod_Sel[0].Len_Conf_Mod, 2);
    EXPECT_EQ(b.Mod_Sel[0].Data_Conf_Mod[0], 0x10);
    EXPECT_EQ(b.Mod_Sel[0].Data_Conf_Mod[1], 33);
    TModulo gsd_module;
    gsd_module.Riferimanto = 5;
    EXPECT_EQ(b.Mod_Sel[1], gsd_module) << "a GSD module keeps no name and no bytes";
    EXPECT_EQ(b.Mod_Sel[2].Riferimanto, 5) << "the own text never joins the children's texts";
    // With one Mod_Sel_Prm entry for three modules, even that entry's two bytes are not loaded, so
    // every length stays 0.
    ASSERT_EQ(b.Prm_Data_Module.size(), 3u);
    for (const auto& p : b.Prm_Data_Module)
        EXPECT_EQ(p.Len_User_Prm_Data, 0) << "fewer Mod_Sel_Prm entries than modules";
}

TEST(NetworkStore, ModuleParametersOneEntryPerModule) {
    TempDir dir;
    const std::string two_modules = mod_sel("<Module>1</Module><Module>2</Module>");
    // Wraps one Mod_Sel_Prm entry in its Module element.
    auto entry = [](const std::string& inner) { return "<Module>" + inner + "</Module>"; };
    const std::string good =
        entry("<Len_Data_Prm>2</Len_Data_Prm><Data_Prm><Data>1</Data><Data>2</Data></Data_Prm>");
    // The first device has three parameter entries for two modules, the middle one with a
    // non-integer length and byte. The second device's second entry has no Len_Data_Prm.
    const auto n = load_ok(
        dir,
        device(two_modules + "<Mod_Sel_Prm>" + good +
               entry("<Len_Data_Prm>x</Len_Data_Prm><Data_Prm><Data>z</Data></Data_Prm>") + good +
               "</Mod_Sel_Prm>") +
            device(two_modules + "<Mod_Sel_Prm>" + good + entry("<Data_Prm/>") + "</Mod_Sel_Prm>",
                   5));
    const auto& a = n.Devices[0].Prm_Data_Module;
    ASSERT_EQ(a.size(), 2u) << "entries beyond the modules belong to no module";
    EXPECT_EQ(a[0].Len_User_Prm_Data, 2);
    EXPECT_EQ(a[0].User_Prm_Data[1], 2);
    EXPECT_EQ(a[1].Len_User_Prm_Data, 0) << "a non-integer length is 0";
    // The non-integer byte "z" also loads as 0.
    EXPECT_EQ(a[1].User_Prm_Data[0], 0);
    const auto& b = n.Devices[1].Prm_Data_Module;
    ASSERT_EQ(b.size(), 2u);
    // Here the valid first entry is zeroed as well. A non-integer length, by contrast, affects
    // only its own entry.
    EXPECT_EQ(b[0].Len_User_Prm_Data, 0) << "an entry without Len_Data_Prm zeroes all";
}

// Describes one load that must fail; every text in message_parts must appear in the error.
struct LoadErrorCase {
    const char* name;
    std::string net_profi; // second device's body (first device is valid)
    std::string profi_opt; // empty: no file
    std::vector<std::string> message_parts;
};

TEST(NetworkStore, LoadErrorsNameFileDeviceAndElement) {
    // Removes an element with its text and closing tag from a device with ID 9. The closing tag is
    // one character longer than the opening one: for <ID>9</ID> at offset 0, the closing tag
    // starts at 5, so 5 + 4 + 1 = 10 characters go, which is the whole element.
    auto without = [](const char* element) {
        std::string d = device(mod_sel(""), 9);
        const std::string open = std::string("<") + element + ">";
        const auto from = d.find(open);
        const auto to = d.find(std::string("</") + element + ">", from);
        return d.erase(from, to - from + open.size() + 1);
    };
    // Replaces only the text between the opening tag and the next '<', keeping both tags, so an
    // empty value gives an empty element.
    auto replaced = [](const char* element, const char* value) {
        std::string d = device(mod_sel(""), 9);
        const std::string open = std::string("<") + element + ">";
        const auto from = d.find(open) + open.size();
        const auto to = d.find('<', from);
        return d.replace(from, to - from, value);
    };
    const std::vector<LoadErrorCase> cases = {
        {"no ID", without("ID"), "", {"Device 2", "\"ID\"", "missing"}},
        {"ID not integer", replaced("ID", "five"), "", {"Device 2", "\"ID\"", "not an integer"}},
        {"no Name_GSD", without("Name_GSD"), "", {"Device 2 (address 9)", "\"Name_GSD\""}},
        {"no Model_N", without("Model_N"), "", {"address 9", "\"Model_N\""}},
        {"no Vendor_N", without("Vendor_N"), "", {"address 9", "\"Vendor_N\""}},
        {"no Index_N", without("Index_N"), "", {"address 9", "\"Index_N\"", "missing"}},
        {"Index_N text", replaced("Index_N", "0xZZ"), "", {"\"Index_N\"", "0xZZ"}},
        {"no Num_Inp", without("Num_Inp"), "", {"address 9", "\"Num_Inp\""}},
        {"Num_Inp text", replaced("Num_Inp", "1.5"), "", {"\"Num_Inp\"", "not an integer"}},
        {"no Num_Out", without("Num_Out"), "", {"address 9", "\"Num_Out\""}},
        {"Num_Out text", replaced("Num_Out", ""), "", {"\"Num_Out\"", "not an integer"}},
        {"no Mod_Sel", without("Mod_Sel"), "", {"address 9", "\"Mod_Sel\""}},
        {"malformed", "<Device><ID>9</ID>", "", {"Net_Profi.xml:1:", "not well-formed XML"}},
        {"no WD_Time", "", "<PROFIBUS_OPTIONS/>", {"Profi_Opt.xml", "\"WD_Time\""}},
        {"no WD_Fact1",
         "",
         "<PROFIBUS_OPTIONS><WD_Time><WD_Fact2>1</WD_Fact2></WD_Time></PROFIBUS_OPTIONS>",
         {"Profi_Opt.xml", "\"WD_Fact1\""}},
        {"no WD_Fact2",
         "",
         "<PROFIBUS_OPTIONS><WD_Time><WD_Fact1>1</WD_Fact1></WD_Time></PROFIBUS_OPTIONS>",
         {"Profi_Opt.xml", "\"WD_Fact2\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The valid first device (ID 3) and last device (ID 11) surround the case body.
        write_text(dir / "Net_Profi.xml", "<NETWORK_PROFIBUS>" + device(mod_sel("")) + c.net_profi +
                                              device(mod_sel(""), 11) + "</NETWORK_PROFIBUS>");
        // Without Profi_Opt.xml the factors default, so options errors come only from the cases
        // that provide that file.
        if (!c.profi_opt.empty())
            write_text(dir / "Profi_Opt.xml", c.profi_opt);
        Network n;
        const auto e = test::failure(Carica_XML(dir.path(), n));
        for (const auto& part : c.message_parts)
            EXPECT_NE(e.find(part), std::string::npos) << e;
        // This covers only a complete faulty Device with no options file, which excludes the
        // unclosed one and the Profi_Opt cases. Even after a failed load, the model holds one
        // entry per Device element.
        if (c.net_profi.rfind("<Device>", 0) == 0 && c.profi_opt.empty() &&
            c.net_profi.find("</Device>") != std::string::npos) {
            ASSERT_EQ(n.Devices.size(), 3u);
            EXPECT_EQ(n.Devices[0].ID, 3) << "the slave before the faulty one is filled";
            EXPECT_EQ(n.Devices[2].ID, 0) << "later ones stay zero";
            EXPECT_TRUE(n.Devices[2].Nome_GDS.empty());
        }
    }
}

TEST(NetworkStore, SaveWritesOnlyWhatXmlReadersAccept) {
    TempDir dir;
    Network n;
    n.Devices.push_back(full_device());
    // Mod_Sel[1] is the manual module, whose description is written; it holds both a CR LF pair
    // and a lone CR.
    n.Devices[0].Mod_Sel[1].Desc_Mod = "line 1\r\nline 2\r";
    ASSERT_EQ(test::failure_short(Salva_XML(n, dir.path())), "");
    const std::string written = read_text(dir / "Net_Profi.xml");
    // Any XML reader's line-end handling would turn a raw CR into LF, so CR is written as a
    // character reference while LF stays literal.
    EXPECT_NE(written.find("<Desc_Mod>line 1&#13;\nline 2&#13;</Desc_Mod>"), std::string::npos)
        << written;
    Network back;
    ASSERT_EQ(test::failure(Carica_XML(dir.path(), back)), "");
    EXPECT_EQ(back, n) << "a carriage return reads back as itself";

    // A control character (here from a GSD text) is never written: both files stay as they were.
    const std::string opt = read_text(dir / "Profi_Opt.xml");
    // Copies the model just saved, so each failure below starts from a model that saves.
    Network bad = n;
    // 0x1A is a control character that XML 1.0 does not allow in text, even as a character
    // reference. The error gives the file, the element, its path and the code point.
    bad.Devices[0].Model_N = "\"Model\x1A\"";
    const std::string e = test::failure_short(Salva_XML(bad, dir.path()));
    EXPECT_NE(e.find("Net_Profi.xml"), std::string::npos) << e;
    EXPECT_NE(e.find("element \"Model_N\" (NETWORK_PROFIBUS/Device/Model_N) holds the character "
                     "U+001A"),
              std::string::npos)
        << e;
    bad = n;
    // A control character in a factor fails on Profi_Opt.xml, and the error names that file.
    bad.WD_Fact1 = "\x01";
    EXPECT_NE(test::failure_short(Salva_XML(bad, dir.path())).find("Profi_Opt.xml"),
              std::string::npos);
    EXPECT_EQ(read_text(dir / "Net_Profi.xml"), written);
    EXPECT_EQ(read_text(dir / "Profi_Opt.xml"), opt);
    // Two entries remain: neither failed save left a staged or journal file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(NetworkStore, SaveFailureNamesTheFile) {
    TempDir dir;
    Network n;
    // A folder that does not exist fails on the first file, Net_Profi.xml.
    EXPECT_NE(test::failure_short(Salva_XML(n, dir / "no-such-folder")).find("Net_Profi.xml"),
              std::string::npos);
    // A non-empty directory stands where Profi_Opt.xml must go, so the error must name that file.
    fs::create_directory(dir / "Profi_Opt.xml");
    fs::create_directory(dir / "Profi_Opt.xml" / "x");
    EXPECT_NE(test::failure_short(Salva_XML(n, dir.path())).find("Profi_Opt.xml"),
              std::string::npos);
}

TEST(NetworkStore, ASaveKilledAtAnyStepLeavesBothOldOrBothNewFiles) {
    Network old_model, new_model;
    old_model.WD_Fact1 = "0x1E";
    new_model.WD_Fact1 = "30";
    new_model.WD_Fact2 = "10";
    Device d;
    d.ID = 5;
    d.Nome_GDS = "a.gsd";
    new_model.Devices.push_back(d);
    // Empties the folder and saves the old model, so every run starts from the same two old files.
    auto reset = [&](const TempDir& dir) {
        for (const auto& e : fs::directory_iterator(dir.path()))
            fs::remove_all(e.path());
        ASSERT_EQ(test::failure_short(Salva_XML(old_model, dir.path())), "");
    };
    TempDir dir;
    reset(dir);
    // Runs the whole save once to learn how many steps it has. More than eight are required, so
    // the loop really covers several points.
    const int steps = test::count_commit_steps([&] { Salva_XML(new_model, dir.path()); });
    ASSERT_GT(steps, 8);
    // Each stop point is tried from a fresh old folder.
    for (int stop = 0; stop < steps; ++stop) {
        SCOPED_TRACE("stopped at step " + std::to_string(stop));
        reset(dir);
        ASSERT_TRUE(test::run_until_commit_step(stop, [&] { Salva_XML(new_model, dir.path()); }));
        // The next use: the network window (or the compile) puts the folder in order first.
        ASSERT_EQ(test::failure_short(recover_writes(dir.path(), dir.path())), "");
        Network n;
        ASSERT_EQ(test::failure(Carica_XML(dir.path(), n)), "");
        // Old means the state that reset wrote: no devices and the default factors. New means the
        // one device and the decimal factors.
        const bool is_old = n.Devices.empty() && n.WD_Fact1 == "0x1E" && n.WD_Fact2 == "0x0A";
        const bool is_new = n.Devices.size() == 1 && n.WD_Fact1 == "30" && n.WD_Fact2 == "10";
        EXPECT_TRUE(is_old || is_new) << n.Devices.size() << " " << n.WD_Fact1;
        // Recovery leaves exactly the two files, whether it finished the save or undid it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    }
}

} // namespace
} // namespace cartavo::network
