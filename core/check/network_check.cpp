/*
 * Checks a project's network description and reports findings whose messages come from the text
 * table. NetworkChecker first reads pargen.xml for the master address and bit rate, then walks the
 * devices in list order, testing each address, the device's GSD file, and the modules and
 * parameter bytes against that file's limits. check_network_files turns the parsed files into the
 * model plus each slave's line, and check_project gathers the pargen.xml, network-file, GSD-file
 * and plan findings. finding_lines renders any findings as text, errors first.
 */
#include "core/check/network_check.h"

#include <algorithm>
#include <map>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/check/gsd_check.h"
#include "core/comm/par_gen_block.h"
#include "core/comm/pargen.h"
#include "core/comm/pargen_file.h"
#include "core/gsd/gsd_walker.h"
#include "core/image/network_image.h"
#include "core/network/net_profi_file.h"
#include "core/network/profi_opt_file.h"

namespace cartavo::check {
namespace {

using network::Device;

// Decimal text of a number, used for every message argument.
std::string num(std::int64_t v) {
    return std::to_string(v);
}

// A count above this is one error, and every device is still checked.
constexpr int kMaxSlaves = 126;
constexpr int kHighestAddress = 126;
// Address 126 is only a warning, and only when it is not also the master's address.
constexpr int kFactoryAddress = 126;
// The user parameter bytes plus the kPrmHeaderBytes header must fit in this, e.g. 237 + 7 = 244
// passes and 238 + 7 = 245 is an error.
constexpr int kTelegramBytes = 244;
constexpr int kPrmHeaderBytes = 7;
// The 115k entry has no GSD flag, so it is only warned about and gsd_rules skips the bit-rate test
// for it.
constexpr int kIndex115k = 10;

// The bit rates of the list (pargen.xml's Profi_Baud 0..9) and the GSD flag of each.
bool supports(const gsd::TGSD_File& g, int index) {
    // Index 10 and every other index outside 0..9 return true, so they can never yield a bit-rate
    // error.
    switch (index) {
    case 0:
        return g.supp__9600;
    case 1:
        return g.supp_19200;
    case 2:
        return g.supp_31K25;
    case 3:
        return g.supp_45K45;
    case 4:
        return g.supp_93K75;
    case 5:
        return g.supp_187K5;
    case 6:
        return g.supp__500K;
    case 7:
        return g.supp___1M5;
    case 8:
        return g.supp____3M;
    case 9:
        return g.supp____6M;
    default:
        return true;
    }
}

// Does one check per instance, since run moves findings_ out. index_ is shared by line(), label()
// and device(), and one cache_ serves all devices.
class NetworkChecker {
public:
    NetworkChecker(const network::Network& model, const fs::path& project_dir,
                   const text::TextTable& texts, const NetworkSource* source)
        : model_(model), project_dir_(project_dir), texts_(texts), source_(source) {
        // Device findings name the source's file when one is given, otherwise the project's
        // net_profi file.
        file_ = source ? source->file : path_utf8(network::net_profi_file(project_dir));
    }

    Findings run() {
        // Must come first, because the device rules read master_ and baud_.
        read_pargen();
        const auto& devices = model_.Devices;
        if (devices.size() > static_cast<std::size_t>(kMaxSlaves))
            add(Severity::error, "network.too-many-slaves", 0, 3132,
                {num(static_cast<std::int64_t>(devices.size()))});
        // Maps each valid address to the first device holding it, so a later duplicate names that
        // earlier device.
        std::map<int, std::size_t> owners;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            // Set before device() so that line() and label() refer to this device.
            index_ = i;
            device(devices[i], owners);
        }
        return std::move(findings_);
    }

private:
    // The current device's element line, or 0 when there is no source or the source lists fewer
    // devices; finding_lines then prints the message without a line.
    int line() const {
        return source_ && index_ < source_->lines.size() ? source_->lines[index_] : 0;
    }

