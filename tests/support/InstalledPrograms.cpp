/*
 * Looks programs up on PATH and runs jack_lsp to list JACK ports.
 */
#include "InstalledPrograms.h"

#include <QProcess>
#include <QStandardPaths>

QString missingProgram(std::initializer_list<const char *> programs)
{
    for (const char *program : programs) {
        const QString name = QString::fromUtf8(program);
        if (QStandardPaths::findExecutable(name).isEmpty())
            return name;
    }
    return {};
}

QStringList jackPorts()
{
    QProcess lsp;
    lsp.start(QStringLiteral("jack_lsp"), {});
    // The result is not checked: a jack_lsp that cannot start prints nothing, which gives an empty
    // list.
    lsp.waitForFinished(5000);
    return QString::fromUtf8(lsp.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
