#pragma once

#include "ReleaseInfo.h"

#include <QString>
#include <variant>

// What the updater is doing, as the interface shows it. A value: compare it, copy it, keep it.
class UpdaterState {
public:
    enum class Kind { idle, checking, upToDate, updateAvailable, downloading, installing, failed };

    // Nothing has happened yet; no later state leads back here.
    static UpdaterState idle() { return UpdaterState(Kind::idle, std::monostate {}); }
    // A visible check is running.
    static UpdaterState checking() { return UpdaterState(Kind::checking, std::monostate {}); }
    // The feed offers nothing newer than `version`, the running one.
    static UpdaterState upToDate(QString version)
    {
        return UpdaterState(Kind::upToDate, std::move(version));
    }
    static UpdaterState updateAvailable(ReleaseInfo release)
    {
        return UpdaterState(Kind::updateAvailable, std::move(release));
    }
    // The archive is arriving; `fraction` runs from 0.1 (started) to 0.75 (all received).
    static UpdaterState downloading(double fraction)
    {
        return UpdaterState(Kind::downloading, fraction);
    }
    // The archive is being verified and unpacked, or waits for the application to quit.
    static UpdaterState installing() { return UpdaterState(Kind::installing, std::monostate {}); }
    // A visible check or an installation failed; `message` says why, in the language of the time.
    static UpdaterState failed(QString message)
    {
        return UpdaterState(Kind::failed, Failure { std::move(message) });
    }

    Kind kind() const { return m_kind; }
    // The running version of `upToDate`; empty otherwise.
    QString upToDateVersion() const;
    // The release of `updateAvailable`; nothing otherwise.
    const ReleaseInfo *release() const { return std::get_if<ReleaseInfo>(&m_payload); }
    // The fraction of `downloading`; 0 otherwise.
    double fraction() const;
    // The message of `failed`; empty otherwise.
    QString failureMessage() const;

    bool operator==(const UpdaterState &) const = default;

private:
    struct Failure {
        QString message;
        bool operator==(const Failure &) const = default;
    };
    using Payload = std::variant<std::monostate, QString, ReleaseInfo, double, Failure>;

    UpdaterState(Kind kind, Payload payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    {
    }

    Kind m_kind;
    Payload m_payload;
};
