/*
 * Builds and runs the home screen of the configurator. The constructor places the heading, the
 * configuration box, the step labels and buttons and a painted gateway picture at fixed
 * coordinates, then runs the start-up that fills context.values, starts the update timer, applies
 * the loaded language and finally creates the Dialogs that the step slots reach through dialogs_.
 * Most step slots check project_valid before showing their dialog through ui::show_window.
 * timer_wanted_ and a "checking" property let the options change the update timer without
 * disturbing a check in progress.
 */
#include "gui/ui/controls.h"
#include "gui/app/main_window.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

#include "gui/app/about.h"
#include "gui/app/options.h"
#include "gui/comm/pargen_dialog.h"
#include "gui/device/ping_dialogs.h"
#include "gui/network/profi_network.h"
#include "gui/project/project_dialogs.h"
#include "core/app/app_values.h"
#include "core/app/settings.h"
#include "core/app/startup.h"
#include "gui/app/update_device.h"
#include "gui/device/boot_tcp_dialog.h"
#include "gui/diff/compare_window.h"
#include "gui/gsdml/profinet_export.h"
#include "gui/report/report_preview.h"
#include "core/project/project.h"
#include "core/text/mnemonic.h"
#include "core/text/text_table.h"
#include "gui/ui/prompter.h"
#include "gui/ui/qt_translation.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

constexpr int kWidth = 694;
constexpr int kHeight = 446;
// Step row n sits at y = kRowTop + n * kRowStep: row 0 at 150, row 4 at 326, whose 36 px buttons
// end at 362.
constexpr int kRowTop = 150; // step 1
constexpr int kRowStep = 44;
constexpr int kLeftX = 80;
constexpr int kRightX = 258;
constexpr int kButtonW = 170;
constexpr int kButtonH = 36;

// A drawing of the gateway with its two sides, beside the steps.
class GatewayPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The body is inset 14 px at the sides and 20 px at top and bottom; every element below is
        // placed from its edges.
        const QRectF body(14, 20, width() - 28, height() - 40);
        QLinearGradient g(body.topLeft(), body.bottomRight());
        g.setColorAt(0, QColor(0x3A, 0x6E, 0xB5));
        g.setColorAt(1, QColor(0x1F, 0x4E, 0x8C));
        p.setPen(QPen(QColor(0x15, 0x35, 0x60), 2));
        p.setBrush(g);
        p.drawRoundedRect(body, 10, 10);
        p.setPen(Qt::white);
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        p.setFont(f);
        p.drawText(QRectF(body.left(), body.top() + 14, body.width(), 24), Qt::AlignCenter,
                   ui::qs(app::kDeviceCode));
        // Sized from the widget font, not from f, so the port labels are 0.9 times the base size
        // rather than 0.9 times the enlarged title.
        f.setPointSizeF(font().pointSizeF() * 0.9);
        f.setBold(false);
        p.setFont(f);
        // Draws one port band 40 px high at y: a translucent strip, a small coloured block 10 px
        // in, and the name starting 48 px from the strip's left edge.
        auto port = [&](qreal y, const QString& name, const QColor& c) {
            QRectF r(body.left() + 12, y, body.width() - 24, 40);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 40));
            p.drawRoundedRect(r, 6, 6);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(r.left() + 10, r.top() + 10, 28, 20), 3, 3);
            p.setPen(Qt::white);
            p.drawText(r.adjusted(48, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        };
        port(body.top() + 60, QStringLiteral("PROFINET IO Device"), QColor(0x2E, 0xB8, 0x5C));
        port(body.top() + 112, QStringLiteral("PROFIBUS DP Master"), QColor(0xE0, 0x9A, 0x1F));
        // status lights
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == 0 ? QColor(0x6E, 0xE0, 0x6E) : QColor(255, 255, 255, 90));
            p.drawEllipse(QPointF(body.left() + 30 + i * 22, body.bottom() - 22), 5, 5);
        }
    }
};

// Places a step button in column x and the given row; row 2, for example, lands at y = 150 + 2 *
// 44 = 238.
QPushButton* step_button(QWidget* parent, const char* name, int x, int row) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, kRowTop + row * kRowStep, kButtonW, kButtonH);
    return b;
}

