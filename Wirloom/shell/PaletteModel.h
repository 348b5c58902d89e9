#pragma once

#include "protocols/oscquery/OSCQueryParser.h"
#include "protocols/oscquery/OSCQueryServer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>

class AppModel;

// The OSCQuery & Learn palette without its window: the search text, the highlighted row, the
// server filter, the fan-out mode, the ticked and bound rows, the visible list and every gesture
// that ticks or binds. Binds go through the controller's `bindOSCQueryParameter`, one undo step
// each. Main thread only; no Qt Gui or Widgets, so the palette is decided and tested headless.
//
// The visible list is recomputed when the query, the server filter, the known servers or the
// document's first target change, never on a read; `rowsChanged` announces each recomputation.
class PaletteModel : public QObject {
    Q_OBJECT
public:
    // One result: a server's parameter. Its identifier is the server's name, "|" and the path, so
    // two rows with the same name and path share their tick and bound mark.
    struct Row {
        OSCQueryServer server;
        OSCQueryParameter parameter;

        QString id() const;
        bool operator==(const Row &) const = default;
    };

    // A key as the search field hands it over.
    struct KeyPress {
        // A `Qt::Key`.
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool isAutoRepeat = false;
    };

    // The header's filter of one server, or of all of them ("ALL").
    struct ServerPill {
        QString key;
        QString title;
    };

    static constexpr qsizetype maxRankedRows = 300;
    static inline const QString allServers = QStringLiteral("ALL");

    // `close` is the palette's own way out (Escape, a bind that does not keep it open); the
    // window passes the view model's close, an off-screen rendering a callback that does nothing.
    PaletteModel(AppModel &model, const QString &initialQuery,
        const QSet<QString> &initialCheckedIDs, std::function<void()> close,
        QObject *parent = nullptr);

    const QString &query() const { return m_query; }
    // Any change of the text brings the highlight back to the first row.
    void setQuery(const QString &query);
    // May lie outside the list: it is not corrected when the list shrinks.
    int selected() const { return m_selected; }
    void setSelected(int index);
    bool hasValidHighlight() const;
    const QString &serverFilter() const { return m_serverFilter; }
    // Also brings the highlight back to the first row, even when the filter stays.
    void setServerFilter(const QString &key);
    bool asFanOut() const { return m_asFanOut; }
    void setFanOut(bool fanOut);
    const QSet<QString> &checkedIDs() const { return m_checkedIDs; }
    void clearChecks();
    const QSet<QString> &boundIDs() const { return m_boundIDs; }

    // At most `maxRankedRows` ranked rows, then the custom-address row when the query names an
    // address that no kept row has.
    const QList<Row> &rows() const { return m_rows; }

    // The header: every known server's parameters counted, whatever the filter.
    QList<ServerPill> serverPills() const;
    // The footer's line of servers: "name (count)" joined by " · ".
    QString serverSummary() const;
    // The empty state offers to bind the typed text as an address when it begins with "/".
    bool offersCustomAddress() const;

    // The operations of the binding gestures.
    // By value: a bind may recompute the list the row came from.
    void choose(Row row, bool fanOut, bool keepOpen);
    void toggleCheck(const Row &row);
    void bindCheckedRows(bool fanOut, bool keepOpen);
    // Binds the typed text, trimmed at its ends, as an address of the filtered server or of the
    // document's first target, and closes.
    void bindCustomAddress();

    // The gestures on a row of the visible list by its index; an index outside the list does
    // nothing. Ctrl ticks, Alt adds a fan-out destination, Shift keeps the palette open.
    void clickRow(int index, Qt::KeyboardModifiers modifiers);
    void clickCheckbox(int index);
    void clickKindBadge(int index, Qt::KeyboardModifiers modifiers);
    void clickFanOutBadge(int index);
    // The header's button binds every ticked row as a fan-out destination and closes.
    void bindTickedFromHeader();

    // Up, Down, Space, Tab, Escape and Return; false when the key is left to the search field.
    bool handleKey(const KeyPress &press);

signals:
    void queryChanged();
    void selectedChanged();
    void serverFilterChanged();
    void fanOutChanged();
    void checkedIDsChanged();
    void boundIDsChanged();
    // The visible list was recomputed.
    void rowsChanged();
    // The known servers changed: pills, counts and the footer follow.
    void serversChanged();

private:
    // A candidate of the search: its position in the servers in scope.
    struct Candidate {
        qsizetype server = 0;
        qsizetype parameter = 0;
    };

    void rebuildCandidates();
    void recomputeRows();
    std::optional<Row> customRow(const QList<Row> &ranked) const;
    const OSCQueryServer *serverNamed(const QString &name) const;
    QString customServerName() const;
    std::optional<QString> firstTargetName() const;
    const Row *rowAt(int index) const;
    void markBound(const QString &id);
    void closeUnless(bool keepOpen);
    bool pressReturn(const KeyPress &press);

    QPointer<AppModel> m_model;
    std::function<void()> m_close;
    QString m_query;
    int m_selected = 0;
    QString m_serverFilter = allServers;
    bool m_asFanOut = false;
    QSet<QString> m_checkedIDs;
    QSet<QString> m_boundIDs;

    // The servers in scope of the filter and their candidates, indexed once for every keystroke.
    QList<OSCQueryServer> m_scope;
    QList<Candidate> m_candidates;
    OSCQueryParser::SearchIndex m_searchIndex;
    std::optional<QString> m_firstTargetName;
    QList<Row> m_rows;
};
