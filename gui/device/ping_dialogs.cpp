/*
 * TFPingExecute asks for an address and pings it, keeping the window painted between polls.
 * device::ping_report turns the outcome into a picture kind and two texts, which go to a TFPing
 * result dialog. The caller owns that TFPing and passes it by reference, so the same result window
 * is reused for every ping. TFPing shows one of three PingPicture marks, a message and an optional
 * detail line. Prepare picks the picture and empties the detail, so set_detail must come after it.
 */
#include "gui/device/ping_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "gui/device/device_access.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

// kind_ picks both the fill colour and the mark. Kind 0 draws a tick, kind 1 a cross, and any
// other kind the bar and dot of kind 2.
PingPicture::PingPicture(int kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setFixedSize(64, 64);
}

void PingPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 4 px inset keeps the antialiased edge of the circle inside the widget.
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    const QColor fill = kind_ == 0   ? QColor(0x2E, 0x8B, 0x3E)
                        : kind_ == 1 ? QColor(0xD9, 0x8A, 0x12)
                                     : QColor(0xC0, 0x2B, 0x2B);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(r);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // All points are fractions of the width. At 64 px the tick runs from (17.9, 33.3) through
    // (28.2, 43.5) to (46.1, 23.0).
    const qreal s = width();
    if (kind_ == 0) {
        QPolygonF tick;
        tick << QPointF(s * 0.28, s * 0.52) << QPointF(s * 0.44, s * 0.68)
             << QPointF(s * 0.72, s * 0.36);
        p.drawPolyline(tick);
    } else if (kind_ == 1) {
        p.drawLine(QPointF(s * 0.34, s * 0.34), QPointF(s * 0.66, s * 0.66));
        p.drawLine(QPointF(s * 0.34, s * 0.66), QPointF(s * 0.66, s * 0.34));
    } else {
        // The bar is drawn with the round-capped pen. The dot below it is filled with no pen.
        p.drawLine(QPointF(s * 0.5, s * 0.26), QPointF(s * 0.5, s * 0.56));
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(s * 0.5, s * 0.72), 4, 4);
    }
}

TFPing::TFPing(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFPing"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    I_P_F = new PingPicture(0, this);
    I_P_F->setObjectName(QStringLiteral("I_P_F"));
    I_P_NF = new PingPicture(1, this);
    I_P_NF->setObjectName(QStringLiteral("I_P_NF"));
    I_P_E = new PingPicture(2, this);
    I_P_E->setObjectName(QStringLiteral("I_P_E"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    // The message is set 1.2 times the default size, so 9 pt becomes 10.8 pt.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setWordWrap(true);
    L_Detail = new QLabel(this);
    L_Detail->setObjectName(QStringLiteral("L_Detail"));
    L_Detail->setWordWrap(true);
    L_Detail->setStyleSheet(QStringLiteral("color: #666;"));
    L_Detail->hide();
    LbButton1 = new QPushButton(QStringLiteral("OK"), this);
    LbButton1->setObjectName(QStringLiteral("LbButton1"));
    LbButton1->setIcon(ui::icon(ui::IconKind::Ok));
    LbButton1->setDefault(true);
    LbButton1->setMinimumWidth(100);
    // OK only accepts the dialog, which has no result of its own to return.
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    // The three pictures share one place; exactly one is shown.
    top->addWidget(I_P_F);
    top->addWidget(I_P_NF);
    top->addWidget(I_P_E);
    top->addSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->addWidget(Label1);
    texts->addWidget(L_Detail);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(LbButton1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 12);
    outer->addLayout(top);
    outer->addSpacing(8);
    outer->addLayout(buttons);
    setMinimumWidth(380);
    // Calling Prepare(0, ...) leaves exactly one picture visible before any ping has run.
    Prepare(0, QString(), QString());
}

void TFPing::set_detail(const QString& detail) {
    L_Detail->setText(detail);
    L_Detail->setVisible(!detail.isEmpty());
    // The window grows or shrinks as the detail line appears or disappears.
    adjustSize();
}

// A Tipo outside 0..2 hides all three pictures, and shown_kind then returns -1.
void TFPing::Prepare(int Tipo, const QString& Titolo, const QString& Messaggio) {
    I_P_F->setVisible(Tipo == 0);
    I_P_NF->setVisible(Tipo == 1);
    I_P_E->setVisible(Tipo == 2);
    Label1->setText(Messaggio);
    setWindowTitle(Titolo);
    set_detail(QString());
}

// Checks the pictures in the order 0, 1, 2. It uses isHidden, so it answers even while the dialog
// is closed.
int TFPing::shown_kind() const {
    if (!I_P_F->isHidden())
        return 0;
    if (!I_P_NF->isHidden())
        return 1;
    if (!I_P_E->isHidden())
        return 2;
    return -1;
}

TFPingExecute::TFPingExecute(const ui::Context& context, TFPing& result, QWidget* parent)
    : QDialog(parent), ctx_(context), result_(result) {
    setObjectName(QStringLiteral("TFPingExecute"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(QStringLiteral("255.255.255.255"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(15);
    Edit1->setFixedWidth(150);
    Btn_Ping = new QPushButton(this);
    Btn_Ping->setObjectName(QStringLiteral("Btn_Ping"));
    Btn_Ping->setIcon(ui::icon(ui::IconKind::Ping));
    Btn_Ping->setDefault(true);
    Btn_Ping->setMinimumWidth(100);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(ui::icon(ui::IconKind::Cancel));
    Btn_Cancel->setMinimumWidth(100);
    connect(Btn_Ping, &QPushButton::clicked, this, &TFPingExecute::Esegui_Ping);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Edit1);
    row->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Ping);
    buttons->addWidget(Btn_Cancel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(heading_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 4);
    body->addLayout(row);
    body->addStretch();
    body->addLayout(buttons);
    outer->addLayout(body, 1);
    Set_Lang();
    // Width is at least 480 px, or wider if the translated texts need it. Height is fixed at 160
    // px.
    setFixedSize(qMax(480, sizeHint().width()), 160);
}

void TFPingExecute::Set_Lang() {
    setWindowTitle(ui::text(97));
    heading_->set_desc(ui::text(98));
    Label1->setText(ui::text(99));
    Btn_Ping->setText(ui::text(100));
    Btn_Cancel->setText(ui::text(101));
}

bool TFPingExecute::FormShow() {
    // Each opening proposes the address again, replacing what was typed last time.
    Edit1->setText(ui::qs(proposed_ping_address(ctx_.values)));
    Edit1->setFocus();
    Edit1->selectAll();
    return true;
}

void TFPingExecute::Esegui_Ping() {
    Btn_Ping->setEnabled(false);
    Btn_Cancel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    std::string detail;
    // The typed text is passed as it is, with no parsing here.
    const PingOutcome r = ping_device(
        ui::utf8(Edit1->text()),
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, &detail);
    QApplication::restoreOverrideCursor();
    Btn_Ping->setEnabled(true);
    Btn_Cancel->setEnabled(true);
    const device::PingReport report = device::ping_report(r);
    result_.Prepare(report.tipo, ui::text(report.title_text), ui::text(report.message_text));
    // The detail line is filled only for PingOutcome::Error. Every other outcome clears it, so no
    // earlier reason stays visible.
    result_.set_detail(r == PingOutcome::Error ? ui::qs(detail) : QString());
    ui::show_window(ctx_, result_);
}

} // namespace cartavo::gui
