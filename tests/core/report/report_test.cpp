// The configuration report: the demo project checked against values worked out by hand from its
// files and GSD copies, the I/O offsets of interleaved modules, the network being edited, the
// bank files, the JSON and HTML forms, and broken projects giving the compile's own errors.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/base/files.h"
#include "core/base/sha256.h"
#include "core/image/bank_files.h"
#include "core/network/network_model.h"
#include "core/report/report.h"
#include "core/report/report_render.h"
#include "tests/support/test_support.h"

namespace cartavo::report {
namespace {

using Bytes = std::vector<std::uint8_t>;

const fs::path kDemo = fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace/PROJECTS/Demo";
// A fixed date, so the report's text is the same on every run.
const gsdml::Date kDate{2025, 1, 31};
const text::TextTable english;

// `EXPECT` rather than `ASSERT`, because a helper that returns a value cannot use `ASSERT`; on
// failure the empty `Report` makes the caller's own checks fail.
Report demo_report(const fs::path& dir = kDemo) {
    auto sources = read_sources(dir);
    EXPECT_TRUE(sources) << format_finding(sources.error());
    // `{}` leaves the project name empty, yet the report still names the project "Demo" (see
    // below).
    auto r = build_report(*sources, {{}, kDate}, english);
    EXPECT_TRUE(r) << format_finding(r.error());
    return r ? std::move(r).value() : Report{};
}

void copy_demo(const fs::path& to) {
    // `overwrite_existing` because the target `TempDir` already exists.
    fs::copy(kDemo, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

struct ModuleRow {
    std::string name;
    Bytes config;
    int in, out, in_offset, out_offset;
};

struct SlaveRow {
    int address;
    std::string model, vendor, gsd;
    int ident;
    bool sync, freeze;
    // Header plus device and module bytes; for slave 5: 7 + 6 device bytes = 13, and for slave 12:
    // 7 + 1 typed byte = 8.
    std::size_t prm_block, cfg_block;
    // Lengths in bytes: slave 5 gives 8 + 4 = 12 each way, slave 8 two words = 4 input bytes.
    unsigned module_ident, in_length, out_length;
    std::vector<ModuleRow> modules;
};

TEST(Report, DemoProjectFieldByField) {
    const Report r = demo_report();
    EXPECT_EQ(r.project_name, "Demo");
    EXPECT_EQ(r.date, "2025-01-31");
    EXPECT_FALSE(r.unsaved);

    const Communication& c = r.communication;
    EXPECT_TRUE(c.from_file);
    EXPECT_EQ(c.profibus_address, "2");
    EXPECT_EQ(c.bit_rate, "1.5M"); // Profi_Baud 7
    EXPECT_FALSE(c.sync);
    EXPECT_FALSE(c.freeze);
    EXPECT_EQ(c.ip, "192.168.0.5");
    EXPECT_EQ(c.mask, "255.255.255.0");
    EXPECT_FALSE(c.gateway_enabled);
    EXPECT_EQ(c.gateway, "192.168.0.1");
    EXPECT_EQ(c.port, "34964");
    EXPECT_EQ(c.name_of_station, "demo-gateway");
    EXPECT_TRUE(c.diagnostic);
    EXPECT_FALSE(c.extended_diagnostic);
    EXPECT_EQ(r.master.wd_fact1, "0x1E");
    EXPECT_EQ(r.master.wd_fact2, "0x0A");
    EXPECT_EQ(r.master.watchdog_ms, 3000); // 10 ms x 30 x 10

    // Worked out from Net_Profi.xml and the GSD copies: the configuration identifiers give the
    // byte counts (0x11 two input bytes, 0x20 one output byte, 0xF3 0xF1 four and two words
    // both ways, 0x51 two input words, 0x10 one input byte, 0x21 two output bytes); slot 3, 5,
    // 8, 12 carry module idents 1..4; the parameter block is 7 header bytes, the device's
    // bytes and the modules' (slave 12: one byte typed by hand).
    const std::vector<SlaveRow> expected = {
        {3,
         "\"QF-DIO 16/16\"",
         "\"Quillon Fieldworks\"",
         "QFDIO16.gsd",
         31281,
         true,
         false,
         8,
         2,
         1,
         2,
         1,
         {{"16 DI", {0x11}, 2, 0, 0, 0}, {"8 DO", {0x20}, 0, 1, 2, 0}}},
        {5,
         "\"BD-VX 220 Drive\"",
         "\"Brannock Drives\"",
         "BDVX220.gsd",
         2861,
         false,
         false,
         13,
         2,
         2,
         12,
         12,
         {{"PPO 1 (4 PKW + 2 PZD)", {0xF3, 0xF1}, 12, 12, 0, 0}}},
        {8,
         "\"OS-T300 Temperature\"",
         "\"Orvelle Sensorik\"",
         "OST300.gsd",
         19541,
         false,
         true,
         14,
         1,
         3,
         4,
         0,
         {{"2 channels temperature", {0x51}, 4, 0, 0, 0}}},
        {12,
         "\"QF-DIO 16/16\"",
         "\"Quillon Fieldworks\"",
         "QFDIO16.gsd",
         31281,
         false,
         false,
         8,
         2,
         4,
         1,
         2,
         {{"8 DI", {0x10}, 1, 0, 0, 0}, {"Spare 2 DO bytes", {0x21}, 0, 2, 1, 0}}},
    };
    ASSERT_EQ(r.slaves.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Slave& s = r.slaves[i];
        const SlaveRow& e = expected[i];
        // Labels every failure below with the slave's address.
        SCOPED_TRACE("slave " + std::to_string(e.address));
        EXPECT_EQ(s.address, e.address);
        EXPECT_EQ(s.model, e.model);
        EXPECT_EQ(s.vendor, e.vendor);
        EXPECT_EQ(s.ident, e.ident);
        EXPECT_EQ(s.gsd_file, e.gsd);
        EXPECT_TRUE(s.gsd_found);
        // The hash is taken over the GSD copy kept in the project folder.
        EXPECT_EQ(s.gsd_sha256, sha256_hex(test::read_text(kDemo / "GSD_File" / e.gsd)));
        EXPECT_FALSE(s.config_from_device);
        EXPECT_EQ(s.sync, e.sync);
        EXPECT_EQ(s.freeze, e.freeze);
        EXPECT_EQ(s.prm_block_bytes, e.prm_block);
        EXPECT_EQ(s.cfg_block_bytes, e.cfg_block);
        // The I/O slot equals the slave's bus address.
        EXPECT_EQ(s.io.slot, static_cast<unsigned>(e.address));
        EXPECT_EQ(s.io.module_ident, e.module_ident);
        EXPECT_EQ(s.io.input_length, e.in_length);
        EXPECT_EQ(s.io.output_length, e.out_length);
        EXPECT_FALSE(s.io.mismatch());
        ASSERT_EQ(s.modules.size(), e.modules.size());
        for (std::size_t m = 0; m < e.modules.size(); ++m) {
            const Module& got = s.modules[m];
            const ModuleRow& want = e.modules[m];
            // Modules are numbered from 1 in list order.
            EXPECT_EQ(got.slot, static_cast<int>(m) + 1);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.config, want.config);
            EXPECT_EQ(got.input_bytes, want.in);
            EXPECT_EQ(got.output_bytes, want.out);
            // A module without bytes in a direction sits where the next one starts.
            EXPECT_EQ(got.input_offset, want.in_offset);
            EXPECT_EQ(got.output_offset, want.out_offset);
        }
    }
    // Slave 12's second module was typed by hand.
    EXPECT_TRUE(r.slaves[3].modules[1].manual);

    // Slave 5: Prm_Data_Modify 00 02 03 E8 21 00 read through the GSD's definitions.
    const Slave& drive = r.slaves[1];
    EXPECT_EQ(drive.device_prm, (Bytes{0x00, 0x02, 0x03, 0xE8, 0x21, 0x00}));
    struct P {
        std::string name;
        int offset;
        std::int64_t value;
        std::string text;
    };
    // Offset 1 holds 0x02 = 2; offsets 2 and 3 hold 03 E8, read high byte first as 1000; offset 4
    // holds 0x21, from which two parameters read 1 and 2, so they occupy different bits of that
    // one byte.
    const std::vector<P> drive_prm = {{"Stop mode on bus fault", 1, 2, "Quick stop"},
                                      {"Ramp time (10 ms)", 2, 1000, ""},
                                      {"Diagnostic alarms", 4, 1, "Enabled"},
                                      {"Speed scaling", 4, 2, "x4"}};
    ASSERT_EQ(drive.parameters.size(), drive_prm.size());
    for (std::size_t i = 0; i < drive_prm.size(); ++i) {
        EXPECT_EQ(drive.parameters[i].name, drive_prm[i].name);
        EXPECT_EQ(drive.parameters[i].byte_offset, drive_prm[i].offset);
        EXPECT_EQ(drive.parameters[i].value, drive_prm[i].value);
        EXPECT_EQ(drive.parameters[i].value_text, drive_prm[i].text);
    }
    // Slave 8: the module's stored bytes 01 01 03 E8.
    const Module& temperature = r.slaves[2].modules[0];
    EXPECT_EQ(temperature.prm, (Bytes{0x01, 0x01, 0x03, 0xE8}));
    ASSERT_EQ(temperature.parameters.size(), 3u);
    EXPECT_EQ(temperature.parameters[0].value_text, "Pt1000");
    EXPECT_EQ(temperature.parameters[1].value_text, "60 Hz");
    // Read from the stored bytes 03 E8 as 1000, like the drive's ramp time.
    EXPECT_EQ(temperature.parameters[2].value, 1000);
    // Slave 12: one byte typed by hand replaces every parameter.
    EXPECT_TRUE(r.slaves[3].manual_prm);
    EXPECT_EQ(r.slaves[3].manual_prm_bytes, Bytes{0x05});
    EXPECT_TRUE(r.slaves[3].parameters.empty());

    // Diagnostic module: one bit per slave in table order, (4 + 7) / 8 = 1 byte, ident S + 1.
    const Diagnostic& d = r.diagnostic;
    EXPECT_TRUE(d.enabled);
    // Slot 127 is after every bus address in use.
    EXPECT_EQ(d.slot, 127u);
    EXPECT_EQ(d.module_ident, 5u);
    EXPECT_EQ(d.input_length, 1u);
    ASSERT_EQ(d.assumed_order.size(), 4u);
    const int addresses[] = {3, 5, 8, 12};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.assumed_order[static_cast<std::size_t>(i)].byte, 0);
        EXPECT_EQ(d.assumed_order[static_cast<std::size_t>(i)].bit, i);
        EXPECT_EQ(d.assumed_order[static_cast<std::size_t>(i)].address, addresses[i]);
    }

