/*
 * Builds the Options page's check boxes and time-out field, and ties each box's toggled signal to
 * one bool of the slave session through a pointer to member. load fills the boxes while edit_ is
 * empty, so those handlers write nothing during the fill. It then stores the edit and writes Sync
 * and Freeze back as shown, which turns either one off in the session when the GSD does not
 * support it. Nothing here stores the typed time-out; the dialog reads it through timeout_text.
 */
#include "gui/network/slave_options_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/ui/controls.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TS_Options"));
    sync_ = ui::named_check(this, "CB_En_Sync");
    freeze_ = ui::named_check(this, "CB_En_Freeze");
    reset_profi_ = ui::named_check(this, "CB_En_PROFI_TO");
    reset_modbus_ = ui::named_check(this, "CB_En_Modbus_TO");
    // The field shows 1000 until load puts in the session's time-out.
    timeout_ = ui::named_edit(this, "E_TO_Modbus", QStringLiteral("1000"));
    timeout_->setFixedWidth(90);
    timeout_unit_ = ui::named_label(this, "Label54");
    auto* layout = new QVBoxLayout(this);
    auto* dp = new QGroupBox(this);
    {
        auto* v = new QVBoxLayout(dp);
        v->addWidget(sync_);
        v->addWidget(freeze_);
    }
    auto* reset = new QGroupBox(this);
    {
        auto* v = new QVBoxLayout(reset);
        v->addWidget(reset_profi_);
        auto* row = new QHBoxLayout;
        row->addWidget(reset_modbus_);
        row->addWidget(timeout_);
        row->addWidget(timeout_unit_);
        row->addStretch();
        v->addLayout(row);
    }
    layout->addWidget(dp);
    layout->addWidget(reset);
    layout->addStretch();

    // Makes one toggled handler per session field. A handler writes only while edit_ holds both
    // the GSD and the session, that is, once load has stored the edit.
    const auto store = [this](bool network::SlaveSession::*field) {
        return [this, field](bool on) {
            if (edit_)
                edit_.session->*field = on;
        };
    };
    connect(sync_, &QCheckBox::toggled, this, store(&network::SlaveSession::sync));
    connect(freeze_, &QCheckBox::toggled, this, store(&network::SlaveSession::freeze));
    connect(reset_profi_, &QCheckBox::toggled, this, store(&network::SlaveSession::reset_profi));
    connect(reset_modbus_, &QCheckBox::toggled, this, store(&network::SlaveSession::reset_modbus));
}

void OptionsPage::set_lang() {
    sync_->setText(ui::text(317));
    freeze_->setText(ui::text(318));
    reset_profi_->setText(ui::text(319));
    reset_modbus_->setText(ui::text(325));
    timeout_unit_->setText(ui::text(326));
}

void OptionsPage::load(SlaveEdit edit) {
    edit_ = SlaveEdit{}; // the boxes are set from the session, not the other way round
    const network::SlaveSession& s = *edit.session;
    sync_->setEnabled(edit.gsd->Sync_Mode_supp);
    // A mode the GSD does not support is disabled and shown unchecked even when the session has it
    // on: sync true with Sync_Mode_supp false shows an empty, greyed box.
    sync_->setChecked(s.sync && edit.gsd->Sync_Mode_supp);
    freeze_->setEnabled(edit.gsd->Freeze_Mode_supp);
    freeze_->setChecked(s.freeze && edit.gsd->Freeze_Mode_supp);
    reset_profi_->setChecked(s.reset_profi);
    reset_modbus_->setChecked(s.reset_modbus);
    // The time-out is shown in milliseconds but is not written back here.
    timeout_->setText(QString::number(s.timeout_ms));
    edit_ = edit;
    // Writing the shown states back makes the session agree with the boxes, so a mode the GSD
    // lacks is stored off.
    edit_.session->sync = sync_->isChecked();
    edit_.session->freeze = freeze_->isChecked();
    // This gateway resets the data when the PROFINET controller stops polling.
    reset_modbus_->setText(ui::text(325));
    reset_modbus_->show();
    timeout_->show();
    timeout_unit_->show();
}

QString OptionsPage::timeout_text() const {
    return timeout_->text();
}

void OptionsPage::focus_timeout() {
    timeout_->setFocus();
}

} // namespace cartavo::gui
