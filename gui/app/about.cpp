/*
 * Builds the About box once, in the constructor: a painted logo beside a bold title, the program
 * description, three fact rows, a web link and an OK button, in a dialog whose size is fixed after
 * layout. MakerLogo is a clickable label that paints its own picture; TFAbout wires its click to
 * the same home page the link points to, both opened through the context's prompter.
 */
#include "gui/app/about.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "gui/app/update_check.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

// 96 by 96 pixels, the size that paintEvent's insets and offsets are measured against.
MakerLogo::MakerLogo(QWidget* parent) : ui::ClickableLabel(parent) {
    setFixedSize(96, 96);
    setCursor(Qt::PointingHandCursor);
}

void MakerLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 4 px margin all round: on the 96 px widget the rounded square runs from 4 to 92 on both
    // axes.
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x4E, 0x8C));
    p.drawRoundedRect(r, 16, 16);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF n;
    // Four points traced up the left side, diagonally down, then up the right side; with r from 4
    // to 92 they are (26,72), (26,24), (70,72) and (70,24).
    n << QPointF(r.left() + 22, r.bottom() - 20) << QPointF(r.left() + 22, r.top() + 20)
      << QPointF(r.right() - 22, r.bottom() - 20) << QPointF(r.right() - 22, r.top() + 20);
    p.drawPolyline(n);
}

TFAbout::TFAbout(const ui::Context& context, const QString& base_url, QWidget* parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFAbout"));
    setWindowTitle(QStringLiteral("About..."));
    // Drops the title-bar help button that Qt adds to dialogs on some platforms.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* logo = new MakerLogo(this);
    logo->setObjectName(QStringLiteral("I_Logo"));
    auto* title = new QLabel(QStringLiteral("Software Cartavo "), this);
    title->setObjectName(QStringLiteral("L_Title"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    auto* desc = new QLabel(ui::qs(app::SW_Desc), this);
    desc->setObjectName(QStringLiteral("L_SW_Desc"));

    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(10);
    // Adds one fact row: the caption in column 0 and its value, in bold, in column 1.
    auto add = [&](int row, const QString& name, const QString& value) {
        facts->addWidget(new QLabel(name, this), row, 0);
        auto* v = new QLabel(value, this);
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        facts->addWidget(v, row, 1);
    };
    add(0, QStringLiteral("Software Code : "), ui::qs(app::SW_Code));
    add(1, QStringLiteral("Version :"), ui::qs(app::kProgramVersion));
    add(2, QStringLiteral("Document Code :"), QStringLiteral("MNK4410"));

    auto* link = new ui::LinkLabel(ctx_.prompter, this);
    link->setObjectName(QStringLiteral("LL_Web"));
    const QUrl home = home_page_url(base_url);
    // The link's text is only the host of base_url, while its target is the full home page
    // address.
    link->set_link(home.toString(), QUrl(base_url).host());
    // home is captured by value, so the lambda keeps the address after the constructor returns.
    connect(logo, &ui::ClickableLabel::clicked, this,
            [this, home] { ctx_.prompter.open_url(home); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setIcon(ui::icon(ui::IconKind::Ok));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(desc);
    text->addSpacing(8);
    text->addLayout(facts);
    text->addSpacing(8);
    text->addWidget(link);
    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(16, 16, 16, 12);
    main->addLayout(top);
    main->addSpacing(8);
    main->addLayout(buttons);
    // Width at least 400 px, height exactly what the layout asks for, and the dialog cannot be
    // resized afterwards.
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
}

} // namespace cartavo::gui
