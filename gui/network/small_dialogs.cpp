/*
 * These are the network editor's small modal dialogs: TFMasterOptions edits two watchdog factors
 * and shows the resulting time live, TFAddModule edits a named module of up to 32 configuration
 * bytes, TFMoveModule picks a new 1-based position, and TFAddUsrPrm edits a byte count and that
 * many bytes. The byte dialogs share the free helpers below, which lay bytes out 16 per row behind
 * a header row and an offset column. Each dialog's public entry (edit, add, modify, choose) first
 * fills its fields, then shows itself modally through ui::show_window. Cancel gives std::nullopt;
 * otherwise the entry returns the result that the OK handler built after validating it with a
 * network:: function.
 */
#include "gui/network/small_dialogs.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "core/base/numbers.h"
#include "core/network/master_options.h"
#include "core/network/slave_edit.h"
#include "gui/ui/controls.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

using ui::button_row;
using ui::cancel_button;
using ui::named_label;
using ui::ok_button;

} // namespace

// Column 0 holds the read-only row offset and columns 1 to 16 hold the bytes headed 0 to F, so
// byte k sits at column k % 16 + 1. Row 0 is the header, and there is always at least one data
// row: rows 2 gives a grid of 3 rows, and rows 0 gives 2.
void setup_byte_grid(ui::Grid* grid, int rows) {
    grid->set_col_count(17);
    grid->set_row_count(1 + std::max(rows, 1));
    grid->set_cell(0, 0, QString());
    for (int c = 0; c < 16; ++c) {
        grid->set_cell(c + 1, 0, ui::qs(hex_byte(static_cast<std::uint8_t>(c))));
        grid->set_col_width(c + 1, 30);
    }
    grid->set_col_width(0, 34);
    grid->set_col_read_only(0, true);
    // Data row r is labelled with the offset of its first byte, row_offset(r - 1), so the first
    // data row starts at offset 0.
    for (int r = 1; r < grid->row_count(); ++r)
        grid->set_cell(0, r, ui::qs(network::row_offset(r - 1)));
    grid->header()->setMinimumSectionSize(24);
}

// Enter moves right one byte, wraps from column 16 to column 1 of the next row, and stays put on
// the last cell. For example, column 16 of row 1 goes to column 1 of row 2. Nothing happens on the
// header row or without a current cell.
void next_byte_cell(ui::Grid* grid) {
    const int row = grid->current_row();
    const int col = grid->current_col();
    if (row < 1 || col < 0)
        return;
    if (col < 16)
        grid->set_current(std::max(col + 1, 1), row);
    else if (row + 1 < grid->row_count())
        grid->set_current(1, row + 1);
}

// Maps byte index k to its cell in a grid built by setup_byte_grid; for example, k = 17 reads
// column 2 of row 2.
QString byte_cell(const ui::Grid* grid, int k) {
    return grid->cell(k % 16 + 1, k / 16 + 1);
}

// --- TFMasterOptions -----------------------------------------------------------------------------

