/*
 * Builds the named controls that the dialogs lay out, plus two helpers that change how keys
 * behave: an event filter that turns Enter into a callback, and a function that chains the tab
 * order. Each maker sets the object name from a Latin-1 C string and passes the widget its parent,
 * which owns it from then on.
 */
#include "gui/ui/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/ui/widgets.h"

namespace cartavo::ui {

QLabel* named_label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void set_bold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

QLabel* bold_label(QWidget* parent, const char* name) {
    QLabel* l = named_label(parent, name);
    set_bold(l);
    return l;
}

QLineEdit* named_edit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QCheckBox* named_check(QWidget* parent, const char* name) {
    auto* c = new QCheckBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton* named_button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // An auto-default button becomes the dialog's default while it has the focus; turning that off
    // keeps Enter going to the one default button the dialog chose.
    b->setAutoDefault(false);
    return b;
}

namespace {

QPushButton* dialog_button(QWidget* parent, const char* name, IconKind kind) {
    QPushButton* b = named_button(parent, name);
    b->setIcon(icon(kind));
    b->setMinimumWidth(100);
    return b;
}

} // namespace

QPushButton* ok_button(QWidget* parent) {
    return dialog_button(parent, "Btn_OK", IconKind::Ok);
}

QPushButton* cancel_button(QWidget* parent) {
    return dialog_button(parent, "Btn_Cancel", IconKind::Cancel);
}

namespace {

class EnterFilter : public QObject {
public:
    // The filter is a child of w, so Qt deletes it along with w and on_enter needs no other owner.
    EnterFilter(QWidget* w, std::function<void()> act) : QObject(w), w_(w), act_(std::move(act)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != w_ || e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Only a bare Enter or Return counts. The keypad flag is masked out so the keypad's Enter
        // passes, while Shift, Ctrl or Alt with the key leaves it to Qt.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The key is accepted and true is returned even when act is empty, so it never reaches the
        // dialog's default button.
        k->accept();
        if (!act_)
            return true;
        if (QApplication::focusWidget() == w_)
            act_();
        else // a cell editor of w: its value is committed by a queued call, act comes after it
            QMetaObject::invokeMethod(this, act_, Qt::QueuedConnection);
        return true;
    }

private:
    QWidget* w_;
    std::function<void()> act_;
};

} // namespace

void on_enter(QWidget* w, std::function<void()> act) {
    w->installEventFilter(new EnterFilter(w, std::move(act)));
}

QHBoxLayout* button_row(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// Each widget is linked to the one before it: {a, b, c} sets a to b, then b to c. An empty or
// one-entry list sets nothing.
void tab_order(std::initializer_list<QWidget*> widgets) {
    QWidget* before = nullptr;
    for (QWidget* w : widgets) {
        if (before)
            QWidget::setTabOrder(before, w);
        before = w;
    }
}

} // namespace cartavo::ui
