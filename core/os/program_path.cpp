/*
 * Finds the folder of the running program file and tells whether the user may create files in a
 * folder.
 */
#include "core/os/program_path.h"

#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace cartavo::os {

std::filesystem::path program_dir() {
#if defined(_WIN32)
    wchar_t buf[32768];
    DWORD n = GetModuleFileNameW(nullptr, buf, 32768);
    // A length of 32768 means the path filled the buffer and may be cut short, so the current
    // folder is used instead.
    if (n > 0 && n < 32768)
        return std::filesystem::path(buf).parent_path();
    return std::filesystem::current_path();
#else
    std::error_code ec;
    // On Linux the running program's path is read from the /proc/self/exe link. If the link cannot
    // be read, the current folder is returned.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path();
    return exe.parent_path();
#endif
}

bool is_writable_dir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return false;
#if defined(_WIN32)
    const auto attributes = GetFileAttributesW(dir.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
#else
    // Creating an entry needs both write and search permission on the folder, so both are tested.
    return access(dir.c_str(), W_OK | X_OK) == 0;
#endif
}

} // namespace cartavo::os
