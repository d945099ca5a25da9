/*
 * Compiles a project into its three bank images and writes them. Build_Bank_Images finishes any
 * interrupted save, reads the three project files and passes them to build_bank_images. That
 * function compiles the parameter blocks and the network plan, then lays the same plan out twice:
 * behind the main block in bank, and alone in bank2_mk64, each with its own master address and
 * base. It gathers both block checksums and every warning into the summary. Write_Bank_Files then
 * stores the three buffers exactly as built.
 */
#include "core/image/bank_files.h"

#include <algorithm>

#include "core/base/files.h"
#include "core/comm/par_gen_block.h"

namespace cartavo::image {
namespace {

// Little-endian 32-bit read with no bounds check, so the caller must make sure bytes at through
// at+3 exist. Example: bytes 78 56 34 12 give 0x12345678.
std::uint32_t read_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Adds one warning per slave whose address equals the master's. assign_addresses keeps such an
// entry a slave, so that image gets no master entry.
void warn_master_address(const NetworkPlan& plan, std::uint8_t master, const char* image,
                         std::vector<std::string>& warnings) {
    for (const auto& s : plan.slaves)
        if (s.address == master)
            warnings.push_back("slave at address " + std::to_string(s.address) + " (" + s.model +
                               ") holds the master's own PROFIBUS address; the " + image +
                               " image marks it as a slave and has no master entry");
}

} // namespace

fs::path bin_dir(const fs::path& project_dir) {
    return project_dir / kBinFolderName;
}

// Returns the first error of the block compile, then of the network plan; nothing is built until
// both succeed. The shared cache decodes each GSD file once, and gsd_files_decoded reports its
// count.
Result<BankImages> build_bank_images(const std::optional<comm::PargenFile>& pargen,
                                     const std::optional<network::NetProfiFile>& net_profi,
                                     const std::optional<network::ProfiOptFile>& profi_opt,
                                     const fs::path& gsd_dir, GsdCache& cache) {
    auto blocks = comm::compile_par_gen_blocks(pargen);
    if (!blocks)
        return blocks.error();
    auto plan = read_network_plan(net_profi, profi_opt, gsd_dir, cache);
    if (!plan)
        return plan.error();

    BankImages out;
    CompileSummary& sum = out.summary;
    sum.master_address = blocks->Master_Address;
    sum.master_address_mk64 = blocks->master_address_mk64();
    sum.has_pargen = blocks->has_pargen;

    // Main processor: the parameter block, then the image placed after it.
    const std::size_t image_size = plan->image_size();
    // Only the main buffer is checked here: block plus image must fit kBankBufferSize. The finding
    // names the Net_Profi file as read, or its default name when the file is absent.
    if (comm::kParGenBlockSize + image_size > kBankBufferSize)
        return Finding::error(net_profi ? net_profi->file : std::string(network::kNetProfiFileName),
                              "image-too-large",
                              "the network image needs " + std::to_string(image_size) +
                                  " bytes; with the 2048-byte parameter block it does not fit "
                                  "the " +
                                  std::to_string(kBankBufferSize) +
                                  " bytes of the main processor's configuration memory");
    out.bank.reserve(comm::kParGenBlockSize + image_size);
    // The block goes at offset 0 and its end position comes back. Resizing to that position lets
    // layout_image append the image directly behind the block, and the checksum below is read at a
    // fixed offset inside this block.
    const auto pos = comm::Append_Par_Gen_Block(blocks->Par_Gen_Block, out.bank, 0);
    out.bank.resize(pos);
    layout_image(*plan, sum.master_address, kImageBaseMain, out.bank, pos);

    // Second processor: its parameter block alone, and the image at 0x80000.
    comm::Append_Par_Gen_Block(blocks->Par_Gen_Block_MK64, out.bank1_mk64, 0);
    // Whatever the append wrote, bank1_mk64 ends up exactly kParGenBlockSize bytes long.
    out.bank1_mk64.resize(comm::kParGenBlockSize);
    out.bank2_mk64.reserve(image_size);
    // Lays out the same plan with the second master address and base, starting at offset 0, so its
    // block addresses differ from those in bank.
    layout_image(*plan, sum.master_address_mk64, kImageBaseMk64, out.bank2_mk64, 0);

    sum.checksum_main = read_u32(out.bank, comm::kBlockChecksumOffset);
    sum.checksum_mk64 = read_u32(out.bank1_mk64, comm::kBlockChecksumOffset);
    sum.watchdog1 = plan->watchdog1;
    sum.watchdog2 = plan->watchdog2;
    sum.gsd_files_decoded = cache.decoded_files();
    // Warnings keep this order: block compile, network plan, then the master-address clashes of
    // bank.bin and bank2_MK64.bin.
    for (const Finding& w : blocks->warnings)
        sum.warnings.push_back(format_finding(w));
    sum.warnings.insert(sum.warnings.end(), plan->warnings.begin(), plan->warnings.end());
    warn_master_address(*plan, sum.master_address, "bank.bin", sum.warnings);
    warn_master_address(*plan, sum.master_address_mk64, "bank2_MK64.bin", sum.warnings);
    // These are moved last because nothing reads the plan after this point.
    sum.slaves = std::move(plan->slaves);
    out.records = std::move(plan->records);
    return out;
}

Result<BankImages> Build_Bank_Images(const fs::path& project_dir) {
    // An interrupted save of the network files is finished or undone before they are read.
    if (auto recovered = recover_writes(project_dir); !recovered)
        return recovered.error();
    // Each reader yields an optional file (empty when the file does not exist) or an error, which
    // is returned at once.
    auto pargen = comm::read_pargen_file(project_dir / "pargen.xml");
    if (!pargen)
        return pargen.error();
    auto net = network::read_net_profi_file(network::net_profi_file(project_dir));
    if (!net)
        return net.error();
    auto opt = network::read_profi_opt_file(network::profi_opt_file(project_dir));
    if (!opt)
        return opt.error();
    // A fresh cache per call, so GSD files are read anew and the decoded count covers this compile
    // only.
    GsdCache cache;
    return build_bank_images(*pargen, *net, *opt, network::gsd_file_dir(project_dir), cache);
}

Status Write_Bank_Files(const fs::path& project_dir, const BankImages& images) {
    const auto dir = bin_dir(project_dir);
    std::error_code ec;
    if (!fs::is_directory(project_dir, ec))
        return Finding::error(path_utf8(project_dir), "bank-files",
                              "the project folder does not exist");
    // symlink_status does not follow links, so a bin entry that is a link, even a dangling one,
    // counts as existing and no folder is created over it. write_files_together, given
    // project_dir, decides whether that entry can be used.
    if (!fs::exists(fs::symlink_status(dir, ec))) {
        fs::create_directory(dir, ec);
        if (ec)
            return Finding::error(path_utf8(dir), "bank-files",
                                  "cannot create the folder: " + ec.message());
    }
    // Views the bytes as characters without copying them; the vectors outlive the call.
    auto view = [](const std::vector<std::uint8_t>& b) {
        return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
    };
    // The three files replace their old versions together (after a crash the next use of the
    // folder sees all old or all new ones), and only inside the project folder.
    return write_files_together(dir,
                                {{kBankFile, view(images.bank)},
                                 {kBank1Mk64File, view(images.bank1_mk64)},
                                 {kBank2Mk64File, view(images.bank2_mk64)}},
                                project_dir);
}

} // namespace cartavo::image
