/*
 * Lets the engineer name the GSDML export and runs it. The file name has three parts: a constant
 * first part, an editable user part and a last part made from date_. The date is set to today in
 * the constructor and set again on each FormShow, so the name shown and the name returned by
 * file_name always use the same date. run_profinet_export drives the flow in order: it reads the
 * project input, shows the name dialog, asks for a save location and takes only its folder, writes
 * the file with export_gsdml, and reports either the message or the failure.
 */
#include "gui/gsdml/profinet_export.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

// A grey caption placed above each of the three name parts.
QLabel* caption(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: #555;"));
    return l;
}

// A framed, shaded label, so the fixed parts look different from the editable one.
QLabel* fixed_part(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setStyleSheet(QStringLiteral("background: #EEF1F5; padding: 3px;"));
    return l;
}

} // namespace

TFProfinetFileName::TFProfinetFileName(const ui::Context& context, QWidget* parent)
    : QDialog(parent), ctx_(context), date_(gsdml::today()) {
    setObjectName(QStringLiteral("TFProfinetFileName"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    L_Fix1_Cap = caption(this, "L_Fix1_Cap");
    L_User_Cap = caption(this, "L_User_Cap");
    L_Fix2_Cap = caption(this, "L_Fix2_Cap");
    L_XML_Fix1 = fixed_part(this, "L_XML_Fix1");
    L_XML_Fix2 = fixed_part(this, "L_XML_Fix2");
    E_XML_User = new QLineEdit(this);
    E_XML_User->setObjectName(QStringLiteral("E_XML_User"));
    E_XML_User->setMinimumWidth(120);

    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setIcon(ui::icon(ui::IconKind::Ok));
    Btn_OK->setDefault(true);
    Btn_OK->setMinimumWidth(100);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(ui::icon(ui::IconKind::Cancel));
    Btn_Cancel->setMinimumWidth(100);

    // Captions go in row 0 and the parts in row 1. Only column 1, the user part, stretches, so the
    // fixed parts keep their natural width.
    auto* parts = new QGridLayout;
    parts->setHorizontalSpacing(4);
    parts->addWidget(L_Fix1_Cap, 0, 0);
    parts->addWidget(L_User_Cap, 0, 1);
    parts->addWidget(L_Fix2_Cap, 0, 2);
    parts->addWidget(L_XML_Fix1, 1, 0);
    parts->addWidget(E_XML_User, 1, 1);
    parts->addWidget(L_XML_Fix2, 1, 2);
    parts->setColumnStretch(1, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(heading_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 6);
    body->addWidget(Label1);
    body->addSpacing(6);
    body->addLayout(parts);
    body->addStretch();
    outer->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    outer->addLayout(buttons);

    connect(Btn_OK, &QPushButton::clicked, this, &TFProfinetFileName::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    set_date(date_);
    setFixedSize(560, 210);
    Set_Lang();
}

void TFProfinetFileName::Set_Lang() {
    setWindowTitle(ui::text(108));
    heading_->set_desc(ui::text(109));
    Label1->setText(ui::text(110));
    L_Fix1_Cap->setText(ui::text(111));
    L_User_Cap->setText(ui::text(112));
    L_Fix2_Cap->setText(ui::text(113));
    Btn_OK->setText(ui::text(114));
    Btn_Cancel->setText(ui::text(115));
}

// The first fixed part is constant. Only the last one depends on the date, so this is the one
// place both labels and date_ are kept in step.
void TFProfinetFileName::set_date(const gsdml::Date& d) {
    date_ = d;
    L_XML_Fix1->setText(ui::qs(gsdml::kFixedFirstPart));
    L_XML_Fix2->setText(ui::qs(gsdml::fixed_last_part(date_)));
}

// The date is refreshed on every show, so a dialog built earlier still offers today's date.
bool TFProfinetFileName::FormShow() {
    set_date(gsdml::today());
    E_XML_User->clear();
    E_XML_User->setFocus();
    return true;
}

void TFProfinetFileName::Btn_OKClick() {
    // A rejected user part keeps the dialog open with the focus back in the edit. The finding's
    // numbered text is preferred over its raw message.
    if (const Status c = gsdml::check_user_part(ui::utf8(E_XML_User->text()), ui::current_table());
        !c) {
        const Finding& f = c.error();
        ctx_.prompter.error(f.text_number ? ui::text(*f.text_number) : ui::qs(f.message));
        E_XML_User->setFocus();
        return;
    }
    accept();
}

std::string TFProfinetFileName::file_name() const {
    // Combines the typed user part with date_, the date shown when the dialog was accepted.
    return gsdml::file_name(ui::utf8(E_XML_User->text()), date_);
}

// Returns false on any failure or cancel, with nothing written. Each failure is reported with an
// error box.
bool run_profinet_export(const ui::Context& context, TFProfinetFileName& dialog) {
    const app::AppValues& v = context.values;
    // Bad project files are reported before the engineer is asked anything.
    gsdml::ExportInput input;
    if (const Status r = gsdml::read_export_input(v.Project_Dir, input); !r) {
        context.prompter.error(ui::qs(format_finding(r.error())));
        return false;
    }
    if (ui::show_window(context, dialog) != QDialog::Accepted)
        return false;
    const std::string name = dialog.file_name();
    // save_dialog supplies the filter, the start folder and the suggested name built from the
    // dialog's name.
    const gsdml::SaveDialog d = gsdml::save_dialog(v.Project_Dir, name);
    const QString chosen = context.prompter.save_file(
        {QString(),
         QStringLiteral("%1 (%2)").arg(ui::qs(d.filter_description), ui::qs(d.filter_pattern)),
         ui::qpath(d.folder), ui::qs(d.file_name)});
    if (chosen.isEmpty())
        return false;
    // The file is written under the name from the dialog, not the name typed in the save dialog.
    // The chosen path only decides the folder.
    const auto r =
        gsdml::export_gsdml(v.Project_Dir, gsdml::export_folder(ui::fspath(chosen)), name);
    if (!r) {
        context.prompter.error(ui::qs(gsdml::export_failure_text(r.error())));
        return false;
    }
    context.prompter.information(ui::qs(r->message));
    return true;
}

} // namespace cartavo::gui
