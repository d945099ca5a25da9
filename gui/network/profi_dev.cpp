#include "gui/network/profi_dev.h"

#include <algorithm>

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QVBoxLayout>

#include "core/base/files.h"
#include "core/base/numbers.h"
#include "core/network/slave_edit.h"
#include "core/network/slave_session.h"
#include "gui/network/small_dialogs.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kHighlight(255, 230, 140);

QLabel* named_label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel* value_label(QWidget* parent, const char* name) {
    QLabel* l = named_label(parent, name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setText(QStringLiteral("0"));
    return l;
}

QLabel* title_label(QWidget* parent, const char* name) {
    QLabel* l = named_label(parent, name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #1F4E8C;"));
    return l;
}

ui::Grid* display_grid(QWidget* parent, const char* name, int cols) {
    auto* g = new ui::Grid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->set_col_count(cols);
    g->set_row_count(2);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QToolButton* tool_button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setMinimumSize(44, 28);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QPushButton* push_button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QCheckBox* check_box(QWidget* parent, const char* name) {
    auto* c = new QCheckBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QString num(long long v) {
    return QString::number(v);
}

// A cell whose text may be cut by its column: the whole text is also its tool tip.
void set_long_cell(ui::Grid* grid, int col, int row, const QString& text) {
    grid->set_cell(col, row, text);
    if (QTableWidgetItem* it = grid->item(row - 1, col))
        it->setToolTip(text);
}

QString prm_text(const gsd::TModule& m) {
    return m.Ext_Module_Prm_Data_Len != 0 ? ui::text(335) + QStringLiteral("(") +
                                                num(m.Ext_Module_Prm_Data_Len) + QStringLiteral(")")
                                          : ui::text(334);
}

// Writes the bytes into a byte grid and highlights the cell of byte `mark` (-1: none).
void show_bytes(ui::Grid* grid, const std::vector<std::uint8_t>& bytes, int mark) {
    const int rows = std::max<int>((static_cast<int>(bytes.size()) + 15) / 16, 1);
    grid->set_row_count(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        grid->set_cell(0, r, ui::qs(network::row_offset(r - 1)));
        for (int c = 1; c <= 16; ++c) {
            const int k = (r - 1) * 16 + c - 1;
            grid->set_cell(c, r,
                           k < static_cast<int>(bytes.size())
                               ? ui::qs(hex_byte(bytes[static_cast<std::size_t>(k)]))
                               : QString());
            if (QTableWidgetItem* it = grid->item(r - 1, c))
                it->setBackground(k == mark ? QBrush(kHighlight) : QBrush());
        }
    }
}

// Fills a value list from the rows the rule gives (at least one empty row).
void show_values(ui::Grid* grid, const std::vector<network::ValueRow>& rows) {
    grid->set_row_count(1 + std::max<int>(static_cast<int>(rows.size()), 1));
    grid->set_cell(0, 1, QString());
    grid->set_cell(1, 1, QString());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        grid->set_cell(0, r, num(rows[i].value));
        grid->set_cell(1, r, ui::qs(rows[i].text));
    }
}

// One row per parameter reference: Byte, Type, Name, Value, value text.
template <class ValueOf>
void show_parameter_rows(ui::Grid* grid, const gsd::TGSD_File& gsd,
                         const std::vector<gsd::TExt_User_Prm_Data_Ref>& refs, ValueOf value_of) {
    grid->set_row_count(1 + std::max<int>(static_cast<int>(refs.size()), 1));
    for (int c = 0; c < 5; ++c)
        set_long_cell(grid, c, 1, QString());
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < 5; ++c)
            set_long_cell(grid, c, r, QString());
        grid->set_cell(0, r, num(refs[i].Byte_Start));
        const gsd::TExtUserPrmData* def = gsd.Get_ExtUserPrmData(refs[i].Ref_Prm_Data);
        if (!def)
            continue;
        const std::int64_t v = value_of(refs[i], *def);
        grid->set_cell(1, r, ui::qs(gsd::Data_Type_Name(*def)));
        set_long_cell(grid, 2, r, ui::qs(def->Ext_User_Prm_Data_Name));
        grid->set_cell(3, r, num(v));
        if (def->Prm_Text_Ref != 0)
            set_long_cell(grid, 4, r,
                          ui::qs(gsd.Get_PrmText(def->Prm_Text_Ref, static_cast<std::int32_t>(v))));
    }
}

} // namespace

// --- Marker --------------------------------------------------------------------------------------

Marker::Marker(QWidget* parent) : QWidget(parent) {
    setFixedSize(18, 18);
}

void Marker::set_color(const QColor& c) {
    color_ = c;
    update();
}

void Marker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(color_);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// --- construction --------------------------------------------------------------------------------

TFProfi_Dev::TFProfi_Dev(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFProfi_Dev"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Label1 = named_label(this, "Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    E_ID = new QLineEdit(QStringLiteral("1"), this);
    E_ID->setObjectName(QStringLiteral("E_ID"));
    E_ID->setFixedWidth(60);
    Label56 = named_label(this, "Label56");
    E_ID_Modbus = new QLineEdit(QStringLiteral("1"), this);
    E_ID_Modbus->setObjectName(QStringLiteral("E_ID_Modbus"));
    E_ID_Modbus->setFixedWidth(60);
    Label56->hide();
    E_ID_Modbus->hide();

    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    AdvPageControl1->addTab(build_module_page(), QString());
    AdvPageControl1->addTab(build_user_page(), QString());
    AdvPageControl1->addTab(build_module_prm_page(), QString());
    AdvPageControl1->addTab(build_capability_page(), QString());
    AdvPageControl1->addTab(build_options_page(), QString());

    Btn_OK = push_button(this, "Btn_OK");
    Btn_OK->setIcon(ui::icon(ui::IconKind::Ok));
    Btn_OK->setMinimumWidth(100);
    Btn_Cancel = push_button(this, "Btn_Cancel");
    Btn_Cancel->setIcon(ui::icon(ui::IconKind::Cancel));
    Btn_Cancel->setMinimumWidth(100);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(E_ID);
    top->addSpacing(12);
    top->addWidget(Label56);
    top->addWidget(E_ID_Modbus);
    top->addStretch();
    outer->addLayout(top);
    outer->addWidget(AdvPageControl1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    outer->addLayout(buttons);

    connect(AdvPageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!filling_)
            AdvPageControl1Change();
    });
    connect(Btn_OK, &QPushButton::clicked, this, &TFProfi_Dev::bitbtn1Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
    resize(1120, 680);
}

