/*
 * Shows one project's PROFIBUS network for editing. FormShow loads the network into Net and
 * rebuilds a tree whose root NODE_ORIG has one child per entry of Net.Devices, in the same order,
 * each with nine detail lines. Adding, editing and removing a slave and changing the master's
 * factors each push a NetworkEdit whose redo and undo change Net and the tree together, so child
 * index and device index stay equal. collapsed_ keeps the collapsed slaves by ID across rebuilds.
 * OK checks the addresses and the network and saves; a failed load makes the window read-only.
 */
#include "gui/network/profi_network.h"

#include <functional>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QUndoStack>
#include <QVBoxLayout>

#include "core/app/app_values.h"
#include "core/base/files.h"
#include "core/check/gsd_check.h"
#include "core/check/network_check.h"
#include "core/network/slave_modules.h"
#include "core/network/slave_session.h"
#include "gui/library/gsd_catalogue.h"
#include "gui/network/profi_dev.h"
#include "gui/network/small_dialogs.h"
#include "gui/report/report_preview.h"
#include "gui/ui/controls.h"
#include "gui/ui/prompter.h"
#include "core/text/text_args.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

// Gives the side buttons the same minimum height as OK and Cancel.
QPushButton* action_button(QWidget* parent, const char* name) {
    QPushButton* b = ui::named_button(parent, name);
    b->setMinimumHeight(30);
    return b;
}

// The slave's GSD copy decoded, or nothing after an error naming the file: without it the slave
// cannot be edited (nothing would be known of its modules and parameters).
std::shared_ptr<const gsd::TGSD_File> load_slave_gsd(ui::Prompter& prompter, const fs::path& file) {
    auto gsd = std::make_shared<gsd::TGSD_File>();
    // Decode_File takes no path, so the file name goes on the object first.
    gsd->NameFile_GSD = path_utf8(file);
    if (const Status decoded = gsd->Decode_File(); !decoded) {
        prompter.error(ui::qs("GSD file " + finding_text(decoded.error())));
        return nullptr;
    }
    return gsd;
}

// One edit of the network as the undo stack keeps it: what redo and undo do to the model.
class NetworkEdit : public QUndoCommand {
public:
    // QUndoStack::push calls redo() at once, so pushing a NetworkEdit is what performs the edit;
    // undo() must leave Net and the tree as they were before it.
    NetworkEdit(const QString& text, std::function<void()> redo, std::function<void()> undo)
        : QUndoCommand(text), redo_(std::move(redo)), undo_(std::move(undo)) {}
    void redo() override { redo_(); }
    void undo() override { undo_(); }

private:
    std::function<void()> redo_;
    std::function<void()> undo_;
};

