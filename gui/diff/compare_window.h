#pragma once
// Compare Configurations (TFCompare): the current configuration against another one, chosen
// from the configurations list or as any project folder, shown as a list grouped by slave. The
// other configuration is the old side, the current one the new side; the comparison itself is
// diff::compare_projects.
#include <filesystem>
#include <optional>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "core/diff/project_diff.h"
#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

class TFCompare : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFCompare(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    // The current configuration's name and the other configurations of the workspace.
    bool FormShow() override;

    // A configuration of the list chosen: compared at once.
    void CB_OtherChange();
    // Project Folder...: a file of any project folder, then compared.
    void Btn_FolderClick();
    // Compare: again with the configuration chosen last.
    void Btn_CompareClick();
    // Print...: the comparison shown as a printable page in the report's preview (Print, Save
    // as PDF, Save HTML).
    void Btn_PrintClick();
    // Compares the current configuration (new side) with the project folder other (old side)
    // and fills the list; a project that cannot be read is shown as an error box.
    void compare_with(const std::filesystem::path& other);

    QComboBox* CB_Other;
    QTreeWidget* TV_Diff; // one top-level row per group, its changes below it
    QLabel* L_Result;     // the count, and the bank files' line

private:
    ui::Context ctx_;
    ui::Heading* heading_;
    QLabel* L_Current;
    QLabel* L_Other;
    QPushButton* Btn_Folder;
    QPushButton* Btn_Compare;
    QPushButton* Btn_Print;
    QPushButton* Btn_Close;
    std::filesystem::path other_;           // the folder compared last
    std::optional<diff::ProjectDiff> last_; // what the list shows
};

} // namespace cartavo::gui
