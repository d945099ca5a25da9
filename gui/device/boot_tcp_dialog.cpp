/*
 * The update dialog holds two pages in one window and switches between them with show_page: the
 * address page, where the device address is typed and pinged, and the options page, where the load
 * options are chosen and the update tool is run. Esegui_Ping joins the two pages. It turns true
 * only when a ping of the shown address found the device, any edit of the octets clears it, and
 * Next refuses to leave the address page without it. running_ covers the whole run of the tool
 * and, through update_option_states and reject, locks the options and closing until the tool has
 * ended. At each FormShow the report starts again from the set_compile_report lines, then gains
 * one line when the tool starts and one when it ends.
 */
#include "gui/ui/controls.h"
#include "gui/device/boot_tcp_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "core/base/escape.h"
#include "core/base/files.h"
#include "core/device/update_tool.h"
#include "core/text/text_args.h"
#include "gui/device/device_access.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

// Every control is built once here. Both pages sit in the same layout, and show_page(false) leaves
// only the address page and its buttons visible. Set_Lang runs after all labels exist. The fixed
// 640x540 size keeps the window from resizing when the pages swap.
TFBootTCP::TFBootTCP(const ui::Context& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFBootTCP"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));

    // Address page.
    P_Address = new QWidget(this);
    P_Address->setObjectName(QStringLiteral("P_Address"));
    L_IP_Address = new QLabel(P_Address);
    L_IP_Address->setObjectName(QStringLiteral("L_IP_Address"));
    E_Address = new ui::AddressEdit(P_Address, 50);
    E_Address->setObjectName(QStringLiteral("E_Address"));
    // E_IP keeps direct pointers to the four octet editors of E_Address, so FormShow and
    // address_checked can read and write single octets by index 0..3.
    for (int i = 0; i < 4; ++i) {
        ui::OctetEdit* e = E_Address->octet(i);
        E_IP[static_cast<std::size_t>(i)] = e;
        // The names count from 1 (E_IP1..E_IP4) while the index counts from 0.
        e->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
        e->setText(QStringLiteral("0"));
        // "." moves on from the first three octets; in the fourth it is typed as it is.
        if (device::dot_moves_to_next_octet(i + 1, '.'))
            e->set_dot_target(E_Address->octet(i + 1));
    }
    // Any change to the octets after a successful ping withdraws that ping through address_edited.
    connect(E_Address, &ui::AddressEdit::edited, this, &TFBootTCP::address_edited);
    L_Ping = new QLabel(P_Address);
    L_Ping->setObjectName(QStringLiteral("L_Ping"));
    Btn_Ping = new QPushButton(P_Address);
    Btn_Ping->setObjectName(QStringLiteral("Btn_Ping"));
    Btn_Ping->setIcon(ui::icon(ui::IconKind::Ping));
    Btn_Ping->setMinimumWidth(100);
    LPing = new QLabel(P_Address);
    LPing->setObjectName(QStringLiteral("LPing"));
    // This bold font is reused below for L_Options and L_Report.
    QFont bold = LPing->font();
    bold.setBold(true);
    LPing->setFont(bold);
    {
        auto* l = new QVBoxLayout(P_Address);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(L_IP_Address);
        l->addWidget(E_Address);
        l->addSpacing(12);
        l->addWidget(L_Ping);
        auto* ping_row = new QHBoxLayout;
        ping_row->addWidget(Btn_Ping);
        ping_row->addSpacing(12);
        ping_row->addWidget(LPing, 1);
        l->addLayout(ping_row);
        l->addStretch();
    }

    // Options page.
    P_Options = new QWidget(this);
    P_Options->setObjectName(QStringLiteral("P_Options"));
    L_Options = new QLabel(P_Options);
    L_Options->setObjectName(QStringLiteral("L_Options"));
    L_Options->setFont(bold);
    CB_Firmware = new QCheckBox(P_Options);
    CB_Firmware->setObjectName(QStringLiteral("CB_Firmware"));
    CB_Read_Firm = new QCheckBox(P_Options);
    CB_Read_Firm->setObjectName(QStringLiteral("CB_Read_Firm"));
    CB_Conf = new QCheckBox(P_Options);
    CB_Conf->setObjectName(QStringLiteral("CB_Conf"));
    CB_Read_Conf = new QCheckBox(P_Options);
    CB_Read_Conf->setObjectName(QStringLiteral("CB_Read_Conf"));
    Btn_Update = new QPushButton(P_Options);
    Btn_Update->setObjectName(QStringLiteral("Btn_Update"));
    Btn_Update->setIcon(ui::icon(ui::IconKind::Update));
    L_Wait = new QLabel(P_Options);
    L_Wait->setObjectName(QStringLiteral("L_Wait"));
    // Hidden until LbButton4Click shows the elapsed seconds while the tool runs.
    L_Wait->setStyleSheet(QStringLiteral("color: #1F4E8C;"));
    L_Wait->hide();
    {
        auto* l = new QVBoxLayout(P_Options);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(L_Options);
        // Each read-back box goes under its parent box, 24 px in. update_option_states enables it
        // only while that parent is checked.
        auto indented = [&](QWidget* w) {
            auto* r = new QHBoxLayout;
            r->addSpacing(24);
            r->addWidget(w);
            l->addLayout(r);
        };
        l->addWidget(CB_Firmware);
        indented(CB_Read_Firm);
        l->addWidget(CB_Conf);
        indented(CB_Read_Conf);
        l->addSpacing(8);
        auto* r = new QHBoxLayout;
        r->addWidget(Btn_Update);
        r->addSpacing(12);
        r->addWidget(L_Wait);
        r->addStretch(1);
        l->addLayout(r);
        l->addStretch();
    }
    // All four boxes start checked. FormShow does not reset them, so the choices carry over to the
    // next opening.
    for (QCheckBox* c : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        c->setChecked(true);
    // Only the parent boxes are connected, since only their state decides whether a read-back box
    // is enabled.
    connect(CB_Firmware, &QCheckBox::toggled, this, &TFBootTCP::update_option_states);
    connect(CB_Conf, &QCheckBox::toggled, this, &TFBootTCP::update_option_states);

    // The report under both pages.
    L_Report = new QLabel(this);
    L_Report->setObjectName(QStringLiteral("L_Report"));
    L_Report->setFont(bold);
    M_Report = new QPlainTextEdit(this);
    M_Report->setObjectName(QStringLiteral("M_Report"));
    M_Report->setReadOnly(true);
    M_Report->setMinimumHeight(150);
    // ClickFocus keeps the read-only report out of the Tab chain, so Tab moves only between the
    // octets and the buttons.
    M_Report->setFocusPolicy(Qt::ClickFocus);

    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(ui::icon(ui::IconKind::Cancel));
    Btn_Cancel->setMinimumWidth(100);
    Btn_Next = new QPushButton(this);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    Btn_Next->setIcon(ui::icon(ui::IconKind::Next));
    // RightToLeft puts the Next icon after its text.
    Btn_Next->setLayoutDirection(Qt::RightToLeft);
    Btn_Next->setMinimumWidth(100);
    Btn_Close = new QPushButton(this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    Btn_Close->setIcon(ui::icon(ui::IconKind::Cancel));
    Btn_Close->setMinimumWidth(100);
    ui::tab_order({Btn_Next, Btn_Cancel});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(heading_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 4);
    // Both pages take the same height, so the report below does not move between them.
    const int page_height =
        std::max(P_Address->sizeHint().height(), P_Options->sizeHint().height());
    // The heights are measured after every child exists. For example, hints of 150 and 180 px fix
    // both pages at 180 px.
    P_Address->setFixedHeight(page_height);
    P_Options->setFixedHeight(page_height);
    body->addWidget(P_Address);
    body->addWidget(P_Options);
    body->addWidget(L_Report);
    body->addWidget(M_Report, 1);
    outer->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch();
    buttons->addWidget(Btn_Next);
    buttons->addWidget(Btn_Cancel);
    // Close shares the row but is visible only on the options page, while Next and Cancel are
    // visible only on the address page.
    buttons->addWidget(Btn_Close);
    outer->addLayout(buttons);

    connect(Btn_Ping, &QPushButton::clicked, this, &TFBootTCP::LbButton1Click);
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootTCP::LbButton2Click);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootTCP::LbButton4Click);
    // Cancel, Close and Escape all go through reject, so none of them closes the dialog while the
    // tool runs.
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBootTCP::reject);
    connect(Btn_Close, &QPushButton::clicked, this, &TFBootTCP::reject);

    // The dialog opens on the address page with no ping yet, so Enter starts a ping.
    show_page(false);
    Set_Lang();
    setFixedSize(640, 540);
}

