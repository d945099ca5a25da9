/*
 * Builds the configuration report from a project's files. read_sources, or sources_with_network
 * for the network being edited, gathers pargen.xml and the two network files into Sources.
 * build_report compiles those with image::build_bank_images, reads the slave table through the
 * GSDML export and asks it for io_modules. It then walks the compile's slave summaries, cutting
 * each slave's parameter and configuration blocks into device and module parts and decoding them
 * against the slave's GSD. Finally it compares the bank files in bin/ byte for byte with the
 * freshly compiled images.
 */
#include "core/report/report.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/base/files.h"
#include "core/base/sha256.h"
#include "core/check/network_check.h"
#include "core/comm/par_gen_block.h"
#include "core/comm/pargen.h"
#include "core/image/bank_files.h"
#include "core/network/master_options.h"
#include "core/network/slave_modules.h"

namespace cartavo::report {
namespace {

std::string dotted(const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d) {
    return a + "." + b + "." + c + "." + d;
}

// Goes through comm::pargen_from_file with default settings, so when file is nullopt every field
// comes from those defaults and from_file stays false. The bit rate is the entry text that
// comm::baud_entry_text gives for Profi_Baud.
Communication communication(const std::optional<comm::PargenFile>& file) {
    const comm::PargenLoad load = comm::pargen_from_file(file, comm::PargenSettings{});
    const comm::PargenSettings& s = load.settings;
    Communication c;
    c.from_file = file.has_value();
    c.profibus_address = s.Profi_ID;
    c.bit_rate = std::string(comm::baud_entry_text(s.Profi_Baud));
    c.sync = s.Profi_Sync;
    c.freeze = s.Profi_Freeze;
    c.ip = dotted(s.Eth_IP1, s.Eth_IP2, s.Eth_IP3, s.Eth_IP4);
    c.mask = dotted(s.Eth_SM1, s.Eth_SM2, s.Eth_SM3, s.Eth_SM4);
    c.gateway_enabled = s.Eth_EN_GAT;
    c.gateway = dotted(s.Eth_GAT1, s.Eth_GAT2, s.Eth_GAT3, s.Eth_GAT4);
    c.port = s.Eth_PORT;
    c.name_of_station = s.Profinet_Name_Of_Station;
    c.diagnostic = s.PROFINET_ENABLE_DIAGNOSTIC;
    c.extended_diagnostic = s.PROFINET_ENABLE_EXTENDED_DIAGNOSTIC;
    return c;
}

// Starts from the network module's default factors and replaces each one only when the file exists
// and holds that element, so a missing file or a missing WD_Fact2 still gives a time computed with
// a default. watchdog_time_ms decides whether the pair gives a valid time.
MasterOptions master_options(const std::optional<network::ProfiOptFile>& file) {
    MasterOptions m;
    m.wd_fact1 = network::kDefaultWdFact1;
    m.wd_fact2 = network::kDefaultWdFact2;
    if (file && file->WD_Fact1)
        m.wd_fact1 = file->WD_Fact1->text;
    if (file && file->WD_Fact2)
        m.wd_fact2 = file->WD_Fact2->text;
    m.watchdog_ms = network::watchdog_time_ms(m.wd_fact1, m.wd_fact2);
    return m;
}

// The parameters of one parameter area (the device's or a module's) read from its bytes.
std::vector<Parameter> parameters(const gsd::TGSD_File& gsd,
                                  const std::vector<gsd::TExt_User_Prm_Data_Ref>& refs,
                                  const std::vector<std::uint8_t>& bytes) {
    // The bytes are copied into a value-initialised fixed-size PrmArray because Read_Field reads
    // from that type; longer input is cut at area.size(), and shorter input leaves the rest of the
    // area as initialised.
    gsd::PrmArray area{};
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), area.size()), area.begin());
    std::vector<Parameter> out;
    for (const gsd::TExt_User_Prm_Data_Ref& ref : refs) {
        // A reference whose definition the GSD does not hold is skipped, so the result can be
        // shorter than refs.
        const gsd::TExtUserPrmData* def = gsd.Get_ExtUserPrmData(ref.Ref_Prm_Data);
        if (!def)
            continue;
        Parameter p;
        p.name = def->Ext_User_Prm_Data_Name;
        p.type = gsd::Data_Type_Name(*def);
        p.byte_offset = ref.Byte_Start;
        p.value = gsd::Read_Field(area, ref.Byte_Start, *def);
        // Only a nonzero Prm_Text_Ref is looked up; otherwise value_text stays empty.
        if (def->Prm_Text_Ref != 0)
            p.value_text = gsd.Get_PrmText(def->Prm_Text_Ref, static_cast<std::int32_t>(p.value));
        p.visible = def->Visible;
        out.push_back(std::move(p));
    }
    return out;
}