    ASSERT_EQ(r.bank_files.size(), 3u);
    for (const BankFile& f : r.bank_files)
        EXPECT_FALSE(f.exists) << f.name;
    EXPECT_TRUE(r.warnings.empty());
    ASSERT_TRUE(r.findings);
    // `findings` is present and empty; an absent value would mean the check did not run.
    EXPECT_TRUE(r.findings->empty());
}

// The network being edited: modules whose inputs and outputs interleave, lengths that no longer
// match the modules, and the mark that it is not saved.
TEST(Report, EditedNetworkWithInterleavedModulesAndWrongLengths) {
    test::TempDir dir;
    copy_demo(dir.path());
    network::Network model;
    // An empty failure text means the network loaded.
    ASSERT_EQ(test::failure(network::Carica_XML(dir.path(), model)), "");

    auto same = sources_with_network(dir.path(), model);
    ASSERT_TRUE(same) << format_finding(same.error());
    // A network unchanged since it was read is not marked as unsaved.
    EXPECT_FALSE(same->unsaved);

    // Slave 3 (QFDIO16.gsd): 8 DI (0x10), 8 DI / 8 DO (0x30), 16 DO (0x21), 16 DI (0x11).
    network::Device& slave = model.Devices[0];
    ASSERT_EQ(slave.ID, 3);
    slave.Mod_Sel.assign(4, network::TModulo{});
    slave.Mod_Sel[0].Riferimanto = 1;
    slave.Mod_Sel[1].Riferimanto = 5;
    slave.Mod_Sel[2].Riferimanto = 4;
    slave.Mod_Sel[3].Riferimanto = 2;
    // Parameter records resized to match the four modules.
    slave.Prm_Data_Module.assign(4, network::Modulo_Prm_Data{});
    slave.Num_Inp = 5; // the modules give 4
    // Output sum 0 + 1 + 2 + 0 = 3 matches, so only the inputs differ.
    slave.Num_Out = 3;
    model.Devices[1].ID = 126; // the address devices leave the factory with

    auto edited = sources_with_network(dir.path(), model);
    ASSERT_TRUE(edited) << format_finding(edited.error());
    EXPECT_TRUE(edited->unsaved);
    // A name handed in is used in place of the folder's name.
    auto r = build_report(*edited, {"Line 3", kDate}, english);
    ASSERT_TRUE(r) << format_finding(r.error());
    EXPECT_TRUE(r->unsaved);
    EXPECT_EQ(r->project_name, "Line 3");
    const Slave& s = r->slaves[0];
    const int in[] = {1, 1, 0, 2}, out[] = {0, 1, 2, 0};
    // Each offset is the sum of the bytes before it in that direction: outputs 0, 0, 0 + 1 = 1, 1
    // + 2 = 3; inputs 0, 1, 1 + 1 = 2, and the input-less third module also sits at 2.
    const int in_offset[] = {0, 1, 2, 2}, out_offset[] = {0, 0, 1, 3};
    ASSERT_EQ(s.modules.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.modules[i].input_bytes, in[i]) << i;
        EXPECT_EQ(s.modules[i].output_bytes, out[i]) << i;
        EXPECT_EQ(s.modules[i].input_offset, in_offset[i]) << i;
        EXPECT_EQ(s.modules[i].output_offset, out_offset[i]) << i;
    }
    // The length stored on the slave is reported, not the modules' sum.
    EXPECT_EQ(s.io.input_length, 5u); // what the export writes
    EXPECT_EQ(s.io.module_inputs, 4);
    EXPECT_TRUE(s.io.mismatch());
    EXPECT_FALSE(r->slaves[1].io.mismatch());
    const std::string text = render_text(*r, english);
    EXPECT_NE(text.find("(5 in, 3 out) differ from the sums of the modules (4 in, 3 out)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Not saved"), std::string::npos);
    // The network check runs on the network as edited.
    ASSERT_TRUE(r->findings);
    // 126 is flagged by the network check, so the check saw the edited address.
    EXPECT_TRUE(std::any_of(r->findings->begin(), r->findings->end(),
                            [](const Finding& f) { return f.code == "network.address-126"; }));
    // Nothing was written.
    EXPECT_EQ(test::read_text(dir / "Net_Profi.xml"), test::read_text(kDemo / "Net_Profi.xml"));
}