// Local files among dropped URLs.
QStringList dropped_files(const QMimeData* mime) {
    QStringList files;
    // A null mime data, or one without URLs, gives an empty list, which the drag and drop handlers
    // take as nothing to accept.
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

TFPROFI_Network::TFPROFI_Network(const ui::Context& context, QWidget* parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFPROFI_Network"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Drops are offered to the whole window; dragEnterEvent accepts only local files.
    setAcceptDrops(true);
    heading_ = new ui::Heading(this);
    heading_->set_code(ui::qs(app::SW_Code));
    Label3 = ui::named_label(this, "Label3");
    TW = new QTreeWidget(this);
    TW->setObjectName(QStringLiteral("TW"));
    TW->setHeaderHidden(true);
    TW->setRootIsDecorated(false);
    // A double click opens the slave dialog, so it must not also fold the node.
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
    Btn_Report = action_button(this, "Btn_Report");
    connect(Btn_Report, &QPushButton::clicked, this,
            [this] { show_report(ctx_, ctx_.values.Project_Dir, &Net, this); });
    right->addWidget(Btn_Report);
    ui::tab_order({LbButton3, Btn_Report, Btn_OK, Btn_Cancel});
    right->addStretch();
    auto* right_box = new QWidget(this);
    right_box->setLayout(right);
    right_box->setFixedWidth(230);
    body->addWidget(right_box);
    outer->addLayout(body, 1);
    auto* buttons = ui::button_row(Btn_OK, Btn_Cancel);
    buttons->setContentsMargins(14, 0, 14, 0);
    outer->addLayout(buttons);

    // Enter anywhere but on the tree presses OK; on the tree it opens the selected slave.
    Btn_OK->setDefault(true);
    ui::on_enter(TW, [this] { LbButton2Click(); });

    undo_ = new QUndoStack(this);
    undo_action_ = new QAction(this);
    undo_action_->setObjectName(QStringLiteral("Act_Undo"));
    undo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_action_ = new QAction(this);
    redo_action_->setObjectName(QStringLiteral("Act_Redo"));
    redo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    for (QAction* a : {undo_action_, redo_action_}) {
        // Both start disabled and follow canUndoChanged and canRedoChanged below.
        a->setEnabled(false);
        addAction(a); // the shortcuts work wherever the focus is in the window
    }
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("Popup_Network"));
    popup_->addAction(undo_action_);
    popup_->addAction(redo_action_);
    TW->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click point is in viewport coordinates, so it is mapped from the viewport, not from the
    // tree.
    connect(TW, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->popup(TW->viewport()->mapToGlobal(p)); });
    popup_->addSeparator();
    expand_all_ = new QAction(this);
    expand_all_->setObjectName(QStringLiteral("Act_ExpandAll"));
    expand_all_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    collapse_all_ = new QAction(this);
    collapse_all_->setObjectName(QStringLiteral("Act_CollapseAll"));
    collapse_all_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    for (QAction* a : {expand_all_, collapse_all_}) {
        popup_->addAction(a);
        addAction(a);
    }
    connect(expand_all_, &QAction::triggered, this, &TFPROFI_Network::expand_all);
    connect(collapse_all_, &QAction::triggered, this, &TFPROFI_Network::collapse_all);
    // Expansion by the engineer is recorded; apply_expansion sets building_ so its own changes are
    // not.
    connect(TW, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { note_expansion(item, true); });
    connect(TW, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { note_expansion(item, false); });
    connect(undo_action_, &QAction::triggered, undo_, &QUndoStack::undo);
    connect(redo_action_, &QAction::triggered, undo_, &QUndoStack::redo);
    connect(undo_, &QUndoStack::canUndoChanged, undo_action_, &QAction::setEnabled);
    connect(undo_, &QUndoStack::canRedoChanged, redo_action_, &QAction::setEnabled);
    // indexChanged follows every push, undo and redo, so the menu captions name the next edit each
    // way.
    connect(undo_, &QUndoStack::indexChanged, this, [this] { update_undo_texts(); });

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

// The undo stack goes first: emptying it signals this window, which must still be whole.
TFPROFI_Network::~TFPROFI_Network() {
    delete undo_;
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
    Btn_Report->setText(ui::text(3376));
    expand_all_->setText(ui::text(3251));
    collapse_all_->setText(ui::text(3252));
    update_undo_texts();
    // Slave captions and detail lines come from the text table, so an existing tree is rebuilt in
    // the new language; the expansion survives through collapsed_, the selection does not.
    if (NODE_ORIG)
        rebuild_tree();
}

void TFPROFI_Network::update_undo_texts() {
    // "Undo" or "Redo" followed by the caption of the button that made the edit.
    const auto caption = [](int text, const QString& edit) {
        // An empty command text, as when nothing is left to undo, shows text 3216 or 3217 alone.
        return edit.isEmpty() ? ui::text(text) : ui::text(text) + QStringLiteral(": ") + edit;
    };
    undo_action_->setText(caption(3216, undo_->undoText()));
    redo_action_->setText(caption(3217, undo_->redoText()));
}

void TFPROFI_Network::set_read_only(bool ro) {
    // Cancel and Report stay usable, so a network that failed to load can still be read and
    // closed.
    for (QPushButton* b : {LbButton1, LbButton2, LbButton3, LbButton5, Btn_OK})
        b->setEnabled(!ro);
    setAcceptDrops(!ro);
}