// Clamps both ends to the vector, so a count larger than the block yields a shorter or empty slice
// instead of reading past it. With size 10, from 8 and count 5 it gives bytes 8 and 9; from 12
// gives none.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                std::size_t count) {
    from = std::min(from, bytes.size());
    count = std::min(count, bytes.size() - from);
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(from);
    return {first, first + static_cast<std::ptrdiff_t>(count)};
}

// The module as the slave dialog counts its bytes: the catalogue's entry, or one made of the
// configuration bytes typed in by hand.
gsd::TModule counted_module(const gsd::TGSD_File& gsd, const image::ModuleSummary& m,
                            const std::vector<std::uint8_t>& config) {
    // A catalogue module is found by its reference number. When that reference is not in the GSD's
    // module list, it falls back to a module built from the stored configuration bytes, as for a
    // hand-typed one.
    if (!m.manual) {
        const int index = gsd.Get_Index_from_RefNum(m.reference);
        if (index >= 0)
            return gsd.Modules_List[static_cast<std::size_t>(index)];
    }
    return network::make_manual_module(m.name, config);
}

// SHA-256 of each GSD copy, read once per file.
class GsdDigests {
public:
    explicit GsdDigests(fs::path dir) : dir_(std::move(dir)) {}
    // Caches by name, failures included: when read_file returns nothing the empty string is stored
    // and returned, and the file is not read again.
    std::string get(const std::string& name) {
        auto it = digests_.find(name);
        if (it != digests_.end())
            return it->second;
        auto bytes = read_file(dir_ / fs::path(name), gsd::kMaxGsdFileSize);
        return digests_.emplace(name, bytes ? sha256_hex(*bytes) : std::string()).first->second;
    }

private:
    // The GSD_File folder that the names are resolved against.
    fs::path dir_;
    std::map<std::string, std::string> digests_;
};

// Little-endian: the byte at `at` is the least significant, so bytes 01 02 03 04 give 0x04030201.
// The only caller reads only when the file is at least comm::kParGenBlockSize long.
std::uint32_t read_u32(std::string_view b, std::size_t at) {
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
    };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// Always returns the three files in the fixed order bank, bank1_MK64, bank2_MK64. A file that is
// absent or unreadable still gets an entry, with exists false, size 0 and no checksum.
std::vector<BankFile> bank_files(const fs::path& project_dir, const image::BankImages& images) {
    const std::pair<const char*, const std::vector<std::uint8_t>*> files[] = {
        {image::kBankFile, &images.bank},
        {image::kBank1Mk64File, &images.bank1_mk64},
        {image::kBank2Mk64File, &images.bank2_mk64}};
    std::vector<BankFile> out;
    for (const auto& [name, compiled] : files) {
        BankFile f;
        f.name = name;
        const fs::path path = image::bin_dir(project_dir) / name;
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) {
            auto bytes = read_file(path);
            if (bytes) {
                f.exists = true;
                f.size = bytes->size();
                // Only bank.bin and bank1_MK64.bin have their checksum read; the bank2 entry is
                // recognised by comparing the pointer to its image.
                const bool has_record = compiled != &images.bank2_mk64;
                if (has_record && bytes->size() >= comm::kParGenBlockSize)
                    f.checksum = read_u32(*bytes, comm::kBlockChecksumOffset);
                // std::equal over two full ranges also compares their lengths, so a file shorter
                // or longer than the compiled image is never current. The lambda compares the
                // file's chars as unsigned bytes.
                f.current = std::equal(
                    bytes->begin(), bytes->end(), compiled->begin(), compiled->end(),
                    [](char a, std::uint8_t b) { return static_cast<unsigned char>(a) == b; });
            }
        }
        out.push_back(std::move(f));
    }
    return out;
}

std::string iso_date(const gsdml::Date& d) {
    char buf[32];
    // Zero-padded to four, two and two digits, so month 3 comes out as 03.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// The sources of the project folder with its pargen.xml read; the networks still to come.
Result<Sources> sources_with_pargen(const fs::path& project_dir) {
    // The shared first step of read_sources and sources_with_network; a pargen read error ends
    // both before any network file is touched.
    Sources s;
    s.project_dir = project_dir;
    auto pargen = comm::read_pargen_file(project_dir / "pargen.xml");
    if (!pargen)
        return pargen.error();
    s.pargen = std::move(pargen).value();
    return s;
}

} // namespace

