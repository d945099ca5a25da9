/*
 * Draws the program's icons with QPainter whenever they are needed and builds the shared controls
 * on top of them. icon() wraps an IconKind in DrawnIconEngine, and each pixmap request repaints
 * the shape through draw() at the requested pixel size; the disabled mode is greyed by the style.
 * Heading lays out two labels above one another and a row on the right. LinkLabel hands clicks on
 * its anchor to the prompter's open_url instead of opening them itself. name_icon_button gives a
 * button without a caption its tool tip as accessible name and marks that name, so a later tool
 * tip can replace it while names set elsewhere are kept.
 */
#include "gui/ui/widgets.h"

#include <algorithm>

#include <QAbstractButton>
#include <QEvent>
#include <QApplication>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QStyle>
#include <QStyleOption>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>
#include <QtMath>

#include "gui/ui/prompter.h"

namespace cartavo::ui {

namespace {

const QColor kBlue(0x1F, 0x4E, 0x8C);

// Paints kind into a square of side s pixels starting at 0,0. Every coordinate is a fraction of s,
// so one shape serves any size. m is an 8% margin and w a tenth of s, used as the stroke width. At
// s = 24, m = 1.92, the circle spans 1.92..22.08, and w = 2.4.
void draw(QPainter& p, IconKind kind, int s) {
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = s * 0.08;
    const QRectF r(m, m, s - 2 * m, s - 2 * m);
    const qreal w = s / 10.0;
    switch (kind) {
    case IconKind::Info: {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(r);
        p.setBrush(Qt::white);
        // The dot and the bar of an "i": the dot is centred at 30% of the height, and the bar
        // starts at 43% and runs down 35% of s.
        p.drawEllipse(QPointF(s / 2.0, s * 0.3), w * 0.8, w * 0.8);
        p.drawRoundedRect(QRectF(s / 2.0 - w * 0.7, s * 0.43, w * 1.4, s * 0.35), w * 0.3, w * 0.3);
        break;
    }
    case IconKind::Options: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x55, 0x5F, 0x6B));
        const QPointF c(s / 2.0, s / 2.0);
        // A disc of radius 0.3 s is united with eight rectangles, each turned 45 degrees further
        // around the centre. Each rectangle reaches from 0.44 s to 0.24 s from the centre, so it
        // sticks out past the disc. The centre hole is cut out last.
        QPainterPath gear;
        gear.addEllipse(c, s * 0.3, s * 0.3);
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotate(i * 45.0);
            QPainterPath tooth;
            tooth.addRect(QRectF(-w * 0.8, -s * 0.44, w * 1.6, s * 0.2));
            gear = gear.united(t.map(tooth));
        }
        QPainterPath hole;
        hole.addEllipse(c, s * 0.12, s * 0.12);
        p.drawPath(gear.subtracted(hole));
        break;
    }
    // Exit and Cancel share one red circle with a white cross, whose arms run between a third and
    // two thirds of s.
    case IconKind::Exit:
    case IconKind::Cancel: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC0, 0x2B, 0x2B));
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, w * 1.3, Qt::SolidLine, Qt::RoundCap));
        const qreal a = s * 0.33, b = s * 0.67;
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(a, b), QPointF(b, a));
        break;
    }
    case IconKind::Ok: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2E, 0x8B, 0x3E));
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, w * 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF tick;
        tick << QPointF(s * 0.28, s * 0.52) << QPointF(s * 0.44, s * 0.68)
             << QPointF(s * 0.72, s * 0.36);
        p.drawPolyline(tick);
        break;
    }
    case IconKind::Home:
    case IconKind::Prev:
    case IconKind::Next: {
        p.setPen(Qt::NoPen);
        p.setBrush(kind == IconKind::Home ? QColor(0x55, 0x5F, 0x6B) : kBlue);
        p.drawEllipse(r);
        p.setBrush(Qt::white);
        QPolygonF arrow;
        // Next points right. Home and Prev share the left-pointing triangle and differ only in the
        // fill: grey for Home, blue for Prev.
        if (kind == IconKind::Next)
            arrow << QPointF(s * 0.38, s * 0.28) << QPointF(s * 0.72, s * 0.5)
                  << QPointF(s * 0.38, s * 0.72);
        else
            arrow << QPointF(s * 0.62, s * 0.28) << QPointF(s * 0.28, s * 0.5)
                  << QPointF(s * 0.62, s * 0.72);
        p.drawPolygon(arrow);
        break;
    }
    case IconKind::Ping: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kBlue, w, Qt::SolidLine, Qt::RoundCap));
        // The arcs are centred at the lower left. drawArc takes angles in sixteenths of a degree,
        // so 90 * 16 is the quarter from three o'clock to twelve o'clock. The three radii are
        // 0.22, 0.44 and 0.66 of s.
        const QPointF c(s * 0.2, s * 0.8);
        for (int i = 1; i <= 3; ++i) {
            const qreal rr = s * 0.22 * i;
            p.drawArc(QRectF(c.x() - rr, c.y() - rr, 2 * rr, 2 * rr), 0, 90 * 16);
        }
        p.setBrush(kBlue);
        p.drawEllipse(c, w, w);
        break;
    }
    case IconKind::Update: {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(s * 0.15, s * 0.7, s * 0.7, s * 0.15), w * 0.4, w * 0.4);
        QPolygonF arrow;
        arrow << QPointF(s * 0.42, s * 0.12) << QPointF(s * 0.58, s * 0.12)
              << QPointF(s * 0.58, s * 0.4) << QPointF(s * 0.74, s * 0.4)
              << QPointF(s * 0.5, s * 0.64) << QPointF(s * 0.26, s * 0.4)
              << QPointF(s * 0.42, s * 0.4);
        p.drawPolygon(arrow);
        break;
    }
    case IconKind::Globe: {
        p.setPen(QPen(kBlue, w * 0.7));
        p.setBrush(QColor(0xDC, 0xE8, 0xF7));
        p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
        // A narrow ellipse as tall as the globe's circle serves as the meridian, drawn with an
        // equator and an axis line.
        p.drawEllipse(QRectF(s * 0.5 - s * 0.17, r.top(), s * 0.34, r.height()));
        p.drawLine(QPointF(r.left(), s * 0.5), QPointF(r.right(), s * 0.5));
        p.drawLine(QPointF(s * 0.5, r.top()), QPointF(s * 0.5, r.bottom()));
        break;
    }
    case IconKind::Folder: {
        p.setPen(QPen(QColor(0xA0, 0x7A, 0x10), w * 0.5));
        p.setBrush(QColor(0xF2, 0xC2, 0x4B));
        QPolygonF f;
        f << QPointF(s * 0.1, s * 0.25) << QPointF(s * 0.4, s * 0.25) << QPointF(s * 0.47, s * 0.33)
          << QPointF(s * 0.9, s * 0.33) << QPointF(s * 0.9, s * 0.8) << QPointF(s * 0.1, s * 0.8);
        p.drawPolygon(f);
        break;
    }
    }
}

} // namespace

