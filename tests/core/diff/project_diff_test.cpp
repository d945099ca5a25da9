// Two configurations compared by meaning: pairs of projects made from the demo project by editing
// a copy with the project files' own writers, each with the differences it must give.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/comm/pargen_file.h"
#include "core/diff/project_diff.h"
#include "core/network/net_profi_file.h"
#include "core/network/network_model.h"
#include "tests/support/test_support.h"

namespace cartavo::diff {
namespace {

// One default text table serves for every change text and group title in these tests.
const text::TextTable english;

using network::Network;

// The placeholder bin/.gitkeep is removed from each copy. fs::remove returns false without
// throwing if the file is absent.
fs::path copy_demo(const fs::path& target) {
    const fs::path demo = fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace/PROJECTS/Demo";
    fs::copy(demo, target, fs::copy_options::recursive);
    fs::remove(target / "bin" / ".gitkeep");
    return target;
}

// Loads B's network, lets the caller edit it, and writes it back with the project's own writer. A
// failed ASSERT here returns from this helper only, not from the calling test.
void edit_network(const fs::path& project, const std::function<void(Network&)>& edit) {
    Network n;
    ASSERT_EQ(test::failure(network::Carica_XML(project, n)), "");
    edit(n);
    ASSERT_EQ(test::failure_short(network::Salva_XML(n, project)), "");
}

// The load must report Loaded before the settings are edited. That way an edit never starts from
// defaults that stand in for a file that could not be read.
void edit_pargen(const fs::path& project, const std::function<void(comm::PargenSettings&)>& edit) {
    const auto loaded = comm::load_pargen(project / "pargen.xml", {});
    ASSERT_EQ(loaded.status, comm::PargenStatus::Loaded) << test::failure(loaded.error);
    auto s = loaded.settings;
    edit(s);
    ASSERT_EQ(test::failure_short(comm::save_pargen(project / "pargen.xml", s)), "");
}

// Finds a slave by its ID, which the tests use as the bus address. A missing address throws, and
// gtest reports the throw as a failure of the running test.
network::Device& slave(Network& n, int address) {
    for (auto& d : n.Devices)
        if (d.ID == address)
            return d;
    throw std::runtime_error("no slave at address " + std::to_string(address));
}

// "kind  text" of every change outside the bank files.
std::vector<std::string> shown(const ProjectDiff& d) {
    // Bank-file entries are skipped because each case checks them through d.banks.state instead.
    std::vector<std::string> out;
    for (const auto& c : d.changes)
        if (c.where.part != Part::bank_files)
            out.push_back(std::string(kind_name(c.kind)) + "  " + change_text(c, english));
    return out;
}

struct Case {
    const char* name;
    // The edit receives B's folder and changes files there.
    std::function<void(const fs::path&)> edit; // applied to B, a copy of A
    // Each entry is "kind  text", exactly as shown() builds it.
    std::vector<std::string> changes;          // outside the bank files, in order
    // The expected verdict on the bank files compiled from A and B.
    BankComparison::State banks;
};

TEST(ProjectDiff, PairsOfProjects) {
    using State = BankComparison::State;
    const Case cases[] = {
        {"unchanged copy", [](const fs::path&) {}, {}, State::same},
        {"XML formatting and number spelling only",
         [](const fs::path& p) {
             // The writer's documents without their line breaks and indentation, the
             // watchdog factors in decimal, pargen.xml with a declaration and CR LF.
             Network n;
             // Reads the network as written, so that only its layout changes and not its content.
             ASSERT_EQ(test::failure(network::Carica_XML(p, n)), "");
             auto xml = network::net_profi_xml(n);
             ASSERT_TRUE(xml.ok());
             std::string flat;
             // Only newlines and tabs are dropped, so text values inside the XML keep their
             // blanks.
             for (char c : *xml)
                 if (c != '\n' && c != '\t')
                     flat += c;
             test::write_text(p / "Net_Profi.xml", flat);
             // The watchdog factor is written as " 30 " in decimal with blanks. Another case shows
             // the demo's value as 0x1E, which is also 30, so no change may be reported.
             test::write_text(p / "Profi_Opt.xml", "<PROFIBUS_OPTIONS><WD_Time><WD_Fact1> 30 "
                                                   "</WD_Fact1><WD_Fact2>10</WD_Fact2></WD_Time>"
                                                   "</PROFIBUS_OPTIONS>");
             std::string pargen = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
             for (char c : test::read_text(p / "pargen.xml"))
                 pargen += c == '\n'   ? std::string("\r\n")
                           : c == '\t' ? std::string("  ")
                                       : std::string(1, c);
             test::write_text(p / "pargen.xml", pargen);
         },
         {},
         State::same},
        {"modules moved",
         [](const fs::path& p) {
             // One swap of slot 1 and slot 2 must give a single "moved" line for the module that
             // changed slot.
             edit_network(p, [](Network& n) {
                 auto& d = slave(n, 12);
                 std::swap(d.Mod_Sel[0], d.Mod_Sel[1]);
                 std::swap(d.Prm_Data_Module[0], d.Prm_Data_Module[1]);
             });
         },
         {"moved  module \"8 DI\": slot 1 → slot 2"},
         State::differ},
        {"a module added in front of the others reads as one module added",
         [](const fs::path& p) {
             edit_network(p, [](Network& n) {
                 auto& d = slave(n, 3);
                 network::TModulo m;
                 // The new module gets reference 5. An empty parameter entry is inserted at the
                 // same position, so the two vectors stay aligned.
                 m.Riferimanto = 5;
                 d.Mod_Sel.insert(d.Mod_Sel.begin(), m);
                 // The modules behind it all shift by one slot, but the expected result is one
                 // "added" line and no moves.
                 d.Prm_Data_Module.insert(d.Prm_Data_Module.begin(), {});
             });
         },
         {"added  slot 1: \"8 DI / 8 DO\""},
         State::differ},
        {"device and module parameters by their value texts",
         [](const fs::path& p) {
             edit_network(p, [](Network& n) {
                 // One device parameter of slave 5 and one module parameter of slave 8 change.
                 // Both must be shown as value texts with their numbers in parentheses.
                 slave(n, 5).Prm_Data_Modify[1] = 1;
                 slave(n, 8).Prm_Data_Module[0].User_Prm_Data[0] = 2;
             });
         },
         {"changed  parameter \"Stop mode on bus fault\": Quick stop (2) → Ramp to stop (1)",
          "changed  slot 1 \"2 channels temperature\", parameter \"Sensor type\": Pt1000 (1) → "
          "Ni1000 (2)"},
         State::differ},
        {"slave moved to another address",
         [](const fs::path& p) { edit_network(p, [](Network& n) { slave(n, 8).ID = 9; }); },
         {"removed  slave 8: \"OS-T300 Temperature\" (OST300.gsd)",
          "added  slave 9: \"OS-T300 Temperature\" (OST300.gsd)"},
         State::differ},
        {"slave removed, bit rate and watchdog changed",
         [](const fs::path& p) {
             edit_network(p, [](Network& n) {
                 std::erase_if(n.Devices, [](const auto& d) { return d.ID == 5; });
                 // The watchdog factor is stored as text here, and the diff shows both old and new
                 // values in hex.
                 n.WD_Fact1 = "0x14";
             });
             // Bit-rate code 10 must show as 115.2K. The settings change is listed before the
             // slave change.
             edit_pargen(p, [](comm::PargenSettings& s) { s.Profi_Baud = 10; });
         },
         {"changed  Profi_Baud: 1.5M → 115.2K", "changed  WD_Fact1: 0x1E → 0x14",
          "removed  slave 5: \"BD-VX 220 Drive\" (BDVX220.gsd)"},
         State::differ},
        {"options and hand-entered bytes of a slave",
         [](const fs::path& p) {
             edit_network(p, [](Network& n) {
                 auto& d = slave(n, 12);
                 d.Ena_Freeze = 1;
                 d.TO_Modbus = 2500;
                 // The diff shows hand-entered parameter bytes as two-digit hex.
                 d.Data_Usr_PRM_Manually[0] = 0x0A;
             });
         },
         {"changed  Enable_Freeze: off → on", "changed  TO_Modbus: 1000 → 2500",
          "changed  Data_Usr_PRM_Manually: 05 → 0A"},
         State::differ},
        {"a project that does not compile is not comparable",
         [](const fs::path& p) {
             // Reference 99 is unknown, so B cannot be compiled. Its slot is still compared, as a
             // removal plus an addition, and the banks are not comparable.
             edit_network(p, [](Network& n) { slave(n, 3).Mod_Sel[0].Riferimanto = 99; });
         },
         {"removed  slot 1: \"16 DI\"", "added  slot 1: reference 99"},
         State::not_comparable},
    };
    // Each case gets its own temporary folder and two fresh copies, so no edit leaks into the next
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto a = copy_demo(dir / "A");
        const auto b = copy_demo(dir / "B");
        c.edit(b);
        const auto d = compare_projects(a, b, english);
        // ok() is about reading the projects, not about finding differences, so it holds even when
        // they differ.
        ASSERT_TRUE(d.ok()) << format_finding(d.error());
        EXPECT_EQ(shown(*d), c.changes);
        EXPECT_EQ(d->banks.state, c.banks) << d->banks.reason;
        // same() must be true only when nothing outside the bank files changed and the banks are
        // not reported as differing.
        EXPECT_EQ(d->same(), c.changes.empty() && c.banks != State::differ);
        if (c.banks == State::not_comparable) {
            // When the banks cannot be compared, the reason must say which project failed, with
            // the prefix "B: ".
            EXPECT_NE(d->banks.reason.find("B: "), std::string::npos) << d->banks.reason;
        }
        // Comparing compiles in memory only: no bank file may appear in B's bin folder.
        EXPECT_FALSE(fs::exists(b / "bin" / "bank.bin")) << "nothing is written";
    }
}

TEST(ProjectDiff, GroupsBySlaveAndReadsAsLines) {
    test::TempDir dir;
    const auto a = copy_demo(dir / "A");
    const auto b = copy_demo(dir / "B");
    edit_network(b, [](Network& n) {
        // Toggles Ena_Sync between 0 and 1, whatever the demo holds.
        slave(n, 5).Ena_Sync = 1 - slave(n, 5).Ena_Sync;
        slave(n, 12).TO_Modbus = 3000;
    });
    edit_pargen(b, [](comm::PargenSettings& s) { s.Profinet_Name_Of_Station = "line-2"; });
    const auto d = compare_projects(a, b, english);
    ASSERT_TRUE(d.ok());
    // The groups are expected in this order: communication settings, then the slaves by rising
    // address, then the bank files.
    const auto groups = group_changes(*d, english);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].title, "Communication settings");
    EXPECT_EQ(groups[1].title, "Slave 5 \"BD-VX 220 Drive\"");
    EXPECT_EQ(groups[2].address, 12);
    EXPECT_EQ(groups[3].part, Part::bank_files);
    const auto lines = diff_lines(*d, english);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "  changed  Profinet_Name_Of_Station: demo-gateway → line-2");
    EXPECT_EQ(lines[lines.size() - 2], "The bank files compiled from both differ.");
    // The count is taken over all of d->changes, bank-file entries included, not over the lines
    // shown.
    EXPECT_EQ(lines.back(), std::to_string(d->changes.size()) + " differences.");
}

TEST(ProjectDiff, AProjectThatCannotBeReadIsAnError) {
    test::TempDir dir;
    const auto a = copy_demo(dir / "A");
    const auto b = copy_demo(dir / "B");
    // A truncated Net_Profi.xml makes the comparison fail, and the error must name that file.
    test::write_text(b / "Net_Profi.xml", "<NETWORK_PROFIBUS><Device><ID>3</ID>");
    auto d = compare_projects(a, b, english);
    ASSERT_FALSE(d.ok());
    EXPECT_NE(format_finding(d.error()).find("Net_Profi.xml"), std::string::npos)
        << format_finding(d.error());

    // The same result object is reused, and a missing folder is also reported as an error.
    d = compare_projects(a, dir / "missing", english);
    ASSERT_FALSE(d.ok());
    EXPECT_NE(d.error().message.find("no such project folder"), std::string::npos);
}

} // namespace
} // namespace cartavo::diff
