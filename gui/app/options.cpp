/*
 * Runs the options dialog, one fixed-size window holding three pages of which one is shown at a
 * time: a main page with two page buttons, a language page listing six languages per page, and a
 * connection page with the Internet and update check boxes. Btn_Home and the page buttons switch
 * pages through Btn_LanguageClick. Picking a language applies at once: it is stored in the values,
 * loaded, and pushed through main_.Change_Language, which also re-captions this dialog. The check
 * boxes reach the values only through OK, and writing the file is left to the main window's
 * show_options.
 */
#include "gui/app/options.h"

#include <algorithm>
#include <iterator>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "gui/app/main_window.h"
#include "core/text/language.h"
#include "core/text/language_page.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

// Large page buttons: at least 220 by 44 px, with a font 1.1 times the default size.
QPushButton* page_button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(220, 44);
    QFont f = b->font();
    f.setPointSizeF(f.pointSizeF() * 1.1);
    b->setFont(f);
    return b;
}

} // namespace

TFSetting::TFSetting(const ui::Context& context, TFCartavoreFirmWare& main, QWidget* parent)
    : QDialog(parent), ctx_(context), main_(main) {
    setObjectName(QStringLiteral("TFSetting"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(500, 354);

    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));
    Btn_Home = new ui::IconButton(ui::IconKind::Home, heading_);
    Btn_Home->setObjectName(QStringLiteral("Btn_Home"));
    Btn_Home->setFixedSize(40, 40);
    heading_->add_right(Btn_Home);

    // Main page.
    P_Main = new QWidget(this);
    P_Main->setObjectName(QStringLiteral("P_Main"));
    Btn_Language = page_button(P_Main, "Btn_Language");
    Btn_Language->setIcon(ui::icon(ui::IconKind::Globe));
    Btn_Language->setIconSize(QSize(24, 24));
    Btn_Conn_Opz = page_button(P_Main, "Btn_Conn_Opz");
    Btn_Conn_Opz->setIcon(ui::icon(ui::IconKind::Ping));
    Btn_Conn_Opz->setIconSize(QSize(24, 24));
    {
        auto* l = new QVBoxLayout(P_Main);
        l->addStretch();
        l->addWidget(Btn_Language, 0, Qt::AlignHCenter);
        l->addSpacing(12);
        l->addWidget(Btn_Conn_Opz, 0, Qt::AlignHCenter);
        l->addStretch();
    }

    // Language page.
    P_Lang = new QWidget(this);
    P_Lang->setObjectName(QStringLiteral("P_Lang"));
    Label1 = new QLabel(P_Lang);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    auto* slot_grid = new QGridLayout;
    slot_grid->setHorizontalSpacing(24);
    slot_grid->setVerticalSpacing(6);
    // Six fixed slots, each an icon and a name that both choose the language; the slot widget
    // itself takes the keyboard focus.
    for (int k = 0; k < 6; ++k) {
        slot_[k] = new QWidget(P_Lang);
        slot_[k]->setObjectName(QStringLiteral("Slot_L%1").arg(k + 1));
        slot_[k]->setFocusPolicy(Qt::StrongFocus);
        // Lets eventFilter underline the focused slot and handle Enter, Space and the arrow keys.
        slot_[k]->installEventFilter(this);
        auto* row = new QHBoxLayout(slot_[k]);
        row->setContentsMargins(4, 2, 4, 2);
        I_L[k] = new ui::ClickableLabel(slot_[k]);
        I_L[k]->setObjectName(QStringLiteral("I_L%1").arg(k + 1));
        I_L[k]->setFixedSize(48, 32);
        I_L[k]->setScaledContents(true);
        I_L[k]->setFrameShape(QFrame::Box);
        I_L[k]->setCursor(Qt::PointingHandCursor);
        L_L[k] = new ui::ClickableLabel(slot_[k]);
        L_L[k]->setObjectName(QStringLiteral("L_L%1").arg(k + 1));
        L_L[k]->setCursor(Qt::PointingHandCursor);
        L_L[k]->setMinimumWidth(140);
        row->addWidget(I_L[k]);
        row->addSpacing(6);
        row->addWidget(L_L[k], 1);
        // Slots 1 to 3 form the left column, 4 to 6 the right one.
        slot_grid->addWidget(slot_[k], k % 3, k / 3);
        // The slot numbers passed on are 1-based, k + 1, which is what I_L1Click hands to lang_at.
        connect(I_L[k], &ui::ClickableLabel::clicked, this, [this, k] { I_L1Click(k + 1); });
        connect(L_L[k], &ui::ClickableLabel::clicked, this, [this, k] { I_L1Click(k + 1); });
    }
    Btn_Prev = new QPushButton(P_Lang);
    Btn_Prev->setObjectName(QStringLiteral("Btn_Prev"));
    Btn_Prev->setIcon(ui::icon(ui::IconKind::Prev));
    Btn_Next = new QPushButton(P_Lang);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    Btn_Next->setIcon(ui::icon(ui::IconKind::Next));
    // Right-to-left puts the icon after the text, mirroring Btn_Prev.
    Btn_Next->setLayoutDirection(Qt::RightToLeft);
    Label7 = new QLabel(P_Lang);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setAlignment(Qt::AlignCenter);
    {
        auto* l = new QVBoxLayout(P_Lang);
        l->addWidget(Label1);
        l->addSpacing(4);
        l->addLayout(slot_grid);
        l->addStretch();
        auto* nav = new QHBoxLayout;
        // Fixed places for the page buttons: hiding one does not move the other.
        auto* prev_box = new QWidget(P_Lang);
        prev_box->setFixedWidth(110);
        auto* pb = new QHBoxLayout(prev_box);
        pb->setContentsMargins(0, 0, 0, 0);
        pb->addWidget(Btn_Prev);
        pb->addStretch();
        auto* next_box = new QWidget(P_Lang);
        next_box->setFixedWidth(110);
        auto* nb = new QHBoxLayout(next_box);
        nb->setContentsMargins(0, 0, 0, 0);
        nb->addStretch();
        nb->addWidget(Btn_Next);
        nav->addWidget(prev_box);
        nav->addWidget(Label7, 1);
        nav->addWidget(next_box);
        l->addLayout(nav);
    }

    // Connection page.
    P_Con_Opz = new QWidget(this);
    P_Con_Opz->setObjectName(QStringLiteral("P_Con_Opz"));
    CB_En_Con = new QCheckBox(P_Con_Opz);
    CB_En_Con->setObjectName(QStringLiteral("CB_En_Con"));
    CB_Update = new QCheckBox(P_Con_Opz);
    CB_Update->setObjectName(QStringLiteral("CB_Update"));
    Btn_Check_Update = new QPushButton(P_Con_Opz);
    Btn_Check_Update->setObjectName(QStringLiteral("Btn_Check_Update"));
    Btn_Check_Update->setIcon(ui::icon(ui::IconKind::Update));
    LL_Check_Update = new ui::LinkLabel(ctx_.prompter, P_Con_Opz);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    LL_Check_Update->hide();
    {
        auto* l = new QVBoxLayout(P_Con_Opz);
        l->setContentsMargins(24, 16, 24, 8);
        l->addWidget(CB_En_Con);
        auto* indent = new QHBoxLayout;
        indent->addSpacing(24);
        indent->addWidget(CB_Update);
        l->addLayout(indent);
        l->addSpacing(16);
        auto* check = new QHBoxLayout;
        check->addWidget(Btn_Check_Update);
        check->addStretch();
        l->addLayout(check);
        l->addWidget(LL_Check_Update);
        l->addStretch();
    }
    // QCheckBox::clicked fires only for user clicks, not for setChecked, which is why the places
    // that set the boxes call Update_CheckBox themselves.
    connect(CB_En_Con, &QCheckBox::clicked, this, &TFSetting::Update_CheckBox);
    connect(CB_Update, &QCheckBox::clicked, this, &TFSetting::Update_CheckBox);

    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setIcon(ui::icon(ui::IconKind::Ok));
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(ui::icon(ui::IconKind::Cancel));
    for (auto* b : {Btn_OK, Btn_Cancel})
        b->setMinimumWidth(100);
    // Enter presses OK unless a button has the focus.
    Btn_OK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 10);
    main_layout->addWidget(heading_);
    auto* pages = new QVBoxLayout;
    pages->setContentsMargins(12, 4, 12, 4);
    pages->addWidget(P_Main, 1);
    pages->addWidget(P_Lang, 1);
    pages->addWidget(P_Con_Opz, 1);
    main_layout->addLayout(pages, 1);
    auto* bw = new QHBoxLayout;
    bw->setContentsMargins(12, 0, 12, 0);
    bw->addLayout(buttons);
    main_layout->addLayout(bw);

    connect(Btn_Language, &QPushButton::clicked, this, [this] { Btn_LanguageClick(Btn_Language); });
    connect(Btn_Conn_Opz, &QPushButton::clicked, this, [this] { Btn_LanguageClick(Btn_Conn_Opz); });
    connect(Btn_Home, &QPushButton::clicked, this, [this] { Btn_LanguageClick(Btn_Home); });
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Prev); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Next); });
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSetting::Btn_Check_UpdateClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSetting::LbButton2Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog starts on the main page; the other pages and the Home button appear only when a
    // page button is used.
    P_Lang->hide();
    P_Con_Opz->hide();
    Btn_Home->hide();
    Set_Lang();
    // Set_Lang picks the heading from the visible page; setting text 368 here fixes it to the main
    // page's heading regardless.
    heading_->set_desc(ui::text(368));
}

