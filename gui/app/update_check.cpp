/*
 * Asks the maker's server for the newest version with a single asynchronous GET and passes the
 * verdict of the core version rule to every caller waiting on it. check queues the callback and
 * sends a request only when none is running. The finished handler keeps the body only for a reply
 * without error and with a 2xx status, so any failure is judged as an empty body. It then clears
 * running_ and calls each queued callback once. The destructor sets closing_ and drops the queue.
 * The free helpers turn the core URLs and captions into Qt types.
 */
#include "gui/app/update_check.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include "core/device/version_check.h"
#include "gui/ui/text.h"

namespace cartavo::gui {

QString maker_base_url() {
    return ui::qs(device::kMakerBaseUrl);
}

QUrl home_page_url(const QString& base) {
    return QUrl(ui::qs(device::home_page_url(ui::utf8(base))));
}

// An empty link in the core caption means the text is shown as plain text; otherwise the same text
// becomes the link's caption.
void show_update_caption(ui::LinkLabel& label, bool newer, const QString& base) {
    const device::UpdateCaption caption = device::update_caption(newer, ui::utf8(base));
    if (caption.link.empty())
        label.set_plain(ui::text(caption.text_number));
    else
        label.set_link(ui::qs(caption.link), ui::text(caption.text_number));
}

VersionChecker::VersionChecker(QObject* parent) : QObject(parent), base_(maker_base_url()) {}

// The members, nam_ among them, are destroyed after this body runs. Destroying the manager can end
// open replies and emit finished, so closing_ makes the handler return without touching the
// dropped queue.
VersionChecker::~VersionChecker() {
    closing_ = true;
    waiting_.clear();
}

void VersionChecker::check(std::function<void(bool)> done) {
    waiting_.push_back(std::move(done));
    // A second call while a query is under way only adds its callback, so one reply answers every
    // caller queued so far.
    if (running_)
        return;
    running_ = true;
    QNetworkRequest req(QUrl(ui::qs(device::version_query_url(ui::utf8(base_)))));
    req.setRawHeader("User-Agent", QByteArray(device::kUserAgent.data(),
                                              static_cast<qsizetype>(device::kUserAgent.size())));
    req.setRawHeader("Accept", QByteArray(device::kAccept.data(),
                                          static_cast<qsizetype>(device::kAccept.size())));
    // HTTP/1.1 only, no cookies stored or sent, redirects followed unless they go to a less secure
    // scheme, a transfer time-out and no proxy.
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(timeout_ms_);
    nam_.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = nam_.get(req);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (closing_)
            return;
        QString body;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Any failure (no connection, name not resolved, HTTP error, time-out) is an empty reply.
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            body = QString::fromUtf8(reply->readAll());
        // This runs inside the reply's own finished signal, so the reply is freed later by the
        // event loop and not deleted here.
        reply->deleteLater();
        const bool newer = device::Check_Version(ui::utf8(body));
        // running_ is cleared and the queue is moved out before any callback runs. A callback that
        // calls check again then starts a fresh query, and its new callback waits for that reply
        // instead of being served by this loop.
        running_ = false;
        auto callbacks = std::move(waiting_);
        waiting_.clear();
        for (auto& cb : callbacks)
            if (cb)
                cb(newer);
    });
}

} // namespace cartavo::gui