// A bold label in the left margin on the same row as the step buttons, starting at x = 12 and
// kLeftX - 16 = 64 px wide.
QLabel* step_label(QWidget* parent, const char* name, int row) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(12, kRowTop + row * kRowStep, kLeftX - 16, kButtonH);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TFCartavoreFirmWare::TFCartavoreFirmWare(const ui::Context& context,
                                         const std::filesystem::path& program_dir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(context) {
    setObjectName(QStringLiteral("FCartavoreFirmWare"));
    // The window itself first: the text table already holds the English defaults, so the
    // caption, the heading and the step buttons can be made before the language is known.
    setWindowTitle(ui::qs(app::kMainWindowCaption));
    setFixedSize(kWidth, kHeight);

    heading_ = new ui::Heading(this);
    heading_->setGeometry(0, 0, kWidth, 64);
    heading_->set_code(ui::qs(app::SW_Code));
    heading_->set_desc(ui::qs(app::SW_Desc));
    Btn_Info = new ui::IconButton(ui::IconKind::Info, heading_);
    Btn_Info->setObjectName(QStringLiteral("Btn_Info"));
    Btn_Opz = new ui::IconButton(ui::IconKind::Options, heading_);
    Btn_Opz->setObjectName(QStringLiteral("Btn_Opz"));
    btn_Exit = new ui::IconButton(ui::IconKind::Exit, heading_);
    btn_Exit->setObjectName(QStringLiteral("btn_Exit"));
    for (auto* b : {Btn_Info, Btn_Opz, btn_Exit}) {
        b->setFixedSize(40, 40);
        heading_->add_right(b);
    }

    LL_Update = new ui::LinkLabel(ctx_.prompter, this);
    LL_Update->setObjectName(QStringLiteral("LL_Update"));
    LL_Update->setGeometry(kLeftX, 68, 520, 20);
    LL_Update->hide();

    Label7 = step_label(this, "Label7", 0);
    // Row 0's position is overridden: Label7 is pulled up to y = 100 to sit beside the
    // configuration box at y = 92, while Label2 keeps row 0.
    Label7->move(12, 100);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("P_Name_Conf"));
    box->setFrameShape(QFrame::StyledPanel);
    // Width 258 + 170 - 80 = 348, so the box spans from the left column to the right edge of the
    // right column.
    box->setGeometry(kLeftX, 92, kRightX + kButtonW - kLeftX, 50);
    auto* box_layout = new QVBoxLayout(box);
    box_layout->setContentsMargins(10, 4, 10, 4);
    box_layout->setSpacing(2);
    L_Name_Conf = new QLabel(box);
    L_Name_Conf->setObjectName(QStringLiteral("L_Name_Conf"));
    L_Name_Conf_L2 = new QLabel(box);
    L_Name_Conf_L2->setObjectName(QStringLiteral("L_Name_Conf_L2"));
    QFont bold = L_Name_Conf_L2->font();
    bold.setBold(true);
    L_Name_Conf_L2->setFont(bold);
    box_layout->addWidget(L_Name_Conf);
    box_layout->addWidget(L_Name_Conf_L2);

    Label2 = step_label(this, "Label2", 0);
    Label3 = step_label(this, "Label3", 1);
    Label4 = step_label(this, "Label4", 2);
    Label5 = step_label(this, "Label5", 3);
    Label6 = step_label(this, "Label6", 4);
    New = step_button(this, "New", kLeftX, 0);
    open = step_button(this, "open", kRightX, 0);
    btn_Prm_Gen = step_button(this, "btn_Prm_Gen", kLeftX, 1);
    Btn_Ping = step_button(this, "Btn_Ping", kRightX, 1);
    btn_Network = step_button(this, "btn_Network", kLeftX, 2);
    Btn_PROFINET_XML = step_button(this, "Btn_PROFINET_XML", kLeftX, 3);
    LbButton2 = step_button(this, "LbButton2", kLeftX, 4);
    Btn_Report = step_button(this, "Btn_Report", kRightX, 3);
    Btn_Compare = step_button(this, "Btn_Compare", kRightX, 4);
    // Tab goes row by row, left then right, which differs from the order the buttons were created
    // in.
    ui::tab_order({New, open, btn_Prm_Gen, Btn_Ping, btn_Network, Btn_PROFINET_XML, Btn_Report,
                   LbButton2, Btn_Compare});

    auto* picture = new GatewayPicture(this);
    // Fills the space right of the button columns: x = 258 + 170 + 10 = 438, width 694 - 438 - 10
    // = 246, from y = 142 down to 142 + 228 = 370, just past the last button row.
    picture->setGeometry(kRightX + kButtonW + 10, kRowTop - 8,
                         kWidth - (kRightX + kButtonW + 10) - 10, 4 * kRowStep + kButtonH + 16);

    Label1 = new ui::ClickableLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QUrl(maker_base_url()).host());
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setStyleSheet(QStringLiteral("color: #1F4E8C; text-decoration: underline;"));
    Label1->adjustSize();
    Label1->move(kWidth - Label1->width() - 14, kHeight - Label1->height() - 12);

    connect(New, &QPushButton::clicked, this, &TFCartavoreFirmWare::NewaClick);
    connect(open, &QPushButton::clicked, this, &TFCartavoreFirmWare::OpenaClick);
    // dialogs_ is made only at the end of the constructor; these lambdas dereference it when a
    // button is clicked, which happens after construction.
    connect(btn_Prm_Gen, &QPushButton::clicked, this,
            [this] { btn_str_lng1aClick(*dialogs_->communication); });
    connect(Btn_Ping, &QPushButton::clicked, this, [this] { btn_str_lng1aClick(*dialogs_->ping); });
    connect(btn_Network, &QPushButton::clicked, this,
            [this] { btn_str_lng1aClick(*dialogs_->network); });
    connect(Btn_PROFINET_XML, &QPushButton::clicked, this, &TFCartavoreFirmWare::ProfinetXmlClick);
    connect(LbButton2, &QPushButton::clicked, this, &TFCartavoreFirmWare::CreateBinaClick);
    connect(Btn_Report, &QPushButton::clicked, this, &TFCartavoreFirmWare::ReportClick);
    connect(Btn_Compare, &QPushButton::clicked, this, [this] {
        if (!project_valid()) {
            ctx_.prompter.error(ui::text(21));
            return;
        }
        // A new compare window on the stack for each click, destroyed when show_window returns.
        TFCompare compare(ctx_, this);
        ui::show_window(ctx_, compare);
    });
    connect(Btn_Info, &QPushButton::clicked, this, &TFCartavoreFirmWare::show_about);
    connect(Btn_Opz, &QPushButton::clicked, this, &TFCartavoreFirmWare::show_options);
    connect(btn_Exit, &QPushButton::clicked, this, &QWidget::close);
    connect(Label1, &ui::ClickableLabel::clicked, this,
            [this] { ctx_.prompter.open_url(home_page_url(checker_.base_url())); });

    // The start-up without windows: workspace, settings, language, remembered configuration.
    app::AppValues& v = ctx_.values;
    // Fills the context's values from the files beside program_dir; r carries the error text of
    // each file and whether the update timer should run.
    const app::StartupResult r = app::start_up(program_dir, v, ui::current_table());

    // The periodic update check, on when the settings allow the Internet and the check.
    Timer_Update.setObjectName(QStringLiteral("Timer_Update"));
    // QTimer counts milliseconds: the first check comes 60 s after start-up, and Timer_UpdateTimer
    // then stretches the interval to 2 h.
    Timer_Update.setInterval(60000);
    connect(&Timer_Update, &QTimer::timeout, this, &TFCartavoreFirmWare::Timer_UpdateTimer);
    set_update_timer_enabled(r.update_timer_enabled);

    // The link announcing a newer version, hidden until a check finds one.
    show_update_caption(*LL_Update, true, checker_.base_url());
    LL_Update->hide();

    // Now that the language is loaded, every caption in it, and Qt's own texts likewise.
    ui::follow_language(ui::qs(v.Language));
    // Set_Lang comes after follow_language so the captions read the loaded language, not the
    // English defaults used above.
    Set_Lang();

    // Centres the fixed-size window on the available area of the primary screen; without a screen
    // the default position is kept.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    // A settings or language file that could not be read: the defaults are in use; say so
    // once the window is up (the file is rewritten on exit).
    if (!r.settings_error.empty() || !r.language_error.empty() || !r.project_error.empty()) {
        QString msg = ui::qs(r.settings_error);
        // Later errors are appended one per line; a newline is inserted only when msg already has
        // text, so with just the language and project errors the message is those two joined by a
        // single newline.
        for (const std::string* more : {&r.language_error, &r.project_error})
            if (!more->empty())
                msg += (msg.isEmpty() ? QString() : QStringLiteral("\n")) + ui::qs(*more);
        // A zero-delay single shot runs only once the event loop is going, so the warning comes
        // after the window is up rather than inside the constructor.
        QTimer::singleShot(0, this, [this, msg] { ctx_.prompter.warning(msg); });
    }

    // Made last, after the language is loaded, so every dialog is built with the current texts;
    // Dialogs also reads checker_'s base URL for the About box.
    dialogs_ = std::make_unique<const Dialogs>(ctx_, *this);
}

