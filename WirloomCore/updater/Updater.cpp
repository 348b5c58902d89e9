/*
 * Holds the updater's settings and observable state, and decides at construction whether an
 * automatic check follows. Settings keys share the bundle identifier as prefix and live in the
 * application's own store or in a given INI file. setState replaces the state and signals only a
 * real change.
 */
#include "Updater.h"

#include "UpdateInstallation.h"

#include <QDateTime>
#include <QSettings>
#include <QThread>
#include <QTimer>

namespace {
constexpr double oneDaySeconds = 86400;
constexpr int autoCheckDelayMs = 2500;

QString versionOrDefault(const std::optional<QString> &version)
{
    if (!version || version->isEmpty() || version->startsWith(QLatin1Char('@')))
        return QStringLiteral("0.1.0");
    return *version;
}

double systemWallClock()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

std::unique_ptr<QSettings> openSettings(const QString &file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}
} // namespace

Updater::Updater(Configuration configuration, QObject *parent)
    : Updater(std::move(configuration), Environment(), parent)
{
}

// The parameters are moved from, so later initialisers read m_config and m_environment, which must
// stay declared before the members built from them.
Updater::Updater(Configuration configuration, Environment environment, QObject *parent)
    : QObject(parent)
    , m_config(std::move(configuration))
    , m_environment(std::move(environment))
    , m_currentVersion(versionOrDefault(m_config.currentVersion))
    , m_currentBuild(m_config.currentBuild.value_or(1))
    , m_settings(openSettings(m_environment.settingsFile))
{
    // Must precede scheduleAutoCheck, which calls the clock.
    if (!m_environment.wallClock)
        m_environment.wallClock = systemWallClock;
    const QVariant stored = m_settings->value(settingsKey("autoCheckUpdates"));
    // With nothing stored, the preference is on.
    m_autoCheckOnLaunch = stored.isValid() ? stored.toBool() : true;
    if (m_config.startAutoCheck && m_autoCheckOnLaunch)
        scheduleAutoCheck();
}

Updater::~Updater()
{
    stopInstallationThread();
}

QString Updater::defaultsPrefix() const
{
    return m_config.bundleID + QLatin1Char('.');
}

QString Updater::settingsKey(const char *name) const
{
    return defaultsPrefix() + QLatin1String(name);
}

std::optional<ReleaseInfo> Updater::availableRelease() const
{
    if (const ReleaseInfo *release = m_state.release())
        return *release;
    return std::nullopt;
}

void Updater::setAutoCheckOnLaunch(bool enabled)
{
    const bool changed = enabled != m_autoCheckOnLaunch;
    m_autoCheckOnLaunch = enabled;
    // Stored even when unchanged, which turns the default into an explicit choice, and before the
    // signal, so that a receiver finds the new value.
    m_settings->setValue(settingsKey("autoCheckUpdates"), enabled);
    if (changed)
        emit autoCheckOnLaunchChanged();
}

// Decided once: a running process never checks again by itself. A stored time in the future (a
// clock set back) counts as a recent check.
void Updater::scheduleAutoCheck()
{
    const double lastCheck = m_settings->value(settingsKey("lastUpdateCheckTimestamp")).toDouble();
    // A missing time reads as 0, far in the past, so a first launch checks. A stored 1000000 with
    // the clock at 1050000 gives 50000, under 86400: no check.
    if (m_environment.wallClock() - lastCheck < oneDaySeconds)
        return;
    // A coarse timer this long may fire 5 % early.
    QTimer::singleShot(autoCheckDelayMs, Qt::PreciseTimer, this, [this] { checkForUpdates(true); });
}

void Updater::setState(State state)
{
    if (state == m_state)
        return;
    // Replaced before the signal, so receivers that call state() see the new one.
    m_state = std::move(state);
    emit stateChanged();
}
