#pragma once
// Step 3: the PROFIBUS network window (TFPROFI_Network). Shows the master and its slaves as a
// tree, adds a slave from a GSD file (by the Add button or by dropping the file on the window),
// opens the slave dialog to change one, removes one, opens the master options, and on OK checks
// the network and saves Net_Profi.xml and Profi_Opt.xml. Cancel writes nothing (after asking,
// when something changed). Add, modify, remove and the master options can be undone and redone
// until the window closes (Ctrl+Z, Ctrl+Y, the tree's context menu). Slave nodes collapse and
// expand one by one (the arrow keys, a click on the branch) or all at once (Ctrl+Minus,
// Ctrl+Plus, the context menu); a node the user collapsed stays so when the tree is rebuilt.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <set>

#include "core/gsd/gsd_file.h"
#include "core/network/network_model.h"
#include "core/network/slave_session.h"
#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

class QAction;
class QMenu;
class QUndoStack;

namespace cartavo::gui {

class TFProfi_Dev;
class TFMasterOptions;
class TFGsdCatalogue;
struct SlaveDialogInput;

class TFPROFI_Network : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFPROFI_Network(const ui::Context& context, QWidget* parent = nullptr);
    ~TFPROFI_Network() override;
    void Set_Lang() override;
    // Loads the network of the current project and builds the tree. When the files cannot be
    // loaded the error is shown and the window opens read-only: empty, with only Cancel, so
    // nothing can overwrite the files that failed to load.
    bool FormShow() override;

    // The dialogs it opens (created after it in the program's order; set by the creator).
    TFProfi_Dev* FProfi_Dev = nullptr;
    TFMasterOptions* FMasterOptions = nullptr;
    // Add asks the GSD catalogue first when there is one, the file dialog otherwise.
    TFGsdCatalogue* FCatalogue = nullptr;

    // The network model while the window is open.
    network::Network Net;
    QTreeWidgetItem* NODE_ORIG = nullptr;
    QTreeWidgetItem* SELECT_NODE = nullptr;
    int IND_NODO = -1;
    bool load_failed() const { return load_failed_; }

    void LbButton1Click(); // add: the catalogue, or a GSD file
    // Adds a slave from the GSD file at path (copied into the project's GSD folder first).
    void Add_Slave_File(const QString& path);
    void LbButton2Click(); // modify the selected slave (also a double click on its node)
    void LbButton3Click(); // remove the selected slave
    void LbButton5Click(); // master options
    bool check_IDs();
    // The network check of the model at OK: errors are listed and stop the OK, warnings are
    // listed.
    bool check_network();
    // The check of a GSD file chosen at Add, before it is copied: an error refuses it, warnings
    // are listed with the question whether to add it anyway.
    bool accept_gsd_file(const QString& path);
    void Btn_OKClick();
    // Escape, Cancel and the window's close: when the network changed since it was loaded,
    // asks text 971 first and stays open on No.
    void reject() override;
    // Something was added, modified or removed, or the master options changed, and not undone.
    bool changed() const;

    QTreeWidget* TW;
    QPushButton* LbButton1;
    QPushButton* LbButton2;
    QPushButton* LbButton3;
    QPushButton* LbButton5;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Report; // the report of the network as edited

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    ui::Context ctx_;
    void rebuild_tree();
    // Rebuilds the tree after an edit or its undoing and selects slave `index` (-1: none).
    void show_network(int index);
    void update_undo_texts();
    // Every slave node expanded except those the user collapsed; the root always.
    void apply_expansion();
    // A slave node collapsed or expanded by the user (not by a rebuild).
    void note_expansion(QTreeWidgetItem* item, bool expanded);
    void expand_all();
    void collapse_all();
    QTreeWidgetItem* add_slave_node(const network::Device& d);
    void set_slave_node(QTreeWidgetItem* node, const network::Device& d);
    // Index in Net.Devices of the selected slave node, or -1 (root, detail line, nothing).
    int selected_slave() const;
    void set_read_only(bool ro);
    // The slave dialog's input: the session, the GSD, the addresses of the slaves other than
    // Devices[editing] (-1: a new slave) and the master's address.
    SlaveDialogInput slave_input(network::SlaveSession session,
                                 std::shared_ptr<const gsd::TGSD_File> gsd, int editing) const;

    bool load_failed_ = false;
    ui::Heading* heading_;
    QLabel* Label3;
    QLabel* Label1;
    QLabel* Label2;
    QUndoStack* undo_;
    QAction* undo_action_;  // Act_Undo
    QAction* redo_action_;  // Act_Redo
    QMenu* popup_;          // Popup_Network, the tree's context menu
    QAction* expand_all_;   // Act_ExpandAll
    QAction* collapse_all_; // Act_CollapseAll
    // Addresses of the slaves whose nodes the user collapsed: they stay collapsed when the tree
    // is built again after an edit, an undo or a language switch.
    std::set<std::int32_t> collapsed_;
    bool building_ = false; // the tree is being filled: expansion changes are not the user's
};

} // namespace cartavo::gui
