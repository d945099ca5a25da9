/*
 * Browses the GSD library and returns the device file to add, or a request for another file.
 * reload calls index_library to rebuild index_ from folder_ and cache_, reports any non-note
 * findings, and then calls fill_tree. fill_tree filters the entries by the search text and groups
 * them by family, maker and model, with problem files in a last group. Each device row carries its
 * entry's index, and the current row drives show_details and Add. choose shows the dialog modally
 * and returns choice_, which is set by Add or Other, or an empty choice on cancel. set_library,
 * called before showing, overrides the default folder and cache.
 */
#include "gui/library/gsd_catalogue.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <tuple>

#include "core/app/app_values.h"
#include "core/base/files.h"
#include "core/check/gsd_check.h"
#include "core/check/network_check.h"
#include "core/gsd/gsd_file.h"
#include "core/library/library_import.h"
#include "gui/ui/controls.h"
#include "gui/ui/prompter.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

using library::LibraryEntry;
using library::Problem;

// Item data: the index of the entry a device row stands for.
constexpr int kEntryRole = Qt::UserRole;

// Text numbers of the details' captions, in the order of the rows.
constexpr int kDetailTexts[] = {3637, 3638, 3639, 3640, 3641, 3642, 3643, 3644,
                                3645, 3648, 3649, 3646, 3647, 3650, 3656};
// Row indexes into values_. The order must match kDetailTexts, because row i takes caption
// kDetailTexts[i].
enum DetailRow {
    kMaker,
    kModel,
    kIdent,
    kFamily,
    kOrder,
    kRevision,
    kHardware,
    kSoftware,
    kInfo,
    kBitRates,
    kModules,
    kFile,
    kSha,
    kProblem,
    kCheck,
};

// The flags are in ascending rate order and map onto consecutive text numbers starting at 304. For
// example, only supp_19200 and supp___1M5 set gives texts 305 and 311, joined with ", ".
QString bit_rates(const gsd::TGSD_File& g) {
    const bool supported[] = {g.supp__9600, g.supp_19200, g.supp_31K25, g.supp_45K45,
                              g.supp_93K75, g.supp_187K5, g.supp__500K, g.supp___1M5,
                              g.supp____3M, g.supp____6M, g.supp___12M};
    QStringList out;
    for (int i = 0; i < static_cast<int>(std::size(supported)); ++i)
        if (supported[i])
            out << ui::text(304 + i).trimmed();
    return out.join(QStringLiteral(", "));
}

// Only entries with no problem are grouped by family. Every other entry goes to the problem group.
bool listed_as_device(const LibraryEntry& e) {
    return e.problem == Problem::none;
}

} // namespace

