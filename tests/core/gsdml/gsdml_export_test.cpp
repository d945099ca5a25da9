/*
 * Tests the GSDML export at each stage: building the XML tree from a list of slaves, rendering it
 * to bytes, naming the output file, and reading pargen.xml and Net_Profi.xml from a project
 * folder. net_profi and pargen write the project files as strings. network builds an ExportInput
 * already sorted with sort_slaves. process_of walks down to ApplicationProcess, where the modules
 * and texts are. same_xml compares parsed trees node by node, so a written document can be checked
 * against a stored one while the byte-level checks cover layout. Tests that call build_document
 * inspect the tree; those that call render_document or export_gsdml inspect bytes.
 */
#include "core/gsdml/gsdml_export.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "tests/support/test_support.h"

namespace cartavo::gsdml {
namespace {

using cartavo::test::failure;
using cartavo::test::read_text;
using cartavo::test::TempDir;
using cartavo::test::write_text;

// Comments and the XML declaration are kept in the parsed tree, so same_xml compares them as well.
// Without these two flags pugixml drops both.
constexpr unsigned kParseAll = pugi::parse_default | pugi::parse_comments | pugi::parse_declaration;

// Each inner vector is {ID, Num_Inp, Num_Out} as raw text, so a test can put in blanks, a 0x
// prefix or non-numbers. Every device gets the GSD name x.gsd, which error messages quote back.
std::string net_profi(const std::vector<std::vector<std::string>>& devices) {
    std::string xml = "<NETWORK_PROFIBUS>";
    for (const auto& d : devices)
        xml += "<Device><ID>" + d[0] + "</ID><Name_GSD>x.gsd</Name_GSD><Num_Inp>" + d[1] +
               "</Num_Inp><Num_Out>" + d[2] + "</Num_Out></Device>";
    return xml + "</NETWORK_PROFIBUS>";
}

// Both flags are raw text, so tests can try values other than 0 and 1. The rest of the file stays
// fixed.
std::string pargen(const char* diagnostic, const char* extended) {
    return std::string("<Par_Gen><Profi_ID>2</Profi_ID><PROFINET_ENABLE_DIAGNOSTIC>") + diagnostic +
           "</PROFINET_ENABLE_DIAGNOSTIC><PROFINET_ENABLE_EXTENDED_DIAGNOSTIC>" + extended +
           "</PROFINET_ENABLE_EXTENDED_DIAGNOSTIC></Par_Gen><!--SW_VERSION = 1.114-->";
}

// Every slave gets 4 input and 2 output bytes. The list is put into address order with sort_slaves
// before it is returned.
ExportInput network(std::vector<int> addresses, bool diagnostic = false, bool extended = false) {
    ExportInput in;
    in.diagnostic = diagnostic;
    in.extended_diagnostic = extended;
    for (int a : addresses)
        in.slaves.push_back(Slave{static_cast<std::uint8_t>(a), 4, 2});
    sort_slaves(in.slaves);
    return in;
}

// pugixml returns an empty node for a missing child at any level. A broken path therefore gives
// empty attribute values later, and the test fails on those values rather than crashing.
pugi::xml_node process_of(const pugi::xml_document& doc) {
    return doc.child("ISO15745Profile").child("ProfileBody").child("ApplicationProcess");
}

// Compares two XML trees: node kinds, names, attributes in their order, texts and comments.
::testing::AssertionResult same_xml(pugi::xml_node expected, pugi::xml_node actual,
                                    const std::string& where = "") {
    // Nodes without a name, such as text nodes or the document itself, show as #node in the path
    // printed on a mismatch.
    std::string here = where + "/" + (expected.name()[0] ? expected.name() : "#node");
    // Kind, name and value are checked together. An element's value is empty; for text and comment
    // nodes the value carries the content.
    if (expected.type() != actual.type() || std::string(expected.name()) != actual.name() ||
        std::string(expected.value()) != actual.value())
        return ::testing::AssertionFailure()
               << here << ": expected <" << expected.name() << "> \"" << expected.value()
               << "\", got <" << actual.name() << "> \"" << actual.value() << "\"";
    // Attributes are walked in pairs, so the same attributes in a different order count as a
    // mismatch.
    auto ea = expected.attributes_begin(), aa = actual.attributes_begin();
    for (; ea != expected.attributes_end() && aa != actual.attributes_end(); ++ea, ++aa)
        if (std::string(ea->name()) != aa->name() || std::string(ea->value()) != aa->value())
            return ::testing::AssertionFailure()
                   << here << ": expected attribute " << ea->name() << "=\"" << ea->value()
                   << "\", got " << aa->name() << "=\"" << aa->value() << "\"";
    // If either iterator has not reached its end, one side has extra attributes.
    if (ea != expected.attributes_end() || aa != actual.attributes_end())
        return ::testing::AssertionFailure() << here << ": attribute count differs";
    auto ec = expected.first_child(), ac = actual.first_child();
    for (; ec && ac; ec = ec.next_sibling(), ac = ac.next_sibling()) {
        // The first mismatch found deep in the tree is passed up unchanged, with its full path.
        auto r = same_xml(ec, ac, here);
        if (!r)
            return r;
    }
    if (ec || ac)
        return ::testing::AssertionFailure() << here << ": child count differs (first extra: <"
                                             << (ec ? ec.name() : ac.name()) << ">)";
    return ::testing::AssertionSuccess();
}

// The document checked by hand for three slaves at 12, 3, 7 (slave 3 without inputs, slave 7
// without outputs) with the diagnostic module, and the bytes as written: byte-order mark,
// declaration first, tabs, CR LF after every line and nowhere a lone LF.
TEST(GsdmlDocument, MatchesTheReviewedDocumentAndIsWrittenWithBomAndCrLf) {
    ExportInput in;
    in.diagnostic = true;
    in.slaves = {{12, 4, 2}, {3, 0, 2}, {7, 4, 0}};
    sort_slaves(in.slaves);
    std::string bytes = render_document(in);

    // rfind starting at position 0 can only match at the start. This checks the byte-order mark,
    // the declaration and the leading comment as an exact prefix.
    ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                          "<!-- A fieldbus integration example. -->\r\n<ISO15745Profile ",
                          0),
              0u)
        << bytes.substr(0, 120);
    // Every LF must follow a CR. The first lone LF fails the test and reports its byte offset.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
        }
    // The file ends with CR LF.
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // Indentation is one tab per level: ProfileHeader at depth one, ProfileIdentification at depth
    // two.
    EXPECT_NE(bytes.find("\r\n\t<ProfileHeader>\r\n\t\t<ProfileIdentification>"),
              std::string::npos);

    pugi::xml_document expected, actual;
    std::string golden =
        read_text(fs::path(CARTAVO_TEST_DATA_DIR) / "gsdml" / "three_slaves_diagnostic.xml");
    // Both documents are parsed with the same flags, so whitespace between elements is ignored
    // here; the byte checks above cover layout.
    ASSERT_TRUE(expected.load_buffer(golden.data(), golden.size(), kParseAll));
    ASSERT_TRUE(actual.load_buffer(bytes.data(), bytes.size(), kParseAll));
    EXPECT_TRUE(same_xml(expected, actual));
}