TFMasterOptions::TFMasterOptions(const ui::Context& context, QWidget* parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFMasterOptions"));
    // With CustomizeWindowHint and only WindowTitleHint, the dialog gets a title bar without close
    // or system buttons, so it is left through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));
    Label1 = named_label(this, "Label1");
    Label2 = named_label(this, "Label2");
    Label3 = named_label(this, "Label3");
    Label5 = named_label(this, "Label5");
    Label6 = named_label(this, "Label6");
    // Labels holding fixed text are kept as locals because Set_Lang never changes them.
    auto* Label7 = named_label(this, "Label7", QStringLiteral("10"));
    Label10 = named_label(this, "Label10");
    // Both factors start at the network defaults until edit() overwrites them.
    E_Fact1 = ui::named_edit(this, "E_Fact1", QString::fromLatin1(network::kDefaultWdFact1));
    Label4 = named_label(this, "Label4");
    E_Fact2 = ui::named_edit(this, "E_Fact2", QString::fromLatin1(network::kDefaultWdFact2));
    Label8 = named_label(this, "Label8");
    auto* Label9 = named_label(this, "Label9", QStringLiteral("10"));
    auto* Label11 = named_label(this, "Label11", QStringLiteral("="));
    Label12 = named_label(this, "Label12", QStringLiteral("3000 msec"));
    ui::set_bold(Label12);
    Label12->setMinimumWidth(110);
    for (QLineEdit* e : {E_Fact1, E_Fact2}) {
        e->setFixedWidth(70);
        e->setAlignment(Qt::AlignCenter);
    }

    // The formula in two rows: the names over the fields they explain.
    auto* formula = new QGridLayout;
    formula->setHorizontalSpacing(10);
    formula->addWidget(Label2, 0, 0, Qt::AlignHCenter);
    formula->addWidget(Label3, 0, 1, Qt::AlignHCenter);
    formula->addWidget(Label5, 0, 2, Qt::AlignHCenter);
    formula->addWidget(Label6, 0, 3, Qt::AlignHCenter);
    formula->addWidget(Label7, 0, 4, Qt::AlignHCenter);
    // The caption spans the "=" column and the result column, so it sits over both.
    formula->addWidget(Label10, 0, 5, 1, 2);
    formula->addWidget(E_Fact1, 1, 0);
    formula->addWidget(Label4, 1, 1, Qt::AlignHCenter);
    formula->addWidget(E_Fact2, 1, 2);
    formula->addWidget(Label8, 1, 3, Qt::AlignHCenter);
    formula->addWidget(Label9, 1, 4, Qt::AlignHCenter);
    formula->addWidget(Label11, 1, 5, Qt::AlignHCenter);
    formula->addWidget(Label12, 1, 6);
    // The empty stretch column keeps the formula packed to the left when the dialog is wider than
    // it needs.
    formula->setColumnStretch(7, 1);

    Btn_OK = ok_button(this);
    Btn_Cancel = cancel_button(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(heading_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 8, 14, 4);
    body->addWidget(Label1);
    body->addLayout(formula);
    body->addStretch();
    outer->addLayout(body, 1);
    auto* buttons = button_row(Btn_OK, Btn_Cancel);
    buttons->setContentsMargins(14, 0, 14, 0);
    outer->addLayout(buttons);

    // Every keystroke in either factor recomputes the displayed watchdog time.
    connect(E_Fact1, &QLineEdit::textChanged, this, &TFMasterOptions::Show_WatchDog);
    connect(E_Fact2, &QLineEdit::textChanged, this, &TFMasterOptions::Show_WatchDog);
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFMasterOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
    // The dialog is at least 470 by 229 pixels, and larger if the translated texts need more room.
    setFixedSize(std::max(470, sizeHint().width()), std::max(189 + 40, sizeHint().height()));
}

void TFMasterOptions::Set_Lang() {
    setWindowTitle(ui::text(192));
    heading_->set_desc(ui::text(193));
    Label1->setText(ui::text(194));
    Label2->setText(ui::text(195));
    Label3->setText(ui::text(198));
    Label5->setText(ui::text(196));
    Label6->setText(ui::text(198));
    Label10->setText(ui::text(197));
    Label4->setText(ui::text(198));
    Label8->setText(ui::text(198));
    Btn_OK->setText(ui::text(199));
    Btn_Cancel->setText(ui::text(200));
    // The time is shown again because watchdog_display is given the current text table, so its
    // wording can change with the language.
    Show_WatchDog();
}

void TFMasterOptions::set_factors(const QString& fact1, const QString& fact2) {
    E_Fact1->setText(fact1);
    E_Fact2->setText(fact2);
}

std::optional<std::pair<std::string, std::string>> TFMasterOptions::edit(const std::string& fact1,
                                                                         const std::string& fact2) {
    set_factors(ui::qs(fact1), ui::qs(fact2));
    // Accepted only comes from Btn_OKClick, so a returned pair has passed its check.
    if (ui::show_window(ctx_, *this) != QDialog::Accepted)
        return std::nullopt;
    // The texts go back as typed; the caller gets strings, not numbers.
    return std::make_pair(ui::utf8(E_Fact1->text()), ui::utf8(E_Fact2->text()));
}

void TFMasterOptions::Show_WatchDog() {
    // The result label is the only place validity is recorded; Btn_OKClick reads it back.
    Label12->setText(ui::qs(network::watchdog_display(
        ui::utf8(E_Fact1->text()), ui::utf8(E_Fact2->text()), ui::current_table())));
}

void TFMasterOptions::Btn_OKClick() {
    // The check compares the shown text with text 202 in the current language, so it relies on
    // Show_WatchDog having run after the last edit or language change.
    if (Label12->text() == ui::text(202))
        return; // invalid: the dialog stays open without a word
    accept();
}

// --- TFAddModule ---------------------------------------------------------------------------------

TFAddModule::TFAddModule(const ui::Context& context, QWidget* parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFAddModule"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label3 = ui::bold_label(this, "Label3");
    Label1 = named_label(this, "Label1");
    E_Desc_Mod = ui::named_edit(this, "E_Desc_Mod");
    Label2 = named_label(this, "Label2");
    ASG_Add_Mod = new ui::Grid(this);
    ASG_Add_Mod->setObjectName(QStringLiteral("ASG_Add_Mod"));
    // Two data rows give the 32 byte cells that fill and bitbtn1Click use.
    setup_byte_grid(ASG_Add_Mod, 2);
    ASG_Add_Mod->set_cell_selection(true);
    ASG_Add_Mod->set_scroll_bars(false);
    // The height fits the header plus two 22-pixel rows, so no scrolling is needed.
    ASG_Add_Mod->setFixedHeight(ASG_Add_Mod->header()->sizeHint().height() + 2 * 22 + 4);
    // The width matches the column widths set in setup_byte_grid: 34 for the offset and 30 for
    // each byte.
    ASG_Add_Mod->setFixedWidth(34 + 16 * 30 + 4);
    Btn_OK = ok_button(this);
    Btn_Cancel = cancel_button(this);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Label3);
    outer->addSpacing(4);
    outer->addWidget(Label1);
    outer->addWidget(E_Desc_Mod);
    outer->addSpacing(6);
    outer->addWidget(Label2);
    outer->addWidget(ASG_Add_Mod);
    outer->addLayout(button_row(Btn_OK, Btn_Cancel));
    Btn_OK->setDefault(true);
    // Enter walks through the byte cells as in next_byte_cell.
    ASG_Add_Mod->on_enter([this] { next_byte_cell(ASG_Add_Mod); });
    connect(Btn_OK, &QPushButton::clicked, this, &TFAddModule::bitbtn1Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
    setFixedSize(sizeHint());
}

void TFAddModule::Set_Lang() {
    setWindowTitle(ui::text(359));
    Label3->setText(ui::text(360));
    Label1->setText(ui::text(361));
    Label2->setText(ui::text(362));
    Btn_OK->setText(ui::text(363));
    Btn_Cancel->setText(ui::text(364));
}

// All 32 cells are cleared first, so bytes from an earlier module don't remain. Only the first 32
// bytes of a longer config are shown.
void TFAddModule::fill(const std::vector<std::uint8_t>& config) {
    for (int k = 0; k < 32; ++k)
        ASG_Add_Mod->set_cell(k % 16 + 1, k / 16 + 1, QString());
    for (std::size_t k = 0; k < config.size() && k < 32; ++k) {
        const int i = static_cast<int>(k);
        ASG_Add_Mod->set_cell(i % 16 + 1, i / 16 + 1, ui::qs(hex_byte(config[k])));
    }
}

void TFAddModule::prepare_add() {
    setWindowTitle(ui::text(344));
    // The default name is set only on first use; later adds keep the last name typed or loaded by
    // modify, because modify also sets used_.
    if (!used_)
        E_Desc_Mod->setText(ui::text(345));
    used_ = true;
    fill({});
}

void TFAddModule::prepare_modify(const network::ManualModule& current) {
    setWindowTitle(ui::text(346));
    used_ = true;
    E_Desc_Mod->setText(ui::qs(current.name));
    fill(current.config);
}

std::optional<network::ManualModule> TFAddModule::run() {
    // Clearing the result keeps a module from an earlier run from being returned; result_ is set
    // only just before accept().
    result_.reset();
    if (ui::show_window(ctx_, *this) != QDialog::Accepted)
        return std::nullopt;
    return result_;
}

std::optional<network::ManualModule> TFAddModule::add() {
    prepare_add();
    return run();
}

std::optional<network::ManualModule> TFAddModule::modify(const network::ManualModule& current) {
    prepare_modify(current);
    return run();
}

void TFAddModule::bitbtn1Click() {
    // The name is checked before the bytes; on failure the numbered error text is shown (text 0
    // when the error has none) and the focus goes back to the name.
    if (const Status name = network::check_module_name(ui::utf8(E_Desc_Mod->text())); !name) {
        ctx_.prompter.error(ui::text(name.error().text_number.value_or(0)));
        E_Desc_Mod->setFocus();
        return;
    }
    // All 32 cells are read, empty ones included, in byte order; read_manual_module decides which
    // bytes count and whether the cells are valid.
    std::vector<std::string> cells;
    for (int k = 0; k < 32; ++k)
        cells.push_back(ui::utf8(ASG_Add_Mod->cell(k % 16 + 1, k / 16 + 1)));
    auto read = network::read_manual_module(cells);
    if (!read) {
        ctx_.prompter.error(ui::text(read.error().text_number.value_or(0)));
        return;
    }
    result_ = network::ManualModule{ui::utf8(E_Desc_Mod->text()), std::move(*read)};
    accept();
}

// --- TFMoveModule --------------------------------------------------------------------------------

TFMoveModule::TFMoveModule(const ui::Context& context, QWidget* parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFMoveModule"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = ui::bold_label(this, "Label1");
    Label2 = named_label(this, "Label2");
    CB_Pos = new QComboBox(this);
    CB_Pos->setObjectName(QStringLiteral("CB_Pos"));
    CB_Pos->setMinimumWidth(90);
    Btn_OK = ok_button(this);
    Btn_Cancel = cancel_button(this);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Label1);
    outer->addSpacing(6);
    auto* row = new QHBoxLayout;
    row->addWidget(Label2);
    row->addWidget(CB_Pos);
    row->addStretch();
    outer->addLayout(row);
    outer->addSpacing(6);
    outer->addLayout(button_row(Btn_OK, Btn_Cancel));
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
    setFixedSize(sizeHint());
}

