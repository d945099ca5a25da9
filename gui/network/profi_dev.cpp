/*
 * Frames the slave dialog. open() copies the input and resets the edited session, its first
 * snapshot and the result. It then loads each page from the GSD through a SlaveEdit that points at
 * this dialog's own session_. The pages edit session_, and OK checks it together with the typed
 * address and time-out. Only a check that passes stores result_ and accepts.
 */
#include "gui/network/profi_dev.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/check/network_check.h"
#include "gui/network/slave_capability_page.h"
#include "gui/network/slave_module_page.h"
#include "gui/network/slave_options_page.h"
#include "gui/network/slave_parameter_page.h"
#include "gui/ui/controls.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"
#include "gui/ui/widgets.h"

namespace cartavo::gui {

namespace {

// Tab indices in the order the constructor adds the pages; page_entered and ok_clicked switch on
// them, so both orders must stay the same.
enum Page { kModules, kDeviceParameters, kModuleParameters, kCapabilities, kOptions };

} // namespace

TFProfi_Dev::TFProfi_Dev(const ui::Context& context, QWidget* parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFProfi_Dev"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    address_label_ = ui::bold_label(this, "Label1");
    address_ = ui::named_edit(this, "E_ID", QStringLiteral("1"));
    address_->setFixedWidth(60);
    modbus_label_ = ui::named_label(this, "Label56");
    modbus_id_ = ui::named_edit(this, "E_ID_Modbus", QStringLiteral("1"));
    modbus_id_->setFixedWidth(60);
    modbus_label_->hide();
    modbus_id_->hide();

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("AdvPageControl1"));
    // The pages have no parent yet; addTab below reparents them to the tab widget, which then owns
    // and deletes them.
    module_page_ = new ModulePage(ctx_.prompter, small_dialogs);
    device_parameters_ = new ParameterPage(ParameterPage::Kind::device, small_dialogs);
    module_parameters_ = new ParameterPage(ParameterPage::Kind::module, small_dialogs);
    capabilities_ = new CapabilityPage;
    options_ = new OptionsPage;
    for (QWidget* page : std::initializer_list<QWidget*>{
             module_page_, device_parameters_, module_parameters_, capabilities_, options_})
        pages_->addTab(page, QString());

    ok_ = ui::ok_button(this);
    cancel_ = ui::cancel_button(this);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(address_label_);
    top->addWidget(address_);
    top->addSpacing(12);
    top->addWidget(modbus_label_);
    top->addWidget(modbus_id_);
    top->addStretch();
    outer->addLayout(top);
    outer->addWidget(pages_, 1);
    outer->addLayout(ui::button_row(ok_, cancel_));

    // open() switches to the modules tab while filling_ is set, so no page's enter() runs before
    // the new slave has been loaded.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (!filling_)
            page_entered(index);
    });
    // The module list of the parameter page follows the selection; the summary lists the
    // module parameter bytes.
    connect(module_page_, &ModulePage::modules_changed, module_parameters_,
            &ParameterPage::show_modules);
    connect(module_parameters_, &ParameterPage::bytes_changed, module_page_,
            &ModulePage::show_summary);
    connect(ok_, &QPushButton::clicked, this, &TFProfi_Dev::ok_clicked);
    // Cancel goes through the overridden reject(), so it is asked about unsaved changes too.
    connect(cancel_, &QPushButton::clicked, this, &TFProfi_Dev::reject);
    // Enter presses OK unless a grid or a value edit with its own action has the focus.
    ok_->setDefault(true);

    Set_Lang();
    resize(1180, 680);
}

TFProfi_Dev::~TFProfi_Dev() = default;

void TFProfi_Dev::Set_Lang() {
    setWindowTitle(ui::text(203));
    address_label_->setText(ui::text(204));
    modbus_label_->setText(ui::text(205));
    // Tab texts are texts 206 to 210 in Page order: tab 2, the module parameters, gets text 208.
    for (int i = 0; i < 5; ++i)
        pages_->setTabText(i, ui::text(206 + i).trimmed());
    ok_->setText(ui::text(211));
    cancel_->setText(ui::text(212));
    module_page_->set_lang();
    device_parameters_->set_lang();
    module_parameters_->set_lang();
    capabilities_->set_lang();
    options_->set_lang();
}

