// The compile: the three bank files, their checksums, and every input that stops it.
#include <functional>
#include <map>

#include "core/device/update_job.h"

#include "image_fixture.h"

namespace cartavo::image::testing {
namespace {

using test::bytes_equal;
using Bytes = std::vector<std::uint8_t>;

// Reads the file as text and copies each char into one byte.
Bytes read_bytes(const fs::path& p) {
    const auto s = test::read_text(p);
    return Bytes(s.begin(), s.end());
}

// Unsigned 32-bit sum of the bytes in [from, from + count). at() throws instead of reading past
// the end of the vector.
std::uint32_t byte_sum(const Bytes& b, std::size_t from, std::size_t count) {
    std::uint32_t sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += b.at(i);
    return sum;
}

// On failure the test is marked failed with the message, and an empty BankImages is returned, so
// the caller's byte checks run and fail as well.
BankImages build(const Project& p) {
    std::string error;
    auto images = Build_Bank_Images(p.path());
    error = test::failure(images);
    EXPECT_TRUE(images) << error;
    return images ? std::move(*images) : BankImages{};
}

// pargen(1) sets master address 1 with no slaves. The station table then holds exactly one nonzero
// byte, at offset 20.
TEST(BankFiles, EmptyNetworkWithMasterAddressOne) {
    Project p;
    p.pargen(1);
    std::string error;
    auto summary = compile_project(p.path());
    error = test::failure(summary);
    ASSERT_TRUE(summary) << error;
    const auto bank = read_bytes(p.path() / "bin" / "bank.bin");
    const auto bank1 = read_bytes(p.path() / "bin" / "bank1_MK64.bin");
    const auto bank2 = read_bytes(p.path() / "bin" / "bank2_MK64.bin");
    // bank.bin is a 2048-byte block followed by the station table. bank2_MK64.bin is the table
    // alone, so the table takes 4608 - 2048 = 2560 bytes.
    ASSERT_EQ(bank.size(), 4608u);
    EXPECT_EQ(bank[2048 + 20], 1);
    ASSERT_EQ(bank2.size(), 2560u);
    EXPECT_EQ(bank2[20], 1);
    // bank1_MK64.bin is only the second processor's 2048-byte block, with no table.
    EXPECT_EQ(bank1.size(), 2048u);
    Bytes table(kStationTableSize, 0);
    table[20] = 1;
    EXPECT_TRUE(bytes_equal(table, Bytes(bank.begin() + 2048, bank.end())));
    EXPECT_TRUE(bytes_equal(table, bank2));
    // Block checksums: the 32-bit sums of the 2044 bytes before them.
    EXPECT_EQ(u32_at(bank, 2044), byte_sum(bank, 0, 2044));
    EXPECT_EQ(u32_at(bank1, 2044), byte_sum(bank1, 0, 2044));
    // The summary reports the two checksums that were written into the files.
    EXPECT_EQ(summary->checksum_main, u32_at(bank, 2044));
    EXPECT_EQ(summary->checksum_mk64, u32_at(bank1, 2044));
    EXPECT_EQ(u32_at(bank1, 0x63C), 0x80000u) << "the second processor's image address";
    // u16_at reads two bytes at 0x34; this check fixes their value in a new project.
    EXPECT_EQ(u16_at(bank1, 0x034), 10000);
}

TEST(BankFiles, WithoutPargenTheImagesDifferInTheMasterEntry) {
    Project p;
    // Without pargen.xml the build falls back on reset parameter blocks.
    const auto images = build(p);
    EXPECT_EQ(u32_at(images.bank, 2044), 0x307u) << "reset Par_Gen_Block";
    EXPECT_EQ(u32_at(images.bank1_mk64, 2044), 0xC76u) << "reset MK64 block + bank fields";
    Bytes first(kStationTableSize, 0); // address 255: no master entry
    EXPECT_TRUE(bytes_equal(first, Bytes(images.bank.begin() + 2048, images.bank.end())));
    Bytes second(kStationTableSize, 0); // the MK64 block's reset master address 0
    // The second image still gets a master entry, at address 0 from the MK64 block's reset values,
    // and that entry begins at byte 0.
    second[0] = kKindMaster;
    EXPECT_TRUE(bytes_equal(second, images.bank2_mk64));
    // The summary records that pargen.xml was absent.
    EXPECT_FALSE(images.summary.has_pargen);
}

TEST(BankFiles, TheTwoImagesDifferOnlyInBlockAddresses) {
    Project p;
    p.pargen(2);
    p.network({slave(7, {1, 2}), slave(3, {3}, 2)});
    const auto images = build(p);
    Bytes first(images.bank.begin() + 2048, images.bank.end());
    Bytes second = images.bank2_mk64;
    ASSERT_EQ(first.size(), second.size());
    // Each table points at its own copy of the slave blocks. Slave 3, the first slave, points at
    // 0x69200 in bank.bin and at 0x80A00 in bank2_MK64.bin.
    EXPECT_EQ(u32_at(first, entry(3) + 8), 0x69200u);
    EXPECT_EQ(u32_at(second, entry(3) + 8), 0x80A00u);
    for (int n : {3, 7})
        for (std::size_t field = 8; field < 20; field += 4) {
            EXPECT_EQ(u32_at(second, entry(n) + field) - u32_at(first, entry(n) + field),
                      0x80A00u - 0x69200u);
            for (std::size_t k = 0; k < 4; ++k)
                first[entry(n) + field + k] = second[entry(n) + field + k] = 0;
        }
    EXPECT_TRUE(bytes_equal(first, second));
    // pargen(2) puts the master entry at address 2.
    EXPECT_EQ(first[entry(2)], kKindMaster);
}

TEST(BankFiles, DemoProjectBytes) {
    // Reads the demo project kept with the sources. A change to those files changes the expected
    // bytes below.
    const fs::path demo = fs::path(CARTAVO_SOURCE_DIR) / "examples/workspace/PROJECTS/Demo";
    std::string error;
    auto images = Build_Bank_Images(demo);
    error = test::failure(images);
    ASSERT_TRUE(images) << error;
    EXPECT_EQ(images->summary.gsd_files_decoded, 3u) << "four slaves on three GSD files";
    // The slave blocks worked out by hand from the three GSD files and Net_Profi.xml.
    const Bytes blocks = {
        // address 3, QF-DIO 16/16: Sync supported and enabled; modules "16 DI", "8 DO"
        8, 0xA8, 0x1E, 0x0A, 0x0B, 0x7A, 0x31, 0x00, 0x00, 2, 0x11, 0x20, 1, 0,
        // address 5, BD-VX 220: edited device parameters; PPO 1
        13, 0x88, 0x1E, 0x0A, 0x0B, 0x0B, 0x2D, 0x00, 0x00, 0x02, 0x03, 0xE8, 0x21, 0x00, 2, 0xF3,
        0xF1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        // address 8, OS-T300: Freeze; module "2 channels" with its edited parameters
        14, 0x98, 0x1E, 0x0A, 0x0B, 0x4C, 0x55, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x03, 0xE8, 1,
        0x51, 0,
        // address 12, QF-DIO 16/16: hand-typed parameter byte; "8 DI" and a typed module
        8, 0x88, 0x1E, 0x0A, 0x0B, 0x7A, 0x31, 0x00, 0x05, 2, 0x10, 0x21, 2, 0, 0};
    // Builds the expected station table by hand. Each entry holds the kind at byte 0 and flags at
    // byte 1, a little-endian 16-bit timeout at 2, a 16-bit msi at 6, and three little-endian
    // 32-bit block addresses at 8, 12 and 16.
    Bytes table(kStationTableSize, 0);
    auto put_entry = [&](int n, std::uint8_t kind, std::uint8_t flags, std::uint16_t timeout,
                         std::uint16_t msi, std::uint32_t prm, std::uint32_t cfg,
                         std::uint32_t out) {
        std::uint8_t* e = table.data() + entry(n);
        e[0] = kind;
        e[1] = flags;
        e[2] = static_cast<std::uint8_t>(timeout);
        e[3] = static_cast<std::uint8_t>(timeout >> 8);
        e[6] = static_cast<std::uint8_t>(msi);
        e[7] = static_cast<std::uint8_t>(msi >> 8);
        for (int k = 0; k < 4; ++k) {
            e[8 + k] = static_cast<std::uint8_t>(prm >> (8 * k));
            e[12 + k] = static_cast<std::uint8_t>(cfg >> (8 * k));
            e[16 + k] = static_cast<std::uint8_t>(out >> (8 * k));
        }
    };
    // Each block is a length byte followed by that many bytes, and the blocks sit back to back
    // from 0x80A00. Each address below is b plus the running offset into blocks.
    const std::uint32_t b = 0x80A00;
    table[entry(2)] = kKindMaster;
    // Address 3: its parameter block is 1 + 8 bytes, so the configuration starts at b + 9. The
    // configuration is 1 + 2 bytes, putting the output block at b + 12. The output block is 1 + 1
    // bytes and ends at b + 14.
    put_entry(3, 4, 0, 0, 1, b, b + 9, b + 12);
    // Address 5 is the only entry with flags 1 and a timeout, 2000. Its 14-byte parameter block
    // starts where address 3 ends.
    put_entry(5, 4, 1, 2000, 6, b + 14, b + 28, b + 31);
    put_entry(8, 4, 0, 0, 3, b + 44, b + 59, b + 61);
    put_entry(12, 4, 0, 0, 1, b + 62, b + 71, b + 74);
    Bytes expected = table;
    expected.insert(expected.end(), blocks.begin(), blocks.end());
    // bank2_MK64.bin is exactly the table plus the blocks. bank.bin is 2048 bytes longer, the size
    // of the block ahead of its table.
    EXPECT_TRUE(bytes_equal(expected, images->bank2_mk64));
    EXPECT_EQ(images->bank.size(), 2048 + expected.size());
}

// Inputs the dialogs never produce: each stops the compile, names the device, writes nothing.
struct ErrorCase {
    const char* name;
    std::function<void(Project&)> setup;
    // Each part must occur somewhere in the error text; their order is not checked.
    std::vector<std::string> message_parts;
};

// Renders the devices with network_xml, lets edit change the text, and writes the result with
// net_xml. This lets a case produce XML that the Device structure could not hold.
std::function<void(Project&)> edited(std::function<std::string(std::string)> edit,
                                     std::vector<network::Device> devices = {slave(3, {1, 2}),
                                                                             slave(9, {1, 2})}) {
    return [edit, devices](Project& p) { p.net_xml(edit(p.network_xml(devices))); };
}
// Only device 9 is changed, and device 3 stays as built, so the second device is always the one at
// fault.
std::function<void(Project&)> with(std::function<void(network::Device&)> change) {
    return [change](Project& p) {
        auto d = slave(9, {1, 2});
        change(d);
        p.network({slave(3, {1, 2}), d});
    };
}
// The second device's element (Device 2, address 9) set to a value.
std::function<void(Project&)> second_set(const char* element, const char* value, int nth = 0) {
    return edited([=](std::string xml) {
        // Finds the second <Device> by searching again from one character past the first.
        const auto second = xml.find("<Device>", xml.find("<Device>") + 1);
        // Only the text from the second device onward is edited, so set_element's nth count starts
        // at that device.
        return xml.substr(0, second) + set_element(xml.substr(second), element, value, nth);
    });
}
std::function<void(Project&)> second_without(const char* element) {
    return edited([=](std::string xml) {
        const auto second = xml.find("<Device>", xml.find("<Device>") + 1);
        return xml.substr(0, second) + drop_element(xml.substr(second), element);
    });
}

TEST(BankFiles, EveryInputThatCannotBeCompiledStopsBeforeWriting) {
    const std::vector<ErrorCase> cases = {
        {"address 128", second_set("ID", "128"), {"Device 2", "\"ID\"", "128", "0..127"}},
        {"address -1", second_set("ID", "-1"), {"Device 2", "-1"}},
        {"two devices at one address",
         second_set("ID", "3"),
         {"Device 2 (address 3", "already used by Device 1"}},
        {"undefined module",
         with([](auto& d) { d.Mod_Sel[1].Riferimanto = 9; }),
         {"Device 2 (address 9", "module 2", "reference 9", "T.gsd"}},
        {"parameter block over 255",
         with([](auto& d) { d.Prm_Data_Modify.assign(249, 0); }),
         {"address 9", "parameter block has 260 bytes"}},
        {"configuration block over 255",
         with([](auto& d) {
             // Hand-typed modules with 21 configuration bytes each: 13 of them make the 273 bytes
             // reported, over 255.
             network::TModulo typed;
             typed.Riferimanto = network::Manual_Module_Ref;
             typed.Len_Conf_Mod = 21;
             d.Mod_Sel.assign(13, typed);
             // The module parameter entries match the 13 modules, so that only the size check
             // fails.
             d.Prm_Data_Module.assign(13, {});
         }),
         {"address 9", "configuration block has 273 bytes"}},
        {"more Mod_Sel_Prm entries than modules",
         with([](auto& d) { d.Prm_Data_Module.emplace_back(); }),
         {"address 9", "\"Mod_Sel_Prm\" has 3 entries for 2 modules"}},
        {"hand-typed module with 22 bytes",
         edited([](std::string xml) {
             // Twenty-two Byte_Conf entries, one more than the 21 the message names.
             std::string bytes;
             for (int i = 0; i < 22; ++i)
                 bytes += "<Byte_Conf>16</Byte_Conf>";
             return set_element(set_element(xml, "Refer", "268435455"), "Data_Conf_Mod", bytes);
         }),
         {"Device 1 (address 3", "module 1", "more than 21"}},
        {"hand-typed module length 22",
         edited([](std::string xml) {
             // Only the length field says 22 here; the configuration bytes stay as built.
             return set_element(set_element(xml, "Refer", "268435455"), "Len_Conf_Mod", "22");
         }),
         {"Device 1", "\"Len_Conf_Mod\" 22"}},
        {"hand-typed length 238",
         with([](auto& d) { d.Len_Usr_PRM_Manually = 238; }),
         {"address 9", "\"Len_Usr_PRM_Manually\"", "238"}},
        {"module parameter bytes over 245",
         with([](auto& d) { d.Prm_Data_Module[1].Len_User_Prm_Data = 246; }),
         {"address 9", "\"Len_Data_Prm\" 246"}},
        {"Reset_Data_PROFI 2", second_set("Reset_Data_PROFI", "2"), {"\"Reset_Data_PROFI\" is 2"}},
        {"Reset_Data_Modbus 2",
         second_set("Reset_Data_Modbus", "2"),
         {"address 9", "\"Reset_Data_Modbus\" is 2"}},
        {"Num_Out 256", second_set("Num_Out", "256"), {"\"Num_Out\" is 256"}},
        {"parameter byte 256", second_set("Prm", "256", 3), {"address 9", "256", "not a byte"}},
        {"no ID", second_without("ID"), {"Device 2:", "\"ID\" is missing"}},
        {"no Mod_Conf_readed_from_Dev",
         second_without("Mod_Conf_readed_from_Dev"),
         {"address 9", "\"Mod_Conf_readed_from_Dev\" is missing"}},
        {"no Index_N", second_without("Index_N"), {"\"Index_N\" is missing"}},
        {"no Prm_Data_Len", second_without("Prm_Data_Len"), {"\"Prm_Data_Len\" is missing"}},
        {"no Num_Out", second_without("Num_Out"), {"\"Num_Out\" is missing"}},
        {"no Name_GSD", second_without("Name_GSD"), {"\"Name_GSD\" is missing"}},
        {"no Min_Slave_Intervall",
         second_without("Min_Slave_Intervall"),
         {"\"Min_Slave_Intervall\" is missing"}},
        {"no Mod_Sel with a GSD copy", second_without("Mod_Sel"), {"\"Mod_Sel\" is missing"}},
        {"Index_N text", second_set("Index_N", "ident"), {"\"Index_N\" is not an integer"}},
        {"Prm_Data_Len text", second_set("Prm_Data_Len", "?"), {"\"Prm_Data_Len\""}},
        {"Min_Slave_Intervall text",
         second_set("Min_Slave_Intervall", "1e3"),
         {"\"Min_Slave_Intervall\" is not an integer"}},
        {"no Prm_Data and no edits",
         edited([](std::string xml) {
             // Prm_Data_Modify is emptied first, so no edited bytes remain to stand in for
             // Prm_Data; then Prm_Data is removed.
             return drop_element(set_element(xml, "Prm_Data_Modify", ""), "Prm_Data");
         }),
         {"Device 1", "\"Prm_Data\" is missing"}},
        {"Prm_Data text and no edits",
         edited([](std::string xml) {
             return set_element(set_element(xml, "Prm_Data_Modify", ""), "Prm", "one");
         }),
         {"Device 1", "\"Prm\" is not an integer"}},
        {"GSD name with a folder", second_set("Name_GSD", "../T.gsd"), {"not a plain file name"}},
        {"Net_Profi.xml not well-formed",
         [](Project& p) { p.net_xml("<NETWORK_PROFIBUS><Device>"); },
         {"Net_Profi.xml:1:", "not well-formed XML"}},
        {"watchdog factor 300",
         [](Project& p) {
             p.network({slave(3)});
             // The watchdog factor in Profi_Opt.xml is set to 300, which the message quotes.
             p.watchdog("300", "10");
         },
         {"Profi_Opt.xml", "\"WD_Fact1\" is 300"}},
        {"pargen.xml address not an integer",
         [](Project& p) {
             p.network({slave(3)});
             // A non-numeric address text in pargen.xml is reported under the element name
             // Eth_IP1.
             p.pargen(1, "abc");
         },
         {"pargen.xml", "Eth_IP1"}},
        {"image larger than the device memory",
         [](Project& p) {
             // 125 slaves with 255-byte parameter, configuration and output blocks.
             std::string conf;
             // Builds 255 comma-separated 0x00 bytes, with no comma before the first.
             for (int i = 0; i < 255; ++i)
                 conf += i ? ",0x00" : "0x00";
             p.gsd("Big.gsd", "Module = \"Big\" " + conf + "\nEndModule\n");
             std::vector<network::Device> devices;
             for (int a = 0; a < 125; ++a) {
                 auto d = slave(a);
                 d.Nome_GDS = "Big.gsd";
                 // Every slave has 248 edited parameter bytes, the 255-byte module and 255 output
                 // bytes. 125 such slaves make the network image larger than the device memory the
                 // message names.
                 d.Prm_Data_Modify.assign(248, 0);
                 d.Num_Out = 255;
                 devices.push_back(d);
             }
             p.network(devices);
         },
         {"network image needs 98560 bytes", "100000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.pargen(1);
        c.setup(p);
        fs::create_directories(p.path() / "bin");
        // Every bin file starts with known text, so the later check shows whether the failed
        // compile touched it.
        for (const char* f : {"bank.bin", "bank1_MK64.bin", "bank2_MK64.bin"})
            test::write_text(p.path() / "bin" / f, std::string("old ") + f);
        std::string error;
        error = test::failure(compile_project(p.path()));
        EXPECT_NE(error, "");
        for (const auto& part : c.message_parts)
            EXPECT_NE(error.find(part), std::string::npos) << error;
        for (const char* f : {"bank.bin", "bank1_MK64.bin", "bank2_MK64.bin"})
            EXPECT_TRUE(test::read_text(p.path() / "bin" / f) == std::string("old ") + f) << f;
        // Exactly three entries remain in bin, so no temporary or extra file is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(p.path() / "bin"), fs::directory_iterator()),
                  3);
    }
}

TEST(BankFiles, AFailedWriteKeepsAllThreeOldFiles) {
    Project p;
    p.network({slave(3)});
    // The images are built in memory; only Write_Bank_Files touches the bin folder.
    const auto images = build(p);
    fs::create_directories(p.path() / "bin");
    // Only bank.bin exists beforehand; bank1_MK64.bin does not.
    test::write_text(p.path() / "bin" / "bank.bin", "old");
    // A folder where bank2_MK64.bin should go.
    fs::create_directories(p.path() / "bin" / "bank2_MK64.bin" / "x");
    // The write fails on bank2_MK64.bin. bank.bin still keeps its old content and bank1_MK64.bin
    // is not created, so the first two files are not put in place either.
    const auto error = test::failure_short(Write_Bank_Files(p.path(), images));
    EXPECT_NE(error.find("bank2_MK64.bin: is a directory, not a file"), std::string::npos) << error;
    EXPECT_TRUE(test::read_text(p.path() / "bin" / "bank.bin") == "old");
    EXPECT_FALSE(fs::exists(p.path() / "bin" / "bank1_MK64.bin"));
    // A project folder that is gone is not made anew.
    EXPECT_NE(
        test::failure_short(Write_Bank_Files(p.path() / "gone", images)).find("does not exist"),
        std::string::npos);
    // The missing project folder is not created by the failed write.
    EXPECT_FALSE(fs::exists(p.path() / "gone"));
}

// The three files of the bin folder, and whatever else is there.
std::map<std::string, std::string> bin_files(const fs::path& project) {
    std::map<std::string, std::string> out;
    // Lists every entry in bin whatever its name, so a leftover file makes the map differ from
    // both expected sets.
    for (const auto& e : fs::directory_iterator(project / "bin"))
        out[e.path().filename().string()] = test::read_text(e.path());
    return out;
}

std::map<std::string, std::string> as_files(const BankImages& i) {
    auto text = [](const Bytes& b) { return std::string(b.begin(), b.end()); };
    return {{"bank.bin", text(i.bank)},
            {"bank1_MK64.bin", text(i.bank1_mk64)},
            {"bank2_MK64.bin", text(i.bank2_mk64)}};
}

TEST(BankFiles, ACompileKilledAtAnyStepNeverHandsAMixedSetToTheUpdateJob) {
    Project p;
    p.pargen(1);
    p.network({slave(3)});
    const BankImages old_images = build(p);
    // Adding slave 7 changes the images, so the old and new sets can be told apart.
    p.network({slave(3), slave(7, {1, 2})});
    const BankImages new_images = build(p);
    const auto old_set = as_files(old_images), new_set = as_files(new_images);
    ASSERT_NE(old_set, new_set);
    // Restores bin to the complete old set before every run.
    auto reset = [&] {
        fs::remove_all(p.path() / "bin");
        ASSERT_EQ(test::failure_short(Write_Bank_Files(p.path(), old_images)), "");
    };
    reset();
    // count_commit_steps runs one full write and counts its steps; more than 10 are expected.
    const int steps = test::count_commit_steps([&] { Write_Bank_Files(p.path(), new_images); });
    ASSERT_GT(steps, 10);
    test::TempDir workspace;
    // Each run is stopped after a different step, from the first to the last.
    for (int stop = 0; stop < steps; ++stop) {
        SCOPED_TRACE("stopped at step " + std::to_string(stop));
        reset();
        ASSERT_TRUE(
            test::run_until_commit_step(stop, [&] { Write_Bank_Files(p.path(), new_images); }));
        // update-job, before it names the bank files, puts the folder in order.
        device::UpdateJob job{"127.0.0.1", workspace / "MASTER", p.path(), {}};
        ASSERT_EQ(
            test::failure_short(device::Compile_XML_Parameter_MK60_MK64(job, workspace.path())),
            "");
        const auto seen = bin_files(p.path());
        // After that compile the folder must hold exactly the old three files or exactly the new
        // three, and nothing else.
        EXPECT_TRUE(seen == old_set || seen == new_set) << "a mixed set or a file left over";
    }
}

TEST(BankFiles, ABinFolderLinkedOutOfTheProjectIsNotWrittenTo) {
    Project p;
    p.network({slave(3)});
    const auto images = build(p);
    test::TempDir outside;
    // bin is a link to a folder outside the project.
    fs::create_directory_symlink(outside.path(), p.path() / "bin");
    const auto error = test::failure_short(Write_Bank_Files(p.path(), images));
    EXPECT_NE(error.find("leads outside"), std::string::npos) << error;
    // Nothing is written into the linked folder.
    EXPECT_TRUE(fs::is_empty(outside.path()));
    // Neither does the update job name files there.
    test::TempDir workspace;
    device::UpdateJob job{"127.0.0.1", workspace / "MASTER", p.path(), {}};
    EXPECT_NE(test::failure_short(device::Compile_XML_Parameter_MK60_MK64(job, workspace.path()))
                  .find("leads outside"),
              std::string::npos);
    // The refused update job writes no Ethernet_Update.xml into the workspace.
    EXPECT_FALSE(fs::exists(workspace / "Ethernet_Update.xml"));
}

TEST(BankFiles, GsdCopiesAreReadThroughLinksAndAFolderIsNamedAsSuch) {
    Project p;
    p.network({slave(3)});
    test::TempDir library;
    test::write_text(library / "T.gsd", test_gsd());
    // T.gsd in the project is replaced by a link to a copy elsewhere. The build reads through the
    // link and decodes the file without warnings.
    fs::remove(p.path() / "GSD_File" / "T.gsd");
    fs::create_symlink(library / "T.gsd", p.path() / "GSD_File" / "T.gsd");
    const auto images = build(p);
    EXPECT_EQ(images.summary.gsd_files_decoded, 1u);
    EXPECT_TRUE(images.summary.warnings.empty());

    fs::remove(p.path() / "GSD_File" / "T.gsd");
    // A folder named t.GSD, differing from T.gsd only in letter case, stands where the GSD copy
    // was. The build reports it as a folder instead of reading it.
    fs::create_directory(p.path() / "GSD_File" / "t.GSD");
    std::string error;
    error = test::failure(Build_Bank_Images(p.path()));
    EXPECT_NE(error, "");
    EXPECT_NE(error.find("is a directory, not a file"), std::string::npos) << error;
}

} // namespace
} // namespace cartavo::image::testing
