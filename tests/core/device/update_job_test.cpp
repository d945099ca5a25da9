/*
 * Checks how an update job for the device is built as XML and written, and the rules for typing an
 * IPv4 address. build_update_job fills a pugixml document from an UpdateJob, which holds an
 * address, a master folder, a project folder and four options. render_update_job gives the
 * document as text, and Compile_XML_Parameter_MK60_MK64 writes it as Ethernet_Update.xml in a
 * given folder. operations_of reads each Operation element back as a Row of sixteen texts, so a
 * whole expected table compares in one step. Valid_IP, octet_valid, octets_valid and
 * split_pasted_address are checked on their own.
 */
#include "core/device/update_job.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "tests/support/test_support.h"

namespace cartavo::device {
namespace {

using cartavo::test::read_text;
using cartavo::test::TempDir;

// The sixteen children of one operation, in their order.
using Row = std::vector<std::string>;

// operations_of compares each child's name against this list by position, so the order here is the
// required order.
const char* const kChildren[16] = {"Ope_Protection_Enabled",
                                   "Ope_GoToBoot_Before",
                                   "Ope_GoToApp_Before",
                                   "Ope_IP_Address",
                                   "Ope_Port",
                                   "Ope_Port_Sec",
                                   "Ope_Erase_Memory",
                                   "Ope_FileName",
                                   "Ope_Start_Address",
                                   "Ope_Memory_Type",
                                   "Ope_Bank_Type",
                                   "Ope_Read_Back",
                                   "Ope_Write_CSS",
                                   "Ope_Address_CSS",
                                   "Ope_Command_CSS",
                                   "Ope_GoToApp_After"};

// Only nine of the sixteen fields differ between operations in these tests. The other seven are
// written out once here.
Row row(const char* protection, const std::string& file, const char* start, const char* bank,
        const char* read_back, const char* write_css, const char* address_css,
        const char* command_css, const char* go_to_app) {
    return {protection, "0", "0",  "",        "2008",    "2007",      "0",         file,
            start,      "0", bank, read_back, write_css, address_css, command_css, go_to_app};
}

std::vector<Row> operations_of(const pugi::xml_document& doc) {
    std::vector<Row> rows;
    // Each child of Operations must be named Operation.
    for (auto op : doc.child("Ethernet_Update").child("Operations").children()) {
        EXPECT_STREQ(op.name(), "Operation");
        Row r;
        int i = 0;
        for (auto child : op.children()) {
            // A seventeenth child is reported as a failure, and its name is not compared, so
            // kChildren is never read past its end.
            EXPECT_LT(i, 16);
            if (i < 16) {
                EXPECT_STREQ(child.name(), kChildren[i]);
            }
            r.push_back(child.text().get());
            ++i;
        }
        // Fewer than sixteen children also fail here.
        EXPECT_EQ(i, 16);
        rows.push_back(r);
    }
    return rows;
}

TEST(UpdateJob, OperationsForEveryCombinationOfTheCheckBoxes) {
    const std::string master = "/opt/cartavo/MASTER";
    const std::string project = "/opt/cartavo/PROJECTS/Line 3";
    // The four low bits fill UpdateOptions in order, so all sixteen combinations are tried. The
    // first and third fields bring the firmware and project operations, and the second and fourth
    // bring their read-back.
    for (int bits = 0; bits < 16; ++bits) {
        UpdateOptions o{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        UpdateJob job{"192.168.2.205", master, project, o};
        pugi::xml_document doc;
        build_update_job(job, doc);

        // Each operation's read-back follows its own box: read_firmware for the two firmware rows
        // and read_project for the three project rows.
        const char* rf = o.read_firmware ? "1" : "0";
        const char* rp = o.read_project ? "1" : "0";
        // Both firmware rows end in "0" when project rows follow and in "1" when they do not. For
        // example, bits = 5 gives five rows, all with read-back "0" and both firmware rows ending
        // in "0".
        const char* after_firmware = o.project ? "0" : "1";
        std::vector<Row> expected;
        // Firmware rows always come before project rows, and with neither box set the list stays
        // empty.
        if (o.firmware) {
            expected.push_back(row("0x9E", master + "/SimK4410.sim", "0x8000", "1", rf, "1",
                                   "0x78100", "0x0B", after_firmware));
            expected.push_back(row("0x2F6", master + "/SimK4410_K64.sim", "0x8000", "1", rf, "1",
                                   "0x07A00", "0x02", after_firmware));
        }
        if (o.project) {
            expected.push_back(row("0x9E", project + "/bin/bank.bin", "0x68000", "2", rp, "0",
                                   "0x50100", "0x0B", "1"));
            expected.push_back(row("0x2F6", project + "/bin/bank1_MK64.bin", "0x07000", "2", rp,
                                   "0", "0x50100", "0x0B", "0"));
            expected.push_back(row("0x2F6", project + "/bin/bank2_MK64.bin", "0x80000", "2", rp,
                                   "0", "0x50100", "0x0B", "1"));
        }
        // Names the combination in any failure, since all sixteen run in one test.
        SCOPED_TRACE("firmware " + std::to_string(o.firmware) + " read " +
                     std::to_string(o.read_firmware) + " project " + std::to_string(o.project) +
                     " read " + std::to_string(o.read_project));
        EXPECT_EQ(operations_of(doc), expected);
    }
}

TEST(UpdateJob, FixedPartAndFileLayout) {
    TempDir exe;
    // Default options give all five operations, as the size check at the end shows.
    UpdateJob job{"10.0.0.7", exe / "MASTER", exe / "PROJECTS" / "P", UpdateOptions{}};
    // An existing job file is written over.
    cartavo::test::write_text(exe / "Ethernet_Update.xml", "old job");
    // A failure with empty short text means the write succeeded.
    ASSERT_EQ(cartavo::test::failure_short(Compile_XML_Parameter_MK60_MK64(job, exe.path())), "");
    std::string text = read_text(exe / "Ethernet_Update.xml");

    // No declaration, no comment: the root is the first thing in the file.
    EXPECT_EQ(text.rfind("<Ethernet_Update>\n\t<Version>1000</Version>\n", 0), 0u) << text;
    EXPECT_EQ(text.find("<!--"), std::string::npos);

    pugi::xml_document doc;
    // parse_comments keeps comment nodes in the tree, so any comment inside the root would show up
    // among the child names below.
    ASSERT_TRUE(doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_comments));
    std::vector<std::string> names, values;
    for (auto child : doc.child("Ethernet_Update").children()) {
        names.push_back(child.name());
        values.push_back(child.text().get());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Version", "Title", "IP_Address_Dev", "Application_Port",
                                        "Boot_Port", "Boot_Port_Sec", "Address_Protection",
                                        "Address_Protection_Sec", "Protections", "Operations"}));
    // Only the first eight children carry text of their own. Protections and Operations hold
    // elements.
    EXPECT_EQ(std::vector<std::string>(values.begin(), values.begin() + 8),
              (std::vector<std::string>{"1000", "Norvane - SWK4410 Ethernet Update", "10.0.0.7",
                                        "10000", "2008", "2007", "0x78000", "0x07800"}));
    auto protections = doc.child("Ethernet_Update").child("Protections");
    auto first = protections.first_child();
    auto second = first.next_sibling();
    EXPECT_STREQ(first.name(), "Protection");
    EXPECT_STREQ(first.child("Protection_Code_Main").text().get(), "0x9E");
    EXPECT_STREQ(second.name(), "Protection");
    EXPECT_STREQ(second.child("Protection_Code_MK64").text().get(), "0x2F6");
    // There are exactly two Protection elements.
    EXPECT_FALSE(second.next_sibling());
    EXPECT_EQ(operations_of(doc).size(), 5u);
}