    // A given `file` names pargen.xml for its own findings; otherwise file_ is used.
    void add(Severity s, const char* code, int at_line, int number,
             std::initializer_list<std::string_view> args, const std::string* file = nullptr) {
        Finding f;
        f.file = file ? *file : file_;
        f.line = at_line;
        f.severity = s;
        f.code = code;
        f.message = texts_.with_args(number, args);
        f.text_number = number;
        findings_.push_back(std::move(f));
    }

    // "Device 2 (address 9, model "M")": the slave's place in the list and what names it.
    std::string label(std::size_t i) const {
        const Device& d = model_.Devices[i];
        // Position is 1-based: index 1 with address 9 reads as device 2, address 9, with 3157
        // adding the quoted model name.
        if (d.Model_N.empty())
            return texts_.with_args(3156, {num(static_cast<std::int64_t>(i) + 1), num(d.ID)});
        return texts_.with_args(
            3157, {num(static_cast<std::int64_t>(i) + 1), num(d.ID), network::quoted(d.Model_N)});
    }

    void read_pargen() {
        pargen_file_ = path_utf8(project_dir_ / "pargen.xml");
        // A pargen.xml that cannot be read, or that the compile refuses, is the project's
        // finding (check_project), not the network's: the network window still saves.
        auto read = comm::read_pargen_file(project_dir_ / "pargen.xml");
        // On a failed read or an empty result master_ and baud_ keep their "none" values, so the
        // master-address and bit-rate rules are skipped.
        if (!read || !read.value())
            return;
        const comm::PargenFile& pargen = **read;
        // The master's address as the compile takes it (the low 8 bits of Profi_ID), also when
        // another element stops the compile.
        if (auto id = pargen.number(comm::PargenElement::Profi_ID))
            master_ = *id & 0xFF;
        // Compile warnings are copied with their own file and line; a failed compile is left to
        // check_project.
        if (auto blocks = comm::compile_par_gen_blocks(*read))
            for (const Finding& w : blocks->warnings)
                findings_.push_back(w);
        if (auto baud = pargen.number(comm::PargenElement::Profi_Baud)) {
            const int place = pargen[comm::PargenElement::Profi_Baud]->place.line;
            // An index outside the bit-rate list is warned about, and baud_ becomes what
            // baud_list_index returns for it.
            if (*baud < 0 || *baud >= comm::kBaudEntryCount) {
                add(Severity::warning, "network.baud-index", place, 3151, {num(*baud)},
                    &pargen_file_);
                baud_ = comm::baud_list_index(*baud);
            } else {
                baud_ = *baud;
            }
            // Warned about only when there are slaves to run at that rate.
            if (baud_ == kIndex115k && !model_.Devices.empty())
                add(Severity::warning, "network.bit-rate-115k", place, 3134, {}, &pargen_file_);
        }
    }

    void device(const Device& d, std::map<int, std::size_t>& owners) {
        const std::string who = label(index_);
        // The element name is checked only when the source lists one for this device.
        if (source_ && index_ < source_->element_names.size() &&
            source_->element_names[index_] != "Device")
            add(Severity::warning, "network.element-name", line(), 3152,
                {source_->element_names[index_]});
        // An out-of-range address is never entered in owners, so it cannot also count as a
        // duplicate. E.g. three devices at address 5 give the second and third each an error
        // naming device 1.
        if (d.ID < 0 || d.ID > kHighestAddress) {
            add(Severity::error, "network.address-range", line(), 3155, {who, num(d.ID)});
        } else if (auto [it, fresh] = owners.try_emplace(d.ID, index_); !fresh) {
            add(Severity::error, "network.duplicate-address", line(), 3130,
                {who, num(d.ID), label(it->second)});
        }
        // Tested apart from the range test; when the master is at 126, a device at 126 gets the
        // master error and not the 126 warning.
        if (master_ != comm::kNoPargenMasterAddress && d.ID == master_)
            add(Severity::error, "network.master-address", line(), 3131, {who, num(d.ID)});
        else if (d.ID == kFactoryAddress)
            add(Severity::warning, "network.address-126", line(), 3153, {who});
        // Address 0 is warned about on top of any other address finding.
        if (d.ID == 0)
            add(Severity::warning, "network.address-0", line(), 3154, {who});
        if (d.Reset_Data_Modbus == 1 && d.TO_Modbus > 0xFFFF)
            add(Severity::warning, "network.timeout-clamped", line(), 3149,
                {who, num(d.TO_Modbus)});
        gsd_rules(d, who);
    }

