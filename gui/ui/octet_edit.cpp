/*
 * Implements the single-octet edit field and the four-field address row. Each input path that may
 * carry a whole address (keyboard paste, the context menu's Paste, a middle-button selection
 * paste, a drop) goes through fill_row. fill_row splits the text with the core's parser and hands
 * the four parts to the owning AddressEdit, whose fill sets each octet and emits edited once.
 * keyPressEvent sorts key presses: the dot key jumps to the dot target, Paste is taken over, and
 * typed characters past the core's length limit are refused. Only AddressEdit sets row_, so an
 * OctetEdit used on its own pastes like a plain line edit.
 */
#include "gui/ui/octet_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "core/device/update_job.h"
#include "gui/ui/text.h"

namespace cartavo::ui {

namespace {

// "." on the main keyboard, and the keypad's decimal key whatever character the keyboard
// layout gives it ("," on an Italian keyboard).
bool is_dot_key(const QKeyEvent& e) {
    // With Ctrl, Alt or Meta held the key is a shortcut, never a dot.
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (e.text() == QStringLiteral("."))
        return true;
    return (e.modifiers() & Qt::KeypadModifier) &&
           (e.key() == Qt::Key_Period || e.key() == Qt::Key_Comma);
}

// A key that types characters (not a command, a movement or a deletion).
bool types_text(const QKeyEvent& e) {
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = e.text();
    // Only the first character is tested; an empty text (arrows, Delete, function keys) or a
    // control character does not count as typing.
    return !t.isEmpty() && t.at(0).isPrint();
}

} // namespace

bool is_paste_action(const QAction& a) {
    // The entry is matched by its object name, or else by the start of its translated text, so an
    // entry with a shortcut appended to its text still matches.
    return a.objectName() == QStringLiteral("edit-paste") ||
           a.text().startsWith(QLineEdit::tr("&Paste"));
}

OctetEdit::OctetEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
}

bool OctetEdit::fill_row(const QString& text) {
    // An edit without a row, or a read-only one, fills nothing and returns false, so the caller
    // falls back to its own handling.
    if (!row_ || isReadOnly())
        return false;
    const auto parts = device::split_pasted_address(utf8(text));
    // Text that is not a whole address leaves the row unchanged.
    if (!parts)
        return false;
    row_->fill({qs((*parts)[0]), qs((*parts)[1]), qs((*parts)[2]), qs((*parts)[3])});
    return true;
}

void OctetEdit::paste_text(const QString& text) {
    // When the text is not a whole address, it is inserted at the cursor; a read-only field takes
    // nothing.
    if (!fill_row(text) && !isReadOnly())
        insert(text);
}

void OctetEdit::keyPressEvent(QKeyEvent* e) {
    if (dot_target_ && is_dot_key(*e)) {
        // When the dot target is this edit itself, the key is swallowed: the focus stays and no
        // dot is inserted.
        if (dot_target_ != this) {
            dot_target_->setFocus(Qt::TabFocusReason);
            dot_target_->selectAll();
        }
        e->accept();
        return;
    }
    // The paste is caught before QLineEdit sees it, so a keyboard paste can fill the whole row.
    if (e->matches(QKeySequence::Paste)) {
        paste_text(QGuiApplication::clipboard()->text());
        e->accept();
        return;
    }
    if (types_text(*e) && !isReadOnly()) {
        // The text length after the key replaces the selection. Example with a limit of 3: "19"
        // plus "2" gives 3 and is typed; "192" plus "1" gives 4 and is dropped; "192" fully
        // selected plus "1" gives 1.
        const qsizetype after = text().size() - selectedText().size() + e->text().size();
        if (after > device::kOctetTypedChars) {
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void OctetEdit::focusInEvent(QFocusEvent* e) {
    // The flag is set here because the press that brought the focus arrives after focusInEvent.
    // mousePressEvent clears it, so later clicks place the cursor normally.
    select_on_press_ = e->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(e);
}

void OctetEdit::mousePressEvent(QMouseEvent* e) {
    // The base handler runs first, so its cursor placement does not undo selectAll.
    QLineEdit::mousePressEvent(e);
    // Clicked into from elsewhere: the whole octet is selected, so typing replaces it.
    if (select_on_press_ && e->button() == Qt::LeftButton)
        selectAll();
    select_on_press_ = false;
}

void OctetEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // popup returns at once, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's paste goes the way of the keyboard's.
    for (QAction* a : menu->actions()) {
        if (is_paste_action(*a)) {
            // The standard paste connection is removed, so only paste_text runs.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this,
                    [this] { paste_text(QGuiApplication::clipboard()->text()); });
        }
    }
    menu->popup(e->globalPos());
}

void OctetEdit::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the selection where the system has one.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        rect().contains(e->position().toPoint()) &&
        fill_row(QGuiApplication::clipboard()->text(QClipboard::Selection))) {
        e->accept();
        return;
    }
    // Any other release, including a middle-button selection that is not a whole address, gets
    // QLineEdit's own handling.
    QLineEdit::mouseReleaseEvent(e);
}

void OctetEdit::dropEvent(QDropEvent* e) {
    // Only a whole address is taken from a drop; other dropped text goes to QLineEdit.
    if (e->mimeData()->hasText() && fill_row(e->mimeData()->text())) {
        e->acceptProposedAction();
        return;
    }
    QLineEdit::dropEvent(e);
}

AddressEdit::AddressEdit(QWidget* parent, int octet_width) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // A dot label goes before every octet but the first, so the row reads edit, dot, edit, with
    // three dots for four octets.
    for (std::size_t i = 0; i < 4; ++i) {
        if (i)
            row->addWidget(new QLabel(QStringLiteral("."), this));
        auto* e = new OctetEdit(this);
        // The back pointer lets each octet's fill_row reach the whole row.
        e->row_ = this;
        e->setFixedWidth(octet_width);
        octets_[i] = e;
        row->addWidget(e);
        // textEdited fires for the user's changes only, not for setText, so edited() follows only
        // user changes and fill emits it itself.
        connect(e, &QLineEdit::textEdited, this, &AddressEdit::edited);
    }
    row->addStretch();
}

QString AddressEdit::address() const {
    return qs(device::join_ip({utf8(octets_[0]->text()), utf8(octets_[1]->text()),
                               utf8(octets_[2]->text()), utf8(octets_[3]->text())}));
}

void AddressEdit::fill(const std::array<QString, 4>& parts) {
    for (std::size_t i = 0; i < 4; ++i)
        octets_[i]->setText(parts[i]);
    // setText raises no textEdited, so a single edited() follows all four texts.
    emit edited();
}

} // namespace cartavo::ui