TEST(UpdateJob, NoBoxCheckedGivesAnEmptyOperationsElement) {
    // Only the two read-back options are set. With neither firmware nor project there is no
    // operation, and the empty element is written in its short form.
    UpdateJob job{"1.2.3.4", "/m", "/p", UpdateOptions{false, true, false, true}};
    std::string text = render_update_job(job);
    EXPECT_NE(text.find("\t<Operations />\n"), std::string::npos) << text;
}

TEST(UpdateJob, RelativeFoldersBecomeAbsolutePaths) {
    // Relative folders with ".." must come out as absolute, normalised paths. Field 7 of a row is
    // Ope_FileName.
    UpdateJob job{"1.2.3.4", "MASTER", "PROJECTS/../PROJECTS/P", UpdateOptions{}};
    pugi::xml_document doc;
    build_update_job(job, doc);
    for (const Row& r : operations_of(doc)) {
        EXPECT_TRUE(fs::path(r[7]).is_absolute()) << r[7];
        EXPECT_EQ(r[7].find(".."), std::string::npos) << r[7];
    }
}

// Valid_IP trims blanks around the address and around each dot, and keeps each field as typed.
// "0x0A" passes here, although octet_valid refuses it below.
TEST(ValidIp, Cases) {
    struct Case {
        const char* text;
        bool valid;
        std::array<std::string, 4> parts;
    };
    for (const Case& c : {
             Case{"192.168.2.205", true, {"192", "168", "2", "205"}},
             Case{"10 . 0 . 0 . 7", true, {"10", "0", "0", "7"}},
             Case{"  0.0.0.0\t", true, {"0", "0", "0", "0"}},
             Case{"255.255.255.255", true, {"255", "255", "255", "255"}},
             Case{"0x0A.0.0.1", true, {"0x0A", "0", "0", "1"}},
             Case{"192.168.2", false, {}},
             Case{"192.168.300.1", false, {}},
             Case{"", false, {}},
             Case{"abc", false, {}},
             Case{"1.2.3.4.5", false, {}},
             Case{"1.2..4", false, {}},
             Case{"1.2.3.-1", false, {}},
             Case{"1.2.3.4x", false, {}},
         }) {
        IpParts r = Valid_IP(c.text);
        EXPECT_EQ(r.valid, c.valid) << c.text;
        // Fields are compared only for valid text.
        if (c.valid) {
            EXPECT_EQ(r.parts, c.parts) << c.text;
        }
    }
    EXPECT_EQ(join_ip({"10", "0", "0", "7"}), "10.0.0.7");
    // A dot at 1 or 3 moves on, a dot at 4 does not, and neither does a digit.
    EXPECT_TRUE(dot_moves_to_next_octet(1, '.'));
    EXPECT_TRUE(dot_moves_to_next_octet(3, '.'));
    EXPECT_FALSE(dot_moves_to_next_octet(4, '.'));
    EXPECT_FALSE(dot_moves_to_next_octet(2, '7'));
}