TFGsdCatalogue::TFGsdCatalogue(const ui::Context& context, QWidget* parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFGsdCatalogue"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    search_label_ = ui::named_label(this, "L_Search");
    E_Search = ui::named_edit(this, "E_Search");
    E_Search->setClearButtonEnabled(true);
    count_label_ = ui::named_label(this, "L_Count");

    TV_Devices = new QTreeWidget(this);
    TV_Devices->setObjectName(QStringLiteral("TV_Devices"));
    TV_Devices->setColumnCount(3);
    TV_Devices->setUniformRowHeights(true);
    TV_Devices->header()->setStretchLastSection(true);
    TV_Devices->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    auto* details = new QWidget(this);
    auto* form = new QFormLayout(details);
    I_Bitmap = ui::named_label(details, "I_Bitmap");
    I_Bitmap->setMinimumSize(72, 42);
    form->addRow(I_Bitmap);
    // One caption and one selectable, wrapping value per detail text, so captions_ and values_
    // stay the same length and share indexes.
    for (std::size_t i = 0; i < std::size(kDetailTexts); ++i) {
        captions_.push_back(new QLabel(details));
        auto* value = new QLabel(details);
        value->setObjectName(QStringLiteral("L_Detail%1").arg(i));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values_.push_back(value);
        form->addRow(captions_.back(), value);
    }
    details->setMinimumWidth(300);

    auto* split = new QSplitter(this);
    split->addWidget(TV_Devices);
    split->addWidget(details);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({560, 420});

    Btn_Add = ui::named_button(this, "Btn_Add");
    Btn_Add->setDefault(true);
    Btn_Other = ui::named_button(this, "Btn_Other");
    Btn_Import = ui::named_button(this, "Btn_Import");
    Btn_Import_Folder = ui::named_button(this, "Btn_Import_Folder");
    Btn_Cancel = ui::cancel_button(this);
    ui::tab_order({Btn_Import, Btn_Import_Folder, Btn_Other, Btn_Add, Btn_Cancel});

    auto* outer = new QVBoxLayout(this);
    auto* search_row = new QHBoxLayout;
    search_row->addWidget(search_label_);
    search_row->addWidget(E_Search, 1);
    search_row->addWidget(count_label_);
    outer->addLayout(search_row);
    outer->addWidget(split, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_Import);
    buttons->addWidget(Btn_Import_Folder);
    buttons->addStretch();
    buttons->addWidget(Btn_Other);
    buttons->addWidget(Btn_Add);
    buttons->addWidget(Btn_Cancel);
    outer->addLayout(buttons);

    // Each keystroke rebuilds the tree, which keeps the selected file when it still matches.
    connect(E_Search, &QLineEdit::textChanged, this, [this] { fill_tree(); });
    connect(TV_Devices, &QTreeWidget::currentItemChanged, this, [this] { show_details(); });
    connect(TV_Devices, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Only device rows carry kEntryRole, so double-clicking a family, maker or problem-group
        // row does nothing. add_clicked makes its own checks as well.
        if (item && item->data(0, kEntryRole).isValid())
            add_clicked();
    });
    connect(Btn_Add, &QPushButton::clicked, this, &TFGsdCatalogue::add_clicked);
    connect(Btn_Other, &QPushButton::clicked, this, [this] {
        // Other returns an empty path with the flag set.
        choice_ = CatalogueChoice{{}, true};
        accept();
    });
    connect(Btn_Import, &QPushButton::clicked, this, [this] {
        // An empty selection means the user cancelled, and nothing is imported.
        const QStringList files =
            ctx_.prompter.open_files({ui::text(3654), ui::text(3653), QString(), QString()});
        std::vector<fs::path> sources;
        for (const QString& f : files)
            sources.push_back(ui::fspath(f));
        if (!sources.empty())
            import(sources);
    });
    connect(Btn_Import_Folder, &QPushButton::clicked, this, [this] {
        const QString folder =
            ctx_.prompter.choose_folder({ui::text(3654), QString(), QString(), QString()});
        if (!folder.isEmpty())
            import({ui::fspath(folder)});
    });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
    resize(1000, 580);
}

void TFGsdCatalogue::Set_Lang() {
    setWindowTitle(ui::text(3631));
    search_label_->setText(ui::text(3632));
    Btn_Add->setText(ui::text(3633));
    Btn_Other->setText(ui::text(3634));
    Btn_Import->setText(ui::text(3635));
    Btn_Import_Folder->setText(ui::text(3636));
    Btn_Cancel->setText(ui::text(3655));
    TV_Devices->setHeaderLabels({ui::text(3638), ui::text(3639), ui::text(3641)});
    for (std::size_t i = 0; i < captions_.size(); ++i)
        captions_[i]->setText(ui::text(kDetailTexts[i]));
    // Rebuilds the tree only once there are entries, so that group names and the count follow the
    // new language.
    if (!index_.entries.empty())
        fill_tree(); // family names and counts in the new language
}

void TFGsdCatalogue::set_library(const fs::path& folder, const fs::path& cache_file) {
    folder_ = folder;
    cache_ = cache_file;
    // Once set, library_given_ stays true, so FormShow no longer falls back to the application's
    // library folder.
    library_given_ = true;
}

bool TFGsdCatalogue::FormShow() {
    if (!library_given_) {
        folder_ = ctx_.values.Library_Dir;
        cache_ = library::library_cache_file(ctx_.values.Exe_Dir);
    }
    // Clears any earlier choice so that Add and Other start afresh.
    choice_ = {};
    reload();
    E_Search->setFocus();
    return true;
}

CatalogueChoice TFGsdCatalogue::choose() {
    choice_ = {};
    // A cancelled or closed dialog returns a default choice, not the one left in choice_.
    if (ui::show_window(ctx_, *this) != QDialog::Accepted)
        return {};
    return choice_;
}