TEST(GsdmlDocument, SlavesInAddressOrderWithPositionIdentNumbers) {
    pugi::xml_document doc;
    // network sorts 12, 3, 7 into 3, 7, 12 before the document is built.
    build_document(network({12, 3, 7}), doc);
    auto process = process_of(doc);

    std::vector<std::string> refs, modules, idents, subidents;
    for (auto ref : process.child("DeviceAccessPointList")
                        .child("DeviceAccessPointItem")
                        .child("UseableModules")
                        .children("ModuleItemRef"))
        refs.push_back(std::string(ref.attribute("ModuleItemTarget").value()) + "@" +
                       ref.attribute("FixedInSlots").value());
    for (auto m : process.child("ModuleList").children("ModuleItem")) {
        modules.push_back(m.attribute("ID").value());
        idents.push_back(m.attribute("ModuleIdentNumber").value());
        subidents.push_back(m.child("VirtualSubmoduleList")
                                .child("VirtualSubmoduleItem")
                                .attribute("SubmoduleIdentNumber")
                                .value());
    }
    // IDs take the form IDM_<address>, and each reference is fixed in the slot equal to its
    // address, for example IDM_12 in slot 12.
    EXPECT_EQ(refs, (std::vector<std::string>{"IDM_3@3", "IDM_7@7", "IDM_12@12"}));
    EXPECT_EQ(modules, (std::vector<std::string>{"IDM_3", "IDM_7", "IDM_12"}));
    // Ident numbers count positions from 1 in address order, not addresses. Slave 12 comes third,
    // so it gets 0x00000003.
    const std::vector<std::string> numbers{"0x00000001", "0x00000002", "0x00000003"};
    EXPECT_EQ(idents, numbers);
    EXPECT_EQ(subidents, numbers);

    // The per-slave texts follow the fixed rows in the same order.
    std::vector<std::string> texts;
    for (auto t : process.child("ExternalTextList").child("PrimaryLanguage").children("Text"))
        texts.push_back(t.attribute("TextId").value());
    // 14 fixed texts, then 4 per slave, then 20 more: 14 + 3 * 4 + 20 = 46 with three slaves and
    // no diagnostic module.
    ASSERT_EQ(texts.size(), 14u + 3 * 4 + 20);
    // Slave 3's texts start at index 14, and its Base_Parameters text is at 17. Slave 12, the
    // third slave, starts at 14 + 2 * 4 = 22. Index 26 is the first of the 20 rows that follow.
    EXPECT_EQ(texts[14], "IDT_NAME_M3");
    EXPECT_EQ(texts[17], "IDT_NAME_M3_Base_Parameters");
    EXPECT_EQ(texts[22], "IDT_NAME_M12");
    EXPECT_EQ(texts[26], "IDT_NAME_FAP");
}