TEST(Report, BankFilesSizesChecksumsAndWhetherTheyAreCurrent) {
    test::TempDir dir;
    copy_demo(dir.path());
    std::string error;
    // Builds the images the same way the bank file export does, then writes them into the copy.
    auto images = image::Build_Bank_Images(dir.path());
    error = test::failure(images);
    ASSERT_TRUE(images) << error;
    ASSERT_EQ(test::failure_short(image::Write_Bank_Files(dir.path(), *images)), "");

    Report r = demo_report(dir.path());
    ASSERT_EQ(r.bank_files.size(), 3u);
    // Files in the order of the fixed three: main bank, then the two `mk64` ones.
    const std::size_t sizes[] = {images->bank.size(), images->bank1_mk64.size(),
                                 images->bank2_mk64.size()};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(r.bank_files[i].exists);
        EXPECT_EQ(r.bank_files[i].size, sizes[i]);
        EXPECT_TRUE(r.bank_files[i].current);
    }
    EXPECT_EQ(r.bank_files[0].checksum, images->summary.checksum_main);
    EXPECT_EQ(r.bank_files[1].checksum, images->summary.checksum_mk64);
    EXPECT_FALSE(r.bank_files[2].checksum); // the image alone has no parameter record

    // Another name of station changes the parameter records, not the network image.
    std::string pargen = test::read_text(dir / "pargen.xml");
    // 12 is the length of "demo-gateway", so exactly that name is replaced.
    pargen.replace(pargen.find("demo-gateway"), 12, "other-name");
    test::write_text(dir / "pargen.xml", pargen);
    r = demo_report(dir.path());
    // The first two files now differ from what the project would build; the third does not depend
    // on the name.
    EXPECT_FALSE(r.bank_files[0].current);
    EXPECT_FALSE(r.bank_files[1].current);
    EXPECT_TRUE(r.bank_files[2].current);
}

