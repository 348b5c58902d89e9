/*
 * Applies row edits to the controller's document and interprets what is typed into a row. apply is
 * the one function here that reaches the document; the others work on the text or destination they
 * are given, so they can be used inside its change callback. Address and parameter edits are
 * forwarded to DestinationCardEdits.
 */
#include "RouteRowEdits.h"

#include "controller/ConnectionController.h"
#include "shell/inspector/DestinationCardEdits.h"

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
        // The change runs on the local copy, and the controller sees nothing until setDocument.
        // Returning straight away leaves later routes untouched.
        change(route);
        controller.setDocument(document);
        return true;
    }
    return false;
}

namespace {
// Line breaks are not trimmed, so a text with one at its end fails the pattern in parseNumber.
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
    // The comma is replaced in a copy, since replace works in place. "1,5" becomes 1.5, but
    // "1,234.5" becomes "1.234.5" and is refused.
    const QString candidate = trimmedOfHorizontalSpace(QString(text).replace(u',', u'.'));
    if (!decimal.match(candidate).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = candidate.toDouble(&ok);
    // "1e999" fits the pattern but overflows a double, so the pattern alone is not enough.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString labelWithoutHashtags(const QString &label)
{
    QStringList kept;
    for (const QString &word :
        label.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // "#beat Kick drum" gives "Kick drum"; a "#" further inside a word does not drop it.
        if (!word.startsWith(u'#'))
            kept.append(word);
    }
    return kept.join(u' ');
}

QString addressLeaf(const QString &address)
{
    return DestinationCardEdits::lastComponent(address);
}

void commitAddress(ConnectionDestination &destination, const QString &address)
{
    DestinationCardEdits::commitAddress(destination, address);
}

// The inspector's cards and the table's rows pick by the same rule.
void pickParameter(ConnectionDestination &destination, const QString &serverName,
    const OSCQueryParameter &parameter, const QList<OSCTarget> &targets)
{
    DestinationCardEdits::pickParameter(destination, targets, serverName, parameter);
}
} // namespace RouteRowEdits
