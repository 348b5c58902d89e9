#include "InstalledPrograms.h"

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