TEST(Report, BrokenProjectsGiveTheCompilesErrors) {
    struct Case {
        const char* file;
        std::string from, to;
    };
    const std::vector<Case> cases = {
        {"Net_Profi.xml", "<Refer>3</Refer>", "<Refer>9</Refer>"},            // unknown module
        {"Net_Profi.xml", "<Num_Out>12</Num_Out>", "<Num_Out>300</Num_Out>"}, // block too long
        {"Net_Profi.xml", "<ID>8</ID>", "<ID>5</ID>"},                        // address used twice
        {"Net_Profi.xml", "<Index_N>2861</Index_N>", ""},                     // element missing
        {"Net_Profi.xml", "</NETWORK_PROFIBUS>", ""},                         // not well-formed
        {"pargen.xml", "<Profi_ID>2</Profi_ID>", "<Profi_ID>two</Profi_ID>"},
        {"Profi_Opt.xml", "0x1E", "0x1E0"}, // factor above a byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.from + " -> " + c.to);
        test::TempDir dir;
        copy_demo(dir.path());
        std::string content = test::read_text(dir / c.file);
        const auto at = content.find(c.from);
        ASSERT_NE(at, std::string::npos);
        content.replace(at, c.from.size(), c.to);
        test::write_text(dir / c.file, content);

        std::string compile_error;
        // The error the image build gives for the same broken project is the reference text.
        compile_error = test::failure(image::Build_Bank_Images(dir.path()));
        ASSERT_NE(compile_error, "");
        auto sources = read_sources(dir.path());
        // A failure may come from reading the files or from building the report; either way its
        // text must equal the build's.
        const Result<Report> r = sources ? build_report(*sources, {{}, kDate}, english)
                                         : Result<Report>(sources.error());
        ASSERT_FALSE(r);
        EXPECT_EQ(format_finding(r.error()), compile_error);
    }

    // Input bytes the PROFINET description cannot hold: the export's own error.
    test::TempDir dir;
    copy_demo(dir.path());
    std::string net = test::read_text(dir / "Net_Profi.xml");
    // 21 is the length of "<Num_Inp>12</Num_Inp>". The file still reads, so the refusal comes from
    // `build_report`.
    net.replace(net.find("<Num_Inp>12</Num_Inp>"), 21, "<Num_Inp>256</Num_Inp>");
    test::write_text(dir / "Net_Profi.xml", net);
    auto sources = read_sources(dir.path());
    ASSERT_TRUE(sources);
    const auto r = build_report(*sources, {{}, kDate}, english);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("Num_Inp holds 256, outside 0..255"), std::string::npos)
        << r.error().message;
}

