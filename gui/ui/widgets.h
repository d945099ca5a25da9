#pragma once
// Small controls the windows share.
//   Heading      the band at the top of every window: L_SW_Code (large) over L_SW_Desc.
//   LinkLabel    a label holding an HTML anchor; a click opens its target in the browser
//                (through the prompter, so tests see it).
//   ClickableLabel  a plain label that emits clicked().
//   IconButton   a push button with an icon and a hint (tool tip), optionally without caption.
//   icon(kind)   the program's own icons, drawn with QPainter (no image files needed).
#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QMouseEvent;

namespace cartavo::ui {

class Prompter;

enum class IconKind {
    Info,
    Options,
    Exit,
    Home,
    Prev,
    Next,
    Ok,
    Cancel,
    Ping,
    Update,
    Folder,
    Globe
};

// Painted at the size and device pixel ratio it is shown at.
QIcon icon(IconKind kind);

class Heading : public QWidget {
    Q_OBJECT
public:
    // code: the product code shown large (L_SW_Code); desc: the window's subject (L_SW_Desc).
    explicit Heading(QWidget* parent = nullptr);
    QLabel* code() const { return code_; }
    QLabel* desc() const { return desc_; }
    void set_code(const QString& s) { code_->setText(s); }
    void set_desc(const QString& s) { desc_->setText(s); }
    // Widgets placed at the right end of the band (icon buttons).
    void add_right(QWidget* w);

private:
    QLabel* code_;
    QLabel* desc_;
    QHBoxLayout* right_;
};

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    // A click opens the link through prompter.
    explicit LinkLabel(Prompter& prompter, QWidget* parent = nullptr);
    // Shows text as an anchor to url.
    void set_link(const QString& url, const QString& text);
    // Shows plain text without a link.
    void set_plain(const QString& text);
    QString url() const { return url_; }

private:
    QString url_;
};

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// A button without a word in its caption (an icon, an arrow, "<<") is named for screen readers
// by its tool tip: IconButton keeps that name whenever its tool tip changes; name_icon_buttons
// does it for every such button below top (show_window calls it before each showing). A name
// set otherwise is left alone.
void name_icon_button(QAbstractButton& button);
void name_icon_buttons(QWidget& top);

class IconButton : public QPushButton {
    Q_OBJECT
public:
    IconButton(IconKind kind, QWidget* parent = nullptr, int icon_size = 24);
    void set_hint(const QString& hint) { setToolTip(hint); }
    QString hint() const { return toolTip(); }

protected:
    bool event(QEvent* e) override;
};

} // namespace cartavo::ui