bool TFProfi_Dev::FormShow() {
    return input_.gsd != nullptr;
}

void TFProfi_Dev::open(SlaveDialogInput input) {
    input_ = std::move(input);
    session_ = input_.session;
    // opened_ is set here as well, so changed() is false when the early return below skips the
    // pages.
    opened_ = session_;
    // Clears the previous run's result, so result() never reports an earlier slave's session.
    result_.reset();
    filling_ = true;
    module_page_->clear();
    address_->setText(QString::number(session_.address));
    modbus_id_->setText(QString::number(session_.id_modbus));
    pages_->setCurrentIndex(kModules);
    filling_ = false;
    if (!input_.gsd)
        return;
    const SlaveEdit edit{input_.gsd.get(), &session_};
    options_->load(edit);
    module_page_->load(edit);
    device_parameters_->load(edit);
    module_parameters_->load(edit);
    capabilities_->show_flags(*input_.gsd);
    modbus_label_->hide();
    modbus_id_->hide();
    // Taken again after the loads, so whatever they write into session_ does not count as a change
    // the engineer made.
    opened_ = session_;
}

bool TFProfi_Dev::changed() const {
    // The fields are compared as text: opened with address 3, a field reading 03 counts as
    // changed.
    return session_ != opened_ || address_->text() != QString::number(opened_.address) ||
           options_->timeout_text() != QString::number(opened_.timeout_ms);
}

void TFProfi_Dev::reject() {
    // Without a GSD nothing could have been edited, so the dialog closes without asking.
    if (input_.gsd && changed() && !ctx_.prompter.confirm(ui::text(971)))
        return;
    QDialog::reject();
}

SlaveDialogResult TFProfi_Dev::edit(SlaveDialogInput input) {
    open(std::move(input));
    // ok_clicked sets result_ just before it calls accept().
    if (ui::show_window(ctx_, *this) != QDialog::Accepted)
        return std::nullopt;
    return result_;
}

void TFProfi_Dev::page_entered(int index) {
    // Only the two parameter pages and the capabilities react to being entered; the capabilities
    // are drawn again from the GSD each time.
    switch (index) {
    case kDeviceParameters:
        device_parameters_->enter();
        break;
    case kModuleParameters:
        module_parameters_->enter();
        break;
    case kCapabilities:
        if (input_.gsd)
            capabilities_->show_flags(*input_.gsd);
        break;
    default:
        break;
    }
}

void TFProfi_Dev::ok_clicked() {
    if (!input_.gsd)
        return;
    // check_slave gets the edited session and the raw field texts, so typing errors in the address
    // or time-out are reported here.
    const network::SlaveCheck check = network::check_slave(
        session_, {ui::utf8(address_->text()), ui::utf8(options_->timeout_text())},
        ui::current_table());
    for (const Finding& f : check.findings) {
        // A finding without a text number shows text 0.
        const QString text = ui::text(f.text_number.value_or(0));
        if (f.severity == Severity::error)
            ctx_.prompter.error(text);
        else
            ctx_.prompter.warning(text);
    }
    // The focus moves to the field the check names even when the slave was also accepted.
    if (check.focus == network::SlaveField::address) {
        pages_->setCurrentIndex(kModules);
        address_->setFocus();
    } else if (check.focus == network::SlaveField::timeout) {
        pages_->setCurrentIndex(kOptions);
        options_->focus_timeout();
    }
    if (!check.accepted)
        return;
    // The address against the network's other slaves and the master's own address.
    for (const Finding& f :
         check::check_slave_address(check.accepted->address, input_.used_addresses,
                                    input_.master_address, ui::current_table())) {
        // The first error stops with text 333 and the address in focus; warnings are shown with
        // their own message and do not stop.
        if (f.severity == Severity::error) {
            ctx_.prompter.error(ui::text(333));
            pages_->setCurrentIndex(kModules);
            address_->setFocus();
            return;
        }
        ctx_.prompter.warning(ui::qs(f.message));
    }
    // Set before accept() so that edit() can return it once the modal run ends.
    result_ = *check.accepted;
    accept();
}

} // namespace cartavo::gui