TFCartavoreFirmWare::~TFCartavoreFirmWare() = default;

void TFCartavoreFirmWare::Set_Lang() {
    Label7->setText(ui::text(2));
    Label2->setText(ui::text(3));
    Label3->setText(ui::text(4));
    Label4->setText(ui::text(5));
    Label5->setText(ui::text(6));
    Label6->setText(ui::text(7));
    // The steps' captions with an access key each (Alt and the underlined letter).
    const std::pair<QPushButton*, int> steps[] = {
        {New, 11},       {open, 12},         {btn_Prm_Gen, 13},
        {Btn_Ping, 14},  {btn_Network, 15},  {Btn_PROFINET_XML, 16},
        {LbButton2, 17}, {Btn_Report, 3376}, {Btn_Compare, 3449}};
    std::vector<std::string> captions;
    for (const auto& [button, number] : steps)
        captions.push_back(ui::tr(number));
    // All captions are passed together and the result is matched back by index, so marked[i]
    // belongs to steps[i].
    const std::vector<std::string> marked = text::with_mnemonics(captions);
    for (std::size_t i = 0; i < marked.size(); ++i)
        steps[i].first->setText(ui::qs(marked[i]));
    Btn_Info->set_hint(ui::text(18));
    Btn_Opz->set_hint(ui::text(19));
    btn_Exit->set_hint(ui::text(20));
    if (!LL_Update->url().isEmpty())
        LL_Update->set_link(LL_Update->url(), ui::text(388));
    show_configuration();
}