// Reads pargen.xml, then the net file, then the opt file; the first reader error is returned and
// the partly filled Sources is dropped. The fields are filled through the reference s, so
// returning read hands back the completed value.
Result<Sources> read_sources(const fs::path& project_dir) {
    auto read = sources_with_pargen(project_dir);
    if (!read)
        return read;
    Sources& s = *read;
    auto net = network::read_net_profi_file(network::net_profi_file(project_dir));
    if (!net)
        return net.error();
    s.net_profi = std::move(net).value();
    auto opt = network::read_profi_opt_file(network::profi_opt_file(project_dir));
    if (!opt)
        return opt.error();
    s.profi_opt = std::move(opt).value();
    return read;
}

// Round-trips the edited network through the same XML writers and readers the files use, so
// build_report sees what saving would store rather than the in-memory model.
Result<Sources> sources_with_network(const fs::path& project_dir, const network::Network& edited) {
    auto read = sources_with_pargen(project_dir);
    if (!read)
        return read;
    Sources& s = *read;

    const std::string net_name = path_utf8(network::net_profi_file(project_dir));
    const std::string opt_name = path_utf8(network::profi_opt_file(project_dir));
    auto net_text = network::net_profi_xml(edited, net_name);
    if (!net_text)
        return net_text.error();
    auto opt_text = network::profi_opt_xml(edited, opt_name);
    if (!opt_text)
        return opt_text.error();
    auto net = network::parse_net_profi_file(*net_text, net_name);
    if (!net)
        return net.error();
    s.net_profi = std::move(net).value();
    auto opt = network::parse_profi_opt_file(*opt_text, opt_name);
    if (!opt)
        return opt.error();
    s.profi_opt = std::move(opt).value();

    // Saved is what the files hold as the network window would load and write it again.
    network::Network saved;
    // When the files on disk cannot be loaded, the edited network counts as unsaved.
    if (!network::Carica_XML(project_dir, saved)) {
        s.unsaved = true;
        return read;
    }
    auto saved_net = network::net_profi_xml(saved, net_name);
    auto saved_opt = network::profi_opt_xml(saved, opt_name);
    // Compares generated text rather than models, so both sides pass through the same writers; a
    // writer failure on the saved side also counts as unsaved.
    s.unsaved = !saved_net || !saved_opt || *saved_net != *net_text || *saved_opt != *opt_text;
    return read;
}