    void gsd_rules(const Device& d, const std::string& who) {
        const std::string name = network::quoted(d.Nome_GDS);
        // With no GSD name, or with a null result from the cache, the device gets the same
        // missing-file error and no further GSD rules run.
        if (d.Nome_GDS.empty()) {
            add(Severity::error, "network.gsd-missing", line(), 3143, {who, name});
            return;
        }
        const auto found = cache_.get(network::gsd_file_dir(project_dir_), d.Nome_GDS);
        if (!found) {
            // A GSD file that cannot be read stops the device's GSD rules with the reader's
            // message.
            add(Severity::error, "network.gsd-unreadable", line(), 3144,
                {who, name, found.error().message});
            return;
        }
        const gsd::TGSD_File* g = *found;
        if (g == nullptr) {
            add(Severity::error, "network.gsd-missing", line(), 3143, {who, name});
            return;
        }
        // Both identifiers are shown as four hex digits from their low 16 bits.
        if (d.Index_N != g->Ident_Number)
            add(Severity::error, "network.gsd-ident", line(), 3145,
                {who, name, "0x" + hex16(g->Ident_Number), "0x" + hex16(d.Index_N)});
        if (d.Model_N != g->Model_Name)
            add(Severity::error, "network.gsd-model", line(), 3146,
                {who, name, network::quoted(g->Model_Name), network::quoted(d.Model_N)});
        if (d.Vendor_N != g->Vendor_Name)
            add(Severity::error, "network.gsd-vendor", line(), 3147,
                {who, name, network::quoted(g->Vendor_Name), network::quoted(d.Vendor_N)});

        // baud_ of -1 (no pargen.xml) and the 115k index skip this test.
        if (baud_ >= 0 && baud_ < kIndex115k && !supports(*g, baud_))
            add(Severity::error, "network.bit-rate", line(), 3133,
                {who, comm::kProfibusBaudEntries[static_cast<std::size_t>(baud_)], name});
        if (d.Ena_Sync == 1 && !g->Sync_Mode_supp)
            add(Severity::warning, "network.sync", line(), 3135, {who});
        if (d.Ena_Freeze == 1 && !g->Freeze_Mode_supp)
            add(Severity::warning, "network.freeze", line(), 3136, {who});

        // The modules against the GSD's limits.
        int in = 0;
        int out = 0;
        int module_prm = 0;
        for (std::size_t slot = 0; slot < d.Mod_Sel.size(); ++slot) {
            const network::TModulo& m = d.Mod_Sel[slot];
            // Manual modules add I/O bytes counted from their own configuration bytes, with no GSD
            // lookup and no module parameter bytes.
            if (network::is_manual_module(m.Riferimanto)) {
                const auto io = gsd::Count_Io_Bytes(m.Data_Conf_Mod.data(), m.Len_Conf_Mod,
                                                    network::kMaxConfBytes);
                in += io.in;
                out += io.out;
                continue;
            }
            const int index = g->Get_Index_from_RefNum(m.Riferimanto);
            // The message gives the unknown reference, the 1-based slot and how many modules the
            // GSD defines; the module adds nothing to the totals.
            if (index < 0) {
                add(Severity::error, "network.gsd-module", line(), 3148,
                    {who, num(m.Riferimanto), num(static_cast<std::int64_t>(slot) + 1), name,
                     num(static_cast<std::int64_t>(g->Modules_List.size()))});
                continue;
            }
            const gsd::TModule& gm = g->Modules_List[static_cast<std::size_t>(index)];
            in += gm.Byte_In();
            out += gm.Byte_Out();
            module_prm += gm.Ext_Module_Prm_Data_Len;
        }
        const auto modules = static_cast<std::int64_t>(d.Mod_Sel.size());
        // Counts every slot, including manual and unknown modules.
        if (modules > g->Max_Module)
            add(Severity::error, "network.max-module", line(), 3137,
                {who, num(modules), num(g->Max_Module)});
        // A negative GSD limit skips the test; the same holds for output and total data.
        if (g->Max_Input_Len >= 0 && in > g->Max_Input_Len)
            add(Severity::error, "network.max-input", line(), 3138,
                {who, num(in), num(g->Max_Input_Len)});
        if (g->Max_Output_Len >= 0 && out > g->Max_Output_Len)
            add(Severity::error, "network.max-output", line(), 3139,
                {who, num(out), num(g->Max_Output_Len)});
        if (g->Max_Data_Len >= 0 && in + out > g->Max_Data_Len)
            add(Severity::error, "network.max-data", line(), 3140,
                {who, num(in + out), num(g->Max_Data_Len)});

        // The user parameter bytes as the compile sends them.
        std::int64_t user = 0;
        // A manual length replaces the computed one; otherwise the modified device bytes are used
        // when any exist, plus each module's parameter length.
        if (d.Use_Usr_PRM_Manually) {
            user = d.Len_Usr_PRM_Manually;
        } else {
            const auto& device_bytes = d.Prm_Data_Modify.empty() ? d.Prm_Data : d.Prm_Data_Modify;
            user = static_cast<std::int64_t>(device_bytes.size()) + module_prm;
        }
        // A GSD maximum of 0 skips this test; the 244 limit below is tested either way.
        if (g->Max_User_Prm_Data_Len != 0 && user > g->Max_User_Prm_Data_Len)
            add(Severity::error, "network.max-prm", line(), 3141,
                {who, num(user), num(g->Max_User_Prm_Data_Len)});
        if (user + kPrmHeaderBytes > kTelegramBytes)
            add(Severity::error, "network.prm-244", line(), 3142,
                {who, num(user + kPrmHeaderBytes)});
    }