void TFSetting::Set_Lang() {
    setWindowTitle(ui::text(367));
    // isVisibleTo(this) looks at the pages' own hidden state, so the right heading is chosen even
    // while the dialog itself is not on screen.
    if (P_Main->isVisibleTo(this))
        heading_->set_desc(ui::text(368));
    else if (P_Lang->isVisibleTo(this))
        heading_->set_desc(ui::text(390));
    else
        heading_->set_desc(ui::text(391));
    Btn_Language->setText(ui::text(369));
    Btn_Conn_Opz->setText(ui::text(370));
    Label1->setText(ui::text(371));
    Label7->setText(ui::text(372));
    Btn_Prev->setText(ui::text(374));
    Btn_Prev->setToolTip(ui::text(375));
    Btn_Next->setText(ui::text(376));
    Btn_Next->setToolTip(ui::text(377));
    CB_En_Con->setText(ui::text(378));
    CB_Update->setText(ui::text(379));
    Btn_Check_Update->setText(ui::text(380));
    Btn_Home->set_hint(ui::text(381));
    Btn_OK->setText(ui::text(382));
    Btn_Cancel->setText(ui::text(383));
    // A language page on screen keeps its composed labels (the switch happens on it).
    if (P_Lang->isVisibleTo(this))
        Update_Lang_Page(Show_Page);
}

