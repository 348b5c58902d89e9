#include "SwapScript.h"

#include <QProcess>

namespace {
// Never removes the installed tree before the copy is complete, and puts it back when the new one
// cannot take its place. Waits at most 60 s (600 × 0.1 s) for the application to end; after that
// it stops without touching anything. The lock beside the root keeps two swaps apart; the new
// version must not inherit it.
constexpr char script[] = R"(cd / || exit 1
waited=0
while kill -0 "$1" 2>/dev/null; do
    waited=$((waited + 1))
    [ "$waited" -gt 600 ] && exit 1
    sleep 0.1
done
exec 9>>"$3.lock" || exit 1
flock -w 60 -x 9 || exit 1
rm -rf -- "$3.new" "$3.old"
if ! cp -a -- "$2" "$3.new"; then
    rm -rf -- "$3.new"
    exit 1
fi
if ! mv -- "$3" "$3.old"; then
    rm -rf -- "$3.new"
    exit 1
fi
if ! mv -- "$3.new" "$3"; then
    mv -- "$3.old" "$3"
    exit 1
fi
rm -rf -- "$3.old"
setsid "$3/bin/Wirloom" </dev/null >/dev/null 2>&1 9>&- &
rm -rf -- "$4"
)";
} // namespace

namespace SwapScript {
QString text()
{
    return QString::fromLatin1(script);
}

std::optional<UpdaterError> start(
    qint64 pid, const QString &newTree, const QString &installRoot, const QString &temporaryFolder)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({ QStringLiteral("-c"), text(), QStringLiteral("wirloom-swap"),
        QString::number(pid), newTree, installRoot, temporaryFolder });
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        return UpdaterError::platform(process.error(), process.errorString());
    return std::nullopt;
}
} // namespace SwapScript
