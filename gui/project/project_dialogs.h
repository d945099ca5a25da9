#pragma once
// Step 1: New Configuration (TFsaveproj) and Open Configuration (TFOpenConf).
#include <string>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

class TFsaveproj : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFsaveproj(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    bool FormShow() override;
    // OK: validates the name, creates the folder and its "bin", makes it the current project.
    void BitBtn1Click();

    QLineEdit* E_New_Proj;

private:
    ui::Context ctx_;
    ui::Heading* heading_;
    QLabel* Label1;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

class TFOpenConf : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFOpenConf(const ui::Context& context, QWidget* parent = nullptr);
    void Set_Lang() override;
    bool FormShow() override;
    void ListBox1Click();
    // OK: the chosen configuration becomes the current project.
    void Btn_OKClick();

    QListWidget* ListBox1;
    std::string Name_Conf; // the folder chosen, kept between showings

private:
    ui::Context ctx_;
    ui::Heading* heading_;
    QLabel* Label1;
    QLabel* L_Empty;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace cartavo::gui