// The model holds the decoded GSD data (a parameter's type is spelled as in GSD files), so the
// JSON is the same whatever table the report is made with.
TEST(Report, JsonIsTheSameInEveryLanguage) {
    text::TextTable other;
    // Marker texts; any parameter type taken from this table would contain "entry".
    for (int n = 335; n <= 343; ++n)
        other.set(n, "entry " + std::to_string(n));
    auto sources = read_sources(kDemo);
    ASSERT_TRUE(sources) << format_finding(sources.error());
    auto r = build_report(*sources, {{}, kDate}, other);
    ASSERT_TRUE(r) << format_finding(r.error());
    std::size_t typed = 0;
    for (const Slave& s : r->slaves)
        for (const Parameter& p : s.parameters) {
            EXPECT_EQ(p.type.find("entry"), std::string::npos) << p.type;
            typed += p.type.empty() ? 0u : 1u;
        }
    // At least one parameter has a type, so the check above was not vacuous.
    EXPECT_GT(typed, 0u);
    // The JSON matches the one built with the English table.
    EXPECT_EQ(render_json(*r), render_json(demo_report()));
}

TEST(Report, JsonShapeAndSelfContainedHtml) {
    const Report r = demo_report();
    const auto j = nlohmann::json::parse(render_json(r));
    for (const char* key : {"project", "date", "communication", "master", "slaves", "diagnostic",
                            "bank_files", "warnings"})
        EXPECT_TRUE(j.contains(key)) << key;
    ASSERT_EQ(j["slaves"].size(), 4u);
    for (const auto& s : j["slaves"]) {
        for (const char* key :
             {"address", "model", "vendor", "ident", "gsd_file", "modules", "parameters", "io"})
            EXPECT_TRUE(s.contains(key)) << key;
        for (const char* key : {"slot", "input_length", "output_length", "modules"})
            EXPECT_TRUE(s["io"].contains(key)) << key;
        ASSERT_FALSE(s["io"]["modules"].empty());
        for (const auto& m : s["io"]["modules"]) {
            EXPECT_TRUE(m["input_offset"].is_number_integer());
            EXPECT_TRUE(m["output_offset"].is_number_integer());
        }
    }
    // Slave 12's "Spare 2 DO bytes" is the first module with outputs, so it starts at 0.
    EXPECT_EQ(j["slaves"][3]["io"]["modules"][1]["output_offset"], 0);
    EXPECT_EQ(j["slaves"][1]["ident"], 2861);
    EXPECT_EQ(j["diagnostic"]["assumed_order"][2]["address"], 8);
    // The JSON states that the diagnostic bit order is assumed.
    EXPECT_EQ(j["diagnostic"]["order_assumed"], true);
    EXPECT_TRUE(j["findings"].is_array());

    const std::string html = render_html(r, english);
    for (const Slave& s : r.slaves) {
        std::string model = s.model;
        for (std::size_t at = 0; (at = model.find('"', at)) != std::string::npos; at += 6)
            model.replace(at, 1, "&quot;");
        EXPECT_NE(html.find(model), std::string::npos) << model;
    }
    for (const char* outside : {"http:", "https:", "src=", "href=", "@import", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    // A page break before each slave and before the bank files.
    std::size_t breaks = 0;
    // `++at` moves past the start of the last match, so each heading is counted once.
    for (std::size_t at = 0; (at = html.find("<h2 class=\"page\">", at)) != std::string::npos; ++at)
        ++breaks;
    // One break per slave plus one before the bank files.
    EXPECT_EQ(breaks, r.slaves.size() + 1);
    EXPECT_NE(html.find("size: A4"), std::string::npos);
}

} // namespace
} // namespace cartavo::report
