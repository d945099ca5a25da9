/*
 * Compares the open configuration, as the new side, with another project folder, as the old side,
 * and lists the changes. FormShow fills the combo with the workspace's other configurations and
 * clears all state. A choice from the combo or a file picked with Btn_Folder both end in
 * compare_with, which stores the folder in other_, runs diff::compare_projects under a wait
 * cursor, fills TV_Diff group by group and keeps the result in last_. Btn_Compare reruns with
 * other_, and Btn_Print renders last_ as HTML in a ReportPreview. Set_Lang is called again
 * whenever other_ changes, because the old column's header names that folder.
 */
#include "gui/diff/compare_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "core/base/files.h"
#include "core/diff/project_diff.h"
#include "core/project/project.h"
#include "core/text/text_args.h"
#include "gui/report/report_preview.h"
#include "gui/ui/controls.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

// Column indexes of TV_Diff; kColumns is their count, 4, and is passed to setColumnCount.
enum Column { kKind, kWhere, kOld, kNew, kColumns };

// A path ending in a separator has an empty filename(), so the parent is used instead:
// "/work/ProjA/" gives parent "/work/ProjA" and so "ProjA".
QString folder_name(const std::filesystem::path& p) {
    return ui::qs(path_utf8(p.filename().empty() ? p.parent_path().filename() : p.filename()));
}

} // namespace

// Builds the widgets and layouts once. Print stays disabled until a comparison succeeds.
TFCompare::TFCompare(const ui::Context& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("FCompare"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));
    L_Current = ui::bold_label(this, "L_Current");
    L_Other = ui::named_label(this, "L_Other");
    CB_Other = new QComboBox(this);
    CB_Other->setObjectName(QStringLiteral("CB_Other"));
    CB_Other->setMinimumWidth(220);
    Btn_Folder = ui::named_button(this, "Btn_Folder");
    Btn_Compare = ui::named_button(this, "Btn_Compare");
    TV_Diff = new QTreeWidget(this);
    TV_Diff->setObjectName(QStringLiteral("TV_Diff"));
    TV_Diff->setColumnCount(kColumns);
    TV_Diff->setRootIsDecorated(true);
    TV_Diff->setAlternatingRowColors(true);
    TV_Diff->setUniformRowHeights(true);
    TV_Diff->header()->setStretchLastSection(true);
    L_Result = ui::named_label(this, "L_Result");
    L_Result->setWordWrap(true);
    L_Result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Btn_Print = ui::named_button(this, "Btn_Print");
    Btn_Print->setEnabled(false);
    Btn_Close = ui::named_button(this, "Btn_Close");
    Btn_Close->setMinimumWidth(100);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(heading_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 6);
    body->addWidget(L_Current);
    auto* choose = new QHBoxLayout;
    choose->addWidget(L_Other);
    choose->addWidget(CB_Other, 1);
    choose->addWidget(Btn_Folder);
    choose->addWidget(Btn_Compare);
    body->addLayout(choose);
    body->addWidget(TV_Diff, 1);
    body->addWidget(L_Result);
    outer->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addWidget(Btn_Print);
    buttons->addStretch();
    buttons->addWidget(Btn_Close);
    outer->addLayout(buttons);

    // activated is emitted only for a choice made by the user, and also when the same entry is
    // chosen again, which reruns the comparison. Programmatic index changes do not emit it.
    connect(CB_Other, &QComboBox::activated, this, &TFCompare::CB_OtherChange);
    connect(Btn_Folder, &QPushButton::clicked, this, &TFCompare::Btn_FolderClick);
    connect(Btn_Compare, &QPushButton::clicked, this, &TFCompare::Btn_CompareClick);
    connect(Btn_Print, &QPushButton::clicked, this, &TFCompare::Btn_PrintClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
    resize(860, 560);
    setMinimumSize(640, 400);
    Set_Lang();
}

void TFCompare::Set_Lang() {
    setWindowTitle(ui::text(3440));
    heading_->set_desc(ui::text(3440));
    L_Current->setText(ui::qs(ui::tr_args(3441, {ui::utf8(folder_name(ctx_.values.Project_Dir))})));
    L_Other->setText(ui::text(3442));
    CB_Other->setPlaceholderText(ui::text(3450));
    Btn_Folder->setText(ui::text(3443));
    Btn_Compare->setText(ui::text(3444));
    Btn_Print->setText(ui::text(3451));
    Btn_Close->setText(ui::text(3209));
    // The old column has no header until a folder has been compared, and then it shows that
    // folder's name.
    TV_Diff->setHeaderLabels({ui::text(3445), ui::text(3446),
                              other_.empty() ? QString() : folder_name(other_),
                              folder_name(ctx_.values.Project_Dir)});
}

