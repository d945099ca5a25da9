/*
 * Builds the two project dialogs: one creates a new configuration from a typed name, and the other
 * lists the existing configurations and opens the one chosen. Both use the frame helper, which
 * lays out the heading, a body and the OK and Cancel buttons, then hands the body back so each
 * constructor can add its own controls. Each constructor ends with Set_Lang, and FormShow resets
 * the controls before every showing. OK hands the work to the core project functions. On failure
 * it reports through the context's prompter and keeps the dialog open; on success it accepts.
 */
#include "gui/project/project_dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "core/project/project.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

// The common frame: heading band, body, OK and Cancel at the bottom right.
QVBoxLayout* frame(QDialog* d, ui::Heading* heading, QPushButton* ok, QPushButton* cancel) {
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setIcon(ui::icon(ui::IconKind::Ok));
    // Making OK the default button lets Enter in the line edit press it.
    ok->setDefault(true);
    ok->setMinimumWidth(100);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    cancel->setIcon(ui::icon(ui::IconKind::Cancel));
    cancel->setMinimumWidth(100);
    auto* outer = new QVBoxLayout(d);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(heading);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 6);
    // Stretch factor 1 gives the body all spare height, so the button row stays at the bottom.
    outer->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    // The stretch pushes OK and Cancel against the right edge.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    return body;
}

} // namespace

TFsaveproj::TFsaveproj(const ui::Context& context, QWidget* parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFsaveproj"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    Btn_OK = new QPushButton(this);
    Btn_Cancel = new QPushButton(this);
    QVBoxLayout* body = frame(this, heading_, Btn_OK, Btn_Cancel);
    body->addWidget(Label1);
    body->addWidget(E_New_Proj);
    body->addStretch();
    connect(Btn_OK, &QPushButton::clicked, this, &TFsaveproj::BitBtn1Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(420, 200);
    // Called last because it sets texts on widgets that must already exist.
    Set_Lang();
}

void TFsaveproj::Set_Lang() {
    setWindowTitle(ui::text(22));
    heading_->set_desc(ui::text(23));
    Label1->setText(ui::text(24));
    Btn_OK->setText(ui::text(25));
    Btn_Cancel->setText(ui::text(26));
}

bool TFsaveproj::FormShow() {
    // Cleared on every showing, so a name typed earlier is never offered again.
    E_New_Proj->clear();
    E_New_Proj->setFocus();
    return true;
}

void TFsaveproj::BitBtn1Click() {
    const Status r = project::new_configuration(ctx_.values, ui::utf8(E_New_Proj->text()));
    // On failure the dialog stays open and the focus returns to the field so the name can be
    // corrected. Text 28 is used when the error carries no text number.
    if (!r) {
        // The text in the user's language, then the file to blame with the system's reason.
        QString msg = ui::text(r.error().text_number.value_or(28));
        if (!r.error().file.empty())
            msg += QStringLiteral("\n") + ui::qs(finding_text(r.error()));
        ctx_.prompter.error(msg);
        E_New_Proj->setFocus();
        return;
    }
    // Reached only after new_configuration succeeded.
    accept();
}

TFOpenConf::TFOpenConf(const ui::Context& context, QWidget* parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFOpenConf"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setIconSize(QSize(20, 20));
    ListBox1->setSpacing(1);
    L_Empty = new QLabel(this);
    L_Empty->setObjectName(QStringLiteral("L_Empty"));
    L_Empty->setStyleSheet(QStringLiteral("color: #8A5A00;"));
    L_Empty->setWordWrap(true);
    L_Empty->hide();
    Btn_OK = new QPushButton(this);
    Btn_Cancel = new QPushButton(this);
    QVBoxLayout* body = frame(this, heading_, Btn_OK, Btn_Cancel);
    body->addWidget(Label1);
    body->addWidget(ListBox1, 1);
    body->addWidget(L_Empty);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFOpenConf::Btn_OKClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFOpenConf::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(420, 360);
    Set_Lang();
}

void TFOpenConf::Set_Lang() {
    setWindowTitle(ui::text(30));
    heading_->set_desc(ui::text(31));
    Label1->setText(ui::text(32));
    Btn_OK->setText(ui::text(33));
    Btn_Cancel->setText(ui::text(34));
}

bool TFOpenConf::FormShow() {
    const app::AppValues& v = ctx_.values;
    // Gives the folder names and the index to preselect; a negative index means no row is
    // preselected.
    const project::OpenList list = project::list_configurations(v.Projects_Dir, v.Project_Dir);
    // Blocks currentRowChanged while the list is cleared and refilled, so ListBox1Click does not
    // fire for each intermediate row. Name_Conf is set directly below instead.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    const QIcon folder = ui::icon(ui::IconKind::Folder);
    for (const std::string& n : list.names)
        ListBox1->addItem(new QListWidgetItem(folder, ui::qs(n)));
    if (list.selected >= 0) {
        ListBox1->setCurrentRow(list.selected);
        // When nothing is preselected, Name_Conf keeps whatever value it had from an earlier
        // showing.
        Name_Conf = list.names[static_cast<std::size_t>(list.selected)];
    }
    // With no configuration there is nothing to open: say so, and OK stays off.
    const bool empty = list.names.empty();
    // Set here rather than in Set_Lang, so the text is refreshed on every showing.
    L_Empty->setText(ui::text(9));
    L_Empty->setVisible(empty);
    Btn_OK->setEnabled(!empty);
    ListBox1->setFocus();
    return true;
}

void TFOpenConf::ListBox1Click() {
    // currentItem is null when the list is empty or has no current row, so nothing is changed
    // then.
    if (QListWidgetItem* it = ListBox1->currentItem())
        Name_Conf = ui::utf8(it->text());
}

// Reached both from the OK button and from a double click on an entry.
void TFOpenConf::Btn_OKClick() {
    // Only an entry of the list shown can be opened (never an empty name).
    if (!ListBox1->currentItem())
        return;
    // Re-read from the current row, because ListBox1Click can be skipped while signals are blocked
    // in FormShow.
    Name_Conf = ui::utf8(ListBox1->currentItem()->text());
    app::AppValues& v = ctx_.values;
    // A configuration folder that is a link out of the workspace is not opened.
    std::string outside;
    // The inside check runs only for a valid name; for any other name, open_configuration alone
    // decides.
    if (project::is_valid_project_name(Name_Conf)) {
        if (const Status inside = project::check_inside_projects(
                v.Projects_Dir, project::project_folder(v.Projects_Dir, Name_Conf));
            !inside)
            outside = finding_text(inside.error());
    }
    // Short-circuit: open_configuration is not called at all when the folder lies outside. The
    // message is text 21, followed by the reason on a new line when there is one.
    if (!outside.empty() || !project::open_configuration(v, Name_Conf)) {
        ctx_.prompter.error(
            outside.empty() ? ui::text(21) : ui::text(21) + QStringLiteral("\n") + ui::qs(outside));
        return;
    }
    // What interrupted writes left in the project is put in order as it opens.
    std::string left;
    // Runs only after the open succeeded; each finding goes on its own line.
    for (const Finding& f : project::recover_project(v.Project_Dir))
        left += (left.empty() ? "" : "\n") + finding_text(f);
    // A warning does not stop the dialog: it still accepts after the user has seen it.
    if (!left.empty())
        ctx_.prompter.warning(ui::qs(left));
    accept();
}

} // namespace cartavo::gui