void TFGsdCatalogue::reload() {
    index_ = library::index_library(folder_, cache_);
    QStringList troubles;
    // Notes are dropped. All other findings are joined one per line into a single warning.
    for (const auto& f : index_.findings)
        if (f.severity != Severity::note)
            troubles << ui::qs(finding_text(f));
    if (!troubles.isEmpty())
        ctx_.prompter.warning(troubles.join(QLatin1Char('\n')));
    fill_tree();
}

const LibraryEntry* TFGsdCatalogue::selected() const {
    const QTreeWidgetItem* item = TV_Devices->currentItem();
    if (!item || !item->data(0, kEntryRole).isValid())
        return nullptr;
    const auto i = item->data(0, kEntryRole).toULongLong();
    // The stored index is checked against the current entries, since reload may have replaced
    // index_ since the row was built.
    return i < index_.entries.size() ? &index_.entries[i] : nullptr;
}

void TFGsdCatalogue::fill_tree() {
    // The selected file path is remembered so that the same entry can be reselected after the tree
    // is rebuilt.
    const QString keep = selected() ? ui::qs(selected()->file) : QString();
    const std::string query = E_Search->text().toStdString();
    const std::vector<std::size_t> found = library::search(index_.entries, query);

    // Family, then maker, then model; files with a problem in a group of their own at the end.
    std::map<std::tuple<int, std::string>, std::map<std::string, std::vector<std::size_t>>> tree;
    std::vector<std::size_t> problems;
    for (std::size_t i : found) {
        const LibraryEntry& e = index_.entries[i];
        if (!listed_as_device(e)) {
            problems.push_back(i);
            continue;
        }
        const int family = e.family.value_or(1000);
        tree[{family, library::family_name(e.family, ui::current_table())}][e.maker].push_back(i);
    }

    TV_Devices->clear();
    QTreeWidgetItem* current = nullptr;
    // Builds one device row. The model is shown, or the file name when the model is empty, and the
    // entry's index is stored for selected().
    auto device_item = [&](QTreeWidgetItem* parent, std::size_t i) {
        const LibraryEntry& e = index_.entries[i];
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, ui::qs(e.model.empty() ? e.file : e.model));
        if (e.ident)
            item->setText(1, ui::qs(library::ident_text(*e.ident)));
        item->setText(2, ui::qs(e.order_number));
        item->setToolTip(0, ui::qs(e.file));
        item->setData(0, kEntryRole, QVariant::fromValue<qulonglong>(i));
        if (ui::qs(e.file) == keep)
            current = item;
    };
    for (auto& [family, makers] : tree) {
        auto* family_item = new QTreeWidgetItem(TV_Devices);
        family_item->setText(0, ui::qs(std::get<1>(family)));
        for (auto& [maker, devices] : makers) {
            auto* maker_item = new QTreeWidgetItem(family_item);
            maker_item->setText(0, ui::qs(maker));
            // Within a maker, devices are sorted by model string.
            std::sort(devices.begin(), devices.end(), [this](std::size_t a, std::size_t b) {
                return index_.entries[a].model < index_.entries[b].model;
            });
            for (std::size_t i : devices)
                device_item(maker_item, i);
        }
    }
    if (!problems.empty()) {
        auto* group = new QTreeWidgetItem(TV_Devices);
        group->setText(0, ui::text(3651));
        for (std::size_t i : problems) {
            device_item(group, i);
            // In the problem group, the row shows the file name instead of the model.
            group->child(group->childCount() - 1)->setText(0, ui::qs(index_.entries[i].file));
        }
    }
    // Searching opens every branch; the whole library shows its families.
    if (!query.empty())
        TV_Devices->expandAll();
    else
        for (int i = 0; i < TV_Devices->topLevelItemCount(); ++i)
            TV_Devices->topLevelItem(i)->setExpanded(true);
    TV_Devices->resizeColumnToContents(0);
    if (current)
        TV_Devices->setCurrentItem(current);
    // %1 is the number of matches and %2 the library's total, e.g. 12 and 340.
    count_label_->setText(
        ui::text(3652)
            .replace(QStringLiteral("%1"), QString::number(found.size()))
            .replace(QStringLiteral("%2"), QString::number(index_.entries.size())));
    // Also runs when no row is current, which clears the details and disables Add.
    show_details();
}

