#pragma once
// Making the plain controls every dialog builds: each carries its object name (the name the
// window's description gives it, by which tests and the screenshots find it).
//
//   auto* title = ui::bold_label(page, "Label4");
//   auto* ok = ui::ok_button(this);  auto* cancel = ui::cancel_button(this);
//   outer->addLayout(ui::button_row(ok, cancel));
#include <functional>
#include <initializer_list>

#include <QString>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace cartavo::ui {

QLabel* named_label(QWidget* parent, const char* name, const QString& text = {});
// A label in the bold face of its font.
QLabel* bold_label(QWidget* parent, const char* name);
void set_bold(QWidget* w);
QLineEdit* named_edit(QWidget* parent, const char* name, const QString& text = {});
QCheckBox* named_check(QWidget* parent, const char* name);
// A push button that does not become the default button when it has the focus.
QPushButton* named_button(QWidget* parent, const char* name);
// "Btn_OK" and "Btn_Cancel" with their icons, at least 100 pixels wide.
QPushButton* ok_button(QWidget* parent);
QPushButton* cancel_button(QWidget* parent);
// OK and Cancel at the right end of a row.
QHBoxLayout* button_row(QPushButton* ok, QPushButton* cancel);
// Enter (or Return) pressed while w has the focus runs act and goes no further, so the dialog's
// default button is not pressed: a grid inserts or opens its row, a value edit applies its value.
// Within a cell being edited in w the cell is committed first and act runs right after.
void on_enter(QWidget* w, std::function<void()> act);

// Tab moves through the widgets in the order given (reading order of the layout), where the
// order of their making differs from it.
void tab_order(std::initializer_list<QWidget*> widgets);

} // namespace cartavo::ui