namespace {

// The drawn icons are painted for each size and screen they are shown at, so they stay crisp at
// any device pixel ratio (a picture made once at one size would be scaled and blur).
class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(IconKind kind) : kind_(kind) {}
    QIconEngine* clone() const override { return new DrawnIconEngine(kind_); }
    QString key() const override { return QStringLiteral("cartavo-drawn"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // On a device with a pixel ratio of 2, a 24x24 rect asks for a 48x48 pixmap tagged with
        // ratio 2, which drawPixmap shows at 24x24 logical pixels without scaling blur.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // A plain pixmap request is taken as already being in device pixels, at ratio 1.
        return scaledPixmap(size, mode, state, 1.0);
    }
    // size is in the screen's pixels: QIcon passes the shown size times the ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        // The icon is square and at least one pixel wide: a 32x20 request gives 20x20, and an
        // empty size gives 1x1.
        const int side = qMax(1, qMin(size.width(), size.height()));
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        {
            // The painter ends at the closing brace, before the pixmap is handed to the style or
            // returned.
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            draw(p, kind_, side);
        }
        // Only the disabled mode is changed, using the style's own greying with the application
        // palette. Active and selected modes reuse the normal drawing, and the state is ignored.
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // Reports the square that scaledPixmap will make, apart from its one-pixel minimum.
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

private:
    IconKind kind_;
};

} // namespace

