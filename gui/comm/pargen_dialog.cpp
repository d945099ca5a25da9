/*
 * Dialog for the PROFIBUS master and PROFINET communication settings of the open configuration.
 * The constructor builds the widgets, wires user edits to On_Change and shows the default
 * settings. settings() and set_settings() convert between the widgets and comm::PargenSettings.
 * FormShow loads Pargen_File and offers defaults when the load fails. OK validates, keeps a copy
 * of a damaged file and saves. Cancel, Escape and the close request all ask before throwing away
 * changes. damaged_ carries a failed load from FormShow to the save.
 */
#include "gui/ui/controls.h"
#include "gui/comm/pargen_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "core/base/files.h"
#include "core/base/kept_copy.h"
#include "core/comm/pargen_file.h"
#include "core/text/text_args.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

// Object names for the twelve octet fields, in the order of octets: IP address, subnet mask, then
// gateway, four each. Index i here names octets[i].
const char* const kOctetNames[comm::kOctetCount] = {
    "E_PROFINET_IP1",  "E_PROFINET_IP2",  "E_PROFINET_IP3",  "E_PROFINET_IP4",
    "E_PROFINET_SM1",  "E_PROFINET_SM2",  "E_PROFINET_SM3",  "E_PROFINET_SM4",
    "E_PROFINET_GAT1", "E_PROFINET_GAT2", "E_PROFINET_GAT3", "E_PROFINET_GAT4"};

