// The loader and the serialiser of the project files: places in characters, encodings, what XML
// 1.0 cannot hold, the size cap, and text that reads back as written.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/base/xml_file.h"
#include "tests/support/test_support.h"

namespace cartavo {
namespace {

// Returns the formatted finding of a failed parse, or an empty string when the text parses.
std::string error_of(std::string_view xml) {
    auto file = parse_xml_file(xml, "F.xml");
    return file ? std::string() : format_finding(file.error());
}

TEST(XmlFile, PlacesCountCharactersFromOne) {
    // "é" is two bytes and one character; the byte-order mark is no character.
    const std::string xml = "\xEF\xBB\xBF<R>\n  <A>\xC3\xA9</A><B>x</B>\n\t<C/>\n</R>";
    auto file = parse_xml_file(xml, "F.xml");
    ASSERT_TRUE(file) << format_finding(file.error());
    const pugi::xml_node r = file->root();
    EXPECT_STREQ(r.name(), "R");
    const XmlPlace root = file->place(r);
    EXPECT_EQ(root.line, 1);
    EXPECT_EQ(root.column, 1);
    const XmlValue a = file->value(r.child("A"));
    EXPECT_EQ(a.text, "\xC3\xA9");
    EXPECT_EQ(a.place.line, 2);
    EXPECT_EQ(a.place.column, 3);
    EXPECT_EQ(file->place(r.child("B")).column, 11);
    EXPECT_EQ(file->place(r.child("C")).line, 3);
    EXPECT_EQ(file->place(r.child("C")).column, 2);
    // Asked out of order, the place is still right.
    EXPECT_EQ(file->place(r.child("A")).column, 3);
}

TEST(XmlFile, PlacesInPlainAsciiCountBytes) {
    // Tabs and carriage returns are characters of their lines; places asked for in any order.
    const std::string xml =
        "<R>\r\n\t<A>1</A> <B>2</B>\r\n\r\n  <C/>" + std::string(300, ' ') + "<D/></R>";
    auto file = parse_xml_file(xml, "F.xml");
    ASSERT_TRUE(file) << format_finding(file.error());
    const pugi::xml_node r = file->root();
    const struct {
        const char* element;
        int line;
        int column;
    } cases[] = {{"B", 2, 11}, {"A", 2, 2}, {"D", 4, 307}, {"C", 4, 3}, {"R", 1, 1}, {"D", 4, 307}};
    for (const auto& c : cases) {
        const XmlPlace at =
            c.element == std::string_view("R") ? file->place(r) : file->place(r.child(c.element));
        EXPECT_EQ(at.line, c.line) << c.element;
        EXPECT_EQ(at.column, c.column) << c.element;
    }
}

TEST(XmlFile, OtherEncodingsAreReadWithTheirPlaces) {
    // A Latin-1 document: "è" is one byte there, one character here.
    auto latin1 = parse_xml_file("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                 "<R><A>\xE8</A>\n<B>&#1;</B></R>",
                                 "F.xml");
    ASSERT_FALSE(latin1);
    EXPECT_EQ(format_finding(latin1.error()),
              "F.xml:3:4: error: element \"B\" holds the character U+0001, which XML 1.0 does not "
              "allow [xml-character]");
    auto ok = parse_xml_file("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><A>\xE8</A></R>",
                             "F.xml");
    ASSERT_TRUE(ok);
    // The value comes back converted to UTF-8.
    EXPECT_EQ(ok->value(ok->root().child("A")).text, "\xC3\xA8");

    // UTF-16 with its byte-order mark.
    const std::u16string text = u"<R>\n<A>\u20AC</A><B>&#2;</B></R>";
    // Builds UTF-16LE by hand: the FF FE mark, then each code unit with its low byte first.
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : text) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    auto wide = parse_xml_file(utf16, "W.xml");
    ASSERT_FALSE(wide);
    EXPECT_EQ(wide.error().line, 2);
    EXPECT_EQ(wide.error().column, 12);
}

TEST(XmlFile, WhatIsNotWellFormedIsRefusedWithItsPlace) {
    struct Case {
        std::string xml;
        std::string expected;
    };
    const Case cases[] = {
        {"", "F.xml:0: error: not well-formed XML: no root element [xml-syntax]"},
        {"<!-- only a comment -->", "F.xml:0: error: not well-formed XML: no root element"},
        {"<R/>\n<S/>", "F.xml:2:1: error: not well-formed XML: more than one top-level element"},
        {"<R/>\ntext", "F.xml:2:1: error: not well-formed XML: text outside the root element"},
        {"<R>\n<A></B>\n</R>", "F.xml:2:"},
        {"<R>\xC3\xA9\xE8</R>", "F.xml:1:5: error: not well-formed XML: byte 0xE8 is not UTF-8"},
        {"<R>&#xD800;</R>", "F.xml:1:4: error: element \"R\" holds a character reference that is "
                            "not a Unicode character"},
        {"<R a=\"&#x7;\"/>", "F.xml:1:1: error: attribute \"a\" of element \"R\" holds the "
                             "character U+0007"},
        {"<R>\n<!--\x01-->\n</R>",
         "F.xml:2:5: error: not well-formed XML: the character U+0001 is not allowed in XML 1.0"},
        // Far into a longer document, beyond plain text.
        {"<Root>\n<Value>abc</Value>\n<!-- x\x1Fy -->\n</Root>",
         "F.xml:3:7: error: not well-formed XML: the character U+001F is not allowed in XML 1.0"},
        {"<Root><Value>abcdefgh</Value><V>x\xFF</V></Root>",
         "F.xml:1:34: error: not well-formed XML: byte 0xFF is not UTF-8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.xml).rfind(c.expected, 0), 0u) << c.xml << "\n" << error_of(c.xml);
    // Tab, line feed, carriage return, DEL, C1 controls and the rest of Unicode are characters.
    EXPECT_EQ(error_of("<R>\t\n\r&#9;&#10;&#13;\x7F\xC2\x85&#xFFFD;&#x10FFFF;</R>"), "");
}

TEST(XmlFile, CharactersXmlCannotHold) {
    struct Case {
        std::string text;
        std::size_t at;
        char32_t cp;
    };
    // find_non_xml_character returns the byte offset of the first character XML 1.0 refuses and
    // writes its code point, or returns npos. A surrogate or an invalid byte yields 0xFFFFFFFF.
    // DEL, C1 controls and U+FFFD pass, while U+FFFE and U+FFFF do not.
    const Case cases[] = {
        {"abc", std::string::npos, 0},
        {"a\tb\nc\rd", std::string::npos, 0},
        {"\x7F\xC2\x80\xEF\xBF\xBD", std::string::npos, 0},
        {"ab\x08", 2, 0x08},
        {std::string("a\0b", 3), 1, 0},
        {"\xC3\xA9\x1F", 2, 0x1F},
        {"x\xEF\xBF\xBE", 1, 0xFFFE},
        {"x\xEF\xBF\xBF", 1, 0xFFFF},
        {"x\xED\xA0\x80", 1, 0xFFFFFFFF}, // a surrogate: no character
        {"x\xE8y", 1, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        char32_t cp = 0;
        EXPECT_EQ(find_non_xml_character(c.text, &cp), c.at) << c.text;
        if (c.at != std::string::npos) {
            EXPECT_EQ(cp, c.cp) << c.text;
        }
        EXPECT_EQ(xml_can_hold(c.text), c.at == std::string::npos);
    }
}

TEST(XmlFile, WrittenTextReadsBackAsItselfInEveryXmlReader) {
    const std::string values[] = {"plain",
                                  " blanks ",
                                  "a\rb",
                                  "\r",
                                  "a\r\nb",
                                  "tab\there",
                                  "line\nfeed",
                                  "<&>\"'",
                                  "\xC3\xA9\xE2\x82\xAC",
                                  ""};
    // Each value is written by project_file_text and read back both by parse_xml_file and by plain
    // pugixml with whitespace kept, and must equal the original. A CR is written as a character
    // reference so that no reader turns it into a line feed.
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        pugi::xml_document doc;
        doc.append_child("R").append_child("V").text().set(v.c_str());
        auto text = project_file_text(doc, "F.xml");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->find('\r'), std::string::npos) << "a carriage return is written as &#13;";
        auto back = parse_xml_file(*text, "F.xml");
        ASSERT_TRUE(back) << format_finding(back.error());
        EXPECT_EQ(back->value(back->root().child("V")).text, v);
        pugi::xml_document other;
        ASSERT_TRUE(other.load_string(text->c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
        EXPECT_EQ(std::string(other.child("R").child_value("V")), v);
    }
    // Values XML cannot hold make the write fail with code xml-character. The message names the
    // element and gives its path, R/List[1]/V, with two List siblings present.
    for (const char* bad : {"a\x01", "\x1B[0m", "\xEF\xBF\xBE"}) {
        pugi::xml_document doc;
        doc.append_child("R").append_child("List").append_child("V").text().set(bad);
        doc.child("R").append_child("List").append_child("V").text().set(bad);
        auto text = project_file_text(doc, "F.xml");
        ASSERT_FALSE(text) << bad;
        EXPECT_EQ(text.error().file, "F.xml");
        EXPECT_EQ(text.error().code, "xml-character");
        EXPECT_EQ(
            text.error().message.rfind("element \"V\" (R/List[1]/V) holds the character U+", 0), 0u)
            << text.error().message;
    }
}

TEST(XmlFile, SizeCapBeforeParsingAndMissingFile) {
    // One byte over kMaxProjectFileBytes is refused before parsing, with a message stating the 16
    // MiB cap.
    const std::string big(kMaxProjectFileBytes + 1, ' ');
    auto r = parse_xml_file(big, "F.xml");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, "file-too-large");
    EXPECT_NE(r.error().message.find("16 MiB"), std::string::npos);

    test::TempDir dir;
    // load_xml_file treats a missing file as success holding nothing. An unreadable path, such as
    // a folder, is an error naming that path, and a loaded file is named by its UTF-8 path.
    auto none = load_xml_file(dir / "none.xml");
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    test::write_text(dir / "a.xml", "<R>1</R>");
    auto a = load_xml_file(dir / "a.xml");
    ASSERT_TRUE(a && *a);
    EXPECT_EQ((*a)->name(), path_utf8(dir / "a.xml"));
    fs::create_directory(dir / "folder.xml");
    auto folder = load_xml_file(dir / "folder.xml");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().file, path_utf8(dir / "folder.xml"));
    EXPECT_EQ(folder.error().code, "file-unreadable");
}

TEST(XmlFile, OwnTextLeavesOutChildElements) {
    // own_text joins the element's direct text and CDATA, skipping child elements and comments,
    // while value also includes the child's text.
    auto file = parse_xml_file("<R>5<A>6</A><![CDATA[7]]><!--8--></R>", "F.xml");
    ASSERT_TRUE(file);
    EXPECT_EQ(own_text(file->root()), "57");
    EXPECT_EQ(file->value(file->root()).text, "567");
}

} // namespace
} // namespace cartavo
