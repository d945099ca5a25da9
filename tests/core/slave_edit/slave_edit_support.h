#pragma once
// The fixtures of the slave rules' tests: the GSD files of tests/data/gui_network decoded, and
// the names of a session's modules in slot order.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/gsd/gsd_file.h"
#include "core/network/slave_session.h"
#include "tests/support/test_support.h"

namespace cartavo::network::test_slave {

inline gsd::TGSD_File load(const char* name) {
    gsd::TGSD_File g;
    g.NameFile_GSD = (std::filesystem::path(CARTAVO_TEST_DATA_DIR) / "gui_network" / name).string();
    EXPECT_EQ(test::failure_short(g.Decode_File()), "");
    return g;
}

inline std::vector<std::string> names(const SlaveSession& s) {
    std::vector<std::string> out;
    for (const auto& m : s.Selected_Modules)
        out.push_back(m.Mod_Name);
    return out;
}

} // namespace cartavo::network::test_slave
