#include "gui/ui/window.h"

#include <QDialog>

#include "gui/ui/prompter.h"

namespace cartavo::ui {

int show_window(QDialog& dialog) {
    if (auto* w = dynamic_cast<Window*>(&dialog); w && !w->FormShow())
        return QDialog::Rejected;
    return prompter().run_modal(dialog);
}

} // namespace cartavo::ui
