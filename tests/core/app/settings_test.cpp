/*
 * Tests how settings are read from and written to a folder. The XML file is read first; the INI
 * file is read only when the XML file is absent; with neither file, the defaults come back. The
 * read tests write a file into a fresh temporary folder, call read_settings, and compare the
 * result field by field with an Expected record whose members hold the defaults. Malformed input
 * is expected to leave every field at its default, with the reason in the error. NUL bytes and
 * long INI lines are expected as warnings that carry their line number.
 */
#include <gtest/gtest.h>

#include "core/app/settings.h"
#include "tests/support/test_support.h"

namespace cartavo::app {
namespace {

using test::TempDir;

// The member values are what read_settings is expected to return for keys that are missing. Cases
// that list fewer values in braces take the rest from here.
struct Expected {
    std::string project = "";
    std::string ip = "192.168.2.205";
    std::string language = "English";
    bool internet = false;
    bool update = false;
};

// The what text is printed with any failing check, so a mismatch shows which case it came from.
void expect_settings(const Settings& s, const Expected& e, const std::string& what) {
    EXPECT_EQ(s.Project_Name, e.project) << what;
    EXPECT_EQ(s.Device_IP, e.ip) << what;
    EXPECT_EQ(s.Language, e.language) << what;
    EXPECT_EQ(s.Internet_Enabled, e.internet) << what;
    EXPECT_EQ(s.Update_Check_Enabled, e.update) << what;
}

// Fills a complete document in the layout settings_xml writes, pasting each argument in unescaped,
// so a case can put raw flag text such as " 1" into an element.
std::string full(const std::string& project, const std::string& ip, const std::string& lang,
                 const std::string& inet, const std::string& upd) {
    return "<Conf_Settings><lastproj><projectname>" + project +
           "</projectname></lastproj><Settings><IP_ADDRESS>" + ip + "</IP_ADDRESS><LANGUAGE>" +
           lang + "</LANGUAGE><INTERNET><ENABLE_INTERNET>" + inet +
           "</ENABLE_INTERNET><ENABLE_UPDATE>" + upd +
           "</ENABLE_UPDATE></INTERNET></Settings></Conf_Settings>";
}

TEST(Settings, XmlCases) {
    struct Case {
        const char* what;
        std::string xml;
        Expected expected;
    };
    // Only the exact text "1" turns a flag on. Missing elements fall back to the defaults, but an
    // empty element such as <IP_ADDRESS></IP_ADDRESS> or <LANGUAGE/> gives an empty string.
    const Case cases[] = {
        {"every value",
         full("\\Demo", "10.0.0.7", "Deutsch", "1", "1"),
         {"\\Demo", "10.0.0.7", "Deutsch", true, true}},
        {"update flag other than \"1\"",
         full("", "1.2.3.4", "English", "1", "yes"),
         {"", "1.2.3.4", "English", true, false}},
        {"flag \"01\" or \" 1\" is false",
         full("", "1.2.3.4", "English", "01", " 1"),
         {"", "1.2.3.4", "English", false, false}},
        {"Settings without IP_ADDRESS",
         "<Conf_Settings><Settings><LANGUAGE>Italiano</LANGUAGE><INTERNET><ENABLE_INTERNET>1"
         "</ENABLE_INTERNET></INTERNET></Settings></Conf_Settings>",
         {"", "192.168.2.205", "Italiano", true, false}},
        {"empty IP_ADDRESS is empty, not the default",
         "<Conf_Settings><Settings><IP_ADDRESS></IP_ADDRESS><LANGUAGE/></Settings>"
         "</Conf_Settings>",
         {"", "", "", false, false}},
        {"projectname without lastproj is empty",
         "<Conf_Settings><projectname>X</projectname></Conf_Settings>",
         {}},
        {"root of any name, after a declaration and a comment",
         "<?xml version=\"1.0\"?>\n<!-- saved by hand -->\n<Other>\n  <lastproj>\n"
         "    <projectname>Plant 4</projectname>\n  </lastproj>\n</Other>\n",
         {"Plant 4"}},
        {"a comment inside an element is no part of its text",
         "<Conf_Settings><Settings><IP_ADDRESS>10.<!--x-->1.1.1</IP_ADDRESS></Settings>"
         "</Conf_Settings>",
         {"", "10.1.1.1"}},
    };
    // Each case gets its own temporary folder, so no file from an earlier case can change the
    // result.
    for (const auto& c : cases) {
        TempDir dir;
        test::write_text(settings_file(dir.path()), c.xml);
        SettingsRead r = read_settings(dir.path());
        EXPECT_EQ(r.source, SettingsSource::Xml) << c.what;
        EXPECT_EQ(test::failure_short(r.error), "") << c.what;
        expect_settings(r.settings, c.expected, c.what);
    }
}

TEST(Settings, MalformedXmlGivesDefaultsAndTheReason) {
    // The three inputs are an empty file, a comment with no element, and mismatched tags. None of
    // them has a usable root, so each must fail with a reason.
    for (const char* no_root : {"", "<!-- nothing -->", "<a></b>"}) {
        TempDir dir;
        test::write_text(settings_file(dir.path()), no_root);
        SettingsRead r = read_settings(dir.path());
        expect_settings(r.settings, {}, no_root);
        EXPECT_NE(test::failure_short(r.error), "") << no_root;
    }
    TempDir dir;
    test::write_text(settings_file(dir.path()),
                     "<Conf_Settings>\n<Settings><IP_ADDRESS>10.0.0.1</IP_ADDRESS>\n<LANGUAGE>");
    SettingsRead r = read_settings(dir.path());
    expect_settings(r.settings, {}, "malformed");
    EXPECT_NE(test::failure_short(r.error).find("Cartavo_DAVUZe2Vud.xml"), std::string::npos)
        << test::failure_short(r.error);
    EXPECT_NE(test::failure_short(r.error).find("line 3"), std::string::npos)
        << test::failure_short(r.error);
}

TEST(Settings, DeeplyNestedValueDoesNotStopTheStart) {
    // A hand-edited file with a value nested far deeper than any stack allows.
    std::string deep;
    // With 200000 nested levels, the inner text must still come back as the IP. The reader
    // therefore has to gather text from nested elements into the outer element's value, and
    // survive that depth.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    deep += "10.0.0.7";
    for (int i = 0; i < 200000; ++i)
        deep += "</a>";
    TempDir dir;
    test::write_text(settings_file(dir.path()), "<Conf_Settings><Settings><IP_ADDRESS>" + deep +
                                                    "</IP_ADDRESS></Settings></Conf_Settings>");
    SettingsRead r = read_settings(dir.path());
    EXPECT_EQ(r.settings.Device_IP, "10.0.0.7");
}

TEST(Settings, IniIsReadOnlyWithoutTheXmlFile) {
    TempDir dir;
    test::write_text(settings_ini_file(dir.path()),
                     "[LastProj]\r\nProjectName=\\Alt\r\n[Settings]\r\nIP_ADDRESS=10.1.2.3\r\n"
                     "LANGUAGE=Deutsch\r\n");
    SettingsRead r = read_settings(dir.path());
    EXPECT_EQ(r.source, SettingsSource::Ini);
    // The language stays English although the INI says Deutsch, so only the project name and the
    // IP are taken from the INI.
    expect_settings(r.settings, {"\\Alt", "10.1.2.3", "English"}, "ini");

    // Once the XML file sits beside the INI, the XML values win and the INI is ignored.
    test::write_text(settings_file(dir.path()), full("\\New", "10.9.9.9", "English", "0", "0"));
    r = read_settings(dir.path());
    EXPECT_EQ(r.source, SettingsSource::Xml);
    expect_settings(r.settings, {"\\New", "10.9.9.9"}, "both files");
}

TEST(Settings, IniWithoutTheKeysAndNoFileAtAll) {
    TempDir dir;
    // With no file at all, the source is None and no field changes from its default.
    SettingsRead none = read_settings(dir.path());
    EXPECT_EQ(none.source, SettingsSource::None);
    expect_settings(none.settings, {}, "no file");

    test::write_text(settings_ini_file(dir.path()), "[other]\nkey=value\n");
    expect_settings(read_settings(dir.path()).settings, {}, "ini without keys");

    // Quoted values lose their quotes; the first of two equal keys counts.
    test::write_text(settings_ini_file(dir.path()),
                     "[lastproj]\nprojectname=\"Plant 4\"\n[Settings]\nIP_ADDRESS=10.0.0.1\n"
                     "IP_ADDRESS=10.0.0.2\n");
    // The sections and keys here are in lower case, unlike the previous test, and are still found.
    // This shows that INI names are matched without regard to case.
    expect_settings(read_settings(dir.path()).settings, {"Plant 4", "10.0.0.1"}, "quoted");
}

TEST(Settings, IniNulBytesAndLongLinesAreWarningsWithTheirLine) {
    TempDir dir;
    // A NUL byte in line 2 no longer ends the text: the keys after it are read.
    test::write_text(settings_ini_file(dir.path()),
                     std::string("[lastproj]\r\nprojectname=\\Pla\0nt\r\n[Settings]\r\n"
                                 "IP_ADDRESS=10.0.0.3\r\n",
                                 66));
    // The 66 passed to the constructor above is the whole length of the literal. Without it, the
    // string would stop at the NUL. The NUL itself is dropped from the value, which leaves \Plant.
    SettingsRead r = read_settings(dir.path());
    expect_settings(r.settings, {"\\Plant", "10.0.0.3"}, "after a NUL");
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].severity, Severity::warning);
    EXPECT_NE(finding_text(r.warnings[0]).find("Cartavo_DAVUZe2Vud.ini: line 2: holds a NUL byte"),
              std::string::npos)
        << finding_text(r.warnings[0]);
    EXPECT_EQ(test::failure_short(r.error), "");