bool TFPROFI_Network::FormShow() {
    Net = network::Network{};
    SELECT_NODE = nullptr;
    IND_NODO = -1;
    // An interrupted save is finished or undone first: the two files are read as one set.
    std::string error;
    if (const Status recovered = recover_writes(ctx_.values.Project_Dir, ctx_.values.Project_Dir);
        !recovered)
        error = finding_text(recovered.error());
    else if (const Status loaded = network::Carica_XML(ctx_.values.Project_Dir, Net); !loaded)
        error = format_finding(loaded.error());
    load_failed_ = !error.empty();
    if (load_failed_) {
        // Nothing of a file that did not load may be saved back over it.
        Net = network::Network{};
        ctx_.prompter.error(ui::qs(error));
    }
    set_read_only(load_failed_);
    // Clearing returns the stack to its clean state, so changed() is false for a network just
    // loaded, and edits from an earlier showing cannot be undone into this one.
    undo_->clear();
    // Every slave starts expanded on each showing.
    collapsed_.clear();
    rebuild_tree();
    // True even after a failed load: the window opens read-only and empty, with the error already
    // shown.
    return true;
}

void TFPROFI_Network::set_slave_node(QTreeWidgetItem* node, const network::Device& d) {
    node->setText(0, ui::qs(network::slave_node_caption(d, ui::current_table())));
    const auto lines = network::slave_detail_lines(d, ui::current_table());
    // Missing detail children are added and existing ones reused, so the node stays in place when
    // a slave is edited; lines[0] to lines[8] are read, so slave_detail_lines must give at least
    // nine.
    while (node->childCount() < 9)
        node->addChild(new QTreeWidgetItem);
    for (int i = 0; i < 9; ++i)
        node->child(i)->setText(0, ui::qs(lines[static_cast<std::size_t>(i)]));
}

QTreeWidgetItem* TFPROFI_Network::add_slave_node(const network::Device& d) {
    // Appended as the last child of NODE_ORIG, matching a device appended last to Net.Devices.
    auto* node = new QTreeWidgetItem(NODE_ORIG);
    QFont f = node->font(0);
    f.setBold(true);
    node->setFont(0, f);
    set_slave_node(node, d);
    return node;
}

void TFPROFI_Network::rebuild_tree() {
    // Updates stay off while every node is made again, and building_ keeps the rebuild from being
    // recorded as expansion by the engineer.
    TW->setUpdatesEnabled(false);
    building_ = true;
    TW->clear();
    NODE_ORIG = new QTreeWidgetItem(TW);
    NODE_ORIG->setText(0, QStringLiteral("ZAD4410 ") + ui::text(186));
    QFont f = NODE_ORIG->font(0);
    f.setBold(true);
    NODE_ORIG->setFont(0, f);
    for (const network::Device& d : Net.Devices)
        add_slave_node(d);
    building_ = false;
    apply_expansion();
    TW->setUpdatesEnabled(true);
    // TW->clear() deleted the node SELECT_NODE pointed to, so it is reset.
    SELECT_NODE = nullptr;
}