    // Writes the low 16 bits as two hex bytes, high byte first, e.g. 0x12345 gives the bytes 23
    // and 45.
    static std::string hex16(std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v) & 0xFFFFu;
        return hex_byte(static_cast<std::uint8_t>(u >> 8)) +
               hex_byte(static_cast<std::uint8_t>(u & 0xFF));
    }

    const network::Network& model_;
    fs::path project_dir_;
    const text::TextTable& texts_;
    const NetworkSource* source_;
    std::string file_;
    std::string pargen_file_;
    std::size_t index_ = 0;
    // Stays at the sentinel when pargen.xml gives no address, and then no device can clash with
    // the master.
    int master_ = comm::kNoPargenMasterAddress;
    int baud_ = -1; // list index; -1: no pargen.xml
    image::GsdCache cache_;
    Findings findings_;
};

} // namespace

// A new checker per call, so no state carries over between checks.
Findings check_network(const network::Network& model, const fs::path& project_dir,
                       const text::TextTable& texts, const NetworkSource* source) {
    return NetworkChecker(model, project_dir, texts, source).run();
}

// A used address takes precedence and is an error; matching the master here is only a warning. No
// file or line is set, and a free address returns nothing.
Findings check_slave_address(int address, const std::vector<int>& used_addresses,
                             int master_address, const text::TextTable& texts) {
    Findings out;
    auto add = [&](Severity s, const char* code, int number, std::string message) {
        Finding f;
        f.severity = s;
        f.code = code;
        f.message = std::move(message);
        f.text_number = number;
        out.push_back(std::move(f));
    };
    if (std::find(used_addresses.begin(), used_addresses.end(), address) != used_addresses.end())
        add(Severity::error, "network.duplicate-address", 333, texts[333]);
    else if (address == master_address)
        add(Severity::warning, "network.master-address", 3177,
            texts.with_args(3177, {num(address)}));
    return out;
}