bool TFCompare::FormShow() {
    const app::AppValues& v = ctx_.values;
    const project::OpenList list = project::list_configurations(v.Projects_Dir, v.Project_Dir);
    // Keeps the combo silent while it is cleared, refilled and deselected.
    const QSignalBlocker block(CB_Other);
    CB_Other->clear();
    // Every configuration but the current one.
    for (const std::string& name : list.names) {
        // equivalent with an error_code returns false on failure, so a configuration whose folder
        // cannot be checked is still listed.
        std::error_code ec;
        if (!std::filesystem::equivalent(project::project_folder(v.Projects_Dir, name),
                                         v.Project_Dir, ec))
            CB_Other->addItem(ui::qs(name));
    }
    // Nothing is selected, so the placeholder shows. Compare stays disabled until a first
    // comparison sets other_.
    CB_Other->setCurrentIndex(-1);
    other_.clear();
    TV_Diff->clear();
    L_Result->clear();
    Btn_Compare->setEnabled(false);
    Set_Lang();
    return true;
}

void TFCompare::CB_OtherChange() {
    // Guards against a cleared combo, since an index of -1 has no text to resolve.
    if (CB_Other->currentIndex() < 0)
        return;
    compare_with(
        project::project_folder(ctx_.values.Projects_Dir, ui::utf8(CB_Other->currentText())));
}

void TFCompare::Btn_FolderClick() {
    // The user picks a file inside the project folder, and its parent directory is what gets
    // compared.
    const QString file = ctx_.prompter.open_file({ui::text(3447),
                                                  ui::text(3448) + QStringLiteral(" (*.xml)"),
                                                  ui::qpath(ctx_.values.Projects_Dir),
                                                  {}});
    if (file.isEmpty())
        return;
    // Deselects the combo so that it does not name a configuration other than the folder now
    // compared.
    const QSignalBlocker block(CB_Other);
    CB_Other->setCurrentIndex(-1);
    compare_with(ui::fspath(file).parent_path());
}

void TFCompare::Btn_CompareClick() {
    if (!other_.empty())
        compare_with(other_);
}

// Resets the list, the result line, last_ and Print before comparing. If the comparison fails, the
// list stays empty and printing stays off, but other_ is kept so that Compare can retry.
void TFCompare::compare_with(const std::filesystem::path& other) {
    other_ = other;
    Btn_Compare->setEnabled(true);
    TV_Diff->clear();
    L_Result->clear();
    last_.reset();
    Btn_Print->setEnabled(false);
    Set_Lang();
    // Starts from a Finding and is replaced by the comparison's result inside the block below.
    Result<diff::ProjectDiff> result = Finding{};
    {
        // The override cursor is restored when the scope ends, including when the comparison
        // throws.
        struct WaitCursor {
            WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
            ~WaitCursor() { QApplication::restoreOverrideCursor(); }
        } wait;
        result = diff::compare_projects(other, ctx_.values.Project_Dir, ui::current_table());
    }
    if (!result) {
        ctx_.prompter.error(ui::qs(finding_text(result.error())));
        return;
    }
    const diff::ProjectDiff& d = *result;
    const text::TextTable& texts = ui::current_table();
    for (const diff::ChangeGroup& g : diff::group_changes(d, texts)) {
        // Each group becomes a top-level bold row spanning all columns. Its children are the
        // changes, whose indexes point into d.changes.
        auto* group = new QTreeWidgetItem(TV_Diff, {ui::qs(g.title)});
        group->setFirstColumnSpanned(true);
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        for (std::size_t i : g.changes) {
            const diff::Change& c = d.changes[i];
            new QTreeWidgetItem(
                group, {ui::qs(diff::kind_text(c.kind, texts)), ui::qs(diff::where_text(c, texts)),
                        ui::qs(diff::old_text(c, texts)), ui::qs(diff::new_text(c, texts))});
        }
    }
    TV_Diff->expandAll();
    // Sizes every column except kNew, the last one, which stretches to fill the width.
    for (int col = 0; col < kNew; ++col)
        TV_Diff->resizeColumnToContents(col);
    const auto lines = diff::diff_lines(d, texts);
    // Shows the last line of diff_lines, followed by the line before it.
    L_Result->setText(ui::qs(lines.back()) + QStringLiteral(" ") + ui::qs(lines[lines.size() - 2]));
    // Moved only after the last use of d, which refers into result.
    last_ = std::move(*result);
    Btn_Print->setEnabled(true);
}

void TFCompare::Btn_PrintClick() {
    if (!last_)
        return;
    // The names feed the preview's title, e.g. "ProjA → ProjB", and its file base name,
    // "Compare_ProjA_ProjB".
    const std::string old_name = ui::utf8(folder_name(other_));
    const std::string new_name = ui::utf8(folder_name(ctx_.values.Project_Dir));
    ReportPreview preview(ctx_, diff::render_html(*last_, old_name, new_name, ui::current_table()),
                          3440, old_name + " → " + new_name, "Compare_" + old_name + "_" + new_name,
                          ctx_.values.Project_Dir, this);
    ui::show_window(ctx_, preview);
}

} // namespace cartavo::gui