void TFMoveModule::Set_Lang() {
    setWindowTitle(ui::text(347));
    Label1->setText(ui::text(348));
    Label2->setText(ui::text(349));
    Btn_OK->setText(ui::text(350));
    Btn_Cancel->setText(ui::text(351));
}

// The list holds the positions 1 to count, and the 1-based current position is turned into a
// 0-based index.
void TFMoveModule::prepare(int count, int current) {
    CB_Pos->clear();
    for (int i = 1; i <= count; ++i)
        CB_Pos->addItem(QString::number(i));
    CB_Pos->setCurrentIndex(current - 1);
}

std::optional<int> TFMoveModule::choose(int count, int current) {
    prepare(count, current);
    if (ui::show_window(ctx_, *this) != QDialog::Accepted)
        return std::nullopt;
    // The 0-based index is turned back into a 1-based position.
    return CB_Pos->currentIndex() + 1;
}

// --- TFAddUsrPrm ---------------------------------------------------------------------------------

TFAddUsrPrm::TFAddUsrPrm(const ui::Context& context, QWidget* parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFAddUsrPrm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = ui::bold_label(this, "Label1");
    Label2 = named_label(this, "Label2");
    E_Num_Usr_Prm = ui::named_edit(this, "E_Num_Usr_Prm", QStringLiteral("0"));
    E_Num_Usr_Prm->setFixedWidth(70);
    Label3 = named_label(this, "Label3");
    ASG_Add_Usr_Prm = new ui::Grid(this);
    ASG_Add_Usr_Prm->setObjectName(QStringLiteral("ASG_Add_Usr_Prm"));
    // The grid starts with a single data row; set_rows adds rows as the count grows.
    setup_byte_grid(ASG_Add_Usr_Prm, 1);
    ASG_Add_Usr_Prm->set_cell_selection(true);
    // The extra width beyond the columns leaves room for the vertical scroll bar, which this grid
    // keeps, unlike the module grid.
    ASG_Add_Usr_Prm->setMinimumWidth(34 + 16 * 30 + 24);
    ASG_Add_Usr_Prm->setMinimumHeight(240);
    Btn_OK = ok_button(this);
    Btn_Cancel = cancel_button(this);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Label1);
    outer->addSpacing(4);
    auto* row = new QHBoxLayout;
    row->addWidget(Label2);
    row->addWidget(E_Num_Usr_Prm);
    row->addStretch();
    outer->addLayout(row);
    outer->addWidget(Label3);
    outer->addWidget(ASG_Add_Usr_Prm, 1);
    outer->addLayout(button_row(Btn_OK, Btn_Cancel));
    connect(E_Num_Usr_Prm, &QLineEdit::textChanged, this, &TFAddUsrPrm::E_Num_Usr_PrmChange);
    Btn_OK->setDefault(true);
    ASG_Add_Usr_Prm->on_enter([this] { next_byte_cell(ASG_Add_Usr_Prm); });
    // Enter on the count goes to the first byte.
    ui::on_enter(E_Num_Usr_Prm, [this] {
        ASG_Add_Usr_Prm->setFocus();
        // Column 1 of row 1 is byte 0.
        ASG_Add_Usr_Prm->set_current(1, 1);
    });
    connect(Btn_OK, &QPushButton::clicked, this, &TFAddUsrPrm::bitbtn1Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
    resize(sizeHint());
}

