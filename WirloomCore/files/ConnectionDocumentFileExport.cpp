/*
 * Renders a document as a fixed-width stage sheet, as CSV or as its native JSON. exportText()
 * picks the list of routes and the form; the stage sheet and the CSV are then built as lists of
 * lines, one helper per kind of line, and joined with a final newline. Both show a route through
 * its primary destination and look up that destination's target by ID, allowing for a target that
 * is not found. JSON goes through the same encoder as saving.
 */
#include "ConnectionDocumentFile.h"
#include "model/Localization.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

// The three export forms. Every number is written the same whatever the process locale.
namespace {
// Widths count UTF-16 code units, like padded().
constexpr int ruleWidth = 84;
constexpr int targetNameWidth = 18;
constexpr int sourcePathWidth = 26;
constexpr int rangeWidth = 24;

// Stage-sheet numbers: whole values as integers, the rest with two decimals.
QString formatNum(double value)
{
    const double rounded = std::round(value);
    constexpr double integerLimit = 9223372036854775808.0; // 2^63
    // The tolerance hides rounding noise, so 2.9999999 prints as 3, while 0.5 prints as 0.50. The
    // limit keeps the conversion to qint64 in range; NaN and infinities fail the test and take the
    // other branch.
    if (std::abs(rounded - value) < 1e-6 && std::abs(rounded) < integerLimit)
        return QString::number(qint64(rounded));
    return QString::asprintf("%.2f", value);
}

// The shortest text that reads back as the same double; whole values keep one decimal.
QString shortestDouble(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Text with a point, an exponent or letters is left alone: 5 becomes 5.0 and -2 becomes -2.0,
    // but 0.25 and 1e+20 stay as they are.
    const bool onlyDigits
        = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c == u'-'; });
    if (onlyDigits)
        text += QStringLiteral(".0");
    return text;
}

