/*
 * Collects GSD files under a folder tree by walking its folders with an explicit stack. It keeps
 * regular files whose extension passes is_gsd_file_name and records one finding for each folder
 * that cannot be opened or stops listing partway. Files come back sorted by path and findings by
 * folder.
 */
#include "core/gsd/gsd_walker.h"

#include <algorithm>
#include <system_error>

#include "core/base/files.h"

namespace cartavo::gsd {

bool is_gsd_file_name(const fs::path& name) {
    const std::string ext = name.extension().string();
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Only the dot and the next two letters are checked, so ".GSD", ".gse" and ".gsx" all match.
    return ext.size() == 4 && ext[0] == '.' && lower(ext[1]) == 'g' && lower(ext[2]) == 's';
}

GsdFileList find_gsd_files(const fs::path& folder) {
    GsdFileList out;
    auto unreadable = [&](const fs::path& dir, const std::error_code& ec) {
        out.findings.push_back(Finding::error(path_utf8(dir), "gsd.folder-unreadable",
                                              "cannot read the folder: " + ec.message()));
    };
    // Folders still to list; a stack rather than recursion, so a deep tree cannot exhaust the
    // call stack.
    std::vector<fs::path> pending{folder};
    while (!pending.empty()) {
        const fs::path dir = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        if (ec) {
            unreadable(dir, ec);
            continue;
        }
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec)
                break;
            std::error_code type_ec;
            // symlink_status does not follow links, so links to folders or to files are never
            // taken, and a cycle of links cannot trap the walk.
            const fs::file_status status = it->symlink_status(type_ec);
            if (type_ec)
                continue; // vanished since it was listed
            if (fs::is_directory(status))
                pending.push_back(it->path());
            else if (fs::is_regular_file(status) && is_gsd_file_name(it->path().filename()))
                out.files.push_back(it->path());
        }
        // Files listed before the failure stay in the result.
        if (ec)
            unreadable(dir, ec);
    }
    std::sort(out.files.begin(), out.files.end());
    std::sort(out.findings.begin(), out.findings.end(),
              [](const Finding& a, const Finding& b) { return a.file < b.file; });
    return out;
}

} // namespace cartavo::gsd