void TFCartavoreFirmWare::Change_Language() {
    ui::follow_language(ui::qs(ctx_.values.Language));
    Set_Lang();
    dialogs_->Set_Lang();
}

Status TFCartavoreFirmWare::Save_Setting() {
    return app::Save_Setting(ctx_.values);
}

void TFCartavoreFirmWare::show_configuration() {
    const auto lines = project::configuration_lines(ctx_.values.Project_Name, ui::current_table());
    L_Name_Conf->setText(ui::qs(lines.line1));
    L_Name_Conf_L2->setText(ui::qs(lines.line2));
}

bool TFCartavoreFirmWare::project_valid() const {
    const app::AppValues& v = ctx_.values;
    // No name, no folder, or a folder equal to the workspace folder itself all mean that no
    // configuration is open.
    if (v.Project_Name.empty() || v.Project_Dir.empty() || v.Project_Dir == v.Projects_Dir)
        return false;
    std::error_code ec;
    // The error_code overload never throws; a folder that cannot be checked counts as not valid.
    return std::filesystem::is_directory(v.Project_Dir, ec);
}

void TFCartavoreFirmWare::NewaClick() {
    if (ui::show_window(ctx_, *dialogs_->new_configuration) == QDialog::Accepted)
        show_configuration();
}

void TFCartavoreFirmWare::OpenaClick() {
    if (ui::show_window(ctx_, *dialogs_->open_configuration) == QDialog::Accepted)
        show_configuration();
}