QIcon icon(IconKind kind) {
    // The QIcon takes ownership of the engine it is given.
    return QIcon(new DrawnIconEngine(kind));
}

Heading::Heading(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("P_Heading"));
    // Without autoFillBackground the palette's Window colour would not be painted behind the band.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE8, 0xEE, 0xF6));
    setPalette(pal);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("L_SW_Code"));
    QFont big = code_->font();
    // The sizes are relative to the label's inherited font, so the band follows the font size the
    // user has set.
    big.setPointSizeF(big.pointSizeF() * 1.9);
    big.setBold(true);
    code_->setFont(big);
    code_->setStyleSheet(QStringLiteral("color: #1F4E8C;"));
    desc_ = new QLabel(this);
    desc_->setObjectName(QStringLiteral("L_SW_Desc"));
    QFont mid = desc_->font();
    mid.setPointSizeF(mid.pointSizeF() * 1.15);
    mid.setBold(true);
    desc_->setFont(mid);
    col->addWidget(code_);
    col->addWidget(desc_);
    // Stretch 1 lets the text column take the spare width, which pushes the right-hand row to the
    // end of the band.
    row->addLayout(col, 1);
    right_ = new QHBoxLayout;
    right_->setSpacing(4);
    row->addLayout(right_);
}

void Heading::add_right(QWidget* w) {
    // Aligned to the top, so the buttons stay by the upper edge when the two text lines are taller
    // than they are.
    right_->addWidget(w, 0, Qt::AlignTop);
}

LinkLabel::LinkLabel(Prompter& prompter, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Switched off so that Qt does not open the link itself; the lambda routes it through the
    // prompter, where a recording prompter sees it. The prompter is captured by reference, so it
    // must outlive the label.
    setOpenExternalLinks(false);
    connect(this, &QLabel::linkActivated, this,
            [&prompter](const QString& link) { prompter.open_url(QUrl(link)); });
}

void LinkLabel::set_link(const QString& url, const QString& text) {
    url_ = url;
    setTextFormat(Qt::RichText);
    // Both the address and the text are HTML-escaped, so a quote or angle bracket in either stays
    // inside the anchor markup.
    setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
}

void LinkLabel::set_plain(const QString& text) {
    url_.clear();
    // The plain format shows the characters of text as they are instead of reading them as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Emits only when the left button is released inside the label, so pressing and then dragging
    // out gives no click. The base handler runs in every case.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

namespace {

// Dynamic property that marks an accessible name taken from the tool tip, setting it apart from a
// name set any other way.
const char* const kNamedByHint = "cartavo_named_by_hint";

// True when the caption holds any letter or digit; "<<" or an empty caption holds none.
bool has_word(const QString& caption) {
    return std::any_of(caption.begin(), caption.end(),
                       [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

// A button with a worded caption is left alone, and so is a non-empty name without the mark.
// Otherwise the tool tip becomes the name and the mark is set, so a later tool tip replaces a name
// this function wrote.
void name_icon_button(QAbstractButton& button) {
    if (has_word(button.text()))
        return;
    if (!button.accessibleName().isEmpty() && !button.property(kNamedByHint).toBool())
        return;
    button.setAccessibleName(button.toolTip());
    button.setProperty(kNamedByHint, true);
}

void name_icon_buttons(QWidget& top) {
    // Buttons without a tool tip are skipped, so their accessible name stays as it is.
    for (QAbstractButton* b : top.findChildren<QAbstractButton*>())
        if (!b->toolTip().isEmpty())
            name_icon_button(*b);
}

IconButton::IconButton(IconKind kind, QWidget* parent, int icon_size) : QPushButton(parent) {
    setIcon(ui::icon(kind));
    setIconSize(QSize(icon_size, icon_size));
}

bool IconButton::event(QEvent* e) {
    // The base handler runs first, so the new tool tip is already set when it is copied into the
    // name.
    const bool done = QPushButton::event(e);
    if (e->type() == QEvent::ToolTipChange)
        name_icon_button(*this);
    return done;
}

} // namespace cartavo::ui
