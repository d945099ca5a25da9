#pragma once
// The octet edits of a dotted address, shared by Set Communication and the update dialog.
//
//   OctetEdit     one octet. "." (or the keypad's decimal key) moves the focus to its dot
//                 target and selects that octet's whole text, so typing 127.0.0.1 over
//                 192.168.0.5 gives 127 / 0 / 0 / 1. A click that brings the focus into it
//                 selects its whole text too. Typing stops at three characters (a text set by
//                 the program is never cut). A whole address pasted or dropped into it fills the
//                 four octets of its row.
//   AddressEdit   a row of four OctetEdits with dots between them; edited() on every change the
//                 user makes in the row.
//
// The rules (the typing limit, what a whole address is, where "." goes) are the core's
// (core/device/update_job.h, core/comm/pargen.h); the dialogs wire the dot targets from them.
#include <array>

#include <QLineEdit>
#include <QWidget>

class QAction;

namespace cartavo::ui {

class AddressEdit;

// The Paste entry of an edit field's standard context menu.
bool is_paste_action(const QAction& a);

class OctetEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit OctetEdit(QWidget* parent = nullptr);

    // Where "." goes: another octet (focus and whole text selected); this octet itself (the
    // key is dropped and the focus stays); nullptr ("." is an ordinary character).
    void set_dot_target(OctetEdit* target) { dot_target_ = target; }
    OctetEdit* dot_target() const { return dot_target_; }

    // Pastes text as the user's paste does: a whole address fills the row, anything else is
    // inserted at the cursor.
    void paste_text(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    friend class AddressEdit;
    bool fill_row(const QString& text);
    AddressEdit* row_ = nullptr;
    bool select_on_press_ = false; // the focus came with this click
    OctetEdit* dot_target_ = nullptr;
};

class AddressEdit : public QWidget {
    Q_OBJECT
public:
    // octet_width: the width of each octet edit in pixels.
    explicit AddressEdit(QWidget* parent = nullptr, int octet_width = 44);

    OctetEdit* octet(int i) const { return octets_[static_cast<std::size_t>(i)]; }
    const std::array<OctetEdit*, 4>& octets() const { return octets_; }
    // The four texts joined with ".", exactly as they stand.
    QString address() const;
    // Puts four texts in as the user would (edited() follows).
    void fill(const std::array<QString, 4>& parts);

signals:
    // The user changed a text of the row (typing, a paste, a drop).
    void edited();

private:
    std::array<OctetEdit*, 4> octets_{};
};

} // namespace cartavo::ui