void TFCartavoreFirmWare::btn_str_lng1aClick(QDialog& dialog) {
    // Without an open configuration the step would read and write the workspace folder itself.
    if (!project_valid()) {
        ctx_.prompter.error(ui::text(21));
        return;
    }
    ui::show_window(ctx_, dialog);
}

void TFCartavoreFirmWare::ProfinetXmlClick() {
    if (!project_valid()) {
        ctx_.prompter.error(ui::text(21));
        return;
    }
    run_profinet_export(ctx_, *dialogs_->profinet_export);
}

void TFCartavoreFirmWare::ReportClick() {
    if (!project_valid()) {
        ctx_.prompter.error(ui::text(21));
        return;
    }
    show_report(ctx_, ctx_.values.Project_Dir, nullptr, this);
}

void TFCartavoreFirmWare::CreateBinaClick() {
    if (!project_valid()) {
        ctx_.prompter.error(ui::text(21));
        return;
    }
    // Stops here when check_before_compile returns false, before anything is compiled.
    if (!check_before_compile(ctx_.prompter, ctx_.values))
        return;
    CompileOutcome outcome;
    {
        // Restores the cursor in its destructor, so the wait cursor ends at the closing brace even
        // if compile_bank_files throws.
        struct WaitCursor {
            WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
            ~WaitCursor() { QApplication::restoreOverrideCursor(); }
        } wait;
        outcome = compile_bank_files(ctx_.values);
    }
    if (!outcome.error.empty()) {
        ctx_.prompter.error(ui::qs(outcome.error), ui::kAppTitle);
        return;
    }
    // The bank files are written; the update dialog's report says what went into them and what
    // the compile had to adjust.
    QStringList lines;
    for (const auto& line : outcome.report)
        lines << ui::qs(line);
    // The report is handed over before the dialog is shown, so it opens with this compile's lines.
    dialogs_->update_device->set_compile_report(lines);
    ui::show_window(ctx_, *dialogs_->update_device);
}

void TFCartavoreFirmWare::show_about() {
    ui::show_window(ctx_, *dialogs_->about);
}

void TFCartavoreFirmWare::show_options() {
    // The language picked inside the dialog is already in the values even if Cancel closes it,
    // which is why the save below runs either way.
    ui::show_window(ctx_, *dialogs_->options);
    // Whatever button closed the dialog. A settings file that cannot be written is said at
    // once, while the engineer can still do something about it.
    if (const Status saved = Save_Setting(); !saved)
        ctx_.prompter.warning(ui::qs(finding_text(saved.error())));
}

void TFCartavoreFirmWare::set_update_timer_enabled(bool on) {
    // Recorded first, so a running periodic check reads the latest wish when it finishes.
    timer_wanted_ = on;
    // The "checking" property marks checks started by the timer; a manual check from the options
    // dialog uses checker_ without it, so the timer is still set here in that case.
    if (checker_.running() && Timer_Update.property("checking").toBool())
        return; // the running periodic check re-arms the timer when it ends
    if (on)
        Timer_Update.start();
    else
        Timer_Update.stop();
}

void TFCartavoreFirmWare::Timer_UpdateTimer() {
    // Stopped for the duration of the check so a slow answer cannot overlap the next timeout.
    Timer_Update.stop();
    Timer_Update.setProperty("checking", true);
    checker_.check([this](bool newer) {
        LL_Update->setVisible(newer);
        if (newer)
            show_update_caption(*LL_Update, true, checker_.base_url());
        Timer_Update.setProperty("checking", false);
        // From the second check on, every 7,200,000 ms, that is 2 h; restarted only if the options
        // still want the timer.
        Timer_Update.setInterval(7200000);
        if (timer_wanted_)
            Timer_Update.start();
    });
}

void TFCartavoreFirmWare::closeEvent(QCloseEvent* e) {
    if (const Status saved = Save_Setting(); !saved)
        std::fprintf(stderr, "%s\n", finding_text(saved.error()).c_str());
    e->accept();
}

} // namespace cartavo::gui