QWidget* TFProfi_Dev::build_module_page() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Module_Selection"));

    // Summary of the GSD (left) and its limits with the bytes in use (right).
    auto* summary = new QGroupBox(page);
    L_Model_Name1 = named_label(summary, "L_Model_Name1");
    L_Vendor_Name1 = named_label(summary, "L_Vendor_Name1");
    L_Ident_Number1 = named_label(summary, "L_Ident_Number1");
    L_GSD_File_Name1 = named_label(summary, "L_GSD_File_Name1");
    L_Prm_Data_Len1 = named_label(summary, "L_Prm_Data_Len1");
    L_Prm_Data1 = named_label(summary, "L_Prm_Data1");
    L_Prm_Data1->setWordWrap(true);
    L_Prm_Data1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    {
        auto* v = new QVBoxLayout(summary);
        v->setSpacing(2);
        for (QLabel* l : {L_Model_Name1, L_Vendor_Name1, L_Ident_Number1, L_GSD_File_Name1,
                          L_Prm_Data_Len1, L_Prm_Data1})
            v->addWidget(l);
        v->addStretch();
    }
    auto* limits = new QGroupBox(page);
    L_Max_Title = title_label(limits, "Label6");
    L_Max_Input = value_label(limits, "L_Max_Input");
    L_Max_Output = value_label(limits, "L_Max_Output");
    L_Max_Data = value_label(limits, "L_Max_Data");
    L_Max_Module = value_label(limits, "L_Max_Module");
    L_IO_Title = title_label(limits, "Label14");
    L_Input = value_label(limits, "L_Input");
    L_Output = value_label(limits, "L_Output");
    {
        auto* g = new QGridLayout(limits);
        g->setVerticalSpacing(2);
        g->addWidget(L_Max_Title, 0, 0, 1, 2);
        const std::array<QLabel*, 4> values{L_Max_Input, L_Max_Output, L_Max_Data, L_Max_Module};
        const char* names[4] = {"Label7", "Label8", "Label9", "Label10"};
        for (int i = 0; i < 4; ++i) {
            limit_titles[static_cast<std::size_t>(i)] = named_label(limits, names[i]);
            g->addWidget(limit_titles[static_cast<std::size_t>(i)], i + 1, 0);
            g->addWidget(values[static_cast<std::size_t>(i)], i + 1, 1, Qt::AlignRight);
        }
        g->addWidget(L_IO_Title, 0, 2, 1, 2);
        io_titles[0] = named_label(limits, "Label15");
        io_titles[1] = named_label(limits, "Label16");
        g->addWidget(io_titles[0], 1, 2);
        g->addWidget(L_Input, 1, 3, Qt::AlignRight);
        g->addWidget(io_titles[1], 2, 2);
        g->addWidget(L_Output, 2, 3, Qt::AlignRight);
        g->setColumnMinimumWidth(1, 50);
        g->setColumnMinimumWidth(2, 90);
        g->setColumnMinimumWidth(3, 50);
        g->setHorizontalSpacing(12);
        g->setRowStretch(5, 1);
    }
    CB_Read_Mod_Conf = check_box(page, "CB_Read_Mod_Conf");
    CB_SendBroadcast = check_box(page, "CB_SendBroadcast");

    // The catalogue, the insert/remove buttons and the selected modules side by side.
    Label5 = title_label(page, "Label5");
    ASG_Ava = display_grid(page, "ASG_Ava", 4);
    ASG_Ava->set_col_width(1, 58);
    ASG_Ava->set_col_width(2, 52);
    ASG_Ava->set_col_width(3, 78);
    ASG_Ava->horizontalHeader()->setStretchLastSection(false);
    ASG_Ava->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    SpeedButton3 = tool_button(page, "SpeedButton3", QStringLiteral(">"));
    SpeedButton4 = tool_button(page, "SpeedButton4", QStringLiteral("<"));
    SpeedButton1 = tool_button(page, "SpeedButton1", QString());
    SpeedButton2 = tool_button(page, "SpeedButton2", QString());
    SpeedButton5 = tool_button(page, "SpeedButton5", QString());
    SpeedButton5->setMinimumWidth(90);
    SpeedButton5->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Label4 = title_label(page, "Label4");
    ASG_Sel = display_grid(page, "ASG_Sel", 7);
    ASG_Sel->set_col_width(0, 34);
    ASG_Sel->set_col_width(2, 58);
    ASG_Sel->set_col_width(3, 52);
    ASG_Sel->set_col_width(4, 78);
    ASG_Sel->set_col_width(5, 46);
    ASG_Sel->set_col_width(6, 46);
    ASG_Sel->horizontalHeader()->setStretchLastSection(false);
    ASG_Sel->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ASG_Sel->setContextMenuPolicy(Qt::CustomContextMenu);
    SB_Move_Over = tool_button(page, "SB_Move_Over", QStringLiteral("\u25B2"));
    SB_Move_Below = tool_button(page, "SB_Move_Below", QStringLiteral("\u25BC"));
    SB_Move_Position = tool_button(page, "SB_Move_Position", QStringLiteral("#"));
    Popup_Module = new QMenu(this);
    Popup_Module->setObjectName(QStringLiteral("Popup_Module"));
    MovesModuleOver1 = Popup_Module->addAction(QString());
    MovesModuleBelow1 = Popup_Module->addAction(QString());
    MovesModuleinPosition1 = Popup_Module->addAction(QString());
    MovesModuleOver1->setObjectName(QStringLiteral("MovesModuleOver1"));
    MovesModuleBelow1->setObjectName(QStringLiteral("MovesModuleBelow1"));
    MovesModuleinPosition1->setObjectName(QStringLiteral("MovesModuleinPosition1"));

    Label2 = title_label(page, "Label2");
    ASG_Conf = display_grid(page, "ASG_Conf", 16);
    ASG_Conf->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < 16; ++c) {
        ASG_Conf->set_cell(c, 0, ui::qs(hex_byte(static_cast<std::uint8_t>(c))));
        ASG_Conf->set_col_width(c, 34);
    }
    ASG_Conf->setFixedHeight(ASG_Conf->horizontalHeader()->sizeHint().height() + 22 + 4);
    ASG_Conf->setFixedWidth(16 * 34 + 4);
    ASG_Conf->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ASG_Conf->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(page);
    auto* head = new QHBoxLayout;
    head->addWidget(summary, 3);
    head->addWidget(limits, 2);
    layout->addLayout(head);
    auto* options = new QHBoxLayout;
    options->addWidget(CB_Read_Mod_Conf);
    options->addSpacing(20);
    options->addWidget(CB_SendBroadcast);
    options->addStretch();
    layout->addLayout(options);

    auto* lists = new QGridLayout;
    lists->addWidget(Label5, 0, 0);
    lists->addWidget(ASG_Ava, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QToolButton* b : {SpeedButton3, SpeedButton4})
        middle->addWidget(b);
    middle->addSpacing(10);
    for (QToolButton* b : {SpeedButton1, SpeedButton2})
        middle->addWidget(b);
    middle->addSpacing(10);
    middle->addWidget(SpeedButton5);
    middle->addStretch();
    lists->addLayout(middle, 1, 1);
    lists->addWidget(Label4, 0, 2);
    lists->addWidget(ASG_Sel, 1, 2);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QToolButton* b : {SB_Move_Over, SB_Move_Below, SB_Move_Position})
        moves->addWidget(b);
    moves->addStretch();
    lists->addLayout(moves, 1, 3);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);
    layout->addLayout(lists, 1);
    auto* conf = new QHBoxLayout;
    conf->addWidget(Label2);
    conf->addWidget(ASG_Conf);
    conf->addStretch();
    layout->addLayout(conf);

    connect(ASG_Ava, &QTableWidget::currentCellChanged, this, [this](int r, int, int pr, int) {
        if (!filling_ && r != pr)
            ASG_AvaClick();
    });
    connect(ASG_Ava, &QTableWidget::cellClicked, this, [this] { ASG_AvaClick(); });
    connect(ASG_Ava, &QTableWidget::cellDoubleClicked, this, [this] {
        if (SpeedButton3->isEnabled())
            SpeedButton3Click();
    });
    connect(ASG_Sel, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int) { ASG_SelDblClickCell(r + 1); });
    connect(ASG_Sel, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const int r = ASG_Sel->rowAt(p.y());
        if (r >= 0)
            ASG_Sel->select_row(r + 1);
        Popup_Module->popup(ASG_Sel->viewport()->mapToGlobal(p));
    });
    connect(SpeedButton3, &QToolButton::clicked, this, &TFProfi_Dev::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFProfi_Dev::SpeedButton4Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFProfi_Dev::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFProfi_Dev::SpeedButton2Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TFProfi_Dev::SpeedButton5Click);
    connect(SB_Move_Over, &QToolButton::clicked, this, &TFProfi_Dev::MovesModuleOver1Click);
    connect(SB_Move_Below, &QToolButton::clicked, this, &TFProfi_Dev::MovesModuleBelow1Click);
    connect(SB_Move_Position, &QToolButton::clicked, this,
            &TFProfi_Dev::MovesModuleinPosition1Click);
    connect(MovesModuleOver1, &QAction::triggered, this, &TFProfi_Dev::MovesModuleOver1Click);
    connect(MovesModuleBelow1, &QAction::triggered, this, &TFProfi_Dev::MovesModuleBelow1Click);
    connect(MovesModuleinPosition1, &QAction::triggered, this,
            &TFProfi_Dev::MovesModuleinPosition1Click);
    connect(CB_Read_Mod_Conf, &QCheckBox::clicked, this, &TFProfi_Dev::CB_Read_Mod_ConfClick);
    return page;
}

