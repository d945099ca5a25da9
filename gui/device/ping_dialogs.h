#pragma once
// Step 2: the ping test (TFPingExecute) and its result window (TFPing).
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/ui/widgets.h"
#include "gui/ui/window.h"

namespace cartavo::gui {

// A picture of the ping result, drawn: 0 found (green tick), 1 not found (amber cross),
// 2 error (red exclamation mark).
class PingPicture : public QWidget {
    Q_OBJECT
public:
    PingPicture(int kind, QWidget* parent = nullptr);
    int kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int kind_;
};

class TFPing : public QDialog {
    Q_OBJECT
public:
    explicit TFPing(QWidget* parent = nullptr);
    // Tipo 0 = found, 1 = not found, 2 = error.
    void Prepare(int Tipo, const QString& Titolo, const QString& Messaggio);
    int shown_kind() const; // the picture shown, -1 none
    // A second, smaller line under the message: why the test failed (empty: hidden).
    void set_detail(const QString& detail);

    PingPicture* I_P_F;
    PingPicture* I_P_NF;
    PingPicture* I_P_E;
    QLabel* Label1;
    QLabel* L_Detail;
    QPushButton* LbButton1;
};

class TFPingExecute : public QDialog, public ui::Window {
    Q_OBJECT
public:
    TFPingExecute(const ui::Context& context, TFPing& result, QWidget* parent = nullptr);
    void Set_Lang() override;
    bool FormShow() override;
    void Esegui_Ping();

    QLineEdit* Edit1;
    QPushButton* Btn_Ping;
    QPushButton* Btn_Cancel;

private:
    ui::Context ctx_;
    TFPing& result_;
    ui::Heading* heading_;
    QLabel* Label1;
};

} // namespace cartavo::gui
