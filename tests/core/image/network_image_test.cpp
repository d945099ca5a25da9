// The network image: station table, Set_Prm / Chk_Cfg / output blocks and their addresses.
#include <functional>

#include "image_fixture.h"

namespace cartavo::image::testing {
namespace {

using test::bytes_equal;
using Bytes = std::vector<std::uint8_t>;

// With no Net_Profi.xml the table still has its full kStationTableSize bytes; only the master's
// entry is marked, at entry(master) = master * 20. So master 2 sets byte 40, and master 1 sets
// byte 20.
TEST(NetworkImage, EmptyNetworkHoldsOnlyTheMasterEntry) {
    Project p; // no Net_Profi.xml, no Profi_Opt.xml
    Bytes expected(kStationTableSize, 0);
    expected[40] = kKindMaster;
    EXPECT_TRUE(bytes_equal(expected, p.image(2)));
    expected[40] = 0;
    // Master 255 leaves every byte zero, so the previous master byte must be cleared before the
    // comparison.
    EXPECT_TRUE(bytes_equal(expected, p.image(255))) << "255 marks no entry";
    p.network({});
    expected[20] = kKindMaster;
    EXPECT_TRUE(bytes_equal(expected, p.image(1)));
}

TEST(NetworkImage, OneSlaveAtAddressThreeByteForByte) {
    Project p;
    // Slave at address 3, so its entry starts at byte 3 * 20 = 60.
    p.network({slave(3, {1}, 4)}); // 7 + 3 parameter bytes, 2 configuration bytes, 4 outputs
    Bytes expected(kStationTableSize, 0);
    // Byte 0 is the kind and bytes 6..7 hold Min_Slave_Intervall 5. Then come three little-endian
    // block addresses: Set_Prm at base 0x69200, Chk_Cfg at base + 11 (1 length + 10 bytes) and
    // outputs at base + 14 (11 + 1 + 2).
    const Bytes entry3 = {4,    0,    0,    0,    0,    0,    5,    0,    0x00, 0x92,
                          0x06, 0x00, 0x0B, 0x92, 0x06, 0x00, 0x0E, 0x92, 0x06, 0x00};
    std::copy(entry3.begin(), entry3.end(), expected.begin() + 60);
    // Each block starts with its own length byte. The Set_Prm header carries status 0x88, watchdog
    // factors 0x1E and 0x0A, and ident 0x12 0x34, followed by the GSD's device bytes 01 02 03.
    const Bytes blocks = {10, 0x88, 0x1E, 0x0A, 0x0B, 0x12, 0x34, 0x00, 1, 2, 3, // Set_Prm
                          2,  0x10, 0x20,                                        // Chk_Cfg
                          4,  0,    0,    0,    0};                              // outputs
    expected.insert(expected.end(), blocks.begin(), blocks.end());
    const auto image = p.image();
    // 2560 table bytes, then the three blocks with their length bytes: 11 + 3 + 5 = 19, which is 3
    // + 10 + 2 + 4 more.
    EXPECT_EQ(image.size(), 2560u + 3 + 10 + 2 + 4);
    EXPECT_TRUE(bytes_equal(expected, image));

    // The same network written at position 100 of a larger buffer, at the other base.
    std::vector<std::uint8_t> out(100, 0xEE);
    std::string error;
    // Start 100 leaves the bytes before it untouched, and the result is the position after the
    // image. The first block's address is the base itself, so entry 3's Set_Prm field holds
    // kImageBaseMk64.
    auto end = image_of(p.path(), 255, 100, kImageBaseMk64, out);
    error = test::failure(end);
    ASSERT_TRUE(end) << error;
    EXPECT_EQ(*end, 100 + image.size());
    EXPECT_EQ(out[99], 0xEE);
    EXPECT_EQ(u32_at(out, 100 + 60 + 8), kImageBaseMk64);
}

TEST(NetworkImage, BlocksFollowAddressOrderNotFileOrder) {
    Project p;
    p.network({slave(10, {1, 2}), slave(5, {1})});
    const auto image = p.image();
    // Slave 5 is laid out first although listed second. Its blocks are Set_Prm (1 + 10), Chk_Cfg
    // (1 + 2) and outputs (1 + 1), so 16 bytes.
    const std::uint32_t size5 = (1 + 10) + (1 + 2) + (1 + 1);
    EXPECT_EQ(u32_at(image, entry(5) + 8), kImageBaseMain);
    EXPECT_EQ(u32_at(image, entry(10) + 8), kImageBaseMain + size5);
    // Every block address follows from the previous block's length.
    EXPECT_EQ(u32_at(image, entry(10) + 12), kImageBaseMain + size5 + 1 + 14);
    EXPECT_EQ(u32_at(image, entry(10) + 16), kImageBaseMain + size5 + 1 + 14 + 1 + 3);
    EXPECT_TRUE(bytes_equal(Bytes({3, 0x10, 0x20, 0x13}), cfg_block(image, 10)));
}

TEST(NetworkImage, SlaveAtTheMasterAddressReplacesTheMasterEntry) {
    Project p;
    // Address 2 is both the master and a slave; the loop over all 128 entries checks that no
    // master kind is left anywhere.
    p.network({slave(2)});
    const auto image = p.image(2);
    EXPECT_EQ(image[entry(2)], kKindSlave);
    for (int n = 0; n < 128; ++n)
        EXPECT_NE(image[entry(n)], kKindMaster) << n;
}

TEST(NetworkImage, StationStatusFollowsGsdSupportAndTheSlavesChoice) {
    struct Case {
        bool sync_supp, freeze_supp;
        int ena_sync, ena_freeze;
        std::uint8_t status;
    };
    // Status starts at 0x88. Sync adds 0x20 and Freeze adds 0x10, but only when the GSD supports
    // the mode and the slave enables it. So a slave enabling only Freeze on a GSD supporting both
    // gets 0x98.
    const Case cases[] = {{false, false, 1, 1, 0x88}, {true, true, 1, 1, 0xB8},
                          {true, false, 1, 1, 0xA8},  {false, true, 1, 1, 0x98},
                          {true, true, 0, 0, 0x88},   {true, true, 0, 1, 0x98}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sync_supp) + std::to_string(c.freeze_supp) +
                     std::to_string(c.ena_sync) + std::to_string(c.ena_freeze));
        Project p;
        p.gsd("T.gsd", test_gsd(c.sync_supp, c.freeze_supp));
        auto d = slave(3);
        d.Ena_Sync = c.ena_sync;
        d.Ena_Freeze = c.ena_freeze;
        p.network({d});
        // Byte 0 of the block is its length, so byte 1 is the status.
        EXPECT_EQ(prm_block(p.image(), 3).at(1), c.status);
    }
}