void TFAddUsrPrm::Set_Lang() {
    setWindowTitle(ui::text(352));
    Label1->setText(ui::text(353));
    Label2->setText(ui::text(354));
    Label3->setText(ui::text(355));
    Btn_OK->setText(ui::text(356));
    Btn_Cancel->setText(ui::text(357));
}

// The number of data rows is the count divided by 16, rounded up, and at least 1; for example, n =
// 33 gives 3 data rows and a grid of 4 rows. When the row count is already right, nothing is
// rewritten.
void TFAddUsrPrm::set_rows(int n) {
    const int rows = std::max((n + 15) / 16, 1);
    if (ASG_Add_Usr_Prm->row_count() == rows + 1)
        return;
    // Changing the count keeps the bytes already typed in the rows that stay.
    ASG_Add_Usr_Prm->set_row_count(rows + 1);
    // Every offset label is written again, because new rows have none.
    for (int r = 1; r <= rows; ++r)
        ASG_Add_Usr_Prm->set_cell(0, r, ui::qs(network::row_offset(r - 1)));
}

void TFAddUsrPrm::E_Num_Usr_PrmChange() {
    bool clamped = false;
    // manual_prm_count parses the typed count and reports whether it had to clamp it.
    const int n = network::manual_prm_count(ui::utf8(E_Num_Usr_Prm->text()), &clamped);
    if (clamped) {
        // Writing the clamped number fires textChanged again, so set_rows runs on that second pass
        // and not here.
        E_Num_Usr_Prm->setText(QString::number(n)); // runs this again with 237
        return;
    }
    set_rows(n);
}