namespace {

// The "Modify Value" group of both parameter pages: the range and default of the selected
// parameter, the new value with Apply and Default, and the list of named values.
struct ValueGroup {
    QGroupBox* box;
    QLabel* title;
    std::array<QLabel*, 4> captions; // Min., Max., Default, New Value
    std::array<QLabel*, 3> values;   // min, max, default
    QLineEdit* edit;
    QPushButton* apply;
    QPushButton* deflt;
    ui::Grid* list;
};

// names: title, the four captions, the three values, edit, Apply, Default, value list.
ValueGroup value_group(QWidget* page, const std::array<const char*, 12>& names) {
    ValueGroup v;
    v.box = new QGroupBox(page);
    v.title = title_label(v.box, names[0]);
    for (std::size_t i = 0; i < 4; ++i)
        v.captions[i] = named_label(v.box, names[1 + i]);
    for (std::size_t i = 0; i < 3; ++i)
        v.values[i] = value_label(v.box, names[5 + i]);
    v.edit = new QLineEdit(v.box);
    v.edit->setObjectName(QString::fromLatin1(names[8]));
    v.apply = push_button(v.box, names[9]);
    v.deflt = push_button(v.box, names[10]);
    v.list = display_grid(v.box, names[11], 2);
    v.list->set_col_width(0, 90);
    auto* g = new QGridLayout(v.box);
    g->addWidget(v.title, 0, 0, 1, 3);
    for (int i = 0; i < 3; ++i) {
        g->addWidget(v.captions[static_cast<std::size_t>(i)], i + 1, 0);
        g->addWidget(v.values[static_cast<std::size_t>(i)], i + 1, 1, 1, 2);
    }
    g->addWidget(v.captions[3], 4, 0);
    g->addWidget(v.edit, 4, 1, 1, 2);
    g->addWidget(v.apply, 5, 1);
    g->addWidget(v.deflt, 5, 2);
    g->addWidget(v.list, 6, 0, 1, 3);
    g->setRowStretch(6, 1);
    v.box->setFixedWidth(330);
    return v;
}

} // namespace

QWidget* TFProfi_Dev::build_user_page() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_User_Parameters"));
    Label46 = title_label(page, "Label46");
    ACG_User_Prm = display_grid(page, "ACG_User_Prm", 5);
    ACG_User_Prm->set_col_width(0, 44);
    ACG_User_Prm->set_col_width(1, 100);
    ACG_User_Prm->set_col_width(2, 260);
    ACG_User_Prm->set_col_width(3, 90);
    Label47 = title_label(page, "Label47");
    ACG_User_RAW = display_grid(page, "ACG_User_RAW", 17);
    setup_byte_grid(ACG_User_RAW, 1);
    ACG_User_RAW->horizontalHeader()->setStretchLastSection(false);
    ACG_User_RAW->setFixedWidth(34 + 16 * 30 + 20);
    ACG_User_RAW->setMinimumHeight(130);

    const ValueGroup vg =
        value_group(page, {"Label48", "Label49", "Label52", "Label53", "Label55",
                           "L_User_Prm_Min_Val", "L_User_Prm_Max_Val", "L_User_Prm_Def_Val",
                           "E_New_User_Prm_Val", "LbButton4", "LbButton5", "ACG_User_Prm_Values"});
    QGroupBox* group = vg.box;
    Label48 = vg.title;
    Label49 = vg.captions[0];
    Label52 = vg.captions[1];
    Label53 = vg.captions[2];
    Label55 = vg.captions[3];
    L_User_Prm_Min_Val = vg.values[0];
    L_User_Prm_Max_Val = vg.values[1];
    L_User_Prm_Def_Val = vg.values[2];
    E_New_User_Prm_Val = vg.edit;
    LbButton4 = vg.apply;
    LbButton5 = vg.deflt;
    ACG_User_Prm_Values = vg.list;

    CB_Use_PRM_Man = check_box(page, "CB_Use_PRM_Man");
    L_Len_PRM_Man1 = named_label(page, "L_Len_PRM_Man1");
    L_PRM_Man1 = named_label(page, "L_PRM_Man1");
    L_PRM_Man1->setWordWrap(true);
    L_PRM_Man1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LbButton6 = push_button(page, "LbButton6");

    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(Label46);
    left->addWidget(ACG_User_Prm, 3);
    left->addWidget(Label47);
    left->addWidget(ACG_User_RAW, 2);
    auto* manual = new QGroupBox(page);
    {
        auto* g = new QGridLayout(manual);
        g->addWidget(CB_Use_PRM_Man, 0, 0);
        g->addWidget(LbButton6, 0, 1, Qt::AlignRight);
        g->addWidget(L_Len_PRM_Man1, 1, 0, 1, 2);
        g->addWidget(L_PRM_Man1, 2, 0, 1, 2);
    }
    left->addWidget(manual);
    layout->addLayout(left, 1);
    layout->addWidget(group);

    connect(ACG_User_Prm, &QTableWidget::currentCellChanged, this, [this](int r, int, int pr, int) {
        if (!filling_ && r != pr)
            ACG_User_PrmClick();
    });
    connect(ACG_User_Prm_Values, &QTableWidget::cellClicked, this,
            [this] { ACG_User_Prm_ValuesClick(); });
    connect(LbButton4, &QPushButton::clicked, this, [this] { LbButton4Click(false); });
    connect(LbButton5, &QPushButton::clicked, this, [this] { LbButton4Click(true); });
    connect(LbButton6, &QPushButton::clicked, this, &TFProfi_Dev::LbButton6Click);
    connect(CB_Use_PRM_Man, &QCheckBox::clicked, this, &TFProfi_Dev::CB_Use_PRM_ManClick);
    return page;
}

