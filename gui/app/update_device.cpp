#include "app/update_device.h"

#include "image/bank_files.h"

namespace cartavo::gui {

std::string compile_bank_files(const app::AppValues& v) {
    std::string error;
    if (!image::compile_project(v.Project_Dir, &error))
        return error.empty() ? std::string("The compile of the configuration failed.") : error;
    return {};
}

} // namespace cartavo::gui