TEST(GsdmlDocument, StableSortKeepsEqualAddressesInFileOrder) {
    // Three entries share address 5. Their inputs 1, 2 and 3 mark their file order so it can be
    // seen after sorting.
    std::vector<Slave> slaves{{5, 1, 0}, {2, 0, 0}, {5, 2, 0}, {1, 0, 0}, {5, 3, 0}};
    sort_slaves(slaves);
    std::vector<int> order;
    for (const Slave& s : slaves)
        order.push_back(s.address * 10 + s.inputs);
    // 51, 52, 53 keep the order they had in the list, so the sort must be stable.
    EXPECT_EQ(order, (std::vector<int>{10, 20, 51, 52, 53}));
}

TEST(GsdmlDocument, DiagnosticModuleIdentAndLength) {
    struct Case {
        int slaves;
        bool extended;
        const char* ident;
        const char* length;
    };
    // The ident is the slave count plus one: 9 slaves give 0x0000000A and 0 slaves give
    // 0x00000001. The plain length is one bit per slave rounded up to whole bytes: 9 give 2, 8
    // give 1, 126 give 16, 0 give 0. The extended length is one byte per slave, 9 or 126.
    for (const Case& c :
         {Case{9, false, "0x0000000A", "2"}, Case{9, true, "0x0000000A", "9"},
          Case{8, false, "0x00000009", "1"}, Case{1, false, "0x00000002", "1"},
          Case{126, false, "0x0000007F", "16"}, Case{126, true, "0x0000007F", "126"},
          Case{0, false, "0x00000001", "0"}}) {
        std::vector<int> addresses;
        // Addresses 1 to n are used, because only the count of slaves matters here.
        for (int a = 1; a <= c.slaves; ++a)
            addresses.push_back(a);
        pugi::xml_document doc;
        build_document(network(addresses, true, c.extended), doc);
        auto diag = process_of(doc)
                        .child("ModuleList")
                        .find_child_by_attribute("ModuleItem", "ID", "IDM_D");
        SCOPED_TRACE(std::to_string(c.slaves) + (c.extended ? " extended" : " plain"));
        ASSERT_TRUE(diag);
        EXPECT_STREQ(diag.attribute("ModuleIdentNumber").value(), c.ident);
        auto item = diag.child("VirtualSubmoduleList").child("VirtualSubmoduleItem");
        // The submodule ident is the same for every slave count.
        EXPECT_STREQ(item.attribute("SubmoduleIdentNumber").value(), "0x0000007F");
        EXPECT_STREQ(
            item.child("IOData").child("Input").child("DataItem").attribute("Length").value(),
            c.length);
        EXPECT_FALSE(item.child("IOData").child("Output"));
        EXPECT_FALSE(item.child("RecordDataList"));
        EXPECT_FALSE(diag.next_sibling("ModuleItem")) << "the diagnostic module comes last";
    }
    // Without the flag: no diagnostic module, no reference, no texts.
    pugi::xml_document doc;
    // Extended diagnostic is on but plain diagnostic is off. Extended alone adds no module and no
    // texts.
    build_document(network({4}, false, true), doc);
    auto process = process_of(doc);
    EXPECT_FALSE(process.child("ModuleList").find_child_by_attribute("ModuleItem", "ID", "IDM_D"));
    EXPECT_FALSE(process.child("ExternalTextList")
                     .child("PrimaryLanguage")
                     .find_child_by_attribute("Text", "TextId", "IDT_NAME_MD"));
}