QWidget* TFProfi_Dev::build_module_prm_page() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Module_Parameters"));
    Label13 = title_label(page, "Label13");
    ACG_Sel_Prm = display_grid(page, "ACG_Sel_Prm", 5);
    ACG_Sel_Prm->set_col_width(0, 40);
    ACG_Sel_Prm->set_col_width(1, 300);
    ACG_Sel_Prm->set_col_width(2, 55);
    ACG_Sel_Prm->set_col_width(3, 60);
    Label17 = title_label(page, "Label17");
    ACG_Prm_Module = display_grid(page, "ACG_Prm_Module", 5);
    ACG_Prm_Module->set_col_width(0, 44);
    ACG_Prm_Module->set_col_width(1, 100);
    ACG_Prm_Module->set_col_width(2, 260);
    ACG_Prm_Module->set_col_width(3, 90);
    Label12 = title_label(page, "Label12");
    ACG_RAW = display_grid(page, "ACG_RAW", 17);
    setup_byte_grid(ACG_RAW, 1);
    ACG_RAW->horizontalHeader()->setStretchLastSection(false);
    ACG_RAW->setFixedWidth(34 + 16 * 30 + 20);
    ACG_RAW->setMinimumHeight(90);

    const ValueGroup vg =
        value_group(page, {"Label25", "Label18", "Label20", "Label22", "Label24", "L_PRM_Min_Value",
                           "L_PRM_Max_Value", "L_PRM_Def_Value", "E_New_Prm_Value", "LbButton2",
                           "LbButton3", "ACG_Prm_Values"});
    QGroupBox* group = vg.box;
    Label25 = vg.title;
    Label18 = vg.captions[0];
    Label20 = vg.captions[1];
    Label22 = vg.captions[2];
    Label24 = vg.captions[3];
    L_PRM_Min_Value = vg.values[0];
    L_PRM_Max_Value = vg.values[1];
    L_PRM_Def_Value = vg.values[2];
    E_New_Prm_Value = vg.edit;
    LbButton2 = vg.apply;
    LbButton3 = vg.deflt;
    ACG_Prm_Values = vg.list;

    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(Label13);
    left->addWidget(ACG_Sel_Prm, 2);
    left->addWidget(Label17);
    left->addWidget(ACG_Prm_Module, 2);
    left->addWidget(Label12);
    left->addWidget(ACG_RAW, 1);
    layout->addLayout(left, 1);
    layout->addWidget(group);

    connect(ACG_Sel_Prm, &QTableWidget::currentCellChanged, this, [this](int r, int, int pr, int) {
        if (!filling_ && r != pr)
            ACG_Sel_PrmClick();
    });
    connect(ACG_Prm_Module, &QTableWidget::currentCellChanged, this,
            [this](int r, int, int pr, int) {
                if (!filling_ && r != pr)
                    ACG_Prm_ModuleClick();
            });
    connect(ACG_Prm_Values, &QTableWidget::cellClicked, this, [this] { ACG_Prm_ValuesClick(); });
    connect(LbButton2, &QPushButton::clicked, this, [this] { LbButton2Click(false); });
    connect(LbButton3, &QPushButton::clicked, this, [this] { LbButton2Click(true); });
    return page;
}

QWidget* TFProfi_Dev::build_capability_page() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Capabilities"));
    Label26 = title_label(page, "Label26");
    Label32 = title_label(page, "Label32");
    static const char* const kMarkerNames[16] = {
        "S_Freeze",     "S_Sync",       "S_Auto_Baud",  "S_Slave_Add",
        "S_Fail",       "S_Baud_9K6",   "S_Baud_19K2",  "S_Baud_31K25",
        "S_Baud_45K45", "S_Baud_93K75", "S_Baud_187K5", "S_Baud_500K",
        "S_Baud_1M5",   "S_Baud_3M",    "S_Baud_6M",    "S_Baud_12M"};
    static const char* const kLabelNames[16] = {
        "Label27", "Label28", "Label29", "Label30", "Label31", "Label33", "Label34", "Label35",
        "Label36", "Label37", "Label38", "Label39", "Label40", "Label41", "Label42", "Label43"};
    for (std::size_t i = 0; i < 16; ++i) {
        markers[i] = new Marker(page);
        markers[i]->setObjectName(QString::fromLatin1(kMarkerNames[i]));
        marker_labels[i] = named_label(page, kLabelNames[i]);
    }
    S_Legend_Supported = new Marker(page);
    S_Legend_Supported->setObjectName(QStringLiteral("Shape_Supported"));
    S_Legend_Supported->set_color(kGreen);
    S_Legend_Not_Supported = new Marker(page);
    S_Legend_Not_Supported->setObjectName(QStringLiteral("Shape_Not_Supported"));
    S_Legend_Not_Supported->set_color(kRed);
    Label44 = named_label(page, "Label44");
    Label45 = named_label(page, "Label45");

    auto* features = new QGroupBox(page);
    {
        auto* g = new QGridLayout(features);
        g->addWidget(Label26, 0, 0, 1, 2);
        for (int i = 0; i < 5; ++i) {
            g->addWidget(markers[static_cast<std::size_t>(i)], i + 1, 0);
            g->addWidget(marker_labels[static_cast<std::size_t>(i)], i + 1, 1);
        }
        g->setColumnStretch(1, 1);
    }
    auto* rates = new QGroupBox(page);
    {
        auto* g = new QGridLayout(rates);
        g->addWidget(Label32, 0, 0, 1, 4);
        for (int i = 5; i < 16; ++i) {
            const int k = i - 5;
            const int row = k % 6 + 1;
            const int col = (k / 6) * 2;
            g->addWidget(markers[static_cast<std::size_t>(i)], row, col);
            g->addWidget(marker_labels[static_cast<std::size_t>(i)], row, col + 1);
        }
        g->setColumnMinimumWidth(1, 120);
        g->setColumnStretch(3, 1);
    }
    auto* legend = new QHBoxLayout;
    legend->addWidget(S_Legend_Supported);
    legend->addWidget(Label44);
    legend->addSpacing(24);
    legend->addWidget(S_Legend_Not_Supported);
    legend->addWidget(Label45);
    legend->addStretch();

    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(features, 1, Qt::AlignTop);
    row->addWidget(rates, 2, Qt::AlignTop);
    layout->addLayout(row);
    layout->addLayout(legend);
    layout->addStretch();
    return page;
}

QWidget* TFProfi_Dev::build_options_page() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Options"));
    CB_En_Sync = check_box(page, "CB_En_Sync");
    CB_En_Freeze = check_box(page, "CB_En_Freeze");
    CB_En_PROFI_TO = check_box(page, "CB_En_PROFI_TO");
    CB_En_Modbus_TO = check_box(page, "CB_En_Modbus_TO");
    E_TO_Modbus = new QLineEdit(QStringLiteral("1000"), page);
    E_TO_Modbus->setObjectName(QStringLiteral("E_TO_Modbus"));
    E_TO_Modbus->setFixedWidth(90);
    Label54 = named_label(page, "Label54");
    auto* layout = new QVBoxLayout(page);
    auto* dp = new QGroupBox(page);
    {
        auto* v = new QVBoxLayout(dp);
        v->addWidget(CB_En_Sync);
        v->addWidget(CB_En_Freeze);
    }
    auto* reset = new QGroupBox(page);
    {
        auto* v = new QVBoxLayout(reset);
        v->addWidget(CB_En_PROFI_TO);
        auto* row = new QHBoxLayout;
        row->addWidget(CB_En_Modbus_TO);
        row->addWidget(E_TO_Modbus);
        row->addWidget(Label54);
        row->addStretch();
        v->addLayout(row);
    }
    layout->addWidget(dp);
    layout->addWidget(reset);
    layout->addStretch();
    return page;
}

