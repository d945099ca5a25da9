#pragma once
// The About box: fixed English lines (not from the text table), the maker's logo and link.
#include <QDialog>

#include "gui/ui/context.h"
#include "gui/ui/widgets.h"

namespace cartavo::gui {

class TFAbout : public QDialog {
    Q_OBJECT
public:
    // base_url: the maker's web address (scheme and host).
    TFAbout(const ui::Context& context, const QString& base_url, QWidget* parent = nullptr);

private:
    ui::Context ctx_;
};

// The maker's logo, drawn (no image file needed).
class MakerLogo : public ui::ClickableLabel {
    Q_OBJECT
public:
    explicit MakerLogo(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace cartavo::gui
