#pragma once
// The "Options" page of the slave dialog: Sync and Freeze (available when the GSD supports
// them), the two ways of resetting the slave's data, and the time-out typed in milliseconds.
#include <QWidget>

#include "gui/network/slave_page_support.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace cartavo::gui {

class OptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsPage(QWidget* parent = nullptr);
    void set_lang();
    void load(SlaveEdit edit);
    // The time-out as typed (OK checks it).
    QString timeout_text() const;
    void focus_timeout();

private:
    SlaveEdit edit_;
    QCheckBox* sync_;         // CB_En_Sync
    QCheckBox* freeze_;       // CB_En_Freeze
    QCheckBox* reset_profi_;  // CB_En_PROFI_TO
    QCheckBox* reset_modbus_; // CB_En_Modbus_TO
    QLineEdit* timeout_;      // E_TO_Modbus
    QLabel* timeout_unit_;    // Label54
};

} // namespace cartavo::gui