void TFProfi_Dev::Set_Lang() {
    setWindowTitle(ui::text(203));
    Label1->setText(ui::text(204));
    Label56->setText(ui::text(205));
    for (int i = 0; i < 5; ++i)
        AdvPageControl1->setTabText(i, ui::text(206 + i).trimmed());
    Btn_OK->setText(ui::text(211));
    Btn_Cancel->setText(ui::text(212));
    CB_Read_Mod_Conf->setText(ui::text(218));
    Label4->setText(ui::text(219));
    for (int c = 0; c < 7; ++c)
        ASG_Sel->set_cell(c, 0, ui::text(220 + c));
    Label5->setText(ui::text(227));
    for (int c = 0; c < 4; ++c)
        ASG_Ava->set_cell(c, 0, ui::text(228 + c));
    L_Max_Title->setText(ui::text(232));
    for (int i = 0; i < 4; ++i)
        limit_titles[static_cast<std::size_t>(i)]->setText(ui::text(233 + i));
    L_IO_Title->setText(ui::text(237));
    io_titles[0]->setText(ui::text(238));
    io_titles[1]->setText(ui::text(239));
    SpeedButton5->setText(ui::text(240));
    SpeedButton1->setText(ui::text(241) + QStringLiteral(" >>"));
    SpeedButton2->setText(QStringLiteral("<< ") + ui::text(242));
    Label2->setText(ui::text(243));
    SB_Move_Over->setToolTip(ui::text(244));
    SB_Move_Below->setToolTip(ui::text(245));
    SB_Move_Position->setToolTip(ui::text(246));
    SpeedButton3->setToolTip(ui::text(247));
    SpeedButton4->setToolTip(ui::text(248));
    SpeedButton1->setToolTip(ui::text(249));
    SpeedButton2->setToolTip(ui::text(250));
    SpeedButton5->setToolTip(ui::text(251));
    MovesModuleOver1->setText(ui::text(252));
    MovesModuleBelow1->setText(ui::text(253));
    MovesModuleinPosition1->setText(ui::text(254));
    CB_En_Sync->setText(ui::text(317));
    CB_En_Freeze->setText(ui::text(318));
    CB_En_PROFI_TO->setText(ui::text(319));
    CB_En_Modbus_TO->setText(ui::text(325));
    Label54->setText(ui::text(326));
    CB_SendBroadcast->setText(ui::text(875));

    Label46->setText(ui::text(255));
    for (int c = 0; c < 5; ++c)
        ACG_User_Prm->set_cell(c, 0, ui::text(256 + c));
    Label47->setText(ui::text(261));
    CB_Use_PRM_Man->setText(ui::text(262));
    LbButton6->setText(ui::text(265));
    Label48->setText(ui::text(266));
    Label49->setText(ui::text(267));
    Label52->setText(ui::text(268));
    Label53->setText(ui::text(269));
    Label55->setText(ui::text(270));
    LbButton4->setText(ui::text(271));
    LbButton5->setText(ui::text(272));
    ACG_User_Prm_Values->set_cell(0, 0, ui::text(273));
    ACG_User_Prm_Values->set_cell(1, 0, ui::text(274));
    Label13->setText(ui::text(275));
    for (int c = 0; c < 5; ++c)
        ACG_Sel_Prm->set_cell(c, 0, ui::text(276 + c));
    Label17->setText(ui::text(281));
    for (int c = 0; c < 5; ++c)
        ACG_Prm_Module->set_cell(c, 0, ui::text(282 + c));
    Label12->setText(ui::text(287));
    Label25->setText(ui::text(288));
    Label18->setText(ui::text(289));
    Label20->setText(ui::text(290));
    Label22->setText(ui::text(291));
    Label24->setText(ui::text(292));
    LbButton2->setText(ui::text(293));
    LbButton3->setText(ui::text(294));
    ACG_Prm_Values->set_cell(0, 0, ui::text(295));
    ACG_Prm_Values->set_cell(1, 0, ui::text(296));
    Label26->setText(ui::text(297));
    for (int i = 0; i < 5; ++i)
        marker_labels[static_cast<std::size_t>(i)]->setText(ui::text(298 + i));
    Label32->setText(ui::text(303));
    for (int i = 5; i < 16; ++i)
        marker_labels[static_cast<std::size_t>(i)]->setText(ui::text(304 + i - 5));
    Label44->setText(ui::text(315));
    Label45->setText(ui::text(316));
    if (GSDFile) {
        Show_Main_Object_GSD();
        Show_GSD_Modules();
        Show_Selected_Modules();
        Show_Usr_PRM_Man();
        Show_User_Prm();
        ACG_Sel_PrmClick();
    }
}

// --- opening -------------------------------------------------------------------------------------

bool TFProfi_Dev::FormShow() {
    return GSDFile != nullptr;
}

void TFProfi_Dev::open(SlaveDialogInput input) {
    input_ = std::move(input);
    GSDFile = input_.gsd.get();
    Session = input_.session;
    result_.reset();
    filling_ = true;
    ASG_Conf->clear_rows();
    ASG_Conf->set_row_count(2);
    ASG_Sel->clear_rows();
    ASG_Sel->set_row_count(2);
    ASG_Ava->clear_rows();
    ASG_Ava->set_row_count(2);
    L_Model_Name1->setText(ui::text(213));
    L_Vendor_Name1->setText(ui::text(214));
    L_Ident_Number1->setText(ui::text(215));
    L_GSD_File_Name1->setText(ui::text(978));
    L_Prm_Data_Len1->setText(ui::text(216) + QStringLiteral("0"));
    L_Prm_Data1->setText(ui::text(217));
    for (QLabel* l : {L_Max_Input, L_Max_Output, L_Max_Data, L_Max_Module, L_Input, L_Output})
        l->setText(QStringLiteral("0"));
    E_ID->setText(QString::number(Session.address));
    E_ID_Modbus->setText(QString::number(Session.id_modbus));
    AdvPageControl1->setCurrentIndex(0);
    filling_ = false;
    if (!GSDFile)
        return;
    CB_En_Sync->setEnabled(GSDFile->Sync_Mode_supp);
    CB_En_Sync->setChecked(Session.sync && GSDFile->Sync_Mode_supp);
    CB_En_Freeze->setEnabled(GSDFile->Freeze_Mode_supp);
    CB_En_Freeze->setChecked(Session.freeze && GSDFile->Freeze_Mode_supp);
    CB_En_PROFI_TO->setChecked(Session.reset_profi);
    CB_En_Modbus_TO->setChecked(Session.reset_modbus);
    E_TO_Modbus->setText(QString::number(Session.timeout_ms));
    CB_Read_Mod_Conf->setChecked(Session.read_mod_conf);
    CB_SendBroadcast->setChecked(Session.broadcast);
    refresh_all_pages();
    CB_Read_Mod_ConfClick();
    Label56->hide();
    E_ID_Modbus->hide();
    CB_En_Modbus_TO->setText(ui::text(325));
    CB_En_Modbus_TO->show();
    E_TO_Modbus->show();
    Label54->show();
}

SlaveDialogResult TFProfi_Dev::edit(SlaveDialogInput input) {
    open(std::move(input));
    if (ui::show_window(*this) != QDialog::Accepted)
        return std::nullopt;
    return result_;
}

