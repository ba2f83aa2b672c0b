// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/CurlMailer.h"

#include <cstring>
#include <curl/curl.h>

namespace vellora::platform {

namespace {

struct Upload {
    const QByteArray* data;
    qsizetype at = 0;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype left = up->data->size() - up->at;
    const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
    std::memcpy(buffer, up->data->constData() + up->at, size_t(n));
    up->at += n;
    return size_t(n);
}

// The first line the server sends is its greeting: the connection stands.
int watchServer(CURL*, curl_infotype type, char*, size_t, void* user) {
    auto* connected = static_cast<std::function<void()>*>(user);
    if (type == CURLINFO_HEADER_IN && *connected) {
        (*connected)();
        *connected = nullptr;
    }
    return 0;
}

// Asked about once a second and at every step, also while connecting.
int keepGoing(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancelled = static_cast<const std::atomic<bool>*>(user);
    return cancelled && *cancelled ? 1 : 0;
}

} // namespace

CurlMailer::CurlMailer() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlMailer::~CurlMailer() {
    curl_global_cleanup();
}

Mailer::Result CurlMailer::send(const MailDelivery& d, const std::function<void()>& connected) {
    CURL* curl = curl_easy_init();
    if (!curl)
        return Result::Failed;
    const QByteArray url = "smtp://" + d.host.toUtf8() + ":" + QByteArray::number(d.port);
    const QByteArray from = "<" + d.envelopeFrom + ">";
    curl_slist* to = nullptr;
    for (const QByteArray& r : d.envelopeTo)
        to = curl_slist_append(to, ("<" + r + ">").constData());
    Upload up{&d.message};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, to);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &up);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(totalTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (d.cancelled) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keepGoing);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, d.cancelled);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    // Only SMTP: the host setting may not turn this into another protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    // STARTTLS when the server offers it; the certificate and the host name
    // are checked (libcurl's default, stated here so it stays so).
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     d.requireTls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    std::function<void()> onGreeting = connected;
    if (onGreeting) {
        // The debug hook sees the server's lines; nothing is printed.
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, watchServer);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &onGreeting);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(to);
    curl_easy_cleanup(curl);
    switch (code) {
    case CURLE_OK:
        return Result::Sent;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    // No safe connection could be had: as if there were no server.
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return Result::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return up.at == 0 ? Result::CannotConnect : Result::Failed;
    default:
        return Result::Failed;
    }
}

} // namespace vellora::platform