    // A line longer than the reader takes is cut, counted as one line: the faulty line 4 is
    // reported as line 4, and the key after it is read.
    test::write_text(settings_ini_file(dir.path()),
                     "[lastproj]\nprojectname=" + std::string(300, 'x') +
                         "\n[Settings]\nno equals sign\nIP_ADDRESS=10.0.0.4\n");
    r = read_settings(dir.path());
    EXPECT_EQ(r.settings.Device_IP, "10.0.0.4");
    EXPECT_NE(test::failure_short(r.error).find("line 4 is not an INI line"), std::string::npos)
        << test::failure_short(r.error);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(finding_text(r.warnings[0]).find("line 2: is longer than"), std::string::npos)
        << finding_text(r.warnings[0]);
}

TEST(Settings, WrittenInTheFixedOrderWithoutDeclaration) {
    Settings s;
    s.Project_Name = "\\Line <3> & Co";
    s.Device_IP = "192.168.2.10";
    s.Language = "Deutsch";
    s.Internet_Enabled = true;
    s.Update_Check_Enabled = false;
    const std::string xml = settings_xml(s);
    // rfind with a start of 0 matches only at offset 0, so this checks that the text begins with
    // the root element.
    EXPECT_EQ(xml.rfind("<Conf_Settings>", 0), 0u) << xml; // first node, no declaration
    EXPECT_EQ(xml.find("<!--"), std::string::npos);
    // Each tag is searched for from the previous match, so a tag that appears out of order is not
    // found and fails the assertion. The flags must be written as 1 and 0.
    std::size_t pos = 0;
    for (const char* tag : {"<Conf_Settings>", "<lastproj>", "<projectname>", "</lastproj>",
                            "<Settings>", "<IP_ADDRESS>", "<LANGUAGE>", "<INTERNET>",
                            "<ENABLE_INTERNET>1<", "<ENABLE_UPDATE>0<", "</Conf_Settings>"}) {
        std::size_t at = xml.find(tag, pos);
        ASSERT_NE(at, std::string::npos) << tag << " in order in\n" << xml;
        pos = at;
    }
}

