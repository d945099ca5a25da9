#pragma once
// Grabbing a window for the screenshots: shown, checked for texts that do not fit their
// controls (a label or button narrower than its text), grabbed, and saved as NAME.png into
// CARTAVO_SCREENSHOT_DIR when that is set.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QtTest>

namespace cartavo::guitest {

// Labels, buttons and check boxes whose text needs more room than they have.
inline QStringList cut_texts(QWidget& top) {
    QStringList out;
    for (QWidget* w : top.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&top))
            continue;
        QString text;
        int need = 0;
        if (auto* l = qobject_cast<QLabel*>(w);
            l && !l->wordWrap() && l->pixmap().isNull() && l->textFormat() != Qt::RichText) {
            text = l->text();
            need = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            need = b->sizeHint().width();
        }
        if (!text.isEmpty() && need > w->width())
            out << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                       .arg(w->objectName(), text)
                       .arg(need)
                       .arg(w->width());
    }
    return out;
}

inline void shoot(QWidget& w, const QString& name) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    const QStringList cut = cut_texts(w);
    QVERIFY2(cut.isEmpty(),
             qPrintable(name + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
    const QPixmap pm = w.grab();
    QVERIFY(!pm.isNull());
    const QString dir = qEnvironmentVariable("CARTAVO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(pm.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    w.hide();
}

} // namespace cartavo::guitest