TEST(GsdmlDocument, IODataHoldsOnlyTheDirectionsTheSlaveHas) {
    struct Case {
        int inputs, outputs;
        bool has_input, has_output;
    };
    // The cases are inputs only, outputs only, neither, and 244 bytes in both directions.
    for (const Case& c : {Case{8, 0, true, false}, Case{0, 5, false, true},
                          Case{0, 0, false, false}, Case{244, 244, true, true}}) {
        ExportInput in;
        in.slaves = {
            {9, static_cast<std::uint8_t>(c.inputs), static_cast<std::uint8_t>(c.outputs)}};
        pugi::xml_document doc;
        build_document(in, doc);
        auto io = process_of(doc)
                      .child("ModuleList")
                      .child("ModuleItem")
                      .child("VirtualSubmoduleList")
                      .child("VirtualSubmoduleItem")
                      .child("IOData");
        SCOPED_TRACE(std::to_string(c.inputs) + "/" + std::to_string(c.outputs));
        // IOPS_Length stays 1 in every case, even when neither Input nor Output is present.
        EXPECT_STREQ(io.attribute("IOPS_Length").value(), "1");
        EXPECT_EQ(static_cast<bool>(io.child("Input")), c.has_input);
        EXPECT_EQ(static_cast<bool>(io.child("Output")), c.has_output);
        if (c.has_input) {
            EXPECT_EQ(io.child("Input").child("DataItem").attribute("Length").as_string(),
                      std::to_string(c.inputs));
        }
        if (c.has_output) {
            EXPECT_EQ(io.child("Output").child("DataItem").attribute("Length").as_string(),
                      std::to_string(c.outputs));
        }
    }
}

TEST(GsdmlFileName, JoinsFixedPartsAndUserPart) {
    Date d{2026, 3, 7};
    // date_text writes eight digits: four for the year, two each for month and day.
    EXPECT_EQ(date_text(d), "20260307");
    EXPECT_EQ(fixed_last_part(d), "-20260307.xml");
    struct Case {
        const char* user;
        const char* name;
    };
    // A blank or whitespace-only user part drops out together with its separator. A single leading
    // underscore is taken as the separator itself, so Line3 and _Line3 give the same name. __x
    // keeps one of its two underscores.
    for (const Case& c : {Case{"", "GSDML-V2.31-Norvane-ZAD4410-20260307.xml"},
                          Case{"\t", "GSDML-V2.31-Norvane-ZAD4410-20260307.xml"},
                          Case{"Line3", "GSDML-V2.31-Norvane-ZAD4410_Line3-20260307.xml"},
                          Case{"_Line3", "GSDML-V2.31-Norvane-ZAD4410_Line3-20260307.xml"},
                          Case{"__x", "GSDML-V2.31-Norvane-ZAD4410__x-20260307.xml"}})
        EXPECT_EQ(file_name(c.user, d), c.name) << "user part \"" << c.user << "\"";
    // A three-digit year is padded with a zero to keep the eight-digit form.
    EXPECT_EQ(date_text(Date{987, 12, 31}), "09871231");
}

TEST(GsdmlFileName, RefusesBlankMinusAndPathCharacters) {
    // Only text 117 is set. Text 116 is read from the same table and compared with whatever the
    // table holds for it.
    text::TextTable texts;
    texts.set(117, "Errore! Il segno meno non è ammesso"); // the message of the table handed in
    struct Case {
        const char* user;
        int text_id;
        bool ok;
    };
    // A blank gives text 116 and a minus sign gives 117. When both occur, as in "a -b", 116 is
    // reported. Path characters, a colon and a tab fail without a text number, which value_or(0)
    // turns into 0.
    for (const Case& c : {Case{"Line3", 0, true}, Case{"", 0, true}, Case{"_a.b", 0, true},
                          Case{"Line 3", 116, false}, Case{"Line-3", 117, false},
                          Case{"a -b", 116, false}, Case{"..\\x", 0, false}, Case{"../x", 0, false},
                          Case{"a:b", 0, false}, Case{"a\tb", 0, false}}) {
        const Status check = check_user_part(c.user, texts);
        EXPECT_EQ(check.ok(), c.ok) << c.user;
        if (check.ok())
            continue;
        EXPECT_EQ(check.error().text_number.value_or(0), c.text_id) << c.user;
        if (c.text_id != 0) {
            // The message is taken from the table handed in, so a different table changes the text
            // shown.
            EXPECT_EQ(check.error().message, texts[c.text_id]) << c.user;
        }
    }
}