TEST(Settings, RoundTripAndReplacement) {
    TempDir dir;
    test::write_text(settings_file(dir.path()), "old contents that are not XML <");
    // The braces fill Project_Name, Device_IP, Language and the two flags in that order. The first
    // write must replace the non-XML text already in the file.
    for (const Settings& s : {Settings{"\\Demo", "10.0.0.1", "Deutsch", true, true},
                              Settings{"Plain name \xC3\xA4", "", "English", false, true},
                              Settings{"", "192.168.2.205", "English", true, false}}) {
        ASSERT_EQ(test::failure_short(write_settings(dir.path(), s)), "");
        SettingsRead r = read_settings(dir.path());
        EXPECT_EQ(test::failure_short(r.error), "");
        expect_settings(
            r.settings,
            {s.Project_Name, s.Device_IP, s.Language, s.Internet_Enabled, s.Update_Check_Enabled},
            "round trip of " + s.Project_Name);
    }
    // Exactly one entry in the folder means the write left nothing beside the settings file.
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1); // no temporary file left beside it
}

TEST(Settings, SaveSettingWritesTheValuesIntoTheProgramFolder) {
    TempDir dir;
    AppValues v;
    // Save_Setting writes into the folder that set_workspace records in the values.
    set_workspace(v, dir.path());
    v.Project_Name = "\\Demo";
    v.Device_IP = "10.0.0.2";
    ASSERT_EQ(test::failure_short(Save_Setting(v)), "");
    Settings s = read_settings(dir.path()).settings;
    EXPECT_EQ(s.Project_Name, "\\Demo");
    EXPECT_EQ(s.Device_IP, "10.0.0.2");

    // Pointing Exe_Dir at a folder that does not exist must make the save fail, with the XML file
    // name in its reason.
    v.Exe_Dir = dir / "missing";
    EXPECT_NE(test::failure_short(Save_Setting(v)).find("Cartavo_DAVUZe2Vud.xml"),
              std::string::npos);
}

} // namespace
} // namespace cartavo::app