Result<Report> build_report(const Sources& sources, const Options& options,
                            const text::TextTable& texts) {
    const fs::path gsd_dir = network::gsd_file_dir(sources.project_dir);
    // The same cache the compile fills is asked below for each slave's GSD.
    image::GsdCache cache;
    auto images = image::build_bank_images(sources.pargen, sources.net_profi, sources.profi_opt,
                                           gsd_dir, cache);
    if (!images)
        return images.error();

    // The PROFINET side exactly as the export writes it.
    gsdml::ExportInput exported;
    gsdml::diagnostic_flags(sources.pargen, exported);
    // Only with a net file is the slave table read into exported; its read error ends the report.
    if (sources.net_profi) {
        auto table = gsdml::read_slave_table(*sources.net_profi, exported);
        if (!table)
            return table.error();
    }
    // Sorting runs before io_modules and before the assumed diagnostic order below, so both follow
    // the order the export uses.
    gsdml::sort_slaves(exported.slaves);
    const std::vector<gsdml::IoModule> io = gsdml::io_modules(exported);

    Report r;
    // An empty option falls back to the folder name. A path ending in a separator has an empty
    // filename(), so then the parent of its absolute form is used: "Projects/Demo/" gives "Demo".
    r.project_name = options.project_name.empty() ? path_utf8(sources.project_dir.filename())
                                                  : options.project_name;
    if (r.project_name.empty())
        r.project_name = path_utf8(fs::absolute(sources.project_dir).parent_path().filename());
    r.date = iso_date(options.date);
    r.unsaved = sources.unsaved;
    r.communication = communication(sources.pargen);
    r.master = master_options(sources.profi_opt);
    r.warnings = images->summary.warnings;
    r.findings = check::check_network_files(sources.net_profi, sources.profi_opt,
                                            sources.project_dir, texts);

    GsdDigests digests(gsd_dir);
    // Each summary's position is 1-based into the net file's slave list, and its address indexes
    // the compiled records.
    for (const image::SlaveSummary& summary : images->summary.slaves) {
        const network::SlaveElement& element =
            sources.net_profi->slaves[static_cast<std::size_t>(summary.position - 1)];
        const image::SIIP& rec = images->records[static_cast<std::size_t>(summary.address)];
        Slave s;
        s.address = summary.address;
        s.model = summary.model;
        s.vendor = element.Vendor_N ? element.Vendor_N->text : std::string();
        s.ident = rec.IdentNum;
        s.gsd_file = summary.gsd_name;
        s.gsd_found = summary.gsd_found;
        s.config_from_device = summary.kind == image::kKindSlaveFromDevice;
        s.prm_block_bytes = rec.Prm_Data.size();
        s.cfg_block_bytes = rec.ConfMod.size();
        s.manual_prm = summary.manual_prm;

        const gsd::TGSD_File* gsd = nullptr;
        if (summary.gsd_found) {
            const auto found = cache.get(gsd_dir, summary.gsd_name);
            gsd = found ? *found : nullptr;
            s.gsd_sha256 = digests.get(summary.gsd_file);
            // Sync and freeze are read from the first parameter byte, and only when the GSD copy
            // was found; otherwise both stay false.
            s.sync = (rec.Prm_Data[0] & image::kStatusSync) != 0;
            s.freeze = (rec.Prm_Data[0] & image::kStatusFreeze) != 0;
        }
        // The parameter block is the header, then the device's bytes, then each module's bytes in
        // slot order, and prm_at walks it. With a header of H bytes, 3 device bytes and modules of
        // 2 and 1 bytes, the module slices start at H+3 and H+5.
        std::size_t prm_at = image::kPrmHeaderSize;
        const auto device_bytes = slice(rec.Prm_Data, prm_at, summary.device_prm_bytes);
        prm_at += summary.device_prm_bytes;
        // With hand-entered parameter bytes nothing is decoded, neither for the device nor (see
        // the module loop) for any module.
        if (s.manual_prm) {
            s.manual_prm_bytes = device_bytes;
        } else {
            s.device_prm = device_bytes;
            if (gsd)
                s.parameters = parameters(*gsd, gsd->List_TExt_User_Prm_Data_Ref, device_bytes);
        }

        // cfg_at walks ConfMod the same way. in_at and out_at accumulate byte counts, so each
        // module's offset is the sum of those before it: modules of 4, 0 and 2 input bytes get
        // input offsets 0, 4 and 4.
        std::size_t cfg_at = 0;
        int in_at = 0;
        int out_at = 0;
        for (const image::ModuleSummary& ms : summary.modules) {
            Module m;
            m.slot = static_cast<int>(s.modules.size()) + 1;
            m.reference = ms.reference;
            m.manual = ms.manual;
            m.name = ms.name;
            m.config = slice(rec.ConfMod, cfg_at, ms.cfg_bytes);
            cfg_at += ms.cfg_bytes;
            m.prm = slice(rec.Prm_Data, prm_at, ms.prm_bytes);
            prm_at += ms.prm_bytes;
            // Without the GSD the byte counts stay 0, so the module takes no room in the offsets.
            if (gsd) {
                const gsd::TModule counted = counted_module(*gsd, ms, m.config);
                m.input_bytes = counted.Byte_In();
                m.output_bytes = counted.Byte_Out();
                if (!ms.manual && !s.manual_prm)
                    m.parameters = parameters(*gsd, counted.List_TExt_User_Prm_Data_Ref, m.prm);
            }
            m.input_offset = in_at;
            m.output_offset = out_at;
            in_at += m.input_bytes;
            out_at += m.output_bytes;
            s.modules.push_back(std::move(m));
        }
        // The slave's PROFINET slot is its address; the matching non-diagnostic row of io supplies
        // ident and lengths. module_inputs and module_outputs keep the sums that SlaveIo::mismatch
        // compares with them.
        s.io.slot = static_cast<unsigned>(s.address);
        s.io.module_inputs = in_at;
        s.io.module_outputs = out_at;
        for (const gsdml::IoModule& m : io)
            if (!m.diagnostic && m.slot == s.io.slot) {
                s.io.module_ident = m.ident;
                s.io.input_length = m.input_length;
                s.io.output_length = m.output_length;
            }
        r.slaves.push_back(std::move(s));
    }

    // Only the diagnostic module of io fills r.diagnostic. The assumed order numbers the sorted
    // slaves, one byte each with the extended diagnostic, otherwise one bit each: the tenth slave
    // (n = 9) gets byte 1, bit 1.
    for (const gsdml::IoModule& m : io) {
        if (!m.diagnostic)
            continue;
        Diagnostic& d = r.diagnostic;
        d.enabled = true;
        d.extended = exported.extended_diagnostic;
        d.slot = m.slot;
        d.module_ident = m.ident;
        d.input_length = m.input_length;
        int n = 0;
        for (const gsdml::Slave& slave : exported.slaves) {
            d.assumed_order.push_back(d.extended ? DiagnosticEntry{n, -1, slave.address}
                                                 : DiagnosticEntry{n / 8, n % 8, slave.address});
            ++n;
        }
    }
    // Compared with the images just compiled, so current means the file matches this configuration
    // as compiled here.
    r.bank_files = bank_files(sources.project_dir, *images);
    return r;
}

} // namespace cartavo::report
