#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Which build of the application is running: marketing version, build number and build date.
struct AppVersion {
    QString version = QStringLiteral("1.0.0");
    std::optional<QString> build;
    std::optional<QString> buildDate;

    // Reads "CFBundleShortVersionString", "CFBundleVersion" and "CFBundleBuildDate". A value that
    // is missing, not text, blank or still an unexpanded "@…" placeholder counts as absent; the
    // build date then falls back to the executable's modification time.
    static AppVersion fromInfoDictionary(const std::optional<QVariantMap> &info);
    // The values this build was configured with.
    static QVariantMap buildInfoDictionary();
    // Computed once per process, from the build's own values.
    static const AppVersion &current();
    // "yyyy-MM-dd HH:mm" in local time, or nothing when the executable cannot be looked at.
    static std::optional<QString> executableModificationDateString();

    // True when "--version" or "-v" is one of the arguments, compared exactly.
    static bool isRequested(const QStringList &arguments);

    // The build as a number for the updater: the build text, or "1" without one, read as a
    // decimal integer with an optional sign; 1 when it is not one or does not fit.
    int buildNumber() const;

    // "Wirloom 1.2.0 (42) — 2025-03-01 14:05"; the parts that are absent are left out.
    QString cliLine() const;
    // The about sheet's line: "Build 42 · 2025-03-01 14:05" and its shorter forms.
    QString buildDateLabel() const;

    bool operator==(const AppVersion &) const = default;
};