// Resets to the main page each time, whatever page the dialog was left on, and returns true.
bool TFSetting::FormShow() {
    P_Con_Opz->hide();
    P_Lang->hide();
    Btn_Home->hide();
    P_Main->show();
    heading_->set_desc(ui::text(368));
    // The check boxes always reflect the saved options, so OK never stores states the
    // engineer did not see.
    CB_En_Con->setChecked(ctx_.values.Internet_Enabled);
    CB_Update->setChecked(ctx_.values.Update_Check_Enabled);
    Update_CheckBox();
    return true;
}

// Switches pages by which button sent the click; any other sender changes nothing.
void TFSetting::Btn_LanguageClick(QObject* sender) {
    if (sender == Btn_Language) {
        P_Main->hide();
        P_Con_Opz->hide();
        P_Lang->show();
        Btn_Home->show();
        heading_->set_desc(ui::text(390));
        // The language list is read from Language_Dir afresh every time the page is opened, and
        // paging restarts at page 1.
        Create_Lang_List();
    } else if (sender == Btn_Conn_Opz) {
        P_Main->hide();
        P_Lang->hide();
        P_Con_Opz->show();
        Btn_Home->show();
        heading_->set_desc(ui::text(391));
        // A result from an earlier manual check is hidden, and the boxes go back to the stored
        // options, dropping any unsaved ticks.
        LL_Check_Update->hide();
        CB_En_Con->setChecked(ctx_.values.Internet_Enabled);
        CB_Update->setChecked(ctx_.values.Update_Check_Enabled);
        Update_CheckBox();
    } else if (sender == Btn_Home) {
        P_Con_Opz->hide();
        P_Lang->hide();
        Btn_Home->hide();
        P_Main->show();
        heading_->set_desc(ui::text(368));
    }
}

