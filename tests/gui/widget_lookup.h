#pragma once
// Finding a window's controls the way a person names them: by their object name (the names the
// windows' descriptions give them), not through the class's members. A name that is missing,
// or that more than one control of the asked kind carries, stops the test program with a
// message: a lookup never passes by accident on the wrong control.
#include <cstdio>
#include <cstdlib>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QString>
#include <QTabWidget>
#include <QTreeWidget>

#include "gui/ui/grid.h"

namespace cartavo::guitest {

template <class T = QWidget> T& child(const QObject& top, const QString& name) {
    const QList<T*> found = top.findChildren<T*>(name);
    if (found.size() != 1) {
        std::fprintf(stderr, "%s: %lld controls of the asked kind named %s\n",
                     qPrintable(top.objectName()), static_cast<long long>(found.size()),
                     qPrintable(name));
        std::abort();
    }
    return *found.front();
}

inline QLineEdit& find_edit(const QObject& top, const QString& name) {
    return child<QLineEdit>(top, name);
}
inline QLabel& find_label(const QObject& top, const QString& name) {
    return child<QLabel>(top, name);
}
// Push buttons, tool buttons and check boxes.
inline QAbstractButton& find_button(const QObject& top, const QString& name) {
    return child<QAbstractButton>(top, name);
}
inline QCheckBox& find_check(const QObject& top, const QString& name) {
    return child<QCheckBox>(top, name);
}
inline QComboBox& find_combo(const QObject& top, const QString& name) {
    return child<QComboBox>(top, name);
}
inline ui::Grid& find_grid(const QObject& top, const QString& name) {
    return child<ui::Grid>(top, name);
}
inline QTabWidget& find_tabs(const QObject& top, const QString& name) {
    return child<QTabWidget>(top, name);
}
inline QTreeWidget& find_tree(const QObject& top, const QString& name) {
    return child<QTreeWidget>(top, name);
}
inline QAction& find_action(const QObject& top, const QString& name) {
    return child<QAction>(top, name);
}

// The controls of w named in `among`, in the order Tab reaches them (each once).
inline QStringList tab_chain(QWidget& w, const QStringList& among) {
    QStringList out;
    QWidget* first = w.nextInFocusChain();
    for (QWidget* cur = first;;) {
        if (w.isAncestorOf(cur) && among.contains(cur->objectName()) &&
            !out.contains(cur->objectName()))
            out << cur->objectName();
        cur = cur->nextInFocusChain();
        if (cur == first || cur == &w)
            break;
    }
    return out;
}

} // namespace cartavo::guitest
