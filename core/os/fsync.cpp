/*
 * Creates a file, writes it whole, forces it to the disk before closing, and flushes a folder so a
 * rename inside it survives a crash. Errors from writing a file come back as a text, empty on
 * success; folder flushes report nothing.
 */
#include "core/os/fsync.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <cstdio>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace cartavo::os {

#if defined(_WIN32)
std::string write_and_sync(const std::filesystem::path& path, std::string_view data) {
    // The c flag of the Microsoft C runtime makes fflush commit the buffered data to the disk, so
    // the fflush below is what makes the write durable here.
    FILE* f = _wfopen(path.c_str(), L"wbc");
    if (!f)
        return std::string("cannot create file: ") + std::strerror(errno);
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok ? std::string() : std::string("write error");
}
// On Windows a folder is not flushed at all; the call does nothing.
void sync_folder(const std::filesystem::path&) {}
#else
std::string write_and_sync(const std::filesystem::path& path, std::string_view data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::string("cannot create file: ") + std::strerror(errno);
    const char* p = data.data();
    std::size_t left = data.size();
    // write may accept fewer bytes than asked, so the loop continues from where it stopped; a call
    // cut short by a signal (EINTR) is simply retried.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::string msg = std::string("write error: ") + std::strerror(errno);
            ::close(fd);
            return msg;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // fsync comes before close so that a failure to reach the disk is reported; on every error
    // path the descriptor is still closed.
    if (::fsync(fd) != 0) {
        std::string msg = std::string("cannot flush file: ") + std::strerror(errno);
        ::close(fd);
        return msg;
    }
    if (::close(fd) != 0)
        return std::string("cannot close file: ") + std::strerror(errno);
    return {};
}

void sync_folder(const std::filesystem::path& folder) {
    // An empty path stands for the current folder; a folder that cannot be opened is skipped
    // without a report.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

} // namespace cartavo::os
