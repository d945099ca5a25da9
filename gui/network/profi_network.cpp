#include "gui/network/profi_network.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMimeData>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "core/base/files.h"
#include "core/network/slave_modules.h"
#include "core/network/slave_session.h"
#include "gui/library/gsd_catalogue.h"
#include "gui/network/profi_dev.h"
#include "gui/network/small_dialogs.h"
#include "gui/ui/controls.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

QPushButton* action_button(QWidget* parent, const char* name) {
    QPushButton* b = ui::named_button(parent, name);
    b->setMinimumHeight(30);
    return b;
}

// The slave's GSD copy decoded, or nothing after an error naming the file: without it the slave
// cannot be edited (nothing would be known of its modules and parameters).
std::shared_ptr<const gsd::TGSD_File> load_slave_gsd(const fs::path& file) {
    auto gsd = std::make_shared<gsd::TGSD_File>();
    gsd->NameFile_GSD = path_utf8(file);
    std::string error;
    if (!gsd->Decode_File(&error)) {
        ui::error(ui::qs(error.empty() ? path_utf8(file) : error));
        return nullptr;
    }
    return gsd;
}

// Local files among dropped URLs.
QStringList dropped_files(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

TFPROFI_Network::TFPROFI_Network(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFPROFI_Network"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAcceptDrops(true);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));
    Label3 = ui::named_label(this, "Label3");
    TW = new QTreeWidget(this);
    TW->setObjectName(QStringLiteral("TW"));
    TW->setHeaderHidden(true);
    TW->setRootIsDecorated(false);
    TW->setExpandsOnDoubleClick(false);
    TW->setUniformRowHeights(true);

    auto* master = new QGroupBox(this);
    Label1 = ui::named_label(master, "Label1");
    LbButton5 = action_button(master, "LbButton5");
    LbButton5->setIcon(ui::icon(ui::IconKind::Options));
    {
        auto* v = new QVBoxLayout(master);
        v->addWidget(Label1);
        v->addWidget(LbButton5);
    }
    auto* slaves = new QGroupBox(this);
    Label2 = ui::named_label(slaves, "Label2");
    LbButton1 = action_button(slaves, "LbButton1");
    LbButton2 = action_button(slaves, "LbButton2");
    LbButton3 = action_button(slaves, "LbButton3");
    {
        auto* v = new QVBoxLayout(slaves);
        v->addWidget(Label2);
        for (QPushButton* b : {LbButton1, LbButton2, LbButton3})
            v->addWidget(b);
    }
    for (QLabel* l : {Label1, Label2, Label3})
        ui::set_bold(l);

    Btn_OK = ui::ok_button(this);
    Btn_OK->setMinimumHeight(30);
    Btn_Cancel = ui::cancel_button(this);
    Btn_Cancel->setMinimumHeight(30);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(heading_);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(14, 8, 14, 4);
    auto* left = new QVBoxLayout;
    left->addWidget(Label3);
    left->addWidget(TW, 1);
    body->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(master);
    right->addWidget(slaves);
    right->addStretch();
    auto* right_box = new QWidget(this);
    right_box->setLayout(right);
    right_box->setFixedWidth(230);
    body->addWidget(right_box);
    outer->addLayout(body, 1);
    auto* buttons = ui::button_row(Btn_OK, Btn_Cancel);
    buttons->setContentsMargins(14, 0, 14, 0);
    outer->addLayout(buttons);

    connect(TW, &QTreeWidget::itemDoubleClicked, this, [this] { LbButton2Click(); });
    connect(LbButton1, &QPushButton::clicked, this, &TFPROFI_Network::LbButton1Click);
    connect(LbButton2, &QPushButton::clicked, this, &TFPROFI_Network::LbButton2Click);
    connect(LbButton3, &QPushButton::clicked, this, &TFPROFI_Network::LbButton3Click);
    connect(LbButton5, &QPushButton::clicked, this, &TFPROFI_Network::LbButton5Click);
    connect(Btn_OK, &QPushButton::clicked, this, &TFPROFI_Network::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
    resize(685, 500 + 0);
}

void TFPROFI_Network::Set_Lang() {
    setWindowTitle(ui::text(163));
    heading_->set_desc(ui::text(164));
    Label3->setText(ui::text(165));
    Label1->setText(ui::text(166));
    LbButton5->setText(ui::text(167));
    Label2->setText(ui::text(168));
    LbButton1->setText(ui::text(169).trimmed());
    LbButton2->setText(ui::text(170));
    LbButton3->setText(ui::text(171));
    Btn_OK->setText(ui::text(172));
    Btn_Cancel->setText(ui::text(173));
    if (NODE_ORIG)
        rebuild_tree();
}

void TFPROFI_Network::set_read_only(bool ro) {
    for (QPushButton* b : {LbButton1, LbButton2, LbButton3, LbButton5, Btn_OK})
        b->setEnabled(!ro);
    setAcceptDrops(!ro);
}

bool TFPROFI_Network::FormShow() {
    Net = network::Network{};
    SELECT_NODE = nullptr;
    IND_NODO = -1;
    // An interrupted save is finished or undone first: the two files are read as one set.
    std::string error = recover_writes(app::values().Project_Dir, app::values().Project_Dir);
    if (error.empty())
        error = network::Carica_XML(app::values().Project_Dir, Net);
    load_failed_ = !error.empty();
    if (load_failed_) {
        // Nothing of a file that did not load may be saved back over it.
        Net = network::Network{};
        ui::error(ui::qs(error));
    }
    set_read_only(load_failed_);
    rebuild_tree();
    return true;
}

void TFPROFI_Network::set_slave_node(QTreeWidgetItem* node, const network::Device& d) {
    node->setText(0, ui::qs(network::slave_node_text(d)));
    const auto lines = network::slave_detail_lines(d);
    while (node->childCount() < 9)
        node->addChild(new QTreeWidgetItem);
    for (int i = 0; i < 9; ++i)
        node->child(i)->setText(0, ui::qs(lines[static_cast<std::size_t>(i)]));
}

QTreeWidgetItem* TFPROFI_Network::add_slave_node(const network::Device& d) {
    auto* node = new QTreeWidgetItem(NODE_ORIG);
    QFont f = node->font(0);
    f.setBold(true);
    node->setFont(0, f);
    set_slave_node(node, d);
    return node;
}

void TFPROFI_Network::rebuild_tree() {
    TW->setUpdatesEnabled(false);
    TW->clear();
    NODE_ORIG = new QTreeWidgetItem(TW);
    NODE_ORIG->setText(0, QStringLiteral("ZAD4410 ") + ui::text(186));
    QFont f = NODE_ORIG->font(0);
    f.setBold(true);
    NODE_ORIG->setFont(0, f);
    for (const network::Device& d : Net.Devices)
        add_slave_node(d);
    TW->expandAll();
    TW->setUpdatesEnabled(true);
    SELECT_NODE = nullptr;
}

int TFPROFI_Network::selected_slave() const {
    QTreeWidgetItem* item = TW->currentItem();
    if (!item || !NODE_ORIG || item->parent() != NODE_ORIG)
        return -1;
    const int i = NODE_ORIG->indexOfChild(item);
    return i >= 0 && i < static_cast<int>(Net.Devices.size()) ? i : -1;
}

void TFPROFI_Network::LbButton1Click() {
    if (load_failed_)
        return;
    const fs::path gsd_dir = network::gsd_file_dir(app::values().Project_Dir);
    std::error_code ec;
    fs::create_directories(gsd_dir, ec);
    if (FCatalogue) {
        const CatalogueChoice chosen = FCatalogue->choose();
        if (!chosen.other_file) {
            if (!chosen.file.isEmpty())
                Add_Slave_File(chosen.file);
            return;
        }
    }
    // GSD files come as .gsd and as the language variants .gse, .gsg ... in either case.
    const QString path = ui::prompter().open_file(
        {QString(), QStringLiteral("GSD file (*.gsd *.GSD *.gs? *.GS?);;Any file (*)"),
         ui::qpath(gsd_dir), QString()});
    if (path.isEmpty())
        return;
    Add_Slave_File(path);
}

void TFPROFI_Network::Add_Slave_File(const QString& path) {
    if (load_failed_ || !FProfi_Dev)
        return;
    const fs::path gsd_dir = network::gsd_file_dir(app::values().Project_Dir);
    const fs::path chosen = ui::fspath(path);
    const network::GsdCopyPlan plan = network::plan_gsd_copy(chosen, gsd_dir);
    if (plan.exists && !ui::confirm(ui::text(185)))
        return;
    if (const std::string err = network::copy_gsd(chosen, plan); !err.empty()) {
        ui::error(ui::qs(err));
        return;
    }

    const auto gsd = load_slave_gsd(plan.destination);
    if (!gsd)
        return;
    const auto accepted = FProfi_Dev->edit(slave_input(network::new_session(*gsd), gsd, -1));
    if (!accepted)
        return; // the copied GSD file stays in the project's GSD folder

    network::Device d;
    d.Nome_GDS = path_utf8(plan.destination.filename());
    network::fill_device(d, *accepted, *gsd);
    Net.Devices.push_back(std::move(d));
    add_slave_node(Net.Devices.back());
    TW->expandAll();
}

void TFPROFI_Network::LbButton2Click() {
    if (load_failed_ || !FProfi_Dev)
        return;
    const int index = selected_slave();
    if (index < 0)
        return;
    IND_NODO = index;
    SELECT_NODE = NODE_ORIG->child(index);
    const network::Device& d = Net.Devices[static_cast<std::size_t>(index)];
    const auto gsd = load_slave_gsd(
        join_windows_name(network::gsd_file_dir(app::values().Project_Dir), d.Nome_GDS));
    if (!gsd)
        return;
    const auto accepted =
        FProfi_Dev->edit(slave_input(network::session_from_device(d, *gsd), gsd, index));
    if (!accepted)
        return;

    network::Device& record = Net.Devices[static_cast<std::size_t>(IND_NODO)];
    network::fill_device(record, *accepted, *gsd); // Nome_GDS stays
    set_slave_node(SELECT_NODE, record);
    TW->expandAll();
}

SlaveDialogInput TFPROFI_Network::slave_input(network::SlaveSession session,
                                              std::shared_ptr<const gsd::TGSD_File> gsd,
                                              int editing) const {
    SlaveDialogInput input{std::move(session), std::move(gsd), {}, 255};
    for (std::size_t i = 0; i < Net.Devices.size(); ++i)
        if (static_cast<int>(i) != editing)
            input.used_addresses.push_back(Net.Devices[i].ID);
    input.master_address = network::master_address(app::values().Project_Dir);
    return input;
}

void TFPROFI_Network::LbButton3Click() {
    if (load_failed_)
        return;
    const int index = selected_slave();
    if (index < 0)
        return;
    IND_NODO = index;
    Net.Devices.erase(Net.Devices.begin() + index);
    rebuild_tree();
}

void TFPROFI_Network::LbButton5Click() {
    if (load_failed_ || !FMasterOptions)
        return;
    const auto factors = FMasterOptions->edit(Net.WD_Fact1, Net.WD_Fact2);
    if (!factors)
        return;
    Net.WD_Fact1 = factors->first;
    Net.WD_Fact2 = factors->second;
}

bool TFPROFI_Network::check_IDs() {
    const std::string error = network::check_ids(Net.Devices);
    if (error.empty())
        return true;
    ui::error(ui::qs(error));
    return false;
}

void TFPROFI_Network::Btn_OKClick() {
    if (load_failed_ || !check_IDs())
        return;
    if (const std::string err = network::Salva_XML(Net, app::values().Project_Dir); !err.empty()) {
        ui::error(ui::qs(err));
        return;
    }
    accept();
}

void TFPROFI_Network::dragEnterEvent(QDragEnterEvent* e) {
    if (!load_failed_ && !dropped_files(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TFPROFI_Network::dropEvent(QDropEvent* e) {
    const QStringList files = dropped_files(e->mimeData());
    if (files.isEmpty() || load_failed_)
        return;
    e->acceptProposedAction();
    // Each dropped file is added as if chosen with Add, one after the other, once the drop
    // itself has finished (the slave dialog is modal).
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            for (const QString& f : files)
                Add_Slave_File(f);
        },
        Qt::QueuedConnection);
}

} // namespace cartavo::gui