TEST(NetworkImage, WatchdogFactorsFromProfiOpt) {
    struct Case {
        const char* f1;
        const char* f2;
        bool write_file;
        std::uint8_t b1, b2;
    };
    // Factors may be hex with a 0x or $ prefix, or even with a bare x, as "x10" gives 16.
    // Unreadable or empty text, or no Profi_Opt.xml at all, gives the defaults 30 and 10.
    const Case cases[] = {{"0x1E", "0x0A", true, 0x1E, 0x0A},
                          {"50", "3", true, 50, 3},
                          {"abc", "", true, 30, 10},
                          {"", "", false, 30, 10},
                          {"$FF", "x10", true, 255, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f1);
        Project p;
        p.network({slave(3)});
        if (c.write_file)
            p.watchdog(c.f1, c.f2);
        const auto prm = prm_block(p.image(), 3);
        EXPECT_EQ(prm.at(2), c.b1);
        EXPECT_EQ(prm.at(3), c.b2);
    }
    Project p;
    p.network({slave(3)});
    // Only WD_Fact1 is present, so WD_Fact2 falls back to 10 on its own.
    test::write_text(p.path() / "Profi_Opt.xml", "<PROFIBUS_OPTIONS><WD_Time><WD_Fact1>40</"
                                                 "WD_Fact1></WD_Time></PROFIBUS_OPTIONS>");
    EXPECT_EQ(prm_block(p.image(), 3).at(3), 10) << "a missing element gives its default";
}