// Every text comes from the text table. FormShow sets the L_IP_Address text again on each opening.
void TFBootTCP::Set_Lang() {
    setWindowTitle(ui::text(147));
    heading_->set_desc(ui::text(147));
    L_IP_Address->setText(ui::text(148) + ui::qs(app::kDeviceCode));
    L_Ping->setText(ui::text(149));
    Btn_Ping->setText(ui::text(150));
    Btn_Cancel->setText(ui::text(151));
    Btn_Next->setText(ui::text(152));
    L_Options->setText(ui::text(153));
    CB_Firmware->setText(ui::text(154));
    CB_Read_Firm->setText(ui::text(155));
    CB_Conf->setText(ui::text(156));
    CB_Read_Conf->setText(ui::text(157));
    Btn_Update->setText(ui::text(158));
    L_Report->setText(ui::text(3208));
    Btn_Close->setText(ui::text(3209));
}

// Callers change Esegui_Ping before they call this, because the default button chosen here depends
// on it.
void TFBootTCP::show_page(bool options) {
    P_Address->setVisible(!options);
    Btn_Cancel->setVisible(!options);
    Btn_Next->setVisible(!options);
    P_Options->setVisible(options);
    Btn_Close->setVisible(options);
    // Enter: Ping until the device answered, then Next; Execute on the options page.
    if (options)
        Btn_Update->setDefault(true);
    else if (Esegui_Ping)
        Btn_Next->setDefault(true);
    else
        Btn_Ping->setDefault(true);
}