void TFGsdCatalogue::show_details() {
    const LibraryEntry* e = selected();
    // Only foreign and unreadable files block Add. Entries with other problems can still be added.
    Btn_Add->setEnabled(e != nullptr && e->problem != Problem::foreign &&
                        e->problem != Problem::unreadable);
    for (QLabel* v : values_)
        v->clear();
    I_Bitmap->clear();
    if (!e)
        return;
    values_[kMaker]->setText(ui::qs(e->maker));
    values_[kModel]->setText(ui::qs(e->model));
    if (e->ident)
        values_[kIdent]->setText(ui::qs(library::ident_text(*e->ident)) +
                                 QStringLiteral(" (%1)").arg(*e->ident));
    values_[kFamily]->setText(ui::qs(library::family_text(*e, ui::current_table())));
    values_[kOrder]->setText(ui::qs(e->order_number));
    values_[kRevision]->setText(ui::qs(e->revision));
    values_[kHardware]->setText(ui::qs(e->hardware_release));
    values_[kSoftware]->setText(ui::qs(e->software_release));
    values_[kInfo]->setText(ui::qs(e->info_text));
    values_[kFile]->setText(ui::qs(e->file));
    // Two lines of 32 digits: the sum has no place to break.
    values_[kSha]->setText(ui::qs(e->sha256.substr(0, 32)) + QLatin1Char('\n') +
                           ui::qs(e->sha256.substr(std::min<std::size_t>(32, e->sha256.size()))));
    values_[kProblem]->setText(ui::qs(library::problem_text(*e, ui::current_table())));
    // Foreign and unreadable files are neither decoded nor checked, so their bit rates, modules
    // and check rows stay empty.
    if (e->problem != Problem::foreign && e->problem != Problem::unreadable) {
        // Bit rates and modules come from the decode the slave dialog uses.
        gsd::TGSD_File g;
        g.NameFile_GSD = path_utf8(folder_ / fs::path(e->file));
        // If decoding fails, the bit-rate and module rows stay blank.
        if (g.Decode_File()) {
            values_[kBitRates]->setText(bit_rates(g));
            values_[kModules]->setText(QString::number(g.Modules_List.size()));
        }
        // What Add will say of the file: the check's findings, errors first.
        const Findings findings =
            check::check_gsd_file(folder_ / fs::path(e->file), ui::current_table());
        values_[kCheck]->setText(
            findings.empty() ? ui::text(3657)
                             : ui::qs(check::finding_lines(findings, ui::current_table(), 8)));
    }
    if (!e->bitmap.empty()) {
        // The bitmap path is relative to folder_. A picture that fails to load leaves the label
        // empty.
        QPixmap picture(ui::qpath(folder_ / fs::path(e->bitmap)));
        if (!picture.isNull())
            I_Bitmap->setPixmap(picture);
    }
}

void TFGsdCatalogue::add_clicked() {
    const LibraryEntry* e = selected();
    if (!e || e->problem == Problem::foreign || e->problem == Problem::unreadable)
        return;
    // Returns the full path of the file inside the library folder.
    choice_ = CatalogueChoice{ui::qpath(folder_ / fs::path(e->file)), false};
    accept();
}

void TFGsdCatalogue::import(const std::vector<fs::path>& sources) {
    const library::ImportResult result =
        library::import_into_library(sources, folder_, cache_, ui::current_table());
    QStringList lines;
    for (const auto& item : result.items)
        lines << ui::qs(library::import_line(item, ui::current_table()));
    for (const auto& f : result.findings)
        if (f.severity != Severity::note)
            lines << ui::qs(finding_text(f));
    // The item lines and the non-note findings are shown together, as information when the import
    // succeeded and as a warning otherwise. The library is then reindexed so that new files
    // appear.
    if (result.ok())
        ctx_.prompter.information(lines.join(QLatin1Char('\n')), ui::text(3654));
    else
        ctx_.prompter.warning(lines.join(QLatin1Char('\n')), ui::text(3654));
    reload();
}

} // namespace cartavo::gui
