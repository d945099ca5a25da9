// cartavo-cli compile on a copy of the demo project, and a compile of the real GSD samples.
#include <nlohmann/json.hpp>

#include "core/gsd/gsd_file.h"
#include "image_fixture.h"

namespace cartavo::image::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the demo project recursively into the temporary folder, so the compile writes its bin
// folder there and not in the source tree. The placeholder file is removed so that bin starts out
// empty, which the error test relies on when it checks that nothing was written.
fs::path copy_demo(const test::TempDir& dir) {
    const fs::path demo = fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace/PROJECTS/Demo";
    const auto target = dir / "Demo";
    fs::copy(demo, target, fs::copy_options::recursive);
    fs::remove(target / "bin" / ".gitkeep");
    return target;
}

// Builds a shell command from the CLI path and the project path, each in single quotes. The
// options are appended right after the closing quote, so they must begin with a space, as "
// --json" does. The exit status goes to *status, standard error to *err, and standard output is
// returned.
std::string cli(const fs::path& project, const std::string& options, int* status,
                std::string* err) {
    std::string out;
    *status = test::run_command(std::string("'") + CARTAVO_CLI_PATH + "' compile '" +
                                    project.string() + "'" + options,
                                &out, err);
    return out;
}

// The text report must name the master address, count four slaves, list the slave addresses and
// the file sizes, and show at least one hexadecimal value. Each missing fragment is reported
// together with the whole output.
TEST(CompileCli, CompilesTheDemoProjectAndReportsIt) {
    test::TempDir dir;
    const auto project = copy_demo(dir);
    int status = -1;
    std::string err;
    const auto text = cli(project, "", &status, &err);
    ASSERT_EQ(status, 0) << err;
    for (const char* part : {"Master address: 2", "Slaves: 4", "address 3", "address 12",
                             "bank.bin  4685 bytes", "bank2_MK64.bin  2637 bytes", "0x"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    // The same compile again, this time as JSON, so its fields can be checked one by one instead
    // of searched as text.
    const auto json_text = cli(project, " --json", &status, &err);
    ASSERT_EQ(status, 0) << err;
    const auto j = nlohmann::json::parse(json_text);
    EXPECT_EQ(j["master_address"], 2);
    ASSERT_EQ(j["slaves"].size(), 4u);
    // Index 2 holds address 8 because the slaves are ordered by address and not by their order in
    // the network file.
    EXPECT_EQ(j["slaves"][2]["address"], 8) << "slaves are listed by address";
    EXPECT_EQ(j["slaves"][2]["prm_bytes"], 14);
    EXPECT_EQ(j["files"][1]["size"], 2048);
    // The bank1 checksum is recomputed here as the plain sum of the first 2044 bytes, in a 32-bit
    // unsigned value. That is every byte of the 2048-byte file except the last four.
    const auto bank1 = test::read_text(project / "bin" / "bank1_MK64.bin");
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 2044; ++i)
        sum += static_cast<unsigned char>(bank1[i]);
    EXPECT_EQ(j["checksums"]["bank1_MK64.bin"], sum);
    EXPECT_TRUE(j["warnings"].empty());
}

// Two stations at address 3 must fail the compile with status 1, with a message on standard error
// that names the address and says "already used". The bin folder must stay empty, so no partial
// bank file is left behind. A project folder that does not exist must also give status 1.
TEST(CompileCli, ErrorGoesToStandardErrorAndWritesNothing) {
    test::TempDir dir;
    const auto project = copy_demo(dir);
    auto xml = test::read_text(project / "Net_Profi.xml");
    xml = set_element(xml, "ID", "3", 1); // the drive onto the I/O block's address
    test::write_text(project / "Net_Profi.xml", xml);
    int status = -1;
    std::string err;
    const auto out = cli(project, "", &status, &err);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("address 3"), std::string::npos) << err;
    EXPECT_NE(err.find("already used"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(project / "bin"));

    cli(dir / "no-such-project", "", &status, &err);
    EXPECT_EQ(status, 1);
}

// The project folder name carries an escape sequence and a newline. The CLI must print them as
// escapes, so the output holds no raw ESC byte and no line that begins with the text after the
// newline.
TEST(CompileCli, ControlCharactersOfThePathArePrintedEscaped) {
    test::TempDir dir;
    const auto demo = copy_demo(dir);
    const auto project = dir / "Demo\x1b[31m\nCompiled elsewhere";
    fs::rename(demo, project);
    int status = -1;
    std::string err;
    const auto out = cli(project, "", &status, &err);
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    // The newline 0x0A is printed as \x0a, so the line ends only at the real newline after
    // "elsewhere".
    EXPECT_NE(out.find("Demo\\x1b[31m\\x0aCompiled elsewhere\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("\nCompiled elsewhere"), std::string::npos) << out;

    // A BEL inside Profi_ID makes the compile fail. The error message, which carries the project
    // path, must show neither raw ESC nor raw BEL, and it must show the path's ESC in its escaped
    // form.
    test::write_text(project / "pargen.xml", "<Par_Gen><Profi_ID>x\x07</Profi_ID></Par_Gen>");
    cli(project, "", &status, &err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.find_first_of("\x1b\x07"), std::string::npos) << err;
    EXPECT_NE(err.find("\\x1b"), std::string::npos) << err;
}

TEST(CompileCli, ANameOfStationLongerThanTheFieldIsCompiledWithAWarning) {
    test::TempDir dir;
    const auto project = copy_demo(dir);
    const std::string name(40, 'n');
    test::write_text(project / "pargen.xml", set_element(test::read_text(project / "pargen.xml"),
                                                         "Profinet_Name_Of_Station", name));
    int status = -1;
    std::string err;
    const auto text = cli(project, "", &status, &err);
    ASSERT_EQ(status, 0) << err;
    // The searches below start at the heading, so the warning must come after it and not anywhere
    // else in the report.
    const auto warnings = text.find("Warnings:\n");
    ASSERT_NE(warnings, std::string::npos) << text;
    EXPECT_NE(text.find("pargen.xml:20:", warnings), std::string::npos) << text;
    EXPECT_NE(text.find("warning: element \"Profinet_Name_Of_Station\" has 40 characters; the "
                        "32-byte name-of-station field of the parameter blocks holds only its "
                        "first 32 [name-of-station-cut]",
                        warnings),
              std::string::npos)
        << text;
    const auto bank = test::read_text(project / "bin" / "bank.bin");
    EXPECT_EQ(bank.substr(0x3D0, 32), name.substr(0, 32));

    // The JSON output must carry exactly that one warning.
    const auto json = nlohmann::json::parse(cli(project, " --json", &status, &err));
    ASSERT_EQ(json["warnings"].size(), 1u);
}

// A project made of the real GSD samples: one slave per file with as many of its first modules
// as fit one block, compiled; the structure of the result is checked.
TEST(CompileRealSamples, StructureOfTheImages) {
    const auto samples = test::gsd_samples_dir();
    // The test skips rather than fails when the sample folder cannot be found.
    if (samples.empty())
        GTEST_SKIP() << "no GSD samples beside the checkout (../shared/gsd-samples)";
    Project p;
    std::vector<network::Device> devices;
    std::map<int, gsd::TGSD_File> decoded;
    int address = 3;
    // Each sample gets address 3, 5, 7 and so on, in the order the folder is listed. The later
    // checks look up the decoded GSD by address, so that order does not matter.
    for (const auto& f : fs::directory_iterator(samples)) {
        const auto ext = f.path().extension().string();
        // Accepts a four-character extension whose first letter after the dot is g or G, such as
        // ".gsd" or ".GSE". Every other file is skipped.
        if (ext.size() != 4 || (ext[1] != 'g' && ext[1] != 'G'))
            continue;
        // The copy in GSD_File is where the compile finds the file named in Nome_GDS.
        fs::copy_file(f.path(), p.path() / "GSD_File" / f.path().filename());
        gsd::TGSD_File g;
        g.NameFile_GSD = f.path().string();
        ASSERT_EQ(test::failure_short(g.Decode_File()), "");
        network::Device d = slave(address);
        d.Nome_GDS = f.path().filename().string();
        d.Model_N = g.Model_Name;
        d.Index_N = g.Ident_Number;
        // The device parameters are the first Len_Ext_Prm_Data_Const bytes of the GSD's constant
        // extended parameter data.
        d.Prm_Data.assign(g.Arr_Ext_Prm_Data_Const.begin(),
                          g.Arr_Ext_Prm_Data_Const.begin() + g.Len_Ext_Prm_Data_Const);
        d.Prm_Data_Modify = d.Prm_Data;
        d.Mod_Sel.clear();
        d.Prm_Data_Module.clear();
        // prm starts at 7 for the fixed bytes that come before the device's own parameters;
        // prm.at(1) to prm.at(6) are checked below.
        std::size_t prm = 7 + d.Prm_Data.size(), cfg = 0;
        int out = 0;
        for (const auto& m : g.Modules_List) {
            // Modules are taken in GSD order. The loop stops at the first one that would pass
            // Max_Module (taken as at least 1) or push parameter, configuration or output bytes
            // above 255, because each length is held in one byte. For example, with prm at 250 a
            // 5-byte module fits and a 6-byte one ends the loop, and later, smaller modules are
            // not tried.
            if (static_cast<int>(d.Mod_Sel.size()) >= std::max<int>(1, g.Max_Module) ||
                prm + static_cast<std::size_t>(m.Ext_Module_Prm_Data_Len) > 255 ||
                cfg + static_cast<std::size_t>(m.Len_Config) > 255 || out + m.Byte_Out() > 255)
                break;
            network::TModulo t;
            t.Riferimanto = m.Module_Reference;
            d.Mod_Sel.push_back(t);
            d.Prm_Data_Module.emplace_back();
            prm += static_cast<std::size_t>(m.Ext_Module_Prm_Data_Len);
            cfg += static_cast<std::size_t>(m.Len_Config);
            out += m.Byte_Out();
        }
        d.Num_Out = out;
        d.Min_Slave_Intervall = g.Min_Slave_Intervall;
        // The decoded GSD is kept by address for comparing with this slave's blocks.
        decoded[address] = g;
        devices.push_back(d);
        address += 2;
    }
    ASSERT_FALSE(devices.empty());
    p.network(devices);
    p.pargen(1);
    std::string error;
    auto summary = compile_project(p.path());
    error = test::failure(summary);
    ASSERT_TRUE(summary) << error;
    EXPECT_TRUE(summary->warnings.empty());
    const auto bank_text = test::read_text(p.path() / "bin" / "bank.bin");
    const Bytes bank(bank_text.begin(), bank_text.end());
    const auto second_text = test::read_text(p.path() / "bin" / "bank2_MK64.bin");
    const Bytes second(second_text.begin(), second_text.end());
    // bank.bin begins with 2048 bytes before its image. The rest must be exactly as long as
    // bank2_MK64.bin, because both hold the same table and blocks, only at different bases.
    const Bytes first(bank.begin() + 2048, bank.end());
    ASSERT_EQ(first.size(), second.size());

    // Each image is walked with its own base. Entry pointers are absolute, so pointer minus base
    // plus kStationTableSize is the offset inside the image.
    for (const auto& [image, base] :
         {std::pair{&first, kImageBaseMain}, std::pair{&second, kImageBaseMk64}}) {
        std::uint32_t next = base;
        EXPECT_EQ((*image)[entry(1)], kKindMaster);
        for (const auto& d : devices) {
            SCOPED_TRACE(d.Nome_GDS);
            const auto& g = decoded.at(d.ID);
            const auto e = entry(d.ID);
            EXPECT_EQ((*image)[e], kKindSlave);
            EXPECT_EQ(u16_at(*image, e + 6), g.Min_Slave_Intervall);
            // Entry bytes 8, 12 and 16 point at the slave's parameter, configuration and output
            // blocks. The running `next` requires each block to start exactly where the one before
            // it ended. For example, a 9-byte parameter length gives a 10-byte block, since the
            // returned block includes its length byte.
            ASSERT_EQ(u32_at(*image, e + 8), next) << "blocks chain without gaps";
            const auto prm = prm_block(*image, d.ID, base);
            next += static_cast<std::uint32_t>(prm.size());
            ASSERT_EQ(u32_at(*image, e + 12), next);
            const auto cfg = cfg_block(*image, d.ID, base);
            next += static_cast<std::uint32_t>(cfg.size());
            ASSERT_EQ(u32_at(*image, e + 16), next);
            // The output block is a count byte followed by Num_Out bytes, read here directly at
            // the table size plus the offset.
            const std::size_t out_at = kStationTableSize + (next - base);
            EXPECT_EQ((*image)[out_at], d.Num_Out);
            next += 1 + static_cast<std::uint32_t>(d.Num_Out);

            // Both bits of 0x88 must be set; other bits of this byte may be set as well.
            EXPECT_EQ(prm.at(1) & 0x88, 0x88);
            EXPECT_EQ(prm.at(2), 30);
            EXPECT_EQ(prm.at(3), 10);
            EXPECT_EQ(prm.at(4), 11);
            // The ident number is stored high byte first: 0x1234 gives 0x12 and then 0x34.
            EXPECT_EQ(prm.at(5), g.Ident_Number >> 8);
            EXPECT_EQ(prm.at(6), g.Ident_Number & 0xFF);
            std::size_t prm_len = 7 + d.Prm_Data.size(), cfg_len = 0;
            for (const auto& m : d.Mod_Sel) {
                // The module reference is mapped back to its index in the list; .at makes an index
                // outside the list throw instead of being read.
                const auto& mod = g.Modules_List.at(
                    static_cast<std::size_t>(g.Get_Index_from_RefNum(m.Riferimanto)));
                prm_len += static_cast<std::size_t>(mod.Ext_Module_Prm_Data_Len);
                cfg_len += static_cast<std::size_t>(mod.Len_Config);
            }
            // Each block's first byte is its length without itself: 7 fixed bytes, plus the
            // device's bytes, plus each chosen module's parameter bytes.
            EXPECT_EQ(prm.at(0), prm_len);
            EXPECT_EQ(cfg.at(0), cfg_len);
        }
        // After the last slave, `next` points one past the last output block. The table plus all
        // blocks must therefore be the whole image, with nothing left over.
        EXPECT_EQ(kStationTableSize + (next - base), image->size());
    }
}

} // namespace
} // namespace cartavo::image::testing
