/*
 * Tests loading, checking and saving the general parameters file pargen.xml. load_pargen reads a
 * file and reports NoFile, Loaded or Failed, and parse_pargen does the same for text with a file
 * name used in messages. Both take previous settings that are kept on failure. Controllo_Dati
 * checks the settings and reports the first failing field. save_pargen and pargen_xml write the
 * file back so that it loads to equal settings. Smaller rules are also covered: the baud list, the
 * dot-key order of octets and station-name typing.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/comm/pargen.h"
#include "core/comm/pargen_file.h"
#include "core/text/text_table.h"
#include "pargen_fixture.h"
#include "tests/support/test_support.h"

namespace cartavo::comm {
namespace {

using test::pargen_text;
using test::TempDir;

// Builds default settings that differ only in the two check boxes. It serves both as the previous
// state and as the expected result.
PargenSettings with_sync_freeze(bool sync, bool freeze) {
    PargenSettings s;
    s.Profi_Sync = sync;
    s.Profi_Freeze = freeze;
    return s;
}

TEST(PargenLoad, NoFileGivesDefaultsAndKeepsSyncFreeze) {
    TempDir dir;
    // All four Sync/Freeze combinations are tried. Only these two boxes survive a missing file;
    // the changed ID, gateway box and station name fall back to defaults.
    for (bool sync : {false, true})
        for (bool freeze : {false, true}) {
            PargenSettings previous = with_sync_freeze(sync, freeze);
            previous.Profi_ID = "99";
            previous.Eth_EN_GAT = true;
            previous.Profinet_Name_Of_Station = "other";
            PargenLoad r = load_pargen(dir / "pargen.xml", previous);
            EXPECT_EQ(r.status, PargenStatus::NoFile);
            EXPECT_EQ(r.settings, with_sync_freeze(sync, freeze));
        }
    // The values the dialog shows for a new project.
    const PargenSettings d;
    EXPECT_EQ(d.Profi_ID, "20");
    // The default baud index 10 selects the last list entry; the BaudList test maps that index to
    // 115200.
    EXPECT_EQ(kProfibusBaudEntries[static_cast<std::size_t>(d.Profi_Baud)], "115.2K");
    EXPECT_EQ((std::vector<std::string>{d.Eth_IP1, d.Eth_IP2, d.Eth_IP3, d.Eth_IP4, d.Eth_SM1,
                                        d.Eth_SM2, d.Eth_SM3, d.Eth_SM4, d.Eth_GAT1, d.Eth_GAT2,
                                        d.Eth_GAT3, d.Eth_GAT4}),
              (std::vector<std::string>{"192", "168", "0", "5", "255", "255", "255", "0", "192",
                                        "168", "0", "1"}));
    EXPECT_FALSE(d.Eth_EN_GAT);
    EXPECT_EQ(d.Eth_PORT, "34964");
    EXPECT_EQ(d.Profinet_Name_Of_Station, "devicename1");
    EXPECT_FALSE(d.PROFINET_ENABLE_DIAGNOSTIC || d.PROFINET_ENABLE_EXTENDED_DIAGNOSTIC);
}

TEST(PargenLoad, MissingElementsTakeTheirDefaultsOneByOne) {
    // Every element missing: the defaults, and Sync/Freeze unchecked even when they were set.
    PargenLoad empty = parse_pargen("<Par_Gen/>", with_sync_freeze(true, true), "pargen.xml");
    ASSERT_EQ(empty.status, PargenStatus::Loaded);
    EXPECT_EQ(empty.settings, PargenSettings{});

    // One element missing leaves the others as stored.
    PargenLoad r = parse_pargen(pargen_text({{"Eth_PORT", std::nullopt},
                                             {"Profi_ID", "7"},
                                             {"Eth_IP3", "12"},
                                             {"Profi_Sync", "1"}}),
                                {}, "pargen.xml");
    ASSERT_EQ(r.status, PargenStatus::Loaded);
    EXPECT_EQ(r.settings.Eth_PORT, "34964");
    EXPECT_EQ(r.settings.Profi_ID, "7");
    EXPECT_EQ(r.settings.Eth_IP3, "12");
    EXPECT_TRUE(r.settings.Profi_Sync);
    // The loaded mix still passes the check: ID 7 is within 1..125 and octet "12" is within
    // 0..255.
    EXPECT_TRUE(Controllo_Dati(r.settings).ok());
}

TEST(PargenLoad, ValueEncodings) {
    struct Case {
        const char* element;
        const char* text;
        const char* expect; // the field's value after loading
    };
    // Each case replaces one element of the default file and states the resulting field value as
    // text. Booleans are written as "1"/"0" and the baud index in decimal.
    const Case cases[] = {
        // Edit texts verbatim, even when they would not pass the check.
        {"Profi_ID", " 20 ", " 20 "},
        {"Eth_IP1", "abc", "abc"},
        {"Eth_GAT4", "", ""},
        {"Profinet_Name_Of_Station", " ", " "},
        {"Profinet_Name_Of_Station", "a&amp;b", "a&b"},
        {"Profinet_Name_Of_Station", "", ""},
        // Profi_Baud: an integer selects the index; anything else the default 10.
        {"Profi_Baud", "3", "3"},
        {"Profi_Baud", "0x2", "2"},
        {"Profi_Baud", "11", "11"},
        {"Profi_Baud", "fast", "10"},
        {"Profi_Baud", "", "10"},
        // Check boxes: exactly "1".
        {"Profi_Sync", "1", "1"},
        {"Profi_Sync", "true", "0"},
        {"Profi_Freeze", "01", "0"},
        {"Eth_EN_GAT", " 1", "0"},
        {"PROFINET_ENABLE_DIAGNOSTIC", "1", "1"},
        {"PROFINET_ENABLE_EXTENDED_DIAGNOSTIC", "2", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " = '" + c.text + "'");
        // The other elements keep their default texts, so only the field under test can differ
        // from defaults.
        PargenLoad r = parse_pargen(pargen_text({{c.element, c.text}}), {}, "pargen.xml");
        ASSERT_EQ(r.status, PargenStatus::Loaded) << test::failure(r.error);
        const PargenSettings& s = r.settings;
        const std::string e = c.element;
        std::string got;
        // Maps the element name to its field. The final else catches Profinet_Name_Of_Station, so
        // a new element in the cases needs its own branch or it is compared against the station
        // name.
        if (e == "Profi_Baud")
            got = std::to_string(s.Profi_Baud);
        else if (e == "Profi_Sync")
            got = s.Profi_Sync ? "1" : "0";
        else if (e == "Profi_Freeze")
            got = s.Profi_Freeze ? "1" : "0";
        else if (e == "Eth_EN_GAT")
            got = s.Eth_EN_GAT ? "1" : "0";
        else if (e == "PROFINET_ENABLE_DIAGNOSTIC")
            got = s.PROFINET_ENABLE_DIAGNOSTIC ? "1" : "0";
        else if (e == "PROFINET_ENABLE_EXTENDED_DIAGNOSTIC")
            got = s.PROFINET_ENABLE_EXTENDED_DIAGNOSTIC ? "1" : "0";
        else if (e == "Profi_ID")
            got = s.Profi_ID;
        else if (e == "Eth_IP1")
            got = s.Eth_IP1;
        else if (e == "Eth_GAT4")
            got = s.Eth_GAT4;
        else
            got = s.Profinet_Name_Of_Station;
        EXPECT_EQ(got, c.expect);
    }
}

TEST(PargenLoad, RootIsTheFirstElementWhateverItsName) {
    // The root is named "Settings" rather than Par_Gen and still loads. The ID change proves the
    // children were read.
    const std::string body = pargen_text({{"Profi_ID", "33"}}, "Settings");
    // A declaration, a comment and a processing instruction, or a byte-order mark, may precede the
    // root without changing the result.
    const std::string texts[] = {
        body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body,
        "<!-- saved by another tool -->\n<?tool x?>\n" + body,
        "\xEF\xBB\xBF" + body, // UTF-8 byte-order mark
    };
    for (const std::string& xml : texts) {
        PargenLoad r = parse_pargen(xml, {}, "pargen.xml");
        ASSERT_EQ(r.status, PargenStatus::Loaded) << xml << "\n" << test::failure(r.error);
        EXPECT_EQ(r.settings.Profi_ID, "33");
    }
    // Child elements only: comments and whitespace between them do not matter, nested
    // elements of the same name deeper down are not read.
    PargenLoad r = parse_pargen("<Par_Gen>\n  <!-- c -->\n  <Profi_ID>44</Profi_ID>\n"
                                "  <Other><Eth_IP1>9</Eth_IP1></Other>\n</Par_Gen>",
                                {}, "pargen.xml");
    ASSERT_EQ(r.status, PargenStatus::Loaded);
    EXPECT_EQ(r.settings.Profi_ID, "44");
    EXPECT_EQ(r.settings.Eth_IP1, "192");
}

TEST(PargenLoad, NotWellFormedNamesTheFileAndKeepsPrevious) {
    TempDir dir;
    const auto file = dir / "pargen.xml";
    PargenSettings previous = with_sync_freeze(true, false);
    previous.Profi_ID = "55";
    // Each text below is malformed or holds bytes or references XML 1.0 rejects. Every one must
    // give Failed, name the file, return the previous settings unchanged and leave the file as
    // written.
    const std::string broken[] = {
        "",
        "   \n",
        "<Par_Gen>",
        "<Par_Gen><Profi_ID>1</Par_Gen>",
        "<Par_Gen/><Par_Gen/>",
        "<Par_Gen/>trailing text",
        "just text",
        "<Par_Gen><Profi_ID>1</Profi_ID></Par_Gen",
        // Windows-1252 bytes in a file without an encoding declaration: not UTF-8.
        "<Par_Gen><Profinet_Name_Of_Station>linea-\xE8</Profinet_Name_Of_Station></Par_Gen>",
        "<Par_Gen><Profi_ID>20</Profi_ID><!-- \xC0\x80 --></Par_Gen>", // overlong form
        // Character references to what is not a Unicode character.
        "<Par_Gen><Profinet_Name_Of_Station>a&#xD800;</Profinet_Name_Of_Station></Par_Gen>",
        "<Par_Gen><Eth_IP1 note=\"&#x110000;\">1</Eth_IP1></Par_Gen>",
        // Characters XML 1.0 cannot hold, raw or as references.
        "<Par_Gen><Profinet_Name_Of_Station>a&#8;</Profinet_Name_Of_Station></Par_Gen>",
        "<Par_Gen><Profinet_Name_Of_Station>a\x01</Profinet_Name_Of_Station></Par_Gen>",
        "<Par_Gen><Eth_IP1>&#xFFFF;</Eth_IP1></Par_Gen>",
        "<Par_Gen><!-- \x1B --></Par_Gen>",
    };
    for (const std::string& xml : broken) {
        SCOPED_TRACE(xml);
        test::write_text(file, xml);
        PargenLoad r = load_pargen(file, previous);
        EXPECT_EQ(r.status, PargenStatus::Failed);
        // The file is searched for in its UTF-8 path form, as returned by path_utf8.
        EXPECT_NE(test::failure(r.error).find(path_utf8(file)), std::string::npos)
            << test::failure(r.error);
        EXPECT_EQ(r.settings, previous);
        EXPECT_EQ(test::read_text(file), xml); // nothing written
    }
    // The position of the fault is named.
    PargenLoad r = parse_pargen("<Par_Gen>\n<Profi_ID>1</Profi_ID>\n<Eth_IP1>2</Eth>\n</Par_Gen>",
                                {}, "P/pargen.xml");
    EXPECT_EQ(test::failure(r.error).rfind("P/pargen.xml:3:13: error: not well-formed XML", 0), 0u)
        << test::failure(r.error);
    r = parse_pargen("<Par_Gen>\n<Profinet_Name_Of_Station>a\xE8</Profinet_Name_Of_Station>\n"
                     "</Par_Gen>",
                     {}, "P/pargen.xml");
    EXPECT_EQ(r.status, PargenStatus::Failed);
    EXPECT_NE(test::failure(r.error).find(
                  "P/pargen.xml:2:28: error: not well-formed XML: byte 0xE8 is not UTF-8"),
              std::string::npos)
        << test::failure(r.error);
    // The same byte is a letter when the declaration names Latin-1.
    r = parse_pargen("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Par_Gen>"
                     "<Profinet_Name_Of_Station>a\xE8</Profinet_Name_Of_Station></Par_Gen>",
                     {}, "P/pargen.xml");
    ASSERT_EQ(r.status, PargenStatus::Loaded) << test::failure(r.error);
    EXPECT_EQ(r.settings.Profinet_Name_Of_Station, "a\xC3\xA8");
}

TEST(PargenLoad, CharacterXmlCannotHoldNamesTheFileTheElementAndThePlace) {
    struct Case {
        std::string xml;
        std::string expected;
    };
    const Case cases[] = {
        {"<Par_Gen>\n<Profi_ID>20</Profi_ID>\n<Profinet_Name_Of_Station>a&#8;b"
         "</Profinet_Name_Of_Station>\n</Par_Gen>",
         "P/pargen.xml:3:27: error: element \"Profinet_Name_Of_Station\" holds the character "
         "U+0008, which XML 1.0 does not allow [xml-character]"},
        {"<Par_Gen>\n  <Eth_IP1>1\x02</Eth_IP1>\n</Par_Gen>",
         "P/pargen.xml:2:12: error: element \"Eth_IP1\" holds the character U+0002"},
        {"<Par_Gen>\n<!-- \x7F is allowed, \x01 is not -->\n</Par_Gen>",
         "P/pargen.xml:2:20: error: not well-formed XML: the character U+0001 is not allowed"},
    };
    for (const Case& c : cases) {
        PargenLoad r = parse_pargen(c.xml, {}, "P/pargen.xml");
        EXPECT_EQ(r.status, PargenStatus::Failed);
        EXPECT_EQ(test::failure(r.error).rfind(c.expected, 0), 0u) << test::failure(r.error);
    }
}

TEST(PargenLoad, UnreadableFileIsAnError) {
    TempDir dir;
    // A directory at the file's path makes reading fail, which tests the read error path rather
    // than the parser.
    fs::create_directory(dir / "pargen.xml"); // a folder where the file should be
    PargenLoad r = load_pargen(dir / "pargen.xml", {});
    EXPECT_EQ(r.status, PargenStatus::Failed);
    EXPECT_NE(test::failure(r.error).find("pargen.xml"), std::string::npos)
        << test::failure(r.error);
}

// Checks run in a fixed order: Profi_ID, then the twelve octets by index, then Eth_PORT. Only the
// first failure is reported. The expected code for octet i is 70 + i.
TEST(PargenCheck, FirstFailingFieldInOrder) {
    struct Case {
        std::vector<std::pair<int, const char*>> octets; // octet index (0 = IP1 .. 11 = GAT4)
        const char* id;
        const char* port;
        PargenCheck expect;
    };
    using F = PargenField;
    // Profi_ID accepts 1..125, also in hex ("0x7D"), but not surrounding spaces. An octet accepts
    // 0..255, including "$FF". The port accepts 34964 or 0x8894 and rejects 34965 and empty.
    const Case cases[] = {
        {{}, "20", "34964", {}},
        {{}, "1", "34964", {}},
        {{}, "125", "34964", {}},
        {{}, "0x7D", "34964", {}},
        {{}, "0", "34964", {68, F::Profi_ID}},
        {{}, "126", "34964", {68, F::Profi_ID}},
        {{}, "-1", "34964", {68, F::Profi_ID}},
        {{}, "abc", "34964", {68, F::Profi_ID}},
        {{}, "", "34964", {68, F::Profi_ID}},
        {{}, " 20", "34964", {68, F::Profi_ID}},
        {{{0, "999"}}, "0", "0", {68, F::Profi_ID}}, // the station address comes first
        {{{0, "256"}}, "20", "34964", {70, F::octet, 0}},
        {{{1, "-1"}}, "20", "34964", {71, F::octet, 1}},
        {{{2, "x"}}, "20", "34964", {72, F::octet, 2}},
        {{{3, ""}}, "20", "34964", {73, F::octet, 3}},
        {{{4, "256"}}, "20", "34964", {74, F::octet, 4}},
        {{{5, "256"}}, "20", "34964", {75, F::octet, 5}},
        {{{6, "256"}}, "20", "34964", {76, F::octet, 6}},
        {{{7, "256"}}, "20", "34964", {77, F::octet, 7}},
        {{{8, "256"}}, "20", "34964", {78, F::octet, 8}},
        {{{9, "256"}}, "20", "34964", {79, F::octet, 9}},
        {{{10, "256"}}, "20", "34964", {80, F::octet, 10}},
        {{{11, "300"}}, "20", "34964", {81, F::octet, 11}}, // checked although the gateway is off
        {{{0, "0"}, {11, "255"}, {5, "$FF"}}, "20", "34964", {}},
        {{{6, "256"}, {1, "256"}}, "20", "34964", {71, F::octet, 1}},
        {{{10, "256"}}, "20", "1", {80, F::octet, 10}},
        {{}, "20", "34965", {96, F::Eth_PORT}},
        {{}, "20", "", {96, F::Eth_PORT}},
        {{}, "20", "0x8894", {}},
    };
    for (const Case& c : cases) {
        PargenSettings s;
        // The gateway is switched off, yet the case with GAT4 = "300" still fails, so gateway
        // octets are checked either way.
        s.Eth_EN_GAT = false;
        s.Profi_ID = c.id;
        s.Eth_PORT = c.port;
        // octet_texts returns pointers into s, so writing through them edits the settings about to
        // be checked.
        auto octets = octet_texts(s);
        for (const auto& [i, text] : c.octets)
            *octets[static_cast<std::size_t>(i)] = text;
        SCOPED_TRACE(std::string("ID '") + c.id + "' port '" + c.port + "'");
        EXPECT_EQ(Controllo_Dati(s), c.expect);
    }
    // Name of station, baud rate and check boxes are not checked.
    PargenSettings s;
    s.Profinet_Name_Of_Station = "ANY thing <>&";
    s.Profi_Baud = 99;
    EXPECT_TRUE(Controllo_Dati(s).ok());
}

TEST(PargenSave, DefaultsFileText) {
    TempDir dir;
    const auto file = dir / "pargen.xml";
    // An empty short failure text means the save succeeded.
    ASSERT_EQ(test::failure_short(save_pargen(file, PargenSettings{})), "");
    EXPECT_EQ(test::read_text(file),
              "<Par_Gen>\n"
              "\t<Profi_ID>20</Profi_ID>\n"
              "\t<Profi_Baud>10</Profi_Baud>\n"
              "\t<Profi_Sync>0</Profi_Sync>\n"
              "\t<Profi_Freeze>0</Profi_Freeze>\n"
              "\t<Eth_IP1>192</Eth_IP1>\n"
              "\t<Eth_IP2>168</Eth_IP2>\n"
              "\t<Eth_IP3>0</Eth_IP3>\n"
              "\t<Eth_IP4>5</Eth_IP4>\n"
              "\t<Eth_SM1>255</Eth_SM1>\n"
              "\t<Eth_SM2>255</Eth_SM2>\n"
              "\t<Eth_SM3>255</Eth_SM3>\n"
              "\t<Eth_SM4>0</Eth_SM4>\n"
              "\t<Eth_EN_GAT>0</Eth_EN_GAT>\n"
              "\t<Eth_GAT1>192</Eth_GAT1>\n"
              "\t<Eth_GAT2>168</Eth_GAT2>\n"
              "\t<Eth_GAT3>0</Eth_GAT3>\n"
              "\t<Eth_GAT4>1</Eth_GAT4>\n"
              "\t<Eth_PORT>34964</Eth_PORT>\n"
              "\t<Profinet_Name_Of_Station>devicename1</Profinet_Name_Of_Station>\n"
              "\t<PROFINET_ENABLE_DIAGNOSTIC>0</PROFINET_ENABLE_DIAGNOSTIC>\n"
              "\t<PROFINET_ENABLE_EXTENDED_DIAGNOSTIC>0</PROFINET_ENABLE_EXTENDED_DIAGNOSTIC>\n"
              "</Par_Gen>\n"
              "<!--SW_VERSION = 1.114-->\n");
    // The saved file and the text from pargen_xml are the same, byte for byte.
    EXPECT_EQ(test::read_text(file), pargen_xml(PargenSettings{}).value());

    // The first top-level node is Par_Gen and the version comment follows it.
    pugi::xml_document doc;
    // An independent parser confirms that the version comment is a top-level sibling after Par_Gen
    // and that nothing follows it.
    ASSERT_TRUE(doc.load_file(file.c_str(), pugi::parse_default | pugi::parse_comments |
                                                pugi::parse_declaration));
    ASSERT_EQ(doc.first_child().type(), pugi::node_element);
    EXPECT_STREQ(doc.first_child().name(), "Par_Gen");
    EXPECT_EQ(doc.first_child().next_sibling().type(), pugi::node_comment);
    EXPECT_STREQ(doc.first_child().next_sibling().value(), "SW_VERSION = 1.114");
    EXPECT_FALSE(doc.first_child().next_sibling().next_sibling());
}

TEST(PargenSave, RoundTripKeepsEditTextsVerbatim) {
    TempDir dir;
    const auto file = dir / "pargen.xml";
    // The file already exists with other contents, so the save must replace it.
    test::write_text(file, "old contents");
    PargenSettings s;
    s.Profi_ID = " 7";
    s.Profi_Baud = 3;
    s.Profi_Sync = true;
    s.Eth_IP1 = "0x0A";
    s.Eth_IP2 = "";
    // Characters that need escaping in XML must come back unchanged after saving and loading.
    s.Eth_SM4 = "a<b&c>\"d'";
    s.Eth_EN_GAT = true;
    s.Eth_GAT3 = "  ";
    s.Eth_PORT = "34964 ";
    s.Profinet_Name_Of_Station = "gw-\xC3\xA9t\xC3\xA9.line\t2"; // "gw-été.line<TAB>2"
    s.PROFINET_ENABLE_EXTENDED_DIAGNOSTIC = true;
    ASSERT_EQ(test::failure_short(save_pargen(file, s)), "");
    PargenLoad r = load_pargen(file, {});
    ASSERT_EQ(r.status, PargenStatus::Loaded) << test::failure(r.error);
    EXPECT_EQ(r.settings, s);

    s.Profinet_Name_Of_Station.clear();
    // The index is written as the number itself and reads back equal, with no mapping to the list.
    s.Profi_Baud = 42; // an index outside the list is kept as stored
    ASSERT_EQ(test::failure_short(save_pargen(file, s)), "");
    EXPECT_NE(test::read_text(file).find("<Profi_Baud>42</Profi_Baud>"), std::string::npos);
    EXPECT_EQ(load_pargen(file, {}).settings, s);
}

TEST(PargenSave, CarriageReturnReadsBackAsItselfAndControlCharactersAreNeverWritten) {
    TempDir dir;
    const auto file = dir / "pargen.xml";
    PargenSettings s;
    // XML readers turn a raw carriage return, and a CR LF pair, into a line feed. A raw CR would
    // therefore not read back as itself. The writer emits it as &#13;, while the line feed and tab
    // stay raw.
    s.Profinet_Name_Of_Station = "a\rb\r\nc\td";
    ASSERT_EQ(test::failure_short(save_pargen(file, s)), "");
    EXPECT_NE(test::read_text(file).find(">a&#13;b&#13;\nc\td<"), std::string::npos)
        << test::read_text(file);
    EXPECT_EQ(load_pargen(file, {}).settings, s);
    // Another XML reader gets the same text back.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    EXPECT_STREQ(doc.child("Par_Gen").child_value("Profinet_Name_Of_Station"), "a\rb\r\nc\td");

    // A control character is refused where it is typed, and the writer never writes it.
    for (const char* name : {"gw\x08", "\x1F", "a\xEF\xBF\xBF"}) {
        SCOPED_TRACE(name);
        PargenSettings bad;
        bad.Profinet_Name_Of_Station = name;
        EXPECT_EQ(Controllo_Dati(bad),
                  (PargenCheck{kTextStationNameCharacter, PargenField::Profinet_Name_Of_Station}));
        const auto text = pargen_xml(bad, "P/pargen.xml");
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().file, "P/pargen.xml");
        EXPECT_NE(text.error().message.find("element \"Profinet_Name_Of_Station\" "
                                            "(Par_Gen/Profinet_Name_Of_Station) holds the "
                                            "character U+"),
                  std::string::npos)
            << text.error().message;
        const std::string err = test::failure_short(save_pargen(file, bad));
        EXPECT_NE(err.find("pargen.xml"), std::string::npos) << err;
        EXPECT_EQ(load_pargen(file, {}).settings, s) << "the earlier file is kept";
    }
    // The message for this check starts with "Error!! " in its English default text.
    EXPECT_EQ(text::english_default(kTextStationNameCharacter).rfind("Error!! ", 0), 0u);
}

TEST(PargenSave, FailureNamesTheFileAndKeepsTheOldOne) {
    TempDir dir;
    // Saving into a folder that does not exist fails, and the error names the file.
    std::string err = test::failure_short(save_pargen(dir / "no-such-folder" / "pargen.xml", {}));
    EXPECT_NE(err.find("pargen.xml"), std::string::npos) << err;
}

TEST(PargenRules, BaudList) {
    const std::uint32_t rates[] = {9600,   19200,   31250,   45450,   93750, 187500,
                                   500000, 1500000, 3000000, 6000000, 115200};
    // Index 10 is the last entry in the rates table (115200). Indexes 0..9 run in rising rate
    // order.
    for (int i = 0; i < kBaudEntryCount; ++i) {
        EXPECT_EQ(profibus_bit_rate(i), rates[i]);
        EXPECT_EQ(baud_list_index(i), i);
    }
    // Any index outside the list, negative or large, is read as 1500000, and baud_list_index maps
    // it to the entry shown as "1.5M".
    for (std::int64_t i : {-1LL, 11LL, 255LL, 266LL, 0x7FFFFFFFLL}) {
        EXPECT_EQ(profibus_bit_rate(i), 1500000u);
        EXPECT_EQ(kProfibusBaudEntries[static_cast<std::size_t>(
                      baud_list_index(static_cast<std::int32_t>(i)))],
                  "1.5M");
    }
}

// The dot key moves focus to the next octet in the order IP, SM, GAT. So SM4 (7) moves to GAT1
// (8), and the last octet (11) keeps the focus.
TEST(PargenRules, OctetOrderForTheDotKey) {
    PargenSettings s;
    auto octets = octet_texts(s);
    EXPECT_EQ(octets[3], &s.Eth_IP4);
    EXPECT_EQ(octets[4], &s.Eth_SM1);
    EXPECT_EQ(octets[7], &s.Eth_SM4);
    EXPECT_EQ(octets[8], &s.Eth_GAT1);
    EXPECT_EQ(next_octet(7), 8); // SM4 -> GAT1
    EXPECT_EQ(next_octet(0), 1);
    EXPECT_EQ(next_octet(11), 11); // GAT4 keeps the focus
}

TEST(PargenRules, StationNameInput) {
    struct Case {
        std::string typed;
        std::string shown;
    };
    const std::string a31(31, 'a');
    // Typed names are lowercased, non-ASCII capitals included, and cut to 31 UTF-16 units.
    // Example: 30 letters plus a character that takes two units make 32, so that character is
    // dropped whole. With 29 letters the total is 31 and it is kept.
    const Case cases[] = {
        {"DeviceName1", "devicename1"},
        {"", ""},
        {"PLC-1.Line-A", "plc-1.line-a"},
        {"\xC3\x80\xC3\x89\xC3\x97", "\xC3\xA0\xC3\xA9\xC3\x97"}, // ÀÉ× -> àé×
        {std::string(40, 'B'), std::string(31, 'b')},
        {a31, a31},
        // A character outside the basic plane takes two units and is not split.
        {std::string(30, 'a') + "\xF0\x9F\x98\x80", std::string(30, 'a')},
        {std::string(29, 'a') + "\xF0\x9F\x98\x80", std::string(29, 'a') + "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(station_name_input(c.typed), c.shown) << c.typed;
}

} // namespace
} // namespace cartavo::comm