void TFProfi_Dev::refresh_all_pages() {
    Show_Main_Object_GSD();
    Show_GSD_Modules();
    Show_Selected_Modules();
    Show_Usr_PRM_Man();
    ACG_User_Prm->select_row(1);
    Show_User_Prm();
    ACG_Sel_Prm->select_row(1);
    ACG_Prm_Module->select_row(1);
    ACG_Sel_PrmClick();
    Show_Capabilities();
}

// --- module selection ----------------------------------------------------------------------------

void TFProfi_Dev::Show_Main_Object_GSD() {
    if (!GSDFile)
        return;
    const gsd::TGSD_File& g = *GSDFile;
    L_Model_Name1->setText(ui::text(213) + ui::qs(g.Model_Name));
    L_Vendor_Name1->setText(ui::text(214) + ui::qs(g.Vendor_Name));
    L_Ident_Number1->setText(
        ui::text(215) + QStringLiteral("0x") +
        QStringLiteral("%1").arg(g.Ident_Number, 4, 16, QLatin1Char('0')).toUpper());
    L_GSD_File_Name1->setText(ui::text(978) +
                              ui::qs(path_utf8(std::filesystem::path(g.NameFile_GSD).filename())));
    L_Prm_Data_Len1->setText(ui::text(216) + num(g.Max_User_Prm_Data_Len));
    std::vector<std::uint8_t> bytes;
    for (const gsd::TModule& m : Session.Selected_Modules) {
        const int n = std::clamp(m.Ext_Module_Prm_Data_Len, 0, gsd::kPrmArraySize);
        bytes.insert(bytes.end(), m.Ext_User_Prm_Data_Modify.begin(),
                     m.Ext_User_Prm_Data_Modify.begin() + n);
    }
    L_Prm_Data1->setText(ui::text(217) + ui::qs(network::hex_list(bytes, ", ")));
    L_Max_Input->setText(num(g.Max_Input_Len));
    L_Max_Output->setText(num(g.Max_Output_Len));
    L_Max_Data->setText(num(g.Max_Data_Len));
    L_Max_Module->setText(num(g.Max_Module));
    L_Input->setText(num(Session.Byte_In_Used()));
    L_Output->setText(num(Session.Byte_Out_Used()));
}

void TFProfi_Dev::Show_GSD_Modules() {
    if (!GSDFile)
        return;
    filling_ = true;
    const auto& list = GSDFile->Modules_List;
    ASG_Ava->set_row_count(1 + std::max<int>(static_cast<int>(list.size()), 1));
    for (int c = 0; c < 4; ++c)
        set_long_cell(ASG_Ava, c, 1, QString());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        set_long_cell(ASG_Ava, 0, r, ui::qs(list[i].Mod_Name));
        ASG_Ava->set_cell(1, r, num(list[i].Byte_In()));
        ASG_Ava->set_cell(2, r, num(list[i].Byte_Out()));
        ASG_Ava->set_cell(3, r, prm_text(list[i]));
    }
    filling_ = false;
}

void TFProfi_Dev::Show_Selected_Modules() {
    if (!GSDFile)
        return;
    filling_ = true;
    const auto& list = Session.Selected_Modules;
    const int rows = 1 + std::max<int>(static_cast<int>(list.size()), 1);
    const int keep = ASG_Sel->current_row();
    ASG_Sel->set_row_count(rows);
    ACG_Sel_Prm->set_row_count(rows);
    for (int c = 0; c < 7; ++c)
        set_long_cell(ASG_Sel, c, 1, QString());
    for (int c = 0; c < 5; ++c)
        set_long_cell(ACG_Sel_Prm, c, 1, QString());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const QString cells[5] = {num(r), ui::qs(list[i].Mod_Name), num(list[i].Byte_In()),
                                  num(list[i].Byte_Out()), prm_text(list[i])};
        for (int c = 0; c < 5; ++c) {
            set_long_cell(ASG_Sel, c, r, cells[c]);
            set_long_cell(ACG_Sel_Prm, c, r, cells[c]);
        }
        ASG_Sel->set_cell(5, r, QString());
        ASG_Sel->set_cell(6, r, QString());
    }
    if (keep >= 1)
        ASG_Sel->select_row(std::min(keep, rows - 1));
    filling_ = false;
}

void TFProfi_Dev::ASG_AvaClick() {
    if (!GSDFile)
        return;
    const int r = ASG_Ava->current_row();
    ASG_Conf->set_row_count(2);
    const bool has = r >= 1 && r <= static_cast<int>(GSDFile->Modules_List.size());
    for (int c = 0; c < 16; ++c) {
        QString s;
        if (has) {
            const gsd::TModule& m = GSDFile->Modules_List[static_cast<std::size_t>(r - 1)];
            if (c < m.Len_Config)
                s = ui::qs(hex_byte(m.Config[static_cast<std::size_t>(c)]));
        }
        ASG_Conf->set_cell(c, 1, s);
    }
}

void TFProfi_Dev::show_messages(const std::vector<int>& texts) {
    for (int t : texts)
        ui::error(ui::text(t));
}

void TFProfi_Dev::SpeedButton3Click() {
    if (!GSDFile)
        return;
    const int r = ASG_Ava->current_row();
    if (r < 1 || r > static_cast<int>(GSDFile->Modules_List.size()))
        return;
    const std::vector<int> messages = network::insert_module(Session, *GSDFile, r - 1);
    show_messages(messages);
    if (messages.empty()) {
        Show_Main_Object_GSD();
        Show_Selected_Modules();
        select_sel_row(static_cast<int>(Session.Selected_Modules.size()));
    }
}

void TFProfi_Dev::SpeedButton4Click() {
    if (!GSDFile)
        return;
    const int r = ASG_Sel->current_row();
    auto& list = Session.Selected_Modules;
    if (r < 1 || r > static_cast<int>(list.size()))
        return;
    list.erase(list.begin() + (r - 1));
    Show_Main_Object_GSD();
    Show_Selected_Modules();
}

void TFProfi_Dev::SpeedButton1Click() {
    if (!GSDFile)
        return;
    const std::vector<int> messages = network::insert_all_modules(Session, *GSDFile);
    show_messages(messages);
    Show_Main_Object_GSD();
    Show_Selected_Modules();
}

void TFProfi_Dev::SpeedButton2Click() {
    if (!GSDFile)
        return;
    Session.Selected_Modules.clear();
    Show_Main_Object_GSD();
    Show_Selected_Modules();
}

void TFProfi_Dev::SpeedButton5Click() {
    if (!GSDFile || !FAddModule)
        return;
    const auto entered = FAddModule->add();
    if (!entered)
        return;
    Session.Selected_Modules.push_back(network::make_manual_module(entered->name, entered->config));
    Show_Main_Object_GSD();
    Show_Selected_Modules();
    select_sel_row(static_cast<int>(Session.Selected_Modules.size()));
}

void TFProfi_Dev::ASG_SelDblClickCell(int row) {
    if (!GSDFile || !FAddModule)
        return;
    auto& list = Session.Selected_Modules;
    if (row < 1 || row > static_cast<int>(list.size()))
        return;
    const gsd::TModule& m = list[static_cast<std::size_t>(row - 1)];
    if (!gsd::Is_Manual_Module_Ref(m.Module_Reference))
        return;
    const int len = std::clamp(m.Len_Config, 0, gsd::kConfigSize);
    const auto entered = FAddModule->modify(
        m.Mod_Name, std::vector<std::uint8_t>(m.Config.begin(), m.Config.begin() + len));
    if (!entered)
        return;
    gsd::TModule& again = list[static_cast<std::size_t>(row - 1)];
    again.Mod_Name = entered->name;
    again.Config.fill(0);
    std::copy(entered->config.begin(), entered->config.end(), again.Config.begin());
    again.Len_Config = static_cast<std::int32_t>(entered->config.size());
    again.Ext_Module_Prm_Data_Len = 0;
    again.List_TExt_User_Prm_Data_Ref.clear();
    Show_Main_Object_GSD();
    Show_Selected_Modules();
}