// Quotes a field only when a comma, quote or newline would break the row, and doubles inner
// quotes: 5" pipe becomes "5"" pipe".
QString csvQuoted(const QString &value)
{
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n'))
        return value;
    QString escaped = value;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

// Padded with spaces or cut to exactly `width` UTF-16 code units.
QString padded(const QString &text, int width)
{
    return text.leftJustified(width, u' ', true);
}

// The destination's own memo wins; the route's label fills in when it is empty.
QString memoOrLabel(const ConnectionRoute &route, const ConnectionDestination &destination)
{
    return destination.memo.isEmpty() ? route.label : destination.memo;
}

// The 14 fields must stay in the order of the header line in csv(). A target that is not found
// gives an empty field, so the columns after it do not shift.
QString csvLine(const ConnectionDocument &document, const ConnectionRoute &route)
{
    const ConnectionDestination d = route.primaryDestination();
    const auto target = document.target(d.targetID);
    const ConnectionSource &source = route.source;
    return QStringList { route.isEnabled ? QStringLiteral("1") : QStringLiteral("0"),
        rawValue(source.kind), csvQuoted(source.deviceID), QString::number(source.midiChannel),
        csvQuoted(source.oscEquivalentPath()), shortestDouble(d.inMin), shortestDouble(d.inMax),
        d.cap ? QStringLiteral("1") : QStringLiteral("0"), shortestDouble(d.outMin),
        shortestDouble(d.outMax), rawValue(d.curve),
        csvQuoted(target ? target->displayTitle() : QString()), csvQuoted(d.address),
        csvQuoted(memoOrLabel(route, d)) }
        .join(u',');
}

QString csv(const ConnectionDocument &document, const QList<ConnectionRoute> &routes)
{
    // The header is written even when there are no routes.
    QStringList lines { QStringLiteral("Enabled,SourceKind,Device,Channel,SourcePath,InMin,InMax,"
                                       "Cap,OutMin,OutMax,Curve,Target,DestinationAddress,Memo") };
    for (const ConnectionRoute &route : routes)
        lines.append(csvLine(document, route));
    return lines.join(u'\n') + u'\n';
}

QString targetLine(const OSCTarget &target)
{
    return QStringLiteral("  [%1] ").arg(target.index)
        + padded(target.displayTitle(), targetNameWidth) + QStringLiteral(" -> ") + target.host
        + u':' + QString::number(target.port);
}

QString presetLine(const ConnectionSnapshot &preset)
{
    QString line = QStringLiteral("  • ") + preset.name;
    if (preset.oscTriggerAddress)
        line += QStringLiteral(" (OSC: ") + *preset.oscTriggerAddress + u')';
    // The count is filled into its own literal before being appended, so a %1 in the preset's name
    // stays as typed.
    line += QStringLiteral(" — %1 valeurs").arg(preset.storedValues.size());
    if (!preset.routeOverrides.isEmpty())
        line += QStringLiteral(", %1 bascules de routes").arg(preset.routeOverrides.size());
    return line;
}

// Gives, for example, [0…127] -> [0…1], which is 16 characters; routeLine() pads that to 24 so
// that the arrows after it line up.
QString rangeText(const ConnectionDestination &d)
{
    return u'[' + formatNum(d.inMin) + u'…' + formatNum(d.inMax) + QStringLiteral("] -> [")
        + formatNum(d.outMin) + u'…' + formatNum(d.outMax) + u']';
}

QString routeLine(const ConnectionDocument &document, const ConnectionRoute &route)
{
    const ConnectionDestination d = route.primaryDestination();
    const auto target = document.target(d.targetID);
    // ON carries a trailing space to match the width of OFF.
    QString line = QStringLiteral("  [")
        + (route.isEnabled ? QStringLiteral("ON ") : QStringLiteral("OFF")) + QStringLiteral("] ")
        + padded(route.source.oscEquivalentPath(), sourcePathWidth) + u' '
        + padded(rangeText(d), rangeWidth) + QStringLiteral(" ➛ ")
        + (target ? target->displayTitle() : QStringLiteral("—")) + u' ' + d.address;
    const QString memo = memoOrLabel(route, d);
    if (!memo.isEmpty())
        line += QStringLiteral(" (") + memo + u')';
    // The line shows one destination, so the others are only counted: three destinations give [+2
    // fan-out].
    if (route.destinations.size() >= 2)
        line += QStringLiteral(" [+%1 fan-out]").arg(route.destinations.size() - 1);
    return line;
}

// Targets and presets always come from the whole document, while the route count and lines follow
// `routes`, which may be a selection. The target and preset sections vanish with their headings
// when empty; the route heading stays.
QString stageSheet(const ConnectionDocument &document, const QList<ConnectionRoute> &routes)
{
    QStringList lines { QStringLiteral("WIRLOOM — ") + document.name.toUpper(),
        QStringLiteral("OSC IN : :%1 | CIBLES : %2 | ROUTES : %3 | PRESETS : %4")
            .arg(document.oscInputPort)
            .arg(document.targets.size())
            .arg(routes.size())
            .arg(document.snapshots.size()),
        QString(ruleWidth, u'─') };
    if (!document.targets.isEmpty()) {
        lines.append(L(QStringLiteral("CIBLES OSC :"), QStringLiteral("OSC TARGETS:")));
        for (const OSCTarget &target : document.targets)
            lines.append(targetLine(target));
        // An empty string becomes a blank line once the lines are joined.
        lines.append(QString());
    }
    if (!document.snapshots.isEmpty()) {
        lines.append(
            L(QStringLiteral("PRESETS / SNAPSHOTS :"), QStringLiteral("PRESETS / SNAPSHOTS:")));
        for (const ConnectionSnapshot &preset : document.snapshots)
            lines.append(presetLine(preset));
        lines.append(QString());
    }
    lines.append(L(QStringLiteral("ROUTES :"), QStringLiteral("ROUTES:")));
    for (const ConnectionRoute &route : routes)
        lines.append(routeLine(document, route));
    return lines.join(u'\n') + u'\n';
}

QString json(const ConnectionDocument &document)
{
    const auto bytes = ConnectionDocumentFile::encode(document);
    // An encoding error turns into an empty JSON object, because exportText() has no way to report
    // a failure.
    return bytes ? QString::fromUtf8(bytes.value()) : QStringLiteral("{}");
}
} // namespace

namespace ConnectionDocumentFile {
QString exportText(const ConnectionDocument &document,
    const std::optional<QList<ConnectionRoute>> &routes, ConnectionExportFormat format)
{
    // Binds to the caller's list without copying it. A list that is given but empty counts as a
    // choice and exports no routes; only an absent one falls back to the document.
    const QList<ConnectionRoute> &exported = routes ? *routes : document.routes;
    switch (format) {
    case ConnectionExportFormat::txt:
        return stageSheet(document, exported);
    case ConnectionExportFormat::csv:
        return csv(document, exported);
    // JSON leaves the switch for the final return, so every path returns a text; `exported` plays
    // no part in it.
    case ConnectionExportFormat::json:
        break;
    }
    return json(document);
}
} // namespace ConnectionDocumentFile