TEST(OctetRules, AnOctetIsOneToThreeDecimalDigitsUpTo255) {
    // Leading zeros are allowed, as in "007". A sign, a blank, a hex prefix or a fourth digit is
    // not.
    for (const char* ok : {"0", "9", "10", "127", "255", "007"})
        EXPECT_TRUE(octet_valid(ok)) << ok;
    for (const char* bad : {"", "256", "1680", "-1", "+1", " 1", "1 ", "0x1", "$1F", "1.", "a"})
        EXPECT_FALSE(octet_valid(bad)) << bad;
    EXPECT_TRUE(octets_valid({"127", "0", "0", "1"}));
    // The address the typing aid used to make of 127.0.0.1 typed over 192.168.0.5.
    EXPECT_FALSE(octets_valid({"127", "1680", "00", "51"}));
    // One empty field makes the whole set invalid.
    EXPECT_FALSE(octets_valid({"127", "0", "", "1"}));
}

TEST(OctetRules, APastedWholeAddressIsSplitAnythingElseIsNot) {
    using Parts = std::array<std::string, 4>;
    // Blanks around the address and around each dot are dropped before splitting.
    EXPECT_EQ(split_pasted_address("10.0.0.7"), (Parts{"10", "0", "0", "7"}));
    EXPECT_EQ(split_pasted_address("  192.168.2.205\n"), (Parts{"192", "168", "2", "205"}));
    EXPECT_EQ(split_pasted_address("10 . 0 . 0 . 7"), (Parts{"10", "0", "0", "7"}));
    // Split although 300 is out of range: the check on OK names the octet.
    EXPECT_EQ(split_pasted_address("1.2.3.300"), (Parts{"1", "2", "3", "300"}));
    // Text that is not four dot-separated runs of up to three digits is not split at all. This
    // includes a four-digit field or a sign.
    for (const char* not_whole : {"", "12", "1.2.3", "1.2.3.4.5", "1..3.4", "1.2.3.4x", "a.b.c.d",
                                  "1.2.3.1000", "-1.2.3.4"})
        EXPECT_FALSE(split_pasted_address(not_whole).has_value()) << not_whole;
}

} // namespace
} // namespace cartavo::device