void TFProfi_Dev::select_sel_row(int row) {
    filling_ = true;
    ASG_Sel->select_row(row);
    filling_ = false;
}

void TFProfi_Dev::MovesModuleOver1Click() {
    if (!GSDFile)
        return;
    const int r = ASG_Sel->current_row();
    const int n = static_cast<int>(Session.Selected_Modules.size());
    if (r < 2 || r > n)
        return;
    Session.Move_Module(r - 1, r - 2);
    Show_Main_Object_GSD();
    Show_Selected_Modules();
    select_sel_row(r - 1);
}

void TFProfi_Dev::MovesModuleBelow1Click() {
    if (!GSDFile)
        return;
    const int r = ASG_Sel->current_row();
    const int n = static_cast<int>(Session.Selected_Modules.size());
    if (r < 1 || r >= n)
        return;
    Session.Move_Module(r - 1, r);
    Show_Main_Object_GSD();
    Show_Selected_Modules();
    select_sel_row(r + 1);
}

void TFProfi_Dev::MovesModuleinPosition1Click() {
    if (!GSDFile || !FMoveModule)
        return;
    const int r = ASG_Sel->current_row();
    const int n = static_cast<int>(Session.Selected_Modules.size());
    if (r < 1 || r > n)
        return;
    const std::optional<int> chosen = FMoveModule->choose(n, r);
    if (!chosen)
        return;
    const int p = *chosen;
    if (p < 1 || p > n || p == r)
        return;
    Session.Move_Module(r - 1, p - 1);
    Show_Main_Object_GSD();
    Show_Selected_Modules();
    select_sel_row(p);
}

void TFProfi_Dev::CB_Read_Mod_ConfClick() {
    const bool free = !CB_Read_Mod_Conf->isChecked();
    SpeedButton3->setEnabled(free);
    SpeedButton4->setEnabled(free);
}

void TFProfi_Dev::bitbtn1Click() {
    if (!GSDFile)
        return;
    Session.sync = CB_En_Sync->isChecked();
    Session.freeze = CB_En_Freeze->isChecked();
    Session.reset_profi = CB_En_PROFI_TO->isChecked();
    Session.reset_modbus = CB_En_Modbus_TO->isChecked();
    Session.read_mod_conf = CB_Read_Mod_Conf->isChecked();
    Session.broadcast = CB_SendBroadcast->isChecked();
    const network::SlaveCheck check =
        network::check_slave(Session, {ui::utf8(E_ID->text()), ui::utf8(E_TO_Modbus->text())});
    for (const Finding& f : check.findings) {
        const QString text = ui::text(f.text_number.value_or(0));
        if (f.severity == Severity::error)
            ui::error(text);
        else
            ui::warning(text);
    }
    if (check.focus == network::SlaveField::address) {
        AdvPageControl1->setCurrentIndex(0);
        E_ID->setFocus();
    } else if (check.focus == network::SlaveField::timeout) {
        AdvPageControl1->setCurrentIndex(4);
        E_TO_Modbus->setFocus();
    }
    if (!check.accepted)
        return;
    result_ = *check.accepted;
    accept();
}

// --- parameters ----------------------------------------------------------------------------------

const gsd::TExt_User_Prm_Data_Ref* TFProfi_Dev::user_ref() const {
    if (!GSDFile)
        return nullptr;
    const int r = ACG_User_Prm->current_row();
    const auto& refs = GSDFile->List_TExt_User_Prm_Data_Ref;
    if (r < 1 || r > static_cast<int>(refs.size()))
        return nullptr;
    return &refs[static_cast<std::size_t>(r - 1)];
}

const gsd::TExtUserPrmData* TFProfi_Dev::user_def() const {
    const auto* ref = user_ref();
    return ref ? GSDFile->Get_ExtUserPrmData(ref->Ref_Prm_Data) : nullptr;
}

gsd::TModule* TFProfi_Dev::prm_module() {
    if (!GSDFile)
        return nullptr;
    const int r = ACG_Sel_Prm->current_row();
    auto& list = Session.Selected_Modules;
    if (r < 1 || r > static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<std::size_t>(r - 1)];
}

const gsd::TExt_User_Prm_Data_Ref* TFProfi_Dev::module_ref() {
    gsd::TModule* m = prm_module();
    if (!m)
        return nullptr;
    const int r = ACG_Prm_Module->current_row();
    const auto& refs = m->List_TExt_User_Prm_Data_Ref;
    if (r < 1 || r > static_cast<int>(refs.size()))
        return nullptr;
    return &refs[static_cast<std::size_t>(r - 1)];
}

const gsd::TExtUserPrmData* TFProfi_Dev::module_def() {
    const auto* ref = module_ref();
    return ref ? GSDFile->Get_ExtUserPrmData(ref->Ref_Prm_Data) : nullptr;
}

void TFProfi_Dev::Show_User_Prm() {
    if (!GSDFile)
        return;
    filling_ = true;
    const int keep = std::max(ACG_User_Prm->current_row(), 1);
    const gsd::TGSD_File& g = *GSDFile;
    const network::SlaveSession& s = Session;
    show_parameter_rows(
        ACG_User_Prm, g, g.List_TExt_User_Prm_Data_Ref,
        [&s](const gsd::TExt_User_Prm_Data_Ref& ref, const gsd::TExtUserPrmData& def) {
            return s.Get_Value_User_Prm_Modify(ref, def);
        });
    ACG_User_Prm->select_row(std::min(keep, ACG_User_Prm->row_count() - 1));
    filling_ = false;
    Show_User_Prm_RAW();
    Show_User_Prm_Value();
    Show_User_Prm_Min_Max_Def();
}

void TFProfi_Dev::Show_User_Prm_RAW() {
    if (!GSDFile)
        return;
    const auto* ref = user_ref();
    show_bytes(ACG_User_RAW, network::user_prm_view_bytes(Session, *GSDFile),
               ref ? ref->Byte_Start : -1);
}

void TFProfi_Dev::Show_User_Prm_Value() {
    const auto* def = user_def();
    show_values(ACG_User_Prm_Values,
                def ? network::value_rows(*GSDFile, *def) : std::vector<network::ValueRow>{});
}

void TFProfi_Dev::Show_User_Prm_Min_Max_Def() {
    const auto* ref = user_ref();
    const auto* def = user_def();
    if (!ref || !def)
        return;
    L_User_Prm_Min_Val->setText(num(def->Min_Value));
    L_User_Prm_Max_Val->setText(num(def->Max_Value));
    L_User_Prm_Def_Val->setText(num(def->Default_Value));
    E_New_User_Prm_Val->setText(num(Session.Get_Value_User_Prm_Modify(*ref, *def)));
}

