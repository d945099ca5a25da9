#pragma once
// The check for a newer configurator version: one HTTP GET to the maker's web server,
// asynchronous (the windows stay responsive), with a time-out; every failure counts as an
// empty reply. The reply is judged by the core rules (Check_Version / Conv_Version).
#include <functional>

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include "gui/ui/widgets.h"

namespace cartavo::gui {

// The maker's web server the program asks (scheme and host): device::kMakerBaseUrl.
QString maker_base_url();
// The maker's home page on base (device::home_page_url).
QUrl home_page_url(const QString& base);

// Shows the update caption of core/device/version_check.h for a check on base that found a
// newer version or not: its text as a link to the download page, or as plain text.
void show_update_caption(ui::LinkLabel& label, bool newer, const QString& base);

class VersionChecker : public QObject {
    Q_OBJECT
public:
    explicit VersionChecker(QObject* parent = nullptr);
    ~VersionChecker() override;

    // Scheme and host of the server asked (tests point it at 127.0.0.1).
    void set_base_url(const QString& base) { base_ = base; }
    QString base_url() const { return base_; }
    void set_timeout_ms(int ms) { timeout_ms_ = ms; }

    // Starts a query; done(newer) is called once when it ends, on the UI thread. A query
    // already running is not started again: done is queued behind it.
    void check(std::function<void(bool newer)> done);
    bool running() const { return running_; }

private:
    QNetworkAccessManager nam_;
    QString base_;
    int timeout_ms_ = 10000;
    bool running_ = false;
    bool closing_ = false; // a reply aborted by the destruction calls nobody
    std::vector<std::function<void(bool)>> waiting_;
};

} // namespace cartavo::gui