TEST(GsdmlFileName, SaveDialogUsesOnlyTheFolder) {
    const SaveDialog d = save_dialog("/home/eng/Demo", "G.xml");
    EXPECT_EQ(d.filter_description, "PROFINET XML (*.xml)");
    // The filter pattern is the proposed file name itself, not a wildcard.
    EXPECT_EQ(d.filter_pattern, "G.xml");
    EXPECT_EQ(d.file_name, "G.xml");
    EXPECT_EQ(d.folder, fs::path("/home/eng/Demo"));
    // export_folder keeps only the parent of the typed path and drops the typed file name.
    EXPECT_EQ(export_folder("/home/eng/out/typed-name.xml"), fs::path("/home/eng/out"));
}

TEST(GsdmlFileName, DateTextParsing) {
    Date d;
    // 29 February parses in a leap year; the same day one year earlier is refused.
    EXPECT_TRUE(parse_date_text("20240229", d));
    EXPECT_EQ(date_text(d), "20240229");
    // Also refused: seven digits, nine digits, separators, month 13 and day 00.
    for (const char* bad : {"20230229", "2024022", "202402290", "2024-02-", "20241301", "20240100"})
        EXPECT_FALSE(parse_date_text(bad, d)) << bad;
}

TEST(GsdmlExport, ReadsProjectFilesAndWritesTheFile) {
    TempDir project, out;
    // Diagnostic on, extended diagnostic off.
    write_text(project / "pargen.xml", pargen("1", "0"));
    write_text(project / "Net_Profi.xml",
               net_profi({{"12", "4", "2"}, {" 0x03 ", "0", "1"}, {"7", "1", "0"}}));
    // A file already at the target name is replaced.
    write_text(out / "GSDML.xml", "old");

    auto r = export_gsdml(project.path(), out.path(), "GSDML.xml");
    ASSERT_TRUE(r.ok()) << failure(r);
    EXPECT_FALSE(r->network_empty);
    EXPECT_EQ(r->path, out / "GSDML.xml");
    // The message joins the name and the folder with LF followed by CR, in that order.
    EXPECT_EQ(r->message, "The file \"GSDML.xml\" is created in folder\n\r" + out.path().string());

    std::string bytes = read_text(out / "GSDML.xml");
    ExportInput expected;
    expected.diagnostic = true;
    // The written bytes must equal render_document for the three slaves in address order, although
    // Net_Profi.xml lists them as 12, 3, 7.
    expected.slaves = {{3, 0, 1}, {7, 1, 0}, {12, 4, 2}};
    EXPECT_TRUE(cartavo::test::bytes_equal(render_document(expected), bytes));
}

TEST(GsdmlExport, FlagsAreExactlyOne) {
    struct Case {
        const char* diagnostic;
        const char* extended;
        bool d, e;
    };
    for (const Case& c : {Case{"1", "1", true, true}, Case{"0", "1", false, true},
                          Case{" 1", "true", false, false}, Case{"", "01", false, false}}) {
        TempDir project;
        write_text(project / "pargen.xml", pargen(c.diagnostic, c.extended));
        ExportInput in;
        // read_export_input succeeds when pargen.xml is the only project file present.
        ASSERT_TRUE(read_export_input(project.path(), in).ok());
        EXPECT_EQ(in.diagnostic, c.d) << c.diagnostic;
        EXPECT_EQ(in.extended_diagnostic, c.e) << c.extended;
    }
}

TEST(GsdmlExport, MissingFilesGiveAnEmptyNetworkWithANote) {
    TempDir project, out;
    // The project folder is empty. The export still succeeds and writes the document for an empty
    // ExportInput.
    auto r = export_gsdml(project.path(), out.path(), "a.xml");
    ASSERT_TRUE(r.ok()) << failure(r);
    EXPECT_TRUE(r->network_empty);
    EXPECT_NE(r->message.find("no slave"), std::string::npos) << r->message;
    EXPECT_TRUE(
        cartavo::test::bytes_equal(render_document(ExportInput{}), read_text(out / "a.xml")));

    // Diagnostic on, no Net_Profi.xml: the diagnostic module has input length 0.
    write_text(project / "pargen.xml", pargen("1", "0"));
    r = export_gsdml(project.path(), out.path(), "b.xml");
    ASSERT_TRUE(r.ok()) << failure(r);
    EXPECT_TRUE(r->network_empty);
    // With zero slaves the diagnostic input length is 0, as in the zero-slave case of
    // DiagnosticModuleIdentAndLength.
    EXPECT_NE(read_text(out / "b.xml").find("TextId=\"IDT_Input_1\" Length=\"0\""),
              std::string::npos);
}