void TFPROFI_Network::apply_expansion() {
    building_ = true;
    NODE_ORIG->setExpanded(true);
    for (int i = 0; i < NODE_ORIG->childCount(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Example: devices with IDs 3 and 7 and collapsed_ holding 7 leave child 0 expanded and
        // child 1 collapsed; a child with no device behind it is expanded.
        const bool collapsed = at < Net.Devices.size() && collapsed_.count(Net.Devices[at].ID) > 0;
        NODE_ORIG->child(i)->setExpanded(!collapsed);
    }
    building_ = false;
}

void TFPROFI_Network::note_expansion(QTreeWidgetItem* item, bool expanded) {
    // Only slave nodes count; detail lines and the root are ignored.
    if (building_ || !NODE_ORIG || !item || item->parent() != NODE_ORIG)
        return;
    const int i = NODE_ORIG->indexOfChild(item);
    if (i < 0 || i >= static_cast<int>(Net.Devices.size()))
        return;
    // Keyed by ID, the value slave_input passes as the slave's address, so the state follows the
    // slave when nodes shift after a removal.
    const std::int32_t id = Net.Devices[static_cast<std::size_t>(i)].ID;
    if (expanded)
        collapsed_.erase(id);
    else
        collapsed_.insert(id);
}

void TFPROFI_Network::expand_all() {
    collapsed_.clear();
    if (NODE_ORIG)
        apply_expansion();
}

void TFPROFI_Network::collapse_all() {
    if (!NODE_ORIG)
        return;
    // Every present slave is marked; one added afterwards still starts expanded.
    for (const network::Device& d : Net.Devices)
        collapsed_.insert(d.ID);
    apply_expansion();
}

void TFPROFI_Network::show_network(int index) {
    // The tree is rebuilt whole, then the slave at index is made current; -1 or an index past the
    // end selects nothing.
    rebuild_tree();
    if (index >= 0 && index < NODE_ORIG->childCount())
        TW->setCurrentItem(NODE_ORIG->child(index));
}

bool TFPROFI_Network::changed() const {
    // Undoing back to the state of the last load counts as unchanged: adding a slave and undoing
    // it closes without a question.
    return !undo_->isClean();
}

void TFPROFI_Network::reject() {
    if (changed() && !ctx_.prompter.confirm(ui::text(971)))
        return;
    QDialog::reject();
}

int TFPROFI_Network::selected_slave() const {
    QTreeWidgetItem* item = TW->currentItem();
    // A detail line's parent is a slave node, so it gives -1 just as the root does, and the slave
    // buttons then do nothing.
    if (!item || !NODE_ORIG || item->parent() != NODE_ORIG)
        return -1;
    const int i = NODE_ORIG->indexOfChild(item);
    return i >= 0 && i < static_cast<int>(Net.Devices.size()) ? i : -1;
}

void TFPROFI_Network::LbButton1Click() {
    if (load_failed_)
        return;
    const fs::path gsd_dir = network::gsd_file_dir(ctx_.values.Project_Dir);
    std::error_code ec;
    // The folder is made before either chooser opens, since the file dialog starts in it; a
    // failure to make it is not reported here.
    fs::create_directories(gsd_dir, ec);
    if (FCatalogue) {
        const CatalogueChoice chosen = FCatalogue->choose();
        // A catalogue choice with no file and no Other file means cancelled; Other file falls
        // through to the file dialog.
        if (!chosen.other_file) {
            if (!chosen.file.isEmpty())
                Add_Slave_File(chosen.file);
            return;
        }
    }
    // GSD files come as .gsd and as the language variants .gse, .gsg ... in either case.
    const QString path = ctx_.prompter.open_file(
        {QString(), QStringLiteral("GSD file (*.gsd *.GSD *.gs? *.GS?);;Any file (*)"),
         ui::qpath(gsd_dir), QString()});
    if (path.isEmpty())
        return;
    Add_Slave_File(path);
}

void TFPROFI_Network::Add_Slave_File(const QString& path) {
    // The GSD check runs first, so a file with errors, or with warnings the engineer declines, is
    // neither copied nor added.
    if (load_failed_ || !FProfi_Dev || !accept_gsd_file(path))
        return;
    const fs::path gsd_dir = network::gsd_file_dir(ctx_.values.Project_Dir);
    const fs::path chosen = ui::fspath(path);
    const network::GsdCopyPlan plan = network::plan_gsd_copy(chosen, gsd_dir);
    // When the copy would land on an existing file, text 185 asks first; No adds nothing.
    if (plan.exists && !ctx_.prompter.confirm(ui::text(185)))
        return;
    if (const Status copied = network::copy_gsd(chosen, plan); !copied) {
        ctx_.prompter.error(ui::qs(finding_text(copied.error())));
        return;
    }

    // The copy in the project is decoded, not the chosen file, so the slave is described by what
    // the project keeps.
    const auto gsd = load_slave_gsd(ctx_.prompter, plan.destination);
    if (!gsd)
        return;
    // Editing -1 puts every present slave's address into used_addresses, and the proposed address
    // is filled in before the dialog opens.
    SlaveDialogInput input = slave_input(network::new_session(*gsd), gsd, -1);
    input.session.address = network::proposed_address(input.used_addresses, input.master_address);
    const auto accepted = FProfi_Dev->edit(std::move(input));
    if (!accepted)
        return; // the copied GSD file stays in the project's GSD folder

    network::Device d;
    // Only the file name is stored; LbButton2Click joins it with the project's GSD folder again.
    d.Nome_GDS = path_utf8(plan.destination.filename());
    network::fill_device(d, *accepted, *gsd);
    // The new slave's index, taken before the push because redo appends it at the end.
    const auto at = static_cast<std::ptrdiff_t>(Net.Devices.size());
    undo_->push(new NetworkEdit(
        ui::text(169).trimmed(),
        [this, d] {
            collapsed_.erase(d.ID); // a new node expands
            Net.Devices.push_back(d);
            add_slave_node(Net.Devices.back());
            apply_expansion();
        },
        [this, at] {
            // The slave added last is the last one again when its adding is undone.
            Net.Devices.erase(Net.Devices.begin() + at);
            SELECT_NODE = nullptr;
            // takeChild removes the node redo appended at the same index, and that node is then
            // deleted.
            delete NODE_ORIG->takeChild(static_cast<int>(at));
        }));
}

void TFPROFI_Network::LbButton2Click() {
    if (load_failed_ || !FProfi_Dev)
        return;
    const int index = selected_slave();
    if (index < 0)
        return;
    IND_NODO = index;
    // IND_NODO and SELECT_NODE record the slave being edited; the record is read back through
    // IND_NODO after the dialog closes.
    SELECT_NODE = NODE_ORIG->child(index);
    const network::Device& d = Net.Devices[static_cast<std::size_t>(index)];
    const auto gsd = load_slave_gsd(
        ctx_.prompter,
        join_windows_name(network::gsd_file_dir(ctx_.values.Project_Dir), d.Nome_GDS));
    if (!gsd)
        return;
    // Passing index leaves this slave's own address out of used_addresses, so keeping that address
    // is not a clash.
    const auto accepted =
        FProfi_Dev->edit(slave_input(network::session_from_device(d, *gsd), gsd, index));
    if (!accepted)
        return;

    const network::Device before = Net.Devices[static_cast<std::size_t>(IND_NODO)];
    network::Device after = before;
    network::fill_device(after, *accepted, *gsd); // Nome_GDS stays
    // An accepted dialog that changed nothing in the record pushes no undo step.
    if (after == before)
        return;
    const auto at = static_cast<std::size_t>(IND_NODO);
    // put replaces the record and its node in place for both redo and undo, so the tree is not
    // rebuilt. Example: slave 4 collapsed and moved to address 6 leaves collapsed_ without 4 and
    // with 6.
    const auto put = [this, at](const network::Device& record) {
        // A collapsed node stays collapsed when its slave's address changes.
        if (collapsed_.erase(Net.Devices[at].ID) > 0)
            collapsed_.insert(record.ID);
        Net.Devices[at] = record;
        SELECT_NODE = NODE_ORIG->child(static_cast<int>(at));
        set_slave_node(SELECT_NODE, record);
        apply_expansion();
    };
    undo_->push(new NetworkEdit(
        ui::text(170), [put, after] { put(after); }, [put, before] { put(before); }));
}

SlaveDialogInput TFPROFI_Network::slave_input(network::SlaveSession session,
                                              std::shared_ptr<const gsd::TGSD_File> gsd,
                                              int editing) const {
    SlaveDialogInput input{std::move(session), std::move(gsd), {}, 255};
    for (std::size_t i = 0; i < Net.Devices.size(); ++i)
        if (static_cast<int>(i) != editing)
            input.used_addresses.push_back(Net.Devices[i].ID);
    input.master_address = network::master_address(ctx_.values.Project_Dir);
    return input;
}

void TFPROFI_Network::LbButton3Click() {
    if (load_failed_)
        return;
    const int index = selected_slave();
    if (index < 0)
        return;
    IND_NODO = index;
    // Copied by value, because the undo closure must reinsert it after the vector has lost it.
    const network::Device removed = Net.Devices[static_cast<std::size_t>(index)];
    const auto at = static_cast<std::ptrdiff_t>(index);
    undo_->push(new NetworkEdit(
        ui::text(171),
        [this, at, id = removed.ID] {
            // A slave added later at this address starts expanded.
            collapsed_.erase(id);
            Net.Devices.erase(Net.Devices.begin() + at);
            // The whole tree is rebuilt, since every later node moves up by one.
            show_network(-1);
        },
        [this, removed, at, was_collapsed = collapsed_.count(removed.ID) > 0] {
            if (was_collapsed)
                collapsed_.insert(removed.ID);
            Net.Devices.insert(Net.Devices.begin() + at, removed);
            show_network(static_cast<int>(at));
        }));
}

void TFPROFI_Network::LbButton5Click() {
    if (load_failed_ || !FMasterOptions)
        return;
    // The dialog gets the current factors and gives back a pair, or nothing; nothing, or an
    // unchanged pair, pushes no undo step.
    const auto factors = FMasterOptions->edit(Net.WD_Fact1, Net.WD_Fact2);
    const std::pair<std::string, std::string> before{Net.WD_Fact1, Net.WD_Fact2};
    if (!factors || *factors == before)
        return;
    const auto put = [this](const std::pair<std::string, std::string>& f) {
        Net.WD_Fact1 = f.first;
        Net.WD_Fact2 = f.second;
    };
    undo_->push(new NetworkEdit(
        ui::text(167), [put, after = *factors] { put(after); }, [put, before] { put(before); }));
}

bool TFPROFI_Network::check_IDs() {
    const Status ids = network::check_ids(Net.Devices, ui::current_table());
    if (ids)
        return true;
    // Only the message of the one error check_ids returns is shown.
    ctx_.prompter.error(ui::qs(ids.error().message));
    return false;
}

bool TFPROFI_Network::accept_gsd_file(const QString& path) {
    const Findings findings = check::check_gsd_file(ui::fspath(path), ui::current_table());
    if (const Finding* error = check::first_error(findings)) {
        const QString where =
            error->line > 0
                ? ui::qs(ui::tr_args(3174, {std::to_string(error->line), error->message}))
                : ui::qs(error->message);
        ctx_.prompter.error(ui::text(3170).arg(path, where));
        return false;
    }
    // No findings means the file is taken without a question; with warnings only, the engineer
    // confirms with the full list shown.
    if (findings.empty())
        return true;
    return ctx_.prompter.confirm(ui::text(3171).arg(path) + "\n\n" +
                                 ui::qs(check::finding_lines(findings, ui::current_table())));
}

bool TFPROFI_Network::check_network() {
    const Findings findings =
        check::check_network(Net, ctx_.values.Project_Dir, ui::current_table());
    if (findings.empty())
        return true;
    const QString lines = ui::qs(check::finding_lines(findings, ui::current_table()));
    // Errors block the save; warnings are shown and the save goes on.
    if (has_errors(findings)) {
        ctx_.prompter.error(ui::text(3175) + "\n\n" + lines);
        return false;
    }
    ctx_.prompter.warning(ui::text(3176) + "\n\n" + lines);
    return true;
}

void TFPROFI_Network::Btn_OKClick() {
    // The ID check runs before the network check, and if either fails the window stays open with
    // nothing written.
    if (load_failed_ || !check_IDs() || !check_network())
        return;
    if (const Status saved = network::Salva_XML(Net, ctx_.values.Project_Dir); !saved) {
        ctx_.prompter.error(ui::qs(finding_text(saved.error())));
        return;
    }
    // Accepted only once the network file has been saved.
    accept();
}

void TFPROFI_Network::dragEnterEvent(QDragEnterEvent* e) {
    // A drag is taken only when it carries local files and the network loaded.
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
            // Add_Slave_File checks load_failed_ and the GSD file again for each file, and a file
            // the engineer cancels does not stop the rest.
            for (const QString& f : files)
                Add_Slave_File(f);
        },
        Qt::QueuedConnection);
}

} // namespace cartavo::gui
