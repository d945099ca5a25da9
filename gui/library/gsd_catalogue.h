#pragma once
// The GSD catalogue (TFGsdCatalogue): the devices of the workspace's GSD library as a tree by
// family and maker, a search field, the details of the chosen device with its picture, and the
// import of GSD files, folders and zip archives into the library. Add Slave of the network
// window opens it first; "Other file..." hands over to the file dialog.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <vector>

#include "core/library/library_index.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

namespace fs = std::filesystem;

// What the catalogue gives back to Add Slave.
struct CatalogueChoice {
    QString file;            // the chosen library file (full path); empty: nothing chosen
    bool other_file = false; // "Other file...": the engineer wants the file dialog
};

class TFGsdCatalogue : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFGsdCatalogue(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    // Indexes the library of the current workspace (through the cache) and fills the tree.
    bool FormShow() override;

    // Runs the catalogue modally and says what was chosen.
    CatalogueChoice choose();

    // The library's folder and cache file; by default those of the current workspace.
    void set_library(const fs::path& folder, const fs::path& cache_file);
    const library::LibraryIndex& index() const { return index_; }
    // The entry of the selected device, or nullptr.
    const library::LibraryEntry* selected() const;

    QLineEdit* E_Search;
    QTreeWidget* TV_Devices;
    QLabel* I_Bitmap;
    QPushButton* Btn_Add;
    QPushButton* Btn_Other;
    QPushButton* Btn_Import;
    QPushButton* Btn_Import_Folder;
    QPushButton* Btn_Cancel;

private:
    ui::Context ctx_;
    void reload();
    void fill_tree();
    void show_details();
    void add_clicked();
    void import(const std::vector<fs::path>& sources);

    fs::path folder_, cache_;
    bool library_given_ = false;
    library::LibraryIndex index_;
    CatalogueChoice choice_;

    QLabel* search_label_;
    QLabel* count_label_;
    // The details: one caption and one value per row.
    std::vector<QLabel*> captions_;
    std::vector<QLabel*> values_;
};

} // namespace cartavo::gui