// A disabled box keeps its check mark. For example, with CB_Firmware unchecked and nothing
// running, CB_Read_Firm is greyed out but still checked.
void TFBootTCP::update_option_states() {
    CB_Firmware->setEnabled(!running_);
    CB_Conf->setEnabled(!running_);
    CB_Read_Firm->setEnabled(!running_ && CB_Firmware->isChecked());
    CB_Read_Conf->setEnabled(!running_ && CB_Conf->isChecked());
    Btn_Update->setEnabled(!running_);
    Btn_Close->setEnabled(!running_);
}

void TFBootTCP::set_compile_report(const QStringList& lines) {
    compile_report_ = lines;
}

// An empty report gives an empty list rather than one empty line. For example, "a\nb" gives
// ["a","b"] and "" gives [].
QStringList TFBootTCP::report_lines() const {
    const QString all = M_Report->toPlainText();
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

void TFBootTCP::add_report_line(const QString& line) {
    M_Report->appendPlainText(line);
    // The view scrolls to the end so the newest line stays visible.
    M_Report->moveCursor(QTextCursor::End);
    M_Report->ensureCursorVisible();
}

// This uses isHidden, not isVisible, so the answer holds even while the dialog itself is closed.
bool TFBootTCP::options_page_shown() const {
    return !P_Options->isHidden();
}

// Puts the dialog back in its first state on each opening: ping result cleared, address page
// shown, report rebuilt from the compile lines. The octets take Device_IP only when it parses as
// an address. Otherwise they keep what they held, "0" at first.
bool TFBootTCP::FormShow() {
    LPing->clear();
    std::array<std::string, 4> parts;
    if (!ctx_.values.Device_IP.empty() && valid_ip(ctx_.values.Device_IP, parts))
        for (std::size_t i = 0; i < 4; ++i)
            E_IP[i]->setText(ui::qs(parts[i]));
    L_IP_Address->setText(ui::text(148) + ui::qs(app::kDeviceCode));
    // Cleared before show_page so that Ping, not Next, becomes the default button.
    Esegui_Ping = false;
    show_page(false);
    L_Wait->hide();
    update_option_states();
    // This replaces any tool lines that earlier runs appended.
    M_Report->setPlainText(compile_report_.join(QLatin1Char('\n')));
    E_IP[0]->setFocus();
    E_IP[0]->selectAll();
    return true;
}

QString TFBootTCP::address() const {
    return E_Address->address();
}

// Reads the four octet texts and asks device::octets_valid. On failure it also withdraws any
// earlier ping, shows text 161 in red and makes Ping the default button again.
bool TFBootTCP::address_checked() {
    std::array<std::string, 4> parts;
    for (std::size_t i = 0; i < 4; ++i)
        parts[i] = ui::utf8(E_IP[i]->text());
    if (device::octets_valid(parts))
        return true;
    Esegui_Ping = false;
    LPing->setStyleSheet(QStringLiteral("color: #C02B2B;"));
    LPing->setText(ui::text(161));
    // Clears a tooltip left over from an earlier ping's detail.
    LPing->setToolTip(QString());
    show_page(false);
    return false;
}

// Acts only after a successful ping. Otherwise LPing keeps its message, such as the
// invalid-address text, until the next ping.
void TFBootTCP::address_edited() {
    // The address that answered is no longer the one shown: Next needs a new ping.
    if (Esegui_Ping) {
        Esegui_Ping = false;
        LPing->clear();
        show_page(false);
    }
}

// Both buttons are disabled during the blocking ping. The between-polls hook repaints the window
// while keys and clicks wait in the queue.
void TFBootTCP::LbButton1Click() {
    Esegui_Ping = false;
    LPing->clear();
    if (!address_checked())
        return;
    Btn_Ping->setEnabled(false);
    Btn_Next->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    std::string detail;
    const PingOutcome r = ping_device(
        ui::utf8(address()),
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, &detail);
    QApplication::restoreOverrideCursor();
    Btn_Ping->setEnabled(true);
    Btn_Next->setEnabled(true);
    // Only PingOutcome::Found counts. Any other outcome leaves Next refused.
    Esegui_Ping = r == PingOutcome::Found;
    LPing->setStyleSheet(Esegui_Ping ? QStringLiteral("color: #1E8C2E;")
                                     : QStringLiteral("color: #C02B2B;"));
    LPing->setText(ui::text(device::update_dialog_ping_text(r)));
    // The tooltip carries the reason ping_device returned, and stays empty when there is none.
    LPing->setToolTip(ui::qs(detail));
    // After a successful ping, this makes Next the default button.
    show_page(false);
}

void TFBootTCP::LbButton2Click() {
    // An address that is not one (text 161 in the status) has not answered either.
    if (!address_checked() || !Esegui_Ping) {
        ctx_.prompter.error(ui::text(162));
        return;
    }
    show_page(true);
    // Device_IP is stored only once Next succeeds, so the next FormShow proposes the address that
    // answered.
    ctx_.values.Device_IP = ui::utf8(address());
}

// Copies the four check marks into UpdateOptions, whether or not the boxes are enabled.
// write_update_job then writes the job beside the program.
Status TFBootTCP::Compile_XML_Parameter_MK60_MK64() {
    UpdateOptions o;
    o.firmware = CB_Firmware->isChecked();
    o.read_firmware = CB_Read_Firm->isChecked();
    o.project = CB_Conf->isChecked();
    o.read_project = CB_Read_Conf->isChecked();
    return write_update_job(ctx_.values, ui::utf8(address()), o);
}

// The job is written first, then the tool's presence is checked, then the tool runs. Both early
// returns come before running_ is set, so the controls stay usable.
void TFBootTCP::LbButton4Click() {
    if (const Status written = Compile_XML_Parameter_MK60_MK64(); !written) {
        ctx_.prompter.error(ui::qs(finding_text(written.error())));
        return;
    }
    // A package ships no update tool: the job is written, the engineer hears where the tool
    // belongs.
    if (const std::filesystem::path tool = update_tool_file(ctx_.values);
        !device::update_tool_installed(tool)) {
        ctx_.prompter.error(ui::text(3551) + QStringLiteral(" (") + ui::text(3552) +
                            ui::qpath(tool) + QStringLiteral(")"));
        return;
    }
    // running_ is set before update_option_states, so the options, Execute and Close are all
    // disabled for the run.
    running_ = true;
    update_option_states();
    add_report_line(ui::qs(ui::tr_args(3214, {path_utf8(update_tool_file(ctx_.values))})));
    QElapsedTimer clock;
    clock.start();
    // The value -1 forces the first tick to write the label. After that the label changes only
    // when the whole-second count changes: 2,400 ms shows 2 s until 3,000 ms.
    qint64 shown = -1;
    auto tick = [&] {
        const qint64 s = clock.elapsed() / 1000;
        if (s != shown) {
            shown = s;
            L_Wait->setText(QStringLiteral("%1 \u2026 %2 s")
                                .arg(ui::qpath(update_tool_file(ctx_.values).filename()))
                                .arg(s));
        }
        // Runs on every tick, not only on a new second, so the window keeps repainting between the
        // tool's polls.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    L_Wait->show();
    tick();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Blocks until the tool ends or kToolWaitLimit runs out, calling tick between polls.
    const os::ProcessRun run = run_update_tool(ctx_.values, tick);
    QApplication::restoreOverrideCursor();
    L_Wait->hide();
    // Cleared before the end line is added, which enables the controls again.
    running_ = false;
    update_option_states();
    // How the tool ended is said for information only: its own window tells how the update went.
    const QString end = ui::qs(escape_controls(device::tool_end_text(run, ui::current_table())));
    add_report_line(end);
    // Makes Close the default button so Enter leaves the dialog after a run.
    Btn_Close->setDefault(true);
    // Only a tool that never started also gets a message box. Other ends appear only in the
    // report.
    if (run.end == os::ProcessEnd::NotStarted)
        ctx_.prompter.error(end);
}

// Returning without QDialog::reject keeps the dialog open while the tool's wait goes on.
void TFBootTCP::reject() {
    if (running_)
        return;
    QDialog::reject();
}

} // namespace cartavo::gui
