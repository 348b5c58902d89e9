/*
 * Builds a throwaway folder with a fake installation, runs the update driver in it and describes
 * the files found there as text that can be compared. installOldTree() must come before
 * runDriver(), which starts the driver from the tree's bin/. snapshot() gives a sorted map from
 * relative path to description, so two states of a folder compare with a plain equality.
 */
#include "UpdateSandbox.h"

#include "UpdateArchives.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString driverName = QStringLiteral("wirloom-update-driver");

// The driver must run from the tree's own bin/: a hard link costs nothing, a copy works anywhere.
bool placeDriver(const QString &binFolder)
{
    // Neither link() nor QFile::copy() replaces an existing file, so a second call for the same
    // folder returns false.
    const QString target = binFolder + QLatin1Char('/') + driverName;
    const QByteArray source = QFile::encodeName(QStringLiteral(WIRLOOM_UPDATE_DRIVER_PATH));
    if (::link(source.constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    return QFile::copy(QStringLiteral(WIRLOOM_UPDATE_DRIVER_PATH), target);
}

QString describe(const QString &path)
{
    // lstat() looks at a link itself, so a link is told apart from the file it points to and a
    // dangling one is not reported as missing.
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    // The mask drops the file type bits and keeps the permissions: 0100755 becomes "755".
    const QString mode = QString::number(status.st_mode & 07777, 8);
    if (S_ISLNK(status.st_mode)) {
        QByteArray target(4096, '\0');
        const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target.data(), 4096);
        // readlink() returns the length without ending the text by a null, and -1 on failure,
        // which becomes an empty target here.
        return QStringLiteral("link -> ")
            + QFile::decodeName(target.left(std::max<ssize_t>(length, 0)));
    }
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder ") + mode;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QStringLiteral("file ") + mode + QLatin1Char(' ')
        + QString::fromLatin1(hash.result().toHex());
}
} // namespace

UpdateSandbox::UpdateSandbox()
    : m_folder(QStringLiteral(WIRLOOM_BINARY_DIR "/updater-e2e-XXXXXX"))
{
    m_root = m_folder.filePath(QStringLiteral("apps \"stage\" it's $HOME `x`/Wirloom $1 'live'"));
    for (const char *folder : { "home", "tmp" })
        QDir().mkpath(m_folder.filePath(QString::fromLatin1(folder)));
}

bool UpdateSandbox::installOldTree(bool withMarker)
{
    using UpdateArchives::writeFile;
    writeFile(m_root + "/bin/Wirloom", "#!/bin/sh\necho 'version 1.0'\n", 0755);
    writeFile(m_root + "/bin/wirloom-mcp", "#!/bin/sh\nexit 0\n", 0755);
    writeFile(m_root + "/share/wirloom/README", "Wirloom 1.0\n");
    QDir().mkpath(m_root + "/lib");
    if (withMarker)
        writeFile(m_root + "/wirloom-install.json", R"({"name": "Wirloom", "version": "1.0.0"})");
    return placeDriver(m_root + "/bin");
}

UpdateSandbox::Run UpdateSandbox::runDriver(const QStringList &arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The settings of whoever runs the tests must not reach the driver. The language is then fixed
    // to English, because the tests compare its messages word for word.
    for (const char *name : { "TAMSEL_UPDATE_URL", "TAMSEL_LANG", "XDG_CONFIG_HOME" })
        environment.remove(QString::fromLatin1(name));
    environment.insert("HOME", path("home"));
    environment.insert("TMPDIR", temporaryFolder());
    environment.insert("TAMSEL_LANG", "en");
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.setWorkingDirectory(path("home"));
    driver.start(m_root + "/bin/" + driverName,
        arguments + QStringList { "--settings", path("home/settings.ini") });
    Run run;
    // False after 60 s or when the driver could not start. The exit code means something only if
    // this is true.
    run.finished = driver.waitForFinished(60000);
    run.exitCode = driver.exitCode();
    const QString output = QString::fromUtf8(driver.readAllStandardOutput());
    run.lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

QMap<QString, QString> UpdateSandbox::snapshot(const QString &folder)
{
    // Hidden files and dangling links are listed too, so leftovers of these kinds show up. Links
    // are not followed, which keeps the walk inside the folder.
    QMap<QString, QString> entries;
    QDirIterator iterator(folder,
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (iterator.hasNext()) {
        const QString path = iterator.next();
        entries.insert(QDir(folder).relativeFilePath(path), describe(path));
    }
    return entries;
}

QStringList UpdateSandbox::entriesOutsideTheTree() const
{
    // The slash at the end limits the removal to what lies inside the tree. The tree's own folder
    // and neighbours such as its ".lock" file stay in the list.
    const QString tree = QDir(m_folder.path()).relativeFilePath(m_root) + QLatin1Char('/');
    QStringList entries = snapshot(m_folder.path()).keys();
    entries.removeIf([&](const QString &entry) { return entry.startsWith(tree); });
    return entries;
}
