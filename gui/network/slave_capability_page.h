#pragma once
// The "Capabilities" page of the slave dialog: a marker per capability and bit rate of the
// GSD, green when the slave supports it and red when not, with the legend.
#include <array>

#include <QColor>
#include <QWidget>

#include "core/gsd/gsd_file.h"

class QLabel;

namespace cartavo::gui {

// A capability marker: a rounded square painted green (supported) or red (not supported).
class Marker : public QWidget {
    Q_OBJECT
public:
    explicit Marker(QWidget* parent = nullptr);
    QColor color() const { return color_; }
    void set_color(const QColor& c);
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor color_{Qt::lightGray};
};

class CapabilityPage : public QWidget {
    Q_OBJECT
public:
    explicit CapabilityPage(QWidget* parent = nullptr);
    void set_lang();
    // Paints every marker from the GSD's flags.
    void show_flags(const gsd::TGSD_File& gsd);

private:
    // Freeze, Sync, Auto Baud, Set Slave Add, Fail Safe, then the eleven bit rates from
    // 9.6 kbit/s up.
    std::array<Marker*, 16> markers_{};
    std::array<QLabel*, 16> captions_{};
    QLabel* features_title_;
    QLabel* rates_title_;
    Marker* supported_;
    Marker* not_supported_;
    QLabel* supported_caption_;
    QLabel* not_supported_caption_;
};

} // namespace cartavo::gui