// Creates a label under parent with the given object name; its text comes later from Set_Lang.
QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TFpargen::TFpargen(const ui::Context& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFpargen"));
    // No close box: OK and Cancel are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));

    GB_PROFIBUS_MASTER = new QGroupBox(this);
    GB_PROFIBUS_MASTER->setObjectName(QStringLiteral("GB_PROFIBUS_MASTER"));
    L_Pro_ID = label(GB_PROFIBUS_MASTER, "L_Pro_ID");
    E_Pro_ID = new QLineEdit(GB_PROFIBUS_MASTER);
    E_Pro_ID->setObjectName(QStringLiteral("E_Pro_ID"));
    E_Pro_ID->setFixedWidth(60);
    L_Pro_Baud = label(GB_PROFIBUS_MASTER, "L_Pro_Baud");
    CB_Pro_Baud = new QComboBox(GB_PROFIBUS_MASTER);
    CB_Pro_Baud->setObjectName(QStringLiteral("CB_Pro_Baud"));
    // The list rows follow kProfibusBaudEntries. settings() stores the selected row index, while
    // set_settings maps the stored value back to a row through baud_list_index.
    for (std::string_view e : comm::kProfibusBaudEntries)
        CB_Pro_Baud->addItem(ui::qs(e));
    CB_Pro_Sync = new QCheckBox(GB_PROFIBUS_MASTER);
    CB_Pro_Sync->setObjectName(QStringLiteral("CB_Pro_Sync"));
    CB_Pro_Freeze = new QCheckBox(GB_PROFIBUS_MASTER);
    CB_Pro_Freeze->setObjectName(QStringLiteral("CB_Pro_Freeze"));
    {
        auto* g = new QGridLayout(GB_PROFIBUS_MASTER);
        g->setColumnMinimumWidth(0, 150);
        g->addWidget(L_Pro_ID, 0, 0);
        g->addWidget(E_Pro_ID, 0, 1, Qt::AlignLeft);
        g->addWidget(CB_Pro_Sync, 0, 2);
        g->addWidget(L_Pro_Baud, 1, 0);
        g->addWidget(CB_Pro_Baud, 1, 1, Qt::AlignLeft);
        g->addWidget(CB_Pro_Freeze, 1, 2);
        g->setColumnStretch(2, 1);
    }

    GB_PROFINET = new QGroupBox(this);
    GB_PROFINET->setObjectName(QStringLiteral("GB_PROFINET"));
    // Three rows of four octets: IP address, subnet mask, gateway. "." goes along the twelve.
    std::array<ui::AddressEdit*, 3> rows{};
    // Octet k of row r goes to octets[r * 4 + k]; for example, row 2 octet 1 is index 9, named
    // E_PROFINET_GAT2. An edit anywhere in a row counts as a change.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r] = new ui::AddressEdit(GB_PROFINET, 44);
        for (std::size_t k = 0; k < 4; ++k)
            octets[r * 4 + k] = rows[r]->octet(static_cast<int>(k));
        connect(rows[r], &ui::AddressEdit::edited, this, &TFpargen::On_Change);
    }
    // This runs after all three rows are built, because each dot target can be an octet in a later
    // row.
    for (int i = 0; i < comm::kOctetCount; ++i) {
        octets[static_cast<std::size_t>(i)]->setObjectName(QString::fromLatin1(kOctetNames[i]));
        octets[static_cast<std::size_t>(i)]->set_dot_target(
            octets[static_cast<std::size_t>(comm::next_octet(i))]);
    }
    L_IP = label(GB_PROFINET, "L_IP");
    L_SM = label(GB_PROFINET, "L_SM");
    CB_PROFINET_En_GAT = new QCheckBox(GB_PROFINET);
    CB_PROFINET_En_GAT->setObjectName(QStringLiteral("CB_PROFINET_En_GAT"));
    L_Port = label(GB_PROFINET, "L_Port");
    E_PROFINET_Port = new QLineEdit(GB_PROFINET);
    E_PROFINET_Port->setObjectName(QStringLiteral("E_PROFINET_Port"));
    // The port is shown but cannot be edited here; its value still travels through settings() and
    // set_settings().
    E_PROFINET_Port->setEnabled(false);
    E_PROFINET_Port->setFixedWidth(60);
    L_Name_Station = label(GB_PROFINET, "L_Name_Station");
    E_PROFINET_Name_Station = new QLineEdit(GB_PROFINET);
    E_PROFINET_Name_Station->setObjectName(QStringLiteral("E_PROFINET_Name_Station"));
    // The length limit only caps typing; station_name_edited also filters what is typed.
    E_PROFINET_Name_Station->setMaxLength(comm::kStationNameMaxChars);
    // The gateway's tick box stands left of its octets.
    ui::tab_order({octets[7], CB_PROFINET_En_GAT, octets[8], octets[9], octets[10], octets[11]});
    CB_PROFINET_En_Diagnostic = new QCheckBox(GB_PROFINET);
    CB_PROFINET_En_Diagnostic->setObjectName(QStringLiteral("CB_PROFINET_En_Diagnostic"));
    CB_PROFINET_En_Extended_Diagnostic = new QCheckBox(GB_PROFINET);
    CB_PROFINET_En_Extended_Diagnostic->setObjectName(
        QStringLiteral("CB_PROFINET_En_Extended_Diagnostic"));
    {
        auto* g = new QGridLayout(GB_PROFINET);
        g->setColumnMinimumWidth(0, 150);
        g->addWidget(L_IP, 0, 0);
        g->addWidget(rows[0], 0, 1);
        g->addWidget(L_SM, 1, 0);
        g->addWidget(rows[1], 1, 1);
        g->addWidget(CB_PROFINET_En_GAT, 2, 0);
        g->addWidget(rows[2], 2, 1);
        g->addWidget(L_Port, 3, 0);
        g->addWidget(E_PROFINET_Port, 3, 1, Qt::AlignLeft);
        g->addWidget(L_Name_Station, 4, 0);
        g->addWidget(E_PROFINET_Name_Station, 4, 1);
        auto* diag = new QHBoxLayout;
        diag->addWidget(CB_PROFINET_En_Diagnostic);
        diag->addSpacing(16);
        diag->addWidget(CB_PROFINET_En_Extended_Diagnostic);
        diag->addStretch();
        g->addLayout(diag, 5, 0, 1, 2);
        g->setColumnStretch(1, 1);
    }

    Btn_OK = new QPushButton(QStringLiteral("OK"), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setIcon(ui::icon(ui::IconKind::Ok));
    Btn_OK->setMinimumWidth(100);
    Btn_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(ui::icon(ui::IconKind::Cancel));
    Btn_Cancel->setMinimumWidth(100);
    // Enter anywhere but on Cancel presses OK.
    Btn_OK->setDefault(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(heading_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 8, 14, 4);
    body->addWidget(GB_PROFIBUS_MASTER);
    body->addWidget(GB_PROFINET);
    outer->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 0, 14, 0);
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    outer->addLayout(buttons);

    // Every user change counts (the loading of FormShow does not: it clears the flag after).
    connect(E_Pro_ID, &QLineEdit::textEdited, this, &TFpargen::On_Change);
    // The station name goes through a filter before it counts as a change.
    connect(E_PROFINET_Name_Station, &QLineEdit::textEdited, this, &TFpargen::station_name_edited);
    // activated and clicked fire only on user action, not on setCurrentIndex or setChecked, so
    // set_settings does not mark the dialog as changed.
    connect(CB_Pro_Baud, &QComboBox::activated, this, &TFpargen::On_Change);
    for (QCheckBox* c : {CB_Pro_Sync, CB_Pro_Freeze, CB_PROFINET_En_GAT, CB_PROFINET_En_Diagnostic,
                         CB_PROFINET_En_Extended_Diagnostic})
        connect(c, &QCheckBox::clicked, this, &TFpargen::On_Change);
    connect(Btn_OK, &QPushButton::clicked, this, &TFpargen::bitbtn1_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFpargen::Btn_Cancel_Click);

    // The defaults are shown before the texts are set, so the first FormShow hands load_pargen
    // these values through settings().
    set_settings(comm::PargenSettings{});
    Set_Lang();
    // The dialog takes its layout's size and cannot be resized; it re-fits when Set_Lang changes
    // text lengths.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Sets every caption from the text table by its number; it runs in the constructor and again on
// each language switch.
void TFpargen::Set_Lang() {
    setWindowTitle(ui::text(35));
    heading_->set_desc(ui::text(36));
    GB_PROFIBUS_MASTER->setTitle(ui::text(37));
    GB_PROFINET->setTitle(ui::text(50));
    L_Pro_ID->setText(ui::text(38));
    L_Pro_Baud->setText(ui::text(39));
    CB_Pro_Sync->setText(ui::text(1142));
    CB_Pro_Freeze->setText(ui::text(1143));
    L_IP->setText(ui::text(51));
    L_SM->setText(ui::text(52));
    CB_PROFINET_En_GAT->setText(ui::text(53));
    L_Port->setText(ui::text(54));
    L_Name_Station->setText(ui::text(55));
    CB_PROFINET_En_Diagnostic->setText(ui::text(1088));
    CB_PROFINET_En_Extended_Diagnostic->setText(ui::text(1089));
}

comm::PargenSettings TFpargen::settings() const {
    comm::PargenSettings s;
    s.Profi_ID = ui::utf8(E_Pro_ID->text());
    s.Profi_Baud = CB_Pro_Baud->currentIndex();
    s.Profi_Sync = CB_Pro_Sync->isChecked();
    s.Profi_Freeze = CB_Pro_Freeze->isChecked();
    // octet_texts points into s's twelve octet strings, in the same order as octets, so writing
    // through texts fills s before it is returned.
    auto texts = comm::octet_texts(s);
    for (int i = 0; i < comm::kOctetCount; ++i)
        *texts[static_cast<std::size_t>(i)] = ui::utf8(octets[static_cast<std::size_t>(i)]->text());
    s.Eth_EN_GAT = CB_PROFINET_En_GAT->isChecked();
    s.Eth_PORT = ui::utf8(E_PROFINET_Port->text());
    s.Profinet_Name_Of_Station = ui::utf8(E_PROFINET_Name_Station->text());
    s.PROFINET_ENABLE_DIAGNOSTIC = CB_PROFINET_En_Diagnostic->isChecked();
    s.PROFINET_ENABLE_EXTENDED_DIAGNOSTIC = CB_PROFINET_En_Extended_Diagnostic->isChecked();
    return s;
}

void TFpargen::set_settings(const comm::PargenSettings& s) {
    E_Pro_ID->setText(ui::qs(s.Profi_ID));
    CB_Pro_Baud->setCurrentIndex(comm::baud_list_index(s.Profi_Baud));
    CB_Pro_Sync->setChecked(s.Profi_Sync);
    CB_Pro_Freeze->setChecked(s.Profi_Freeze);
    // No signal that counts as a change fires here, so loading never sets Is_Change.
    const auto texts = comm::octet_texts(s);
    for (int i = 0; i < comm::kOctetCount; ++i)
        octets[static_cast<std::size_t>(i)]->setText(ui::qs(*texts[static_cast<std::size_t>(i)]));
    CB_PROFINET_En_GAT->setChecked(s.Eth_EN_GAT);
    E_PROFINET_Port->setText(ui::qs(s.Eth_PORT));
    E_PROFINET_Name_Station->setText(ui::qs(s.Profinet_Name_Of_Station));
    CB_PROFINET_En_Diagnostic->setChecked(s.PROFINET_ENABLE_DIAGNOSTIC);
    CB_PROFINET_En_Extended_Diagnostic->setChecked(s.PROFINET_ENABLE_EXTENDED_DIAGNOSTIC);
}

// Returns false, leaving the fields as they were, when the load fails and the user declines the
// defaults.
bool TFpargen::FormShow() {
    const fs::path& file = ctx_.values.Pargen_File;
    comm::PargenLoad load = comm::load_pargen(file, settings());
    // Reset on each showing so that a failure from an earlier showing does not lead to a copy on
    // the next save.
    damaged_ = false;
    if (load.status == comm::PargenStatus::Failed) {
        // The file is kept (never deleted): offer the defaults in its place.
        const std::string kept = path_utf8(kept_copy_name(file).filename());
        if (!ctx_.prompter.confirm(ui::qs(format_finding(*load.error)) + QStringLiteral("\n\n") +
                                   ui::qs(ui::tr_args(3215, {kept}))))
            return false;
        load.settings = comm::pargen_no_file(settings());
        damaged_ = true;
    }
    // Is_Change is cleared after this line because set_settings leaves it as it was.
    set_settings(load.settings);
    Is_Change = false;
    E_Pro_ID->setFocus();
    return true;
}

// Checks the shown settings with the core rule. On failure it shows the rule's text and moves the
// focus to the failing field; for an octet the rule gives its index into octets.
bool TFpargen::Controllo_Dati() {
    const comm::PargenCheck failed = comm::Controllo_Dati(settings());
    if (failed.ok())
        return true;
    ctx_.prompter.error(ui::text(failed.text));
    switch (failed.field) {
    case comm::PargenField::Profi_ID:
        E_Pro_ID->setFocus();
        break;
    case comm::PargenField::octet:
        octets[static_cast<std::size_t>(failed.octet)]->setFocus();
        break;
    case comm::PargenField::Eth_PORT:
        E_PROFINET_Port->setFocus();
        break;
    case comm::PargenField::Profinet_Name_Of_Station:
        E_PROFINET_Name_Station->setFocus();
        break;
    case comm::PargenField::none:
        break;
    }
    return false;
}

// The order is validate, keep a copy of a damaged file, save, then accept. A failing step shows
// its error and keeps the dialog open; if keeping the copy fails, nothing is saved.
void TFpargen::bitbtn1_Click() {
    if (!Controllo_Dati())
        return;
    const fs::path& file = ctx_.values.Pargen_File;
    std::error_code ec;
    // The error_code form does not throw; if the check fails, the file is treated as absent and no
    // copy is made.
    if (damaged_ && fs::exists(file, ec)) {
        if (const Result<fs::path> kept = keep_copy(file); !kept) {
            ctx_.prompter.error(ui::qs(format_finding(kept.error())));
            return;
        }
    }
    if (const Status saved = comm::save_pargen(file, settings()); !saved) {
        ctx_.prompter.error(ui::qs(finding_text(saved.error())));
        return;
    }
    // Cleared only after a successful save, so a failed save keeps the copy pending for the next
    // OK.
    damaged_ = false;
    accept();
}

// The question is asked only when something was changed; answering no keeps the dialog open.
void TFpargen::Btn_Cancel_Click() {
    if (Is_Change && !ctx_.prompter.confirm(ui::text(971)))
        return;
    // The base reject is called directly; this->reject would come back here and ask again without
    // end.
    QDialog::reject();
}

// Escape and the window's close request come here, so they get the same question as Cancel.
void TFpargen::reject() {
    Btn_Cancel_Click();
}

// If the filter changes the text, it is put back with the caret kept but clamped to the new
// length. For example, a five-character text with the caret at 5 that is filtered to four
// characters gets its caret at 4.
void TFpargen::station_name_edited(const QString& typed) {
    const QString shown = ui::qs(comm::station_name_input(ui::utf8(typed)));
    if (shown != typed) {
        const int pos = E_PROFINET_Name_Station->cursorPosition();
        E_PROFINET_Name_Station->setText(shown);
        E_PROFINET_Name_Station->setCursorPosition(std::min(pos, static_cast<int>(shown.size())));
    }
    // Every typed edit counts as a change, even when the filter turned it back into the previous
    // text.
    On_Change();
}

} // namespace cartavo::gui
