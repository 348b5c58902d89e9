/*
 * Decides which rows the popup offers for a text and which one Return takes. refreshed() makes a
 * new set of rows each time; the other methods treat the matches and the optional custom row as
 * one list, with the custom row at index matches.size(). Only the two selection methods change an
 * existing set, and returnAction() reads the selection they leave.
 */
#include "CompletionRows.h"

#include "OSCAddressOwner.h"
#include "model/Localization.h"
#include "model/UnicodeText.h"

namespace {
int indexOfPath(const QList<OSCQueryParser::SearchPair> &pairs, const QString &path)
{
    for (qsizetype index = 0; index < pairs.size(); ++index) {
        if (UnicodeText::equalIgnoringCase(pairs[index].parameter.path, path))
            return int(index);
    }
    return -1;
}
} // namespace

CompletionRows CompletionRows::refreshed(
    const QString &text, bool initial, const OSCQueryParser::SearchIndex &candidates)
{
    const QString trimmed = text.trimmed();
    CompletionRows rows;
    if (initial || trimmed.isEmpty()) {
        rows.matches = candidates.pairs();
        // Without an exact match the -1 becomes 0. An empty list also gets 0, which
        // hasValidSelection() then rejects because size() is 0.
        rows.selectedIndex = qMax(0, indexOfPath(rows.matches, trimmed));
        return rows;
    }
    rows.matches = OSCQueryParser::search(trimmed, candidates);
    const QString typed = OSCAddressOwner::normalized(trimmed);
    // The search takes the text as typed, while this test takes it with its slash: "tempo" is
    // looked up as "/tempo", among the ranked matches and not among all candidates.
    if (indexOfPath(rows.matches, typed) < 0)
        rows.custom = customRow(typed);
    return rows;
}

int CompletionRows::size() const
{
    return int(matches.size()) + (custom ? 1 : 0);
}

OSCCompletionItem CompletionRows::item(int index) const
{
    if (index < matches.size())
        return { matches[index].server, matches[index].parameter, false };
    // Reached for the index just after the matches; without a custom row that index is out of
    // range and the optional must not be read.
    return *custom;
}

OSCCompletionItem CompletionRows::customRow(const QString &address)
{
    OSCQueryParameter parameter;
    parameter.path = address;
    parameter.typeTag = QStringLiteral("f");
    parameter.min = 0.0;
    parameter.max = 1.0;
    parameter.description = L(QStringLiteral("Utiliser cette nouvelle adresse OSC"),
        QStringLiteral("Use this custom OSC address"));
    return { L(QStringLiteral("PERSONNALISÉ"), QStringLiteral("CUSTOM")), parameter, true };
}

bool CompletionRows::hasValidSelection() const
{
    return selectedIndex >= 0 && selectedIndex < size();
}

void CompletionRows::selectNext()
{
    if (!isEmpty())
        selectedIndex = (selectedIndex + 1) % size();
}

void CompletionRows::selectPrevious()
{
    // Adding size() keeps the remainder from going negative: from row 0 of 5, (0 - 1 + 5) % 5 is
    // 4, while -1 % 5 would be -1.
    if (!isEmpty())
        selectedIndex = (selectedIndex - 1 + size()) % size();
}

CompletionRows::ReturnAction CompletionRows::returnAction(const QString &text) const
{
    if (!hasValidSelection())
        return ReturnAction::commitText;
    const QString trimmed = text.trimmed();
    // Typing "/a/b" above a top match "/a/bc" commits the text; "/A/B" above "/a/b" accepts the
    // row. Once the selection has left row 0, the selected row is accepted whatever was typed.
    const bool typedFullAddress = selectedIndex == 0 && trimmed.startsWith(u'/')
        && !UnicodeText::equalIgnoringCase(item(0).parameter.path, trimmed);
    return typedFullAddress ? ReturnAction::commitText : ReturnAction::acceptSelection;
}
