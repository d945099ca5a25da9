#pragma once
// The configurator's home screen: which gateway model the program serves, which configuration
// is open, and the work as numbered steps (configuration, communication, PROFIBUS network,
// PROFINET export, device update). Each step button opens a dialog modally.
#include <filesystem>
#include <memory>
#include <string>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "core/base/finding.h"
class QDialog;

#include "gui/app/dialogs.h"
#include "gui/app/update_check.h"
#include "gui/ui/context.h"
#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

class TFCartavoreFirmWare : public QWidget, public ui::Window {
    Q_OBJECT
public:
    // The start-up: workspace beside program_dir, settings, language, remembered configuration
    // (into context.values); then every dialog, once, handed the same context.
    TFCartavoreFirmWare(const ui::Context& context, const std::filesystem::path& program_dir,
                        QWidget* parent = nullptr);
    ~TFCartavoreFirmWare() override;

    const Dialogs& dialogs() const { return *dialogs_; }

    void Set_Lang() override;
    // Set_Lang of the main window, then of every dialog in the fixed order.
    void Change_Language();
    // Writes the settings file from the current values; the finding names the file.
    Status Save_Setting();
    // Refreshes the two configuration lines from Project_Name.
    void show_configuration();

    // Steps. Each returns when its dialog closes.
    void NewaClick();
    void OpenaClick();
    // Set Communication, Ping Device, PROFIBUS Network: refuses (text 21) while no
    // configuration is open, else shows dialog.
    void btn_str_lng1aClick(QDialog& dialog);
    // PROFINET XML: the export (run_profinet_export), refused likewise.
    void ProfinetXmlClick();
    void CreateBinaClick();
    // The configuration report of the current configuration, in a print preview.
    void ReportClick();
    void show_about();
    void show_options();

    // The periodic update check.
    QTimer& update_timer() { return Timer_Update; }
    void set_update_timer_enabled(bool on);
    void Timer_UpdateTimer();
    VersionChecker& version_checker() { return checker_; }
    ui::LinkLabel* update_link() const { return LL_Update; }

    // True when a configuration is open and its folder exists (steps 2 to 5 need one).
    bool project_valid() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    ui::Context ctx_;
    std::unique_ptr<const Dialogs> dialogs_; // made at the end of the constructor
    VersionChecker checker_;
    QTimer Timer_Update;
    bool timer_wanted_ = false; // what the options ask for while a check is running

    ui::Heading* heading_;
    QLabel* Label7; // "Begin"
    QLabel* L_Name_Conf;
    QLabel* L_Name_Conf_L2;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QPushButton* New;
    QPushButton* open;
    QPushButton* btn_Prm_Gen;
    QPushButton* Btn_Report;
    QPushButton* Btn_Ping;
    QPushButton* btn_Network;
    QPushButton* Btn_PROFINET_XML;
    QPushButton* LbButton2;
    QPushButton* Btn_Compare; // Compare Configurations (TFCompare), made when opened
    ui::IconButton* Btn_Info;
    ui::IconButton* Btn_Opz;
    ui::IconButton* btn_Exit;
    ui::ClickableLabel* Label1;
    ui::LinkLabel* LL_Update;
};

} // namespace cartavo::gui
