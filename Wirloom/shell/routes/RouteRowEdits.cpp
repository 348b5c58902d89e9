#include "RouteRowEdits.h"

#include "controller/ConnectionController.h"

#include <QRegularExpression>
#include <cmath>

namespace RouteRowEdits {
bool apply(ConnectionController &controller, const QUuid &routeID,
    const std::function<void(ConnectionRoute &)> &change)
{
    ConnectionDocument document = controller.document();
    for (ConnectionRoute &route : document.routes) {
        if (route.id != routeID)
            continue;
        change(route);
        controller.setDocument(document);
        return true;
    }
    return false;
}

namespace {
bool isHorizontalSpace(QChar character)
{
    return character == u' ' || character == u'\t';
}

QString trimmedOfHorizontalSpace(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text.at(start)))
        ++start;
    while (end > start && isHorizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}
} // namespace

std::optional<double> parseNumber(const QString &text)
{
    // Decimal forms only: "nan", "inf" and hexadecimal would otherwise read.
    static const QRegularExpression decimal(
        QStringLiteral(R"(\A[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\z)"));
    const QString candidate = trimmedOfHorizontalSpace(QString(text).replace(u',', u'.'));
    if (!decimal.match(candidate).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = candidate.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString labelWithoutHashtags(const QString &label)
{
    QStringList kept;
    for (const QString &word :
        label.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (!word.startsWith(u'#'))
            kept.append(word);
    }
    return kept.join(u' ');
}

QString addressLeaf(const QString &address)
{
    const QStringList pieces = address.split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

void commitAddress(ConnectionDestination &destination, const QString &address)
{
    const QString oldLeaf = addressLeaf(destination.address);
    destination.address = address;
    if (destination.memo.isEmpty() || destination.memo == oldLeaf)
        destination.memo = addressLeaf(address);
}

void pickParameter(ConnectionDestination &destination, const QString &serverName,
    const OSCQueryParameter &parameter, const QList<OSCTarget> &targets)
{
    for (const OSCTarget &target : targets) {
        if (target.name.compare(serverName, Qt::CaseInsensitive) == 0) {
            destination.targetID = target.id;
            break;
        }
    }
    destination.address = parameter.path;
    destination.memo = parameter.leaf();
    destination.outputType = parameter.inferredOutputType();
    const bool hasRange
        = parameter.min && parameter.max && std::abs(*parameter.max - *parameter.min) > 1e-9;
    destination.outMin = hasRange ? *parameter.min : 0.0;
    destination.outMax = hasRange ? *parameter.max : 1.0;
}
} // namespace RouteRowEdits
