/*
 * Builds the Capabilities page: sixteen Marker squares, each with a caption, split into a box of
 * five features and a box of eleven bit rates, plus a fixed green and red legend. The constructor
 * only creates and lays out the widgets. set_lang fills the captions from numbered texts, and
 * show_flags paints each marker from one GSD flag: green when the flag is set, red when not. Until
 * show_flags runs, the markers keep their light grey default.
 */
#include "gui/network/slave_capability_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "gui/network/slave_page_support.h"
#include "gui/ui/controls.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

namespace {

const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

} // namespace

Marker::Marker(QWidget* parent) : QWidget(parent) {
    // The fixed 18 by 18 size matches sizeHint, so no layout stretches the square.
    setFixedSize(18, 18);
}

void Marker::set_color(const QColor& c) {
    color_ = c;
    // update() only schedules a repaint; the new colour appears on the next paintEvent.
    update();
}

void Marker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(color_);
    // The 1-pixel pen is centred on the outline. Shrinking the rect by half a pixel on each side
    // keeps the whole border inside the widget instead of clipped at its edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

CapabilityPage::CapabilityPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TS_Capabilities"));
    features_title_ = title_label(this, "Label26");
    rates_title_ = title_label(this, "Label32");
    // Names follow the index order of markers_. Indices 0 to 4 are the features and 5 to 15 the
    // bit rates, and set_lang and show_flags rely on that same order.
    static const char* const kMarkerNames[16] = {
        "S_Freeze",     "S_Sync",       "S_Auto_Baud",  "S_Slave_Add",
        "S_Fail",       "S_Baud_9K6",   "S_Baud_19K2",  "S_Baud_31K25",
        "S_Baud_45K45", "S_Baud_93K75", "S_Baud_187K5", "S_Baud_500K",
        "S_Baud_1M5",   "S_Baud_3M",    "S_Baud_6M",    "S_Baud_12M"};
    static const char* const kCaptionNames[16] = {
        "Label27", "Label28", "Label29", "Label30", "Label31", "Label33", "Label34", "Label35",
        "Label36", "Label37", "Label38", "Label39", "Label40", "Label41", "Label42", "Label43"};
    for (std::size_t i = 0; i < 16; ++i) {
        markers_[i] = new Marker(this);
        markers_[i]->setObjectName(QString::fromLatin1(kMarkerNames[i]));
        captions_[i] = ui::named_label(this, kCaptionNames[i]);
    }
    supported_ = new Marker(this);
    supported_->setObjectName(QStringLiteral("Shape_Supported"));
    supported_->set_color(kGreen);
    not_supported_ = new Marker(this);
    not_supported_->setObjectName(QStringLiteral("Shape_Not_Supported"));
    not_supported_->set_color(kRed);
    supported_caption_ = ui::named_label(this, "Label44");
    not_supported_caption_ = ui::named_label(this, "Label45");

    auto* features = new QGroupBox(this);
    {
        auto* g = new QGridLayout(features);
        g->addWidget(features_title_, 0, 0, 1, 2);
        for (std::size_t i = 0; i < 5; ++i) {
            g->addWidget(markers_[i], static_cast<int>(i) + 1, 0);
            g->addWidget(captions_[i], static_cast<int>(i) + 1, 1);
        }
        g->setColumnStretch(1, 1);
    }
    auto* rates = new QGroupBox(this);
    {
        auto* g = new QGridLayout(rates);
        g->addWidget(rates_title_, 0, 0, 1, 4);
        // The rates fill two column pairs of six rows each. For example, i=5 gives k=0, so row 1,
        // column 0. i=11 gives k=6, so row 1, column 2. i=15 gives k=10, so row 5, column 2. The
        // left pair holds six rates and the right pair five.
        for (std::size_t i = 5; i < 16; ++i) {
            const int k = static_cast<int>(i) - 5;
            const int row = k % 6 + 1;
            const int col = (k / 6) * 2;
            g->addWidget(markers_[i], row, col);
            g->addWidget(captions_[i], row, col + 1);
        }
        g->setColumnMinimumWidth(1, 120);
        g->setColumnStretch(3, 1);
    }
    auto* legend = new QHBoxLayout;
    legend->addWidget(supported_);
    legend->addWidget(supported_caption_);
    legend->addSpacing(24);
    legend->addWidget(not_supported_);
    legend->addWidget(not_supported_caption_);
    legend->addStretch();

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(features, 1, Qt::AlignTop);
    row->addWidget(rates, 2, Qt::AlignTop);
    layout->addLayout(row);
    layout->addLayout(legend);
    layout->addStretch();
}

void CapabilityPage::set_lang() {
    features_title_->setText(ui::text(297));
    for (std::size_t i = 0; i < 5; ++i)
        captions_[i]->setText(ui::text(298 + static_cast<int>(i)));
    rates_title_->setText(ui::text(303));
    for (std::size_t i = 5; i < 16; ++i)
        captions_[i]->setText(ui::text(304 + static_cast<int>(i) - 5));
    supported_caption_->setText(ui::text(315));
    not_supported_caption_->setText(ui::text(316));
}

void CapabilityPage::show_flags(const gsd::TGSD_File& g) {
    // This order must match markers_ exactly, because flags[i] colours markers_[i].
    const bool flags[16] = {
        g.Freeze_Mode_supp, g.Sync_Mode_supp, g.Auto_Baud_supp, g.Set_Slave_Add_supp,
        g.Fail_Safe,        g.supp__9600,     g.supp_19200,     g.supp_31K25,
        g.supp_45K45,       g.supp_93K75,     g.supp_187K5,     g.supp__500K,
        g.supp___1M5,       g.supp____3M,     g.supp____6M,     g.supp___12M};
    for (std::size_t i = 0; i < 16; ++i)
        markers_[i]->set_color(flags[i] ? kGreen : kRed);
}

} // namespace cartavo::gui
