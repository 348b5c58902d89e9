#pragma once

#include "OSCCompletionItem.h"
#include "protocols/oscquery/OSCQueryParser.h"

#include <QList>
#include <QString>
#include <optional>

// The rows of an address field's completion popup and its selection, and what typing, the arrow
// keys and Return make of them.
//
// The candidates are kept as given (ranked or not) and the custom row beside them, so that a
// keystroke over thousands of candidates copies no more than the ranking itself does.
struct CompletionRows {
    // The known addresses shown, in order.
    QList<OSCQueryParser::SearchPair> matches;
    // The row offering the typed address, shown after the matches.
    std::optional<OSCCompletionItem> custom;
    int selectedIndex = 0;

    int size() const;
    bool isEmpty() const { return size() == 0; }
    // The row at `index`, which must be below size().
    OSCCompletionItem item(int index) const;

    // On focus (`initial`) or with an empty text: every candidate in order, the one whose path is
    // the text (ignoring case) selected, else the first. While typing: the candidates ranked by
    // the words of the text, then a row offering the typed address unless a row already has it;
    // the top row selected.
    static CompletionRows refreshed(
        const QString &text, bool initial, const OSCQueryParser::SearchIndex &candidates);
    // The row that offers `address` as a new one.
    static OSCCompletionItem customRow(const QString &address);

    bool hasValidSelection() const;
    // Down and Up: the next or previous row, wrapping around.
    void selectNext();
    void selectPrevious();

    enum class ReturnAction { acceptSelection, commitText };
    // Return while the popup shows: the selected row, except that a full address typed with its
    // "/" wins over a different top search result, so that a new address can be typed freely.
    ReturnAction returnAction(const QString &text) const;
};
