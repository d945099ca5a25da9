#include "gui/device/boot_tcp_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "core/base/escape.h"
#include "core/base/files.h"
#include "gui/device/device_access.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

TFBootTCP::TFBootTCP(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FBootTCP"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));

    // Address page.
    P_Address = new QWidget(this);
    P_Address->setObjectName(QStringLiteral("P_Address"));
    L_IP_Address = new QLabel(P_Address);
    L_IP_Address->setObjectName(QStringLiteral("L_IP_Address"));
    auto* ip_row = new QHBoxLayout;
    ip_row->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        if (i)
            ip_row->addWidget(new QLabel(QStringLiteral("."), P_Address));
        E_IP[static_cast<std::size_t>(i)] = new QLineEdit(QStringLiteral("0"), P_Address);
        QLineEdit* e = E_IP[static_cast<std::size_t>(i)];
        e->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
        e->setFixedWidth(50);
        e->setAlignment(Qt::AlignCenter);
        if (i < 3)
            e->installEventFilter(this);
        ip_row->addWidget(e);
    }
    ip_row->addStretch();
    L_Ping = new QLabel(P_Address);
    L_Ping->setObjectName(QStringLiteral("L_Ping"));
    Btn_Ping = new QPushButton(P_Address);
    Btn_Ping->setObjectName(QStringLiteral("Btn_Ping"));
    Btn_Ping->setIcon(ui::icon(ui::IconKind::Ping));
    Btn_Ping->setMinimumWidth(100);
    LPing = new QLabel(P_Address);
    LPing->setObjectName(QStringLiteral("LPing"));
    QFont bold = LPing->font();
    bold.setBold(true);
    LPing->setFont(bold);
    {
        auto* l = new QVBoxLayout(P_Address);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(L_IP_Address);
        l->addLayout(ip_row);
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
    L_Wait->setStyleSheet(QStringLiteral("color: #1F4E8C;"));
    L_Wait->hide();
    L_Tool_End = new QLabel(P_Options);
    L_Tool_End->setObjectName(QStringLiteral("L_Tool_End"));
    L_Tool_End->setStyleSheet(QStringLiteral("color: #1F4E8C;"));
    L_Tool_End->setTextFormat(Qt::PlainText);
    L_Tool_End->hide();
    {
        auto* l = new QVBoxLayout(P_Options);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(L_Options);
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
        r->addWidget(L_Wait, 1);
        l->addLayout(r);
        l->addWidget(L_Tool_End);
        l->addStretch();
    }
    for (QCheckBox* c : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        c->setChecked(true);

    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(ui::icon(ui::IconKind::Cancel));
    Btn_Cancel->setMinimumWidth(100);
    Btn_Next = new QPushButton(this);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    Btn_Next->setIcon(ui::icon(ui::IconKind::Next));
    Btn_Next->setLayoutDirection(Qt::RightToLeft);
    Btn_Next->setMinimumWidth(100);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(heading_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 4);
    body->addWidget(P_Address, 1);
    body->addWidget(P_Options, 1);
    outer->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch();
    buttons->addWidget(Btn_Next);
    buttons->addWidget(Btn_Cancel);
    outer->addLayout(buttons);

    connect(Btn_Ping, &QPushButton::clicked, this, &TFBootTCP::LbButton1Click);
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootTCP::LbButton2Click);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootTCP::LbButton4Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBootTCP::reject);

    show_page(false);
    Set_Lang();
    setFixedSize(480, 300);
}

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
}

void TFBootTCP::show_page(bool options) {
    P_Address->setVisible(!options);
    Btn_Cancel->setVisible(!options);
    Btn_Next->setVisible(!options);
    P_Options->setVisible(options);
}

bool TFBootTCP::options_page_shown() const {
    return !P_Options->isHidden();
}

bool TFBootTCP::FormShow() {
    show_page(false);
    LPing->clear();
    std::array<std::string, 4> parts;
    if (!app::values().Device_IP.empty() && valid_ip(app::values().Device_IP, parts))
        for (std::size_t i = 0; i < 4; ++i)
            E_IP[i]->setText(ui::qs(parts[i]));
    L_IP_Address->setText(ui::text(148) + ui::qs(app::kDeviceCode));
    Esegui_Ping = false;
    L_Wait->hide();
    L_Tool_End->hide();
    return true;
}

QString TFBootTCP::address() const {
    return E_IP[0]->text() + QLatin1Char('.') + E_IP[1]->text() + QLatin1Char('.') +
           E_IP[2]->text() + QLatin1Char('.') + E_IP[3]->text();
}

void TFBootTCP::LbButton1Click() {
    Esegui_Ping = false;
    LPing->clear();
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
    Esegui_Ping = r == PingOutcome::Found;
    LPing->setStyleSheet(Esegui_Ping ? QStringLiteral("color: #1E8C2E;")
                                     : QStringLiteral("color: #C02B2B;"));
    LPing->setText(ui::text(device::update_dialog_ping_text(r)));
    LPing->setToolTip(ui::qs(detail));
}

void TFBootTCP::LbButton2Click() {
    if (!Esegui_Ping) {
        ui::error(ui::text(162));
        return;
    }
    show_page(true);
    app::values().Device_IP = ui::utf8(address());
}

void TFBootTCP::Compile_XML_Parameter_MK60_MK64() {
    UpdateOptions o;
    o.firmware = CB_Firmware->isChecked();
    o.read_firmware = CB_Read_Firm->isChecked();
    o.project = CB_Conf->isChecked();
    o.read_project = CB_Read_Conf->isChecked();
    if (const std::string err = write_update_job(app::values(), ui::utf8(address()), o);
        !err.empty())
        throw std::runtime_error(err);
}

void TFBootTCP::LbButton4Click() {
    try {
        Compile_XML_Parameter_MK60_MK64();
    } catch (const std::exception& e) {
        ui::error(ui::qs(e.what()));
        return;
    }
    running_ = true;
    Btn_Update->setEnabled(false);
    for (QCheckBox* c : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        c->setEnabled(false);
    QElapsedTimer clock;
    clock.start();
    qint64 shown = -1;
    auto tick = [&] {
        const qint64 s = clock.elapsed() / 1000;
        if (s != shown) {
            shown = s;
            L_Wait->setText(QStringLiteral("%1 \u2026 %2 s")
                                .arg(ui::qpath(update_tool_file(app::values()).filename()))
                                .arg(s));
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    L_Tool_End->hide();
    L_Wait->show();
    tick();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    std::string error, end;
    const bool started = run_update_tool(app::values(), tick, &error, &end);
    QApplication::restoreOverrideCursor();
    L_Wait->hide();
    for (QCheckBox* c : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        c->setEnabled(true);
    Btn_Update->setEnabled(true);
    running_ = false;
    if (started) {
        L_Tool_End->setText(ui::qs(
            escape_controls(path_utf8(update_tool_file(app::values()).filename()) + ": " + end)));
        L_Tool_End->show();
    }
    if (!started)
        ui::error(QStringLiteral("The update tool could not be started: %1\n%2")
                      .arg(ui::qpath(update_tool_file(app::values())), ui::qs(error)));
}

void TFBootTCP::reject() {
    if (running_)
        return;
    QDialog::reject();
}

bool TFBootTCP::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QStringLiteral(".")) {
        for (std::size_t i = 0; i < 3; ++i)
            if (E_IP[i] == watched) {
                E_IP[i + 1]->setFocus();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace cartavo::gui