// Walks the findings three times: errors, then warnings, then notes. Notes use the warning form
// 3173. Once `limit` lines are shown, 3180 gives the count of findings not shown, e.g. 5 findings
// with limit 3 give three lines and then 2.
std::string finding_lines(const Findings& findings, const text::TextTable& texts,
                          std::size_t limit) {
    std::string out;
    std::size_t shown = 0;
    for (const Severity s : {Severity::error, Severity::warning, Severity::note}) {
        for (const Finding& f : findings) {
            if (f.severity != s)
                continue;
            if (shown == limit) {
                out += texts.with_args(3180,
                                       {num(static_cast<std::int64_t>(findings.size() - shown))});
                return out;
            }
            const std::string where =
                f.line > 0 ? texts.with_args(3174, {num(f.line), f.message}) : f.message;
            out += texts.with_args(s == Severity::error ? 3172 : 3173, {where}) + "\n";
            ++shown;
        }
    }
    // Drops the newline after the last line; the early return above ends with the 3180 text and
    // has no trailing newline.
    if (!out.empty())
        out.pop_back();
    return out;
}

// A folder counts as a project when it holds either file; errors from the file system count as
// absent.
bool is_project_folder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "pargen.xml", ec) ||
           fs::is_regular_file(network::net_profi_file(folder), ec);
}

// A model that fails to load yields only the load error.
Findings check_network_files(const std::optional<network::NetProfiFile>& net_profi,
                             const std::optional<network::ProfiOptFile>& profi_opt,
                             const fs::path& project_dir, const text::TextTable& texts) {
    network::Network model;
    if (Status loaded = network::load_network(net_profi, profi_opt, model); !loaded)
        return {loaded.error()};
    NetworkSource source;
    source.file = path_utf8(network::net_profi_file(project_dir));
    // Lines and element names follow the slave elements' order, and line() pairs them with the
    // model's devices by position; with no net_profi file every line is 0.
    if (net_profi) {
        for (const network::SlaveElement& s : net_profi->slaves) {
            source.lines.push_back(s.place.line);
            source.element_names.push_back(s.element);
        }
    }
    return check_network(model, project_dir, texts, &source);
}

Findings check_project(const fs::path& project_dir, const text::TextTable& texts) {
    Findings out;
    // A read error stops the compile, so pargen.xml adds at most one error here.
    if (auto pargen = comm::read_pargen_file(project_dir / "pargen.xml"); !pargen) {
        out.push_back(pargen.error());
    } else if (auto blocks = comm::compile_par_gen_blocks(*pargen); !blocks) {
        out.push_back(blocks.error());
    }
    auto net = network::read_net_profi_file(network::net_profi_file(project_dir));
    auto opt = network::read_profi_opt_file(network::profi_opt_file(project_dir));
    if (!net)
        out.push_back(net.error());
    if (!opt)
        out.push_back(opt.error());
    // The network is checked only when both files were read.
    if (net && opt) {
        Findings found = check_network_files(*net, *opt, project_dir, texts);
        out.insert(out.end(), found.begin(), found.end());
    }
    const fs::path gsd_dir = network::gsd_file_dir(project_dir);
    std::error_code ec;
    // Findings from listing the GSD folder come first, then each listed file's own check.
    if (fs::is_directory(gsd_dir, ec)) {
        gsd::GsdFileList list = gsd::find_gsd_files(gsd_dir);
        out.insert(out.end(), list.findings.begin(), list.findings.end());
        for (const fs::path& file : list.files) {
            Findings found = check_gsd_file(file, texts);
            out.insert(out.end(), found.begin(), found.end());
        }
    }
    // The network plan is built only when no error was found so far, and only its failure is
    // reported.
    if (!has_errors(out) && net && opt) {
        image::GsdCache cache;
        auto plan = image::read_network_plan(*net, *opt, gsd_dir, cache);
        if (!plan)
            out.push_back(plan.error());
    }
    return out;
}

} // namespace cartavo::check
