// Exported documents checked against the published GSDML schema set with xmllint. The document
// this configurator writes is older than that schema set; the schema reports exactly four kinds
// of difference that come from the version gap, and any other error fails the test.
#include "core/gsdml/gsdml_export.h"

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace cartavo::gsdml {
namespace {

using cartavo::test::TempDir;

fs::path schema_file() {
    fs::path p =
        fs::path(CARTAVO_SHARED_DIR) / "gsdml-xsd" / "2.35" / "GSDML-DeviceProfile-v2.35.xsd";
    std::error_code ec;
    return fs::is_regular_file(p, ec) ? p : fs::path();
}

bool xmllint_present() {
    std::string out;
    return cartavo::test::run_command("xmllint --version", &out, &out) == 0;
}

// The four kinds of difference the version gap explains; everything else is a real error.
bool accepted_difference(const std::string& line) {
    static const std::vector<std::regex> accepted{
        std::regex(
            R"(Element '\{[^}]+\}VirtualSubmoduleItem': The attribute 'MayIssueProcessAlarm' is required but missing\.)"),
        std::regex(
            R"(Element '\{[^}]+\}IOData', attribute 'IO[PC]S_Length': The attribute 'IO[PC]S_Length' is not allowed\.)"),
        std::regex(
            R"(Element '\{[^}]+\}InterfaceSubmoduleItem', attribute 'SupportedMibs': The attribute 'SupportedMibs' is not allowed\.)"),
        std::regex(
            R"(Element '\{[^}]+\}PortSubmoduleItem': Missing child element\(s\)\. Expected is one of \( .*MAUTypeList \)\.)"),
    };
    for (const auto& re : accepted)
        if (std::regex_search(line, re))
            return true;
    return false;
}

void check_against_schema(const ExportInput& input, const std::string& label) {
    SCOPED_TRACE(label);
    TempDir dir;
    fs::path file = dir / "export.xml";
    cartavo::test::write_text(file, render_document(input));
    std::string out, err;
    int status = cartavo::test::run_command(
        "xmllint --nonet --noout --schema '" + schema_file().string() + "' '" + file.string() + "'",
        &out, &err);
    std::istringstream lines(err);
    std::string line;
    int differences = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line == file.string() + " fails to validate" ||
            line == file.string() + " validates")
            continue;
        if (accepted_difference(line))
            ++differences;
        else
            ADD_FAILURE() << "schema error outside the four known differences:\n" << line;
    }
    // Status 3 is "fails to validate"; anything else but 0 means xmllint itself failed.
    EXPECT_TRUE(status == 0 || status == 3) << "xmllint status " << status << "\n" << err;
    EXPECT_GT(differences, 0) << "the four known differences were expected:\n" << err;
}

TEST(GsdmlSchema, ExportsDifferFromTheSchemaOnlyByTheVersionGap) {
    if (schema_file().empty())
        GTEST_SKIP() << "GSDML schema set 2.35 not found below " << CARTAVO_SHARED_DIR;
    if (!xmllint_present())
        GTEST_SKIP() << "xmllint not installed (Debian package libxml2-utils)";

    ExportInput one;
    one.slaves = {{5, 8, 4}};
    check_against_schema(one, "one slave");

    ExportInput three;
    three.diagnostic = true;
    three.slaves = {{12, 4, 2}, {3, 0, 2}, {7, 6, 0}};
    sort_slaves(three.slaves);
    check_against_schema(three, "three slaves at 12, 3, 7 with the diagnostic module");

    ExportInput full;
    full.diagnostic = true;
    full.extended_diagnostic = true;
    for (int a = 126; a >= 1; --a)
        full.slaves.push_back(Slave{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a % 7),
                                    static_cast<std::uint8_t>(a % 5 + 1)});
    sort_slaves(full.slaves);
    check_against_schema(full, "126 slaves with extended diagnostic");
}

} // namespace
} // namespace cartavo::gsdml