void TFAddUsrPrm::prepare(const std::vector<std::uint8_t>& bytes) {
    // Clearing first means bytes from the previous edit don't survive into rows the new data
    // doesn't fill.
    ASG_Add_Usr_Prm->clear_rows();
    // Signals are blocked so that setting the text doesn't run E_Num_Usr_PrmChange halfway
    // through; set_rows is called directly just after.
    E_Num_Usr_Prm->blockSignals(true);
    E_Num_Usr_Prm->setText(QString::number(bytes.size()));
    E_Num_Usr_Prm->blockSignals(false);
    set_rows(static_cast<int>(bytes.size()));
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const int i = static_cast<int>(k);
        ASG_Add_Usr_Prm->set_cell(i % 16 + 1, i / 16 + 1, ui::qs(hex_byte(bytes[k])));
    }
}

std::optional<std::vector<std::uint8_t>> TFAddUsrPrm::edit(const std::vector<std::uint8_t>& bytes) {
    prepare(bytes);
    result_.reset();
    if (ui::show_window(ctx_, *this) != QDialog::Accepted)
        return std::nullopt;
    return result_;
}

// Running the change handler brings the grid's rows in line with the count shown. It always
// returns true.
bool TFAddUsrPrm::FormShow() {
    E_Num_Usr_PrmChange();
    return true;
}

void TFAddUsrPrm::bitbtn1Click() {
    // Only the first n cells are read, in byte order; bytes typed beyond the count are ignored.
    // read_manual_prm then checks them against n.
    const int n = network::manual_prm_count(ui::utf8(E_Num_Usr_Prm->text()));
    std::vector<std::string> cells;
    for (int k = 0; k < n; ++k)
        cells.push_back(ui::utf8(byte_cell(ASG_Add_Usr_Prm, k)));
    auto bytes = network::read_manual_prm(cells, n);
    if (!bytes) {
        // On an invalid byte the dialog stays open after the numbered error text; the result is
        // set only on success.
        ctx_.prompter.error(ui::text(bytes.error().text_number.value_or(0)));
        return;
    }
    result_ = std::move(*bytes);
    accept();
}

} // namespace cartavo::gui