TEST(NetworkImage, ParameterBytesFromEditsDefaultsModulesAndHandTypedBytes) {
    Project p;
    auto edited = slave(3, {1, 2, 3});
    edited.Prm_Data_Modify = {7, 8, 9};
    // Module 2's GSD bytes are A0 A1 A2 A3; two stored bytes give 11 22 A2 A3.
    edited.Prm_Data_Module[1].Len_User_Prm_Data = 2; // replaces the first 2 of 4 GSD bytes
    edited.Prm_Data_Module[1].User_Prm_Data[0] = 0x11;
    edited.Prm_Data_Module[1].User_Prm_Data[1] = 0x22;
    // Module 3 has 2 GSD bytes, so of the four stored bytes only 33 44 are kept.
    edited.Prm_Data_Module[2].Len_User_Prm_Data = 4; // beyond the GSD's 2 bytes: dropped
    edited.Prm_Data_Module[2].User_Prm_Data = {0x33, 0x44, 0x55, 0x66};
    auto manual = slave(4, {1, 2, 3});
    manual.Use_Usr_PRM_Manually = true;
    // Only the first Len_Usr_PRM_Manually bytes of the four are used.
    manual.Len_Usr_PRM_Manually = 3;
    manual.Data_Usr_PRM_Manually = {0xC1, 0xC2, 0xC3, 0xC4};
    auto defaults = slave(5);
    defaults.Prm_Data_Modify.clear();
    p.network({edited, manual, defaults});
    const auto image = p.image();
    const Bytes header = {0x88, 0x1E, 0x0A, 0x0B, 0x12, 0x34, 0x00};
    auto with_header = [&](std::uint8_t len, Bytes tail) {
        Bytes b{len};
        b.insert(b.end(), header.begin(), header.end());
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // Length 16 = 7 header + 3 edited device bytes + 4 bytes of module 2 + 2 of module 3; module 1
    // has none.
    EXPECT_TRUE(bytes_equal(with_header(16, {7, 8, 9, 0x11, 0x22, 0xA2, 0xA3, 0x33, 0x44}),
                            prm_block(image, 3)));
    EXPECT_TRUE(bytes_equal(with_header(10, {0xC1, 0xC2, 0xC3}), prm_block(image, 4)))
        << "hand-typed bytes replace device and module parameters";
    // The configuration bytes still come from all three modules, even with hand-typed parameters.
    EXPECT_TRUE(bytes_equal(Bytes({4, 0x10, 0x20, 0x13, 0x21}), cfg_block(image, 4)));
    EXPECT_TRUE(bytes_equal(with_header(10, {1, 2, 3}), prm_block(image, 5)))
        << "no edited bytes: the GSD defaults";
}

TEST(NetworkImage, NonIntegerEditedByteEndsTheEditedList) {
    Project p;
    const auto xml = p.network_xml({slave(3), slave(4)});
    // Slave 3: second edited byte unreadable; slave 4: the first one, so Prm_Data is used.
    auto edited = set_element(xml, "Prm", "zz", 4);
    edited = set_element(edited, "Prm", "??", 9);
    // Slave 4's Prm_Data now has only two bytes; with no readable edited byte, the block carries
    // exactly those two.
    edited = set_element(edited, "Prm_Data", "<Prm>4</Prm><Prm>5</Prm>", 1);
    p.net_xml(edited);
    const auto image = p.image();
    const auto a = prm_block(image, 3);
    // Offset 8 skips the length byte and the 7 header bytes. Slave 3 keeps 1 before the stop and
    // shows zeros in the remaining two slots.
    EXPECT_TRUE(bytes_equal(Bytes({1, 0, 0}), Bytes(a.begin() + 8, a.end())));
    const auto b = prm_block(image, 4);
    EXPECT_TRUE(bytes_equal(Bytes({4, 5}), Bytes(b.begin() + 8, b.end())));
}

TEST(NetworkImage, IncompleteStoredModuleParametersLeaveTheGsdBytes) {
    // Two modules of reference 2 (GSD bytes A0..A3), the first with stored bytes 11 22.
    auto d = slave(3, {2, 2});
    d.Prm_Data_Module[0].Len_User_Prm_Data = 2;
    d.Prm_Data_Module[0].User_Prm_Data[0] = 0x11;
    d.Prm_Data_Module[0].User_Prm_Data[1] = 0x22;
    // The first module's stored 11 22 replace A0 A1; the second module keeps all GSD bytes.
    const auto complete = Bytes({1, 2, 3, 0x11, 0x22, 0xA2, 0xA3, 0xA0, 0xA1, 0xA2, 0xA3});
    const auto gsd_only = Bytes({1, 2, 3, 0xA0, 0xA1, 0xA2, 0xA3, 0xA0, 0xA1, 0xA2, 0xA3});
    // The second Module element inside Mod_Sel_Prm, found by searching past the first one.
    const auto second_module = [](const std::string& xml) {
        const auto first = xml.find("<Module>", xml.find("<Mod_Sel_Prm>"));
        return xml.find("<Module>", first + 1);
    };
    struct Case {
        const char* name;
        std::function<std::string(std::string)> edit;
        Bytes device_and_module_bytes;
    };
    const Case cases[] = {
        {"as written", [](std::string xml) { return xml; }, complete},
        {"fewer entries than modules",
         [&](std::string xml) {
             const auto at = second_module(xml);
             // Adding 9, the length of "</Module>", erases the whole second entry.
             return xml.erase(at, xml.find("</Module>", at) + 9 - at);
         },
         gsd_only},
        {"an entry without Data_Prm",
         [&](std::string xml) {
             const auto at = xml.find("<Data_Prm", second_module(xml));
             // Removes only the opening Data_Prm tag, up to its closing bracket.
             return xml.erase(at, xml.find(">", at) + 1 - at);
         },
         gsd_only},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.net_xml(c.edit(p.network_xml({d})));
        const auto prm = prm_block(p.image(), 3);
        EXPECT_TRUE(bytes_equal(c.device_and_module_bytes, Bytes(prm.begin() + 8, prm.end())));
    }
}

TEST(NetworkImage, AValueThatIsNoByteNamesItsElementAndSlot) {
    auto d = slave(3, {2, 2});
    d.Prm_Data_Module[1].Len_User_Prm_Data = 2;
    d.Prm_Data_Modify = {1, 2};
    const auto second_module_data = [](const std::string& xml) {
        const auto first = xml.find("<Module>", xml.find("<Mod_Sel_Prm>"));
        return xml.find("<Data>", xml.find("<Module>", first + 1));
    };
    struct Case {
        const char* name;
        std::function<std::string(std::string)> edit;
        const char* error;
    };
    const Case cases[] = {
        {"a stored module parameter byte",
         [&](std::string xml) {
             // Adding 6, the length of "<Data>", points at the value text. That text is replaced
             // up to the next tag.
             const auto at = second_module_data(xml) + 6;
             return xml.replace(at, xml.find('<', at) - at, "300");
         },
         "a \"Data\" of module 2 of \"Mod_Sel_Prm\" holds 300, which is not a byte value "
         "(0..255)"},
        {"an edited device parameter byte",
         [](std::string xml) {
             // Adding 5, the length of "<Prm>", reaches the first edited byte's text.
             const auto at = xml.find("<Prm>", xml.find("<Prm_Data_Modify>")) + 5;
             return xml.replace(at, xml.find('<', at) - at, "256");
         },
         "a \"Prm\" of \"Prm_Data_Modify\" holds 256, which is not a byte value (0..255)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.net_xml(c.edit(p.network_xml({d})));
        GsdCache cache;
        // The error comes from reading the plan, before any layout.
        const auto plan = plan_of(p.path(), cache);
        ASSERT_FALSE(plan);
        EXPECT_NE(test::failure(plan).find(c.error), std::string::npos) << test::failure(plan);
    }
}

TEST(NetworkImage, StationEntryFieldsKindFlagsTimeout) {
    Project p;
    auto a = slave(3);
    a.Reset_Data_PROFI = 1;
    a.Send_in_Broadcast = true;
    a.Reset_Data_Modbus = 1;
    a.TO_Modbus = 5000;
    // Mod_Conf_readed_from_Slave switches the kind to kKindSlaveFromDevice.
    a.Mod_Conf_readed_from_Slave = true;
    a.Min_Slave_Intervall = 0x1234;
    auto b = slave(4);
    b.Reset_Data_Modbus = 0;
    b.TO_Modbus = 5000;
    auto c = slave(5);
    c.Reset_Data_Modbus = 1;
    c.TO_Modbus = 8000000;
    p.network({a, b, c});
    std::vector<std::uint8_t> out;
    GsdCache cache;
    std::string error;
    auto plan = plan_of(p.path(), cache);
    error = test::failure(plan);
    ASSERT_TRUE(plan) << error;
    layout_image(*plan, 255, kImageBaseMain, out);
    EXPECT_EQ(out[entry(3)], kKindSlaveFromDevice);
    // Reset_Data_PROFI and Send_in_Broadcast together give flags 0x03.
    EXPECT_EQ(out[entry(3) + 1], 0x03);
    // The time-out at offset 2 is used only with Reset_Data_Modbus. Offset 4 stays 0, and offset 6
    // carries Min_Slave_Intervall.
    EXPECT_EQ(u16_at(out, entry(3) + 2), 5000);
    EXPECT_EQ(u16_at(out, entry(3) + 4), 0);
    EXPECT_EQ(u16_at(out, entry(3) + 6), 0x1234);
    EXPECT_EQ(out[entry(4)], kKindSlave);
    EXPECT_EQ(u16_at(out, entry(4) + 2), 0) << "no time-out without Reset_Data_Modbus";
    // 8000000 does not fit in 16 bits, so 65535 is written and the only warning of the plan names
    // address 5 and that value.
    EXPECT_EQ(u16_at(out, entry(5) + 2), 65535) << "too long a time-out is clamped";
    ASSERT_EQ(plan->warnings.size(), 1u);
    EXPECT_NE(plan->warnings[0].find("address 5"), std::string::npos) << plan->warnings[0];
    EXPECT_NE(plan->warnings[0].find("65535"), std::string::npos);
}

TEST(NetworkImage, OlderFormAndHandTypedModules) {
    Project p;
    auto d = slave(3, {2});
    network::TModulo typed;
    typed.Riferimanto = network::Manual_Module_Ref;
    typed.Desc_Mod = "typed";
    typed.Len_Conf_Mod = 2;
    typed.Data_Conf_Mod[0] = 0xC0;
    typed.Data_Conf_Mod[1] = 0x41;
    d.Mod_Sel.push_back(typed);
    d.Prm_Data_Module.emplace_back();
    auto xml = p.network_xml({d});
    // The first module in the older form: its reference is the element's own text.
    const auto from = xml.find("<Module>");
    const auto to = xml.find("</Module>", from);
    // Replacing the element's content with the bare text 3 turns module reference 2 into reference
    // 3.
    xml.replace(from, to - from, "<Module>3");
    p.net_xml(xml);
    const auto image = p.image();
    // Reference 3 gives config 0x21, and the hand-typed module gives its own C0 41.
    EXPECT_TRUE(bytes_equal(Bytes({3, 0x21, 0xC0, 0x41}), cfg_block(image, 3)));
    // 10 bytes of header and device parameters plus module 3's B0 B1; the typed module adds no
    // parameter bytes here.
    EXPECT_EQ(prm_block(image, 3).size(), 1u + 10 + 2) << "the module parameters of reference 3";
}

TEST(NetworkImage, ElementsTheImageDoesNotRequireTakeTheirDefaults) {
    Project p;
    auto d = slave(3, {2});
    d.Ena_Sync = 1;
    d.Reset_Data_PROFI = 1;
    d.Reset_Data_Modbus = 1;
    d.TO_Modbus = 5;
    d.Send_in_Broadcast = true;
    d.Use_Usr_PRM_Manually = true;
    d.Len_Usr_PRM_Manually = 1;
    d.Prm_Data_Module[0].Len_User_Prm_Data = 1;
    d.Prm_Data_Module[0].User_Prm_Data[0] = 0x77;
    auto xml = p.network_xml({d});
    // Every set value above sits in one of these elements, so dropping them must bring back the
    // defaults. With Enable_Sync gone the status stays 0x88, and with Mod_Sel_Prm gone the stored
    // 0x77 is not used.
    for (const char* e :
         {"ID_Modbus", "Enable_Sync", "Enable_Freeze", "Reset_Data_PROFI", "TO_Modbus",
          "Use_Usr_PRM_Manually", "Len_Usr_PRM_Manually", "Data_Usr_PRM_Manually", "Model_N",
          "Vendor_N", "Num_Inp", "Prm_Data_Modify", "Mod_Sel_Prm", "Send_in_Broadcast"})
        xml = drop_element(xml, e);
    p.net_xml(xml);
    const auto image = p.image();
    EXPECT_EQ(image[entry(3) + 1], 0) << "no Reset_Data_PROFI, no broadcast";
    EXPECT_EQ(u16_at(image, entry(3) + 2), 1000) << "TO_Modbus missing: 1000";
    EXPECT_TRUE(bytes_equal(
        Bytes({14, 0x88, 0x1E, 0x0A, 0x0B, 0x12, 0x34, 0x00, 1, 2, 3, 0xA0, 0xA1, 0xA2, 0xA3}),
        prm_block(image, 3)))
        << "Prm_Data, the GSD's module bytes, no Sync";
}

TEST(NetworkImage, MissingGsdCopyStillGivesAnEntry) {
    Project p;
    auto d = slave(3, {1, 2});
    // No copy of gone.gsd exists, so the plan is still built but with one warning naming the file.
    d.Nome_GDS = "gone.gsd";
    d.Prm_Data_Modify = {9, 8, 7};
    d.Use_Usr_PRM_Manually = true;
    d.Len_Usr_PRM_Manually = 1;
    p.network({d});
    GsdCache cache;
    std::string error;
    auto plan = plan_of(p.path(), cache);
    error = test::failure(plan);
    ASSERT_TRUE(plan) << error;
    Bytes image;
    layout_image(*plan, 255, kImageBaseMain, image);
    EXPECT_EQ(image[entry(3)], kKindSlave);
    // Without the GSD the header is seven zeros, the edited bytes 9 8 7 are used, and the Chk_Cfg
    // block is empty.
    EXPECT_TRUE(bytes_equal(Bytes({10, 0, 0, 0, 0, 0, 0, 0, 9, 8, 7}), prm_block(image, 3)));
    EXPECT_TRUE(bytes_equal(Bytes({0}), cfg_block(image, 3)));
    ASSERT_EQ(plan->warnings.size(), 1u);
    EXPECT_NE(plan->warnings[0].find("gone.gsd"), std::string::npos);
}

TEST(NetworkImage, GsdNameDifferingOnlyInCaseIsUsedAndEachFileDecodedOnce) {
    Project p;
    auto a = slave(3);
    // Slave 3 reaches T.gsd by a case-insensitive match, while slaves 4 and 5 name it exactly. The
    // shared cache therefore decodes the file once over both layouts.
    a.Nome_GDS = "t.GSD"; // the copy is "T.gsd"
    p.network({a, slave(4), slave(5)});
    GsdCache cache;
    std::string error;
    std::vector<std::uint8_t> out;
    ASSERT_EQ(test::failure(image_of(p.path(), 1, 0, kImageBaseMain, out, &cache)), "");
    ASSERT_EQ(test::failure(image_of(p.path(), 1, 0, kImageBaseMk64, out, &cache)), "");
    EXPECT_EQ(cache.decoded_files(), 1u);
    // The second layout overwrote out from position 0, so its addresses use the Mk64 base.
    EXPECT_EQ(prm_block(out, 3, kImageBaseMk64).at(1), 0x88) << "decoded: header written";

    // With both T.gsd and t.gsd present and neither spelled t.GSD, the match is ambiguous and the
    // image fails with a letter-case finding.
    p.gsd("t.gsd", test_gsd()); // now two candidates and none spelled exactly
    const auto e = p.image_error();
    EXPECT_NE(e.find("letter case"), std::string::npos) << e;
}

} // namespace
} // namespace cartavo::image::testing
