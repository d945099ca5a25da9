// libFuzzer target: arbitrary bytes as Net_Profi.xml (and, after a NUL byte, Profi_Opt.xml),
// read by the network store and by the image builder. What must always hold:
//  - a load that succeeds is written again as files every XML reader accepts (no character XML
//    1.0 cannot hold, a carriage return as "&#13;"), and they load back to exactly the same
//    model, carriage returns included;
//  - the store and the image see the same slaves: one per child element of the root;
//  - an image that is built has blocks that chain from the image base without gaps, each with
//    a length byte that matches its record, and ends exactly at the computed image size;
//  - a refused network always says why.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "core/base/xml_file.h"
#include "core/check/network_check.h"
#include "core/image/network_image.h"
#include "core/network/net_profi_file.h"
#include "core/network/network_model.h"
#include "core/network/profi_opt_file.h"

namespace {

namespace fs = std::filesystem;
using namespace cartavo;

// A GSD folder with one small slave description ("T.gsd"), made once per process.
const fs::path& gsd_dir() {
    static const fs::path dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("cartavo-fuzz-network-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::ofstream(d / "T.gsd")
            << "Vendor_Name = \"V\"\nModel_Name = \"M\"\nIdent_Number = 0x1234\n"
               "Sync_Mode_supp = 1\nFreeze_Mode_supp = 1\n"
               "Ext_User_Prm_Data_Const(0) = 1,2,3\n"
               "Module = \"A\" 0x10,0x20\nEndModule\n"
               "Module = \"B\" 0x13\nExt_Module_Prm_Data_Len = 4\n"
               "Ext_User_Prm_Data_Const(0) = 9,8,7,6\nEndModule\n";
        return d;
    }();
    return dir;
}

// What a save keeps: the bytes within their lengths (the rest comes back as zero).
template <std::size_t N> void clear_beyond(std::array<std::uint8_t, N>& area, std::int32_t length) {
    for (std::size_t i = static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, N)); i < N;
         ++i)
        area[i] = 0;
}

void normalise(network::Network& model) {
    for (auto& d : model.Devices) {
        clear_beyond(d.Data_Usr_PRM_Manually, d.Len_Usr_PRM_Manually);
        for (auto& m : d.Mod_Sel)
            clear_beyond(m.Data_Conf_Mod, m.Len_Conf_Mod);
        for (auto& p : d.Prm_Data_Module)
            clear_beyond(p.User_Prm_Data, p.Len_User_Prm_Data);
    }
}

using NetFile = std::optional<network::NetProfiFile>;
using OptFile = std::optional<network::ProfiOptFile>;

// A written text every XML reader accepts.
bool acceptable(const Result<std::string>& text) {
    return text && text->find('\r') == std::string::npos &&
           find_non_xml_character(*text) == std::string::npos;
}

// A project folder whose GSD_File holds the same description, for the network check.
const fs::path& project_dir() {
    static const fs::path dir = [] {
        const fs::path d = gsd_dir() / "project";
        fs::create_directories(network::gsd_file_dir(d));
        fs::copy_file(gsd_dir() / "T.gsd", network::gsd_file_dir(d) / "T.gsd",
                      fs::copy_options::overwrite_existing);
        return d;
    }();
    return dir;
}

// The check of a loaded network: every finding says what and why, and two slaves at one address
// are always found.
void check_findings(const network::Network& model) {
    static const text::TextTable texts;
    const Findings found = check::check_network(model, project_dir(), texts);
    for (const auto& f : found)
        if (f.message.empty() || f.code.empty())
            std::abort();
    std::vector<int> seen(128, 0);
    bool twice = false;
    for (const auto& d : model.Devices)
        if (d.ID >= 0 && d.ID < 127)
            twice = twice || seen[static_cast<std::size_t>(d.ID)]++ > 0;
    const bool reported = std::any_of(found.begin(), found.end(), [](const Finding& f) {
        return f.code == "network.duplicate-address";
    });
    if (twice != reported)
        std::abort();
}

void check_store(const NetFile& net, const OptFile& opt) {
    network::Network model;
    if (!network::load_network(net, opt, model))
        return;
    check_findings(model);
    const auto net_text = network::net_profi_xml(model);
    const auto opt_text = network::profi_opt_xml(model);
    if (!acceptable(net_text) || !acceptable(opt_text))
        std::abort();
    auto net2 = network::parse_net_profi_file(*net_text, "saved Net_Profi.xml");
    auto opt2 = network::parse_profi_opt_file(*opt_text, "saved Profi_Opt.xml");
    if (!net2 || !opt2)
        std::abort();
    network::Network again;
    if (!network::load_network(*net2, *opt2, again))
        std::abort();
    normalise(model);
    if (!(again == model))
        std::abort();
}

void check_image(const NetFile& net, const OptFile& opt) {
    image::GsdCache cache;
    auto plan = image::read_network_plan(net, opt, gsd_dir(), cache);
    if (!plan) {
        if (plan.error().message.empty())
            std::abort();
        return;
    }
    if (plan->slaves.size() != (net ? net->slaves.size() : 0))
        std::abort();
    std::vector<std::uint8_t> out;
    const std::uint32_t base = 0x69200;
    const auto end = image::layout_image(*plan, 7, base, out);
    if (end != plan->image_size() || out.size() != end)
        std::abort();
    const auto entries = image::assign_addresses(*plan, 7, base);
    std::uint32_t next = base;
    for (std::size_t n = 0; n < image::kStationCount; ++n) {
        const auto& e = entries[n];
        if (e.Station_Kind != image::kKindSlave && e.Station_Kind != image::kKindSlaveFromDevice)
            continue;
        const auto& rec = plan->records[n];
        if (rec.Prm_Data.size() > 255 || rec.ConfMod.size() > 255)
            std::abort();
        const std::uint32_t blocks[3] = {e.Add_Prm_Block, e.Add_Cfg_Block, e.Add_Out_Block};
        const std::size_t lengths[3] = {rec.Prm_Data.size(), rec.ConfMod.size(), rec.Num_Data_Inp};
        for (int k = 0; k < 3; ++k) {
            if (blocks[k] != next)
                std::abort();
            const std::size_t at = image::kStationTableSize + (next - base);
            if (at >= out.size() || out[at] != lengths[k])
                std::abort();
            next += static_cast<std::uint32_t>(lengths[k]) + 1;
        }
    }
    if (image::kStationTableSize + (next - base) != end)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto nul = input.find('\0');
    auto net = network::parse_net_profi_file(input.substr(0, nul), "Net_Profi.xml");
    if (!net)
        return 0;
    OptFile opt;
    if (nul != std::string_view::npos) {
        auto read = network::parse_profi_opt_file(input.substr(nul + 1), "Profi_Opt.xml");
        if (!read)
            return 0;
        opt = std::move(read).value();
    }
    const NetFile net_file = std::move(net).value();
    check_store(net_file, opt);
    check_image(net_file, opt);
    return 0;
}