// Update checks are allowed only with the Internet enabled, and the manual check needs both boxes:
// CB_En_Con unticked disables CB_Update and therefore the check button, whatever CB_Update's tick.
void TFSetting::Update_CheckBox() {
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

void TFSetting::Create_Lang_List() {
    SL_Languages = text::Create_Lang_List(ctx_.values.Language_Dir);
    Show_Page = 1;
    Update_Lang_Page(1);
}

void TFSetting::Update_Lang_Page(int num_page) {
    const app::AppValues& v = ctx_.values;
    // The slot texts, the picture paths and the paging flags all come from text::Update_Lang_Page;
    // this method only copies them onto the widgets.
    const text::LangPage lp = text::Update_Lang_Page(SL_Languages, num_page, v.Language,
                                                     v.Language_Dir, ui::current_table());
    Label1->setText(ui::qs(lp.label1));
    Label7->setText(ui::qs(lp.label7));
    Btn_Prev->setVisible(lp.prev_visible);
    Btn_Next->setVisible(lp.next_visible);
    for (int k = 0; k < 6; ++k) {
        const text::LangSlot& s = lp.language_slots[static_cast<std::size_t>(k)];
        slot_[k]->setVisible(s.visible);
        L_L[k]->setText(ui::qs(s.name));
        QPixmap pm;
        // No picture path, or a file that will not load, leaves pm null, and the icon is hidden so
        // only the name shows.
        if (!s.picture.empty())
            pm.load(ui::qpath(s.picture));
        I_L[k]->setPixmap(pm);
        I_L[k]->setVisible(!pm.isNull());
    }
}

void TFSetting::Btn_NextClick(QObject* sender) {
    // next_lang_page gets the list size to know the last page; prev_lang_page needs only the
    // current page.
    if (sender == Btn_Next)
        Show_Page = text::next_lang_page(Show_Page, SL_Languages.size());
    else
        Show_Page = text::prev_lang_page(Show_Page);
    Update_Lang_Page(Show_Page);
}

bool TFSetting::eventFilter(QObject* watched, QEvent* e) {
    // Only the six slot widgets are handled; events of anything else go to QDialog's filter.
    const auto* at = std::find(std::begin(slot_), std::end(slot_), watched);
    if (at == std::end(slot_))
        return QDialog::eventFilter(watched, e);
    const auto k = static_cast<int>(at - std::begin(slot_));
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        // The slot with the focus is shown by its underlined name.
        QFont f = L_L[k]->font();
        f.setUnderline(e->type() == QEvent::FocusIn);
        L_L[k]->setFont(f);
        // false lets the focus change go on as usual; only the underline is added.
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        I_L1Click(k + 1);
        // Consumed, so Enter does not also press the default OK button.
        return true;
    }
    int step = 0;
    if (key == Qt::Key_Down || key == Qt::Key_Right)
        step = 1;
    else if (key == Qt::Key_Up || key == Qt::Key_Left)
        step = -1;
    if (step == 0)
        return false;
    // Walks from the slot in index order, skipping hidden slots, with no wrap-around: Down on slot
    // 3 (k = 2) tries k = 3, 4 and 5 and stays put if all are hidden. Right steps the same way, so
    // Right from slot 1 goes to slot 2 below it, not slot 4 beside it.
    for (int i = k + step; i >= 0 && i < 6; i += step)
        if (slot_[i]->isVisible()) {
            slot_[i]->setFocus(Qt::OtherFocusReason);
            break;
        }
    // Arrow keys are consumed even when no slot is found, so they never move the focus out of the
    // slot grid.
    return true;
}

void TFSetting::I_L1Click(int slot) {
    const auto name = text::lang_at(SL_Languages, Show_Page, slot);
    if (!name)
        return; // an empty slot: there is no language to switch to
    app::AppValues& v = ctx_.values;
    if (!ctx_.prompter.confirm(
            ui::qs(text::change_language_question(v.Language, *name, ui::current_table()))))
        return;
    v.Language = *name;
    // A failed load is reported but the switch still goes through: the new name stays in the
    // values and the windows are re-captioned from whatever the table then holds.
    const auto r = text::Load_Language(v.Language_Dir, v.Language, ui::current_table());
    if (r.error)
        ctx_.prompter.error(ui::qs(finding_text(*r.error)));
    main_.Change_Language();
    // Set after Change_Language, which re-captions this dialog and rebuilds the visible language
    // page; written earlier, this label would be overwritten.
    Label1->setText(ui::qs(text::selected_language_label(v.Language, ui::current_table())));
}

void TFSetting::LbButton2Click() {
    app::AppValues& v = ctx_.values;
    v.Internet_Enabled = CB_En_Con->isChecked();
    v.Update_Check_Enabled = CB_Update->isChecked(); // also when it is disabled
    // The timer runs only when both options are on; the main window defers the change if a
    // periodic check is running.
    main_.set_update_timer_enabled(v.Internet_Enabled && v.Update_Check_Enabled);
    accept();
}

void TFSetting::Btn_Check_UpdateClick() {
    // Disabled until the answer arrives; Update_CheckBox in the callback enables it again from the
    // boxes' current, unsaved ticks.
    Btn_Check_Update->setEnabled(false);
    LL_Check_Update->hide();
    main_.version_checker().check([this](bool newer) {
        // newer is passed on to show_update_caption, and the link is shown whether or not a newer
        // version was found.
        show_update_caption(*LL_Check_Update, newer, main_.version_checker().base_url());
        LL_Check_Update->show();
        Update_CheckBox();
    });
}

} // namespace cartavo::gui