TEST(GsdmlExport, BadSlaveEntryNamesTheDeviceAndWritesNothing) {
    struct Case {
        std::string net_profi;
        const char* expected;
    };
    // Device 2 has no Num_Out. The message counts devices from 1 and quotes the device's ID and
    // GSD name.
    const std::string no_num_out =
        "<NETWORK_PROFIBUS><Device><ID>4</ID><Num_Inp>1</Num_Inp><Num_Out>1</Num_Out></Device>"
        "<Device><ID>9</ID><Name_GSD>abc.gsd</Name_GSD><Num_Inp>1</Num_Inp></Device>"
        "</NETWORK_PROFIBUS>";
    for (const Case& c :
         {Case{no_num_out,
               "Device 2 (<Device>, ID 9, GSD \"abc.gsd\"): element Num_Out is missing"},
          Case{net_profi({{"5", "4a", "0"}}), "Device 1 (<Device>, ID 5, GSD \"x.gsd\"): element "
                                              "Num_Inp holds \"4a\", which is not a number"},
          Case{net_profi({{"", "1", "0"}}), "element ID holds \"\", which is not a number"},
          Case{net_profi({{"5", "300", "0"}}), "element Num_Inp holds 300, outside 0..255"},
          Case{net_profi({{"-1", "3", "0"}}), "element ID holds -1, outside 0..255"},
          Case{"<NETWORK_PROFIBUS><Device><ID>1</ID>", "not well-formed XML"}}) {
        TempDir project, out;
        write_text(project / "Net_Profi.xml", c.net_profi);
        write_text(out / "a.xml", "previous export");
        const std::string error = failure(export_gsdml(project.path(), out.path(), "a.xml"));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Every failure message names Net_Profi.xml.
        EXPECT_NE(error.find("Net_Profi.xml"), std::string::npos) << error;
        // The earlier content of a.xml must survive every one of these failures.
        EXPECT_EQ(read_text(out / "a.xml"), "previous export");
    }
}

// A project file that cannot be read is shown in the compiler's form, a file that cannot be
// written in the short form.
TEST(GsdmlExport, FailureTextDependsOnWhatFailed) {
    TempDir project, out;
    write_text(project / "Net_Profi.xml", "<NETWORK_PROFIBUS>");
    const auto unreadable = export_gsdml(project.path(), out.path(), "a.xml");
    ASSERT_FALSE(unreadable.ok());
    // The read failure is shown exactly as format_finding shows it.
    EXPECT_EQ(export_failure_text(unreadable.error()), format_finding(unreadable.error()));

    write_text(project / "Net_Profi.xml", net_profi({{"3", "1", "1"}}));
    write_text(out / "file", "not a folder");
    // A regular file stands where the output folder should be. The write fails with kWriteFailed,
    // is shown through finding_text, and leaves that file unchanged.
    const auto unwritable = export_gsdml(project.path(), out / "file", "a.xml");
    ASSERT_FALSE(unwritable.ok());
    EXPECT_EQ(unwritable.error().code, kWriteFailed);
    EXPECT_EQ(export_failure_text(unwritable.error()), finding_text(unwritable.error()));
    EXPECT_EQ(read_text(out / "file"), "not a folder");
}

TEST(GsdmlExport, SlaveTableStopsAt257Entries) {
    std::vector<std::vector<std::string>> devices;
    // 260 devices with IDs 0..255, then 0..3 again, all with one input and one output byte.
    for (int i = 0; i < 260; ++i)
        devices.push_back({std::to_string(i % 256), "1", "1"});
    // Device index 258 lies past the first kMaxSlaves entries. The read still succeeds, so the
    // reader never parses its "not read" input count.
    devices[258][1] = "not read";
    TempDir project;
    write_text(project / "Net_Profi.xml", net_profi(devices));
    ExportInput in;
    // failure gives empty text on success, so a failed read shows its message in the assertion.
    ASSERT_EQ(failure(read_slave_table(project / "Net_Profi.xml", in)), "");
    EXPECT_EQ(in.slaves.size(), kMaxSlaves);
}

} // namespace
} // namespace cartavo::gsdml
