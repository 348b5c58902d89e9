#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fake installation for the updater's end-to-end tests, with every place the driver may write
// inside one folder: the install tree (under a name full of characters a shell would read), a
// home, a temporary folder and the settings.
class UpdateSandbox {
public:
    UpdateSandbox();

    bool isValid() const { return m_folder.isValid(); }
    QString folder() const { return m_folder.path(); }
    QString path(const QString &relative) const { return m_folder.filePath(relative); }
    // The install root: <sandbox>/apps "stage" it's $HOME `x`/Wirloom $1 'live'.
    const QString &root() const { return m_root; }
    QString temporaryFolder() const { return path("tmp"); }

    // The running version's tree at the root, with the driver in its bin/; without the marker
    // when `withMarker` is false (a tree that cannot update itself).
    bool installOldTree(bool withMarker = true);

    struct Run {
        bool finished = false;
        int exitCode = -1;
        QStringList lines;
    };
    // Runs the driver from the tree's bin/ with these arguments, to its end.
    Run runDriver(const QStringList &arguments) const;

    // Each entry under `folder` (relative path) with its type, mode and content or link target.
    static QMap<QString, QString> snapshot(const QString &folder);
    // Every entry of the sandbox outside the install root's own folder.
    QStringList entriesOutsideTheTree() const;

private:
    QTemporaryDir m_folder;
    QString m_root;
};