void TFProfi_Dev::Show_Prm_Module() {
    if (!GSDFile)
        return;
    filling_ = true;
    const int keep = ACG_Prm_Module->current_row();
    gsd::TModule* m = prm_module();
    static const std::vector<gsd::TExt_User_Prm_Data_Ref> kNone;
    const gsd::TGSD_File& g = *GSDFile;
    show_parameter_rows(
        ACG_Prm_Module, g, m ? m->List_TExt_User_Prm_Data_Ref : kNone,
        [&g, m](const gsd::TExt_User_Prm_Data_Ref& ref, const gsd::TExtUserPrmData& def) {
            return g.Get_Value_Prm_Modify(*m, ref, def);
        });
    const int rows = ACG_Prm_Module->row_count() - 1;
    ACG_Prm_Module->select_row(keep >= 1 && keep <= rows ? keep : 1);
    filling_ = false;
}

void TFProfi_Dev::Show_Prm_RAW() {
    gsd::TModule* m = prm_module();
    if (!m) {
        show_bytes(ACG_RAW, {}, -1);
        return;
    }
    const int n = std::clamp(m->Ext_Module_Prm_Data_Len, 0, gsd::kPrmArraySize);
    const auto* ref = module_ref();
    show_bytes(ACG_RAW,
               std::vector<std::uint8_t>(m->Ext_User_Prm_Data_Modify.begin(),
                                         m->Ext_User_Prm_Data_Modify.begin() + n),
               ref ? ref->Byte_Start : -1);
}

void TFProfi_Dev::Show_Prm_Value() {
    const auto* def = module_def();
    show_values(ACG_Prm_Values,
                def ? network::value_rows(*GSDFile, *def) : std::vector<network::ValueRow>{});
}

void TFProfi_Dev::Show_Prm_Min_Max_Default() {
    gsd::TModule* m = prm_module();
    const auto* ref = module_ref();
    const auto* def = module_def();
    if (!m || !ref || !def)
        return;
    L_PRM_Min_Value->setText(num(def->Min_Value));
    L_PRM_Max_Value->setText(num(def->Max_Value));
    L_PRM_Def_Value->setText(num(def->Default_Value));
    E_New_Prm_Value->setText(num(GSDFile->Get_Value_Prm_Modify(*m, *ref, *def)));
}

void TFProfi_Dev::ACG_User_PrmClick() {
    Show_User_Prm_RAW();
    Show_User_Prm_Value();
    Show_User_Prm_Min_Max_Def();
}

void TFProfi_Dev::ACG_Sel_PrmClick() {
    Show_Prm_Module();
    Show_Prm_RAW();
    Show_Prm_Value();
    Show_Prm_Min_Max_Default();
}

void TFProfi_Dev::ACG_Prm_ModuleClick() {
    Show_Prm_RAW();
    Show_Prm_Value();
    Show_Prm_Min_Max_Default();
}

void TFProfi_Dev::ACG_User_Prm_ValuesClick() {
    const QString v = ACG_User_Prm_Values->cell(0, ACG_User_Prm_Values->current_row());
    if (parse_int64(ui::utf8(v)))
        E_New_User_Prm_Val->setText(v);
}

void TFProfi_Dev::ACG_Prm_ValuesClick() {
    const QString v = ACG_Prm_Values->cell(0, ACG_Prm_Values->current_row());
    if (parse_int64(ui::utf8(v)))
        E_New_Prm_Value->setText(v);
}

void TFProfi_Dev::LbButton4Click(bool use_default) {
    const auto* ref = user_ref();
    const auto* def = user_def();
    if (!ref || !def)
        return;
    std::int64_t v = def->Default_Value;
    if (!use_default) {
        const auto typed =
            parse_int64(network::skip_leading_blanks(ui::utf8(E_New_User_Prm_Val->text())));
        if (!typed)
            return; // unreadable: refused without a word
        v = *typed;
    }
    if (!network::value_accepted(*def, v))
        return;
    Session.Set_Value_User_Prm_Modify(v, *ref, *def);
    Show_User_Prm();
}

void TFProfi_Dev::LbButton2Click(bool use_default) {
    gsd::TModule* m = prm_module();
    const auto* ref = module_ref();
    const auto* def = module_def();
    if (!m || !ref || !def)
        return;
    std::int64_t v = def->Default_Value;
    if (!use_default) {
        const auto typed =
            parse_int64(network::skip_leading_blanks(ui::utf8(E_New_Prm_Value->text())));
        if (!typed)
            return;
        v = *typed;
    }
    if (!network::value_accepted(*def, v))
        return;
    GSDFile->Set_Value_Prm_Modify(v, *m, *ref, *def);
    ACG_Sel_PrmClick();
    Show_Main_Object_GSD(); // the summary lists the module parameter bytes
}

void TFProfi_Dev::Show_Usr_PRM_Man() {
    if (!GSDFile)
        return;
    const int len = std::clamp(Session.Len_Usr_PRM_Manually, 0, gsd::kPrmArraySize);
    CB_Use_PRM_Man->setChecked(Session.Use_Usr_PRM_Manually);
    L_Len_PRM_Man1->setText(ui::text(263) + num(Session.Len_Usr_PRM_Manually));
    L_PRM_Man1->setText(
        ui::text(264) +
        ui::qs(network::hex_list(std::span<const std::uint8_t>(Session.Data_Usr_PRM_Manually.data(),
                                                               static_cast<std::size_t>(len)),
                                 ", ")));
}

void TFProfi_Dev::CB_Use_PRM_ManClick() {
    if (!GSDFile)
        return;
    Session.Use_Usr_PRM_Manually = CB_Use_PRM_Man->isChecked();
    Show_User_Prm_RAW();
}

void TFProfi_Dev::LbButton6Click() {
    if (!GSDFile || !FAddUsrPrm)
        return;
    const int len = std::clamp(Session.Len_Usr_PRM_Manually, 0, network::kMaxManualPrmBytes);
    const auto typed = FAddUsrPrm->edit(std::vector<std::uint8_t>(
        Session.Data_Usr_PRM_Manually.begin(), Session.Data_Usr_PRM_Manually.begin() + len));
    if (!typed)
        return;
    Session.Len_Usr_PRM_Manually = static_cast<std::int32_t>(typed->size());
    std::copy(typed->begin(), typed->end(), Session.Data_Usr_PRM_Manually.begin());
    Show_Usr_PRM_Man();
    if (CB_Use_PRM_Man->isChecked())
        Show_User_Prm_RAW();
}

void TFProfi_Dev::Show_Capabilities() {
    if (!GSDFile)
        return;
    const gsd::TGSD_File& g = *GSDFile;
    const bool flags[16] = {
        g.Freeze_Mode_supp, g.Sync_Mode_supp, g.Auto_Baud_supp, g.Set_Slave_Add_supp,
        g.Fail_Safe,        g.supp__9600,     g.supp_19200,     g.supp_31K25,
        g.supp_45K45,       g.supp_93K75,     g.supp_187K5,     g.supp__500K,
        g.supp___1M5,       g.supp____3M,     g.supp____6M,     g.supp___12M};
    for (std::size_t i = 0; i < 16; ++i)
        markers[i]->set_color(flags[i] ? kGreen : kRed);
}

void TFProfi_Dev::AdvPageControl1Change() {
    switch (AdvPageControl1->currentIndex()) {
    case 1:
        filling_ = true;
        ACG_User_Prm->select_row(1);
        filling_ = false;
        Show_User_Prm();
        break;
    case 2:
        filling_ = true;
        ACG_Sel_Prm->select_row(1);
        filling_ = false;
        ACG_Sel_PrmClick();
        break;
    case 3:
        Show_Capabilities();
        break;
    default:
        break;
    }
}

} // namespace cartavo::gui
